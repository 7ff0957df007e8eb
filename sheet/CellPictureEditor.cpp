/*
 * Lets a picture be shown and replaced in place over a sheet cell. SetValue brings in a copy, the
 * edit commands swap it through the clipboard, and GetValue hands the result over only if a
 * command changed it. The flags empty_ and changed_ carry that state between them. Idle calls
 * drive a corner mark that is drawn straight to the port, apart from DrawContent.
 */
#include "sheet/CellPictureEditor.h"

#include <memory>

#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VPictureShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneMessage.h"
#include "services/VClipboard.h"
#include "services/VEnvironment.h"
#include "services/pictures/VPictData.h"
#include "sheet/SheetArea.h"

namespace {

constexpr uint32_t kPictType = 0x50494354;  // 'PICT'
constexpr int32_t kMarkColorCode = 10;
constexpr int16_t kNotXorMode = 2;
constexpr int16_t kCopyMode = 0;

uint32_t Now() { return gEnvironment ? gEnvironment->ElapsedTicks() : 0; }

}  // namespace

CellPictureEditor::CellPictureEditor(VContainerPane* parent, SheetArea& area)
    : VPane(parent, nullptr), area_(area), lastBlink_(Now()) {
  SetFocusable(true);
}

// The area is told here, so it does not keep a pointer to a deleted editor.
CellPictureEditor::~CellPictureEditor() { area_.ForgetEditor(this); }

void CellPictureEditor::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  VPane::SetSize(width - 1, height - 1, redrawMode);
}

void CellPictureEditor::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SetBackColor(0);
  port->EraseRect(0, 0, width, height);
  if (!picture_) return;
  // The shape is given a clone, so picture_ remains the editor's own for later copying or handing
  // over.
  auto* copy = dynamic_cast<VPictureData*>(picture_->Clone());
  VPictureShape shape(copy);
  shape.SetOrigin(0, 0);
  shape.SetSize(width, height);
  shape.SetPlacement(kPlaceStretched);
  port->SaveClip(false);
  port->ClipToPane(*this, nullptr, true);
  port->DrawPicture(shape);
  port->RestoreClip();
}

// --- Keys and commands ---------------------------------------------------------------

int32_t CellPictureEditor::KeyDown(VKeyStroke& key) {
  // Setting 1 keeps left and right here, 2 keeps up and down, 3 keeps all four; any other value
  // lets every arrow go on to the area. With 1, for example, a down arrow is left to the area.
  const int32_t setting = area_.GetArrowSetting();
  switch (key.GetKeyCode()) {
    case kKeyCodeLeftArrow:
    case kKeyCodeRightArrow:
      return setting == 1 || setting == 3 ? kKeyHandled : kKeyNotHandled;
    case kKeyCodeUpArrow:
    case kKeyCodeDownArrow:
      return setting == 2 || setting == 3 ? kKeyHandled : kKeyNotHandled;
    case kKeyCodeTab:
    case kKeyCodeReturn:
    case kKeyCodeEnter:
      return kKeyNotHandled;
    case kKeyCodeBackspace:
    case kKeyCodeForwardDelete:
      // Swallowed without touching the picture; clearing goes through the edit commands instead.
      return kKeyHandled;
    default:
      return key.IsCommand() ? kKeyNotHandled : kKeyHandled;
  }
}

void CellPictureEditor::ReplaceByEmpty() {
  // An empty picture object rather than null, so a later GetValue has a value to hand over for the
  // cleared cell.
  picture_ = std::make_unique<VPictData>();
  empty_ = 1;
  changed_ = 1;
  Invalidate(kRedrawNow);
}

bool CellPictureEditor::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  switch (code) {
    case kEditUndo:
    case kEditRedo:
      // Claimed as handled although nothing is done, so these commands do not reach the base pane.
      return true;
    case kEditCut:
      VClipboard::Clear();
      // Has to come before ReplaceByEmpty, which destroys the picture being cut.
      if (picture_) VClipboard::PutPicture(*picture_);
      ReplaceByEmpty();
      return true;
    case kEditCopy:
      VClipboard::Clear();
      if (picture_) VClipboard::PutPicture(*picture_);
      return true;
    case kEditPaste:
      picture_.reset(VClipboard::GetPicture());
      empty_ = 0;
      changed_ = 1;
      Invalidate(kRedrawNow);
      return true;
    case kEditClear:
      ReplaceByEmpty();
      return true;
    default:
      return VPane::HandleMessage(sender, code, argument);
  }
}

bool CellPictureEditor::AcceptsScrapType(uint32_t type) { return type == kPictType; }

int32_t CellPictureEditor::GetEditFlags() {
  // Both tests count: after a clear picture_ is set but empty_ is 1, and after GetValue picture_
  // is null while empty_ may still be 0.
  if (!picture_ || empty_) return kEditCanPaste;
  return kEditCanCut | kEditCanCopy | kEditCanPaste | kEditCanClear;
}

// --- The blinking mark ---------------------------------------------------------------

void CellPictureEditor::IdleTree(bool erase) {
  const uint32_t interval = gEnvironment ? gEnvironment->GetBlinkInterval() : 0;
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32. The interval must be exceeded, so with 30 the mark toggles at 31 ticks, not at 30.
  // With erase set, a hidden mark stays hidden.
  if (interval < Now() - lastBlink_ && (!erase || blink_)) ToggleMark();
  VPane::IdleTree(erase);
}

void CellPictureEditor::ToggleMark() {
  lastBlink_ = Now();
  blink_ = blink_ ? 0 : 1;
  VGraphicsPort* port = GetPort();
  if (!port) return;
  int32_t w = 0;
  int32_t h = 0;
  GetSize(&w, &h);
  VRegionShape shown;
  GetVisibleRegion(&shown);
  // Idle drawing happens outside DrawContent, so it sets its own clip to the visible part of the
  // pane.
  port->SaveClip(false);
  port->SetClipRegion(shown, false);
  // The same strokes both show and remove the mark, which relies on this mode undoing them on a
  // second pass.
  port->SetTransferMode(kNotXorMode);
  port->SetLineColor(kMarkColorCode);
  port->SetLineWidth(2);
  for (const int32_t y : {1, h - 1}) {
    port->DrawLine(0, y, 5, y);
    port->DrawLine(w - 5, y, w, y);
  }
  for (const int32_t x : {1, w - 1}) {
    port->DrawLine(x, 2, x, 5);
    port->DrawLine(x, h - 5, x, h - 3);
  }
  port->SetTransferMode(kCopyMode);
  port->RestoreClip();
  Flush();
}

// --- Value ---------------------------------------------------------------------------

VValue* CellPictureEditor::GetValue() {
  if (!changed_) return nullptr;
  // Ownership leaves with the pointer, so a second call returns null even though changed_ is still
  // 1.
  return picture_.release();
}

void CellPictureEditor::SetValue(VValue& value) {
  std::unique_ptr<VValue> clone(value.Clone());
  auto* copy = dynamic_cast<VPictureData*>(clone.get());
  // A value that is not a picture is dropped with its clone, and the present picture stays. On
  // success changed_ is left alone, because showing a value is not an edit.
  if (!copy) return;
  clone.release();
  picture_.reset(copy);
  empty_ = 0;
}
