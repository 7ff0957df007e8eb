// The area's field link and the sheet's design view over the stand-in host:
// loading a window's area from its field, saving it back, and the one-time
// question before a converted document is saved over.

#include <gtest/gtest.h>


#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/AreaFieldLink.h"
#include "document/SheetDesignPlugIn.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/PlugInTexts.h"
#include "testing/cross/FieldDocumentFixture.h"
#include "testing/host/ConversionWarningForm.h"
#include "testing/host/StandInHost.h"

namespace area_field_link_test {

namespace {

using field_test::ByteList;
using field_test::Document;
using field_test::Join;
using field_test::Preview;
using standin::FormRunModel;
using standin::HostKind;

constexpr int16_t kTable = 1;
constexpr int16_t kSheetField = 2;  // "Sheet_", a picture field
constexpr int16_t kBlobField = 3;   // "Other_", a blob field
constexpr int16_t kTotalField = 1;  // "Total", a real field
// Has no kind that can hold a sheet, so a link pointed at it by hand must fail to save.
constexpr int16_t kLooseField = 4;  // "Loose_", a field of no kind

// The routine errors' texts, and the item for a field not stored.
constexpr int16_t kErrorTexts = 12269;
// Items count from one: the fallback test puts this item's text at index 18 of its list.
constexpr int16_t kNotStoredItem = 19;
constexpr size_t kTotalTexts = 80;

// Count() takes these selectors to tell whether the host was asked for an operation, and
// FailSelector() takes the write's to make the host refuse it.
constexpr int32_t kReadFieldSelector = -17;
constexpr int32_t kWriteFieldSelector = -18;
constexpr int32_t kResourceUpdateSelector = -348;
// Only the presence of a resource of this type under the package's resource ID matters; its data
// stays empty. It means that the conversion question is not to be asked again.
constexpr uint32_t kNoWarningType = 0x4B565452;  // 'KVTR'

/// The field's bytes: a preview of 100 bytes, then a Talo document of the
/// version with the real 1.5 at (2, 3).
ByteList FieldImage(uint32_t version = 9) { return Join(Preview(100, 100), Document(100, version)); }

// Sets up one table with four fields of different kinds and a single current record, so that a
// test can aim a link at a field that suits it or at one that must be refused. Tests put bytes
// into the field, run Load or Save, then compare cells, field bytes, host calls and alerts.
class AreaFieldLinkTest : public field_test::FieldDocumentFixture {
 protected:
  // The window kind is a parameter so that a derived fixture can run the same set-up in a window
  // that is not Talo's.
  explicit AreaFieldLinkTest(int32_t windowId = SheetArea::kTaloWindowId)
      : FieldDocumentFixture(kTable, kSheetField, DocumentPlace{windowId, 96}) {
    standin::TableModel& tables = host_.Tables();
    tables.AddTable(kTable, "Orders");
    tables.AddField(kTable, kTotalField, HostKind::kReal, "Total");
    // An area named "Sheet" binds to this field, although the field's name ends in an underscore.
    tables.AddField(kTable, kSheetField, HostKind::kFieldPicture, "Sheet_");
    tables.AddField(kTable, kBlobField, HostKind::kBlob, "Other_");
    tables.AddField(kTable, kLooseField, HostKind::kUndefined, "Loose_");
    // Saving needs a current record; one of the failure cases takes it away again.
    tables.SetCurrentRecord(kTable, tables.AddRecord(kTable));
    host_.Forms().DefineConvertDocForm();
    // Small, but large enough for the cells used here. A template load gives 256 by 8190 instead,
    // so the two layouts can be told apart.
    Area().SetColumnCount(20, false);
    Area().SetRowCount(20, false);
    // Host calls made by the set-up must not show up in what a test counts.
    host_.ClearCalls();
  }

  int16_t ResourceId() { return static_cast<int16_t>(Package().GetResourceID()); }

