/*
 * Sends numbered commands to a document window and checks what they leave in the sheet, the
 * selection, the undo count, the clipboard and the dialogs. The usual path is to enter cells,
 * select, call Command and read the cells back through ValueAt. A dialog runs inside the command
 * that opens it, so its answers are scripted before the command is sent and the dialog is
 * inspected from within that script. The answer of a command is checked apart from its effect,
 * since several commands answer true and change nothing. Table tests that depend on the edition
 * open the window anew for each case, so that one case's cells and sizes do not reach the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "grid/VGridArea.h"
#include "platform/tbport/Scrap.h"
#include "plugin/VDockMenuBar.h"
#include "platform/win32/CommDlg.h"
#include "routines/dialogs/AreaFormDialog.h"
#include "routines/dialogs/ColRowSizeDialog.h"
#include "sheet/CellTextEditor.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/StubColumnSource.h"
#include "testing/host/BlockView.h"
#include "testing/cross/SheetEditFixture.h"
#include "testing/host/FormObjectModel.h"
#include "testing/host/FormRunModel.h"

namespace document_commands_test {

namespace {

using namespace edit_test;
using Step = standin::FormRunModel::Step;

// Marks a range that runs to the sheet's edge: {3, 1, 4, kOpen} is the whole of columns 3 and 4,
// {1, 5, kOpen, 6} the whole of rows 5 and 6, and open ends both ways mean the whole sheet.
constexpr int32_t kOpen = VCellRange::kOpenEnd;

/// A Talo window's commands over the edit fixture: a sheet of 10 x 10
/// unless a test sizes it, the window's commands sent to the window.
class DocumentCommandsTest : public SheetEditFixture {
 protected:
  // The scripted file answers and the recorded file calls are kept by the hooks, not by the
  // fixture, so they are reset here; a count such as the one call expected after a save would
  // otherwise include another test's calls.
  void TearDown() override {
    w32::hooks::ResetFileDialogs();
    SheetEditFixture::TearDown();
  }
  // Passes on the window's own answer. It is not simply "handled": a cancelled save or Save As
  // runs its dialog and still answers false.
  bool Command(int32_t command) { return Window().DoCommand(nullptr, command, 0); }
  // Call this before entering cells near the edge: the tests put texts in column 256 and row 20,
  // which a 10 x 10 sheet does not have.
  void Sized(int32_t columns, int32_t rows) {
    Area().SetColumnCount(columns, false);
    Area().SetRowCount(rows, false);
  }
  // Replaces the selection and makes the range's first cell the current one. Tests that need
  // several ranges call Select themselves with kSelectAdd.
  void SelectRange(const VCellRange& range) {
    Area().Select(range, VGridArea::kSelectReplace, range.firstColumn, range.firstRow, false);
  }
  /// The open form's reference; 0 when none is open.
  int32_t OpenForm() {
    // Returns on the first instance listed, which is enough while one form is open at a time.
    for (const auto& [reference, instance] : host_.FormRuns().Instances()) return reference;
    return 0;
  }
  /// The next run of the form first runs the check with the dialog the
  /// package made, then the steps.
  void ScriptForm(const std::string& form, std::function<void(VHostDialog*)> check,
                  std::vector<Step> steps) {
    // A form the test has defined with its own objects keeps them, so that steps such as a click
    // on r2 find their button; other forms are defined here without objects.
    if (!host_.Forms().IsDefined(form)) host_.Forms().Define(form, {});
    // The dialog is looked up when the step runs, because the form has no reference before it
    // opens. The check is held by value since this method has returned by then, but what the
    // caller's lambda captures by reference must live until the command has run.
    std::vector<Step> all = {standin::FormRunModel::Check([this, check] {
      check(VHostDialog::FindDialogForForm(OpenForm()));
    })};
    // The caller's steps follow the check, as an accept or cancel among them ends the form and the
    // dialog could no longer be asked.
    all.insert(all.end(), steps.begin(), steps.end());
    host_.FormRuns().Script(form, all);
  }
  bool IsBold(int32_t column, int32_t row) {
    CellAttributes attributes;
    Area().GetCellAttributes(attributes, column, row, true);
    // Each style takes two bits of the face, so that it can be on, off or unset. Comparing both
    // bits with kFaceOn makes an unset bold count as not bold.
    return ((attributes.face >> CellAttributes::kBoldShift) & 3) == CellAttributes::kFaceOn;
  }
};

// --- The host's methods and the Shift forms ---------------------------------------

TEST_F(DocumentCommandsTest, AMethodForSaveTakesOverUnlessARoutineRuns) {
  // One entry for each call, holding its first three arguments. Comparing the whole list with the
  // expected one checks the number of calls as well as the window's token, the command number and
  // the value that comes with Shift held.
  std::vector<std::vector<int32_t>> heard;
  host_.Methods().Define("OnSave", [&](standin::MethodCall& call) {
    heard.push_back({call.Arg(1).number, call.Arg(2).number, call.Arg(3).number});
  });
  VUniStr31 name;
  name.SetFromCString8("OnSave", 1);
  session_->Package().SetCommandMethod(103, name);

  Shift(true);
  EXPECT_TRUE(Command(103));
  Shift(false);
  const std::vector<std::vector<int32_t>> expected = {
      {static_cast<int32_t>(Window().GetInstanceToken()), 103, 512}};
  EXPECT_EQ(heard, expected);
  EXPECT_TRUE(w32::hooks::FileDialogCalls().empty()) << "no save asked for a file";

  // The built-in save asks for a file: the document has none.
  Window().runningRoutines = 1;
  w32::hooks::ScriptFileCancel();
  EXPECT_FALSE(Command(103)) << "the save's own answer";
  Window().runningRoutines = 0;
  EXPECT_EQ(heard.size(), 1u) << "no call while a routine runs";
  EXPECT_EQ(w32::hooks::FileDialogCalls().size(), 1u);
}

TEST_F(DocumentCommandsTest, ShiftCopiesWithoutTextAndLeavesCutAndPasteAlone) {
  Enter(2, 2, "5");
  SelectCell(2, 2);
  // The edit commands go to the focus pane.
  Area().TakeFocus();
  // Text that differs from the cell's makes both mistakes visible: a cut would replace "pasted" on
  // the clipboard with "5", and a paste would replace the "5" in the cell.
  PutText("pasted");
  struct Case {
    int32_t command;
    bool handled;
  };
  for (const Case& c : {Case{3, false}, Case{5, false}}) {
    SCOPED_TRACE(c.command);
    Shift(true);
    EXPECT_EQ(Command(c.command), c.handled);
    Shift(false);
    EXPECT_EQ(ValueAt(2, 2), "5");
    EXPECT_EQ(Scrap(kText), Bytes("pasted"));
  }
  Shift(true);
  EXPECT_TRUE(Command(4));
  Shift(false);
  EXPECT_FALSE(Scrap(kBlock).empty());
  EXPECT_FALSE(Scrap(kPict).empty());
  // Empty, and not still "pasted": the copy replaces the clipboard's whole contents, so the
  // earlier text does not survive beside the new flavours.
  EXPECT_TRUE(Scrap(kText).empty()) << "no text flavour";
  EXPECT_EQ(ValueAt(2, 2), "5");

  // Without Shift the copy takes its text. 203 has no Shift form: it cuts,
  // the area asking which parts as its Shift cut does.
  EXPECT_TRUE(Command(4));
  // One cell gives its text, a tab after it and a return that ends the row.
  EXPECT_EQ(Scrap(kText), Bytes("5\t\r"));
  ScriptOptions(true);
  Shift(true);
  EXPECT_TRUE(Command(203));
  Shift(false);
  EXPECT_EQ(optionsPrompt_, 22) << "the cut's prompt";
  EXPECT_EQ(ValueAt(2, 2), "") << "203 cut the cell";
}

TEST_F(DocumentCommandsTest, UndoAndTheShiftFormsAndUnlistedNumbersAreNotHandled) {
  for (int32_t command : {1, 201, 250, 252, 313, 511}) {
    EXPECT_FALSE(Command(command)) << command;
  }
}

// --- Inserting and deleting -------------------------------------------------------

TEST_F(DocumentCommandsTest, TaloInsertsAndDeletesKeepTheSheetsCountsInOneUndoStep) {
  struct Case {
    const char* name;
    int32_t command;
    VCellRange selected;
    // Cell texts before and where they are after; "" is empty.
    std::vector<std::pair<std::pair<int32_t, int32_t>, std::string>> before;
    // Only the cells that tell the outcome are listed; the others are not looked at.
    std::vector<std::pair<std::pair<int32_t, int32_t>, std::string>> after;
  };
  // Inserting two columns at 3 moves "c3" to column 5. The Talo sheet stays 256 wide, so "x" and
  // "y" in 255 and 256, which would land in 257 and 258, drop off the edge. Deleting rows 10 to 12
  // moves "a" from 13 to 10 and "z" from 20 to 17, and three empty rows come in at the end to keep
  // the count at 20.
  const Case kCases[] = {
      {"insert columns 3 and 4", 211, {3, 1, 4, kOpen},
       {{{3, 1}, "c3"}, {{255, 1}, "x"}, {{256, 1}, "y"}},
       {{{3, 1}, ""}, {{5, 1}, "c3"}, {{255, 1}, ""}, {{256, 1}, ""}}},
      {"insert rows 5 and 6", 211, {1, 5, kOpen, 6},
       {{{1, 5}, "r5"}, {{1, 20}, "z"}},
       {{{1, 5}, ""}, {{1, 7}, "r5"}, {{1, 20}, ""}}},
      {"delete rows 10 to 12", 212, {1, 10, kOpen, 12},
       {{{1, 10}, "gone"}, {{1, 13}, "a"}, {{1, 20}, "z"}},
       {{{1, 10}, "a"}, {{1, 17}, "z"}, {{1, 18}, ""}, {{1, 20}, ""}}},
      {"delete column 2", 212, {2, 1, 2, kOpen},
       {{{2, 1}, "gone"}, {{3, 1}, "b"}, {{256, 1}, "y"}},
       {{{2, 1}, "b"}, {{255, 1}, "y"}, {{256, 1}, ""}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Open(SheetArea::kTaloWindowId);
    Sized(256, 20);
    for (const auto& [cell, text] : c.before) Enter(cell.first, cell.second, text);
    SelectRange(c.selected);
    // Taken after the entries and the selection, so that the difference below belongs to the
    // command alone.
    const int32_t undoSteps = Area().GetUndoManager().UndoCount();
    ASSERT_TRUE(Command(c.command));
    EXPECT_EQ(Area().ColumnCount(), 256);
    EXPECT_EQ(Area().RowCount(), 20);
    for (const auto& [cell, text] : c.after) {
      EXPECT_EQ(ValueAt(cell.first, cell.second), text) << cell.first << ", " << cell.second;
    }
    // The insert or delete and the correction of the sheet's count must share one step; with two,
    // a single undo would leave the sheet at the wrong size.
    EXPECT_EQ(Area().GetUndoManager().UndoCount(), undoSteps + 1);
    Area().UndoCommand();
    EXPECT_EQ(Area().ColumnCount(), 256) << "undone";
    EXPECT_EQ(Area().RowCount(), 20) << "undone";
    // Undo has to bring back the texts that were pushed off the edge or deleted, not only move the
    // others home.
    for (const auto& [cell, text] : c.before) {
      EXPECT_EQ(ValueAt(cell.first, cell.second), text) << "undone " << cell.first;
    }
  }
}

TEST_F(DocumentCommandsTest, OutsideTaloTheSheetGrowsAndShrinks) {
  Open(2);
  Sized(20, 20);
  SelectRange({3, 1, 4, kOpen});
  // Two columns are selected, so 20 + 2 = 22. The delete below takes rows 2 to 4, so 20 - 3 = 17;
  // no count is restored as it is in Talo.
  ASSERT_TRUE(Command(211));
  EXPECT_EQ(Area().ColumnCount(), 22);
  SelectRange({1, 2, kOpen, 4});
  ASSERT_TRUE(Command(212));
  EXPECT_EQ(Area().RowCount(), 17);
}

TEST_F(DocumentCommandsTest, InsertAndDeleteNeedOneRange) {
  Sized(256, 20);
  Enter(2, 2, "5");
  Area().Select({1, 1, 1, 1}, VGridArea::kSelectReplace, 1, 1, false);
  Area().Select({3, 3, 3, 3}, VGridArea::kSelectAdd, 3, 3, false);
  // Two ranges are refused with false. The whole sheet, further down, is the other kind of no
  // effect: it answers true and leaves the cells and the count alone.
  EXPECT_FALSE(Command(211));
  EXPECT_FALSE(Command(212));
  // The whole sheet inserts nothing.
  SelectRange({1, 1, kOpen, kOpen});
  EXPECT_TRUE(Command(211));
  EXPECT_EQ(ValueAt(2, 2), "5");
  EXPECT_EQ(Area().ColumnCount(), 256);
}

TEST_F(DocumentCommandsTest, APartialRangeClosesUpAsTheDialogAnswers) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::pair<std::pair<int32_t, int32_t>, std::string>> after;
    int32_t success;
  };
  // Defined before ScriptForm, which would otherwise define the form without the buttons the steps
  // click.
  host_.Forms().Define("LumoDeleteCells", {standin::FormObject::Number("r1"),
                                           standin::FormObject::Number("r2"),
                                           standin::FormObject::Number("bOK")});
  // The range is two by two at (2, 2). Closing up from the right moves rows 2 and 3 left by two:
  // "p" goes from column 4 to 2 and "q" from 256 to 254, while row 4 stays. Closing up from below
  // moves columns 2 and 3 up by two: "s" goes from row 4 to 2, while column 4 stays. Accepting the
  // untouched dialog gives the second, so that is its preset choice.
  const Case kCases[] = {
      {"from the right",
       {standin::FormRunModel::Click("r2"), standin::FormRunModel::Accept()},
       {{{2, 2}, "p"}, {{254, 3}, "q"}, {{256, 3}, ""}, {{4, 4}, "r"}, {{2, 4}, "s"}},
       1},
      {"from below, untouched",
       {standin::FormRunModel::Accept()},
       {{{2, 2}, "s"}, {{4, 2}, "p"}, {{2, 4}, ""}, {{4, 4}, "r"}},
       1},
      {"cancelled",
       {standin::FormRunModel::Cancel()},
       {{{2, 2}, "old"}, {{4, 2}, "p"}, {{2, 4}, "s"}},
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Open(SheetArea::kTaloWindowId);
    Sized(256, 20);
    Enter(2, 2, "old");
    Enter(4, 2, "p");
    Enter(256, 3, "q");
    Enter(4, 4, "r");
    Enter(2, 4, "s");
    SelectRange({2, 2, 3, 3});
    // Both start at values the test does not expect, so a check that never ran shows up as a
    // failure.
    SheetArea* given = nullptr;
    bool talo = true;
    ScriptForm("LumoDeleteCells",
               [&](VHostDialog* dialog) {
                 auto* form = dynamic_cast<AreaFormDialog*>(dialog);
                 // A failed assertion leaves only this lambda and not the test; the area then
                 // stays null and the comparison after the command fails too.
                 ASSERT_NE(form, nullptr);
                 given = form->GetArea();
                 talo = form->IsTaloEdition();
               },
               c.steps);
    // The command is run as if from a routine, because its outcome is read the way a routine
    // learns it, through the success value: 1 for accepted, 0 for cancelled.
    Window().runningRoutines = 1;
    EXPECT_TRUE(Command(212));
    Window().runningRoutines = 0;
    EXPECT_EQ(given, &Area());
    EXPECT_FALSE(talo) << "the one form in both editions";
    EXPECT_EQ(SuccessValue(), c.success);
    for (const auto& [cell, text] : c.after) {
      EXPECT_EQ(ValueAt(cell.first, cell.second), text) << cell.first << ", " << cell.second;
    }
    EXPECT_EQ(Area().ColumnCount(), 256);
  }
}

// --- Filling ----------------------------------------------------------------------

TEST_F(DocumentCommandsTest, FillCopiesTheFirstCellAndItsLookAsOneUndoStep) {
  struct Case {
    const char* name;
    int32_t command;
    VCellRange range;
    // The cells to look at, not the whole fill: the range of nine rows has eight targets, of which
    // rows 2, 5 and 9 are checked. The last one listed is given "old" beforehand, which the undo
    // check relies on.
    std::vector<std::pair<int32_t, int32_t>> targets;
  };
  const Case kCases[] = {
      {"down", 213, {2, 1, 2, 4}, {{2, 2}, {2, 3}, {2, 4}}},
      {"right", 214, {2, 1, 5, 1}, {{3, 1}, {4, 1}, {5, 1}}},
      {"down past seven cells", 213, {2, 1, 2, 9}, {{2, 2}, {2, 5}, {2, 9}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Open(SheetArea::kTaloWindowId);
    Enter(2, 1, "5");
    CellAttributes bold;
    // Starts from a face with no style set, clears bold's two bits and puts "on" there, so bold is
    // the one style this cell states.
    bold.face = static_cast<uint16_t>(
        (CellAttributes::kUnsetFace & ~(3u << CellAttributes::kBoldShift)) |
        (CellAttributes::kFaceOn << CellAttributes::kBoldShift));
    auto* holder = new SharedAttributes(bold);
    Area().GetCell(2, 1)->AsContent()->SetAttributes(holder);
    // Gives up the test's own hold, and only after the cell has taken the attributes; the fill
    // below still copies them from the cell.
    SharedAttributes::Release(holder);
    Enter(c.targets.back().first, c.targets.back().second, "old");
    SelectRange(c.range);
    const int32_t undoSteps = Area().GetUndoManager().UndoCount();

    ASSERT_TRUE(Command(c.command));
    for (const auto& [column, row] : c.targets) {
      EXPECT_EQ(ValueAt(column, row), "5") << column << ", " << row;
      EXPECT_TRUE(IsBold(column, row)) << column << ", " << row;
    }
    EXPECT_TRUE(Area().IsChanged());
    EXPECT_EQ(Area().GetUndoManager().UndoCount(), undoSteps + 1);

    Area().UndoCommand();
    for (const auto& [column, row] : c.targets) {
      // Only the last target held a text before the fill, so it alone returns to "old" while the
      // others return to empty.
      const bool last = column == c.targets.back().first && row == c.targets.back().second;
      EXPECT_EQ(ValueAt(column, row), last ? "old" : "") << "undone " << column << ", " << row;
      EXPECT_FALSE(IsBold(column, row)) << "undone " << column << ", " << row;
    }
    EXPECT_EQ(ValueAt(2, 1), "5");
  }
}

TEST_F(DocumentCommandsTest, AnEmptyFirstCellEmptiesTheTargetsAndOneRowFillsNothing) {
  Enter(2, 3, "x");
  // The first cell, (2, 1), is empty and is copied like any other, which wipes the "x" in row 3.
  SelectRange({2, 1, 2, 3});
  ASSERT_TRUE(Command(213));
  EXPECT_EQ(ValueAt(2, 3), "");

  Enter(2, 3, "x");
  Enter(2, 2, "5");
  SelectRange({2, 2, 4, 2});
  // A single row has no cell below its first one inside the range. The command still answers true,
  // but writes nothing and must not leave an undo step that would undo nothing.
  const int32_t undoSteps = Area().GetUndoManager().UndoCount();
  EXPECT_TRUE(Command(213)) << "handled";
  EXPECT_EQ(ValueAt(2, 3), "x");
  EXPECT_EQ(Area().GetUndoManager().UndoCount(), undoSteps);

  Area().ClearSelection(0, 0, false);
  EXPECT_FALSE(Command(213)) << "no selected range";
}

// --- Sizes and the end ------------------------------------------------------------

TEST_F(DocumentCommandsTest, TheSizeDialogGetsTheCommonSizeAndItsAnswerIsUnzoomed) {
  host_.Forms().Define("TaloColRowSize",
                       {standin::FormObject::Text("vValue"), standin::FormObject::Number("bOK")});
  host_.Forms().Define("LumoColRowSize",
                       {standin::FormObject::Text("vValue"), standin::FormObject::Number("bOK")});
  struct Case {
    const char* name;
    int32_t windowId;
    int32_t command;
    double zoom;
    VCellRange selected;
    // What the dialog should be handed: the common size as it appears at the zoom, or -1 when the
    // selected rows or columns differ.
    int32_t given;
    std::string typed;  // empty: cancelled
    int32_t stored;     // the first selected column's (row's) stored size after
  };
  // Row 3 is stored as 21, so at zoom 2 the dialog gets 42, and the typed 31 is stored as 31 / 2 =
  // 15.5, rounded to 16. Columns of 60 at a quarter are given as 15. A unit after the number is
  // accepted, so "75px" stores 75, and an empty field leaves the 60 as it was.
  const Case kCases[] = {
      {"rows of 20 and 21", 1, 307, 1.0, {1, 2, kOpen, 3}, -1, "", 20},
      {"rows of 20 and 21, 30 typed", 1, 307, 1.0, {1, 2, kOpen, 3}, -1, "30", 30},
      {"one row at zoom 2", 1, 307, 2.0, {1, 3, kOpen, 3}, 42, "31", 16},
      {"columns alike", 2, 306, 1.0, {4, 1, 5, kOpen}, 60, "75px", 75},
      {"an empty field", 2, 306, 1.0, {4, 1, 5, kOpen}, 60, "", 60},
      // 30000 at a quarter is past what a size holds: the largest it holds.
      {"a small zoom", 2, 306, 0.25, {4, 1, 5, kOpen}, 15, "30000", 32767},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Open(c.windowId);
    Area().SetZoom(c.zoom);
    // The size comes first, then the row or column. These are stored sizes even though the zoom is
    // already set.
    Area().SetRowHeight(20, 2, kRedrawNone);
    Area().SetRowHeight(21, 3, kRedrawNone);
    Area().SetColumnWidth(60, 4, kRedrawNone);
    Area().SetColumnWidth(60, 5, kRedrawNone);
    SelectRange(c.selected);
    int32_t given = 0;
    int32_t standard = 0;
    bool columns = false;
    bool talo = false;
    // An empty text stands for a cancelled dialog except in the one case picked out by its name,
    // so renaming that case would turn it into a cancel.
    const bool typed = !c.typed.empty() || std::string(c.name) == "an empty field";
    std::vector<Step> steps;
    if (typed) {
      // The text is set in a step of its own because the field can only be reached through the
      // open form's reference. The case is held by reference, which is sound as the command runs
      // within the same turn of the loop.
      steps.push_back(standin::FormRunModel::Check([this, &c] {
        host_.Forms().SetText(OpenForm(), "vValue", c.typed);
      }));
      steps.push_back(standin::FormRunModel::Click("bOK"));
      steps.push_back(standin::FormRunModel::Accept());
    } else {
      steps.push_back(standin::FormRunModel::Cancel());
    }
    ScriptForm(c.windowId == 1 ? "TaloColRowSize" : "LumoColRowSize",
               [&](VHostDialog* dialog) {
                 auto* size = dynamic_cast<ColRowSizeDialog*>(dialog);
                 ASSERT_NE(size, nullptr);
                 given = size->GetSize();
                 standard = size->GetStandardSize();
                 columns = size->IsColumnWidth();
                 talo = size->IsTaloEdition();
               },
               steps);
    EXPECT_TRUE(Command(c.command));
    EXPECT_EQ(given, c.given);
    // Index 0 reads the standard size. It is compared as stored even at zoom 2 or a quarter,
    // unlike the common size, which the dialog gets zoomed.
    EXPECT_EQ(standard,
              c.command == 306 ? Area().ColumnWidth(0, false) : Area().RowHeight(0, false));
    // Zero is the starting value, so this also shows that the check ran.
    EXPECT_NE(standard, 0);
    EXPECT_EQ(columns, c.command == 306);
    EXPECT_EQ(talo, c.windowId == 1);
    if (c.command == 306) {
      EXPECT_EQ(Area().ColumnWidth(c.selected.firstColumn, false), c.stored);
    } else {
      EXPECT_EQ(Area().RowHeight(c.selected.firstRow, false), c.stored);
    }
  }
}

TEST_F(DocumentCommandsTest, GoToEndFindsTheLastUsedCellOrTheOneBeyond) {
  struct Case {
    const char* name;
    int32_t windowId;
    bool filled;
    int32_t column;
    int32_t row;
  };
  const Case kCases[] = {
      {"Talo, empty", 1, false, 1, 1},
      {"Talo, last used (5, 10)", 1, true, 6, 11},
      {"Lumo, last used (5, 10)", 2, true, 5, 10},
      {"Lumo, empty", 2, false, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Open(c.windowId);
    Sized(20, 20);
    if (c.filled) {
      // The last used column and row come from different cells: 5 from this one and 10 from the
      // next. The end is (5, 10) although that cell is empty, and Talo goes one further both ways,
      // to (6, 11).
      Enter(5, 2, "a");
      Enter(3, 10, "b");
    }
    SelectCell(2, 2);
    EXPECT_TRUE(Command(311));
    EXPECT_EQ(Area().CurrentColumn(), c.column);
    EXPECT_EQ(Area().CurrentRow(), c.row);
    // The selection has to move along with the current cell, and the old one must be gone.
    EXPECT_TRUE(Area().IsCellSelected(c.column, c.row));
    EXPECT_FALSE(Area().IsCellSelected(2, 2));
  }
}

// --- The dialogs ------------------------------------------------------------------

TEST_F(DocumentCommandsTest, EachDialogCommandRunsItsEditionsFormAndTellsTheRoutine) {
  struct Case {
    int32_t command;
    int32_t windowId;
    const char* form;  // null: none runs
    bool accept;
    int32_t success;  // -1: none set
  };
  // The about box reports 1 even when it is cancelled; for the other forms the value follows the
  // answer. Where no form is named the command is still handled, but it opens nothing and leaves
  // the success value alone.
  const Case kCases[] = {
      {10, 1, "TaloAbout", false, 1},
      {10, 2, "LumoAbout", true, 1},
      {108, 1, "TaloPrintSettings", true, 1},
      {108, 2, "LumoPrintSettings", false, 0},
      {114, 2, "LumoPrintPreview", true, 1},
      {217, 1, "TaloSort", true, 1},
      {217, 2, "LumoSort", false, 0},
      {301, 1, "TaloFormats", true, 1},
      {301, 2, nullptr, false, -1},
      {302, 1, "TaloAlignment", false, 0},
      {302, 2, nullptr, false, -1},
      {303, 2, "LumoStyles", true, 1},
      {304, 1, "TaloCellAttributes", true, 1},
      {304, 2, nullptr, false, -1},
      {309, 1, "TaloCellName", true, 1},
      {310, 2, "LumoGotoName", false, 0},
      {312, 1, "TaloSearch", true, 1},
      {314, 2, "LumoCellBorder", true, 1},
      {317, 1, "TaloPastePictField", true, 1},
      {401, 1, "TaloDefaultStyles", false, 0},
      {401, 2, "LumoDefaultStyles", true, 1},
      {402, 1, "TaloPrefs", true, 1},
      {402, 2, "LumoPrefs", true, 1},
      {501, 1, "TaloImportFields", true, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.command) + " in window " + std::to_string(c.windowId));
    Open(c.windowId);
    // Set to -1 before each command, so that a command that reports nothing can be told from one
    // that reports 0 for a cancel.
    host_.Variables().Set(Scope::kProcess, "OK", standin::HostValue::Long(-1));
    std::string opened;
    SheetArea* given = nullptr;
    bool talo = false;
    if (c.form != nullptr) {
      ScriptForm(c.form,
                 [&](VHostDialog* dialog) {
                   // Notes which form is really open, so a command that ran the other edition's
                   // form would be caught by name.
                   for (const auto& [reference, instance] : host_.FormRuns().Instances())
                     opened = instance.name;
                   auto* form = dynamic_cast<AreaFormDialog*>(dialog);
                   ASSERT_NE(form, nullptr);
                   given = form->GetArea();
                   talo = form->IsTaloEdition();
                 },
                 {c.accept ? standin::FormRunModel::Accept() : standin::FormRunModel::Cancel()});
    }
    Window().runningRoutines = 1;
    EXPECT_TRUE(Command(c.command));
    Window().runningRoutines = 0;
    EXPECT_EQ(opened, c.form != nullptr ? c.form : "");
    if (c.form != nullptr) {
      EXPECT_EQ(given, c.command == 10 ? nullptr : &Area()) << "the about box has no area";
      EXPECT_EQ(talo, c.windowId == 1);
    }
    EXPECT_EQ(SuccessValue(), c.success);
    EXPECT_EQ(Area().GetPictures().Count(), 0) << "no picture chosen";
  }
}

TEST_F(DocumentCommandsTest, APrintErrorShowsItsKindsTextAndIsHandled) {
  // Earlier alerts are dropped because the whole list is compared below: this one text and no
  // other.
  host_.ClearAlerts();
  // An empty sheet has nothing to print.
  EXPECT_TRUE(Command(110));
  EXPECT_EQ(host_.Alerts(), std::vector<std::string>{UndoStepText(12269, 81)});
}

TEST_F(DocumentCommandsTest, TogglesAndRangesFollowTheirCommands) {
  // The starting states are read and not assumed, since 410 switches whatever it finds. Commands
  // 416 and 415, in contrast, each set a fixed state, off and on.
  const bool columnHeaders = Area().ColumnHeadersVisible();
  const bool rowHeaders = Area().RowHeadersVisible();
  EXPECT_TRUE(Command(410));
  EXPECT_NE(Area().ColumnHeadersVisible(), columnHeaders);
  EXPECT_NE(Area().RowHeadersVisible(), rowHeaders);
  EXPECT_TRUE(Command(410));
  EXPECT_EQ(Area().ColumnHeadersVisible(), columnHeaders);

  EXPECT_TRUE(Command(416));
  EXPECT_FALSE(Area().IsAutoRecalculate());
  EXPECT_TRUE(Command(415));
  EXPECT_TRUE(Area().IsAutoRecalculate());

  // The grid-joining flag, undoable.
  SelectRange({2, 2, 3, 3});
  // Both flags are cleared first, so that finding them set afterwards can only be the work of 406.
  Area().SetDocumentModified(false);
  Area().ClearChanged();
  EXPECT_TRUE(Command(406));
  CellAttributes attributes;
  Area().GetCellAttributes(attributes, 3, 3, true);
  EXPECT_EQ(attributes.joined, 1);
  EXPECT_TRUE(Area().IsDocumentModified());
  EXPECT_TRUE(Area().IsChanged());
  EXPECT_TRUE(Command(405));
  Area().GetCellAttributes(attributes, 3, 3, true);
  EXPECT_EQ(attributes.joined, 0);
  // One undo takes back 405 alone, so the flag returns to the 1 that 406 gave it and not to its
  // state before both.
  Area().UndoCommand();
  Area().GetCellAttributes(attributes, 3, 3, true);
  EXPECT_EQ(attributes.joined, 1) << "405 undone";

  // Without a menu bar there is nothing to show or hide.
  EXPECT_FALSE(Command(412));
  // One or two ranges move; three do not.
  Area().Select({1, 1, 1, 1}, VGridArea::kSelectAdd, 1, 1, false);
  // The range {2, 2, 3, 3} selected further up is still there, which makes this the third.
  Area().Select({5, 5, 5, 5}, VGridArea::kSelectAdd, 5, 5, false);
  EXPECT_FALSE(Command(216));
}

TEST_F(DocumentCommandsTest, TheReportsTableIsChosenFromTheDefaultThenStoredAndImported) {
  constexpr int16_t kOrders = 3;
  host_.Forms().DefineChooseTableForms();
  host_.Tables().AddTable(1, "Customers");
  host_.Tables().AddTable(2, "Lines");
  host_.Tables().AddTable(kOrders, "Orders");
  host_.Tables().SetDefaultTable(kOrders);
  // The host runs every report into one SYLK cell.
  const std::string sylk = "ID;P\r\nC;X1;Y1;K42\r\nE\r\n";
  // Answers host call 522 in place of the host: a new handle with the SYLK bytes is written into
  // the call's block at offset 272. The record C;X1;Y1;K42 puts the value 42 in column 1, row 1.
  host_.Override(522, [sylk](standin::BlockView block) {
    block.SetU32(272, standin::NewHandleWith(sylk.data(), sylk.size()));
  });
  // Counts the recorded calls with this selector; each comparison adds 1 or 0.
  auto count = [this](int32_t selector) {
    int32_t n = 0;
    for (const standin::HostCall& call : host_.Calls()) n += call.selector == selector;
    return n;
  };
  SelectCell(2, 2);

  // Cancelling first shows that the choice is stored only when accepted: the request exists once
  // the dialog has been made, but its table stays 0, no call 519 is seen and the cell stays empty.
  host_.FormRuns().Script("TaloChooseTable", {standin::FormRunModel::Cancel("bCancel")});
  EXPECT_TRUE(Command(502));
  ASSERT_NE(Area().HostReportRequest(), nullptr) << "made for the dialog";
  EXPECT_EQ(Area().HostReportRequest()->GetTable(), 0) << "nothing stored";
  EXPECT_EQ(count(519), 0);
  EXPECT_EQ(ValueAt(2, 2), "");

  // The default table starts the list; accepted, it is the request's.
  host_.FormRuns().Script("TaloChooseTable", {standin::FormRunModel::Report("bOK")});
  EXPECT_TRUE(Command(502));
  // The script picks no table, so the 3 comes from the default the list started with.
  EXPECT_EQ(Area().HostReportRequest()->GetTable(), kOrders);
  EXPECT_GE(count(519), 1);
  EXPECT_EQ(ValueAt(2, 2), "42") << "imported at the current cell";
}

TEST_F(DocumentCommandsTest, TheEntryCommandsAcceptOrDropTheOpenEntry) {
  struct Case {
    int32_t command;
    const char* kept;
  };
  // 51 accepts the entry and 50 drops it. The order matters, as the check after the loop expects
  // the "old" that the second case leaves.
  for (const Case& c : {Case{51, "typed"}, Case{50, "old"}}) {
    SCOPED_TRACE(c.command);
    Enter(2, 2, "old");
    SelectCell(2, 2);
    ASSERT_TRUE(Area().StartCellEditor(true));
    CellTextEditor* editor = Area().GetActiveTextEditor();
    ASSERT_NE(editor, nullptr);
    // The 5 is the length of "typed" in bytes and has to change with the text.
    editor->SetTextBytes(reinterpret_cast<const uint8_t*>("typed"), 5, true);
    editor->SetModified(true);
    EXPECT_TRUE(Command(c.command));
    EXPECT_EQ(Area().GetActiveTextEditor(), nullptr);
    EXPECT_EQ(ValueAt(2, 2), c.kept);
  }
  // Without an entry there is nothing to end.
  EXPECT_TRUE(Command(51));
  EXPECT_EQ(ValueAt(2, 2), "old");
}

TEST_F(DocumentCommandsTest, RangeListsAreSetFromTheSelectionAndSelectedAgain) {
  struct Case {
    int32_t set;
    int32_t select;
  };
  for (const Case& c : {Case{407, 408}, Case{509, 510}}) {
    SCOPED_TRACE(c.set);
    Area().Select({2, 2, 3, 4}, VGridArea::kSelectReplace, 2, 2, false);
    Area().Select({6, 6, 7, 7}, VGridArea::kSelectAdd, 6, 6, false);
    EXPECT_TRUE(Command(c.set));
    // Selects something else in between, so that the ranges found afterwards must come from the
    // stored list.
    SelectCell(9, 9);
    EXPECT_TRUE(Command(c.select));
    VCellRange first;
    VCellRange second;
    // Ranges are numbered from 1 in the order they were selected, and the stored list has to keep
    // that order.
    ASSERT_TRUE(Area().GetSelectionRange(first, 1));
    ASSERT_TRUE(Area().GetSelectionRange(second, 2));
    EXPECT_EQ(first, VCellRange(2, 2, 3, 4));
    EXPECT_EQ(second, VCellRange(6, 6, 7, 7));
  }
}

TEST_F(DocumentCommandsTest, TwoRangesMoveToTheCurrentCell) {
  Enter(2, 2, "moved");
  Area().Select({2, 2, 2, 2}, VGridArea::kSelectReplace, 2, 2, false);
  // The second range holds the current cell and is the target; the first is the source, and is
  // left empty by the move.
  Area().Select({5, 5, 5, 5}, VGridArea::kSelectAdd, 5, 5, false);
  EXPECT_TRUE(Command(216));
  EXPECT_EQ(ValueAt(5, 5), "moved");
  EXPECT_EQ(ValueAt(2, 2), "");
}

TEST_F(DocumentCommandsTest, TheMenuBarCommandHidesAndShowsTheMenuBar) {
  // Gives the window its menu bar. Without one, command 412 has nothing to act on and answers
  // false.
  Window().BuildFromResource(nullptr, harness_.FixtureFile(), 690);
  VDockMenuBar* bar = Window().GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsLayoutVisible());
  EXPECT_TRUE(Command(412));
  EXPECT_FALSE(bar->IsLayoutVisible());
  EXPECT_FALSE(Window().IsBarVisible(bar->GetBarId()));
  EXPECT_TRUE(Command(412));
  EXPECT_TRUE(bar->IsLayoutVisible());
}

/// Linked record n answers the number 10 n.
class TenfoldSource : public StubColumnSource {
 public:
  using StubColumnSource::StubColumnSource;
  VValue* GetValue(SheetArea&, int32_t record, TableLink&) override {
    return new VReal(10.0 * record);
  }
  // A copy has to be of this class and for the same column; a plain stub in its place would not
  // answer ten times the record.
  ColumnSource* Clone() const override { return new TenfoldSource(GetColumn()); }
};

// Linked rows 3 to 5: the linked source gives its value as a constant;
// linked targets keep theirs.
TEST_F(DocumentCommandsTest, FillFromALinkedCellCopiesItsValueAndSkipsLinkedTargets) {
  auto* link = new TableLink(3);
  link->SetRowCount(3);
  Area().SetTableLink(link);
  ASSERT_TRUE(Area().SetColumnSource(new TenfoldSource(2)));
  // Row 3 is record 1 and gives 10. Rows 4 and 5 are linked and keep their own records, 2 and 3,
  // hence 20 and 30. Rows 6 and 7 lie outside the link and receive the 10.
  SelectRange({2, 3, 2, 7});
  ASSERT_TRUE(Command(213));
  EXPECT_EQ(ValueAt(2, 4), "20") << "linked: its own record";
  EXPECT_EQ(ValueAt(2, 5), "30");
  EXPECT_EQ(ValueAt(2, 6), "10");
  EXPECT_EQ(ValueAt(2, 7), "10");
  // The copy must be a constant: the target is not linked, so it has no record to take a value
  // from later.
  CellContent* copy = Area().GetCell(2, 6)->AsContent();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsConstant());
  Area().SetTableLink(nullptr);
}

// The formula field with the focus: 51 hands the area the key that accepts
// the entry, 50 drops it and shows the cell again.
TEST_F(DocumentCommandsTest, TheEntryCommandsEndTheFormulaFieldsEntry) {
  struct Case {
    int32_t command;
    const char* cell;
    const char* field;
  };
  for (const Case& c : {Case{51, "typed", "typed"}, Case{50, "old", "old"}}) {
    SCOPED_TRACE(c.command);
    Open(SheetArea::kTaloWindowId);
    auto* field = new FormulaField(&Window());
    field->SetSize(300, 20, kRedrawNone);
    Window().SetFormulaField(field);
    Enter(2, 2, "old");
    SelectCell(2, 2);
    // The focus decides whose entry the command ends, so the field must have it before 50 or 51 is
    // sent.
    field->TakeFocus();
    ASSERT_EQ(Window().GetFocus(), field);
    field->SetTextBytes(reinterpret_cast<const uint8_t*>("typed"), 5, true);
    field->SetTextChanged(true);
    EXPECT_TRUE(Command(c.command));
    EXPECT_EQ(ValueAt(2, 2), c.cell);
    // The field has to agree with the cell afterwards: it keeps "typed" when accepted and goes
    // back to "old" when dropped.
    EXPECT_EQ(pane_testing::PaneHarness::TextOf(*field), c.field);
    if (c.command == 50) {
      EXPECT_NE(Window().GetFocus(), field) << "the field let the focus go";
    }
  }
}

TEST_F(DocumentCommandsTest, TheLastBordersPageBreaksRecomputeAndCloseFollowTheirCommands) {
  // 315 puts the border set last chosen on the selection again.
  BorderSet sides;
  // Starts from no borders and turns on the top one alone, so the line read back at (2, 2), on the
  // range's upper edge, can be traced to this set.
  sides.SetNone();
  sides.top.kind = 1;
  Area().SetLastBorderSet(sides);
  SelectRange({2, 2, 3, 3});
  EXPECT_TRUE(Command(315));
  BorderSpec top;
  BorderSpec left;
  Area().GetCellBorderLines(2, 2, top, left);
  EXPECT_EQ(top.kind, 1);

  const bool breaks = Area().ShowsPageBreaks();
  EXPECT_TRUE(Command(411));
  EXPECT_NE(Area().ShowsPageBreaks(), breaks);

  // 414 first takes the open entry.
  Enter(4, 4, "old");
  SelectCell(4, 4);
  ASSERT_TRUE(Area().StartCellEditor(true));
  Area().GetActiveTextEditor()->SetTextBytes(reinterpret_cast<const uint8_t*>("new"), 3, true);
  Area().GetActiveTextEditor()->SetModified(true);
  // The entry has to be taken before the recomputing, or the cell would still hold "old" and the
  // editor would stay open.
  EXPECT_TRUE(Command(414));
  EXPECT_EQ(Area().GetActiveTextEditor(), nullptr);
  EXPECT_EQ(ValueAt(4, 4), "new");

  // 101 empties the area with the Talo layout; nothing unsaved is asked.
  Area().SetDocumentModified(false);
  EXPECT_TRUE(Command(101));
  EXPECT_EQ(ValueAt(4, 4), "");
  // The fixture's sheet is 10 columns wide, so 256 shows that the Talo layout was applied and not
  // just the cells emptied.
  EXPECT_EQ(Area().ColumnCount(), 256);

  // Save As answers what the save did: cancelled, nothing.
  w32::hooks::ScriptFileCancel();
  // Unlike the form dialogs, whose commands answer true even when cancelled, this one passes on
  // the failed save.
  EXPECT_FALSE(Command(104));
}

}  // namespace

}  // namespace document_commands_test
