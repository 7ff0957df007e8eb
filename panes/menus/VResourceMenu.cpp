/*
 * Builds a menu from a template resource, mirrors it in a native Win32 menu and can also measure,
 * draw and track the same items itself. Loading turns template entries into item objects; Build
 * then creates the native menu and fills it, or only refreshes the rows if it already has some. A
 * choice comes back as a one-based item index, which ChooseItem turns into a value change and a
 * sent command. The drawing and tracking methods share the column widths, row height and visible
 * range that MeasureMenu stores, so measuring has to come first. Commands are shared with the rest
 * of the program, so the menu signs on with them and signs off again before it goes.
 */
#include "panes/menus/VResourceMenu.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/resources/ResourceData.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCommand.h"
#include "panes/VKeyBinding.h"
#include "panes/menus/MenuModule.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VMenuOwner.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Menus.h"
#include "platform/win32/SystemMetrics.h"

namespace {

// 'XMNU' after the swap on load: numbers in this machine's order, texts and
// the flag byte as bytes.
constexpr int32_t kTitleOffset = 0;
constexpr int32_t kCommandOffset = 32;
constexpr int32_t kCountOffset = 36;
// Entry k starts at 38 + k * 48, so entry 2 is at byte 134. The fields are therefore not aligned
// and have to be read through the byte-wise readers, not through a struct pointer.
constexpr int32_t kHeadSize = 38;
constexpr int32_t kEntrySize = 48;
constexpr int32_t kEntryIconOffset = 32;
constexpr int32_t kEntryCommandOffset = 36;
constexpr int32_t kEntryKindOffset = 40;
constexpr int32_t kEntryFlagsOffset = 44;
constexpr int32_t kEntryArgumentOffset = 46;
constexpr int32_t kTextFieldSize = 32;
// Only text and command-name entries pass this bit on to their items; other kinds ignore it.
constexpr uint8_t kToggleFlag = 0x80;
// A toggle's values.
constexpr int32_t kToggleOff = 0;
constexpr int32_t kToggleOn = 1;
constexpr int32_t kToggleMixed = 2;

// A "HIER" entry may name its own menu, or a menu that names it back: the
// chain of sub-menus read from templates stops this deep.
constexpr int32_t kDeepestSubMenu = 8;
// Number of template loads now in their entry loop, shared by all menus. Loads at depths 0 to 7
// proceed; at depth 8 a load returns at once and leaves its menu without items.
int32_t gLoadDepth = 0;

// Between the text of a key binding and the key column.
constexpr int32_t kKeyColumnGap = 13;
// What the look adds to a row of text, except in the looks that draw menus
// tight.
constexpr int32_t kRowPadding = 2;
// Looks 3 and 4 get no padding at normal size; small menus are padded in every look.
constexpr int32_t kTightLookFirst = 3;
constexpr int32_t kTightLookLast = 4;

// Redraw mode of the notifications a choice sends: mark for a later update.
constexpr int32_t kNotifyRedraw = 1;

// The arrow rows of a list taller than its room, and their look colours.
constexpr int32_t kNoArrow = 0;
constexpr int32_t kUpperArrow = 1;
constexpr int32_t kLowerArrow = 2;
// Rows moved per tracking call in the outer half of an arrow row, when more than this many items
// are hidden on that side.
constexpr int32_t kFastScrollStep = 3;
constexpr int32_t kArrowPlainCode = 33;
constexpr int32_t kArrowHighlightCode = 34;
constexpr int32_t kArrowTextCode = 25;
constexpr int32_t kArrowHighlightTextCode = 28;
constexpr int32_t kArrowDisabledTextCode = 29;

// The mixed mark: 8 x 7 pixels, two bytes a row, top row first.
constexpr int32_t kMixedMarkWidth = 8;
constexpr int32_t kMixedMarkHeight = 7;
constexpr uint8_t kMixedMarkRows[kMixedMarkHeight * 2] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0xFF, 0xFF, 0xE0, 0xFF, 0xE0, 0xFF};

// An enabled item has state 0, so callers test the whole state word against 0 to learn whether an
// item is usable.
constexpr uint32_t kDisabledState = w32::MFS_GRAYED | w32::MFS_DISABLED;

/// One template entry, copied out of the resource.
struct Entry {
  // Length-prefixed: byte 0 holds the length and the characters start at byte 1, which leaves room
  // for 31.
  uint8_t text[kTextFieldSize] = {};
  int16_t icon = 0;
  int32_t command = 0;
  uint32_t kind = 0;
  uint8_t flags = 0;
  int16_t argument = 0;
};

