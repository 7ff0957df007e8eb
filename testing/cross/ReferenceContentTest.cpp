#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/FieldContent.h"
#include "cells/NextChangeStamp.h"
#include "cells/VariableContent.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostWatchOwner.h"
#include "platform/win32/Locale.h"
#include "services/VEnvironment.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace reference_content_test {

namespace {

using standin::HostKind;
using standin::HostValue;
using Scope = standin::VariableModel::Scope;

// Characters are counted from 1 in these strings. Each one is cut to eight bits, which is enough
// for the plain ASCII the tests use but would garble other text.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i)
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

/// An area that remembers the change notices it receives.
class NoticingArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  struct Notice {
    int32_t column;
    int32_t row;
    int64_t stamp;
  };
  // Notes the notice first and then hands it to the base class, whose answer is returned, so the
  // area otherwise behaves as a normal one.
  bool NotifyCellChanged(int32_t column, int32_t row, int64_t stamp) override {
    notices.push_back({column, row, stamp});
    return SheetArea::NotifyCellChanged(column, row, stamp);
  }
  std::vector<Notice> notices;
};

class ReferenceContentTest : public ::testing::Test {
 protected:
  // Called by each test rather than by SetUp, so that the host can be filled first. Area() has no
  // session to reach before this has run.
  void Start() { session_ = std::make_unique<SheetSessionOf<NoticingArea>>(host_, 10, 10); }
  NoticingArea& Area() { return session_->GetArea(); }
  // Scope 1 is a process variable and 2 an interprocess one. The content starts out at cell (1, 1)
  // and belongs to the caller until it is released into a cell.
  std::unique_ptr<VariableContent> Variable(const char* name, int16_t scope = 1) {
    VUniStr31 text;
    text.SetFromCString8(name, 1);
    return std::make_unique<VariableContent>(1, 1, text, scope);
  }
  // Gives the selectors in the order the host was called, so a test can compare both which calls
  // were made and their sequence.
  std::vector<int32_t> Selectors() const {
    std::vector<int32_t> selectors;
    for (const standin::HostCall& call : host_.Calls()) selectors.push_back(call.selector);
    return selectors;
  }

  standin::StandInHost host_;
  std::unique_ptr<SheetSessionOf<NoticingArea>> session_;
};

TEST_F(ReferenceContentTest, AVariableReadsByItsHostKind) {
  host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(2.5));
  host_.Variables().Set(Scope::kProcess, "Count", HostValue::Long(-4));
  host_.Variables().Set(Scope::kProcess, "Name", HostValue::String("abc"));
  Start();
  // The text of a real takes the environment's decimal separator.
  w32::hooks::SetLocaleInfo(w32::LOCALE_SDECIMAL, ",");
  // The new environment is made after the separator was changed, so that it works with the comma.
  // The old one is kept aside to be put back at the end.
  VEnvironment* const saved = gEnvironment;
  gEnvironment = new VEnvironment();

  struct Case {
    const char* name;
    bool isNumber;
    double number;
    bool hasText;
    std::string text;
    VValueKind kind;
  };
  const Case cases[] = {
      {"Rate", true, 2.5, true, "2,5", kRealKind},
      {"Count", true, -4, true, "-4", kLongKind},
      {"Name", false, 0, true, "abc", kTextKind},
      {"Missing", false, 0, false, "", kNullKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto content = Variable(c.name);
    double number = 0;
    EXPECT_EQ(content->GetNumber(number, Area(), 1, 1), c.isNumber);
    if (c.isNumber) {
      EXPECT_EQ(number, c.number);
    }
    VUniStr255 text;
    EXPECT_EQ(content->GetText(text, Area(), 1, 1), c.hasText);
    EXPECT_EQ(Narrow(text), c.text);
    EXPECT_EQ(content->GetValueKind(Area(), 1, 1), c.kind);
    std::unique_ptr<VValue> value(content->NewValue(Area(), 1, 1));
    // A value object comes back for each kind but null; the unique pointer frees it.
    EXPECT_EQ(value != nullptr, c.kind != kNullKind);
  }
  // A missing variable shows nothing.
  VUniStr255 shown;
  // The string starts with text in it, so that the length of 0 below proves it was cleared and not
  // merely left alone.
  shown.SetFromCString8("junk", 1);
  EXPECT_EQ(Variable("Missing")->GetDisplayText(shown, Area(), 1, 1, CellAttributes()), 1);
  EXPECT_EQ(shown.GetLength(), 0);

  // Undoes the global changes. Tests that run later in the same process would otherwise format
  // reals with a comma or use a deleted environment.
  delete gEnvironment;
  gEnvironment = saved;
  w32::hooks::ResetLocales();
}

