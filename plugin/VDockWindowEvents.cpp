// The host's area events of the window with docked bars: each code becomes
// the panes' operations, and the answer goes back into the event record,
// in the message or in the word at 14 as the host expects it.

#include <cstring>
#include <memory>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/ByteOrder.h"
#include "graphics/shapes/VRectShape.h"
#include "host/VHelpTipState.h"
#include "host/VHostBridge.h"
#include "panes/VCommand.h"
#include "panes/VCommandList.h"
#include "panes/VCommandTarget.h"
#include "panes/VDragTypeList.h"
#include "panes/VEventState.h"
#include "panes/VKeyBinding.h"
#include "panes/VNativeWindow.h"
#include "panes/VPaneGuard.h"
#include "panes/VStatusBar.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Clipping.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"
#include "plugin/VDockWindow.h"
#include "plugin/VHostAreaBlock.h"
#include "services/VCursorManager.h"
#include "services/VEnvironment.h"

namespace {

// Answers in the word at 14.
constexpr uint16_t kNotMine = 0x70;
constexpr uint16_t kDropAccepted = 0x4F4B;  // "OK"
constexpr uint16_t kDropRefused = 0x4E4F;   // "NO"
constexpr uint16_t kOpenedOldHost = 0x600;
constexpr uint16_t kOpenedNewHost = 0x900;
constexpr uint16_t kFieldLoaded = 1;
// Answers in the message.
constexpr int32_t kClickTaken = 301;
constexpr int32_t kKeyToHost = 0x70;
constexpr int32_t kKeyTabForward = 110;
constexpr int32_t kKeyTabBackward = 111;
constexpr int32_t kKeyTaken = 301;
constexpr int32_t kFocusStaysHere = 103;
constexpr int32_t kMayTakeFocus = 0x65;
// Host versions from which an event means more.
constexpr uint32_t kUpdateLoadsBefore = 0x653;
// Equal to kUpdateLoadsBefore, so both rules switch at one version. A host below it loads through
// update value 2 and saves only when the event's when is 0; from it on value 2 loads nothing and a
// save event no longer depends on when.
constexpr uint32_t kSaveAlwaysFrom = 0x653;
constexpr uint32_t kDragEventsFrom = 0x671;
constexpr uint32_t kNewOpeningFrom = 0x683;
// Only the low 16 bits take part in the comparisons: 0x00010671 is compared as 0x671.
constexpr uint32_t kVersionMask = 0xFFFF;
// The opening record carries a look from this format level on.
constexpr int16_t kLookLevel = 0x606;
constexpr int16_t kDialogLook = 2;
// Update values (at 6).
constexpr int32_t kUpdateDraw = 0;
constexpr int32_t kUpdateNothing = 1;
constexpr int32_t kUpdateLoad = 2;
constexpr int32_t kCursorNone = -1;

// The drag records of 80 and 82, and of 83.
enum DragField : int32_t {
  // Byte offsets from the start of the record, with the vertical coordinate before the horizontal
  // one. Coordinates take two bytes; the types handle at 78 and the kind at 86 take four, and
  // neither offset is a multiple of four.
  kDropV = 32,
  kDropH = 34,
  kDragTypes = 78,
  kDragKind = 86,
  // Offsets begin again at 0 here, because the feedback event has a record of its own layout.
  kFeedbackTypes = 0,
  kFeedbackKind = 4,
  kFeedbackTop = 8,
  kFeedbackLeft = 10,
  kFeedbackBottom = 12,
  kFeedbackRight = 14,
  kFeedbackV = 16,
  kFeedbackH = 18,
  kFeedbackPhase = 20,
};
// In this phase HandleDrag does not write the rectangle back into the record.
constexpr int16_t kFeedbackKeepRect = 1;
// The kind is the last field read, so the record size in the header must be 86 + 4 = 90 bytes.
// Changing an offset without the size stops the build here.
static_assert(VDockWindow::kDropRecordSize == kDragKind + sizeof(int32_t));

// Without a bridge the version is 0, which is below every threshold, so the host is treated as the
// oldest one: drag events are ignored and update value 2 loads the field.
uint32_t HostVersion() {
  return gHostBridge != nullptr ? gHostBridge->GetHostVersion() & kVersionMask : 0;
}

uint32_t Now() { return gEnvironment != nullptr ? gEnvironment->ElapsedTicks() : 0; }

void ShowTipsNow() {
  if (gHelpTipState != nullptr) gHelpTipState->SetDelayNextTip(true);
}

bool ButtonDown() { return gEnvironment != nullptr && gEnvironment->IsMouseButtonDown(); }

/// The host's drag type list, a porting-layer handle the host keeps: a copy
/// of its bytes, cut by the list to the entries they hold. A handle the
/// host does not have gives an empty list.
VDragTypeList* CopyTypeList(uint32_t handle) {
  // Handle 0 is never passed on. Each way out returns a new list that the caller owns; HandleDrag
  // keeps it in a unique_ptr.
  const int32_t size = handle != 0 ? tbport::GetHandleSize(handle) : 0;
  if (size <= 0 || gMemoryManager == nullptr) return new VDragTypeList;
  // The bytes are read only between HLock and HUnlock. The copy is made inside that span, so the
  // list does not depend on the host's block afterwards.
  const void* bytes = tbport::HLock(handle);
  const VMemoryHandle copy =
      bytes != nullptr ? gMemoryManager->NewHandleFromData(bytes, static_cast<uint32_t>(size)) : 0;
  tbport::HUnlock(handle);
  if (copy == 0) return new VDragTypeList;
  return new VDragTypeList(copy, true);
}

}  // namespace