/// The decimal number a "HIER" entry's text holds; 0 for none.
int16_t MenuIdOf(const uint8_t* text) {
  // Reading stops at the first character that is not a digit, so "12a" gives 12, and "-12" of
  // length 3 skips the sign and gives -12. A value past 32767 gives 0, which loads nothing. The
  // length byte must already be clamped, since it is the only bound on the reads.
  int32_t value = 0;
  int32_t at = 1;
  const bool negative = text[0] > 0 && text[at] == '-';
  if (negative) ++at;
  for (; at <= text[0] && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > INT16_MAX) return 0;
  }
  return static_cast<int16_t>(negative ? -value : value);
}

}  // namespace

VResourceMenu::VResourceMenu(VPane* owner, VGraphicsPort* port, int32_t commandId,
                             VResourceFile* file, int16_t menuId)
    : VMenu(owner, commandId) {
  Start(port, file, menuId);
}

VResourceMenu::VResourceMenu(VMenu* parent, VGraphicsPort* port, int32_t commandId,
                             VResourceFile* file, int16_t menuId)
    : VMenu(parent, commandId) {
  Start(port, file, menuId);
}

VResourceMenu::VResourceMenu(std::unique_ptr<VMenuOwner> owner, VGraphicsPort* port,
                             int32_t commandId, VResourceFile* file, int16_t menuId)
    : VMenu(std::move(owner), commandId) {
  Start(port, file, menuId);
}

// The lists are set up before loading because the items made there are handed this menu in their
// constructors. A null file or id 0 leaves an empty menu, to be filled through AddItem.
void VResourceMenu::Start(VGraphicsPort* port, VResourceFile* file, int16_t menuId) {
  items_.SetNoDuplicates(true);
  watched_.SetNoDuplicates(true);
  WatchCommand();
  if (file != nullptr && menuId != 0) LoadFromResource(port, file, menuId);
}

// The native menu goes first, then the items, then the ties to commands made in Fill and
// WatchItemCommand. The loop runs from the end, so that taking out the entry just handled does not
// shift the ones still to come.
VResourceMenu::~VResourceMenu() {
  DestroyNative();
  RemoveAllItems(true);
  for (int32_t i = watched_.Count(); i >= 1; --i) {
    auto* command = static_cast<VCommand*>(watched_.GetAt(i));
    command->RemoveListener(this);
    command->RemoveMenu(this);
  }
  watched_.RemoveAll(true);
}

// A missing or unreadable template is not reported: the menu keeps its title and simply has no
// items from it.
void VResourceMenu::LoadFromResource(VGraphicsPort* port, VResourceFile* file, int16_t menuId) {
  if (menuId == 0 || file == nullptr || gLoadDepth >= kDeepestSubMenu) return;
  const ResHandle resource = file->GetResource(kMenuTemplateResource, menuId, nullptr);
  if (resource == kNoResHandle) return;
  // Copied out, so that sub-menus may read templates (this one too) while
  // the items are made.
  std::vector<uint8_t> data;
  const int32_t size = file->GetDataSize(resource);
  // Data that is too short or cannot be locked leaves the vector empty. The handle is still
  // released below before the size test returns.
  if (size >= kHeadSize) {
    if (const auto* bytes = static_cast<const uint8_t*>(file->LockData(resource))) {
      data.assign(bytes, bytes + size);
      file->UnlockData(resource);
    }
  }
  file->ReleaseResourceHandle(resource);
  // Shorter than its head: as if it were missing.
  if (data.size() < static_cast<size_t>(kHeadSize)) return;

  uint8_t title[kTextFieldSize];
  std::memcpy(title, data.data() + kTitleOffset, kTextFieldSize);
  // The length byte comes from the resource; it is clamped so that reading the title cannot run
  // past the 32 bytes copied.
  title[0] = ClampLengthByte(title[0], kTextFieldSize);
  VUniStr255 resolved;
  file->ResolveStringReference(resolved, title);
  SetTitle(resolved);
  // A command given to the constructor wins; the template's own id is used only when the menu has
  // none.
  if (GetCommand() == nullptr) SetCommandId(static_cast<int32_t>(ReadLE32(data.data(), kCommandOffset)));

  // The loop copies 48 bytes per entry with no check of its own, so the count has to fit the data:
  // 4 entries need 38 + 4 * 48 = 230 bytes.
  const int32_t count =
      ClampEntryCount(static_cast<int16_t>(ReadLE16(data.data(), kCountOffset)),
                      static_cast<int32_t>(data.size()), kHeadSize, kEntrySize);
  // Raised around the whole loop, because a hierarchic entry constructs another VResourceMenu,
  // which comes back into this function before the loop ends. There must be no return between here
  // and the decrement.
  ++gLoadDepth;
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* at = data.data() + kHeadSize + k * kEntrySize;
    Entry entry;
    std::memcpy(entry.text, at, kTextFieldSize);
    entry.text[0] = ClampLengthByte(entry.text[0], kTextFieldSize);
    entry.icon = static_cast<int16_t>(ReadLE16(at, kEntryIconOffset));
    entry.command = static_cast<int32_t>(ReadLE32(at, kEntryCommandOffset));
    entry.kind = ReadLE32(at, kEntryKindOffset);
    entry.flags = at[kEntryFlagsOffset];
    entry.argument = static_cast<int16_t>(ReadLE16(at, kEntryArgumentOffset));
    const bool toggle = (entry.flags & kToggleFlag) != 0;

    // Stays null for an unknown kind. Such an entry is skipped and takes up no index, so later
    // items move up by one.
    VMenuItem* item = nullptr;
    switch (entry.kind) {
      case kMenuItemLine:
        item = new VSeparatorMenuItem(this);
        break;
      case kMenuItemText:
        item = new VNamedMenuItem(this, port, entry.command, file, entry.text, entry.icon, toggle);
        break;
      case kMenuItemName:
        item = new VCommandNameMenuItem(this, port, entry.command, file, entry.text, entry.icon,
                                        toggle);
        break;
      case kMenuItemColors:
        item = new VColorSubMenuItem(this, port, entry.command, file, entry.text, entry.icon);
        break;
      case kMenuItemPatterns:
        item = new VPatternSubMenuItem(this, port, entry.command, file, entry.text, entry.icon);
        break;
      case kMenuItemFonts:
      case kMenuItemScalable:
        // Both font kinds make the same item class; the last argument is true for kMenuItemFonts
        // and false for kMenuItemScalable.
        item = new VFontSubMenuItem(this, port, entry.command, file, entry.text, entry.icon,
                                    entry.kind == kMenuItemFonts);
        break;
      case kMenuItemHierarchic: {
        auto* hier = new VHierSubMenuItem(this, port, entry.command, file, entry.text, entry.icon);
        // The sub-menu is made only if the item found its command, since it carries that command's
        // id. The entry's text serves as the template number here, and a text without digits
        // yields 0 and so an empty sub-menu.
        if (VCommand* command = hier->GetCommand()) {
          hier->SetSubMenu(
              new VResourceMenu(this, port, command->GetId(), file, MenuIdOf(entry.text)));
        }
        item = hier;
        break;
      }
      default:
        break;
    }
    if (item != nullptr) item->SetArgument(entry.argument);
  }
  --gLoadDepth;
}

