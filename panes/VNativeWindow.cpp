/*
 * Ties a porting-layer window and its Win32 handle to the pane tree, as a container without a
 * parent. The window is either created from a table of kinds or adopted from elsewhere; an adopted
 * one is never moved, sized or disposed of here, only read. Keys and focus messages go to a focus
 * group that windows may share, other messages and command lookups to the supervisor and the
 * owner. Drawing pairs each GetPort with a Flush. Handlers called on the way may delete the
 * window, so many methods hold a VPaneGuard and leave without touching a member once it reports
 * the window gone.
 */
#include "panes/VNativeWindow.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "graphics/port/VOffscreenPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "host/VHostBridge.h"
#include "panes/VCommandTarget.h"
#include "panes/VContainerPane.h"
#include "panes/VEventState.h"
#include "panes/VNativeWindowOwner.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Clipping.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"
#include "services/VEnvironment.h"

namespace {

// The grow box's side, in the window's bottom-right corner.
constexpr int32_t kGrowBoxSize = 16;
// Where a new window waits, off screen, until its creator places it.
constexpr ToolboxRect kCreationBounds{-500, -500, -400, -400};
// The window-class call's argument once the window is made.
constexpr int16_t kNoWindowClass = 0;

/// How a kind takes a flag the creator asks for.
enum class Flag : uint8_t { kNo = 0, kAsAsked = 1 };

/// One row of the kind table.
struct KindRow {
  // The key RowOf searches by; the first row with this kind is used.
  int16_t kind;
  /// Definition ids by (resizable, zoomable): neither, zoomable only,
  /// resizable only, both.
  int16_t definitions[4];
  // This flag and the two below limit what the creator asks for: kNo refuses the feature even when
  // it is requested.
  Flag closeBox;
  Flag resizable;
  Flag zoomable;
  bool caption;
  /// The host's window-class call (-357) before creating; 0 for none.
  int16_t windowClass;
};

// A kind without a row here gets no porting window at all. Kinds that refuse both resizing and
// zooming only ever use their first definition, so their other three just repeat it.
constexpr KindRow kKinds[] = {
    {VNativeWindow::kModalDialog, {1, 1, 1, 1}, Flag::kNo, Flag::kNo, Flag::kNo, false, 0},
    {VNativeWindow::kMovableModal, {5, 5, 5, 5}, Flag::kAsAsked, Flag::kNo, Flag::kNo, true, 0},
    {VNativeWindow::kPlainBox, {2, 2, 2, 2}, Flag::kNo, Flag::kNo, Flag::kNo, false, 0},
    {VNativeWindow::kShadowBox, {3, 3, 3, 3}, Flag::kNo, Flag::kNo, Flag::kNo, false, 0},
    {VNativeWindow::kDocument, {4, 12, 0, 8}, Flag::kAsAsked, Flag::kAsAsked, Flag::kAsAsked, true,
     0},
    {VNativeWindow::kFloating, {720, 720, 720, 720}, Flag::kAsAsked, Flag::kAsAsked,
     Flag::kAsAsked, true, 2},
    {VNativeWindow::kPopup, {2, 2, 2, 2}, Flag::kNo, Flag::kNo, Flag::kNo, false, 8},
    {VNativeWindow::kPopupOther, {2, 2, 2, 2}, Flag::kNo, Flag::kNo, Flag::kNo, false, 8},
};

// Gives null for a kind that is not in the table, which callers have to check.
const KindRow* RowOf(int16_t kind) {
  for (const KindRow& row : kKinds) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

bool Take(Flag flag, bool asked) { return flag == Flag::kAsAsked && asked; }

/// The kind of a window made elsewhere, by its definition id; whether it
/// counts as having a caption.
struct AdoptedKind {
  int16_t definition;
  int16_t kind;
};

// Several definitions lead back to one kind, since a document has one for each mix of resizing and
// zooming. Definition 2 always reads as a plain box, although the pop-up kinds are created with it
// too.
constexpr AdoptedKind kAdoptedKinds[] = {
    {0, VNativeWindow::kDocument},     {4, VNativeWindow::kDocument},
    {8, VNativeWindow::kDocument},     {12, VNativeWindow::kDocument},
    {1, VNativeWindow::kModalDialog},  {2, VNativeWindow::kPlainBox},
    {3, VNativeWindow::kShadowBox},    {5, VNativeWindow::kMovableModal},
};

// Gives 0 for a definition that is not listed, such as the 720 of floating windows;
// AdoptedHasCaption counts that 0 as having a caption.
int16_t AdoptedKindOf(int16_t definition) {
  for (const AdoptedKind& row : kAdoptedKinds) {
    if (row.definition == definition) return row.kind;
  }
  return 0;
}

bool AdoptedHasCaption(int16_t kind) {
  return kind == VNativeWindow::kDocument || kind == VNativeWindow::kMovableModal || kind == 0;
}

// A title as the porting layer keeps it: a Pascal string.
constexpr int32_t kTitleBytes = 256;
// A window is as large as 16-bit coordinates allow, and keeps this much of
// itself on the screen while it is dragged.
constexpr int32_t kLargestSide = 32767;
// GetDragLimits applies this to both axes.
constexpr int32_t kDragKeep = 10;

/// Every live native window, in the order they registered.
std::vector<VNativeWindow*>& Registry() {
  static std::vector<VNativeWindow*> windows;
  return windows;
}

}  // namespace

// The kind has to be set before CreatePortingWindow, which looks up its row by it. The window is
// registered even if no porting window could be made, so window_ may be 0 for a live object.
VNativeWindow::VNativeWindow(VPane* supervisor, int16_t kind, bool resizable, bool zoomable,
                             bool closeBox)
    : VContainerPane(nullptr, nullptr), supervisor_(supervisor), kind_(kind) {
  group_ = new VCommandTarget(this);
  CreatePortingWindow(resizable, zoomable, closeBox);
  Registry().push_back(this);
}

// The owner is told only once the porting window has been made, so AttachWindow receives a window
// that already has its handle and geometry. No supervisor is passed on this path.
VNativeWindow::VNativeWindow(VNativeWindowOwner& owner, int16_t kind, bool resizable,
                             bool zoomable, bool closeBox)
    : VContainerPane(nullptr, nullptr), kind_(kind) {
  group_ = new VCommandTarget(this);
  CreatePortingWindow(resizable, zoomable, closeBox);
  owner_ = &owner;
  owner.AttachWindow(this);
  Registry().push_back(this);
}

// Takes over a window that already exists. The adopted flag keeps the destructor from disposing of
// it, and MoveTo and SetSize from changing it.
VNativeWindow::VNativeWindow(VPane* supervisor, ToolboxPort window)
    : VContainerPane(nullptr, nullptr), supervisor_(supervisor), adopted_(true), window_(window) {
  group_ = new VCommandTarget(this);
  hwnd_ = tbport::GetWindowHwnd(window_);
  UpdateOrigin(false);
  ReadAdoptedWindow();
  Registry().push_back(this);
}

void VNativeWindow::ReadAdoptedWindow() {
  kind_ = AdoptedKindOf(tbport::GetWindowDefinition(window_));
  caption_ = AdoptedHasCaption(kind_);
  closeBox_ = tbport::GetWindowGoAwayFlag(window_);
  zoomable_ = tbport::GetWindowZoomFlag(window_);
  const auto style = static_cast<w32::DWORD>(w32::GetWindowLongPtrA(hwnd_, w32::GWL_STYLE));
  // Resizability is taken from the Win32 frame style, unlike the close and zoom flags, which the
  // porting layer reports itself.
  resizable_ = (style & w32::WS_THICKFRAME) != 0;
  const std::string title = tbport::GetWTitle(window_);
  VUniStr255 text;
  text.SetFromChars8(reinterpret_cast<const uint8_t*>(title.data()), 0,
                     static_cast<int32_t>(title.size()), kMacCharset);
  // The window has its title already: only the pane takes it.
  VPane::SetTitle(text);
}

// Takes things down in order of dependence: panes close while the group and window still exist, an
// unfinished drawing is flushed, and the port goes before the window whose device context it draws
// to. Leaving the registry before the handle is cleared means FindByHwnd cannot return a
// half-destroyed window.
VNativeWindow::~VNativeWindow() {
  Close();
  if (portUses_ > 0 && port_) port_->Flush();
  port_.reset();
  ReleaseFocusGroup();
  std::erase(Registry(), this);
  if (window_ != 0 && !adopted_) tbport::DisposeWindow(window_);
  window_ = 0;
  hwnd_ = 0;
  // An adopted window given an owner leaves it too: the owner must not
  // keep a window that is gone.
  if (VNativeWindowOwner* owner = std::exchange(owner_, nullptr)) owner->DetachWindow(this);
}

// The old owner is left first. If it deletes the window while letting go, nothing here may be
// touched any more and the new owner is never attached.
void VNativeWindow::SetOwner(VNativeWindowOwner* owner) {
  if (!DetachFromOwner()) return;
  owner_ = owner;
  if (owner) owner->AttachWindow(this);
}

// Returns false if the window was deleted by the old owner. The pointer is cleared before the
// call, so a destructor running inside DetachWindow finds no owner and does not detach a second
// time.
bool VNativeWindow::DetachFromOwner() {
  VNativeWindowOwner* old = std::exchange(owner_, nullptr);
  if (!old) return true;
  const VPaneGuard self(this);
  old->DetachWindow(this);
  return self.IsAlive();
}

void VNativeWindow::CreatePortingWindow(bool resizable, bool zoomable, bool closeBox) {
  const KindRow* row = RowOf(kind_);
  if (!row) return;
  closeBox_ = Take(row->closeBox, closeBox);
  resizable_ = Take(row->resizable, resizable);
  zoomable_ = Take(row->zoomable, zoomable);
  caption_ = row->caption;
  // The resizable flag counts 2 and the zoomable flag 1. A document that is resizable but not
  // zoomable takes entry 2, definition 0; one that is both takes entry 3, definition 8.
  const int16_t definition = row->definitions[(resizable_ ? 2 : 0) + (zoomable_ ? 1 : 0)];
  if (row->windowClass != kNoWindowClass) VHostBridge::Service357(row->windowClass);
  // The pane's token travels as the window's reference value, which is how FindByWindow gets from
  // the window back to the pane.
  window_ = tbport::NewWindow(kCreationBounds, "", true, definition,
                              static_cast<int32_t>(GetPaneToken()), closeBox_);
  hwnd_ = tbport::GetWindowHwnd(window_);
  if (window_ != 0) VHostBridge::Service418(*this, IsFocusable());
  // Only a call that was set is reset.
  if (row->windowClass != kNoWindowClass) VHostBridge::Service357(kNoWindowClass);
  if (window_ == 0) return;
  // The window was created visible, so this marks the pane as shown; the two calls below then hide
  // the window and the pane together. VPane::Show is named outright to skip this class's own Show
  // and its focus handling.
  UpdateOrigin(false);
  tbport::HideWindow(window_);
  VPane::Show(false);
  tbport::SetPort(window_);
  tbport::ClipRect(tbport::GetPortRect(window_));
}

// --- Geometry ---------------------------------------------------------------

void VNativeWindow::MoveTo(int32_t x, int32_t y, int32_t redrawMode) {
  if (adopted_) {
    UpdateOrigin(false);
    return;
  }
  if (window_ == 0) return;
  tbport::MoveWindow(window_, static_cast<int16_t>(x), static_cast<int16_t>(y), false);
  VPane::MoveTo(x, y, redrawMode);
}

// A single child is stretched over the whole window at (0, 0); with no children or several, they
// are left where they are. Children are numbered from 1. As in MoveTo, an adopted window is only
// read again.
void VNativeWindow::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  if (adopted_) {
    UpdateOrigin(false);
    return;
  }
  if (window_ == 0) return;
  tbport::SizeWindow(window_, static_cast<int16_t>(width), static_cast<int16_t>(height), false);
  VPane::SetSize(width, height, redrawMode);
  if (CountChildren() != 1) return;
  VPane* only = GetChild(1);
  only->MoveTo(0, 0, kRedrawNone);
  only->SetSize(width, height, redrawMode);
}

