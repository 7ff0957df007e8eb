/*
 * Opens, places and ends the editor of the current cell. A click or key first ends the previous
 * edit, then runs through StartCellEditor and BeginEditing to StartEditing, which builds a picture
 * editor or a framed text editor. activeEditor_, activeTextEditor_ and editorView_ hold the open
 * editor between these calls. EndEditing reads its value, takes the view away and enters the value
 * in the current cell, or takes the formula bar's text if the typing was done there. The current
 * cell must therefore not move while an edit is open.
 */
#include <algorithm>
#include <cstdint>
#include <memory>

#include "cells/CellAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VBitmapPort.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "host/VHostBridge.h"
#include "panes/VEntryMaskFilter.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "sheet/CellEditorFrame.h"
#include "sheet/CellPictureEditor.h"
#include "sheet/CellTextEditor.h"
#include "sheet/ColumnSource.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetFormulaBar.h"
#include "sheet/SheetWindow.h"

namespace {

// What GotoSelectedRecord passes besides the position.
constexpr uint8_t kGotoPlain = 0;

// Languages whose texts are measured in the Windows character set.
constexpr int32_t kWindowsTextLanguages[] = {1041, 1042, 2066};

// Chooses the string class by the current language; with no text encoding the language counts as 0
// and the Unicode string is used.
std::unique_ptr<VString> NewMeasuringString() {
  const int32_t language = gTextEncoding ? gTextEncoding->CurrentLanguage() : 0;
  for (const int32_t windowsLanguage : kWindowsTextLanguages) {
    if (language == windowsLanguage) return std::make_unique<VWinHandleString>();
  }
  return std::make_unique<VUniHandleString>();
}

// Where the text block sits in a frame of that height: 1 top, 2 centre,
// 3 (and standard) bottom.
int32_t AlignmentOffset(uint8_t vertical, int32_t frameHeight, int32_t textHeight) {
  if (vertical == CellAttributes::kAlignStandard || vertical == CellAttributes::kUnsetAlignment) {
    vertical = CellAttributes::kAlignEnd;
  }
  // Example: a text 12 high in a frame 20 high starts at 3 when centred (half of 8, less 1), at 6
  // at the bottom (8 less 2) and at 0 at the top.
  if (vertical == CellAttributes::kAlignCentre) return ((frameHeight - textHeight) >> 1) - 1;
  if (vertical == CellAttributes::kAlignEnd) return frameHeight - textHeight - 2;
  return 0;
}

}  // namespace

void SheetArea::GotoCurrentLinkedRecord() {
  if (!tableLink_ || tableLink_->GetTable() == 0) return;
  const int32_t row = CurrentRow();
  if (CurrentColumn() < 1 || row < 1) return;
  // Only a linked row names a record of the selection.
  const int64_t record = int64_t{row} - tableLink_->GetFirstRow() + 1;
  if (record < 1 || record > tableLink_->GetRowCount()) return;
  VHostBridge::GotoSelectedRecord(tableLink_->GetTable(), static_cast<int32_t>(record),
                                  kGotoPlain, kGotoPlain);
}

bool SheetArea::StartCellEditor(bool keepContent) {
  // The host's record is the edited one before the editor asks for it.
  GotoCurrentLinkedRecord();
  return BeginEditing(keepContent);
}

// The result says whether the cell had an entry value, not whether an editor opened, so callers
// check activeEditor_ or activeTextEditor_ as well.
bool SheetArea::BeginEditing(bool keepContent) {
  // Scrolled first, since StartEditing limits the editor's size by the scroll position it finds.
  ScrollToCurrentCell(0, false, kRedrawNow);
  const int32_t column = CurrentColumn();
  const int32_t row = CurrentRow();
  std::unique_ptr<VValue> entry(GetCellEntryValue(column, row));
  // StartEditing takes ownership of this clone, while the entry itself stays owned here and is
  // lent for measuring. Without keepContent the editor starts empty but is still sized for the old
  // text.
  VValue* initial = keepContent && entry ? entry->Clone() : nullptr;
  CellEditorValue* editor = StartEditing(column, row, initial, entry.get());
  if (editor) {
    activeEditor_ = editor;
    VPane* pane = editor->GetEditorPane();
    // The keys the editor leaves reach the area.
    pane->SetNextKeyHandler(this);
    pane->RequestFocus();
    if (VPane* view = editorView_.Get()) view->Invalidate(kRedrawNow);
    ListenToFocusChanges(true);
  }
  return entry != nullptr;
}