void VResourceMenu::AddItem(VMenuItem* item) {
  if (item != nullptr) items_.Append(item);
}

// An item that is not in this menu's list is left alone, even when deletion is asked for. It
// leaves the list before it is deleted.
void VResourceMenu::RemoveItem(VMenuItem* item, bool deleteItem) {
  if (items_.IndexOf(item) <= 0) return;
  items_.Remove(item, true);
  if (deleteItem) delete item;
}

// Without deletion the items are only forgotten, and whoever else holds them must free them.
void VResourceMenu::RemoveAllItems(bool deleteItems) {
  if (!deleteItems) {
    items_.RemoveAll(true);
    return;
  }
  // Each item takes itself off the list as it goes.
  while (items_.Count() > 0) delete static_cast<VMenuItem*>(items_.GetAt(items_.Count()));
}

// Searches this menu's own items only and does not descend into sub-menus; the first match wins.
VMenu* VResourceMenu::FindSubMenu(int32_t commandId) const {
  for (int32_t i = 1; i <= items_.Count(); ++i) {
    auto* item = static_cast<VMenuItem*>(items_.GetAt(i));
    if (!item->HasSubMenu() || item->GetCommand() == nullptr) continue;
    if (item->GetCommand()->GetId() == commandId) return static_cast<VSubMenuItem*>(item)->SubMenu();
  }
  return nullptr;
}

// Searches depth first in item order: a match inside the sub-menu of item 2 is returned before a
// direct match at item 5.
VMenuItem* VResourceMenu::FindItem(int32_t commandId) const {
  for (int32_t i = 1; i <= items_.Count(); ++i) {
    auto* item = static_cast<VMenuItem*>(items_.GetAt(i));
    if (item->GetCommand() != nullptr && item->GetCommand()->GetId() == commandId) return item;
    if (!item->HasSubMenu()) continue;
    VMenu* sub = static_cast<VSubMenuItem*>(item)->SubMenu();
    // HasItems guards the cast below: a menu class that answers true here must derive from
    // VResourceMenu.
    if (sub == nullptr || !sub->HasItems()) continue;
    if (VMenuItem* inner = static_cast<VResourceMenu*>(sub)->FindItem(commandId)) return inner;
  }
  return nullptr;
}

// The native menu is created once and filled while it is empty. Later calls refresh the existing
// rows and insert none, so an item added after filling appears only once the native menu has been
// released and built anew. Only a menu that is not a popup listens to its command.
void VResourceMenu::Build(VGraphicsPort* port, bool popup, int32_t) {
  if (GetNativeMenu() == 0) {
    SetNativeMenu(popup ? w32::CreatePopupMenu() : w32::CreateMenu());
    if (!popup && GetCommand() != nullptr) GetCommand()->AddListener(this);
  }
  if (w32::GetMenuItemCount(GetNativeMenu()) > 0) {
    Refresh();
    return;
  }
  Fill(port, popup);
}