  /// The window's link, bound to the field of the area's name.
  std::unique_ptr<AreaFieldLink> Link(const char* areaName = "Sheet") {
    // The caller owns the new binding. The unchecked cast relies on the window making an
    // AreaFieldLink, which the first test proves with a dynamic_cast.
    std::unique_ptr<AreaFieldLink> link(static_cast<AreaFieldLink*>(Window().NewHostBinding()));
    VUniHandleString name;
    name.SetFromCString8(areaName, 1);
    link->BindToHostField(kTable, name, false);
    return link;
  }
  /// Loads a converted document through the link, so that saving asks.
  void LoadConverted(AreaFieldLink& link) {
    // Version 8 is what leaves a conversion pending: version 9 loads without one, and version 10
    // is refused as too new.
    PutField(kSheetField, FieldImage(8));
    link.Load();
    // A failed ASSERT leaves only this helper; the calling test still runs on.
    ASSERT_EQ(RealAt(2, 3), 1.5);
    ASSERT_TRUE(Package().IsConversionPending());
  }
  /// The next run of the warning: the box as given, then accepted or not.
  /// Notes what the form showed in shown_.
  void ScriptWarning(bool accept, int32_t box) {
    std::vector<FormRunModel::Step> steps;
    // The order matters: the note fills shown_, the check then reads the box from it, and only
    // after that is the box given its new value.
    steps.push_back(conversion_warning::Note(host_, shown_));
    steps.push_back(FormRunModel::Check(
        [this] { EXPECT_EQ(shown_.box, 1) << "the box starts ticked"; }));
    steps.push_back(FormRunModel::SetValue("chkDisplayNextTime", box));
    steps.push_back(accept ? FormRunModel::Accept("bOK") : FormRunModel::Cancel("bCancel"));
    // One script serves one run of the form, so each save that is expected to ask needs its own
    // call beforehand.
    host_.FormRuns().Script("TaloConvertDoc", std::move(steps));
  }