// Copies the real window's state into the pane, so the system's geometry wins over what the pane
// held. The VPane versions are called by name because this class's MoveTo and SetSize would act on
// the window again.
void VNativeWindow::UpdateOrigin(bool parentScrolls) {
  if (hwnd_ != 0) {
    w32::RECT client{};
    w32::RECT frame{};
    w32::POINT origin{0, 0};
    w32::GetClientRect(hwnd_, &client);
    w32::GetWindowRect(hwnd_, &frame);
    w32::ClientToScreen(hwnd_, &origin);
    VPane::MoveTo(origin.x, origin.y, kRedrawNone);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    VPane::SetSize(client.right, client.bottom, kRedrawNone);
    // The insets are what the frame adds around the client area. With the frame at (100, 100) and
    // the client origin at (108, 131), the left inset is 8 and the top 31.
    insetLeft_ = origin.x - frame.left;
    insetTop_ = origin.y - frame.top;
    insetRight_ = frame.right - (origin.x + client.right);
    insetBottom_ = frame.bottom - (origin.y + client.bottom);
    const bool visible = w32::IsWindowVisible(hwnd_) != 0;
    if (visible != IsShown()) VPane::Show(visible);
  }
  VContainerPane::UpdateOrigin(parentScrolls);
}

void VNativeWindow::GetFrameInsets(int32_t* left, int32_t* top, int32_t* right,
                                   int32_t* bottom) const {
  *left = insetLeft_;
  *top = insetTop_;
  *right = insetRight_;
  *bottom = insetBottom_;
}