namespace {

/// Enabled only when the menu and the item have commands and both are.
uint32_t StateOf(VMenu& menu, VMenuItem& item) {
  // A disabled menu command greys every item, whatever the item's own command says.
  VCommand* own = menu.GetCommand();
  VCommand* shown = item.GetCommand();
  if (own == nullptr || shown == nullptr || !own->IsEnabled() || !shown->IsEnabled())
    return kDisabledState;
  return 0;
}

/// The item's text, a tab and its key binding's text when it has one.
std::string ItemText(VMenu& menu, VMenuItem& item) {
  VUniStr255 text;
  item.GetText(text);
  if (item.GetCommand() != nullptr) {
    if (VKeyBinding* binding = menu.FindKeyBinding(item.GetCommand()->GetId())) {
      VUniStr255 shortcut;
      binding->GetShortcutText(shortcut);
      text.AppendUniChar(u'\t');
      text.Append(shortcut);
    }
  }
  // Zeroed, and bounds the converted text. Windows sets whatever follows the tab in a column of
  // its own.
  char bytes[512] = {};
  text.GetCString8(bytes, sizeof bytes, kWindowsCharset);
  return bytes;
}

/// The checked-state bitmap of mixed items, made on first use.
void EnsureMixedMark() {
  // One bitmap serves all menus, so releasing a single menu must not delete it.
  if (gMixedMarkBitmap) return;
  gMixedMarkBitmap = w32::CreateBitmap(kMixedMarkWidth, kMixedMarkHeight, 1, 1, kMixedMarkRows);
}

/// Sets the item's marks into the item info: the radio group's choice or
/// the toggle's value, and with the menu marked its current choice.
void MarkItem(VResourceMenu& menu, VMenuItem& item, w32::MENUITEMINFOA& info,
                     bool* currentMarked) {
  VCommand* command = item.GetCommand();
  if (command == nullptr) return;
  EnsureMixedMark();
  // A group takes precedence over the toggle flag. If the group's value is 204, the item whose
  // command id is 204 is checked; if it is the mixed choice, each item of the group gets the mixed
  // mark.
  if (VCommand* group = command->GetGroup()) {
    const int32_t choice = group->GetLongValue();
    if (choice == kMixedGroupChoice) {
      info.hbmpChecked = gMixedMarkBitmap;
      info.fState |= w32::MFS_CHECKED;
    } else if (choice == command->GetId()) {
      info.fState |= w32::MFS_CHECKED;
    }
    return;
  }
  if (item.IsToggle()) {
    const int32_t value = command->GetLongValue();
    if (value == kToggleMixed) {
      info.hbmpChecked = gMixedMarkBitmap;
      info.fState |= w32::MFS_CHECKED;
    } else if (value == kToggleOn) {
      info.fState |= w32::MFS_CHECKED;
    }
    return;
  }
  // The current choice of a marked menu: the first item that sends the
  // menu's own command with the command's value as its argument.
  if (!menu.IsMarked() || *currentMarked || command != menu.GetCommand() || command->IsValueNull())
    return;
  // With the command's value at 3, the first item whose argument is 3 is checked, and the flag
  // keeps later items with the same argument unmarked.
  if (item.GetArgument() != command->GetLongValue()) return;
  info.fState |= w32::MFS_CHECKED;
  *currentMarked = true;
}

}  // namespace