// --- The frame of every event ---------------------------------------------------------

void VDockWindow::HandleAreaEvent(void* hostAreaBlock) {
  VHostAreaBlock block(hostAreaBlock);
  uint8_t* event = block.GetEvent();
  // Leaves before the port or the window's state is touched.
  if (event == nullptr) return;
  // Panes run arbitrary work during an event and may destroy this window. After each such call the
  // guard is asked before a member is used again; the same pattern recurs in the handlers below.
  const VPaneGuard self(this);
  const ToolboxPort saved = tbport::GetPort();
  if (saved != 0) {
    // GetClip fills a region that already exists, so an empty one is made first and deleted once
    // its box is read. Only the bounding box is kept in visible_, and with no current port the
    // previous value stays.
    const w32::HRGN clip = w32::CreateRectRgn(0, 0, 0, 0);
    tbport::GetClip(clip);
    w32::RECT box{};
    w32::GetRgnBox(clip, &box);
    w32::DeleteObject(clip);
    visible_ = VRectShape::FromEdges(box.left, box.top, box.right, box.bottom);
    visibleRecorded_ = true;
  }

  DispatchAreaEvent(block, event);

  // A handler only requests the detaching; it is carried out here, when the handler has returned
  // and no longer works on the attached window.
  if (self.IsAlive() && state_ == kDetachRequested) {
    const bool hadFocus = HasFocus();
    // Detach runs with the focus flag set. If the window had no focus before, the focus is given
    // up again afterwards and the flag cleared, with a check between the steps because each may
    // end the window.
    SetFocusFlag(true);
    Detach();
    if (self.IsAlive() && !hadFocus) {
      IdleTree(true);
      if (self.IsAlive()) LoseFocus(nullptr);
      if (self.IsAlive()) SetFocusFlag(false);
    }
  }
  // Uses only a local value, so the host gets its port back even if the window is gone or a
  // handler returned early.
  tbport::SetPort(saved);
}