  conversion_warning::Shown shown_;
};

// Repeats the set-up in a window of kind 2, which is not a Talo window.
class LumoFieldLinkTest : public AreaFieldLinkTest {
 protected:
  LumoFieldLinkTest() : AreaFieldLinkTest(2) {}
};

TEST_F(AreaFieldLinkTest, TheLinkAnswersForTheDocumentItKeeps) {
  struct Case {
    const char* name;
    std::unique_ptr<AreaFieldLink> link;
    int32_t kind;
    bool picture;
  };
  Case cases[] = {
      {"a Talo window's", std::make_unique<AreaFieldLink>(Window()), 1, true},
      {"plug-in kind 1", std::make_unique<AreaFieldLink>(1), 1, true},
      {"plug-in kind 4", std::make_unique<AreaFieldLink>(4), 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.link->GetKind(), c.kind);
    EXPECT_FALSE(c.link->AcceptsStoredData());
    EXPECT_EQ(c.link->GetDataTag(), 0x4E564C55u) << "'NVLU'";
    EXPECT_EQ(c.link->GetDataVersion(), 0x10000u);
    EXPECT_FALSE(c.link->AcceptsFieldKind30());
    // Field kind 3 is the one that separates the links: plug-in kind 1 takes it and kind 4 does
    // not.
    EXPECT_EQ(c.link->AcceptsFieldKind3(), c.picture);
  }
  std::unique_ptr<VHostBinding> made(Window().NewHostBinding());
  auto* link = dynamic_cast<AreaFieldLink*>(made.get());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetView(), &Window());
}

TEST_F(AreaFieldLinkTest, AnAcceptedLinkLoadsItsFieldIntoTheEmptiedArea) {
  PutField(kSheetField, FieldImage());
  // Lies outside the stored document's own cell (2, 3), so its disappearance shows that loading
  // empties the area first.
  Enter(5, 5, "7");
  auto link = Link();
  ASSERT_EQ(link->field, kSheetField);
  ASSERT_NE(link->accepted, 0);
  link->Load();
  EXPECT_EQ(RealAt(2, 3), 1.5);
  // RealAt answers NaN for a cell that holds no number.
  EXPECT_TRUE(std::isnan(RealAt(5, 5)));
  EXPECT_FALSE(Package().IsConversionPending());
}

TEST_F(AreaFieldLinkTest, WithoutAFieldOrWithAnUnreadableOneTheAreaGetsItsTemplate) {
  struct Case {
    const char* name;
    const char* areaName;
    ByteList field;
    bool read;
  };
  // The first two cases never reach a read, because the binding finds no field it accepts. The
  // other three read the field and find no document they can use. All five must end in the same
  // empty template.
  const Case kCases[] = {
      {"no field of the area's name", "Missing", FieldImage(), false},
      {"a blob field the window does not take", "Other", FieldImage(), false},
      {"a field without a document", "Sheet", ByteList(300, 0x11), true},
      {"a document of a newer version", "Sheet", FieldImage(10), true},
      {"an empty field", "Sheet", ByteList{}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PutField(kSheetField, c.field);
    Enter(5, 5, "7");
    auto link = Link(c.areaName);
    // Cleared after the binding, so that only reads made by Load are counted.
    host_.ClearCalls();
    EXPECT_NO_THROW(link->Load());
    EXPECT_TRUE(std::isnan(RealAt(5, 5)));
    // The newer document also holds 1.5 here; an empty cell shows that nothing of it was taken
    // over.
    EXPECT_TRUE(std::isnan(RealAt(2, 3)));
    EXPECT_EQ(Count(kReadFieldSelector) > 0, c.read);
    // The template's place: a new Talo document's layout.
    EXPECT_EQ(Area().ColumnCount(), 256);
    EXPECT_EQ(Area().RowCount(), 8190);
  }
}

TEST_F(LumoFieldLinkTest, OutsideTaloTheFieldIsNeitherReadNorWritten) {
  PutField(kSheetField, FieldImage());
  auto link = Link();
  // Set by hand so that the link looks bound and accepted; the window's kind is then the only
  // thing left to stop the load and the save.
  link->accepted = 1;
  link->field = kSheetField;
  Enter(5, 5, "7");
  host_.ClearCalls();
  link->Load();
  EXPECT_EQ(Count(kReadFieldSelector), 0);
  EXPECT_TRUE(std::isnan(RealAt(5, 5)));
  // The load has replaced the area's content, so the grid is given its size again before a cell is
  // entered for the save.
  Area().SetColumnCount(20, false);
  Area().SetRowCount(20, false);
  Enter(5, 5, "7");
  link->Save();
  EXPECT_EQ(Count(kWriteFieldSelector), 0);
  EXPECT_EQ(FieldBytes(kSheetField), FieldImage());
}

TEST_F(AreaFieldLinkTest, SavingWritesTheAreaIntoItsField) {
  auto link = Link();
  Enter(1, 1, "42");
  link->Save();
  EXPECT_TRUE(host_.Alerts().empty());
  // With the area emptied, the 42 read below can come only from the field.
  Area().ResetToEmpty();
  link->Load();
  EXPECT_EQ(RealAt(1, 1), 42.0);
}

TEST_F(AreaFieldLinkTest, AFailedSaveLeavesTheFieldAsItWasAndTellsTheUserWhyOnce) {
  struct Case {
    const char* name;
    // Breaks one thing just before the save, after the link has been bound and the cell entered,
    // so that neither of those steps meets the failure.
    std::function<void(AreaFieldLink&)> prepare;
    const char* alert;
  };
  const Case kCases[] = {
      {"the host refuses the field",
       [this](AreaFieldLink&) { host_.FailSelector(kWriteFieldSelector, -1); },
       "The sheet cannot be written into its field."},
      {"no current record",
       [this](AreaFieldLink&) { host_.Tables().SetCurrentRecord(kTable, -1); },
       "The table has no current record."},
      {"a table past the host's", [](AreaFieldLink& link) { link.table = kTable + 1; },
       "There is no table of that number."},
      {"a field of no kind", [](AreaFieldLink& link) { link.field = kLooseField; },
       "The field has no kind that can hold a sheet."},
      {"a field of reals", [](AreaFieldLink& link) { link.field = kTotalField; },
       "Only a picture or a blob field can hold a sheet."},
      {"no memory for the field's stream",
       [](AreaFieldLink&) { w32::hooks::FailAllocations(1, -1); },
       "The field cannot be opened."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PutField(kSheetField, FieldImage());
    // A fresh link for each case, since some cases change the link's table or field.
    auto link = Link();
    Enter(1, 1, "42");
    // Kept because one case sets the current record to -1.
    const int32_t record = host_.Tables().CurrentRecord(kTable);
    host_.ClearAlerts();
    c.prepare(*link);
    EXPECT_NO_THROW(link->Save());
    // The faults are undone before the checks, so that reading the field back and the next case
    // work with a sound host.
    w32::hooks::FailAllocations(0);
    host_.FailSelector(kWriteFieldSelector, 0);
    host_.Tables().SetCurrentRecord(kTable, record);
    EXPECT_EQ(FieldBytes(kSheetField), FieldImage());
    ASSERT_EQ(host_.Alerts().size(), 1u);
    EXPECT_EQ(host_.Alerts()[0], c.alert);
    EXPECT_EQ(RealAt(1, 1), 42.0) << "the area is as it was";
  }
}

TEST_F(AreaFieldLinkTest, AFailureWithoutATextOfItsOwnIsToldAsAFieldNotStored) {
  // Texts where the missing table's item is empty.
  std::vector<std::string> texts(kTotalTexts);
  // All 80 texts start empty and only item 19 is filled, so the missing table's own message comes
  // out empty and the general one must take its place.
  texts[kNotStoredItem - 1] = "Not stored.";
  PlugInTexts file(kErrorTexts, texts);
  ASSERT_NE(file.File(), nullptr);
  auto link = Link();
  link->table = kTable + 1;
  host_.ClearAlerts();
  link->Save();
  EXPECT_EQ(host_.Alerts(), std::vector<std::string>{"Not stored."});
}

TEST_F(AreaFieldLinkTest, AConvertedDocumentIsSavedOnlyAfterTheWarningIsAccepted) {
  auto link = Link();
  LoadConverted(*link);
  Enter(1, 1, "42");

  // Cancelling must store nothing and must leave the question in force, even for a document
  // already changed.
  ScriptWarning(false, 1);
  link->Save();
  EXPECT_EQ(shown_.warning, conversion_warning::kText);
  EXPECT_EQ(FieldBytes(kSheetField), FieldImage(8)) << "cancelled: nothing saved";
  EXPECT_TRUE(Package().AsksBeforeConverting());

  ScriptWarning(true, 1);
  link->Save();
  {
    // Accepted: saved in the current form, behind its preview.
    const ByteList saved = FieldBytes(kSheetField);
    ASSERT_GT(saved.size(), 2u);
    // The field's first two bytes give the document's offset, low byte first: 0x64 0x00 reads as
    // 0x64 | 0 << 8 = 100.
    const size_t documentAt = saved[0] | saved[1] << 8;
    // Checked before the iterators below are formed, which would otherwise run past the end of the
    // bytes.
    ASSERT_GT(saved.size(), documentAt + 4);
    EXPECT_EQ(ByteList(saved.begin() + static_cast<long>(documentAt),
                       saved.begin() + static_cast<long>(documentAt) + 4),
              (ByteList{0x44, 0x54, 0x55, 0x4C}))
        << "'LUTD', little-endian";
    Area().ResetToEmpty();
    link->Load();
    EXPECT_EQ(RealAt(1, 1), 42.0);
    EXPECT_FALSE(Package().IsConversionPending());
    // The reload above ended the pending conversion, so an old document is loaded again to make
    // the next save ask. That replaces the area's cells, hence the second entry of 42.
    LoadConverted(*link);
    Enter(1, 1, "42");
  }
  EXPECT_TRUE(Package().AsksBeforeConverting()) << "the box left ticked asks again";
  EXPECT_EQ(host_.Resources().Find(kNoWarningType, ResourceId()), nullptr);

  // Accepting with the box cleared both saves and stops later questions: the package's flag
  // changes and an empty resource goes into the host's file, updated once.
  ScriptWarning(true, 0);
  host_.ClearCalls();
  link->Save();
  EXPECT_FALSE(Package().AsksBeforeConverting());
  const auto* resource = host_.Resources().Find(kNoWarningType, ResourceId());
  ASSERT_NE(resource, nullptr) << "the host's file says not to ask again";
  EXPECT_TRUE(resource->data.empty());
  EXPECT_EQ(Count(kResourceUpdateSelector), 1);

  // No script is left: a warning shown now would fail the test.
  Enter(1, 1, "43");
  link->Save();
  Area().ResetToEmpty();
  link->Load();
  // A value other than the earlier 42 shows that this last save really wrote.
  EXPECT_EQ(RealAt(1, 1), 43.0);
}

TEST_F(AreaFieldLinkTest, TheHostsFileSayingNotToAskSavesWithoutTheWarning) {
  // Present before the first save, with no warning scripted. LoadConverted still confirms a
  // pending conversion, so the resource alone is what keeps the form away.
  host_.Resources().Add(kNoWarningType, ResourceId(), "", {});
  auto link = Link();
  LoadConverted(*link);
  Enter(1, 1, "42");
  link->Save();
  EXPECT_FALSE(Package().AsksBeforeConverting());
  const auto* resource = host_.Resources().Find(kNoWarningType, ResourceId());
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->handle, 0u) << "released after the look";
  Area().ResetToEmpty();
  link->Load();
  EXPECT_EQ(RealAt(1, 1), 42.0);
}

TEST_F(AreaFieldLinkTest, ALinkWithoutAViewLoadsAndSavesNothing) {
  PutField(kSheetField, FieldImage());
  Enter(5, 5, "7");
  SheetDesignPlugIn design(1, nullptr);
  std::unique_ptr<VHostBinding> made(design.NewHostBinding());
  auto* link = dynamic_cast<AreaFieldLink*>(made.get());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetKind(), 1);
  EXPECT_EQ(link->GetView(), nullptr);
  // Filled in by hand as a successful binding would leave them, so that the absent view is the
  // only reason for doing nothing.
  link->table = kTable;
  link->field = kSheetField;
  link->accepted = 1;
  host_.ClearCalls();
  link->Load();
  link->Save();
  EXPECT_TRUE(host_.Calls().empty());
  // Unlike a load in a window of another kind, which empties the area, this one leaves the cells
  // alone.
  EXPECT_EQ(RealAt(5, 5), 7.0);
  EXPECT_EQ(FieldBytes(kSheetField), FieldImage());
}

TEST_F(AreaFieldLinkTest, ThePackageMakesTheDesignViewForItsAreaRoutineOnly) {
  struct Case {
    const char* name;
    int32_t selector;
    bool made;
  };
  // The selector's high word is not the routine's.
  const Case kCases[] = {
      {"the area routine", 1, true},
      {"the area routine with high bits", 0x10001, true},
      {"another routine", 2, false},
      {"another routine with high bits", 0x10002, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The low word alone decides: 0x10001 gives 1 and makes the view, 0x10002 gives 2 and yields
    // null. The caller owns the view it gets.
    std::unique_ptr<VPane> design(Package().DoCreateDesignPlugIn(c.selector, nullptr));
    if (!c.made) {
      EXPECT_EQ(design, nullptr);
      continue;
    }
    auto* sheet = dynamic_cast<SheetDesignPlugIn*>(design.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetPlugInKind(), 1);
    EXPECT_EQ(Package().GetInstanceKind(sheet), kDesignKind);
  }
}

}  // namespace

}  // namespace area_field_link_test