void VResourceMenu::Fill(VGraphicsPort* port, bool popup) {
  const int32_t count = ItemCount();
  // Must not be 0 once there are two items, as it is the divisor below. With 20 to a column, item
  // 21 starts the second one, since (21 - 1) % 20 is 0.
  const int32_t perColumn = MenuColumnLength(count);
  EnsureMixedMark();
  bool ownerDrawn = false;
  bool currentMarked = false;
  for (int32_t i = 1; i <= count; ++i) {
    VMenuItem* item = ItemAt(i);
    w32::MENUITEMINFOA info;
    info.fMask = w32::MIIM_STATE | w32::MIIM_ID | w32::MIIM_SUBMENU | w32::MIIM_CHECKMARKS |
                 w32::MIIM_TYPE | w32::MIIM_DATA;
    if (i > 1 && (i - 1) % perColumn == 0) info.fType |= w32::MFT_MENUBARBREAK;
    // Declared outside the branches because the item info points into it until InsertMenuItemA has
    // run.
    std::string text;
    if (item->IsSeparator()) {
      info.fType |= w32::MFT_SEPARATOR;
    } else {
      if (item->HasSubMenu()) {
        if (VMenu* sub = static_cast<VSubMenuItem*>(item)->GetSubMenu(port)) {
          // Look and size are handed down before Build, because filling the sub-menu may measure
          // it with them.
          sub->SetLook(GetLookIndex());
          sub->SetSmall(IsSmall());
          sub->Build(port, popup, 1);
          info.hSubMenu = sub->GetNativeMenu();
        }
      }
      // Matched by RemoveListener in ReleaseNative. Popups do not listen, so a change of a command
      // does not refresh them from here.
      if (item->GetCommand() != nullptr && !popup) item->GetCommand()->AddListener(this);
      info.fState = StateOf(*this, *item);
      if (item->IsOwnerDrawn()) {
        info.fType |= w32::MFT_OWNERDRAW;
        // The pointer is stored as a VMenuEntry, so code that gets it back from Windows must cast
        // to that type first and not straight to VMenuItem.
        info.dwItemData = reinterpret_cast<uintptr_t>(static_cast<VMenuEntry*>(item));
        // Windows does not draw these rows, so the item needs to know its own state to draw itself
        // greyed.
        item->SetEnabledFlag(info.fState == 0);
        ownerDrawn = true;
      } else {
        text = ItemText(*this, *item);
        info.dwTypeData = text.data();
        MarkItem(*this, *item, info, &currentMarked);
      }
      // Ties a native id to this menu and the item's index, so that an id can be led back to its
      // item, as Refresh does. The index is kept in 16 bits.
      auto* record = new MenuCommandId(this, static_cast<int16_t>(i));
      info.wID = static_cast<uint32_t>(record->GetNativeId());
      if (info.wID == 0) {
        // No id is left: a choice could never come back to the item.
        delete record;
        info.fState |= kDisabledState;
        item->SetEnabledFlag(false);
      }
    }
    w32::InsertMenuItemA(GetNativeMenu(), static_cast<uint32_t>(i - 1), 1, &info);
  }
  // Owner-drawn items need the shared column widths before they are drawn. The call is made for
  // the members it sets; the two local results are dropped.
  if (ownerDrawn && port != nullptr) {
    int32_t width = 0;
    int32_t height = w32::GetSystemMetrics(w32::SM_CYSCREEN);
    MeasureMenu(port, &width, &height);
  }
}

// Goes by the native rows and not by the item list, and finds each item through the id record.
// Rows that cannot be read or that belong to no record of this menu are left as they are. A failed
// count of -1 skips the loop.
void VResourceMenu::Refresh() {
  const w32::HMENU native = GetNativeMenu();
  const int32_t count = w32::GetMenuItemCount(native);
  bool currentMarked = false;
  for (int32_t position = 0; position < count; ++position) {
    w32::MENUITEMINFOA read;
    read.fMask = w32::MIIM_ID | w32::MIIM_TYPE | w32::MIIM_DATA;
    if (!w32::GetMenuItemInfoA(native, static_cast<uint32_t>(position), 1, &read)) continue;
    if (read.fType & w32::MFT_SEPARATOR) continue;
    MenuCommandId* record = MenuCommandTable::Lookup(static_cast<int32_t>(read.wID));
    if (record == nullptr || record->GetMenu() != this) continue;
    VMenuItem* item = ItemAt(record->GetPosition());
    if (item == nullptr) continue;
    w32::MENUITEMINFOA info;
    info.fState = StateOf(*this, *item);
    std::string text;
    // An owner-drawn row has no text or check mark to renew; its type is written back unchanged so
    // that it stays owner-drawn.
    if (read.fType & w32::MFT_OWNERDRAW) {
      info.fMask = w32::MIIM_STATE | w32::MIIM_TYPE;
      info.fType = read.fType;
      item->SetEnabledFlag(info.fState == 0);
    } else {
      // The check-mark bit is needed so that a row that is no longer mixed loses the mixed bitmap:
      // MarkItem sets a bitmap only for mixed rows.
      info.fMask = w32::MIIM_STATE | w32::MIIM_TYPE | w32::MIIM_CHECKMARKS;
      // The first item of a further column keeps starting it.
      info.fType = read.fType & w32::MFT_MENUBARBREAK;
      text = ItemText(*this, *item);
      info.dwTypeData = text.data();
      MarkItem(*this, *item, info, &currentMarked);
    }
    w32::SetMenuItemInfoA(native, static_cast<uint32_t>(position), 1, &info);
  }
}

// Does nothing until a native menu exists, so a command may change before the menu was ever built.
// The port is given back only if one was obtained.
void VResourceMenu::RefreshNative() {
  if (GetNativeMenu() == 0) return;
  VGraphicsPort* port = GetOwnerPort();
  Build(port, false, 0);
  if (port != nullptr) ReleaseOwnerPort();
}

// The items themselves stay, so a later Build can fill a new native menu from them. Sub-menus are
// released before the menu that holds them.
void VResourceMenu::ReleaseNative(int32_t flag) {
  for (int32_t i = 1; i <= ItemCount(); ++i) {
    VMenuItem* item = ItemAt(i);
    if (item->GetCommand() != nullptr) item->GetCommand()->RemoveListener(this);
    if (item->HasSubMenu()) static_cast<VSubMenuItem*>(item)->ReleaseSubMenu(flag);
  }
  DestroyNative();
}