// Picks one handler per event code. Answers are written into the host's event record, not into the
// window, so they can still be set after a call that destroyed the window, and nothing here
// touches a member after a handler returns.
void VDockWindow::DispatchAreaEvent(VHostAreaBlock& block, uint8_t* event) {
  VHostAreaEvent record(event);
  const VPaneGuard self(this);
  switch (record.GetCode()) {
    case kAreaIdle:
      HandleIdle();
      return;
    case kAreaClick:
      HandleMouseDown(event);
      return;
    case kAreaMouseUp:
      HandleMouseUp(event);
      return;
    case kAreaKeyDown:
    case kAreaAutoKey:
      HandleKey(event);
      return;
    case kAreaKeyUp:
      // The release can be noticed here or by the polling in HandleIdle; both clear the flag and
      // let the group do its held-back focus work through FocusIdle.
      keyHeld_ = false;
      if (group_ != nullptr) group_->FocusIdle();
      return;
    case kAreaUpdate:
      HandleUpdateEvent(block, event);
      return;
    case kAreaOpened:
      HandleOpened(block);
      return;
    case kAreaClosing:
      HandleClosing(event);
      return;
    case kAreaMouseMoved:
      HandleMouseMoved(event);
      return;
    case kAreaFocusQuery:
      record.SetMessage(CanTakeFocus() ? kMayTakeFocus : 0);
      return;
    case kAreaFocusGained:
      HandleFocusIn(event);
      return;
    case kAreaFocusLost:
      HandleFocusOut(event);
      return;
    case kAreaMovedOrResized:
      HandleResized(block);
      return;
    case kAreaEditUndo:
      HandleEditEvent(kEditUndo);
      return;
    case kAreaEditCut:
      HandleEditEvent(kEditCut);
      return;
    case kAreaEditCopy:
      HandleEditEvent(kEditCopy);
      return;
    case kAreaEditPaste:
      HandleEditEvent(kEditPaste);
      return;
    case kAreaEditClear:
      HandleEditEvent(kEditClear);
      return;
    case kAreaEditSelectAll:
      HandleEditEvent(kEditSelectAll);
      return;
    case kAreaFocusWord:
      HandleFocusWord(event);
      return;
    case kAreaMouseWheel:
      HandleWheel(event);
      return;
    case kAreaEditUpdate:
      UpdateEditCommands(kEditUpdateChanged);
      return;
    case kAreaLoadField:
      LoadFieldIfAccepted();
      // The answer is the same whether or not a binding was there to load.
      record.SetModifiers(kFieldLoaded);
      return;
    case kAreaSaveField: {
      VHostBinding* binding = GetHostBinding();
      if (binding == nullptr || binding->accepted == 0) return;
      // Newer hosts get a save at any value of when; older ones only at 0.
      if (HostVersion() >= kSaveAlwaysFrom || record.GetWhen() == 0) binding->SaveToField();
      return;
    }
    case kAreaGiveUpFocus:
      // Here when carries a page number, and the window shows itself only if the number is its
      // own: with page_ 2, a value of 2 shows it and 3 hides it. Windows with no table or page are
      // left alone.
      if (table_ != 0 && page_ != 0) Show(page_ == static_cast<int16_t>(record.GetWhen()));
      return;
    case kAreaDragOver:
    case kAreaDrop:
    case kAreaDragFeedback:
      HandleDrag(event);
      return;
    case kAreaDragLeft:
      return;
    case kAreaOpenedWithRecord:
      HandleOpenedWithRecord(block, event);
      return;
    case kAreaLoadStored: {
      // Unlike LoadFieldIfAccepted, this loads from any binding without looking at its accepted
      // flag.
      if (VHostBinding* binding = GetHostBinding()) binding->LoadFromField();
      record.SetModifiers(kOpenedOldHost);
      return;
    }
    default:
      // Tells the host that the code was not handled, so an added event needs its own case to
      // avoid this answer.
      record.SetModifiers(kNotMine);
      return;
  }
}

// Turns host coordinates into the window's own: with the origin at (40, 100), the point (55, 130)
// becomes (15, 30). Apply it once per state, since a second call would subtract the origin again.
void VDockWindow::ToWindowPoint(VEventState& state) {
  int32_t x = 0;
  int32_t y = 0;
  GetOrigin(&x, &y);
  state.Offset(-x, -y);
}

// --- Idle -----------------------------------------------------------------------------

