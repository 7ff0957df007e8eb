/*
 * Edits a cell's text in place and decides, key by key, what the text pane handles and what goes
 * back to the area. Keys refused here return early; the rest reach the pane and then AfterKey,
 * which brings the formula bar and the area's formula state up to date. SetValue fills the editor
 * with formatted text, and GetValue gives back plain text only once it was modified. The area's
 * pointer to its active editor is set on construction and dropped by Close or the destructor.
 */
#include "sheet/CellTextEditor.h"

#include <memory>

#include "cells/CellAttributes.h"
#include "cells/DisplayFormatter.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetFormulaBar.h"

namespace {

constexpr int32_t kKeyEventFlag = 6;

}  // namespace

CellTextEditor::CellTextEditor(VContainerPane* parent, SheetArea& area)
    : VTextEditPane(parent, true, false, true), area_(area) {
  area_.SetActiveTextEditor(this);
}

CellTextEditor::~CellTextEditor() {
  // A path that deletes the editor without closing it leaves nothing
  // behind in the area.
  area_.ForgetEditor(this);
}

void CellTextEditor::Close() {
  // Checked first, so that closing this editor does not unset another one that has become active
  // meanwhile.
  if (area_.GetActiveTextEditor() == this) area_.SetActiveTextEditor(nullptr);
  VTextEditPane::Close();
}

// --- Keys ----------------------------------------------------------------------------

bool CellTextEditor::KeepsArrow(int16_t code) {
  const int32_t edges = GetCaretEdges();
  const bool towardsStart = code == kKeyCodeLeftArrow || code == kKeyCodeUpArrow;
  const bool atEdge = towardsStart ? (edges & kCaretAtTextStart) != 0
                                   : (edges & kCaretAtTextEnd) != 0;
  // Inside the text the caret can still move, so the setting matters only at the edge the key
  // points to. With the caret at the end and setting 1, a right arrow stays here but a down arrow
  // goes to the area; a left arrow stays whatever the setting, unless the text is empty.
  if (!atEdge) return true;
  const int32_t setting = area_.GetArrowSetting();
  const bool horizontal = code == kKeyCodeLeftArrow || code == kKeyCodeRightArrow;
  return horizontal ? (setting == 1 || setting == 3) : (setting == 2 || setting == 3);
}

int32_t CellTextEditor::KeyDown(VKeyStroke& key) {
  const bool talo = area_.IsTaloArea();
  if (talo) area_.SetEventFlag(kKeyEventFlag, true);
  // Done before the key is judged, so even a key passed on to the area first brings the current
  // cell into view.
  area_.ScrollToCurrentCell(0, false, kRedrawNow);

  const int16_t code = key.GetKeyCode();
  int32_t answer = kKeyNotHandled;
  switch (code) {
    case kKeyCodeReturn: {
      bool lineBreak = false;
      // Setting 1 makes every Return a line break; 2, 3 and 4 ask for command, option or shift.
      // With any other setting Return goes to the area.
      switch (area_.GetLineBreakSetting()) {
        case 1: lineBreak = true; break;
        case 2: lineBreak = key.IsCommand(); break;
        case 3: lineBreak = key.IsOption(); break;
        case 4: lineBreak = key.IsShift(); break;
        default: break;
      }
      if (!lineBreak) return kKeyNotHandled;
      // Without the command bit, so that the pane types it.
      VKeyStroke stroke(key.GetCharacter() != 0 ? key.GetCharacter() : u'\r', code, false,
                        key.IsOption(), key.IsShift());
      answer = VTextEditPane::KeyDown(stroke);
      break;
    }
    case kKeyCodeHome:
    case kKeyCodeEnd:
    case kKeyCodeBackspace:
    case kKeyCodeForwardDelete:
      answer = VTextEditPane::KeyDown(key);
      break;
    case kKeyCodeLeftArrow:
    case kKeyCodeRightArrow:
    case kKeyCodeUpArrow:
    case kKeyCodeDownArrow:
      // Outside a Talo area the arrow setting is not consulted and the pane gets every arrow.
      if (talo && !KeepsArrow(code)) return kKeyNotHandled;
      answer = VTextEditPane::KeyDown(key);
      break;
    case kKeyCodeTab:
    case kKeyCodeEnter:
      return kKeyNotHandled;
    default:
      if (key.GetCharacter() == 0 || key.IsCommand()) return kKeyNotHandled;
      answer = VTextEditPane::KeyDown(key);
      break;
  }
  // Runs after the pane has taken the key, so it reads the text as the key left it.
  AfterKey();
  return answer;
}

void CellTextEditor::AfterKey() {
  SheetFormulaBar* bar = area_.GetFormulaField();
  if (bar != nullptr && bar->IsFieldShown()) {
    VUniHandleString text;
    GetText(text, false);
    bar->ShowText(text);
  }
  // Characters count from 1, and the length test keeps GetCharAt off an empty text. "=A1" counts
  // as a formula, " =A1" does not.
  const bool typing = GetLength(false) > 0 && GetCharAt(1) == u'=';
  area_.SetFormulaTyping(typing);
  if (area_.IsTaloArea()) area_.SetCommandEnabled(SheetArea::kAcceptEntryCommand, typing, 3);
}

// --- Value ---------------------------------------------------------------------------

VValue* CellTextEditor::GetValue() {
  // Null tells the caller that nothing was edited, which differs from a text edited down to empty.
  if (!GetModified()) return nullptr;
  auto text = std::make_unique<VUniHandleString>();
  VTextEditPane::GetValue(*text, false);
  return text.release();
}

void CellTextEditor::SetValue(VValue& value) {
  if (value.GetKind() == kTextKind) {
    VUniHandleString text;
    value.GetText(text, nullptr);
    VTextEditPane::SetValue(text, true);
    return;
  }
  CellAttributes attributes;
  area_.GetCellAttributes(attributes, area_.CurrentColumn(), area_.CurrentRow(), true);
  // Set on the local copy of the attributes, so the cell's own format is not affected.
  attributes.realsAsTimes = sourceFlag_;
  VUniStr80 text;
  DisplayFormatter::FormatValue(attributes, area_, value, text);
  VTextEditPane::SetValue(text, true);
}