void VResourceMenu::Rebuild(VCommand*) { RefreshNative(); }

void VResourceMenu::ChooseItem(int32_t index) {
  VMenuItem* item = ItemAt(index);
  if (item == nullptr || item->GetCommand() == nullptr) return;
  VCommand* command = item->GetCommand();
  // Id and argument are read before any value is set, because the item may be gone once the
  // followers have been told.
  const int32_t commandId = command->GetId();
  const int32_t argument = item->GetArgument();
  // Setting a value tells every follower of the command: one of them may
  // take this menu away.
  const uint32_t self = GetMenuToken();
  // Choosing an item of a group switches its own command on but sends the group's id, so the
  // receiver sees one command for the whole group. The token test must come before anything that
  // uses this menu again.
  if (VCommand* group = command->GetGroup()) {
    const int32_t groupId = group->GetId();
    VLong chosen(kToggleOn);
    command->SetValue(nullptr, &chosen, false, kNotifyRedraw);
    if (FromToken(self) == nullptr) return;
    SendCommand(this, groupId, argument);
    return;
  }
  if (item->IsToggle()) {
    VValue* value = command->GetValue();
    // Without a whole-number value there is nothing to flip, so the toggle starts at on. The
    // ownership flag is true for this value made with new and false for the local one below.
    if (value == nullptr || value->GetKind() != kLongKind) {
      command->SetValue(nullptr, new VLong(kToggleOn), true, kNotifyRedraw);
    } else {
      // Only on turns to off: 1 gives 0, while both 0 and the mixed value 2 give 1.
      VLong flipped(value->GetLong() == kToggleOn ? kToggleOff : kToggleOn);
      command->SetValue(nullptr, &flipped, false, kNotifyRedraw);
    }
    if (FromToken(self) == nullptr) return;
  }
  SendCommand(this, commandId, argument);
}

void VResourceMenu::SetSmall(bool small) {
  VMenu::SetSmall(small);
  for (int32_t i = 1; i <= ItemCount(); ++i) ItemAt(i)->SetSmallFlag(small);
}

// The height is read as the room available and written back as the height used; the width is only
// written. A null port changes nothing.
void VResourceMenu::MeasureMenu(VGraphicsPort* port, int32_t* width, int32_t* height) {
  if (port == nullptr) return;
  port->SetFontByCode(IsSmall() ? 1 : 0);
  const int32_t look = port->GetLookIndex();
  int32_t row = port->GetLineHeight();
  // A line height of 14 gives rows of 16, but 14 in looks 3 and 4 at normal size.
  if (IsSmall() || look < kTightLookFirst || look > kTightLookLast) row += kRowPadding;
  rowHeight_ = static_cast<int16_t>(row);
  int32_t mark = 0;
  int32_t text = 0;
  int32_t keyModifiers = 0;
  int32_t keyName = 0;
  int32_t ownerKey = 0;
  int32_t total = 0;
  int32_t lastFitting = 0;
  // Measuring also scrolls the list back to its start and clears any arrow highlight.
  arrowState_ = 0;
  firstVisible_ = 1;
  lastVisible_ = 0;
  for (int32_t i = 1; i <= ItemCount(); ++i) {
    VMenuItem* item = ItemAt(i);
    int32_t itemMark = 0;
    int32_t itemText = 0;
    int32_t itemModifiers = 0;
    int32_t itemName = 0;
    const int32_t h = item->Measure(port, row, &itemMark, &itemText, &itemModifiers, &itemName);
    mark = std::max(mark, itemMark);
    text = std::max(text, itemText);
    // Owner-drawn items count their key text as one width, others as two columns, so the two are
    // kept apart.
    if (item->IsOwnerDrawn()) {
      ownerKey = std::max(ownerKey, itemModifiers + itemName);
    } else {
      keyModifiers = std::max(keyModifiers, itemModifiers);
      keyName = std::max(keyName, itemName);
    }
    total += h;
    // One row is held back for the lower arrow. With a room of 100 and eight items of 16, totals
    // up to 80 pass, so five items are visible and the height becomes 80 + 16 = 96. If everything
    // fits, the visible range can still end early, but drawing and tracking then ignore it.
    if (total + row < *height) {
      lastFitting = total;
      ++lastVisible_;
    }
  }
  totalHeight_ = static_cast<int16_t>(total);
  *height = total <= *height ? total : lastFitting + row;
  mark = std::max(mark, w32::GetSystemMetrics(w32::SM_CXMENUCHECK));
  markWidth_ = static_cast<int16_t>(mark);
  textWidth_ = static_cast<int16_t>(text);
  keyModifierWidth_ = static_cast<int16_t>(keyModifiers);
  keyNameWidth_ = static_cast<int16_t>(keyName);
  ownerKeyWidth_ = static_cast<int16_t>(ownerKey);
  *width = mark + text;
  // Key widths are added only for owner-drawn items. An owner key of 40 adds 40 + 13 when no other
  // item has a key, 10 when the other two columns take 30, and nothing when they take 50.
  if (ownerKey == 0) return;
  if (keyModifiers == 0 && keyName == 0) {
    *width += ownerKey + kKeyColumnGap;
  } else if (ownerKey > keyModifiers + keyName) {
    *width += ownerKey - (keyModifiers + keyName);
  }
}

