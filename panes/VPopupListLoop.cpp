#include "panes/VPopupList.h"

#include "foundation/text/VTextEncoding.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "host/VHostBridge.h"
#include "panes/VCommandTarget.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VTextField.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Capture.h"
#include "platform/win32/Input.h"
#include "platform/win32/InputMessages.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"
#include "services/Win32Utilities.h"

// The modal loop of an open list and the window procedures it installs on
// the host main window and on the popup window for its time.

namespace {

/// What the loop flushes when it ends: mouse-down, key-down and key-up.
constexpr uint16_t kLeftoverInputMask =
    tbport::kMouseDownMask | tbport::kKeyDownMask | tbport::kKeyUpMask;
static_assert(kLeftoverInputMask == 26);

/// The pane a token stands for while it lives.
VPane* PaneOfToken(uint32_t token) {
  return static_cast<VPane*>(standin::Tokens().Resolve(token, standin::TokenKind::kPane));
}

void TrackPopupMouse(VPopupWindow* popup, int32_t x, int32_t y, uint32_t* mouseToken);

/// What the procedures share with the loop. One list is open at a time, so
/// one set of saved procedures is enough; the loop keeps copies of its own
/// as well, for the restore.
struct LoopState {
  VPopupList* openList = nullptr;  // cleared when the list goes
  bool running = false;
  w32::WNDPROC mainProc = nullptr;
  w32::WNDPROC popupProc = nullptr;
  bool buttonDown = false;
  bool redraw = false;
};

LoopState gLoop;

w32::LRESULT CallFormer(w32::WNDPROC former, w32::HWND window, w32::UINT message,
                        w32::WPARAM wParam, w32::LPARAM lParam) {
  if (former == nullptr) return w32::DefWindowProcA(window, message, wParam, lParam);
  return w32::CallWindowProcA(former, window, message, wParam, lParam);
}

/// A key stroke to the open list, with the modifiers held now.
void SendKeyToList(int16_t keyCode, char16_t character) {
  VPopupList* list = gLoop.openList;
  if (list == nullptr) return;
  bool control = false;
  bool alt = false;
  bool shift = false;
  if (gEnvironment != nullptr) {
    control = gEnvironment->IsControlDown();
    alt = gEnvironment->IsAltDown();
    shift = gEnvironment->IsShiftDown();
  }
  VKeyStroke key(character, keyCode, control, alt, shift);
  list->KeyDown(key);
}

/// The framework key code of a virtual key the open list takes; 0 for the
/// others.
int16_t ListKeyOf(w32::WPARAM virtualKey) {
  struct Entry {
    w32::WPARAM virtualKey;
    int16_t keyCode;
  };
  static const Entry kKeys[] = {
      {w32::VK_RETURN, kKeyCodeReturn},     {w32::VK_ESCAPE, kKeyCodeEscape},
      {w32::VK_PRIOR, kKeyCodePageUp},      {w32::VK_NEXT, kKeyCodePageDown},
      {w32::VK_END, kKeyCodeEnd},           {w32::VK_HOME, kKeyCodeHome},
      {w32::VK_LEFT, kKeyCodeLeftArrow},    {w32::VK_UP, kKeyCodeUpArrow},
      {w32::VK_RIGHT, kKeyCodeRightArrow},  {w32::VK_DOWN, kKeyCodeDownArrow},
      {w32::VK_EXECUTE, kKeyCodeEnter},
  };
  for (const Entry& entry : kKeys) {
    if (entry.virtualKey == virtualKey) return entry.keyCode;
  }
  return kKeyCodeNone;
}

/// Replaces the host main window's procedure: deactivating the application
/// cancels the open list.
w32::LRESULT DeactivationProc(w32::HWND window, w32::UINT message, w32::WPARAM wParam,
                              w32::LPARAM lParam) {
  const w32::WNDPROC former = gLoop.mainProc;
  if (message == w32::WM_ACTIVATEAPP && wParam == 0) SendKeyToList(kKeyCodeEscape, 0);
  return CallFormer(former, window, message, wParam, lParam);
}

/// Replaces the popup window's procedure: buttons are noted for the loop,
/// keys go to the open list.
w32::LRESULT PopupProc(w32::HWND window, w32::UINT message, w32::WPARAM wParam,
                       w32::LPARAM lParam) {
  const w32::WNDPROC former = gLoop.popupProc;
  switch (message) {
    case w32::WM_LBUTTONDOWN:
    case w32::WM_RBUTTONDOWN:
    case w32::WM_MBUTTONDOWN:
    case w32::WM_NCLBUTTONDOWN:
    case w32::WM_NCRBUTTONDOWN:
    case w32::WM_NCMBUTTONDOWN:
      gLoop.buttonDown = true;
      return 0;
    case w32::WM_LBUTTONUP:
    case w32::WM_RBUTTONUP:
    case w32::WM_MBUTTONUP:
    case w32::WM_NCLBUTTONUP:
    case w32::WM_NCRBUTTONUP:
    case w32::WM_NCMBUTTONUP:
      gLoop.buttonDown = false;
      return CallFormer(former, window, message, wParam, lParam);
    case w32::WM_CHAR: {
      if (gLoop.openList == nullptr) return 0;
      const auto byte = static_cast<uint8_t>(wParam);
      const char16_t character =
          gTextEncoding != nullptr ? gTextEncoding->WinCharToUnicode(byte) : char16_t{byte};
      SendKeyToList(kKeyCodeNone, character);
      return 0;
    }
    case w32::WM_KEYDOWN:
    case w32::WM_IME_KEYDOWN: {
      const int16_t keyCode = ListKeyOf(wParam);
      if (keyCode == kKeyCodeNone) return w32::DefWindowProcA(window, message, wParam, lParam);
      SendKeyToList(keyCode, 0);
      return 0;
    }
    case w32::WM_KEYUP:
    case w32::WM_SYSKEYDOWN:
    case w32::WM_SYSKEYUP:
      return w32::DefWindowProcA(window, message, wParam, lParam);
    case w32::WM_ACTIVATE:
      if ((wParam & 0xFFFF) != w32::WA_INACTIVE) break;
      SendKeyToList(kKeyCodeEscape, 0);
      return 0;
    case w32::WM_PAINT:
      gLoop.redraw = true;
      break;
    default:
      break;
  }
  return CallFormer(former, window, message, wParam, lParam);
}

/// Draws the window's tree through its port; between update begin and end
/// when `update`, so the update region is what gets drawn and then is valid.
void DrawPopupWindow(VPopupWindow* popup, bool update) {
  const ToolboxPort port = popup->GetMacPort();
  if (update) tbport::BeginUpdate(port);
  if (VGraphicsPort* drawing = popup->GetPort()) {
    popup->Draw(drawing);
    popup->Flush();
  }
  if (update) tbport::EndUpdate(port);
}

/// What the loop borrows for its time: the popup window's procedure, the
/// capture and the focus, with what they were before.
struct BorrowedInput {
  w32::HWND popup = 0;
  w32::WNDPROC popupProc = nullptr;  // the popup window's own
  w32::HWND capture = 0;
  w32::HWND focus = 0;

