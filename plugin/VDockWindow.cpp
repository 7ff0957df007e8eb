/*
 * Carries a window with docked bars from construction to teardown, and handles its geometry,
 * focus, commands and messages. The constructors share InitInstance, which either places the
 * window on its own or adopts the host's native window and then reads table, page and rectangle
 * from the area block. Focus messages go to the group in group_, edit commands to the focused
 * pane, and other positive codes to the owner dialog or, without one, to DoCommand. Calls into
 * panes may delete the window, so several methods check a VPaneGuard before they touch members
 * again.
 */
#include "plugin/VDockWindow.h"

#include <algorithm>
#include <utility>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VResourceFile.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "host/VHostBridge.h"
#include "host/VHostCallBlock.h"
#include "panes/VCommand.h"
#include "panes/VCommandList.h"
#include "panes/VCommandTarget.h"
#include "panes/VEventState.h"
#include "panes/VKeyBinding.h"
#include "panes/VNativeWindow.h"
#include "panes/VPaneGuard.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Windows.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VHostDialog.h"
#include "plugin/VPackage.h"
#include "plugin/VToolbar.h"
#include "services/VClipboard.h"

namespace {

// A window made without an area starts at (0, 0) with this size.
constexpr int32_t kDetachedSide = 200;
// The edit menu's texts: STR# 9002, undo and redo while possible, then
// while not.
constexpr int16_t kUndoTextList = 9002;
constexpr int16_t kUndoPossible = 1;
constexpr int16_t kRedoPossible = 2;
constexpr int16_t kUndoImpossible = 3;
constexpr int16_t kRedoImpossible = 4;
constexpr int32_t kUndoRedoFlags = kEditCanUndo | kEditCanRedo;
// Selector 66: the window's title for the host.
constexpr int32_t kWindowTitleSelector = 66;
constexpr int32_t kWindowTitleMax = 80;
// Commands the window answers itself.
constexpr int32_t kCommandDetach = 20;

}  // namespace

// --- Construction -----------------------------------------------------------------

VDockWindow::VDockWindow(int32_t windowId, void* hostAreaBlock)
    : VDockHost(nullptr), windowId_(windowId) {
  InitInstance(hostAreaBlock);
  // Has to run before the layout file is acquired below, because it fills title_, which the
  // package is given along with the id.
  TakeIdentity();
  VPackage* package = VPackage::GetPackage();
  if (package != nullptr && hostAreaBlock != nullptr)
    layoutFile_ = package->AcquireSharedResourceFile(static_cast<int16_t>(windowId), title_);
}

VDockWindow::VDockWindow(int32_t windowId) : VDockHost(nullptr), windowId_(windowId) {
  InitInstance(nullptr);
  TakeIdentity();
}

// With package id 15000 and window id 3 the resource id is 15003 and the title is string 3 of list
// 15000 without its first character. Without a package the resource id is the window id alone.
void VDockWindow::TakeIdentity() {
  VPackage* package = VPackage::GetPackage();
  const int32_t packageId = package != nullptr ? package->GetResourceID() : 0;
  resourceId_ = packageId + windowId_;
  // The routine name numbered by the window id; its first character marks
  // the routine as an area's.
  if (VResourceFile* file = VPackage::GetResourceFile()) {
    file->GetIndexedString(title_, static_cast<int16_t>(packageId), static_cast<int16_t>(windowId_));
    if (title_.GetLength() > 0) title_.Delete(1, 1);
  }
  VPane::SetTitle(title_);
}

// --- host-form dialogs ---

VDockWindow::VDockWindow(VHostDialog* dialog, VString& name, void* hostAreaBlock)
    : VDockHost(nullptr),
      windowId_(0),
      dialogToken_(dialog != nullptr ? dialog->GetToken() : 0),
      dialogWindow_(true),
      noOwnerDialog_(dialog == nullptr) {
  // dialogWindow_ is set in the initialiser list because InitInstance reads it to decide whether
  // the window enters the package's area list.
  InitInstance(hostAreaBlock);
  title_.Assign(name);
  VPane::SetTitle(title_);
  if (dialog != nullptr) dialog->AddPane(this);
}