void VDockWindow::HandleIdle() {
  if (state_ == kPlaceholder) return;
  const VPaneGuard self(this);
  if (keyHeld_) {
    // Each idle with a key held pushes the redraw back, so fast typing is not interrupted by it.
    // The deadline moves before the key is tested, which leaves a full delay after the release is
    // noticed.
    MoveDeadline();
    keyHeld_ = gEnvironment != nullptr && gEnvironment->IsAnyKeyDown(true);
    if (!keyHeld_ && group_ != nullptr) group_->FocusIdle();
    if (!self.IsAlive()) return;
  } else if (mousePane_ != nullptr && nativeWindow_ != nullptr) {
    // The mouse may leave without a further move event reaching the window, so idle compares its
    // position with the window's bounds.
    int32_t h = 0, v = 0, x = 0, y = 0, width = 0, height = 0;
    nativeWindow_->GetMousePosition(&h, &v);
    GetOrigin(&x, &y);
    GetSize(&width, &height);
    // The edges count as inside.
    if (h < x || h > x + width || v < y || v > y + height) {
      // Forgets the last position, so that coming back to the same point is not dropped as an
      // unchanged move by HandleMouseMoved.
      lastMouseX_ = -1;
      lastMouseY_ = -1;
      VPane* left = mousePane_;
      // Cleared before the call, so a pane that reacts by running more code no longer finds itself
      // recorded as the one under the mouse.
      mousePane_ = nullptr;
      VEventState state;
      left->MouseLeave(state);
      if (!self.IsAlive()) return;
      if (gCursorManager != nullptr) gCursorManager->SetCursor(kCursorNone);
    }
  }
  if (IsActiveWindow() && HasFocus() && group_ != nullptr) group_->EnsureFocus();
  if (!self.IsAlive()) return;
  IdleTree(false);
  if (!self.IsAlive()) return;
  // Does nothing until the deadline is reached. As RedrawPane moves the deadline each time, a
  // burst of requests ends in a single invalidation.
  RedrawPending();
}

// --- Mouse ----------------------------------------------------------------------------

void VDockWindow::HandleMouseDown(uint8_t* event) {
  if (state_ == kPlaceholder) {
    // The window opens in one of its own at the end of the event.
    RequestDetach();
    // The message stays as it came; the taken answer below is not given for a placeholder.
    return;
  }
  VHostAreaEvent record(event);
  const VPaneGuard self(this);
  VEventState state{tbport::ToolboxEventRecord(event)};
  state.CountClicks();
  ToWindowPoint(state);
  IdleTree(true);
  ShowTipsNow();
  if (self.IsAlive()) {
    // Press and release both go through HandleClick, so the flag must already hold the new button
    // state when it is called.
    mouseDown_ = true;
    HandleClick(state);
  }
  if (self.IsAlive()) MoveDeadline();
  record.SetMessage(kClickTaken);
}

void VDockWindow::HandleMouseUp(uint8_t* event) {
  const VPaneGuard self(this);
  VEventState state{tbport::ToolboxEventRecord(event)};
  ToWindowPoint(state);
  IdleTree(true);
  ShowTipsNow();
  if (!self.IsAlive()) return;
  mouseDown_ = false;
  HandleClick(state);
  if (!self.IsAlive()) return;
  // Reads the real button again, because the click handling may have lasted long enough for
  // another press.
  mouseDown_ = ButtonDown();
  MoveDeadline();
}

// The right and bottom edges are outside: with x 10 and width 100, 109 is inside and 110 is not.
// HandleIdle's test is wider and still takes 110 as inside.
bool VDockWindow::ContainsHostPoint(int32_t h, int32_t v) const {
  int32_t x = 0, y = 0, width = 0, height = 0;
  GetOrigin(&x, &y);
  GetSize(&width, &height);
  return h >= x && h < x + width && v >= y && v < y + height;
}

