/*
 * Measures and draws the rows of a resource menu, and supplies the sub-menus that some rows open.
 * A row given a menu looks up its command there and joins the menu's list while being constructed,
 * and leaves the list in its destructor. Measure stores the row's height and reports its column
 * widths. Draw reads that stored height and takes the column widths as arguments, so Measure has
 * to run first. Text, check mark, enabled state and shortcut are asked for again at each drawing,
 * so a row follows its command without being rebuilt. Sub-menu rows own the menu they open, and
 * the mark icons are shared by all rows through one global cache.
 */
#include "panes/menus/VMenuItem.h"

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "panes/VCommand.h"
#include "panes/VKeyBinding.h"
#include "panes/menus/MenuModule.h"
#include "panes/menus/VColorMenu.h"
#include "panes/menus/VPatternMenu.h"
#include "panes/menus/VResourceMenu.h"
#include "panes/menus/VSubMenu.h"
#include "platform/win32/SystemMetrics.h"
#include "services/VEnvironment.h"

namespace {

// Room between an item's icon and its text.
constexpr int32_t kIconGap = 4;
// An icon taller than the row makes the row this much taller than the icon.
constexpr int32_t kIconMargin = 2;
// Between the text column and the key column.
constexpr int32_t kKeyColumnGap = 13;

// Look colours of a menu row.
constexpr int32_t kSelectedBackCode = 34;
constexpr int32_t kPlainBackCode = 33;
constexpr int32_t kXpBackCode = 0;
constexpr int32_t kSelectedTextCode = 32;
constexpr int32_t kEnabledTextCode = 25;
constexpr int32_t kDisabledTextCode = 29;
constexpr int32_t kEmbossCode = 20;
// The look whose disabled items are embossed.
constexpr int32_t kEmbossingLook = 2;

// Icon modes of DrawColorIcon.
constexpr int32_t kIconFullColour = 0;
constexpr int32_t kIconSilhouette = 1;
constexpr int32_t kIconEmbossed = 2;
constexpr int32_t kIconWhite = 3;

// From these system kinds on, the looks below leave separators to the
// system.
constexpr int32_t kNewerSystems = 0x1000;

/// The mark icons by name, in the order of their mark characters.
constexpr const char* kMarkIconNames[kMenuMarkIconCount] = {"WinCheck", "WinBullet", "WinMixed"};

/// The icon of a mark ('0', '1' or '2'), loaded from the plug-in's file on
/// first use; null for another mark and for an icon that is not there (it
/// is looked for once: the cache keeps the empty icon).
VColorIcon* MarkIcon(uint8_t mark, VGraphicsPort* port) {
  if (mark < kMenuMarkCheck || mark > kMenuMarkMixed) return nullptr;
  const int32_t index = mark - kMenuMarkCheck;
  if (gMenuMarkIcons[index] == nullptr)
    gMenuMarkIcons[index] = new VColorIcon(port, GetPlugInResourceFile(), kMarkIconNames[index]);
  auto* icon = static_cast<VColorIcon*>(gMenuMarkIcons[index]);
  return icon->IsLoaded() ? icon : nullptr;
}

/// The text at (x, baseline); embossed, it goes one pixel right and down
/// in the emboss colour first.
void DrawRowText(VGraphicsPort* port, VString& text, int32_t x, int32_t baseline,
                 int32_t textCode, bool embossed) {
  port->MoveTo(x, baseline);
  // The shifted copy goes down first so that the real text covers it. The pen is saved after
  // MoveTo, so RestorePen brings it back to the start of the text for the final DrawText, which
  // does no positioning of its own.
  if (embossed) {
    port->SavePen();
    port->SetTextColor(kEmbossCode);
    port->PushOrigin(1, 1);
    port->DrawText(text);
    port->PopOrigin();
    port->RestorePen();
    port->SetTextColor(textCode);
  }
  port->DrawText(text);
}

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

// Without a menu the row keeps no command and joins no list. AddItem runs while only this base
// part is constructed, so a virtual call made on the item from there reaches VMenuItem's version,
// not the derived row's.
VMenuItem::VMenuItem(VResourceMenu* menu, int32_t commandId) : VMenuEntry(menu) {
  if (menu == nullptr) return;
  if (commandId != 0) command_ = menu->FindCommand(commandId);
  menu->AddItem(this);
  if (command_ != nullptr) menu->WatchItemCommand(command_);
}

// Derived destructors have already run here, so a row's icon and sub-menu are gone while the menu
// still lists it. RemoveItem must therefore not count on anything the derived classes add.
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

// The cast is unchecked: it rests on the constructor accepting nothing but a VResourceMenu.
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
  // Half a row, rounded down: a row height of 17 gives 8, and Draw then puts the line at 4.
  SetHeight(rowHeight >> 1);
  return GetHeight();
}