void VNativeWindow::DrawContent(VGraphicsPort*) {}

void VNativeWindow::SetTitle(VString& title) {
  VPane::SetTitle(title);
  // Without a handle only the pane keeps the title. The text is converted to the Windows character
  // set because the call below is the ANSI one.
  if (hwnd_ == 0 || !GetTitle()) return;
  char text[kTitleBytes] = {};
  GetTitle()->GetCString8(text, kTitleBytes, kWindowsCharset);
  w32::SetWindowTextA(hwnd_, text);
}

void VNativeWindow::GetSizeLimits(w32::RECT* limits) const {
  *limits = w32::RECT{0, 0, kLargestSide, kLargestSide};
}

// Lets the window leave the screen until 10 pixels remain. A window 200 wide on a screen 1024 wide
// gets limits from -190 to 1214, so its left edge can go no further right than 1014.
void VNativeWindow::GetDragLimits(w32::RECT* limits) const {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  VRectShape screen;
  if (gEnvironment) gEnvironment->GetScreenRect(screen);
  *limits = w32::RECT{kDragKeep - width, kDragKeep - height,
                      screen.GetWidth() + width - kDragKeep,
                      screen.GetHeight() + height - kDragKeep};
}
// --- Showing, activation and focus ----------------------------------------------------

void VNativeWindow::Show(bool shown) {
  if (shown == IsShown()) return;
  if (shown) {
    if (window_ != 0) tbport::ShowWindow(window_);
    VPane::Show(true);
    TakeFocus();
    return;
  }
  VPaneGuard self(this);
  // Focus is given up while the window is still visible, and the handlers this runs may delete it,
  // hence the check before hiding.
  if (HasFocus()) LoseFocus(nullptr);
  if (!self.IsAlive()) return;
  if (window_ != 0) tbport::HideWindow(window_);
  VPane::Show(false);
}