  /// The loop's procedure on the popup window; the capture and the focus
  /// to it.
  void Take() const {
    SetWindowProc(popup, PopupProc);
    w32::SetCapture(popup);
    w32::SetFocus(popup);
  }
  /// The popup window's own procedure while it lives; the capture and the
  /// focus as they were.
  void GiveBack(bool popupAlive) const {
    if (popupAlive) SetWindowProc(popup, popupProc);
    w32::ReleaseCapture();
    if (capture != 0) w32::SetCapture(capture);
    w32::SetFocus(focus);
  }
};

/// The screen rectangle of the popup window's content.
bool PopupContains(VPopupWindow* popup, int32_t screenX, int32_t screenY) {
  int32_t x = 0;
  int32_t y = 0;
  popup->GetPosition(&x, &y);
  int32_t width = 0;
  int32_t height = 0;
  popup->GetSize(&width, &height);
  return VRectShape(x, y, width, height).ContainsPoint(VPoint(screenX, screenY));
}

/// Closes and deletes the popup window. The window only borrowed the
/// control's focus group: its close must not make that group resign, which
/// would take the focus from the control (and with it the cancel mark and
/// an editable list's text) only to give it back. So another group is
/// current while it closes, and the control's group after, while it lives.
void CloseBorrowingWindow(VPopupWindow* popup, VCommandTarget* group) {
  const bool wasCurrent = group != nullptr && VCommandTarget::GetCurrent() == group;
  {
    VCommandTarget standIn(nullptr);
    if (wasCurrent) standIn.BecomeCurrent();
    popup->Close();
    delete popup;
  }
  if (wasCurrent) group->BecomeCurrent();
}

}  // namespace

VPopupList* VPopupList::GetOpenList() { return gLoop.openList; }

bool VPopupList::IsLoopRunning() { return gLoop.running; }

void VPopupList::ForgetOpenList(VPopupList* list) {
  if (gLoop.openList == list) gLoop.openList = nullptr;
}

