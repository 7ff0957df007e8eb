#include "panes/menus/VMenuItem.h"

#include "foundation/resources/VResourceFile.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "panes/VCommand.h"
#include "panes/VKeyBinding.h"
#include "panes/menus/VColorMenu.h"
#include "panes/menus/VPatternMenu.h"
#include "panes/menus/VResourceMenu.h"
#include "panes/menus/VSubMenu.h"
#include "platform/win32/SystemMetrics.h"

namespace {

// Room between an item's icon and its text.
constexpr int32_t kIconGap = 4;
// An icon taller than the row makes the row this much taller than the icon.
constexpr int32_t kIconMargin = 2;

/// A template entry's text: resolved through the file when there is one.
void EntryText(VString& out, VResourceFile* file, const uint8_t* text) {
  if (text == nullptr) return;
  if (file != nullptr) {
    file->ResolveStringReference(out, text);
    return;
  }
  out.SetFromMacPascal(text);
}

}  // namespace

VMenuItem::VMenuItem(VResourceMenu* menu, int32_t commandId) : VMenuEntry(menu) {
  if (menu == nullptr) return;
  if (commandId != 0) command_ = menu->FindCommand(commandId);
  menu->AddItem(this);
  if (command_ != nullptr) menu->WatchItemCommand(command_);
}

VMenuItem::~VMenuItem() {
  if (VResourceMenu* menu = GetResourceMenu()) menu->RemoveItem(this, false);
}

int32_t VMenuItem::Measure(VGraphicsPort*, int32_t rowHeight, int32_t* mark, int32_t* text,
                           int32_t* keyModifiers, int32_t* keyName) {
  *mark = 0;
  *text = 0;
  *keyModifiers = 0;
  *keyName = 0;
  SetHeight(rowHeight);
  return rowHeight;
}

void VMenuItem::Draw(VGraphicsPort*, bool, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void VMenuItem::GetText(VString& text) { text.SetLength(0); }

VResourceMenu* VMenuItem::GetResourceMenu() const {
  return static_cast<VResourceMenu*>(GetMenu());
}

VSeparatorMenuItem::VSeparatorMenuItem(VResourceMenu* menu) : VMenuItem(menu, 0) {
  SetEnabledFlag(false);
}

int32_t VSeparatorMenuItem::Measure(VGraphicsPort*, int32_t rowHeight, int32_t* mark,
                                    int32_t* text, int32_t* keyModifiers, int32_t* keyName) {
  *mark = 0;
  *text = 0;
  *keyModifiers = 0;
  *keyName = 0;
  SetHeight(rowHeight >> 1);
  return GetHeight();
}

VNamedMenuItem::VNamedMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                               VResourceFile* file, const uint8_t* text, int16_t iconId,
                               bool toggle)
    : VMenuItem(menu, commandId) {
  SetToggle(toggle);
  EntryText(text_, file, text);
  if (iconId != 0) icon_ = new VColorIcon(port, file, iconId);
}

VNamedMenuItem::VNamedMenuItem(VResourceMenu* menu, int32_t commandId, VString& text,
                               VColorIcon* icon)
    : VMenuItem(menu, commandId), icon_(icon) {
  text_.Assign(text);
}

VNamedMenuItem::~VNamedMenuItem() { delete icon_; }

int32_t VNamedMenuItem::Measure(VGraphicsPort* port, int32_t rowHeight, int32_t* mark,
                                int32_t* text, int32_t* keyModifiers, int32_t* keyName) {
  int32_t height = rowHeight;
  *mark = w32::GetSystemMetrics(w32::SM_CXMENUCHECK);
  int32_t iconOffset = 0;
  if (icon_ != nullptr) {
    iconOffset = icon_->GetWidth() + kIconGap;
    if (icon_->GetHeight() + kIconMargin > height) height = icon_->GetHeight() + kIconMargin;
  }
  VUniStr255 shown;
  GetText(shown);
  *text = shown.GetLength() > 0 ? static_cast<int32_t>(port->TextWidth(shown)) : ContentWidth(port);
  *text += iconOffset;
  *keyModifiers = 0;
  *keyName = 0;
  VKeyBinding* binding = nullptr;
  if (GetCommand() != nullptr && GetMenu() != nullptr)
    binding = GetMenu()->FindKeyBinding(GetCommand()->GetId());
  if (binding != nullptr) {
    VUniStr255 whole;
    VUniStr255 key;
    binding->GetShortcutText(whole);
    binding->GetKeyName(key);
    *keyName = static_cast<int32_t>(port->TextWidth(key));
    *keyModifiers = static_cast<int32_t>(port->TextWidth(whole)) - *keyName;
  }
  SetHeight(height);
  return height;
}