void VResourceMenu::SetLook(int32_t lookIndex) {
  VMenu::SetLook(lookIndex);
  for (int32_t i = 1; i <= ItemCount(); ++i) ItemAt(i)->SetLook(lookIndex);
}

int32_t VResourceMenu::ItemCount() const { return items_.Count(); }

// Indexes are one-based. Index 0, used elsewhere for "no item", gives null like any other index
// out of range.
VMenuItem* VResourceMenu::ItemAt(int32_t index) const {
  if (index < 1 || index > items_.Count()) return nullptr;
  return static_cast<VMenuItem*>(items_.GetAt(index));
}

void VResourceMenu::DrawItemText(VGraphicsPort* port, VMenuItem* item, int32_t width,
                                 bool selected) {
  if (item == nullptr) return;
  item->Draw(port, selected, width, markWidth_, textWidth_, keyModifierWidth_, keyNameWidth_);
}

// Once the first item is scrolled away, the list starts one row lower, beneath the upper arrow.
int32_t VResourceMenu::ListTop() const { return firstVisible_ <= 1 ? 0 : rowHeight_; }

void VResourceMenu::DrawArrowRow(VGraphicsPort* port, int32_t y, int32_t width, bool highlighted) {
  port->SetPaintColor(highlighted ? kArrowHighlightCode : kArrowPlainCode);
  port->PaintRect(0, y, width, rowHeight_);
  int32_t textCode = kArrowDisabledTextCode;
  if (highlighted) {
    textCode = kArrowHighlightTextCode;
  } else if (GetCommand() != nullptr && GetCommand()->IsEnabled()) {
    textCode = kArrowTextCode;
  }
  port->SetTextColor(textCode);
}

void VResourceMenu::DrawListItem(VGraphicsPort* port, int32_t index, int32_t width,
                                 bool selected) {
  VMenuItem* item = ItemAt(index);
  if (item == nullptr) return;
  int32_t x = 0;
  int32_t y = 0;
  // The width passes through unchanged here, as GetItemRect does not write it; the height is not
  // wanted, hence the null.
  GetItemRect(index, &x, &y, &width, nullptr);
  port->PushOrigin(x, y);
  DrawItemText(port, item, width, selected);
  port->PopOrigin();
}

void VResourceMenu::DrawItems(VGraphicsPort* port, int32_t width, int32_t height) {
  if (port == nullptr) return;
  port->SetFontByCode(IsSmall() ? 1 : 0);
  // The same test as in TrackItemAt decides whether the list scrolls; the two must agree or the
  // highlight would land on the wrong row.
  if (height >= totalHeight_) {
    int32_t y = 0;
    for (int32_t i = 1; i <= ItemCount(); ++i) {
      port->PushOrigin(0, y);
      DrawItemText(port, ItemAt(i), width, false);
      port->PopOrigin();
      y += ItemAt(i)->GetHeight();
    }
    return;
  }
  if (firstVisible_ >= 2) DrawArrowRow(port, 0, width, false);
  for (int32_t i = firstVisible_; i <= lastVisible_; ++i) DrawListItem(port, i, width, false);
  if (lastVisible_ < ItemCount()) DrawArrowRow(port, height - rowHeight_, width, false);
}

// With item 3 first and all rows 16 high, item 5 has its top at 16 + 16 + 16 = 48, the first 16
// being the arrow row. An index below 1 leaves the outputs untouched, and an item above the
// visible range gets the list's top.
void VResourceMenu::GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t*, int32_t* height) {
  if (index < 1) return;
  int32_t top = ListTop();
  for (int32_t i = firstVisible_; i < index; ++i) {
    if (VMenuItem* item = ItemAt(i)) top += item->GetHeight();
  }
  *x = 0;
  *y = top;
  if (height != nullptr) *height = ItemAt(index) != nullptr ? ItemAt(index)->GetHeight() : 0;
}

// Asks the item's flag and its command, but not the menu's own command.
bool VResourceMenu::ItemEnabled(VMenuItem* item) const {
  return item != nullptr && item->IsEnabled() && item->GetCommand() != nullptr &&
         item->GetCommand()->IsEnabled();
}

