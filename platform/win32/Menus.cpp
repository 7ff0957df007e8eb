#include "platform/win32/Menus.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/core/NumberedTable.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/MessageQueue.h"

namespace w32 {
namespace {

enum class MenuKind : uint8_t { kMenu = 1 };

constexpr BOOL kTrue = 1;
constexpr BOOL kFalse = 0;

struct Item {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU subMenu = 0;
  HBITMAP checked;
  HBITMAP unchecked;
  uintptr_t data = 0;
  std::string text;
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
};

struct State {
  std::recursive_mutex mutex;
  standin::NumberedTable<MenuKind> table;
  std::vector<std::unique_ptr<Menu>> menus;
  hooks::MenuChooser chooser;
  std::vector<hooks::PopupRecord> popups;
};

State& TheState() {
  static State state;
  return state;
}

using Lock = std::lock_guard<std::recursive_mutex>;

Menu* Find(HMENU handle) {
  if (handle == 0) return nullptr;
  return static_cast<Menu*>(TheState().table.Resolve(handle, MenuKind::kMenu));
}

Menu* FindOrFail(HMENU handle) {
  Menu* menu = Find(handle);
  if (menu == nullptr) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return menu;
}

HMENU NewMenu(bool popup) {
  State& state = TheState();
  Lock lock(state.mutex);
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  const HMENU handle = state.table.Issue(MenuKind::kMenu, menu.get());
  state.menus.push_back(std::move(menu));
  return handle;
}

/// The item's text is kept for text items only: separators, owner-drawn
/// and bitmap items carry none.
bool IsTextType(UINT type) { return (type & (MFT_SEPARATOR | MFT_OWNERDRAW)) == 0; }

/// The menu and index of the item: by position in `menu`, or by id
/// anywhere below it, depth first.
bool Locate(Menu* menu, UINT item, BOOL byPosition, Menu** found, size_t* index) {
  if (byPosition) {
    if (item >= menu->items.size()) return false;
    *found = menu;
    *index = item;
    return true;
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const Item& entry = menu->items[i];
    if (entry.subMenu == 0 && entry.id == item) {
      *found = menu;
      *index = i;
      return true;
    }
    if (Menu* sub = Find(entry.subMenu)) {
      if (Locate(sub, item, kFalse, found, index)) return true;
    }
  }
  return false;
}

void Write(Item& item, const MENUITEMINFOA& info) {
  if (info.fMask & (MIIM_TYPE | MIIM_FTYPE)) item.type = info.fType;
  if (info.fMask & MIIM_STATE) item.state = info.fState;
  if (info.fMask & MIIM_ID) item.id = info.wID;
  if (info.fMask & MIIM_SUBMENU) item.subMenu = info.hSubMenu;
  if (info.fMask & MIIM_CHECKMARKS) {
    item.checked = info.hbmpChecked;
    item.unchecked = info.hbmpUnchecked;
  }
  if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
  const bool textGiven = (info.fMask & MIIM_STRING) || ((info.fMask & MIIM_TYPE) && IsTextType(info.fType));
  if (textGiven) item.text = info.dwTypeData != nullptr ? info.dwTypeData : "";
  if (!IsTextType(item.type)) item.text.clear();
}

void Read(const Item& item, MENUITEMINFOA& info) {
  if (info.fMask & (MIIM_TYPE | MIIM_FTYPE)) info.fType = item.type;
  if (info.fMask & MIIM_STATE) info.fState = item.state;
  if (info.fMask & MIIM_ID) info.wID = item.id;
  if (info.fMask & MIIM_SUBMENU) info.hSubMenu = item.subMenu;
  if (info.fMask & MIIM_CHECKMARKS) {
    info.hbmpChecked = item.checked;
    info.hbmpUnchecked = item.unchecked;
  }
  if (info.fMask & MIIM_DATA) info.dwItemData = item.data;
  const bool textWanted =
      (info.fMask & MIIM_STRING) || ((info.fMask & MIIM_TYPE) && IsTextType(item.type));
  if (!textWanted) return;
  const auto length = static_cast<UINT>(item.text.size());
  if (info.dwTypeData != nullptr && info.cch > 0) {
    const UINT copied = std::min(length, info.cch - 1);
    std::memcpy(info.dwTypeData, item.text.data(), copied);
    info.dwTypeData[copied] = '\0';
  }
  info.cch = length;
}

void Destroy(HMENU handle) {
  State& state = TheState();
  Menu* menu = Find(handle);
  if (menu == nullptr) return;
  state.table.Release(handle);
  // The sub-menus go with it, as on the platform.
  for (const Item& item : menu->items) Destroy(item.subMenu);
  std::erase_if(state.menus, [menu](const std::unique_ptr<Menu>& kept) { return kept.get() == menu; });
}

std::vector<hooks::ShownMenuItem> Show(const Menu& menu, int32_t depth) {
  constexpr int32_t kDeepest = 16;  // guards against a menu that holds itself
  std::vector<hooks::ShownMenuItem> shown;
  for (const Item& item : menu.items) {
    hooks::ShownMenuItem entry;
    entry.type = item.type;
    entry.state = item.state;
    entry.id = item.id;
    entry.text = item.text;
    entry.checked = (item.state & MFS_CHECKED) != 0;
    entry.grayed = (item.state & MFS_GRAYED) != 0;
    entry.checkedBitmap = item.checked;
    entry.data = item.data;
    entry.subMenu = item.subMenu;
    if (const Menu* sub = Find(item.subMenu); sub != nullptr && depth < kDeepest) {
      entry.subItems = Show(*sub, depth + 1);
    }
    shown.push_back(std::move(entry));
  }
  return shown;
}

const hooks::ShownMenuItem* FindText(const std::vector<hooks::ShownMenuItem>& items,
                                     const std::string& text) {
  for (const hooks::ShownMenuItem& item : items) {
    if (item.text == text) return &item;
    if (const hooks::ShownMenuItem* inner = FindText(item.subItems, text)) return inner;
  }
  return nullptr;
}

const hooks::ShownMenuItem* FindId(const std::vector<hooks::ShownMenuItem>& items, UINT id) {
  for (const hooks::ShownMenuItem& item : items) {
    if (item.subMenu == 0 && item.id == id) return &item;
    if (const hooks::ShownMenuItem* inner = FindId(item.subItems, id)) return inner;
  }
  return nullptr;
}

/// The item the choice names; null when it names none.
const hooks::ShownMenuItem* Chosen(const hooks::PopupRecord& record,
                                   const hooks::MenuChoice& choice) {
  switch (choice.by) {
    case hooks::MenuChoice::By::kNothing:
      return nullptr;
    case hooks::MenuChoice::By::kId:
      return FindId(record.items, choice.id);
    case hooks::MenuChoice::By::kPosition:
      if (choice.position < 0 || static_cast<size_t>(choice.position) >= record.items.size())
        return nullptr;
      return &record.items[static_cast<size_t>(choice.position)];
    case hooks::MenuChoice::By::kText:
      return FindText(record.items, choice.text);
  }
  return nullptr;
}

/// What a user can really choose: an enabled item that is no separator and
/// opens no sub-menu.
bool CanChoose(const hooks::ShownMenuItem& item) {
  return (item.type & MFT_SEPARATOR) == 0 && !item.grayed && item.subMenu == 0;
}

}  // namespace

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU handle) {
  Lock lock(TheState().mutex);
  if (FindOrFail(handle) == nullptr) return kFalse;
  Destroy(handle);
  return kTrue;
}