void VSeparatorMenuItem::Draw(VGraphicsPort* port, bool, int32_t width, int32_t, int32_t,
                              int32_t, int32_t) {
  const int32_t look = GetLookIndex();
  const bool systemDrawn = look == -1 || look == 3 || look == 4;
  if (systemDrawn && VEnvironment::GetSystemKind() >= kNewerSystems) return;
  port->DrawElement(kElementMenuSeparator, kStateOff, 0, GetHeight() / 2, width, 0, nullptr);
}

VNamedMenuItem::VNamedMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                               VResourceFile* file, const uint8_t* text, int16_t iconId,
                               bool toggle)
    : VMenuItem(menu, commandId) {
  SetToggle(toggle);
  EntryText(text_, file, text);
  if (iconId != 0) icon_ = new VColorIcon(port, file, iconId);
}

// Takes ownership of the icon, which may be null; the destructor deletes it.
VNamedMenuItem::VNamedMenuItem(VResourceMenu* menu, int32_t commandId, VString& text,
                               VColorIcon* icon)
    : VMenuItem(menu, commandId), icon_(icon) {
  text_.Assign(text);
}

VNamedMenuItem::~VNamedMenuItem() { delete icon_; }

// Reports the width each column needs for this row. The text column includes the icon and its gap:
// with a row height of 16, a 16 by 16 icon adds 20 to the text width and raises the row to 18. No
// font is chosen here, so the caller must have set the port to the one Draw will use. The gap
// before the key column is not included either; Draw adds it.
int32_t VNamedMenuItem::Measure(VGraphicsPort* port, int32_t rowHeight, int32_t* mark,
                                int32_t* text, int32_t* keyModifiers, int32_t* keyName) {
  int32_t height = rowHeight;
  *mark = w32::GetSystemMetrics(w32::SM_CXMENUCHECK);
  int32_t iconOffset = 0;
  if (icon_ != nullptr) {
    iconOffset = icon_->GetWidth() + kIconGap;
    if (icon_->GetHeight() + kIconMargin > height) height = icon_->GetHeight() + kIconMargin;
  }
  // GetText is virtual, so the derived row's own text is measured. An empty text means the row
  // draws its own content, and ContentWidth answers instead, matching the DrawContent branch in
  // Draw.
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
    // The modifier part is what remains of the whole shortcut without its key: if the whole is 40
    // wide and the key 8, the modifiers take 32.
    binding->GetKeyName(key);
    *keyName = static_cast<int32_t>(port->TextWidth(key));
    *keyModifiers = static_cast<int32_t>(port->TextWidth(whole)) - *keyName;
  }
  SetHeight(height);
  return height;
}