void VDockWindow::InitInstance(void* hostAreaBlock) {
  group_ = new VCommandTarget(this);
  commands_ = new VCommandList;
  VPackage* package = VPackage::GetPackage();
  if (hostAreaBlock == nullptr) {
    if (package != nullptr) package->AddDetachedWindow(this);
    madeWithoutArea_ = true;
    // This still runs inside the constructor, where virtual calls stop at this class: a derived
    // window's overrides do not see the first placement.
    MoveTo(0, 0, kRedrawNone);
    VDockHost::SetSize(kDetachedSide, kDetachedSide, kRedrawNone);
    return;
  }
  // A dialog's windows are the dialog's.
  if (!dialogWindow_ && package != nullptr) package->AddAreaWindow(this);
  // The parent must be known before TakeAreaData moves the window, since MoveTo updates the origin
  // itself when there is none.
  AdoptNativeWindow();
  VHostAreaBlock block(hostAreaBlock);
  block.SetInstance(GetInstanceToken());
  TakeAreaData(block);
}

void VDockWindow::AdoptNativeWindow() {
  const ToolboxPort port = tbport::GetPort();
  const w32::HWND hwnd = tbport::GetWindowHwnd(port);
  // A port that is no window of the layer (an offscreen one) has nothing
  // to wrap.
  if (hwnd == 0) return;
  VNativeWindow* native = VNativeWindow::FindByHwnd(hwnd);
  // Areas in the same host window share one wrapper: it is made when the lookup by handle finds
  // none, and LeaveNativeWindow deletes it once it has no children.
  if (native == nullptr) native = new VNativeWindow(nullptr, port);
  nativeWindow_ = native;
  SetParentQuiet(native);
}

void VDockWindow::TakeAreaData(VHostAreaBlock& block) {
  uint8_t* event = block.GetEvent();
  if (event != nullptr && VHostAreaEvent(event).GetCode() == kAreaOpened) {
    const VHostAreaEvent record(event);
    // A value of -1 means no table and is stored as 0, which then also resets the page to -1
    // below.
    const int32_t table = record.GetWhen();
    table_ = static_cast<int16_t>(table == -1 ? 0 : table);
    page_ = record.GetWhereH();
  } else {
    // Only a 602 whose record the host names has one: another code, or a
    // 602 with message 0, reads as no table.
    const VHostAreaOpening opening = VHostAreaOpening::Of(block);
    table_ = opening.GetTable();
    page_ = opening.GetPage();
  }
  if (table_ != 0) {
    block.GetAreaName(areaName_);
    interprocess_ = event != nullptr ? event[VHostAreaEvent::kWhereV] : 0;
  } else {
    interprocess_ = 0;
    page_ = -1;
  }
  // Only the height takes the extra line here; the events' geometry adds
  // it on both sides.
  FollowAreaRect(block, false, table_ <= 0);
}

VDockWindow::~VDockWindow() {
  // The tree goes while the group and the lists it reaches still live.
  Close();
  // The group writes its reference count through the pointer. At 1 or less this window is the last
  // holder and deletes the group; at 3, say, it only gives up its own reference. group_ is cleared
  // first, so messages that reach the window meanwhile find no group.
  if (group_ != nullptr) {
    VCommandTarget* group = group_;
    group_ = nullptr;
    int32_t references = 0;
    group->HandleMessage(this, kMsgGetFocusGroupReferences, reinterpret_cast<intptr_t>(&references));
    if (references <= 1) {
      delete group;
    } else {
      group->HandleMessage(this, kMsgFocusGroupReference, 0);
    }
  }
  keyBindings_.RemoveAll(true);
  delete commands_;
  commands_ = nullptr;
  delete binding_;
  binding_ = nullptr;
  delete port_;
  port_ = nullptr;
  // The dialog may have gone first: its token then resolves to nothing.
  if (VHostDialog* dialog = GetOwnerDialog()) dialog->RemovePane(this);
  if (VPackage* package = VPackage::GetPackage()) {
    if (madeWithoutArea_) {
      package->RemoveDetachedWindow(this);
    } else {
      package->RemoveAreaWindow(this);
    }
  }
  LeaveNativeWindow();
  if (configuration_ != 0 && gMemoryManager != nullptr) gMemoryManager->DisposeHandle(configuration_);
  configuration_ = 0;
  if (VPackage* package = VPackage::GetPackage()) package->ReleaseSharedResourceFile(layoutFile_);
  layoutFile_ = nullptr;
}