void VNamedMenuItem::GetText(VString& text) { text.Assign(text_); }

uint8_t VNamedMenuItem::MarkChar(int32_t value, const int32_t* groupValue,
                                 int32_t commandId) const {
  constexpr int32_t kOn = 1;
  constexpr int32_t kMixed = 2;
  if (groupValue != nullptr) {
    if (*groupValue == kMixedGroupChoice) return kMenuMarkMixed;
    return *groupValue == commandId ? kMenuMarkCheck : kMenuMarkNone;
  }
  if (!IsToggle()) return kMenuMarkNone;
  if (value == kMixed) return kMenuMarkMixed;
  return value == kOn ? kMenuMarkCheck : kMenuMarkNone;
}

void VCommandNameMenuItem::GetText(VString& text) {
  if (GetCommand() == nullptr) {
    text.SetLength(0);
    return;
  }
  GetCommand()->GetName(text);
}

VSubMenuItem::VSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                           VResourceFile* file, const uint8_t* text, int16_t iconId)
    : VNamedMenuItem(menu, port, commandId, file, text, iconId, false) {}

VSubMenuItem::~VSubMenuItem() { delete subMenu_; }

void VSubMenuItem::SetLook(int32_t lookIndex) {
  VNamedMenuItem::SetLook(lookIndex);
  if (subMenu_ != nullptr) subMenu_->SetLook(lookIndex);
}

void VSubMenuItem::ReleaseSubMenu(int32_t flag) {
  if (subMenu_ != nullptr) subMenu_->ReleaseNative(flag);
}

void VSubMenuItem::KeepSubMenu(VMenu* menu) {
  if (menu == subMenu_) return;
  delete subMenu_;
  subMenu_ = menu;
}

VMenu* VColorSubMenuItem::GetSubMenu(VGraphicsPort* port) {
  if (SubMenu() == nullptr && GetCommand() != nullptr)
    KeepSubMenu(new VColorMenu(GetMenu(), port, GetCommand()->GetId()));
  return SubMenu();
}

VMenu* VPatternSubMenuItem::GetSubMenu(VGraphicsPort* port) {
  if (SubMenu() == nullptr && GetCommand() != nullptr)
    KeepSubMenu(new VPatternMenu(GetMenu(), port, GetCommand()->GetId()));
  return SubMenu();
}

VFontSubMenuItem::VFontSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                                   VResourceFile* file, const uint8_t* text, int16_t iconId,
                                   bool allFonts)
    : VSubMenuItem(menu, port, commandId, file, text, iconId), allFonts_(allFonts) {}

VMenu* VFontSubMenuItem::GetSubMenu(VGraphicsPort* port) {
  if (SubMenu() == nullptr && GetCommand() != nullptr)
    KeepSubMenu(new VSubMenu(GetMenu(), port, GetCommand()->GetId(), allFonts_));
  return SubMenu();
}

VHierSubMenuItem::VHierSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                                   VResourceFile* file, const uint8_t* text, int16_t iconId)
    : VSubMenuItem(menu, port, commandId, file, text, iconId) {}

VHierSubMenuItem::VHierSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                                   VMenu* subMenu)
    : VSubMenuItem(menu, port, commandId, nullptr, nullptr, 0) {
  KeepSubMenu(subMenu);
}

VMenu* VHierSubMenuItem::GetSubMenu(VGraphicsPort*) { return SubMenu(); }

void VHierSubMenuItem::GetText(VString& text) {
  if (SubMenu() == nullptr) {
    text.SetLength(0);
    return;
  }
  SubMenu()->GetTitle(text);
}