void VNamedMenuItem::Draw(VGraphicsPort* port, bool selected, int32_t width, int32_t markWidth,
                          int32_t textWidth, int32_t keyModifierWidth, int32_t keyNameWidth) {
  if (port == nullptr) return;
  VCommand* command = GetCommand();
  // A row without a command draws as disabled whatever its own flag says.
  const bool enabled = IsEnabled() && command != nullptr && command->IsEnabled();
  const bool embossed = GetLookIndex() == kEmbossingLook && !enabled && !selected;
  int32_t back = kPlainBackCode;
  if (selected) {
    back = kSelectedBackCode;
  } else if (VEnvironment::GetSystemKind() == kSystemXpOrLater) {
    back = kXpBackCode;
  }
  // Being selected does not hide the disabled state: such a row has the selected background but
  // keeps the disabled text colour.
  const int32_t textCode =
      selected && enabled ? kSelectedTextCode : (enabled ? kEnabledTextCode : kDisabledTextCode);
  const int32_t height = GetHeight();
  port->SetPaintColor(back);
  port->PaintRect(0, 0, width, height);
  port->SetTextColor(textCode);
  port->SetFontByCode(IsSmall() ? 1 : 0);
  // Centres the line in the row, then goes down to the baseline. With height 20, line height 14
  // and ascent 11 this is 3 + 11 + 1 = 15. The font has to be set before this, since both metrics
  // depend on it.
  const int32_t baseline = ((height - port->GetLineHeight()) >> 1) + port->GetFontAscent() + 1;

  if (command != nullptr) {
    // A group's value is the id of its chosen command. MarkChar receives a pointer so that null
    // can mean "no group", which a value of 0 could not express.
    int32_t groupValue = 0;
    if (VCommand* group = command->GetGroup()) groupValue = group->GetLongValue();
    const uint8_t mark = MarkChar(command->GetLongValue(),
                                  command->GetGroup() != nullptr ? &groupValue : nullptr,
                                  command->GetId());
    if (VColorIcon* icon = MarkIcon(mark, port)) {
      icon->SetOrigin(0, (height - icon->GetHeight()) / 2);
      // Selection outranks the other states. The silhouette is left for a disabled, unselected row
      // in a look that does not emboss.
      int32_t mode = kIconSilhouette;
      if (selected) {
        mode = kIconWhite;
      } else if (embossed) {
        mode = kIconEmbossed;
      } else if (enabled) {
        mode = kIconFullColour;
      }
      port->DrawColorIcon(*icon, mode);
    }
  }

  VUniStr255 shown;
  GetText(shown);
  if (shown.GetLength() == 0) {
    DrawContent(port, selected, width, markWidth, textWidth, keyModifierWidth, keyNameWidth);
  } else {
    int32_t iconOffset = 0;
    if (icon_ != nullptr) {
      icon_->SetOrigin(markWidth, (height - icon_->GetHeight()) / 2);
      if (enabled) {
        port->DrawColorIcon(*icon_, kIconFullColour);
      } else if (selected) {
        port->DrawIconNormal(*icon_);
      } else {
        port->DrawIconShaded(*icon_);
      }
      iconOffset = icon_->GetWidth() + kIconGap;
    }
    DrawRowText(port, shown, markWidth + iconOffset, baseline, textCode, embossed);
  }

  if (command == nullptr || GetMenu() == nullptr) return;
  if (VKeyBinding* binding = GetMenu()->FindKeyBinding(command->GetId())) {
    VUniStr255 whole;
    binding->GetShortcutText(whole);
    // The shortcut is drawn as one string from the left of the key column: with a mark column of
    // 15 and a text column of 100 it starts at 15 + 100 + 13 = 128.
    DrawRowText(port, whole, markWidth + textWidth + kKeyColumnGap, baseline, textCode, embossed);
  }
}

void VNamedMenuItem::GetText(VString& text) { text.Assign(text_); }

// Membership of a group decides first, and then neither the command's own value nor the toggle
// flag counts. If the group's value is 120, command 120 gets the check and command 121 no mark.
// Outside a group only a toggle can be marked: 1 gives the check, 2 the mixed mark, and other
// values none.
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

// Only the native side is released. The menu object stays owned by the row, so a later GetSubMenu
// returns the same one.
void VSubMenuItem::ReleaseSubMenu(int32_t flag) {
  if (subMenu_ != nullptr) subMenu_->ReleaseNative(flag);
}

// Takes ownership of the menu and deletes the one held before; null just empties the row. The
// comparison keeps a menu that is handed in again from being deleted and then stored.
void VSubMenuItem::KeepSubMenu(VMenu* menu) {
  if (menu == subMenu_) return;
  delete subMenu_;
  subMenu_ = menu;
}

// The sub-menu is made at the first request and kept from then on. It gets this row's menu as
// parent and the row's command id, so both stand for the same command. Without a command the
// result is null unless a sub-menu is already held.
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

// The flag is only stored here; it takes effect when GetSubMenu first creates the menu.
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

// The row owns the given sub-menu from here on, so the caller must not delete it.
VHierSubMenuItem::VHierSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                                   VMenu* subMenu)
    : VSubMenuItem(menu, port, commandId, nullptr, nullptr, 0) {
  KeepSubMenu(subMenu);
}

VMenu* VHierSubMenuItem::GetSubMenu(VGraphicsPort*) { return SubMenu(); }

// The title is read from the sub-menu at each call, so a SetTitle on it shows the next time the
// row is drawn.
void VHierSubMenuItem::GetText(VString& text) {
  if (SubMenu() == nullptr) {
    text.SetLength(0);
    return;
  }
  SubMenu()->GetTitle(text);
}