void VDockWindow::HandleMouseMoved(uint8_t* event) {
  if (state_ == kPlaceholder) return;
  VHostAreaEvent record(event);
  // Repeated events at one position end here, before idle work or pane calls.
  if (record.GetWhereH() == lastMouseX_ && record.GetWhereV() == lastMouseY_) return;
  const VPaneGuard self(this);
  VEventState state{tbport::ToolboxEventRecord(event)};
  mouseDown_ = ButtonDown();
  // While the button is down, a pane that wants moves is served first. The code then goes on to
  // the ordinary search for the pane under the mouse, using the refreshed record.
  if (mouseDown_ && mousePane_ != nullptr && mousePane_->WantsMouseMoved()) {
    IdleTree(true);
    if (!self.IsAlive()) return;
    // The pane hears of the move from the last position, before the
    // record is brought up to the mouse.
    if (mousePane_ != nullptr) {
      VEventState moved(state);
      int32_t px = 0;
      int32_t py = 0;
      mousePane_->GetOrigin(&px, &py);
      // Pane coordinates: a last position of (120, 80) in a pane whose origin is (100, 50) is sent
      // as (20, 30).
      moved.Set(lastMouseX_ - px, lastMouseY_ - py);
      mousePane_->DispatchMouseMoved(moved);
      if (!self.IsAlive()) return;
    }
    int32_t h = 0;
    int32_t v = 0;
    if (nativeWindow_ != nullptr) nativeWindow_->GetMousePosition(&h, &v);
    record.SetWhereH(static_cast<int16_t>(h));
    record.SetWhereV(static_cast<int16_t>(v));
    record.SetWhen(static_cast<int32_t>(Now()));
    mouseDown_ = ButtonDown();
  }
  lastMouseX_ = record.GetWhereH();
  lastMouseY_ = record.GetWhereV();
  // Built anew from the record, since state was copied before the position and time could be
  // updated above.
  VEventState at{tbport::ToolboxEventRecord(event)};
  VPane* target = ContainsHostPoint(lastMouseX_, lastMouseY_)
                      ? FindTarget(VPoint(lastMouseX_, lastMouseY_), false)
                      : nullptr;
  VPane* old = mousePane_;
  if (target == nullptr) {
    mousePane_ = nullptr;
    if (old != nullptr) old->MouseLeave(at);
    return;
  }
  int32_t tx = 0;
  int32_t ty = 0;
  target->GetOrigin(&tx, &ty);
  at.Offset(-tx, -ty);
  if (target == old) {
    // The second argument is false for a pane the mouse was already in and true at the end of this
    // method, where it has just entered.
    target->MouseOver(at, false);
    return;
  }
  // The old pane's MouseLeave can destroy the new target as well as the window, so both are
  // checked before MouseOver.
  const VPaneGuard entered(target);
  mousePane_ = target;
  if (old != nullptr) old->MouseLeave(at);
  if (self.IsAlive() && entered.IsAlive()) target->MouseOver(at, true);
}

void VDockWindow::HandleWheel(uint8_t* event) {
  const VPaneGuard self(this);
  VEventState state{tbport::ToolboxEventRecord(event)};
  state.CountClicks();
  IdleTree(true);
  if (!self.IsAlive()) return;
  ToWindowPoint(state);
  HandleMouseWheel(state);
  if (self.IsAlive()) MoveDeadline();
}

// --- Keys -----------------------------------------------------------------------------

void VDockWindow::HandleKey(uint8_t* event) {
  VHostAreaEvent record(event);
  if (!keyStroke_.SetFromKeyEvent(tbport::ToolboxEventRecord(event))) return;
  keyHeld_ = true;
  // The key counts as held from here on, but with message 0 it goes to no pane and the record gets
  // no answer.
  if (record.GetMessage() == 0) return;
  const VPaneGuard self(this);
  IdleTree(true);
  ShowTipsNow();
  if (!self.IsAlive()) return;
  // A key is offered in turn to the group, to the window itself and to the key bindings. Each
  // stage runs only while the result is still kKeyNotHandled, and what is left after the last goes
  // back to the host.
  int32_t result = group_ != nullptr ? group_->HandleKeyDown(keyStroke_, tabNavigates_ != 0)
                                     : static_cast<int32_t>(kKeyNotHandled);
  if (!self.IsAlive()) return;
  if (result == kKeyNotHandled && GetFocus() != this) {
    result = KeyDown(keyStroke_);
    if (!self.IsAlive()) return;
  }
  if (result == kKeyNotHandled) {
    if (VKeyBinding* binding = FindMatchingBinding(keyBindings_, keyStroke_)) {
      // A matching binding takes the key even if its command is missing or disabled. Only the last
      // branch below gives it back to the host.
      result = kKeyHandled;
      const int32_t number = binding->GetCommand();
      const bool toggles = binding->GetExtraFlag();
      VCommand* command = FindCommand(number);
      if (command != nullptr && command->IsEnabled()) {
        // A toggle flips before its command runs, which then sees the new
        // value.
        if (toggles) command->SetLongValue(this, command->GetLongValue() == 0 ? 1 : 0, kRedrawLater);
        HandleMessage(this, number, 0);
      } else if (VHostBridge::Service535() && HandleUnboundCommandKey(number)) {
        result = kKeyNotHandled;
      }
      if (!self.IsAlive()) {
        // The host still needs its answer when the command closed the window; MoveDeadline is
        // skipped because it would write to a member.
        record.SetMessage(result == kKeyNotHandled ? kKeyToHost : kKeyTaken);
        return;
      }
    }
  }
  switch (result) {
    case kKeyNotHandled:
      record.SetMessage(kKeyToHost);
      break;
    case kKeyLeaveGroupForwards:
      // Tab ran past the end of the group: the two values tell the host in which direction to
      // carry on.
      record.SetMessage(kKeyTabForward);
      break;
    case kKeyLeaveGroupBackwards:
      record.SetMessage(kKeyTabBackward);
      break;
    default:
      record.SetMessage(kKeyTaken);
      break;
  }
  MoveDeadline();
}

