#include "panes/menus/VMenu.h"

#include <cassert>

#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VOffscreenPort.h"
#include "panes/VCommand.h"
#include "panes/VPane.h"
#include "panes/menus/MenuModule.h"
#include "panes/menus/PopupMenuWindowProc.h"
#include "panes/menus/VGridMenu.h"
#include "panes/menus/VMenuOwner.h"
#include "platform/core/NumberedTable.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/SystemMetrics.h"
#include "services/Win32Utilities.h"

namespace {

enum class MenuKind : uint8_t { kMenu = 1 };

// A chosen command may delete the menu that runs it: PopUp holds the
// menu's token across the choice. Tokens are never reused.
standin::NumberedTable<MenuKind>& MenuTokens() {
  static standin::NumberedTable<MenuKind> tokens;
  return tokens;
}

constexpr uint32_t kLowWordMask = 0xFFFF;
// Redraw mode of the notifications a choice sends: mark for a later update.
constexpr int32_t kNotifyRedraw = 1;

// Look colours of a menu's box: its face, and its lit and shaded edges.
constexpr int32_t kMenuFaceCode = 33;
constexpr int32_t kMenuLightEdgeCode = 0;
constexpr int32_t kMenuDarkEdgeCode = 42;

/// The window whose procedure stands in while the popup is open: the top
/// child of the active window, or the active window itself when it has no
/// child window (pane windows draw their panes without child windows), or,
/// with no window active, the owner's own window; 0 when there is none.
w32::HWND PopupWindow(w32::HWND ownerWindow) {
  const w32::HWND active = w32::GetActiveWindow();
  if (active == 0) return ownerWindow;
  const w32::HWND child = w32::GetTopWindow(active);
  return child != 0 ? child : active;
}

}  // namespace

VMenu::VMenu(std::unique_ptr<VMenuOwner> owner, int32_t commandId)
    : owner_(std::move(owner)), token_(MenuTokens().Issue(MenuKind::kMenu, this)) {
  if (commandId != 0) command_ = FindCommand(commandId);
}

VMenu::VMenu(VPane* owner, int32_t commandId)
    : VMenu(owner != nullptr ? std::make_unique<VPaneMenuOwner>(owner) : nullptr, commandId) {}

VMenu::VMenu(VMenu* parent, int32_t commandId)
    : VMenu(parent != nullptr ? std::make_unique<VParentMenuOwner>(parent) : nullptr,
            commandId) {}

VMenu::~VMenu() {
  MenuTokens().Release(token_);
  DestroyNative();
  if (command_ == nullptr) return;
  command_->RemoveListener(this);
  if (watching_) command_->RemoveMenu(this);
}

void VMenu::Build(VGraphicsPort*, bool, int32_t) {}

void VMenu::ReleaseNative(int32_t) {
  DestroyNative();
  if (command_ != nullptr) command_->RemoveListener(this);
}

void VMenu::Rebuild(VCommand*) {}

VCommand* VMenu::FindCommand(int32_t commandId) {
  return owner_ ? owner_->FindCommand(commandId) : nullptr;
}

void VMenu::ChooseItem(int32_t index) {
  if (command_ == nullptr) return;
  VLong value(index);
  const uint32_t self = token_;
  command_->SetValue(nullptr, &value, false, kNotifyRedraw);
  // A follower of the command may have taken the menu, or the command, away.
  if (FromToken(self) == nullptr || command_ == nullptr) return;
  SendCommand(this, command_->GetId(), 0);
}

void VMenu::MeasureMenu(VGraphicsPort*, int32_t*, int32_t*) {}

void VMenu::DrawItems(VGraphicsPort*, int32_t, int32_t) {}

void VMenu::DrawBackground(VGraphicsPort* port, int32_t width, int32_t height) {
  if (port == nullptr) return;
  port->SetPaintColor(kMenuFaceCode);
  port->PaintRect(0, 0, width, height);
  port->SetLineColor(kMenuLightEdgeCode);
  port->DrawLine(0, 0, 0, height - 1);
  port->DrawLine(0, 0, width - 1, 0);
  port->SetLineColor(kMenuDarkEdgeCode);
  port->DrawLine(width - 1, 1, width - 1, height - 1);
  port->DrawLine(1, height - 1, width - 1, height - 1);
}

int32_t VMenu::TrackItemAt(VGraphicsPort*, int32_t, int32_t, int32_t, int32_t, int32_t,
                           int32_t*) {
  return 0;
}

void VMenu::GetItemRect(int32_t, int32_t*, int32_t*, int32_t*, int32_t*) {}

void VMenu::SetLook(int32_t lookIndex) { lookIndex_ = static_cast<int8_t>(lookIndex); }

VMenuItem* VMenu::ItemAt(int32_t) const { return nullptr; }

void VMenu::DrawItemText(VGraphicsPort*, VMenuItem*, int32_t, bool) {}

