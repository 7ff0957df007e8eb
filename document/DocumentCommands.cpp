/*
 * Turns a window's command numbers into work on its sheet area, its formula field or a dialog, and
 * also opens a document chosen by the user. DoCommand first offers the command to a host method,
 * then makes sure there is an area, then switches; the helpers it calls fetch the area again and
 * mostly use it unchecked, so they rely on that test. Dialog results go through the area's
 * AnswerRoutine, whose result decides whether a command goes on. Structure changes record their
 * undo actions around the change in a fixed order. Failures reported as LumoLanguageErrorKind in
 * printing and opening end as alerts.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "document/ReportTableChoice.h"
#include "document/WindowCommandDialogs.h"
#include "document/formats/DocumentFilesPrivate.h"
#include "document/printing/PageGeometry.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsModule.h"
#include "grid/VCellRange.h"
#include "host/VHostBridge.h"
#include "host/VHostMethod.h"
#include "host/VHostReport.h"
#include "panes/VKeyStroke.h"
#include "plugin/VDockMenuBar.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"
#include "services/VWinPrintRecord.h"
#include "sheet/BordersUndoAction.h"
#include "sheet/NamedCellsUndoAction.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/PageSetup.h"
#include "sheet/RangeAttributesUndoAction.h"
#include "sheet/SelectionUndoAction.h"
#include "sheet/SheetArea.h"
#include "sheet/StructureUndoActions.h"
#include "sheet/UndoManager.h"

namespace {

// The modifier flags a command's host method gets.
constexpr int32_t kControlModifier = 256;
constexpr int32_t kShiftModifier = 512;
constexpr int32_t kCapsLockModifier = 1024;
constexpr int32_t kAltModifier = 2048;

// Copy is command 4, so with Shift it becomes 4 + 247 = 251, which has a case of its own in
// DoCommand.
constexpr int32_t kShiftFormOffset = 247;

// The undo groups of the structure commands.
constexpr int32_t kInsertGroup = 0;
constexpr int32_t kDeleteGroup = 1;

// The package's texts the commands show, and the error texts by kind.
constexpr int16_t kPackageTexts = 12260;
constexpr int16_t kFileNotWritableItem = 44;
constexpr int16_t kDocumentNotReadItem = 47;
constexpr int16_t kErrorTexts = 12269;
// The open dialogs' type lists.
constexpr int16_t kTaloOpenTypes = 12257;
constexpr int16_t kLumoOpenTypes = 12256;

// The key the area accepts an entry on.
constexpr int16_t kAcceptEntryKey = 152;
// The bar that follows the menu bar: the formula bar.
constexpr int32_t kFormulaBarId = 12007;

using Dialog = WindowCommandDialogs::Dialog;

// Ranges are numbered from 1. The count is found by asking for one range after another until the
// area refuses, so it takes one call more than there are ranges; no selection gives 0.
int32_t CountSelectionRanges(SheetArea& area) {
  int32_t count = 0;
  VCellRange range;
  while (area.GetSelectionRange(range, count + 1)) ++count;
  return count;
}

// The test is for the open-end mark, not for the sheet's last row: in a sheet of 100 rows, a range
// over rows 1 to 100 that stores 100 as its last row does not count as whole columns.
bool IsWholeColumns(const VCellRange& range) {
  return range.firstRow == 1 && range.lastRow == VCellRange::kOpenEnd;
}

bool IsWholeRows(const VCellRange& range) {
  return range.firstColumn == 1 && range.lastColumn == VCellRange::kOpenEnd;
}

// The selection's one range; false with another count.
bool OnlyRange(SheetArea& area, VCellRange& range) {
  // Counting uses a range of its own, so the caller's range is left untouched when there are
  // several ranges or none.
  return CountSelectionRanges(area) == 1 && area.GetSelectionRange(range, 1);
}

}  // namespace

// True means the command was dealt with, even if a dialog was cancelled or the window's mode made
// it do nothing. False leaves it to others or tells that it could not be carried out. The order
// matters: host method, area test, Shift mapping, switch.
bool DocumentWindow::DoCommand(VStreamable* sender, int32_t command, intptr_t argument) {
  (void)sender;
  (void)argument;
  // A host method assigned to the command replaces the built-in action completely. While a routine
  // is running this lookup is skipped, so the routine gets the built-in action. It also comes
  // before the Shift mapping: the method for Shift+copy is looked up under 4, not 251, and learns
  // of the Shift key from the flags.
  if (!IsRoutineRunning()) {
    OpenSheetAreas* package = OpenSheetAreas::GetRunning();
    if (VHostMethod* method = package != nullptr ? package->HostMethodForCommand(command) : nullptr) {
      CallCommandMethod(*method, command);
      return true;
    }
  }
  SheetArea* area = GetArea();
  // The helpers below use GetArea() without testing it; this return is what lets them do so.
  if (area == nullptr) return false;
  // Shift makes cut, copy and paste (3 to 5) their Shift forms, 250 to 252.
  if (gEnvironment != nullptr && gEnvironment->IsShiftDown() && command >= 3 && command <= 5) {
    command += kShiftFormOffset;
  }
  switch (command) {
    case 3:
    case 203:
    case 4:
    case 204:
    case 5:
    case 205:
      // Both number series end in the same pane messages: 204 is passed on as 4, just like 4
      // itself. The command counts as handled even when no pane was there to take it.
      PassEditCommand(command > 200 ? command - 200 : command);
      return true;
    case 6:
    case SheetArea::kClearDialogCommand:
      area->ClearWithOptions();
      return true;
    case 7:
    case 207:
      area->HandleMessage(this, 7, 0);
      return true;
    case 251:
      area->CopyToClipboard(false, true);
      return true;
    case 10:
      RunCommandDialog(Dialog::kAbout);
      // Whatever the dialog returned, a running routine is told of success here.
      if (IsRoutineRunning()) VHostBridge::SetSuccessVariable(true);
      return true;
    case 20:
      return HandleMessage(this, 20, argument);
    case 50:
    case 51:
      // Command 51 accepts the entry, 50 gives it up.
      EndEntryCommand(command == 51);
      return true;
    case 101:
      area->CloseDocument(GetWindowId());
      return true;
    case 102:
      return area->OpenDocumentCommand();
    case 103:
      return area->SaveDocument();
    case 104:
      return area->SaveDocumentAs(false, false);
    case 106:
      area->SaveTemplate();
      return true;
    case 108:
      RunCommandDialog(Dialog::kPrintSettings);
      return true;
    case 109:
      PageSetupCommand();
      return true;
    case 110:
      PrintCommand();
      return true;
    case 111:
      area->PrintCellListing();
      return true;
    case 114:
      RunCommandDialog(Dialog::kPrintPreview);
      return true;
    case 209:
      if (GetFormulaField() != nullptr) area->CycleReferenceInFormulaBar();
      return true;
    case 211:
      return InsertColumnsOrRows();
    case 212:
      return DeleteColumnsRowsOrCells();
    case 213:
      return FillCommand(true);
    case 214:
      return FillCommand(false);
    case 216: {
      // Only one or two selected ranges can be moved; with none or with three the command is
      // refused and the area is left alone.
      const int32_t ranges = CountSelectionRanges(*area);
      if (ranges != 1 && ranges != 2) return false;
      area->MoveSelection();
      return true;
    }
    case 217:
      RunCommandDialog(Dialog::kSort);
      return true;
    case 301:
      // Formats, alignment and cell attributes open only in a Talo window. Elsewhere the command
      // does nothing but still counts as handled.
      if (IsTaloMode()) RunCommandDialog(Dialog::kFormats);
      return true;
    case 302:
      if (IsTaloMode()) RunCommandDialog(Dialog::kAlignment);
      return true;
    case 303:
      RunCommandDialog(Dialog::kStyles);
      return true;
    case 304:
      if (IsTaloMode()) RunCommandDialog(Dialog::kCellAttributes);
      return true;
    case 306:
    case 307:
      SizeCommand(command == 306);
      return true;
    case 309:
      RunCommandDialog(Dialog::kCellName);
      return true;
    case 310:
      RunCommandDialog(Dialog::kGotoName);
      return true;
    case 311:
      GoToEnd();
      return true;
    case 312:
      RunCommandDialog(Dialog::kSearch);
      return true;
    case 314:
      RunCommandDialog(Dialog::kCellBorder);
      return true;
    case 315:
      // Applies the border set used last again, without a dialog.
      area->SetBorderScheme(area->GetLastBorderSet(), true);
      return true;
    case 317:
      PastePictureCommand();
      return true;
    case 401:
      RunCommandDialog(Dialog::kDefaultStyles);
      return true;
    case 402:
      RunCommandDialog(Dialog::kPreferences);
      return true;
    case 405:
    case 406:
      GridJoiningCommand(command == 406);
      return true;
    case 407:
      area->SetPrintRangesFromSelection();
      return true;
    case 408:
      area->SelectPrintRanges();
      return true;
    case 410:
      // Each kind of header is flipped from its own state, not set to a common one: with column
      // headers shown and row headers hidden, the command hides the first and shows the second.
      area->ShowColumnHeaders(!area->ColumnHeadersVisible(), false);
      area->ShowRowHeaders(!area->RowHeadersVisible(), false);
      return true;
    case 411:
      area->TogglePageBreaks();
      return true;
    case 412:
      return MenuBarCommand();
    case 414:
      // The open entry is ended first, so that the recalculation works on the sheet without an
      // edit still in progress.
      area->EndEditing(false);
      area->Recalculate(true);
      return true;
    case 415:
    case 416:
      // The two commands are the two positions of one switch. Command 416 turns automatic
      // recalculation off and, in a Talo window, sets the value of 415 to 0 and of 416 to 1, so
      // that just one of them shows as chosen.
      area->SetAutoRecalculate(command == 415);
      if (IsTaloMode()) {
        SetCommandValue(415, command == 415 ? 1 : 0, kRedrawNow);
        SetCommandValue(416, command == 416 ? 1 : 0, kRedrawNow);
      }
      return true;
    case 501:
      RunCommandDialog(Dialog::kImportFields);
      return true;
    case 502:
      HostReportTableCommand();
      return true;
    case 509:
      area->SetOutputRangesFromSelection();
      return true;
    case 510:
      area->SelectOutputRanges();
      return true;
    default:
      // 1, 201, 250, 252: undo and the Shift forms of cut and paste belong
      // to the focus pane or to nobody.
      return false;
  }
}

// The method gets three numbers: the window, the command and the modifier flags added up. Control
// and Shift together give 256 + 512 = 768; without an environment the flags stay 0.
void DocumentWindow::CallCommandMethod(VHostMethod& method, int32_t command) {
  int32_t modifiers = 0;
  if (gEnvironment != nullptr) {
    if (gEnvironment->IsControlDown()) modifiers |= kControlModifier;
    if (gEnvironment->IsShiftDown()) modifiers |= kShiftModifier;
    if (gEnvironment->IsCapsLockOn()) modifiers |= kCapsLockModifier;
    if (gEnvironment->IsAltDown()) modifiers |= kAltModifier;
  }
  // The window as routines and the area events name it.
  VLong window(static_cast<int32_t>(GetPaneToken()));
  VLong number(command);
  VLong flags(modifiers);
  VHostMethod::Call(method, &window, &number, &flags);
}

// The focused pane is tried first, then the default focus. Each is dropped if it is the window
// itself, and with neither left the code is not sent anywhere.
void DocumentWindow::PassEditCommand(int32_t code) {
  // The window itself is no pane to cut from: its focus lies inside it.
  VPane* target = GetFocus();
  if (target == this) target = nullptr;
  if (target == nullptr) target = GetDefaultFocus();
  if (target == this) target = nullptr;
  if (target != nullptr) target->HandleMessage(this, code, 0);
}

// The value returned is what AnswerRoutine makes of the dialog's result; without an area or a
// running dialog provider it is false and no dialog is shown.
bool DocumentWindow::RunCommandDialog(WindowCommandDialogs::Dialog dialog) {
  SheetArea* area = GetArea();
  WindowCommandDialogs* dialogs = WindowCommandDialogs::GetRunning();
  if (area == nullptr || dialogs == nullptr) return false;
  return area->AnswerRoutine(dialogs->RunCommandDialog(dialog, *area, IsTaloMode()));
}

// An entry may be open in the formula field or in an editor inside the grid, and the two end
// differently. The formula field is tested first, by focus; with neither open nothing happens.
void DocumentWindow::EndEntryCommand(bool accept) {
  SheetArea* area = GetArea();
  FormulaField* field = GetFormulaField();
  if (field != nullptr && GetFocus() == field) {
    if (accept) {
      // Accepting from the formula field is handed to the area as its accept key, so the entry
      // takes the area's own key handling rather than a second path here.
      VKeyStroke key(0, kAcceptEntryKey, false, false, false);
      area->KeyDown(key);
      return;
    }
    // Giving up takes the focus from the field, refills the formula bar and redraws the current
    // cell at once, so that both stop showing the abandoned text.
    field->LoseFocus(nullptr);
    area->UpdateFormulaBar();
    area->InvalidateCell(area->CurrentColumn(), area->CurrentRow(), false, kRedrawNow);
    return;
  }
  if (area->GetActiveTextEditor() == nullptr) return;
  // The argument is the reverse of accept: accepting passes false, the same value used before
  // recalculating or opening a document.
  area->EndEditing(!accept);
  area->UpdateFormulaBar();
}

void DocumentWindow::PrintCommand() {
  SheetArea* area = GetArea();
  try {
    area->Print(false, true, 0, nullptr, true);
  } catch (const LumoLanguageErrorKind& error) {
    VHostBridge::AlertResourceString(GetPlugInResourceFile(), kErrorTexts,
                                     static_cast<int16_t>(error.kind));
  }
}

void DocumentWindow::PastePictureCommand() {
  SheetArea* area = GetArea();
  WindowCommandDialogs* dialogs = WindowCommandDialogs::GetRunning();
  if (dialogs == nullptr) return;
  VHostFieldRef* picture = nullptr;
  const bool confirmed = dialogs->ChoosePictureField(*area, IsTaloMode(), picture);
  // A picture is added at the current cell only when the dialog was confirmed and also handed back
  // a field; only then is the area marked as modified.
  if (confirmed && picture != nullptr) {
    area->AddPicture(area->CurrentColumn(), area->CurrentRow(), picture);
    area->SetModified();
  }
  area->AnswerRoutine(confirmed);
}

void DocumentWindow::GridJoiningCommand(bool join) {
  SheetArea* area = GetArea();
  CellAttributes attributes;
  attributes.joined = join ? 1 : 0;
  // The undo action is recorded before the attributes are applied, while the selected cells still
  // have their old joining.
  area->GetUndoManager().AddAction(*area, new RangeAttributesUndoAction(*area));
  area->ApplyAttributesToSelection(attributes);
  area->SetDocumentModified(true);
  area->SetModified();
}

// Needs exactly one selected range. Whole columns or whole rows decide what is inserted, and as
// many are inserted as are selected; a block of cells or the whole sheet inserts nothing, yet the
// command is handled.
bool DocumentWindow::InsertColumnsOrRows() {
  SheetArea* area = GetArea();
  VCellRange range;
  if (!OnlyRange(*area, range)) return false;
  UndoManager& undo = area->GetUndoManager();
  // The group stays open until the method returns, so the actions added on the way belong to one
  // scope.
  const UndoManager::GroupScope group(undo, *area, kInsertGroup);
  undo.AddAction(*area, new SelectionUndoAction(*area, SelectionUndoAction::kInsertKind));
  if (range.IsWholeSheet()) return true;
  if (IsWholeColumns(range)) {
    // In a Talo sheet of 20 columns with columns 5 to 7 selected, count is 3. The insertion makes
    // 23 columns, and the deletion then starts at 23 - 3 + 1 = 21 and removes 21 to 23, which
    // leaves 20 again.
    const int32_t count = range.lastColumn - range.firstColumn + 1;
    undo.AddAction(*area, new InsertColumnsUndoAction(range.firstColumn, count));
    area->InsertColumns(range.firstColumn, count, false);
    // A Talo sheet keeps its width: what was pushed past it goes.
    if (IsTaloMode()) area->DeleteColumns(area->ColumnCount() - count + 1, count, true, true);
  } else if (IsWholeRows(range)) {
    const int32_t count = range.lastRow - range.firstRow + 1;
    undo.AddAction(*area, new InsertRowsUndoAction(range.firstRow, count));
    area->InsertRows(range.firstRow, count, false);
    if (IsTaloMode()) area->DeleteRows(area->RowCount() - count + 1, count, true, true);
  }
  return true;
}

// Whole columns and whole rows are deleted outright, while a block of cells first asks from which
// side the gap is to be closed. As with inserting, exactly one selected range is needed.
bool DocumentWindow::DeleteColumnsRowsOrCells() {
  SheetArea* area = GetArea();
  VCellRange range;
  if (!OnlyRange(*area, range)) return false;
  UndoManager& undo = area->GetUndoManager();
  const UndoManager::GroupScope group(undo, *area, kDeleteGroup);
  // Attributes, borders, named cells and selection are recorded before anything is deleted or
  // moved, since the steps below change what these actions have to keep.
  undo.AddAction(*area, new RangeAttributesUndoAction(*area));
  undo.AddAction(*area, new BordersUndoAction(*area));
  undo.AddAction(*area, new NamedCellsUndoAction(*area));
  undo.AddAction(*area, new SelectionUndoAction(*area, SelectionUndoAction::kSelectionKind));
  if (IsWholeColumns(range)) {
    const int32_t count = range.lastColumn - range.firstColumn + 1;
    area->DeleteColumns(range.firstColumn, count, true, true);
    // A Talo sheet keeps its width; the columns appended go again with the
    // undo, before the deleted ones come back.
    if (IsTaloMode()) {
      // The end is taken after the deletion. Deleting 3 of 20 columns leaves 17, so the new ones
      // go in at 18 and fill 18 to 20.
      const int32_t end = area->ColumnCount() + 1;
      undo.AddAction(*area, new InsertColumnsUndoAction(end, count));
      area->InsertColumns(end, count, true);
    }
  } else if (IsWholeRows(range)) {
    const int32_t count = range.lastRow - range.firstRow + 1;
    area->DeleteRows(range.firstRow, count, true, true);
    if (IsTaloMode()) {
      const int32_t end = area->RowCount() + 1;
      undo.AddAction(*area, new InsertRowsUndoAction(end, count));
      area->InsertRows(end, count, true);
    }
  } else {
    WindowCommandDialogs* dialogs = WindowCommandDialogs::GetRunning();
    int32_t answer = 0;
    if (dialogs == nullptr) return true;
    // Without an accepted answer no cells move, but the command was still handled, so the result
    // is true.
    if (!area->AnswerRoutine(dialogs->AskDeleteCellsDirection(*area, answer))) return true;
    // Answer 1 closes the cells up from the right, 2 from below.
    if (answer == SheetArea::kMoveShiftLeft) {
      // With columns 3 to 4 of rows 2 to 5 selected, the block from column 5 to the last column of
      // the same rows moves to column 3, row 2, and so covers the selected cells.
      const VCellRange right(range.lastColumn + 1, range.firstRow, area->ColumnCount(),
                             range.lastRow);
      area->MoveRange(right, range.firstColumn, range.firstRow, SheetArea::kMoveShiftLeft);
    } else if (answer == SheetArea::kMoveShiftUp) {
      const VCellRange below(range.firstColumn, range.lastRow + 1, range.lastColumn,
                             area->RowCount());
      area->MoveRange(below, range.firstColumn, range.firstRow, SheetArea::kMoveShiftUp);
    }
  }
  return true;
}

void DocumentWindow::PageSetupCommand() {
  SheetArea* area = GetArea();
  PageSetup setup;
  // The dialog's result is gathered in a copy; the area's own page setup changes only once the
  // dialog is accepted.
  setup.CopyFrom(area->GetPageSetup());
  const int32_t resolution = GetScreenResolutionX();
  VWinPrintRecord& record = area->PrintRecord();
  // Margins go into the print record in its own units and come back as pixels below. Both
  // conversions must use the same resolution, or margins the user never touched would change. The
  // horizontal screen resolution serves for all four sides.
  record.SetPhysicalMargins(page_units::ToRecord(setup.LeftMargin(), resolution),
                            page_units::ToRecord(setup.TopMargin(), resolution),
                            page_units::ToRecord(setup.RightMargin(), resolution),
                            page_units::ToRecord(setup.BottomMargin(), resolution));
  if (!area->AnswerRoutine(record.PageSetupDialog(area->GetHwnd()))) return;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  record.GetPhysicalMargins(&left, &top, &right, &bottom);
  setup.SetMargins(page_units::PaperPixels(left, resolution),
                   page_units::PaperPixels(top, resolution),
                   page_units::PaperPixels(right, resolution),
                   page_units::PaperPixels(bottom, resolution));
  area->SetPageSetup(setup);
  area->SetDocumentModified(true);
  area->SetModified();
}

// Offers the selection's common size in a dialog, then stores the answer for the whole selection
// with the zoom taken out. The flag picks columns or rows throughout.
void DocumentWindow::SizeCommand(bool columns) {
  SheetArea* area = GetArea();
  // The grid refuses such zooms; the sizes below divide by it.
  const double zoom = area->GetZoom() > 0 ? area->GetZoom() : 1.0;
  const int32_t standard = columns ? area->ColumnWidth(0, false) : area->RowHeight(0, false);
  // Holds the size shared by the ranges seen so far, or -1 once two differ. Sizes 60, 60 and 80
  // give 60, 60 and then -1, after which both loops stop early. The first flag keeps a real size
  // of 0 apart from no size yet.
  int32_t common = 0;
  bool first = true;
  auto contribute = [&](int32_t size) {
    if (first) {
      common = size;
      first = false;
    } else if (common != size) {
      common = -1;
    }
  };
  VCellRange range;
  for (int32_t n = 1; common != -1 && area->GetSelectionRange(range, n); ++n) {
    // A whole-sheet range counts with the standard size alone instead of being walked column by
    // column or row by row.
    if (range.IsWholeSheet()) {
      contribute(standard);
      continue;
    }
    // Whole rows or columns end at the open-end mark, so the last index is cut to the sheet's real
    // count before the loop.
    const int32_t last = columns ? std::min(range.lastColumn, area->ColumnCount())
                                 : std::min(range.lastRow, area->RowCount());
    for (int32_t i = columns ? range.firstColumn : range.firstRow; i <= last && common != -1; ++i) {
      contribute(columns ? area->ColumnWidth(i, true) : area->RowHeight(i, true));
    }
  }
  WindowCommandDialogs* dialogs = WindowCommandDialogs::GetRunning();
  if (dialogs == nullptr) return;
  constexpr int32_t kLargestSize = std::numeric_limits<int16_t>::max();
  auto size = static_cast<int16_t>(std::min(common, kLargestSize));
  if (!area->AnswerRoutine(dialogs->AskColumnOrRowSize(size, standard, columns, IsTaloMode()))) {
    return;
  }
  // A size still at -1 means the selection was mixed and no common size was entered; the differing
  // sizes are then kept.
  if (size < 0) return;
  // A small zoom must not carry the stored size past what a size holds.
  const double unzoomed = std::trunc(size / zoom + 0.5);
  const auto stored = static_cast<int16_t>(std::min(unzoomed, double{kLargestSize}));
  if (columns) {
    area->SetSelectedColumnWidths(stored);
  } else {
    area->SetSelectedRowHeights(stored);
  }
}

// Goes to the corner of the used cells, or to cell 1, 1 in an empty sheet. A Talo window goes one
// column and one row further, kept inside the sheet: with 4 columns and 10 rows used of 20 by 100
// it lands on column 5, row 11.
void DocumentWindow::GoToEnd() {
  SheetArea* area = GetArea();
  int32_t column = 0;
  int32_t row = 0;
  area->GetUsedExtent(column, row, nullptr);
  if (column < 1 || row < 1) {
    column = 1;
    row = 1;
  } else if (IsTaloMode()) {
    column = std::min(column + 1, area->ColumnCount());
    row = std::min(row + 1, area->RowCount());
  }
  area->Select(VCellRange(column, row, column, row), VGridArea::kSelectReplace, column, row, true);
  area->SetCurrentCell(column, row, true, kRedrawNow);
}

// Shows or hides the menu bar, the formula bar and the formula field together. The menu bar's
// state, read before anything changes, decides for all of them, so they cannot drift apart.
bool DocumentWindow::MenuBarCommand() {
  VDockMenuBar* bar = GetMenuBar();
  if (bar == nullptr) return false;
  const bool wasShown = bar->IsLayoutVisible();
  FormulaField* field = GetFormulaField();
  // In a Talo window an entry open in the formula field is ended and the focus taken away before
  // the field is hidden, so that the focus does not stay in a field nobody can see.
  if (IsTaloMode() && wasShown && field != nullptr && GetFocus() == field) {
    if (SheetArea* area = GetArea()) area->EndEditing(false);
    field->LoseFocus(nullptr);
  }
  bar->SetLayoutVisible(!wasShown);
  bar->Show(!wasShown);
  if (VPane* formulaBar = FindBar(kFormulaBarId)) {
    formulaBar->SetLayoutVisible(!wasShown);
    formulaBar->Show(!wasShown);
  }
  if (field != nullptr) field->Show(!wasShown);
  if (!wasShown) {
    if (SheetArea* area = GetArea()) area->UpdateFormulaBar();
  }
  // Comes last, because the arrangement depends on the visibility set above.
  Layout();
  return true;
}

void DocumentWindow::HostReportTableCommand() {
  SheetArea* area = GetArea();
  // The request is kept by the area from one call to the next, so the table chosen last time is
  // proposed again; a request without a table starts from the host's default one.
  if (area->HostReportRequest() == nullptr) area->SetHostReportRequest(new VHostReport());
  VHostReport& request = *area->HostReportRequest();
  int16_t table = request.GetTable();
  if (table == 0) table = VHostBridge::GetDefaultTable();
  ReportTableChoice* choice = ReportTableChoice::GetRunning();
  if (choice == nullptr) return;
  // The chosen table is stored only after the dialog is accepted, so cancelling keeps the former
  // one. Data is imported only if the request could then be created.
  if (!area->AnswerRoutine(choice->ChooseReportTable(*area, IsTaloMode(), table))) return;
  request.SetTable(table);
  if (request.Create()) area->ImportHostReportData();
}

// --- Opening a document ---------------------------------------------------------------

bool SheetArea::OpenDocumentCommand() {
  VResourceFile* resources = GetPlugInResourceFile();
  if (gEnvironment == nullptr || resources == nullptr) return false;
  std::unique_ptr<VFileItem> file(gEnvironment->RunOpenDialog(
      *resources, IsTaloMode() ? kTaloOpenTypes : kLumoOpenTypes, nullptr));
  // A running routine learns the path and the outcome of the dialog alone; the questions and
  // failures further down do not alter these two variables.
  if (IsRoutineRunning()) {
    VUniHandleString path;
    if (file) file->GetFullPath(path);
    VHostBridge::SetDocumentVariable(path);
    VHostBridge::SetSuccessVariable(file != nullptr);
  }
  if (!file) return false;
  EndEditing(false);
  if (IsDocumentModified()) {
    // Answer 0 saves first and stops if the saving fails, 1 calls the opening off, and any other
    // answer goes on without saving.
    switch (AskSaveChanges(1)) {
      case 0:
        if (!SaveDocument()) return false;
        break;
      case 1:
        return false;
      default:
        break;
    }
  }
  const uint32_t type = file->GetFileType();
  // Every type the area adopts must take the saves to come, not only the
  // Lumo edition's.
  if (document_files::FileReader(type) == document_files::Format::kNative) {
    if (documentFile_) {
      documentFile_->Close(false);
      documentFile_.reset();
    }
    if (file->Open(document_files::kReadAndWrite) != kFileOK) {
      VHostBridge::AlertResourceString(resources, kPackageTexts, kFileNotWritableItem);
      return true;
    }
    file->Close(false);
  }
  VUniStr255 title;
  // The title must be taken here: the release below hands the file over and leaves this pointer
  // null.
  document_files::FileNameOf(*file, title);
  DocumentWindow* window = document_files::WindowOf(*this);
  try {
    if (window != nullptr) window->SetTitle(title);
    OpenDocumentByType(file.release(), type, false);
  } catch (const LumoLanguageErrorKind&) {
    // A document that cannot be read leaves an empty sheet laid out for the window's kind instead
    // of a half-loaded one. The defaults come after the reset, which would otherwise wipe them.
    ResetToEmpty();
    ApplyKindDefaults(WindowKind());
    if (window != nullptr) window->UpdateCommandStates(false);
    gEnvironment->ShowAlertString(resources, kPackageTexts, kDocumentNotReadItem);
  }
  return true;
}