bool VNativeWindow::IsActiveWindow() const { return tbport::GetWindowHilite(window_); }

int32_t VNativeWindow::KeyDown(VKeyStroke& key) {
  return group_ ? group_->HandleKeyDown(key, true) : kKeyNotHandled;
}

void VNativeWindow::TakeFocus() {
  if (HasFocus()) return;
  VPaneGuard self(this);
  // The flag is set before the group becomes current, so a nested TakeFocus returns at once
  // instead of starting over.
  SetFocusFlag(true);
  if (group_) group_->BecomeCurrent();
  if (!self.IsAlive()) return;
  SetActive(true);
}

void VNativeWindow::SetActive(bool active) {
  tbport::HiliteWindow(window_, active);
  Activate(active);
}

// Undoes TakeFocus in reverse: deactivate, resign the group, and only then clear the flag. Each
// step can run handlers that delete the window, so each is followed by a check.
void VNativeWindow::LoseFocus(VPane*) {
  if (!HasFocus()) return;
  VPaneGuard self(this);
  SetActive(false);
  if (!self.IsAlive()) return;
  // Only the current group resigns: another window's must stay current.
  if (group_ && VCommandTarget::GetCurrent() == group_) group_->ResignCurrent();
  if (!self.IsAlive()) return;
  SetFocusFlag(false);
}