void VPopupList::PlacePopupWindow(VPopupWindow* window) {
  const w32::HWND main = gEnvironment != nullptr ? gEnvironment->GetMainWindow() : 0;
  w32::RECT client{};
  w32::GetClientRect(main, &client);
  const int32_t clientWidth = client.right - client.left;
  const int32_t clientHeight = client.bottom - client.top;
  int32_t originX = 0;
  int32_t originY = 0;
  GetTopWindowOrigin(&originX, &originY);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const int32_t menuBar = gEnvironment != nullptr ? gEnvironment->GetMenuBarHeight() : 0;
  const int32_t available = PopupAvailableHeight(originY, height, clientHeight, menuBar);
  const int32_t listWidth = ListWidth(clientWidth);
  const int32_t listHeight = ListHeight(available);
  const VPopupPlacement place = PlacePopupList(originX, originY, width, height, clientWidth,
                                               clientHeight, listWidth, listHeight);
  // The porting layer places windows on the screen.
  w32::POINT corner{place.x, place.y};
  if (main != 0) w32::ClientToScreen(main, &corner);
  window->MoveTo(corner.x, corner.y, kRedrawNone);
  window->SetSize(place.width, place.height, kRedrawNone);
}

void VPopupList::TrackModal(VEventState& event) {
  // A nested loop would overwrite the saved procedures.
  if (gLoop.running) return;
  gLoop.running = true;
  const VPaneGuard self(this);
  VPane* const window = GetWindow();
  const VPaneGuard windowGuard(window);

  // 1. The control's port for the time of the loop; the arrow held.
  trackPort_ = GetPort();
  const bool tookPort = trackPort_ != nullptr;
  VRectShape arrow;
  GetArrowRect(&arrow);
  bool arrowHeld = !event.IsButtonUp() && arrow.ContainsPoint(event);
  if (arrowHeld && trackPort_ != nullptr) {
    DrawLookPart(trackPort_, kElementDropDownArrow, kStatePushed, &arrow, nullptr, 0);
  }

  // 2.-4. The popup window, placed, filled, shown and drawn.
  auto* popup = new VPopupWindow(this);
  const VPaneGuard popupGuard(popup);
  popupWindow_ = popup;
  looping_ = true;
  popup->SetAppearance(static_cast<int16_t>(trackPort_ != nullptr ? trackPort_->GetLookIndex()
                                                                   : GetResolvedAppearance()));
  VCommandTarget* const group = GetFocusGroup();
  if (group != nullptr) popup->SetFocusGroup(group);
  PlacePopupWindow(popup);
  BuildPopupContent(popup);
  if (self.IsAlive() && popupGuard.IsAlive()) {
    popup->Show(true);
    DrawPopupWindow(popup, false);
  }
  if (self.IsAlive()) {
    popupOpen_ = true;
    cancelled_ = false;
    committed_ = false;
  }

  // 5. Tell the host; take the procedures, the capture and the focus.
  VHostBridge::BeginModalTracking();
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  bool buttonDown = false;
  if (gEnvironment != nullptr) {
    gEnvironment->GetMousePosition(mouseX, mouseY);
    buttonDown = gEnvironment->IsMouseButtonDown();
  }
  const w32::HWND mainHwnd = gEnvironment != nullptr ? gEnvironment->GetMainWindow() : 0;
  const w32::WNDPROC mainProc = mainHwnd != 0 ? SetWindowProc(mainHwnd, DeactivationProc) : nullptr;
  BorrowedInput input;
  input.popup = popup->GetHwnd();
  input.popupProc = reinterpret_cast<w32::WNDPROC>(
      w32::GetWindowLongPtrA(input.popup, w32::GWLP_WNDPROC));
  input.capture = w32::GetCapture();
  input.focus = w32::GetFocus();
  // The loop's procedure reads these from its first message on.
  gLoop.mainProc = mainProc;
  gLoop.popupProc = input.popupProc;
  gLoop.buttonDown = buttonDown;
  gLoop.redraw = false;
  gLoop.openList = self.IsAlive() ? this : nullptr;
  input.Take();

  // 6. The passes: yield, background work, then what the procedures saw.
  uint32_t mouseToken = 0;  // the pane under the mouse, by its token
  while (self.IsAlive() && popupOpen_ && popupGuard.IsAlive()) {
    VHostBridge::EndModalTracking();
    tbport::BackgroundWork();
    VHostBridge::BeginModalTracking();
    if (!self.IsAlive() || !popupGuard.IsAlive()) break;
    if (gLoop.redraw) {
      gLoop.redraw = false;
      DrawPopupWindow(popup, true);
    }
    if (textField_ != nullptr) textField_->IdleTree(gLoop.buttonDown);
    if (!self.IsAlive() || !popupGuard.IsAlive()) break;

    int32_t x = mouseX;
    int32_t y = mouseY;
    if (gEnvironment != nullptr) gEnvironment->GetMousePosition(x, y);
    if (arrowHeld) {
      int32_t sx = 0;
      int32_t sy = 0;
      GetScreenOrigin(&sx, &sy);
      const VPoint local(x - sx, y - sy);
      if (!gLoop.buttonDown || !arrow.ContainsPoint(local)) {
        arrowHeld = false;
        if (trackPort_ != nullptr) {
          DrawLookPart(trackPort_, kElementDropDownArrow, kStateOff, &arrow, nullptr, 0);
        }
      }
    }

    int32_t px = 0;
    int32_t py = 0;
    popup->GetPosition(&px, &py);
    if (gLoop.buttonDown == buttonDown) {
      if (x == mouseX && y == mouseY) continue;
      mouseX = x;
      mouseY = y;
      TrackPopupMouse(popup, x - px, y - py, &mouseToken);
      continue;
    }
    buttonDown = gLoop.buttonDown;
    mouseX = x;
    mouseY = y;
    if (!PopupContains(popup, x, y)) {
      if (buttonDown) {
        cancelled_ = true;
        popupOpen_ = false;
      }
      continue;
    }
    // The click runs as outside the loop: the popup's own procedure, the
    // capture and focus where they were.
    input.GiveBack(true);
    VEventState click(x - px, y - py, gEnvironment != nullptr ? gEnvironment->ElapsedTicks() : 0,
                      !buttonDown, false, false, false, false, 1, 0);
    popup->HandleClick(click);
    if (popupGuard.IsAlive()) input.Take();
  }

  // 7. Everything back, on the loop's own copies: the control may be gone.
  if (mainHwnd != 0) SetWindowProc(mainHwnd, mainProc);
  gLoop.openList = nullptr;
  gLoop.mainProc = nullptr;
  gLoop.popupProc = nullptr;
  input.GiveBack(popupGuard.IsAlive());
  VHostBridge::EndModalTracking();
  if (self.IsAlive() && !closeMarked_) EndPopup();
  if (self.IsAlive()) {
    trackPort_ = nullptr;
    popupWindow_ = nullptr;
    looping_ = false;
  }
  if (tookPort && windowGuard.IsAlive()) window->Flush();
  if (popupGuard.IsAlive()) CloseBorrowingWindow(popup, windowGuard.IsAlive() ? group : nullptr);
  gLoop = LoopState{};
  tbport::FlushEvents(kLeftoverInputMask);
}