void VMenu::DropItemCommand(VCommand* command) {
  if (command == command_) command_ = nullptr;
}

void VMenu::UpdateItem(VCommand*) {}

void VMenu::PopUp(int32_t x, int32_t y, bool alignRight) {
  // One popup at a time: a second one would take the saved procedure's
  // place, and the first window would never get its own back.
  if (GetSavedMenuWindowProc() != nullptr) {
    assert(!"VMenu::PopUp: one popup at a time");
    return;
  }
  const w32::HWND window = PopupWindow(GetOwnerHwnd());
  if (window == 0) return;
  SetLook(lookIndex_);
  {
    VOffscreenPort port(tbport::GetPortDC(tbport::GetPort()));
    // Measured in the look the items are drawn in.
    port.SetLookIndex(lookIndex_);
    Build(&port, true, 0);
    // The menu may take the screen's height; only the widths matter here.
    int32_t width = 0;
    int32_t height = w32::GetSystemMetrics(w32::SM_CYSCREEN);
    MeasureMenu(&port, &width, &height);
  }
  if (native_ == 0) return;
  if (alignRight) x -= TotalWidth();

  const w32::WNDPROC saved = SetWindowProc(window, PopupMenuWindowProc);
  SetSavedMenuWindowProc(saved);
  ResetGridTracking();

  VMenu* chosenMenu = nullptr;
  int16_t chosenPosition = 0;
  if (saved != nullptr &&
      w32::TrackPopupMenuEx(native_, w32::TPM_RIGHTBUTTON, x, y, window, nullptr)) {
    w32::MSG message;
    if (w32::PeekMessageA(&message, window, w32::WM_COMMAND, w32::WM_COMMAND, w32::PM_REMOVE)) {
      const auto id = static_cast<int32_t>(message.wParam & kLowWordMask);
      if (MenuCommandId* record = MenuCommandTable::Lookup(id)) {
        chosenMenu = record->GetMenu();
        chosenPosition = record->GetPosition();
      }
    }
  }
  if (saved != nullptr) SetWindowProc(window, saved);
  SetSavedMenuWindowProc(nullptr);

  const uint32_t self = token_;
  VGridMenuEntry* hovered = GetHoveredGridEntry();
  ResetGridTracking();
  if (chosenMenu != nullptr && chosenPosition != 0) {
    chosenMenu->ChooseItem(chosenPosition);
  } else if (hovered != nullptr) {
    VMenu* grid = hovered->GetMenu();
    if (grid->GetCurrentCell() > 0) grid->ChooseItem(grid->GetCurrentCell());
  }
  // The choice may have closed the window and this menu with it.
  if (FromToken(self) == nullptr) return;
  ReleaseNative(1);
}

bool VMenu::SendCommand(VStreamable* sender, int32_t code, intptr_t argument) {
  return owner_ && owner_->SendCommand(sender, code, argument);
}

VKeyBinding* VMenu::FindKeyBinding(int32_t commandId) {
  return owner_ ? owner_->FindKeyBinding(commandId) : nullptr;
}

VGraphicsPort* VMenu::GetOwnerPort() { return owner_ ? owner_->GetOwnerPort() : nullptr; }

void VMenu::ReleaseOwnerPort() {
  if (owner_) owner_->ReleaseOwnerPort();
}

ToolboxPort VMenu::GetOwnerMacPort() { return owner_ ? owner_->GetOwnerMacPort() : ToolboxPort(); }

w32::HWND VMenu::GetOwnerHwnd() { return owner_ ? owner_->GetOwnerHwnd() : w32::HWND(); }

void VMenu::DestroyNative() {
  if (native_ == 0) return;
  MenuCommandTable::RemoveMenu(this);
  w32::DestroyMenu(native_);
  native_ = 0;
}

int32_t VMenu::GetCommandId() const { return command_ != nullptr ? command_->GetId() : 0; }

void VMenu::SetCommandId(int32_t commandId) {
  if (command_ != nullptr) {
    command_->RemoveListener(this);
    if (watching_) command_->RemoveMenu(this);
  }
  command_ = commandId != 0 ? FindCommand(commandId) : nullptr;
  if (command_ != nullptr && watching_) command_->AddMenu(this);
}

VPane* VMenu::GetOwner() const { return owner_ ? owner_->GetOwnerPane() : nullptr; }

void VMenu::GetTitle(VString& title) { title.Assign(title_); }

void VMenu::SetTitle(VString& title) { title_.Assign(title); }

VMenu* VMenu::FromToken(uint32_t token) {
  return static_cast<VMenu*>(MenuTokens().Resolve(token, MenuKind::kMenu));
}

void VMenu::WatchCommand() {
  if (watching_) return;
  watching_ = true;
  if (command_ != nullptr) command_->AddMenu(this);
}