// The group resigns first, so it is no longer the current one while the panes close. The
// destructor calls this too, and a second call finds the group already resigned.
void VNativeWindow::Close() {
  if (group_ && VCommandTarget::GetCurrent() == group_) group_->ResignCurrent();
  VContainerPane::Close();
}

void VNativeWindow::SetFocusable(bool focusable) {
  if (focusable == IsFocusable()) return;
  const VPaneGuard self(this);
  VPane::SetFocusable(focusable);
  if (!self.IsAlive() || window_ == 0) return;
  VHostBridge::Service418(*this, focusable);
}

// The focus is only looked after while no button is held and the window has it. Since that may run
// handlers, the window is checked before its children get their idle time.
void VNativeWindow::IdleTree(bool mouseDown) {
  const VPaneGuard self(this);
  if (!mouseDown && HasFocus() && group_) group_->EnsureFocus();
  if (!self.IsAlive()) return;
  VContainerPane::IdleTree(mouseDown);
}

// With the click guard on, the focused pane may hold on to a press elsewhere in the window, for
// instance while its contents are not acceptable; the click then counts as handled and reaches no
// pane.
bool VNativeWindow::HandleClick(VEventState& event) {
  if (clickGuard_ && !event.IsButtonUp() && group_) {
    VPane* focus = nullptr;
    // The group writes the focused pane through the address passed as the argument. A shared group
    // may name a pane in another window, which the next line rules out.
    group_->HandleMessage(this, kMsgGetFocus, reinterpret_cast<intptr_t>(&focus));
    if (focus && focus != this && focus->GetWindow() == this) {
      int32_t h = 0, v = 0;
      event.Get(&h, &v);
      if (FocusHoldsClick(focus, true, h, v)) return true;
    }
  }
  return VContainerPane::HandleClick(event);
}

void VNativeWindow::HandleMouseWheel(VEventState& event) { GiveWheelToChild(event); }

VPane* VNativeWindow::GetWindow() const { return const_cast<VNativeWindow*>(this); }

// Asks the owner first and the supervisor second, the reverse of HandleMessage. Null means that
// neither knows the command, or that the window went while the owner was asked.
VCommand* VNativeWindow::FindCommand(int32_t command) {
  if (owner_) {
    const VPaneGuard self(this);
    if (VCommand* found = owner_->FindWindowCommand(this, command)) return found;
    if (!self.IsAlive()) return nullptr;
  }
  return supervisor_ ? supervisor_->FindCommand(command) : nullptr;
}

// --- Mouse tracking --------------------------------------------------------------

void VNativeWindow::TrackMouse(VEventState& event) {
  const VPaneGuard self(this);
  // False means the window is gone. This comes before the position is read because it may put a
  // newer one into the event.
  if (!SendMouseMove(event)) return;
  int32_t h = 0;
  int32_t v = 0;
  event.Get(&h, &v);
  lastMouseX_ = h;
  lastMouseY_ = v;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // The right and bottom edges are outside: in a window 200 wide, h = 199 is inside and 200 is
  // not. Outside, the target is null and the pane last entered is left.
  const bool outside = h < 0 || v < 0 || h >= width || v >= height;
  VPane* target = outside ? nullptr : FindTarget(event, false);
  EnterPane(target, event);
}

