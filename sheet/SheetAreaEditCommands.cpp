/*
 * Carries out the Edit commands of a sheet area and closes the area down. HandleMessage offers a
 * command first to an open cell editor, then, in a Talo area, to the window's host method, and
 * handles it here if neither applies. Selected pictures come before selected cells in cutting,
 * clearing and selecting all. Clipboard options pass through AskClipboardOptions, which also
 * reports the answer to a running routine. Close ends editing and lets go of the formula bar
 * before it marks that bar as forgotten.
 */
#include "foundation/resources/PlugInResourceFile.h"
#include "grid/VCellRange.h"
#include "host/VHostBridge.h"
#include "panes/VPane.h"
#include "services/VClipboard.h"
#include "services/VEnvironment.h"
#include "sheet/CellEditorFrame.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetFormulaBar.h"
#include "sheet/SheetWindow.h"

// --- The Edit commands ---------------------------------------------------------

bool SheetArea::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  // The range test relies on the edit codes being consecutive; codes outside it go to the base
  // class.
  if (code < kEditUndo || code > kEditSelectAll) return VGridArea::HandleMessage(sender, code, argument);
  if (activeEditor_ != nullptr) {
    // The editor's pane hands what it does not take to its parents, which
    // brings the command back here: it goes on up instead of round again.
    if (forwardingToEditor_) return VGridArea::HandleMessage(sender, code, argument);
    VPane* editor = activeEditor_->GetEditorPane();
    if (editor != nullptr) {
      // Raised just for the duration of this call. If it stayed set, later commands would bypass
      // the editor.
      forwardingToEditor_ = 1;
      const bool handled = editor->HandleMessage(this, code, argument);
      forwardingToEditor_ = 0;
      return handled;
    }
  }
  if (IsTaloArea()) {
    OpenSheetAreas* package = OpenSheetAreas::GetRunning();
    SheetWindow* window = SheetWindow::Of(*this);
    // A host method must exist for the code and the window must accept the command; otherwise the
    // built-in handling below runs.
    if (package != nullptr && window != nullptr && package->HostMethodForCommand(code) != nullptr &&
        window->DoCommand(this, code, argument)) {
      return true;
    }
  }
  switch (code) {
    case kEditUndo:
      UndoCommand();
      break;
    case kEditRedo:
      RedoCommand();
      break;
    case kEditCut:
      CutCommand();
      break;
    case kEditCopy:
      CopyToClipboard(true, true);
      break;
    case kEditPaste:
      PasteCommand();
      break;
    case kEditClear:
      ClearCommand();
      break;
    default:
      // After the range test and the cases above, what remains is select all.
      SelectAllCommand();
      break;
  }
  return true;
}

bool SheetArea::AcceptsScrapType(uint32_t type) {
  return type == kPictType || type == kKind || type == kTextType;
}

int32_t SheetArea::GetEditFlags() {
  constexpr int32_t kAll =
      kEditCanCut | kEditCanCopy | kEditCanPaste | kEditCanClear | kEditCanSelectAll;
  constexpr int32_t kNotLinked = kEditCanCopy | kEditCanPaste | kEditCanSelectAll;
  int32_t flags = kAll;
  VCellRange first;
  // Selected pictures take every command.
  if (pictures_.CountSelected() == 0) {
    // With no selected range there is nothing to copy or clear, but pasting stays possible.
    if (!GetSelectionRange(first, 1)) {
      flags = kEditCanPaste;
    } else if (SelectionCoversLinkedRows()) {
      // Linked rows lose cut and clear, the two commands that would empty them.
      flags = kNotLinked;
    }
  }
  // Undo and redo depend on the stack alone, whatever is selected.
  if (undo_.UndoCount() > 0) flags |= kEditCanUndo;
  if (undo_.RedoCount() > 0) flags |= kEditCanRedo;
  return flags;
}

void SheetArea::GetUndoText(VString& text) { undo_.UndoText(text); }

void SheetArea::GetRedoText(VString& text) { undo_.RedoText(text); }

void SheetArea::UndoCommand() {
  undo_.Undo(*this);
  UpdateFormulaBar();
  SetModified();
}

void SheetArea::RedoCommand() {
  undo_.Redo(*this);
  SetModified();
}