int32_t VResourceMenu::TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height, int32_t x,
                                   int32_t y, int32_t current, int32_t* under) {
  const int32_t count = ItemCount();
  const bool scrolled = height < totalHeight_;
  const bool inside = scrolled ? (x >= 0 && x <= width && y >= 0 && y <= height)
                               : (x > 0 && x < width && y > 0 && y < height);
  int32_t arrow = kNoArrow;
  int32_t item = 0;
  if (inside) {
    // Arrow rows are tested before items because they cover the edges of the list.
    if (scrolled && firstVisible_ >= 2 && y <= rowHeight_) {
      arrow = kUpperArrow;
    } else if (scrolled && lastVisible_ < count && y >= height - rowHeight_) {
      arrow = kLowerArrow;
    } else {
      int32_t top = scrolled ? ListTop() : 0;
      for (int32_t i = scrolled ? firstVisible_ : 1; i <= count; ++i) {
        const int32_t bottom = top + ItemAt(i)->GetHeight();
        if (y >= top && y < bottom) {
          item = i;
          break;
        }
        top = bottom;
      }
    }
  }
  // Reports the item under the point even if it is disabled, whereas the return value is 0 for
  // such an item. Over an arrow the caller's value is left as it was.
  if (under != nullptr && arrow == kNoArrow) *under = item;
  const int32_t index = ItemEnabled(ItemAt(item)) ? item : 0;
  // Nothing is redrawn while the point stays on the same item. Over an arrow the call goes on each
  // time, so repeated calls keep scrolling. Without a port the list neither scrolls nor redraws.
  if (port == nullptr || (index == current && arrow == kNoArrow && arrowState_ == kNoArrow))
    return index;

  port->SetFontByCode(IsSmall() ? 1 : 0);
  // The old highlight goes.
  if (arrowState_ == kUpperArrow && arrow != kUpperArrow) DrawArrowRow(port, 0, width, false);
  if (arrowState_ == kLowerArrow && arrow != kLowerArrow)
    DrawArrowRow(port, height - rowHeight_, width, false);
  if (current >= 1 && current != index && (!scrolled || (current >= firstVisible_ &&
                                                         current <= lastVisible_)))
    DrawListItem(port, current, width, false);
  arrowState_ = kNoArrow;
  if (arrow != kNoArrow) {
    const bool outerHalf = arrow == kUpperArrow ? y < rowHeight_ / 2 : y > height - rowHeight_ / 2;
    // Upward the first visible item counts, downward the items beyond.
    const bool far = arrow == kUpperArrow ? firstVisible_ > kFastScrollStep
                                          : count - lastVisible_ > kFastScrollStep;
    const int32_t beyond = arrow == kUpperArrow ? firstVisible_ - 1 : count - lastVisible_;
    // The step never exceeds what is hidden. Upward from first item 5, the outer half moves 3
    // rows, to item 2. Downward with 10 items and 7 the last visible, only 3 are hidden, so the
    // step is 1.
    const int32_t step = std::min(outerHalf && far ? kFastScrollStep : 1, beyond);
    const int32_t move = arrow == kUpperArrow ? -step : step;
    // Both ends move by the same amount, so the number of visible items stays as measured.
    firstVisible_ = static_cast<int16_t>(firstVisible_ + move);
    lastVisible_ = static_cast<int16_t>(lastVisible_ + move);
    // The rows moved: the list is drawn again as a whole.
    DrawBackground(port, width, height);
    DrawItems(port, width, height);
    const bool stillShown = arrow == kUpperArrow ? firstVisible_ >= 2 : lastVisible_ < count;
    // At the end of the list the arrow is gone, so no highlight is recorded that a later call
    // would try to erase.
    if (stillShown) {
      DrawArrowRow(port, arrow == kUpperArrow ? 0 : height - rowHeight_, width, true);
      arrowState_ = static_cast<int16_t>(arrow);
    }
    return 0;
  }
  if (index >= 1) DrawListItem(port, index, width, true);
  return index;
}

int32_t VResourceMenu::TotalWidth() const {
  return markWidth_ + textWidth_ + keyModifierWidth_ + keyNameWidth_ + kKeyColumnGap;
}

// Clears the pointer from the items and from the watched list, so that neither a later choice nor
// the destructor touches the command again.
void VResourceMenu::DropItemCommand(VCommand* command) {
  VMenu::DropItemCommand(command);
  for (int32_t i = 1; i <= ItemCount(); ++i) {
    VMenuItem* item = ItemAt(i);
    if (item->GetCommand() == command) item->ForgetCommand();
  }
  watched_.Remove(command, true);
}

void VResourceMenu::UpdateItem(VCommand*) { RefreshNative(); }

// Each command is registered once, even if several items share it; the destructor takes back
// exactly these registrations with RemoveMenu.
void VResourceMenu::WatchItemCommand(VCommand* command) {
  if (command == nullptr || watched_.IndexOf(command) > 0) return;
  watched_.Append(command);
  command->AddMenu(this);
}