// While the button is held, gives the pane under the mouse its move and the tree its idle time.
// Returns false only if the window was deleted on the way; with nothing to send it returns true
// and leaves the event alone.
bool VNativeWindow::SendMouseMove(VEventState& event) {
  if (!mousePane_ || !gEnvironment || !gEnvironment->IsMouseButtonDown()) return true;
  if (!mousePane_->WantsMouseMoved()) return true;
  const VPaneGuard self(this);
  VEventState moved(event);
  int32_t x = 0;
  int32_t y = 0;
  mousePane_->GetOrigin(&x, &y);
  // Turns the last tracked position into the pane's own coordinates: (120, 80) in the window is
  // (20, 30) for a pane at (100, 50).
  moved.Set(lastMouseX_ - x, lastMouseY_ - y);
  IdleTree(true);
  if (!self.IsAlive()) return false;
  // The idle pass may have taken the pane away.
  if (mousePane_) mousePane_->DispatchMouseMoved(moved);
  if (!self.IsAlive()) return false;
  GetMousePosition(&x, &y);
  event.Set(x, y);
  return true;
}

// Moves the mouse from the pane it was last in to the target, or to none when that is null. On
// return the event holds the target's coordinates, not the window's.
void VNativeWindow::EnterPane(VPane* target, VEventState& event) {
  const VPaneGuard self(this);
  VPane* old = mousePane_;
  if (!target) {
    mousePane_ = nullptr;
    if (old) old->MouseLeave(event);
    return;
  }
  int32_t x = 0;
  int32_t y = 0;
  target->GetOrigin(&x, &y);
  event.Offset(-x, -y);
  if (target == old) {
    target->MouseOver(event, false);
    return;
  }
  const VPaneGuard entered(target);
  // Recorded before the old pane is told, so code run by MouseLeave already sees the new pane.
  // That code may also delete the window or the target, so both are checked before MouseOver.
  mousePane_ = target;
  if (old) old->MouseLeave(event);
  if (!self.IsAlive() || !entered.IsAlive()) return;
  target->MouseOver(event, true);
}

// --- Messages ------------------------------------------------------------------------

bool VNativeWindow::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  if (code >= kMsgGetFocusGroup && code <= kMsgLostFocus) {
    return group_ && group_->HandleMessage(sender, code, argument);
  }
  switch (code) {
    case kMsgDetach:
      // Forgets a pane that is being detached, so that later mouse events are not sent to a pane
      // that has gone.
      if (sender == mousePane_) mousePane_ = nullptr;
      return group_ && group_->HandleMessage(sender, code, argument);
    case kMsgDeactivate:
    case kMsgActivate: {
      VPaneGuard self(this);
      const bool active = code == kMsgActivate;
      // The focus change activates or deactivates on its way; without one
      // the window does it alone.
      if (active != HasFocus()) {
        if (active) {
          TakeFocus();
        } else {
          LoseFocus(nullptr);
        }
      } else {
        SetActive(active);
      }
      if (self.IsAlive()) Invalidate(kRedrawNow);
      return true;
    }
    case kMsgMayShowTip:
      return HasFocus();
    case kMsgGetCurrentPane:
      *reinterpret_cast<VPane**>(argument) = mousePane_;
      return true;
    case kMsgDrawGrowBox:
      DrawGrowBox(reinterpret_cast<VGraphicsPort*>(argument));
      return true;
    default:
      break;
  }
  const VPaneGuard self(this);
  if (supervisor_ && supervisor_->HandleMessage(sender, code, argument)) return true;
  if (!self.IsAlive() || !owner_) return false;
  return owner_->HandleWindowMessage(this, sender, code, argument);
}

// Draws into the given port, or takes the window's own and flushes it afterwards; a caller's port
// is left for the caller to flush. In a window of 200 by 150 the box starts at (184, 134). Nothing
// is drawn if the window's port is already in use.
void VNativeWindow::DrawGrowBox(VGraphicsPort* given) {
  if (!resizable_) return;
  VGraphicsPort* port = given ? given : GetPort();
  if (!port) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SaveClip(false);
  port->ClipToPane(*this, nullptr, false);
  port->DrawGrowBox(width - kGrowBoxSize, height - kGrowBoxSize);
  port->RestoreClip();
  if (!given) Flush();
}

// --- Focus group -----------------------------------------------------------------------