TEST_F(ReferenceContentTest, WritingBackTellsTheHostAfterwards) {
  host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(2.5));
  host_.Tables().AddField(3, 2, HostKind::kReal, "Price");
  Start();

  auto variable = Variable("Rate");
  VReal seven(7.0);
  EXPECT_TRUE(variable->SetValue(&seven));
  // The whole list is compared, so an extra call or the two in reverse order would fail the test.
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-20, -511}));
  EXPECT_EQ(host_.Variables().Get(Scope::kProcess, "Rate").real, 7.0);

  // No value writes a null one.
  host_.ClearCalls();
  // The same two calls are made as for a real value, and the variable ends up undefined instead of
  // keeping 7.0.
  variable->SetValue(nullptr);
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-20, -511}));
  EXPECT_EQ(host_.Variables().Get(Scope::kProcess, "Rate").kind, HostKind::kUndefined);

  host_.ClearCalls();
  FieldContent field(1, 1, 3, 2);
  EXPECT_TRUE(field.SetValue(&seven));
  // Guards the call to back() below, which must not be used on an empty list. Only the last
  // selector is fixed here; what goes before it is left open.
  ASSERT_FALSE(host_.Calls().empty());
  EXPECT_EQ(host_.Calls().back().selector, -512);
  EXPECT_EQ(host_.Tables().Field(3, 2).real, 7.0);
}

TEST_F(ReferenceContentTest, AFieldIsReadOnlyByTheTableTheFlagsAndTheRecord) {
  constexpr uint32_t kEntry = 0x400;
  constexpr uint32_t kAlwaysWritable = 0x800;
  struct Case {
    const char* name;
    int32_t query40;
    int32_t query533;
    uint32_t attributes;
    int32_t record;  // -3: a new record
    bool readOnly;
  };
  // The table is asked first: if query 40 gives 1 or query 533 gives 0, the field is read-only
  // whatever its flags. Then the entry bit is required, so 0x800 without 0x400 is still read-only.
  // With 0x400 alone only a new record, -3, can be written, while 0xC00 opens an existing one too.
  const Case cases[] = {
      {"read-only table, writable field", 1, 1, kEntry | kAlwaysWritable, 0, true},
      {"table the host does not let write", 0, 0, kEntry | kAlwaysWritable, 0, true},
      {"field without entry", 0, 1, kAlwaysWritable, 0, true},
      {"field always writable", 0, 1, kEntry | kAlwaysWritable, 0, false},
      {"entry on an existing record", 0, 1, kEntry, 0, true},
      {"entry on a new record", 0, 1, kEntry, -3, false},
  };
  // One table each, so that the cases share the host.
  int16_t table = 4;
  for (const Case& c : cases) {
    host_.Tables().AddField(table, 1, HostKind::kLong, "Amount", c.attributes);
    host_.Tables().SetTableQuery40(table, c.query40);
    host_.Tables().SetTableQuery533(table, 2, c.query533);
    host_.Tables().AddRecord(table);
    host_.Tables().SetCurrentRecord(table, c.record);
    ++table;
  }
  Start();
  // The second loop starts at table 4 again and must walk the cases in the same order as the
  // first, so that the sixth case meets table 9 in both.
  table = 4;
  for (const Case& c : cases) {
    EXPECT_EQ(FieldContent(1, 1, table++, 1).IsReadOnly(), c.readOnly) << c.name;
  }
}

TEST_F(ReferenceContentTest, AnInterprocessNameShowsThePackagesPrefix) {
  // The given name has five characters, but only the first four go before the variable's name:
  // "<>xyz" and "Total" make "<>xyTotal". A process variable gets no prefix.
  host_.SetNameByNumber(39, "<>xyz");
  Start();
  std::unique_ptr<VString> shared(Variable("Total", 2)->NewReferenceText(false));
  EXPECT_EQ(Narrow(*shared), "<>xyTotal");
  std::unique_ptr<VString> own(Variable("Total", 1)->NewReferenceText(false));
  EXPECT_EQ(Narrow(*own), "Total");
}