CellEditorValue* SheetArea::StartEditing(int32_t column, int32_t row, VValue* initialValue,
                                         VValue* entryValue) {
  // Owned from the first line on, so the early returns below free it too.
  std::unique_ptr<VValue> initial(initialValue);
  CellAttributes attributes;
  GetCellAttributes(attributes, column, row, true);

  VGridPane* pane = CurrentPane() ? CurrentPane() : PaneAt(1, 1);
  auto* cells = pane ? dynamic_cast<VCellsPane*>(pane->GetScrolledPane()) : nullptr;
  if (!cells) return nullptr;

  if (CellValueKind(column, row) == kPictureKind) {
    auto* editor = new CellPictureEditor(nullptr, *this);
    if (initial) editor->SetValue(*initial);
    initial.reset();
    PlaceViewInCell(column, row, editor, true, true);
    // The parent shows whether the placing worked. If it did not, nobody else owns the editor and
    // it is deleted here.
    if (editor->GetParent() != cells) {
      delete editor;
      return nullptr;
    }
    editorView_ = VPaneGuard(editor);
    return editor;
  }

  auto* frame = new CellEditorFrame(nullptr);
  PlaceViewInCell(column, row, frame, true, true);
  if (frame->GetParent() != cells) {
    delete frame;
    return nullptr;
  }
  // Held by a guard, through which RemoveEditorView later finds the view.
  editorView_ = VPaneGuard(frame);

  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  frame->GetPosition(&left, &top);
  frame->GetSize(&width, &height);
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  int32_t viewWidth = 0;
  int32_t viewHeight = 0;
  cells->GetScrollPosition(&scrollX, &scrollY);
  cells->GetSize(&viewWidth, &viewHeight);
  // What is left of the view to the right of the cell, plus 2: scrolled by 100, 300 wide and with
  // the cell at 350, that is 52.
  const int32_t widthLimit = scrollX + viewWidth - left + 2;
  const int32_t heightLimit = scrollY + viewHeight - top;

  VBitmapPort port;
  attributes.ApplyFontToPortScaled(*this, port, true);
  // The height of one line serves as the text height for an empty cell.
  int32_t textHeight = port.GetFontHeight();
  if (entryValue) {
    std::unique_ptr<VString> text = NewMeasuringString();
    entryValue->GetText(*text, nullptr);
    if (text->GetLength() > 0) {
      int32_t textWidth = 0;
      port.MeasureTextBlock(*text, &textWidth, &textHeight);
      // Over the following columns while the text needs them.
      for (int32_t next = column + 1; width < textWidth && next <= ColumnCount(); ++next) {
        const int64_t wider = int64_t{width} + ColumnWidth(next, true);
        // Example: a cell 60 wide with a text of 150 and following columns of 50 grows to 110,
        // then 160, and stops. With a limit of 130 the second step is cut to 130.
        if (wider > widthLimit) {
          width = widthLimit;
          break;
        }
        width = static_cast<int32_t>(wider);
      }
    }
  }
  const int32_t offset = AlignmentOffset(attributes.vertical, height, textHeight);
  // A row too low for the text gets an editor that starts at the cell's top and grows down to the
  // view's end at most. Otherwise the editor is as high as the text and is shifted to where the
  // alignment puts it.
  if (RowHeight(row, false) < textHeight) {
    height = std::min(textHeight, heightLimit);
  } else {
    top += offset;
    height = textHeight;
  }
  frame->MoveTo(left, top, kRedrawNone);
  frame->SetSize(width - 1, height, kRedrawNone);

  auto* editor = new CellTextEditor(frame, *this);
  editor->SetInsets(1, 0);
  if (initial) {
    if (ColumnSource* source = tableLink_ ? GetColumnSource(CurrentColumn()) : nullptr) {
      editor->SetSourceFlag(source->IsTime() ? 1 : 0);
    }
    editor->SetValue(*initial);
    initial.reset();
  }
  // An input filter is stored as an id; if no name is found for it, the editor takes keys
  // unfiltered.
  if (attributes.inputFilter != CellAttributes::kUnsetWord) {
    VUniStr255 mask;
    if (idNames_.LookupName(attributes.inputFilter, mask)) {
      editor->SetKeyFilter(new VEntryMaskFilter(mask));
    }
  }
  VUniStr255 fontName;
  if (fonts_.GetFont(attributes.font, fontName)) editor->SetFontName(fontName, false);
  // Scaled by the zoom so that the typed text matches the cells around it.
  editor->SetFontSize(static_cast<int32_t>(attributes.size * GetZoom()), false, false);
  editor->SetFace(CellAttributes::FaceToStyle(attributes.face), false);
  // What the editor was given is not an edit.
  editor->SetModified(false);
  frame->SetScrolledPane(editor, true);
  return editor;
}

SheetFormulaBar* SheetArea::GetFormulaField() {
  // Set by Close; from then on the area acts as if it had no bar, even if the window still has
  // one.
  if (formulaFieldForgotten_) return nullptr;
  SheetWindow* window = SheetWindow::Of(*this);
  return window != nullptr ? window->GetFormulaBar() : nullptr;
}

void SheetArea::CheckEditedText(VTextEditPane& pane) {
  CellAttributes attributes;
  GetCellAttributes(attributes, CurrentColumn(), CurrentRow(), true);
  if (attributes.spellCheck != 1) return;
  // Created at the first text to be checked and kept for later ones.
  if (!textService_) textService_ = std::make_unique<VTextServiceBridge>();
  if (textService_->IsAvailable()) textService_->Check(pane, 0, 0x7FFFFFFF);
}