void VDockWindow::LeaveNativeWindow() {
  VNativeWindow* native = nativeWindow_;
  if (native == nullptr) return;
  nativeWindow_ = nullptr;
  // The parent is cleared before the children are counted below; otherwise this window would still
  // count and the wrapper would never be deleted.
  SetParentQuiet(nullptr);
  const w32::HWND hwnd = native->GetHwnd();
  // A null rectangle validates the whole client area, so no paint stays pending for it.
  if (hwnd != 0) w32::ValidateRect(hwnd, nullptr);
  // The wrapper of the host's window goes with its last area.
  if (native->CountChildren() == 0) delete native;
}

VHostDialog* VDockWindow::GetOwnerDialog() const {
  return static_cast<VHostDialog*>(
      standin::Tokens().Resolve(dialogToken_, standin::TokenKind::kHostDialog));
}

void VDockWindow::GetTitle(VString& title) { title.Assign(title_); }

// --- Hooks -----------------------------------------------------------------------

void VDockWindow::OnAreaOpened(void*, int32_t) {}

void VDockWindow::InitWithoutArea() {}

void VDockWindow::OnAreaClosing() {}

bool VDockWindow::CanClose(bool) { return true; }

void VDockWindow::EndEditing() {}

void VDockWindow::DrawPlaceholder(VGraphicsPort*) {}

void VDockWindow::PrepareDrop(uint8_t*) {}

// The result becomes HandleMessage's answer, so by default a command that gets this far counts as
// handled.
bool VDockWindow::DoCommand(VStreamable*, int32_t, intptr_t) { return true; }

bool VDockWindow::HandleUnboundCommandKey(int32_t) { return false; }

void VDockWindow::OnDetached() {}

void VDockWindow::OnReattached() {}

void VDockWindow::Detach() {
  // No window of its own yet: the window stays where it is, live.
  state_ = kLive;
}

// --- Geometry and state ------------------------------------------------------------

void VDockWindow::MoveTo(int32_t x, int32_t y, int32_t redrawMode) {
  int32_t ox = 0;
  int32_t oy = 0;
  GetPosition(&ox, &oy);
  if (ox == x && oy == y) return;
  // In the native window (origin 0, 0) the position is the origin; without
  // one the children still take the area's place in the host's window.
  VDockHost::MoveTo(x, y, redrawMode);
  if (GetParent() == nullptr) VContainerPane::UpdateOrigin(false);
}

void VDockWindow::SetMinimumSize(int32_t width, int32_t height) {
  minWidth_ = static_cast<int16_t>(width);
  minHeight_ = static_cast<int16_t>(height);
  UpdateLiveState();
}

void VDockWindow::UpdateLiveState() {
  // An area without a table keeps its state whatever its size. For the rest one short side is
  // enough: with a minimum of 200 x 100, an area of 180 x 300 gives the placeholder, while exactly
  // 200 x 100 is live.
  if (table_ <= 0 && !madeWithoutArea_) return;
  if (state_ == kDetached || state_ == kReattachRequested) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  state_ = width < minWidth_ || height < minHeight_ ? kPlaceholder : kLive;
}

// Only notes the wish in state_. A repeated request finds kDetachRequested and changes nothing.
void VDockWindow::RequestDetach() {
  if (state_ == kPlaceholder || state_ == kLive) state_ = kDetachRequested;
}

void VDockWindow::RequestReattach() {
  if (state_ == kDetached) state_ = kReattachRequested;
}