void VNativeWindow::SetFocusGroup(VCommandTarget* group) {
  if (!group || group == group_) return;
  group->HandleMessage(group_, kMsgMergeFocusGroup, 0);
  ReleaseFocusGroup();
  group_ = group;
  group_->HandleMessage(this, kMsgFocusGroupReference, 1);
}

// Deletes the group if this window holds the last reference, and otherwise just gives its
// reference back. The member is cleared first, so nothing called from here can reach the group
// through this window.
void VNativeWindow::ReleaseFocusGroup() {
  if (!group_) return;
  VCommandTarget* group = std::exchange(group_, nullptr);
  int32_t references = 0;
  group->HandleMessage(this, kMsgGetFocusGroupReferences, reinterpret_cast<intptr_t>(&references));
  if (references <= 1) {
    delete group;
    return;
  }
  group->HandleMessage(this, kMsgFocusGroupReference, 0);
}

// --- Drawing port ------------------------------------------------------------------------

VGraphicsPort* VNativeWindow::GetPort() {
  if (portUses_ > 0 || window_ == 0) return nullptr;
  if (!port_) {
    const ToolboxPort previous = tbport::GetPort();
    tbport::SetPort(window_);
    port_ = std::make_unique<VOffscreenPort>(tbport::GetPortDC(window_));
    tbport::SetPort(previous);
  } else {
    port_->Reset();
  }
  port_->SetLookIndex(VHostBridge::GetLookIndex());
  port_->SetLookIndex(GetAppearance());
  ++portUses_;
  return port_.get();
}

// Ends the use begun by GetPort and does nothing if there was none. An adopted window drops its
// port each time, so the next GetPort fetches the device context afresh.
void VNativeWindow::Flush() {
  if (portUses_ == 0 || !port_) return;
  port_->Flush();
  --portUses_;
  if (adopted_) {
    port_.reset();
    return;
  }
  port_->Reset();
}

// --- Finding windows ----------------------------------------------------------------------

VNativeWindow* VNativeWindow::FindByHwnd(w32::HWND hwnd) {
  // A handle of 0 must find nothing, rather than a registered window that has no handle.
  if (hwnd == 0) return nullptr;
  for (VNativeWindow* window : Registry()) {
    if (window->GetHwnd() == hwnd) return window;
  }
  return nullptr;
}

VContainerPane* VNativeWindow::FindByWindow(ToolboxPort window) {
  const auto token = static_cast<uint32_t>(tbport::GetWRefCon(window));
  auto* pane =
      static_cast<VPane*>(standin::Tokens().Resolve(token, standin::TokenKind::kPane));
  // Only a window pane puts its token there, but a reference value is
  // anybody's 32 bits: the pane must be a container to be one.
  return pane && pane->IsContainer() ? static_cast<VContainerPane*>(pane) : nullptr;
}

// A null rectangle stands for the whole client area. Validating takes the area out of the pending
// repaint; invalidating adds it without asking for the background to be erased.
void InvalidateWindowRect(w32::HWND window, const VRectShape* rect, bool validate) {
  w32::RECT area;
  const w32::RECT* target = nullptr;
  if (rect) {
    rect->ToWinRect(&area);
    target = &area;
  }
  if (validate) {
    w32::ValidateRect(window, target);
    return;
  }
  w32::InvalidateRect(window, target, 0);
}

// A null region falls back to the whole client area by way of InvalidateWindowRect.
void InvalidateWindowRgn(w32::HWND window, VRegionShape* region, bool validate) {
  if (!region) {
    InvalidateWindowRect(window, nullptr, validate);
    return;
  }
  const w32::HRGN handle = region->GetHandle(false);
  if (validate) {
    w32::ValidateRgn(window, handle);
    return;
  }
  w32::InvalidateRgn(window, handle, 0);
}

// --- Zooming ----------------------------------------------------------------

namespace {

// The gap a zoomed window leaves to the main window's client edges, and the
// room a caption takes above it.
constexpr int32_t kZoomMargin = 10;
constexpr int32_t kZoomCaptionRoom = 20;

}  // namespace