// Ends an edit in the cell's editor or, if none is open, one typed directly into the formula bar.
// With discard the text is dropped and the cell keeps its content.
void SheetArea::EndEditing(bool discard) {
  if (IsTaloArea()) SetCommandEnabled(kAcceptEntryCommand, false, kRedrawByRoot);
  SheetFormulaBar* bar = GetFormulaField();
  // Read at the start, because removing the editor and requesting the focus below can change the
  // answer.
  const bool barFocused = bar != nullptr && bar->HasFieldFocus();

  if (activeEditor_) {
    if (activeTextEditor_ && !discard) CheckEditedText(*activeTextEditor_);
    formulaTyping_ = 0;
    // Stopped before the view is removed, so that the focus changes this causes are not taken for
    // the user's.
    ListenToFocusChanges(false);
    std::unique_ptr<VValue> value(activeEditor_->GetValue());
    // A null value means nothing was edited, and then the bar's text is not taken either.
    if (value && barFocused) {
      // The bar's text is what was typed last.
      auto text = std::make_unique<VUniHandleString>();
      bar->GetFieldText(*text);
      bar->SetTextChanged(false);
      value = std::move(text);
    }
    if (activeEditor_->CanAnswer()) {
      // Forgotten before the view goes: nothing reaches the editor after.
      activeEditor_ = nullptr;
      RemoveEditorView();
    }
    // An unchanged editor leaves the cell as it is.
    if (!discard && value) EnterCurrentCell(value.release());
    Invalidate(kRedrawNow);
    RequestFocus();
    return;
  }

  if (!barFocused) return;
  // Text in the bar that was not changed is not entered again.
  if (!discard && bar->IsTextChanged()) {
    if (auto* pane = dynamic_cast<VTextEditPane*>(bar)) CheckEditedText(*pane);
    auto* text = new VUniHandleString();
    bar->GetFieldText(*text);
    bar->SetTextChanged(false);
    EnterCurrentCell(text);
  }
  Invalidate(kRedrawNow);
  formulaTyping_ = 0;
  RequestFocus();
}

void SheetArea::CycleReferenceInFormulaBar() {
  if (SheetFormulaBar* bar = GetFormulaField()) bar->CycleReference();
}

void SheetArea::RemoveEditorView() {
  VPane* view = editorView_.Get();
  // Cleared before the view is taken down, so a nested call finds nothing left to remove.
  editorView_ = VPaneGuard(nullptr);
  if (!view) return;
  int32_t column = 0;
  int32_t row = 0;
  FindCellOfView(view, &column, &row);
  auto* cells = dynamic_cast<VCellsPane*>(view->GetParent());
  if (cells && column >= 1 && row >= 1) {
    // A view still in a cell is removed by placing null there, which keeps the pane's own record
    // of its cells in step. A view without a cell is closed and deleted directly.
    PlaceViewInCellOfPane(cells, column, row, nullptr, true);
    return;
  }
  view->Close();
  delete view;
}

bool SheetArea::EnterCurrentCell(VValue* value) {
  return EnterCell(CurrentColumn(), CurrentRow(), value);
}

void SheetArea::EditCellAtClick(int32_t column, int32_t row, VPane*, VEventState& event) {
  // Enters the pending edit into the cell it belongs to. The editor then opens on the current
  // cell; column and row serve just for the editable test, so the clicked cell must already be
  // current.
  EndEditing(false);
  if (!IsCellEditable(column, row)) return;
  if (!StartCellEditor(true)) return;
  // The editor places the caret at the mouse, where the click was.
  if (!activeTextEditor_) return;
  // The forwarded click is no host event of its own.
  SheetWindow* window = SheetWindow::Of(*this);
  // Raised and lowered in a pair around the click; a return added between the two would leave
  // events suppressed.
  if (window != nullptr) ++window->EventSuppressionCounter();
  activeTextEditor_->HandleClick(event);
  if (window != nullptr) --window->EventSuppressionCounter();
}

void SheetArea::EditCellByKey(int32_t column, int32_t row, VKeyStroke& key) {
  EndEditing(false);
  if (!IsCellEditable(column, row)) return;
  // Enter opens the cell with its content; another key starts with an empty editor, so typing
  // replaces what was there.
  StartCellEditor(key.GetKeyCode() == kKeyCodeEnter);
  // The key that opened the editor is handed on to it, otherwise the first character typed would
  // be lost.
  if (key.GetCharacter() != 0 && activeEditor_) activeEditor_->GetEditorPane()->KeyDown(key);
}

void SheetArea::ForgetEditor(CellEditorValue* editor) {
  if (activeEditor_ == editor) activeEditor_ = nullptr;
  // The cast brings both pointers to the same base type before they are compared. Each pointer is
  // cleared only if it names this editor, so one opened since then stays registered.
  if (activeTextEditor_ && static_cast<CellEditorValue*>(activeTextEditor_) == editor) {
    activeTextEditor_ = nullptr;
  }
}