namespace {

void TrackPopupMouse(VPopupWindow* popup, int32_t x, int32_t y, uint32_t* mouseToken) {
  VPane* previous = PaneOfToken(*mouseToken);
  int32_t width = 0;
  int32_t height = 0;
  popup->GetSize(&width, &height);
  VPane* target = nullptr;
  const VPoint point(x, y);
  if (x >= 0 && y >= 0 && x < width && y < height) target = popup->FindTarget(point, false);
  if (target == nullptr) {
    *mouseToken = 0;
    if (previous != nullptr) {
      VEventState event(x, y, 0, false, false, false, false, false, 0, 0);
      previous->MouseLeave(event);
    }
    return;
  }
  int32_t tx = 0;
  int32_t ty = 0;
  target->GetOrigin(&tx, &ty);
  VEventState event(x - tx, y - ty, gEnvironment != nullptr ? gEnvironment->ElapsedTicks() : 0,
                    false, false, false, false, false, 0, 0);
  if (target == previous) {
    target->MouseOver(event, false);
    return;
  }
  const VPaneGuard targetGuard(target);
  if (previous != nullptr) previous->MouseLeave(event);
  if (!targetGuard.IsAlive()) return;
  *mouseToken = target->GetPaneToken();
  target->MouseOver(event, true);
}

}  // namespace

// --- VPopupWindow ------------------------------------------------------------

VPopupWindow::VPopupWindow(VPopupList* owner)
    : VNativeWindow(nullptr, kPopup, false, false, false),
      ownerToken_(owner != nullptr ? owner->GetPaneToken() : 0) {}

VPopupList* VPopupWindow::GetOwner() const {
  return dynamic_cast<VPopupList*>(PaneOfToken(ownerToken_));
}

void VPopupWindow::Close() {
  VNativeWindow::Close();
  VPopupList* owner = GetOwner();
  if (owner != nullptr && !owner->HasFocus()) owner->RequestFocus();
}

bool VPopupWindow::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  if (VNativeWindow::HandleMessage(sender, code, argument)) return true;
  // The owner may have gone while the loop still holds the window.
  VPopupList* owner = GetOwner();
  return owner != nullptr && owner->HandleMessage(sender, code, argument);
}

VCommand* VPopupWindow::FindCommand(int32_t command) {
  VPopupList* owner = GetOwner();
  return owner != nullptr ? owner->FindCommand(command) : nullptr;
}