// --- Update, opening, closing ------------------------------------------------------------

void VDockWindow::HandleUpdateEvent(VHostAreaBlock& block, uint8_t* event) {
  VHostAreaEvent record(event);
  switch (record.GetWhen()) {
    case kUpdateDraw:
      DrawUpdate(block);
      return;
    case kUpdateNothing:
      return;
    case kUpdateLoad:
      // Newer hosts have their own event for loading, kAreaLoadField, so value 2 is then ignored.
      if (HostVersion() < kUpdateLoadsBefore) LoadFieldIfAccepted();
      return;
    default:
      record.SetModifiers(kNotMine);
      return;
  }
}

void VDockWindow::HandleOpened(VHostAreaBlock& block) {
  const VPaneGuard self(this);
  UpdateLiveState();
  // The binding is made, and bound to the host's field, before the area
  // opens.
  GetHostBinding();
  SetAppearance(static_cast<int16_t>(dialogWindow_ ? kDialogLook : VHostBridge::GetLookIndex()));
  madeWithoutArea_ = false;
  OnAreaOpened(nullptr, 0);
  if (!self.IsAlive()) return;
  // Given to the host only after OnAreaOpened has left the window alive, so the block does not
  // receive a token for a window that failed to open.
  block.SetInstance(GetInstanceToken());
  Activate(true);
  if (!self.IsAlive()) return;
  LoadFieldIfAccepted();
  if (self.IsAlive()) MoveDeadline();
}

void VDockWindow::HandleOpenedWithRecord(VHostAreaBlock& block, uint8_t* event) {
  const VPaneGuard self(this);
  VHostAreaEvent record(event);
  VHostBinding* binding = GetHostBinding();
  UpdateLiveState();
  madeWithoutArea_ = false;
  const VHostAreaOpening opening = VHostAreaOpening::Of(block);
  if (!dialogWindow_ && opening.IsPresent() && opening.GetLevel() >= kLookLevel) {
    // The record counts looks from one and the window from zero: 3 in the record becomes look 2.
    SetAppearance(static_cast<int16_t>(opening.GetLook() - 1));
  } else {
    SetAppearance(kDialogLook);
  }
  const uint8_t* data = nullptr;
  int32_t length = 0;
  // Stored data is passed on only if the binding takes such data and recognises this block as a
  // document. Otherwise the area opens with null and length 0, just as in HandleOpened.
  if (binding != nullptr && binding->AcceptsStoredData()) {
    data = opening.GetData();
    length = opening.GetDataLength();
    if (!binding->IsStoredDocument(data, length)) {
      data = nullptr;
      length = 0;
    }
  }
  OnAreaOpened(const_cast<uint8_t*>(data), length);
  if (!self.IsAlive()) return;
  block.SetInstance(GetInstanceToken());
  // For these hosts the field is not loaded during opening, and the different word tells them so
  // apart from the older way.
  if (HostVersion() >= kNewOpeningFrom) {
    record.SetModifiers(kOpenedNewHost);
    return;
  }
  LoadFieldIfAccepted();
  record.SetModifiers(kOpenedOldHost);
}

