/*
 * Checks that clearing a selection removes just the parts asked for, which ClearSelection takes as
 * four flags: values, formulas, formats and borders. The tests fill cells through the edit
 * fixture, select a range, then either call ClearSelection directly or send the clear and cut
 * commands with a scripted answer to the options dialog. The outcome is read back from the cells,
 * the undo manager and the host, which keeps its alerts, watches and calls. Those records add up,
 * so a test that looks at calls resets them just before the step it checks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "cells/BorderSpec.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/FieldContent.h"
#include "cells/SharedAttributes.h"
#include "cells/VariableContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "panes/VPane.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/StubColumnSource.h"
#include "testing/cross/SheetEditFixture.h"
#include "testing/host/HostValueCodec.h"

namespace sheet_clear_test {

namespace {

using namespace edit_test;
using standin::HostKind;
using standin::HostValue;

/// A linked column whose record r reads r and notes every write.
class WrittenSource : public StubColumnSource {
 public:
  using StubColumnSource::StubColumnSource;
  // Each read hands out a new value, so nothing is shared between two reads.
  VValue* GetValue(SheetArea&, int32_t record, TableLink&) override { return new VReal(record); }
  void SetValue(VValue* value, int32_t record, TableLink&) override {
    // Whether the value is none has to be noted before the delete below, since the source owns
    // what it is given to write.
    written.push_back({record, value == nullptr});
    delete value;
  }
  std::vector<std::pair<int32_t, bool>> written;  // record, written as none
};

class SheetClearTest : public SheetEditFixture {
 protected:
  /// What a cell holds, by kind: "" none, "empty", "constant", "formula",
  /// "variable", "field".
  std::string KindAt(int32_t column, int32_t row) {
    // A position without an item and an item without content both give "", so "" stands for
    // nothing there, while "empty" means a content object remains.
    VGridItem* item = Area().GetCell(column, row);
    CellContent* content = item != nullptr ? item->AsContent() : nullptr;
    if (content == nullptr) return "";
    if (content->IsFormula()) return "formula";
    if (content->IsVariable()) return "variable";
    if (content->IsField()) return "field";
    if (content->IsConstant()) return "constant";
    return content->IsEmpty() ? "empty" : "other";
  }
  /// A constant, a formula, a host variable, a host field and an empty
  /// cell with attributes of its own, down column 2.
  void FillKinds() {
    // The variable and the field exist in the host before the cells that refer to them are made,
    // so both cells have a host object to watch.
    host_.Variables().Set(Scope::kProcess, "Rate", HostValue::Real(2.5));
    host_.Tables().AddField(3, 2, HostKind::kReal, "Price");
    Enter(2, 1, "5");
    Enter(2, 2, "=1+2");
    VUniHandleString rate;
    rate.SetFromCString8("Rate", 1);
    Area().SetCell(2, 3, new VariableContent(2, 3, rate, 1), true);
    Area().SetCell(2, 4, new FieldContent(2, 4, 3, 2), true);
    OwnAttributes(2, 5, 0);
    Area().Select(VCellRange(2, 1, 2, 5), VGridArea::kSelectReplace, 2, 1, false);
  }
  // Gives the holder itself and not a copy of the attributes, so that tests can compare pointers
  // and tell a kept holder from an equal new one. It is null for a missing cell, for an item
  // without content and for content without attributes of its own.
  SharedAttributes* HolderAt(int32_t column, int32_t row) {
    VGridItem* item = Area().GetCell(column, row);
    return item != nullptr && item->AsContent() != nullptr ? item->AsContent()->GetAttributes()
                                                           : nullptr;
  }
};

TEST_F(SheetClearTest, ValuesTakeConstantsAndFormulasTakeEverythingElse) {
  struct Case {
    const char* name;
    bool values;
    bool formulas;
    std::vector<std::string> left;  // rows 1 to 5
  };
  // Row 5 reads "empty" in every case: it holds no value to clear, and its own attributes keep the
  // cell. The variable and the field go with the formulas and not with the values.
  const Case kCases[] = {
      {"values", true, false, {"", "formula", "variable", "field", "empty"}},
      {"formulas", false, true, {"constant", "", "", "", "empty"}},
      {"both", true, true, {"", "", "", "", "empty"}},
      {"neither", false, false, {"constant", "formula", "variable", "field", "empty"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a newly opened area, so that cells and watches of the case before do
    // not count.
    Open(SheetArea::kTaloWindowId);
    FillKinds();
    // One watch for the variable and one for the field; the count is checked here so that a later
    // 0 can only come from the clear.
    ASSERT_EQ(host_.Watches().Watches().size(), 2u);
    // Filling the cells has already marked the area changed. With the mark reset, the check below
    // sees the clear alone, and it holds for "neither" too, which removes nothing.
    Area().ClearChanged();
    EXPECT_TRUE(Area().ClearSelection(c.values, c.formulas, false, false));
    std::vector<std::string> left;
    for (int32_t row = 1; row <= 5; ++row) left.push_back(KindAt(2, row));
    EXPECT_EQ(left, c.left);
    // A cleared host reference no longer watches its host object.
    EXPECT_EQ(host_.Watches().Watches().size(), c.formulas ? 0u : 2u);
    EXPECT_TRUE(Area().IsChanged());
    EXPECT_TRUE(Area().IsDocumentModified());
    EXPECT_TRUE(host_.Alerts().empty());
  }
}

TEST_F(SheetClearTest, AClearedCellKeepsItsOwnAttributesAndOneStepBringsItBack) {
  Enter(2, 2, "5");
  Enter(3, 2, "6");
  OwnAttributes(2, 2, 0);
  // Taken before the clear, to be compared by address both after it and after the undo.
  SharedAttributes* own = HolderAt(2, 2);
  Area().Select(VCellRange(2, 2, 3, 2), VGridArea::kSelectReplace, 2, 2, false);
  // The count before the clear: two cells change in different ways, one emptied and one removed,
  // yet they must add a single step.
  const int32_t steps = Area().GetUndoManager().UndoCount();
  ASSERT_TRUE(Area().ClearSelection(true, true, false, false));
  EXPECT_EQ(KindAt(2, 2), "empty");
  EXPECT_EQ(HolderAt(2, 2), own) << "the cell's own holder stays";
  EXPECT_EQ(Area().GetCell(3, 2), nullptr) << "a cell without attributes of its own goes";

  EXPECT_EQ(Area().GetUndoManager().UndoCount(), steps + 1);
  Area().GetUndoManager().Undo(Area());
  EXPECT_EQ(ValueAt(2, 2), "5");
  EXPECT_EQ(ValueAt(3, 2), "6");
  EXPECT_EQ(HolderAt(2, 2), own);
}

TEST_F(SheetClearTest, DependentsHearOfTheClearedCells) {
  Enter(2, 2, "5");
  Enter(4, 4, "=B2*2");
  ASSERT_EQ(ValueAt(4, 4), "10");
  SelectCell(2, 2);
  ASSERT_TRUE(Area().ClearSelection(true, false, false, false));
  // B2 is gone, so the formula counts it as 0: 5*2 gave 10, now 0*2 gives 0. Without word from the
  // clear, D4 would still show 10.
  EXPECT_EQ(ValueAt(4, 4), "0");
}

TEST_F(SheetClearTest, LockedCellsRefuseValuesToAPersonButNotToARoutine) {
  Enter(2, 2, "5");
  Enter(3, 2, "=1+1");
  // Only B2 is locked. C2 stays open, which lets the next check show that one locked cell refuses
  // the clear for the whole selection, formula included.
  OwnAttributes(2, 2, 1);
  Area().Select(VCellRange(2, 2, 3, 2), VGridArea::kSelectReplace, 2, 2, false);
  EXPECT_FALSE(Area().ClearSelection(true, true, true, true));
  EXPECT_EQ(ValueAt(2, 2), "5");
  EXPECT_EQ(KindAt(3, 2), "formula");
  EXPECT_EQ(host_.Alerts(), std::vector<std::string>{PackageText(48)});

  // Without values nothing is refused.
  EXPECT_TRUE(Area().ClearSelection(false, true, false, false));
  EXPECT_EQ(KindAt(3, 2), "");
  EXPECT_EQ(ValueAt(2, 2), "5");

  // A count above 0 makes the area take the call as a routine's. It is set back to 0 right after,
  // so that the reads below run as for a person.
  Window().runningRoutines = 1;
  EXPECT_TRUE(Area().ClearSelection(true, false, false, false));
  Window().runningRoutines = 0;
  EXPECT_EQ(ValueAt(2, 2), "");
  EXPECT_EQ(host_.Alerts().size(), 1u) << "no alert while a routine runs";
}

TEST_F(SheetClearTest, FormatsAndBordersGoWithTheirOwnParts) {
  Enter(2, 2, "5");
  CellAttributes bold;
  bold.face = 1;
  auto* holder = new SharedAttributes(bold);
  Area().GetCell(2, 2)->AsContent()->SetAttributes(holder);
  // Drops the reference held by the test; the cell keeps the holder alive with its own.
  SharedAttributes::Release(holder);
  BorderSpec line = Area().GetCurrentBorderLine();
  Area().SetRangeBorders(VCellRange(2, 2, 3, 3), BorderSet{line, line, line, line, line, line});
  ASSERT_GT(Area().GetBorders().CountHorizontal(), 0);
  Area().Select(VCellRange(2, 2, 3, 3), VGridArea::kSelectReplace, 2, 2, false);

  // Formats alone: the bold holder goes, while the value and the border lines stay for the next
  // step to remove.
  ASSERT_TRUE(Area().ClearSelection(false, false, true, false));
  EXPECT_EQ(HolderAt(2, 2), nullptr);
  EXPECT_EQ(ValueAt(2, 2), "5");
  EXPECT_GT(Area().GetBorders().CountHorizontal(), 0);

  ASSERT_TRUE(Area().ClearSelection(false, false, false, true));
  EXPECT_EQ(Area().GetBorders().CountHorizontal(), 0);
  EXPECT_EQ(Area().GetBorders().CountVertical(), 0);

  // The two clears are undone last first: this step returns the borders, and the next one the bold
  // face.
  Area().GetUndoManager().Undo(Area());
  EXPECT_GT(Area().GetBorders().CountHorizontal(), 0) << "the borders come back in one step";
  Area().GetUndoManager().Undo(Area());
  ASSERT_NE(HolderAt(2, 2), nullptr);
  EXPECT_EQ(HolderAt(2, 2)->GetAttributes().face, 1);
}

TEST_F(SheetClearTest, LinkedValuesOfTheRangeGoToNoneThroughTheirSources) {
  // The link starts at row 2 with three rows, so record = row - 1: row 2 writes record 1 and row 4
  // writes record 3. Rows 1, 5 and 6 of the selection lie outside it and must write nothing.
  auto* source = new WrittenSource(3);  // the column's item owns it
  auto* link = new TableLink(2);
  link->SetRowCount(3);
  link->AddSource(source);
  Area().SetTableLink(link);
  static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(3))->SetLinkSource(source, true);
  // Rows 1 to 6 over columns 2 to 4: linked rows 2 to 4 of column 3.
  Area().Select(VCellRange(2, 1, 4, 6), VGridArea::kSelectReplace, 2, 1, false);
  host_.ClearCalls();
  ASSERT_TRUE(Area().ClearSelection(true, false, false, false));
  const std::vector<std::pair<int32_t, bool>> expected = {{1, true}, {2, true}, {3, true}};
  EXPECT_EQ(source->written, expected);
  // Other calls may reach the host as well, so one call with this selector anywhere in the list is
  // enough.
  bool told = false;
  for (const standin::HostCall& call : host_.Calls()) told = told || call.selector == -65;
  EXPECT_TRUE(told) << "the host hears that linked values changed";

  source->written.clear();
  host_.ClearCalls();
  ASSERT_TRUE(Area().ClearSelection(false, true, false, false));
  EXPECT_TRUE(source->written.empty()) << "formulas leave linked values";
}

// --- Through the commands ---------------------------------------------------------

TEST_F(SheetClearTest, ClearInATaloAreaAsksTheWindowsClearDialog) {
  Enter(2, 2, "5");
  SelectCell(2, 2);
  // Scripts a cancelled dialog. Send still returns true, as the command was handled even though
  // nothing was cleared.
  ScriptOptions(false);
  ASSERT_TRUE(Send(kEditClear));
  EXPECT_EQ(optionsForm_, "TaloClipBoard");
  EXPECT_EQ(optionsPrompt_, 24);
  EXPECT_EQ(ValueAt(2, 2), "5") << "a cancelled dialog clears nothing";
  EXPECT_EQ(SuccessValue(), -1) << "the success value is a routine's";

  ScriptOptions(true);
  ASSERT_TRUE(Send(kEditClear));
  EXPECT_EQ(ValueAt(2, 2), "");

  Enter(2, 2, "7");
  // The same two answers, now under a running routine: cancelling sets the success value to 0 and
  // confirming sets it to 1, where without a routine it stayed at -1.
  Window().runningRoutines = 1;
  ScriptOptions(false);
  ASSERT_TRUE(Send(kEditClear));
  EXPECT_EQ(SuccessValue(), 0);
  ScriptOptions(true);
  ASSERT_TRUE(Send(kEditClear));
  Window().runningRoutines = 0;
  EXPECT_EQ(SuccessValue(), 1);
  EXPECT_EQ(ValueAt(2, 2), "");
}

TEST_F(SheetClearTest, ClearOutsideTaloIsTheWindowsOtherCommandAndPicturesGoFirst) {
  Open(2);
  Enter(2, 2, "5");
  SelectCell(2, 2);
  ASSERT_TRUE(Send(kEditClear));
  EXPECT_EQ(ValueAt(2, 2), "5") << "the window has no command of its own for it yet";

  Open(SheetArea::kTaloWindowId);
  Enter(2, 2, "5");
  SelectCell(2, 2);
  // The last argument selects the picture. With one selected, the command deletes it and leaves
  // the selected cell B2 alone.
  AddPicture(3, 3, 1, true);
  AddPicture(4, 4, 2, false);
  ASSERT_TRUE(Send(kEditClear));
  EXPECT_EQ(Area().GetPictures().Count(), 1) << "the selected picture went, without a dialog";
  EXPECT_EQ(ValueAt(2, 2), "5");
}

TEST_F(SheetClearTest, CutCopiesThenClearsTheSelectionOrTheDialogsParts) {
  Enter(2, 2, "5");
  Enter(3, 2, "=1+1");
  Area().Select(VCellRange(2, 2, 3, 2), VGridArea::kSelectReplace, 2, 2, false);
  ASSERT_TRUE(Send(kEditCut));
  // The text holds results, not formulas: 5 and the 2 of =1+1, each followed by a tab, then the
  // return that ends the row.
  EXPECT_EQ(Scrap(kText), Bytes("5\t2\t\r"));
  EXPECT_EQ(KindAt(2, 2), "");
  EXPECT_EQ(KindAt(3, 2), "");

  Enter(2, 2, "5");
  // With Shift down, cut asks the dialog first, with prompt 22 where clear uses 24. The key is
  // released again before the checks.
  Shift(true);
  ScriptOptions(false);
  ASSERT_TRUE(Send(kEditCut));
  Shift(false);
  EXPECT_EQ(optionsPrompt_, 22);
  EXPECT_EQ(ValueAt(2, 2), "5") << "a cancelled cut changes nothing";
}

TEST_F(SheetClearTest, CuttingSelectedPicturesCopiesTheFirstAndDeletesThem) {
  AddPicture(3, 3, 0x44, true);
  AddPicture(4, 4, 0x55, false);
  ASSERT_TRUE(Send(kEditCut));
  EXPECT_EQ(Area().GetPictures().Count(), 1);
  const std::vector<uint8_t> picture = Scrap(kPict);
  ASSERT_FALSE(picture.empty());
  // The picture's byte is the last one on the clipboard, so 0x44 shows that the selected picture
  // was copied and not the 0x55 one that stays.
  EXPECT_EQ(picture.back(), 0x44);
}

}  // namespace

}  // namespace sheet_clear_test