bool VDockWindow::FollowAreaRect(VHostAreaBlock& block, bool addColumn, bool addLine) {
  const uint8_t* rect = block.GetRect();
  if (rect == nullptr) return false;
  const ToolboxRect area = VHostAreaBlock::ReadRect(rect);
  // A rectangle from (10, 20) to (110, 70) gives 100 x 50, or 101 x 51 with both extras.
  const int32_t width = area.right - area.left + (addColumn ? 1 : 0);
  const int32_t height = area.bottom - area.top + (addLine ? 1 : 0);
  int32_t x = 0;
  int32_t y = 0;
  int32_t oldWidth = 0;
  int32_t oldHeight = 0;
  GetPosition(&x, &y);
  GetSize(&oldWidth, &oldHeight);
  // The extras are part of the comparison, so an area followed with other flags than last time
  // counts as changed even when its rectangle is the same.
  if (x == area.left && y == area.top && width == oldWidth && height == oldHeight) return false;
  MoveTo(area.left, area.top, kRedrawLater);
  SetSize(width, height, kRedrawLater);
  return true;
}

// --- Binding ----------------------------------------------------------------------

VHostBinding* VDockWindow::GetHostBinding() {
  // The table, name and scope are read at the first call, so they must be set by then; later
  // changes do not rebind. NewHostBinding is virtual: called from a constructor, a derived
  // window's version would not be used. If it returns null, the next call tries again.
  if (binding_ == nullptr) {
    binding_ = NewHostBinding();
    if (binding_ != nullptr) binding_->BindToHostField(table_, areaName_, interprocess_ != 0);
  }
  return binding_;
}

// --- Title ------------------------------------------------------------------------

void VDockWindow::SetTitle(VString& title) {
  VDockHost::SetTitle(title);
  title_.Assign(title);
  // An area without a table passes its title to the host, and a detached window to its own native
  // window. In the other cases the title is just stored.
  if (!madeWithoutArea_ && table_ <= 0) {
    TellHostTitle(title);
    return;
  }
  if (state_ == kDetached && nativeWindow_ != nullptr) nativeWindow_->SetTitle(title);
}

void VDockWindow::TellHostTitle(VString& title) {
  VHostCallBlock block;
  uint8_t chars[kWindowTitleMax] = {};
  // The title is converted to the Mac character set with room for 80 characters; the count
  // returned, not a terminator, sets the length of the Pascal string.
  const int32_t count = title.GetChars8(chars, kWindowTitleMax, kMacCharset);
  block.SetPascal(VHostCallBlock::kText, chars, count, kWindowTitleMax);
  block.SetU32(VHostCallBlock::kHandle, GetInstanceToken());
  block.SetU32(VHostCallBlock::kFifthLong, nativeWindow_ != nullptr ? nativeWindow_->GetMacPort() : 0);
  VHostBridge::Call(kWindowTitleSelector, &block);
}

// --- Pane slots -------------------------------------------------------------------

bool VDockWindow::IsActiveWindow() const {
  return nativeWindow_ != nullptr && nativeWindow_->IsActiveWindow();
}

VPane* VDockWindow::GetWindow() const { return nativeWindow_; }

void VDockWindow::SetFocusable(bool focusable) {
  if (focusable == IsFocusable()) return;
  // The flag alone: the window is no member of its own group's Tab order.
  VCommandTarget* group = std::exchange(group_, nullptr);
  VPane::SetFocusable(focusable);
  group_ = group;
}

void VDockWindow::ShowFloatingBars(bool follow) {
  for (VToolbar* bar : BarsAt(kEdgeFloating)) {
    // A floating bar shows only in a window of its own; one still kept in
    // the dock stays hidden.
    if (follow && bar->GetParent() == this) continue;
    // Without follow the bar is hidden whatever its layout says. With it, IsLayoutVisible decides,
    // so a bar that the layout hides does not appear when the focus returns.
    bar->Show(follow && bar->IsLayoutVisible());
  }
}