void VDockWindow::HandleClosing(uint8_t* event) {
  VHostAreaEvent record(event);
  // A window away from its area closes only once it is back: the host
  // asks again.
  if (state_ == kDetachRequested || state_ == kReattachRequested || state_ == kDetached) {
    record.SetMessage(kCloseRefused);
    return;
  }
  const VPaneGuard self(this);
  IdleTree(true);
  ShowTipsNow();
  if (!self.IsAlive()) return;
  if (group_ != nullptr) group_->ResignCurrent();
  if (!self.IsAlive()) return;
  const bool forced = record.GetMessage() == kForcedClose;
  VHostBinding* binding = GetHostBinding();
  // An accepted binding lets the window close without CanClose being asked. Otherwise CanClose is
  // called even for a forced close, with false, and its refusal is then overruled below.
  const bool mayClose = (binding != nullptr && binding->accepted != 0) || CanClose(!forced);
  if (!self.IsAlive()) return;
  if (!mayClose && !forced) {
    record.SetMessage(kCloseRefused);
    return;
  }
  OnAreaClosing();
  if (!self.IsAlive()) return;
  Close();
  // Only marked, not deleted: HandleAreaEvent is still running on this object and reads its state
  // after the handler returns.
  if (self.IsAlive()) deleteAfterClose_ = true;
}

void VDockWindow::HandleResized(VHostAreaBlock& block) {
  const VPaneGuard self(this);
  // An attached window can be moved along with the host's, so its origin is refreshed before the
  // area's rectangle is compared. A detached one has its own place.
  if (state_ != kDetached && nativeWindow_ != nullptr) nativeWindow_->UpdateOrigin(false);
  const bool addLine = TakesExtraPixel();
  if (FollowAreaRect(block, addLine, addLine) && self.IsAlive()) UpdateLiveState();
}

// A detached window takes the pixel whatever its other settings. An attached one does so only if
// it is no dialog window, has no table and shows no status bar.
bool VDockWindow::TakesExtraPixel() const {
  return state_ == kDetached || (!dialogWindow_ && table_ <= 0 && GetStatusBar() == nullptr);
}

void VDockWindow::LoadFieldIfAccepted() {
  VHostBinding* binding = GetHostBinding();
  if (binding != nullptr && binding->accepted != 0) binding->LoadFromField();
}

// --- Focus ----------------------------------------------------------------------------

bool VDockWindow::BeginFocusEvent(uint8_t* event, bool active) {
  VHostAreaEvent record(event);
  // A placeholder gives the focus events back to the host.
  if (state_ == kPlaceholder) {
    record.SetModifiers(kNotMine);
    return false;
  }
  const VPaneGuard self(this);
  IdleTree(true);
  ShowTipsNow();
  if (!self.IsAlive()) return false;
  // Activation changes only when the event says so with a when of 1; the focus handling in the
  // callers goes on in either case.
  if (record.GetWhen() == 1) Activate(active);
  // False means that the caller must return at once, as the window may no longer exist.
  return self.IsAlive();
}

void VDockWindow::HandleFocusIn(uint8_t* event) {
  if (!BeginFocusEvent(event, true)) return;
  VHostAreaEvent record(event);
  const VPaneGuard self(this);
  if (!HasFocus()) {
    if (CanTakeFocus()) {
      TakeFocus();
    } else {
      record.SetModifiers(kNotMine);
    }
  }
  if (self.IsAlive()) MoveDeadline();
}

void VDockWindow::HandleFocusOut(uint8_t* event) {
  if (!BeginFocusEvent(event, false)) return;
  VHostAreaEvent record(event);
  const VPaneGuard self(this);
  if (!CanLoseFocus()) {
    record.SetMessage(kFocusStaysHere);
    return;
  }
  // With this message the host wants the edit finished but the focus left where it is, so
  // LoseFocus is not called.
  if (record.GetMessage() == kFocusStays) {
    EndEditing();
  } else {
    LoseFocus(nullptr);
  }
  if (self.IsAlive()) MoveDeadline();
}

void VDockWindow::HandleFocusWord(uint8_t* event) {
  VHostAreaEvent record(event);
  // A value of 1 takes the focus and any other gives it up. No guard is needed, as no member is
  // used after either call.
  if (record.GetModifiers() == 1) {
    TakeFocus();
    return;
  }
  if (!CanLoseFocus()) {
    record.SetMessage(kFocusStaysHere);
    return;
  }
  LoseFocus(nullptr);
}

// --- Edit events ----------------------------------------------------------------------

void VDockWindow::HandleEditEvent(int32_t command) {
  if (commands_ == nullptr || !commands_->IsEnabled(command)) return;
  const VPaneGuard self(this);
  VPane* target = GetFocus();
  // Undo falls back to the window when the focused pane has nothing to
  // undo.
  if (command == kEditUndo && (target == nullptr || !target->IsModified()))
    target = IsModified() ? this : nullptr;
  if (target == nullptr) return;
  // The idle pass can remove the focused pane and leave the window, so the target has a guard of
  // its own.
  const VPaneGuard targetGuard(target);
  IdleTree(true);
  if (!self.IsAlive() || !targetGuard.IsAlive()) return;
  target->HandleMessage(this, command, 0);
  if (self.IsAlive()) MoveDeadline();
}

