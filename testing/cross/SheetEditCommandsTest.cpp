/*
 * Sends Edit command codes to a 10 by 10 Talo sheet and checks what they leave behind: cell
 * values, clipboard items, selection, undo steps, edit flags and alerts. A typical test enters
 * cells, sets a selection or fills the clipboard, calls Send and then reads the sheet back. Send
 * returns true when the sheet took the command, even if a paste was then refused, so the tests
 * look at the results as well. A second fixture adds a host method that can run in place of a
 * command. The last tests cover the clipboard options dialog and what Close releases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "cells/CellAttributes.h"
#include "cells/PictureObject.h"
#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "grid/VCellRange.h"
#include "panes/VPane.h"
#include "platform/tbport/Scrap.h"
#include "routines/dialogs/ClipboardOptionsDialog.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/cross/SheetEditFixture.h"
#include "testing/host/FormRunModel.h"

namespace sheet_edit_commands_test {

namespace {

using namespace edit_test;

class SheetEditCommandsTest : public SheetEditFixture {};

// --- What the Edit menu sees ---------------------------------------------------

TEST_F(SheetEditCommandsTest, TheAreaTakesCellBlocksTextAndPictures) {
  struct Case {
    uint32_t type;
    bool accepted;
  };
  // The fourth type is one the area does not take, so an answer of true for everything would fail
  // here.
  const Case kCases[] = {{kBlock, true}, {kText, true}, {kPict, true}, {0x7374796C, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Area().AcceptsScrapType(c.type), c.accepted);
  }
  EXPECT_TRUE(Area().IsModified()) << "the Edit menu always counts the sheet as modified";
}

// Walks one sheet through the states that change the flags, so each step has to undo what the step
// before it set up. The sums with kEditCanUndo and kEditCanRedo work because neither flag is part
// of 124.
TEST_F(SheetEditCommandsTest, EditFlagsFollowTheSelectionThePicturesAndTheSteps) {
  Area().ClearSelection(0, 0, false);
  EXPECT_EQ(Area().GetEditFlags(), kEditCanPaste) << "no selection";
  SelectCell(2, 2);
  EXPECT_EQ(Area().GetEditFlags(), 124);

  Area().ClearSelection(0, 0, false);
  AddPicture(1, 1, 1, true);
  EXPECT_EQ(Area().GetEditFlags(), 124) << "selected pictures can be cut, copied and cleared";
  // With the picture deselected, the flags below come from the cells alone.
  Area().GetPictures().SelectOnly(nullptr);

  // Linked rows 3 to 5: one linked cell may still be cut, two may not.
  auto* link = new TableLink(3);
  link->SetRowCount(3);
  Area().SetTableLink(link);
  SelectCell(2, 4);
  EXPECT_EQ(Area().GetEditFlags(), 124);
  Area().Select(VCellRange(2, 4, 3, 4), VGridArea::kSelectReplace, 2, 4, false);
  // 88 is 124 without the bits 32 and 4; the other bits stay as they are for unlinked cells.
  EXPECT_EQ(Area().GetEditFlags(), 88);
  // The link has to go before the entries below, since (3, 3) and (3, 4) would lie in its rows 3
  // to 5.
  Area().SetTableLink(nullptr);

  SelectCell(2, 2);
  Enter(2, 2, "5");
  EXPECT_EQ(Area().GetEditFlags(), 124 + kEditCanUndo);
  ASSERT_TRUE(Send(kEditUndo));
  EXPECT_EQ(Area().GetEditFlags(), 124 + kEditCanRedo);
  // Two entries and one undo leave a step on each side, 6 to take back and 7 to repeat, so both
  // flags are set at once.
  Enter(3, 3, "6");
  Enter(3, 4, "7");
  ASSERT_TRUE(Send(kEditUndo));
  EXPECT_EQ(Area().GetEditFlags(), 124 + kEditCanUndo + kEditCanRedo);
}

// Linked rows 3 to 5: a selection of several cells may only be copied
// when it reaches into them, at either end of the link.
TEST_F(SheetEditCommandsTest, EditFlagsRefuseCuttingWhereSeveralCellsReachTheLinkedRows) {
  struct Case {
    const char* name;
    // A range reads first column, first row, last column, last row: (2, 2, 2, 3) is column 2, rows
    // 2 to 3.
    VCellRange range;
    int32_t flags;
  };
  const Case kCases[] = {
      {"the row before the link and its first", VCellRange(2, 2, 2, 3), 88},
      {"the link's last row and the one after", VCellRange(2, 5, 2, 6), 88},
      {"the two rows before the link", VCellRange(2, 1, 2, 2), 124},
      {"the two rows after the link", VCellRange(2, 6, 2, 7), 124},
      {"two linked rows in the grid's last column", VCellRange(10, 4, 10, 5), 88},
  };
  auto* link = new TableLink(3);
  // The link starts at row 3 and has 3 rows, so its last row is 3 + 3 - 1 = 5. The cases put
  // ranges just outside and just across both ends to catch a bound that is off by one.
  link->SetRowCount(3);
  Area().SetTableLink(link);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Area().Select(c.range, VGridArea::kSelectReplace, c.range.firstColumn, c.range.firstRow, false);
    EXPECT_EQ(Area().GetEditFlags(), c.flags);
  }
  Area().SetTableLink(nullptr);
}

// The codes either side of the Edit commands are not the sheet's to take.
TEST_F(SheetEditCommandsTest, CodesBesideTheEditCommandsAreNotTaken) {
  Enter(2, 2, "5");
  SelectCell(2, 2);
  // A range check that is one too wide would run the neighbouring command. The value and the
  // selection are therefore checked too, not only the returned false.
  for (const int32_t code : {kEditUndo - 1, kEditSelectAll + 1}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(Send(code));
    EXPECT_EQ(ValueAt(2, 2), "5") << "nothing undone";
    VCellRange range;
    // Selected ranges are counted from 1.
    ASSERT_TRUE(Area().GetSelectionRange(range, 1));
    EXPECT_EQ(range, VCellRange(2, 2, 2, 2)) << "nothing selected";
  }
}

// The expected menu texts are read from the same string lists the sheet uses, so no wording is
// fixed here. In kStrUndoStepTexts, item 1 stands for nothing to undo and item 2 for nothing to
// redo; items 3 and 4 are the beginnings for undo and redo, followed by the step's name. Item 4 of
// kStrUndoStepNames names a cell entry.
TEST_F(SheetEditCommandsTest, UndoAndRedoTakeTheEntryBackAndForthAndNameIt) {
  const std::string entry = UndoStepText(kStrUndoStepNames, 4);
  VUniStr255 text;
  Area().GetUndoText(text);
  EXPECT_EQ(Narrow(text), UndoStepText(kStrUndoStepTexts, 1));

  Enter(2, 2, "5");
  // The entry may have marked the sheet as changed. Clearing the mark here and again before the
  // redo shows that undo and redo each set it themselves.
  Area().ClearChanged();
  Area().GetUndoText(text);
  EXPECT_EQ(Narrow(text), UndoStepText(kStrUndoStepTexts, 3) + entry);

  ASSERT_TRUE(Send(kEditUndo));
  EXPECT_EQ(ValueAt(2, 2), "");
  EXPECT_TRUE(Area().IsChanged());
  Area().GetRedoText(text);
  EXPECT_EQ(Narrow(text), UndoStepText(kStrUndoStepTexts, 4) + entry);

  Area().ClearChanged();
  ASSERT_TRUE(Send(kEditRedo));
  EXPECT_EQ(ValueAt(2, 2), "5");
  EXPECT_TRUE(Area().IsChanged());
  Area().GetRedoText(text);
  EXPECT_EQ(Narrow(text), UndoStepText(kStrUndoStepTexts, 2));
}

// --- Copy ----------------------------------------------------------------------

TEST_F(SheetEditCommandsTest, CopiedTextLeavesOutAHiddenColumnAndEndsEachCellAndRow) {
  // Each copied cell ends with a tab and each row with a carriage return, the last ones included.
  // Column 2 is hidden, so b and d go together with their tabs: row 1 gives "a\t\r" and row 2
  // gives "c\t\r".
  Enter(1, 1, "a");
  Enter(2, 1, "b");
  Enter(1, 2, "c");
  Enter(2, 2, "d");
  Area().SetColumnVisible(2, false, kRedrawNone);
  Area().Select(VCellRange(1, 1, 2, 2), VGridArea::kSelectReplace, 1, 1, false);
  ASSERT_TRUE(Send(kEditCopy));
  EXPECT_EQ(Scrap(kText), Bytes("a\t\rc\t\r"));
  EXPECT_TRUE(tbport::ScrapHas(kPict)) << "the range as a picture";
  const std::vector<uint8_t> block = Scrap(kBlock);
  // The size is asserted first because the next check reads four bytes from the start of the
  // block.
  ASSERT_GE(block.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 4),
            (std::vector<uint8_t>{0x44, 0x4D, 0x55, 0x4C}))
      << "the cell block, its tag little-endian";
}

TEST_F(SheetEditCommandsTest, CopiedTextStopsAtTheUsedCellsAndLeavesOutHiddenCells) {
  Enter(1, 1, "1");
  Enter(2, 1, "2");
  Enter(1, 2, "3");
  CellAttributes hidden;
  hidden.hidden = 1;
  // The attributes are reference counted. The cell keeps its own reference, so the test releases
  // the one it got from new; without the Release the holder would leak.
  auto* holder = new SharedAttributes(hidden);
  Area().GetCell(2, 1)->AsContent()->SetAttributes(holder);
  SharedAttributes::Release(holder);
  // The selection covers all 10 by 10 cells, but only columns 1 to 2 and rows 1 to 2 are used. Row
  // 1 gives "1\t\r", since the hidden (2, 1) adds neither text nor tab. Row 2 gives "3\t", a lone
  // tab for the empty (2, 2) and the row end.
  Area().SelectAll(-1, -1, false);
  ASSERT_TRUE(Send(kEditCopy));
  // Only (2, 1) is hidden: the empty (2, 2) keeps its separator.
  EXPECT_EQ(Scrap(kText), Bytes("1\t\r3\t\t\r")) << "the whole sheet is cut to the used cells";
}

// The copied text reaches the grid's last row and column, and leaves out
// a hidden row as it leaves out a hidden column.
TEST_F(SheetEditCommandsTest, CopiedTextReachesTheLastRowAndColumnAndLeavesOutAHiddenRow) {
  struct Case {
    const char* name;
    int32_t hiddenRow;  // 0 none
    std::string text;
  };
  const Case kCases[] = {
      {"nothing hidden", 0, "a\tb\t\rc\td\t\r"},
      {"the last row hidden", 10, "a\tb\t\r"},
      {"the row before it hidden", 9, "c\td\t\r"},
  };
  // The four cells fill the grid's bottom right corner, rows and columns 9 to 10. A loop that
  // stopped one short would lose b, c or d.
  Enter(9, 9, "a");
  Enter(10, 9, "b");
  Enter(9, 10, "c");
  Enter(10, 10, "d");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.hiddenRow != 0) Area().SetRowVisible(c.hiddenRow, false, kRedrawNone);
    Area().Select(VCellRange(9, 9, 10, 10), VGridArea::kSelectReplace, 9, 9, false);
    ASSERT_TRUE(Send(kEditCopy));
    EXPECT_EQ(Scrap(kText), Bytes(c.text));
    // The row is shown again because all cases share one sheet; otherwise the third case would
    // have both rows hidden.
    if (c.hiddenRow != 0) Area().SetRowVisible(c.hiddenRow, true, kRedrawNone);
  }
}

// Without a selection a cut copies the block and clears nothing.
TEST_F(SheetEditCommandsTest, ACutWithoutASelectionClearsNothing) {
  Enter(1, 1, "a");
  // The values sit in opposite corners of the grid, so a cut that took no selection to mean the
  // whole sheet would show at both ends.
  Enter(10, 10, "z");
  // The two entries are undo steps themselves. They are dropped so that a count of 0 at the end
  // means the cut recorded none.
  Area().GetUndoManager().Clear();
  Area().ClearSelection(0, 0, false);
  ASSERT_TRUE(Send(kEditCut));
  EXPECT_EQ(ValueAt(1, 1), "a");
  EXPECT_EQ(ValueAt(10, 10), "z");
  EXPECT_TRUE(tbport::ScrapHas(kBlock));
  EXPECT_FALSE(tbport::ScrapHas(kText));
  EXPECT_EQ(Area().GetUndoManager().UndoCount(), 0);
}

TEST_F(SheetEditCommandsTest, TwoRangesPutOnlyTheCellBlock) {
  Enter(1, 1, "a");
  Enter(3, 3, "b");
  Area().Select(VCellRange(1, 1, 1, 1), VGridArea::kSelectReplace, 1, 1, false);
  // kSelectAdd keeps the first range and adds a second one. With more than one range, neither text
  // nor picture is put on the clipboard.
  Area().Select(VCellRange(3, 3, 3, 3), VGridArea::kSelectAdd, 3, 3, false);
  // This old text would survive a copy that only added its own items, as the copy of two ranges
  // puts no text to replace it.
  tbport::PutScrap(kText, "old", 3);
  ASSERT_TRUE(Send(kEditCopy));
  EXPECT_FALSE(tbport::ScrapHas(kText)) << "the clipboard is emptied first";
  EXPECT_FALSE(tbport::ScrapHas(kPict));
  EXPECT_TRUE(tbport::ScrapHas(kBlock));

  // Without a selection too the block goes.
  Area().ClearSelection(0, 0, false);
  // The block from the first copy is removed, so the one found below has to come from the second.
  tbport::ZeroScrap();
  ASSERT_TRUE(Send(kEditCopy));
  EXPECT_TRUE(tbport::ScrapHas(kBlock));
  EXPECT_FALSE(tbport::ScrapHas(kText));
}

// Selected pictures take precedence over selected cells: (1, 1) is selected and filled, yet
// neither its text nor its block is copied. The marker given to AddPicture pads the picture's data
// up to 40 bytes, so the last byte tells which picture was copied.
TEST_F(SheetEditCommandsTest, SelectedPicturesCopyOnlyTheFirstOnesPicture) {
  Enter(1, 1, "a");
  SelectCell(1, 1);
  // The unselected picture comes first in the list, so copying simply the first picture would give
  // 0x11.
  AddPicture(5, 5, 0x11, false);
  AddPicture(2, 2, 0x22, true);
  AddPicture(3, 3, 0x33, true);
  ASSERT_TRUE(Send(kEditCopy));
  const std::vector<uint8_t> picture = Scrap(kPict);
  ASSERT_EQ(picture.size(), 40u);
  EXPECT_EQ(picture.back(), 0x22) << "the first selected picture, not a later one";
  EXPECT_FALSE(tbport::ScrapHas(kText));
  EXPECT_FALSE(tbport::ScrapHas(kBlock));
}

// --- Text paste ----------------------------------------------------------------

TEST_F(SheetEditCommandsTest, PastedTextFillsFieldsAcrossAndLinesDown) {
  // A tab moves one column right and a line end one row down, back to the starting column. From
  // (2, 5), 1 and 2 land in row 5 and 3 in row 6. The carriage return and line feed together count
  // as one line end; counted as two, they would put 3 in row 7.
  PutText("1\t2\r\n3");
  SelectCell(2, 5);
  ASSERT_TRUE(Send(kEditPaste));
  EXPECT_EQ(ValueAt(2, 5), "1");
  EXPECT_EQ(ValueAt(3, 5), "2");
  EXPECT_EQ(ValueAt(2, 6), "3");
  EXPECT_EQ(ValueAt(3, 6), "");
  // A null cell shows that none was even created, which an empty value would not tell.
  EXPECT_EQ(Area().GetCell(2, 7), nullptr) << "no row after the last line";
  EXPECT_TRUE(host_.Alerts().empty());
  EXPECT_TRUE(Area().IsChanged());

  // One step takes the whole paste back.
  ASSERT_TRUE(Send(kEditUndo));
  EXPECT_EQ(ValueAt(2, 5), "");
  EXPECT_EQ(ValueAt(3, 5), "");
  EXPECT_EQ(ValueAt(2, 6), "");
}

TEST_F(SheetEditCommandsTest, EmptyFieldsLeaveTheirCellsAndFieldsPastTheGridAreSkipped) {
  Enter(3, 1, "kept");
  // From (8, 9) the first line puts a in column 8, skips column 9, puts b in column 10 and would
  // need column 11 for c. The second line fills row 10 with d and e, and f would need row 11. What
  // does not fit is dropped without an alert, and the rest is still pasted.
  PutText("a\t\tb\tc\rd\te\rf");
  SelectCell(8, 9);
  ASSERT_TRUE(Send(kEditPaste));
  EXPECT_EQ(ValueAt(8, 9), "a");
  EXPECT_EQ(ValueAt(9, 9), "");
  EXPECT_EQ(ValueAt(10, 9), "b");
  EXPECT_EQ(ValueAt(8, 10), "d");
  EXPECT_EQ(ValueAt(9, 10), "e");
  // "c" lies past the last column and "f" past the last row.
  EXPECT_EQ(Area().GetCell(11, 9), nullptr);
  EXPECT_EQ(Area().GetCell(8, 11), nullptr);
  EXPECT_TRUE(host_.Alerts().empty());
  EXPECT_EQ(ValueAt(3, 1), "kept");
}

TEST_F(SheetEditCommandsTest, TextOverALockedCellLeavesEveryCellAndAlertsOnce) {
  Enter(1, 1, "before");
  Enter(3, 6, "old");
  // Setting the attributes directly adds no undo step, so the entry of "old" remains the latest
  // one for the check at the end.
  OwnAttributes(3, 6, 1);
  // From (2, 5) the fields 1, 2 and 3 go in before 4 meets the locked (3, 6). The paste is all or
  // nothing: those three are taken back, 5 and 6 are not tried, and one alert is shown for the
  // whole paste.
  PutText("1\t2\r3\t4\r5\t6");
  SelectCell(2, 5);
  ASSERT_TRUE(Send(kEditPaste));
  EXPECT_EQ(ValueAt(2, 5), "");
  EXPECT_EQ(ValueAt(3, 5), "");
  EXPECT_EQ(ValueAt(2, 6), "");
  EXPECT_EQ(ValueAt(3, 6), "old");
  EXPECT_EQ(ValueAt(2, 7), "") << "the paste stops at the locked cell";
  EXPECT_EQ(host_.Alerts(), std::vector<std::string>{PackageText(48)});

  // The entry before the paste is still the step to take back.
  ASSERT_TRUE(Send(kEditUndo));
  EXPECT_EQ(ValueAt(3, 6), "");
}

TEST_F(SheetEditCommandsTest, ALockedFirstCellTakesNoEarlierStepBack) {
  Enter(1, 1, "before");
  // The very first target cell is locked, so the paste stops before it has written anything.
  // Taking a step back regardless would remove the entry "before", which is not part of the paste.
  OwnAttributes(2, 5, 1);
  PutText("1\t2");
  SelectCell(2, 5);
  ASSERT_TRUE(Send(kEditPaste));
  EXPECT_EQ(ValueAt(1, 1), "before") << "the step before the paste was undone";
  EXPECT_EQ(ValueAt(3, 5), "");
  EXPECT_EQ(host_.Alerts().size(), 1u);
}

TEST_F(SheetEditCommandsTest, WhileARoutineRunsALockedCellStopsThePasteWithoutAlert) {
  OwnAttributes(3, 5, 1);
  PutText("1\t2");
  SelectCell(2, 5);
  // A count above zero means a routine is running. It silences only the alert: the 1 already
  // written to (2, 5) is still taken back, and the command still counts as handled.
  Window().runningRoutines = 1;
  ASSERT_TRUE(Send(kEditPaste));
  Window().runningRoutines = 0;
  EXPECT_TRUE(host_.Alerts().empty());
  EXPECT_EQ(ValueAt(2, 5), "");
}

TEST_F(SheetEditCommandsTest, WithoutACurrentCellTextGoesToTheFirstCell) {
  PutText("x");
  // With no selection there is no current cell either, and the paste starts at (1, 1).
  Area().ClearSelection(0, 0, false);
  ASSERT_TRUE(Send(kEditPaste));
  EXPECT_EQ(ValueAt(1, 1), "x");
}

TEST_F(SheetEditCommandsTest, APastedPictureHangsOnTheCurrentCellSelectedAndLocked) {
  // The head describes a frame 10 high and 20 wide; the bytes after it are only filler up to 40.
  stream_test::Bytes bytes = picture_layout::Head(0, 0, 0, 10, 20);
  while (bytes.size() < 40) bytes.push_back(0x66);
  tbport::ZeroScrap();
  tbport::PutScrap(kPict, bytes.data(), bytes.size());
  SelectCell(3, 4);
  Area().ClearChanged();
  ASSERT_TRUE(Send(kEditPaste));
  ASSERT_EQ(Area().GetPictures().Count(), 1);
  // Pictures are counted from 1, in the order they were added.
  PictureObject* picture = Area().GetPictures().GetAt(1);
  EXPECT_EQ(picture->GetColumn(), 3);
  EXPECT_EQ(picture->GetRow(), 4);
  EXPECT_TRUE(picture->IsSelected());
  EXPECT_TRUE(picture->IsLocked()) << "clicks do not select a Talo area's pictures";
  VCellRange range;
  EXPECT_FALSE(Area().GetSelectionRange(range, 1)) << "no cell stays selected";
  EXPECT_TRUE(Area().IsChanged());
}

// --- Select all ------------------------------------------------------------------

TEST_F(SheetEditCommandsTest, SelectAllTakesTheSheetOrTheSelectedPictures) {
  SelectCell(4, 4);
  // No picture is selected at this point, so the command takes the cells and moves the current
  // cell to (1, 1).
  ASSERT_TRUE(Send(kEditSelectAll));
  VCellRange range;
  ASSERT_TRUE(Area().GetSelectionRange(range, 1));
  EXPECT_TRUE(range.IsWholeSheet());
  EXPECT_EQ(Area().CurrentColumn(), 1);
  EXPECT_EQ(Area().CurrentRow(), 1);

  // One selected picture is enough to turn Select All to the pictures. It then takes the locked
  // one as well, although a lock keeps clicks from selecting it.
  AddPicture(2, 2, 1, true);
  PictureObject* other = AddPicture(3, 3, 2, false);
  other->SetLocked(true);
  Area().ClearChanged();
  ASSERT_TRUE(Send(kEditSelectAll));
  EXPECT_EQ(Area().GetPictures().CountSelected(), 2);
  EXPECT_TRUE(Area().IsChanged());
}

// --- An open editor ---------------------------------------------------------------

TEST_F(SheetEditCommandsTest, AnOpenEditorAnswersTheEditCommands) {
  Enter(2, 2, "hello");
  SelectCell(2, 2);
  ASSERT_TRUE(Area().BeginEditing(true));
  ASSERT_NE(Area().GetActiveTextEditor(), nullptr);
  // The clipboard text is emptied first, so "hello" has to come from the copy below. The sheet's
  // own copy would have given "hello\t\r", with the ends of cell and row, and its Select All would
  // have replaced the selection of (2, 2).
  PutText("");
  ASSERT_TRUE(Send(kEditSelectAll));
  ASSERT_TRUE(Send(kEditCopy));
  EXPECT_EQ(Scrap(kText), Bytes("hello")) << "the editor copied its own text";
  VCellRange range;
  ASSERT_TRUE(Area().GetSelectionRange(range, 1));
  EXPECT_EQ(range, VCellRange(2, 2, 2, 2)) << "the sheet kept its selection";
  Area().EndEditing(true);
}

// --- Host methods for the commands ------------------------------------------------

class SheetCommandMethodsTest : public SheetEditCommandsTest {
 protected:
  void SetUp() override {
    SheetEditCommandsTest::SetUp();
    host_.Methods().Define("OnCommand", [this](standin::MethodCall& call) {
      heard_.push_back({call.Arg(1).number, call.Arg(2).number, call.Arg(3).number});
    });
  }
  // The name is stored in the current session's package. Open starts a new session, so a test that
  // calls it has to install the method again.
  void Install(int32_t command) {
    VUniStr31 name;
    name.SetFromCString8("OnCommand", 1);
    session_->Package().SetCommandMethod(command, name);
  }
  std::vector<std::vector<int32_t>> heard_;
};

TEST_F(SheetCommandMethodsTest, AnInstalledMethodRunsInsteadOfTheCommand) {
  Enter(2, 2, "5");
  Install(kEditUndo);
  // The method receives the modifiers as its third argument: 512 with Shift held, 0 with no key.
  Shift(true);
  ASSERT_TRUE(Send(kEditUndo));
  Shift(false);
  const std::vector<std::vector<int32_t>> expected = {
      {static_cast<int32_t>(Window().GetPaneToken()), kEditUndo, 512}};
  // Exactly one call is expected, with all three arguments right.
  EXPECT_EQ(heard_, expected);
  EXPECT_EQ(ValueAt(2, 2), "5") << "the command itself did not run";
}

TEST_F(SheetCommandMethodsTest, WhileARoutineRunsOrOutsideTaloTheCommandRuns) {
  Install(kEditUndo);
  Enter(2, 2, "5");
  // While a routine runs the installed method is passed over, and the undo itself takes the 5
  // away.
  Window().runningRoutines = 1;
  ASSERT_TRUE(Send(kEditUndo));
  Window().runningRoutines = 0;
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(ValueAt(2, 2), "");

  Open(2);
  // The method is installed in the new session too, so that heard_ stays empty because of the kind
  // of area and not because no method was there.
  Install(kEditUndo);
  Enter(2, 2, "5");
  ASSERT_TRUE(Send(kEditUndo));
  EXPECT_TRUE(heard_.empty()) << "only a Talo area asks its window";
  EXPECT_EQ(ValueAt(2, 2), "");
}

// 313 is no command of the window's.
TEST_F(SheetCommandMethodsTest, AMethodMakesEvenAnUnlistedCommandHandled) {
  // Without a method the window refuses the code; this is the state the second call is compared
  // with.
  EXPECT_FALSE(Window().DoCommand(nullptr, 313, 0));
  Install(313);
  EXPECT_TRUE(Window().DoCommand(nullptr, 313, 0));
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0][1], 313);
  EXPECT_EQ(heard_[0][2], 0) << "no modifier held";
}

// --- The clipboard options dialog ------------------------------------------------

TEST_F(SheetEditCommandsTest, TheOptionsDialogRunsTheEditionsFormWithEveryChoiceOn) {
  struct Case {
    const char* name;
    bool talo;
    const char* form;
    bool accept;
  };
  const Case kCases[] = {
      {"Talo, accepted", true, "TaloClipBoard", true},
      {"Lumo, accepted", false, "LumoClipBoard", true},
      {"Talo, cancelled", true, "TaloClipBoard", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string opened;
    // The script has to be in place before RunModal. Its first step runs while the form is open
    // and notes the form's name, and its second step ends the form.
    host_.FormRuns().Script(
        c.form, {standin::FormRunModel::Check([&] {
                   for (const auto& [form, instance] : host_.FormRuns().Instances())
                     opened = instance.name;
                 }),
                 c.accept ? standin::FormRunModel::Accept() : standin::FormRunModel::Cancel()});
    // The last argument picks the form, not the area: the area is a Talo one in all three cases,
    // and the Lumo form still opens.
    ClipboardOptionsDialog dialog(Area(), ClipboardOptionsDialog::kClearPrompt, c.talo);
    EXPECT_EQ(dialog.GetPromptItem(), 24);
    EXPECT_EQ(dialog.RunModal(0), c.accept);
    EXPECT_EQ(opened, c.form);
    // These start as false, so the values checked come from the dialog. They are on after a cancel
    // as well, so a caller has to go by the result of RunModal and not by the choices.
    bool values = false, formulas = false, formats = false, borders = false;
    dialog.GetChoices(values, formulas, formats, borders);
    EXPECT_TRUE(values && formulas && formats && borders);
  }
}

// --- Closing ---------------------------------------------------------------------

TEST_F(SheetEditCommandsTest, CloseClearsTheFormulaFieldAndForgetsIt) {
  auto* field = new FormulaField(&Window());
  field->SetSize(300, 20, kRedrawNone);
  Window().SetFormulaField(field);
  VUniHandleString text;
  text.SetFromCString8("=A1", 1);
  field->SetText(text, true);
  // The area reaches the field through its SheetFormulaBar base, hence the cast before the
  // pointers are compared.
  ASSERT_EQ(Area().GetFormulaField(), static_cast<SheetFormulaBar*>(field));
  Area().Close();
  // The field outlives Close: the area empties it and drops its pointer, but does not delete it.
  field->GetFieldText(text);
  EXPECT_EQ(text.GetLength(), 0);
  EXPECT_EQ(Area().GetFormulaField(), nullptr);
}

TEST_F(SheetEditCommandsTest, CloseTakesANamedAreaOutOfTheRegistryAndAnUnnamedOneStays) {
  ASSERT_EQ(session_->Package().CountAreas(), 1);
  Area().Close();
  EXPECT_EQ(session_->Package().CountAreas(), 1) << "an unnamed area leaves when destroyed";

  Open(SheetArea::kTaloWindowId);
  // The package is fetched after Open, which has replaced the session.
  SheetPackage& package = session_->Package();
  VUniStr31 name;
  name.SetFromCString8("Budget", 1);
  Area().SetName(name);
  ASSERT_EQ(package.FindAreaByName(name), &Area());
  // A named area leaves the registry at Close, so its name can no longer be found while the area
  // object still exists.
  Area().Close();
  EXPECT_EQ(package.FindAreaByName(name), nullptr);
  EXPECT_EQ(package.CountAreas(), 0);
}

TEST_F(SheetEditCommandsTest, CloseDeletesTheTableLinkAndThrowsAnOpenEditAway) {
  // The link passes to the area, so nothing here deletes it.
  Area().SetTableLink(new TableLink(3));
  Enter(2, 2, "old");
  SelectCell(2, 2);
  ASSERT_TRUE(Area().BeginEditing(true));
  // Close is called with the editor still open and has to end the edit itself.
  Area().Close();
  EXPECT_EQ(Area().GetTableLink(), nullptr);
  EXPECT_EQ(Area().GetActiveEditor(), nullptr);
}

}  // namespace

}  // namespace sheet_edit_commands_test