BOOL IsMenu(HMENU handle) {
  Lock lock(TheState().mutex);
  return Find(handle) != nullptr ? kTrue : kFalse;
}

int32_t GetMenuItemCount(HMENU handle) {
  Lock lock(TheState().mutex);
  const Menu* menu = FindOrFail(handle);
  return menu != nullptr ? static_cast<int32_t>(menu->items.size()) : -1;
}

BOOL InsertMenuItemA(HMENU handle, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  Lock lock(TheState().mutex);
  Menu* menu = FindOrFail(handle);
  if (menu == nullptr) return kFalse;
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFalse;
  }
  Item entry;
  Write(entry, *info);
  if (byPosition) {
    const size_t at = std::min<size_t>(item, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    return kTrue;
  }
  Menu* holder = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, kFalse, &holder, &index)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return kFalse;
  }
  holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index),
                       std::move(entry));
  return kTrue;
}

BOOL GetMenuItemInfoA(HMENU handle, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
  Lock lock(TheState().mutex);
  Menu* menu = FindOrFail(handle);
  if (menu == nullptr) return kFalse;
  Menu* holder = nullptr;
  size_t index = 0;
  if (info == nullptr || !Locate(menu, item, byPosition, &holder, &index)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return kFalse;
  }
  Read(holder->items[index], *info);
  return kTrue;
}

BOOL SetMenuItemInfoA(HMENU handle, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  Lock lock(TheState().mutex);
  Menu* menu = FindOrFail(handle);
  if (menu == nullptr) return kFalse;
  Menu* holder = nullptr;
  size_t index = 0;
  if (info == nullptr || !Locate(menu, item, byPosition, &holder, &index)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return kFalse;
  }
  Write(holder->items[index], *info);
  return kTrue;
}

BOOL TrackPopupMenuEx(HMENU handle, UINT flags, int32_t x, int32_t y, HWND window,
                      const TPMPARAMS*) {
  State& state = TheState();
  hooks::PopupRecord record;
  hooks::MenuChooser chooser;
  {
    Lock lock(state.mutex);
    const Menu* menu = FindOrFail(handle);
    if (menu == nullptr) return kFalse;
    if (!IsWindow(window)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return kFalse;
    }
    record.menu = handle;
    record.flags = flags;
    record.x = x;
    record.y = y;
    record.window = window;
    record.items = Show(*menu, 0);
    chooser = state.chooser;
  }
  const bool notify = (flags & TPM_NONOTIFY) == 0;
  // The window hears of the loop as it would: its procedure may be a
  // stand-in that answers these messages.
  if (notify) {
    SendMessageA(window, WM_ENTERMENULOOP, kTrue, 0);
    SendMessageA(window, WM_INITMENU, handle, 0);
    SendMessageA(window, WM_INITMENUPOPUP, handle, 0);
  }
  record.procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  const hooks::MenuChoice choice = chooser ? chooser(record) : hooks::MenuChoice::Nothing();
  const hooks::ShownMenuItem* item = Chosen(record, choice);
  if (item != nullptr && CanChoose(*item)) record.chosen = item->id;
  if (notify) SendMessageA(window, WM_EXITMENULOOP, kTrue, 0);
  const UINT chosen = record.chosen;
  {
    Lock lock(state.mutex);
    state.popups.push_back(std::move(record));
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen != 0) PostMessageA(window, WM_COMMAND, chosen, 0);
  return kTrue;
}

namespace hooks {

void SetMenuChooser(MenuChooser chooser) {
  Lock lock(TheState().mutex);
  TheState().chooser = std::move(chooser);
}

const std::vector<PopupRecord>& Popups() { return TheState().popups; }

size_t LiveMenuCount() {
  Lock lock(TheState().mutex);
  return TheState().table.LiveCount(MenuKind::kMenu);
}

void ResetMenus() {
  Lock lock(TheState().mutex);
  TheState().chooser = nullptr;
  TheState().popups.clear();
}

}  // namespace hooks
}  // namespace w32