TEST_F(ReferenceContentTest, AWatchedVariableAnnouncesItsCellUntilDetached) {
  host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(2.5));
  Start();
  // Ownership passes to the cell with SetCell. The raw pointer is kept to compare it with the
  // registered watch and with what comes out of the cell later.
  VariableContent* content = Variable("Rate").release();
  Area().SetCell(3, 4, content, true);

  ASSERT_EQ(host_.Watches().Watches().size(), 1u);
  // This refers into the host's list and must not be used once the watch has been removed below.
  const auto& watch = host_.Watches().Watches().front();
  EXPECT_EQ(watch.owner, Area().GetWatchId());
  EXPECT_EQ(watch.watcher, content->GetWatchToken());
  EXPECT_NE(watch.callBack, 0u);
  EXPECT_TRUE(Area().IsWatchedReference(content));

  // Asking for a stamp uses one up, so the change that follows gets the next: if this returns 7,
  // the notice carries 8.
  const int64_t before = NextChangeStamp();
  host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(3.0));
  ASSERT_EQ(Area().notices.size(), 1u);
  EXPECT_EQ(Area().notices[0].column, 3);
  EXPECT_EQ(Area().notices[0].row, 4);
  EXPECT_EQ(Area().notices[0].stamp, before + 1);

  // Taken out of its cell, the content no longer watches nor hears.
  Area().notices.clear();
  // Setting the cell to null with false as the last argument hands back the old content undeleted.
  // The test then owns it and deletes it at the end.
  VGridItem* out = Area().SetCell(3, 4, nullptr, false);
  EXPECT_EQ(out, content);
  EXPECT_TRUE(host_.Watches().Watches().empty());
  EXPECT_FALSE(Area().IsWatchedReference(content));
  host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(4.0));
  EXPECT_TRUE(Area().notices.empty());
  delete out;
}

TEST_F(ReferenceContentTest, EachKindOfReferenceHearsOfItsOwnObjectOnly) {
  // The two variables share a name and the two fields share a table, so a match on the name or on
  // the table alone would send notices to the wrong cell.
  host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(2.5));
  host_.Variables().Set(Scope::kInterprocess, "Rate", HostValue::Real(2.5));
  host_.Tables().AddField(3, 2, HostKind::kReal, "Price");
  host_.Tables().AddField(3, 4, HostKind::kReal, "Cost");
  Start();
  Area().SetCell(1, 1, Variable("Rate", 1).release(), true);
  Area().SetCell(1, 2, Variable("Rate", 2).release(), true);
  Area().SetCell(2, 1, new FieldContent(2, 1, 3, 2), true);
  ASSERT_EQ(host_.Watches().Watches().size(), 3u);

  struct Case {
    const char* change;
    std::function<void()> make;
    int32_t column;
    int32_t row;
  };
  const Case cases[] = {
      {"process variable", [&] { host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(1)); }, 1, 1},
      {"interprocess variable", [&] { host_.Variables().Set(Scope::kInterprocess, "Rate", HostValue::Real(1)); }, 1, 2},
      {"watched field", [&] { host_.Tables().SetField(3, 2, HostValue::Real(1)); }, 2, 1},
  };
  for (const Case& c : cases) {
    // Emptied before each change, so that exactly one notice must come from it and none is left
    // over from the case before.
    Area().notices.clear();
    c.make();
    ASSERT_EQ(Area().notices.size(), 1u) << c.change;
    EXPECT_EQ(Area().notices[0].column, c.column) << c.change;
    EXPECT_EQ(Area().notices[0].row, c.row) << c.change;
  }
  Area().notices.clear();
  // Field 4 lies in the watched table but no cell refers to it, so its change must pass unnoticed.
  host_.Tables().SetField(3, 4, HostValue::Real(1));
  EXPECT_TRUE(Area().notices.empty());
}

// A moved content announces its new cell.
TEST_F(ReferenceContentTest, PositionNoticesMoveTheAnnouncedCell) {
  host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(2.5));
  Start();
  auto* content = Variable("Rate").release();
  Area().SetCell(3, 3, content, true);
  // The notices are sent straight to the content, and the grid itself does not change. Two rows
  // inserted at row 1 take it from (3, 3) to (3, 5), then one column deleted at column 1 takes it
  // to (2, 5). The first two numbers of each call are the new position.
  content->RowsInserted(Area(), 3, 5, 1, 2);
  content->ColumnsDeleted(Area(), 2, 5, 1, 1);
  host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(1));
  ASSERT_EQ(Area().notices.size(), 1u);
  EXPECT_EQ(Area().notices[0].column, 2);
  EXPECT_EQ(Area().notices[0].row, 5);
}

TEST_F(ReferenceContentTest, AContentGoneWithoutStoppingItsWatchIsSkipped) {
  host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(2.5));
  Start();
  auto content = Variable("Rate");
  // The content is never put in a cell, so the test does by hand what a cell would need: it starts
  // the watch and then enters the content in the area's list.
  content->StartWatching(Area().GetWatchId(), VHostWatchOwner::GetCallBackToken());
  Area().AddWatchedReference(content.get());
  // Taken off the list before it is destroyed, so the area keeps no pointer to it. The host's
  // watch was not stopped, so the next change still finds it, and the area has to pass over a
  // watcher it no longer knows.
  Area().RemoveWatchedReference(content.get());
  content.reset();
  host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(3.0));
  EXPECT_TRUE(Area().notices.empty());
}

}  // namespace

}  // namespace reference_content_test