void VDockWindow::LoseFocus(VPane*) {
  const VPaneGuard self(this);
  // Resigning can run pane code that deletes this window, hence the check before the flag and the
  // bars are touched.
  if (group_ != nullptr) group_->ResignCurrent();
  if (!self.IsAlive()) return;
  SetFocusFlag(false);
  ShowFloatingBars(false);
}

void VDockWindow::TakeFocus() {
  const VPaneGuard self(this);
  // The flag comes first because UpdateEditCommands depends on it: without the focus it would ask
  // for the default pane instead of the focused one and would not tell the host.
  SetFocusFlag(true);
  if (group_ != nullptr) group_->BecomeCurrent();
  if (!self.IsAlive()) return;
  UpdateEditCommands(kEditUpdateAlways);
  if (!self.IsAlive()) return;
  ShowFloatingBars(true);
}

bool VDockWindow::CanLoseFocus() { return group_ == nullptr || group_->CanFocusLeave(); }

VPane* VDockWindow::FindTarget(const VPoint& point, bool) {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  int32_t ox = 0;
  int32_t oy = 0;
  GetOrigin(&ox, &oy);
  // With the origin at (100, 50), the host point (130, 70) becomes (30, 20) in the window.
  return VDockHost::FindTarget(VPoint(x - ox, y - oy), false);
}

void VDockWindow::Draw(VGraphicsPort* port) {
  if (state_ == kPlaceholder) {
    DrawPlaceholder(port);
    return;
  }
  VDockHost::Draw(port);
}

void VDockWindow::DrawContent(VGraphicsPort* port) {
  if (GetDrawMode() != 0) return;
  if (lookBackground_ != 0) {
    DrawLookPart(port, kElementBackground, kStateOff, nullptr, nullptr, 0);
    return;
  }
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SetBackColor(0);
  port->EraseRect(0, 0, width, height);
}

bool VDockWindow::HandleClick(VEventState& event) {
  VPane* focus = nullptr;
  if (!event.IsButtonUp() && group_ != nullptr)
    group_->HandleMessage(this, kMsgGetFocus, reinterpret_cast<intptr_t>(&focus));
  if (focus != nullptr && focus != this) {
    // A focused pane in another window never holds the click.
    int32_t ox = 0, oy = 0, h = 0, v = 0;
    GetOrigin(&ox, &oy);
    event.Get(&h, &v);
    // The reverse of FindTarget's shift: (30, 20) at origin (100, 50) is tested as (130, 70). The
    // ports tell whether the focused pane is in the same window.
    if (FocusHoldsClick(focus, focus->GetMacPort() == GetMacPort(), h + ox, v + oy)) return true;
  }
  return VDockHost::HandleClick(event);
}

void VDockWindow::HandleMouseWheel(VEventState& event) { GiveWheelToChild(event); }

VKeyBinding* VDockWindow::FindKeyBinding(int32_t command) {
  return FindBindingOfCommand(keyBindings_, command);
}

VCommand* VDockWindow::FindCommand(int32_t command) {
  return commands_ != nullptr ? commands_->Get(command) : nullptr;
}

void VDockWindow::GetOrigin(int32_t* x, int32_t* y) const {
  if (GetParent() == nullptr) {
    GetPosition(x, y);
    return;
  }
  VDockHost::GetOrigin(x, y);
}

void VDockWindow::GetVisibleRegion(VRegionShape* region) const {
  if (!visibleRecorded_) {
    VDockHost::GetVisibleRegion(region);
    return;
  }
  region->SetRect(visible_);
}

// --- Commands ---------------------------------------------------------------------

VCommand* VDockWindow::AddCommand(int32_t id, int32_t group) {
  if (commands_ == nullptr) return nullptr;
  VCommand* command = commands_->Get(id);
  if (command == nullptr) {
    VUniStr31 none;
    command = commands_->Add(id, none);
  }
  // The group's own command must already be in the list; with an unknown group id the command is
  // still returned, but ungrouped. The GetGroup test keeps a repeated call from adding the same
  // member twice.
  VCommand* radio = group != 0 ? commands_->Get(group) : nullptr;
  if (command != nullptr && radio != nullptr && command->GetGroup() != radio) {
    command->SetGroup(radio);
    radio->AddMember(command);
  }
  return command;
}