void SheetArea::CutCommand() {
  if (pictures_.CountSelected() > 0) {
    // The copy has to come first, as deleting removes the pictures it reads.
    CopyToClipboard(true, true);
    pictures_.DeleteSelected(*this);
    return;
  }
  bool values = true, formulas = true, formats = true, borders = true;
  // Shift asks which parts to cut; without it all four stay true. Declining returns before the
  // clipboard is touched.
  if (gEnvironment != nullptr && gEnvironment->IsShiftDown() &&
      !AskClipboardOptions(kCutPrompt, values, formulas, formats, borders)) {
    return;
  }
  CutSelection(values, formulas, formats, borders);
}

void SheetArea::CutSelection(bool values, bool formulas, bool formats, bool borders) {
  // The options limit what is cleared, not what is copied: cutting formats alone still makes the
  // same copy as a full cut.
  CopyToClipboard(true, true);
  ClearSelection(values, formulas, formats, borders);
}

void SheetArea::PasteCommand() {
  // The options are offered if the clipboard holds data of kKind; with other data Shift makes no
  // difference.
  if (gEnvironment != nullptr && gEnvironment->IsShiftDown() && VClipboard::GetDataSize(kKind) > 0) {
    PasteWithOptions();
    return;
  }
  // A Talo sheet keeps its own borders unless asked.
  PasteFromClipboard(true, true, true, !IsTaloArea());
}

void SheetArea::PasteWithOptions() {
  bool values = true, formulas = true, formats = true, borders = true;
  if (!AskClipboardOptions(kPastePrompt, values, formulas, formats, borders)) return;
  PasteFromClipboard(values, formulas, formats, borders);
}

void SheetArea::ClearWithOptions() {
  bool values = true, formulas = true, formats = true, borders = true;
  if (!AskClipboardOptions(kClearPrompt, values, formulas, formats, borders)) return;
  ClearSelection(values, formulas, formats, borders);
}

bool SheetArea::AskClipboardOptions(int16_t promptItem, bool& values, bool& formulas,
                                    bool& formats, bool& borders) {
  OpenSheetAreas* package = OpenSheetAreas::GetRunning();
  // Without a running package there is nobody to ask, so this counts as declined and no success
  // variable is set.
  if (package == nullptr) return false;
  return AnswerRoutine(
      package->RunClipboardOptions(*this, promptItem, values, formulas, formats, borders));
}

void SheetArea::ClearCommand() {
  if (pictures_.CountSelected() > 0) {
    pictures_.DeleteSelected(*this);
    return;
  }
  // Cells are not cleared here: the window gets a command, chosen by the type of area, and without
  // a window nothing happens.
  SheetWindow* window = SheetWindow::Of(*this);
  if (window == nullptr) return;
  window->DoCommand(this, IsTaloArea() ? kClearDialogCommand : kOtherClearCommand, 0);
}

void SheetArea::SelectAllCommand() {
  if (pictures_.CountSelected() > 0) {
    pictures_.SelectAll();
    SetModified();
    return;
  }
  SelectAll(kAutomatic, kAutomatic, true);
  UpdateCellNameBox(false);
}

bool SheetArea::IsRoutineRunning() {
  SheetWindow* window = SheetWindow::Of(*this);
  return window != nullptr && window->IsRoutineRunning();
}

bool SheetArea::AnswerRoutine(bool accepted) {
  // The host's success variable changes just while a routine runs; the answer itself passes
  // through unchanged.
  if (IsRoutineRunning()) VHostBridge::SetSuccessVariable(accepted);
  return accepted;
}

void SheetArea::AlertPackageText(int16_t item) {
  // A running routine is not interrupted by an alert.
  if (IsRoutineRunning()) return;
  VHostBridge::AlertResourceString(GetPlugInResourceFile(), kPackageTexts, item);
}

// --- Closing -------------------------------------------------------------------

void SheetArea::Close() {
  VGridArea::Close();
  // Discards what was typed: the cell keeps its content when the area closes.
  if (activeEditor_) EndEditing(true);
  // Has to precede the flag below, because GetFormulaField returns null once that is set and the
  // bar would stay attached.
  if (SheetFormulaBar* bar = GetFormulaField()) {
    bar->Clear();
    bar->DetachArea();
  }
  formulaFieldForgotten_ = 1;
  DropTableLink();
  // The list of open areas is left alone for an area without a name.
  if (name_.GetLength() == 0) return;
  if (OpenSheetAreas* areas = OpenSheetAreas::GetRunning()) areas->RemoveArea(this);
}