// --- Drag and drop --------------------------------------------------------------------

void VDockWindow::HandleDrag(uint8_t* event) {
  VHostAreaEvent record(event);
  const uint16_t code = record.GetCode();
  // Older hosts, and windows that take no drops, leave the word as it is.
  if (HostVersion() < kDragEventsFrom || GetDropSpec() == nullptr) return;
  // The message holds a 32-bit token, not an address. It is resolved as a drag record, and a token
  // that does not resolve leads to the neutral answers below.
  auto* drag = static_cast<uint8_t*>(standin::Tokens().Resolve(
      static_cast<uint32_t>(record.GetMessage()), standin::TokenKind::kAreaDragRecord));
  if (drag == nullptr) {
    // No record: the neutral answer.
    if (code == kAreaDragOver) record.SetModifiers(kDropRefused);
    if (code == kAreaDragFeedback) record.SetModifiers(kDropAccepted);
    return;
  }
  const VPaneGuard self(this);
  int32_t sx = 0;
  int32_t sy = 0;
  GetScreenOrigin(&sx, &sy);
  const bool feedback = code == kAreaDragFeedback;
  const std::unique_ptr<VDragTypeList> types(
      CopyTypeList(LoadNative<uint32_t>(drag + (feedback ? kFeedbackTypes : kDragTypes))));
  const int32_t kind = LoadNative<int32_t>(drag + (feedback ? kFeedbackKind : kDragKind));
  if (code == kAreaDragOver) {
    // While dragging, the point comes from the event record; a drop and the feedback read theirs
    // from the drag record. All are screen positions, so the window's screen origin is subtracted.
    const VPoint point(record.GetWhereH() - sx, record.GetWhereV() - sy);
    const bool accepts = AcceptsDrop(types.get(), kind, point);
    record.SetModifiers(accepts ? kDropAccepted : kDropRefused);
    return;
  }
  if (code == kAreaDrop) {
    const VPoint point(LoadNative<int16_t>(drag + kDropH) - sx, LoadNative<int16_t>(drag + kDropV) - sy);
    // Must come before ReceiveDrop, and may end the window. A drop writes no answer into the
    // record.
    PrepareDrop(drag);
    if (self.IsAlive()) ReceiveDrop(types.get(), kind, point);
    return;
  }
  const int16_t top = LoadNative<int16_t>(drag + kFeedbackTop);
  const int16_t left = LoadNative<int16_t>(drag + kFeedbackLeft);
  const int16_t bottom = LoadNative<int16_t>(drag + kFeedbackBottom);
  const int16_t right = LoadNative<int16_t>(drag + kFeedbackRight);
  const int16_t phase = LoadNative<int16_t>(drag + kFeedbackPhase);
  // The host's rectangle is on the screen; the panes draw in the window.
  VRectShape rect(left - sx, top - sy, right - left, bottom - top);
  const VPoint point(LoadNative<int16_t>(drag + kFeedbackH) - sx,
                     LoadNative<int16_t>(drag + kFeedbackV) - sy);
  // The rectangle goes in by pointer, so a pane can change it, and the changed edges are what is
  // stored below.
  DrawDropFeedback(types.get(), kind, &rect, point, phase);
  record.SetModifiers(kDropAccepted);
  if (!self.IsAlive() || phase == kFeedbackKeepRect) return;
  // Back to screen coordinates: with sx 300, a left edge of 320 was handed over as 20, and if a
  // pane moves it to 25 the host reads 325.
  StoreNative(drag + kFeedbackTop, static_cast<int16_t>(rect.GetTop() + sy));
  StoreNative(drag + kFeedbackLeft, static_cast<int16_t>(rect.GetLeft() + sx));
  StoreNative(drag + kFeedbackBottom, static_cast<int16_t>(rect.GetBottom() + sy));
  StoreNative(drag + kFeedbackRight, static_cast<int16_t>(rect.GetRight() + sx));
}