void VDockWindow::RemoveCommand(int32_t id) {
  if (commands_ != nullptr) commands_->Delete(id);
}

// --- Messages ---------------------------------------------------------------------

bool VDockWindow::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  // Relies on the focus codes being one unbroken range. Without a group they are answered as not
  // handled.
  if (code >= kMsgGetFocusGroup && code <= kMsgLostFocus)
    return group_ != nullptr && group_->HandleMessage(sender, code, argument);
  const VPaneGuard self(this);
  switch (code) {
    case kMsgDetach:
      // The pane is going away, so the pointer to it must not outlive this message; the group is
      // told as well.
      if (sender == mousePane_) mousePane_ = nullptr;
      return group_ != nullptr && group_->HandleMessage(sender, code, argument);
    case kMsgDeactivate:
      LoseFocus(nullptr);
      if (self.IsAlive()) Activate(false);
      if (self.IsAlive()) Invalidate(kRedrawNow);
      return true;
    case kMsgActivate:
      Activate(true);
      if (self.IsAlive()) TakeFocus();
      if (self.IsAlive()) Invalidate(kRedrawNow);
      return true;
    case kMsgMayMoveFocus:
      if (!HasFocus() && !madeWithoutArea_ && table_ > 0) {
        // The host moves its focus to the area object, and tells the
        // window later with event 21.
        VUniStr31 name;
        name.Assign(areaName_);
        VHostBridge::Service306(name, interprocess_ != 0 ? kInterprocessScope : kProcessScope);
      }
      // True only if the window already had the focus or received it during the call to the host.
      return self.IsAlive() && HasFocus();
    case kMsgMayShowTip:
      return IsActiveWindow();
    case kMsgCloseRequest:
      return DoCommand(sender, code, argument);
    case kMsgIdleNow:
      IdleTree(true);
      return true;
    case kMsgGetCurrentPane:
      *reinterpret_cast<VPane**>(argument) = mousePane_;
      return true;
    case kMsgDrawGrowBox:
      // For a window with a table the message counts as handled and nothing is drawn.
      if (table_ <= 0 && nativeWindow_ != nullptr)
        return nativeWindow_->HandleMessage(sender, code, argument);
      return true;
    case kCommandDetach:
      // A live window asks to detach and a detached one to come back; in the other states
      // RequestReattach does nothing.
      if (state_ == kLive) {
        RequestDetach();
      } else {
        RequestReattach();
      }
      return true;
    case kCommandToolbarsDialog:
      return ShowToolbarsDialog();
    default:
      break;
  }
  if (code >= kEditUndo && code <= kEditSelectAll) return ForwardEditCommand(sender, code, argument);
  // Codes of 0 or below that no case above took are not commands, so they never reach the dialog
  // or DoCommand. The close request does reach DoCommand, but by its own case and past the dialog.
  if (code <= 0) return false;
  if (VHostDialog* dialog = GetOwnerDialog()) {
    // Copied because the command may delete this window as well as the dialog; after the call
    // neither dialogToken_ nor the dialog pointer may be used unchecked.
    const uint32_t dialogToken = dialogToken_;
    const bool handled = dialog->OnAreaCommand(sender, code, argument);
    // The dialog may have closed itself.
    if (standin::Tokens().Resolve(dialogToken, standin::TokenKind::kHostDialog) == dialog)
      dialog->RefreshAfterCommand();
    return handled;
  }
  return DoCommand(sender, code, argument);
}