// Swaps between the saved frame and one that fills the main window. With a main window of 800 by
// 600 at (0, 0), a menu bar of 20 and a caption, the zoomed window is at (10, 50) and measures 780
// by 540.
void VNativeWindow::ToggleZoom() {
  int32_t left = savedLeft_;
  int32_t top = savedTop_;
  int32_t width = savedWidth_;
  int32_t height = savedHeight_;
  if (!zoomed_) {
    // The saved frame is only written on the way to the zoomed state, so zooming back always finds
    // the frame from before.
    GetPosition(&savedLeft_, &savedTop_);
    GetSize(&savedWidth_, &savedHeight_);
    VRectShape main;
    int32_t menuBar = 0;
    if (gEnvironment) {
      gEnvironment->GetMainWindowRect(main);
      menuBar = gEnvironment->GetMenuBarHeight();
    }
    left = main.GetLeft() + kZoomMargin;
    top = main.GetTop() + menuBar + kZoomMargin + (caption_ ? kZoomCaptionRoom : 0);
    width = main.GetLeft() + main.GetWidth() - kZoomMargin - left;
    height = main.GetTop() + main.GetHeight() - kZoomMargin - top;
  }
  const VPaneGuard self(this);
  // Hidden while it moves, so the steps in between are not seen. Hiding gives up the focus, which
  // may delete the window; showing it again takes the focus back.
  Show(false);
  if (!self.IsAlive()) return;
  MoveTo(left, top, kRedrawNone);
  SetSize(width, height, kRedrawNone);
  zoomed_ = !zoomed_;
  Show(true);
}

// --- Dragging ----------------------------------------------------------------

void VNativeWindow::DragWindow() {
  if (window_ == 0) return;
  const VPaneGuard self(this);
  // Holding Control drags the window without bringing the focus to it.
  if (!gEnvironment || !gEnvironment->IsControlDown()) TakeFocus();
  // Leaving here is still free of cleanup, because the regions are created below. A button already
  // released means there is nothing to drag.
  if (!self.IsAlive() || !tbport::StillDown()) return;
  const w32::HRGN drag = w32::CreateRectRgn(0, 0, 0, 0);
  const w32::HRGN limit = w32::CreateRectRgn(0, 0, 0, 0);
  const w32::HRGN front = w32::CreateRectRgn(0, 0, 0, 0);
  tbport::GetWindowStructureRgn(window_, drag);
  // Windows in front of this one cover the desktop where it may be dropped.
  tbport::GetDesktopRgn(limit);
  for (ToolboxPort each = tbport::FrontWindow(); each != 0 && each != window_;
       each = tbport::NextWindow(each)) {
    tbport::GetWindowStructureRgn(each, front);
    w32::CombineRgn(limit, limit, front, w32::RGN_DIFF);
  }
  const ToolboxPort previous = tbport::GetPort();
  const ToolboxPort desktop = tbport::OpenDesktopPort();
  int32_t offset = 0;
  if (desktop != 0) {
    tbport::SetPort(desktop);
    tbport::SetClip(limit);
    ToolboxPoint mouse;
    tbport::GetMouse(&mouse);
    // The offset stays 0 if there is no desktop port, which ends in no move, just like a drag that
    // went nowhere.
    offset = tbport::DragGrayRgn(drag, mouse, tbport::GetPortRect(desktop));
    tbport::SetPort(previous);
    tbport::CloseDesktopPort(desktop);
  }
  // All three regions are freed before the next return, so no path out of the method leaves one
  // behind.
  for (const w32::HRGN region : {drag, limit, front}) w32::DeleteObject(region);
  if (offset == 0 || offset == tbport::kDragOutside) return;
  // The offset packs the horizontal move in the low 16 bits and the vertical in the high 16, both
  // signed: 0xFFFB000A is 10 to the right and 5 up. The casts to 16 bits restore the sign.
  const auto dh = static_cast<int16_t>(offset & 0xFFFF);
  const auto dv = static_cast<int16_t>((static_cast<uint32_t>(offset) >> 16) & 0xFFFF);
  int32_t x = 0;
  int32_t y = 0;
  GetPosition(&x, &y);
  MoveTo(x + dh, y + dv, kRedrawNow);
}