bool VDockWindow::ForwardEditCommand(VStreamable* sender, int32_t code, intptr_t argument) {
  // The focused pane passes what it does not take up its chain, back here.
  if (forwardingEdit_ || group_ == nullptr) return false;
  VPane* focus = nullptr;
  group_->HandleMessage(this, kMsgGetFocus, reinterpret_cast<intptr_t>(&focus));
  if (focus == nullptr || focus == this) return false;
  const VPaneGuard self(this);
  // While this is set, an edit command that the pane hands back up its chain is refused above
  // instead of being sent down again without end. It is a member, so it is reset only if the
  // window survived the call.
  forwardingEdit_ = true;
  const bool handled = focus->HandleMessage(sender, code, argument);
  if (self.IsAlive()) forwardingEdit_ = false;
  return handled;
}

// --- Edit commands to the host ----------------------------------------------------

VPane* VDockWindow::EditPane() {
  if (group_ == nullptr) return nullptr;
  VPane* pane = nullptr;
  const int32_t question = HasFocus() ? kMsgGetFocus : kMsgGetDefaultFocus;
  group_->HandleMessage(this, question, reinterpret_cast<intptr_t>(&pane));
  return pane;
}

void VDockWindow::UpdateEditCommands(int32_t mode) {
  const VPaneGuard self(this);
  VPane* pane = EditPane();
  int32_t flags = pane != nullptr ? pane->GetEditFlags() : 0;
  // The pane's flag only says that it can paste. It is cleared here and set again once the
  // clipboard is found to hold a type the pane accepts.
  if ((flags & kEditCanPaste) != 0) {
    flags &= ~kEditCanPaste;
    if (pane != nullptr && gClipboard != nullptr) {
      // The types the scrap holds now, the last first.
      for (int32_t index = gClipboard->Refresh(); index >= 1; --index) {
        if (!pane->AcceptsScrapType(gClipboard->FlavorAt(index))) continue;
        flags |= kEditCanPaste;
        break;
      }
    }
  }
  if (!self.IsAlive()) return;
  int32_t undoRedo = 0;
  // Undo and redo come from the pane if it is modified, else from the window if that is modified,
  // else both are off, whatever the pane's own flags say.
  if (pane != nullptr && pane->IsModified()) {
    undoRedo = flags & kUndoRedoFlags;
  } else if (IsModified()) {
    undoRedo = GetEditFlags() & kUndoRedoFlags;
  }
  flags = (flags & ~kUndoRedoFlags) | undoRedo;

  VUniStr31 undoText;
  VUniStr31 redoText;
  // Without a resource file both texts stay empty.
  if (VResourceFile* file = VPackage::GetResourceFile()) {
    file->GetIndexedString(undoText, kUndoTextList,
                           (undoRedo & kEditCanUndo) != 0 ? kUndoPossible : kUndoImpossible);
    file->GetIndexedString(redoText, kUndoTextList,
                           (undoRedo & kEditCanRedo) != 0 ? kRedoPossible : kRedoImpossible);
  }
  // What the commands showed before tells whether anything changed.
  bool changed = false;
  if (commands_ != nullptr) {
    for (int32_t number = kEditUndo; number <= kEditSelectAll; ++number) {
      // Command n has bit n - 1 in the flags, so number 3 tests the value 4.
      const bool wanted = (flags & (1 << (number - 1))) != 0;
      if (commands_->Get(number) != nullptr && commands_->IsEnabled(number) != wanted) changed = true;
    }
    for (const auto& [number, text] : {std::pair<int32_t, VString*>{kEditUndo, &undoText},
                                       std::pair<int32_t, VString*>{kEditRedo, &redoText}}) {
      VCommand* command = commands_->Get(number);
      if (command == nullptr) continue;
      VUniStr255 name;
      command->GetName(name);
      if (name.Compare(*text, 1) != 0) changed = true;
    }
    // Has to follow both comparisons, since it overwrites the states and names they read.
    commands_->SetEditCommands(flags, undoText, redoText, kRedrawLater);
  }
  if (!self.IsAlive()) return;
  if (!HasFocus() || state_ == kDetached) return;
  // In kEditUpdateChanged mode the host hears only of a difference. Without a command list there
  // is nothing to compare, so then only kEditUpdateAlways reaches it.
  if (mode != kEditUpdateAlways && !changed) return;
  VHostBridge::Service307(flags, undoText, redoText);
}
