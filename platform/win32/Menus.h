#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/InputMessages.h"
#include "platform/win32/Windows.h"

// Menus of the Win32 user interface, as records. A menu is a 32-bit number
// of the stand-in's menu table, 0 meaning none; numbers are never reused in
// a run, so a destroyed menu's number finds nothing. A menu holds an ordered
// list of items; each item keeps its type, state, id, sub-menu, check-mark
// bitmaps, item data and text. Nothing is drawn: TrackPopupMenuEx writes a
// record of what would have been shown and lets the test play the user.
//
// Rules chosen where the system's use leaves the platform open:
// - Inserting by position appends when the position is past the end; by
//   command id, the item goes before the first item of that id (searching
//   sub-menus too) and fails when there is none.
// - DestroyMenu destroys the sub-menus still alive below the menu too.
// - Tracking sends WM_ENTERMENULOOP, WM_INITMENU (wParam the menu) and
//   WM_INITMENUPOPUP before the choice and WM_EXITMENULOOP after it to the
//   window; owner-drawn items are not measured or drawn yet.
// - The chooser (hooks::SetMenuChooser) may pick any item of the popup or
//   of its sub-menus; a separator, a grayed or disabled item, an item that
//   opens a sub-menu or an item that is not there chooses nothing.
namespace w32 {

// MENUITEMINFOA.fMask.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_FTYPE = 0x0100;

// MENUITEMINFOA.fType.
constexpr UINT MFT_STRING = 0x0000;
constexpr UINT MFT_MENUBARBREAK = 0x0020;
constexpr UINT MFT_MENUBREAK = 0x0040;
constexpr UINT MFT_OWNERDRAW = 0x0100;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = 0x0800;

// MENUITEMINFOA.fState.
constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_UNCHECKED = 0x0000;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = 0x0008;
constexpr UINT MFS_HILITE = 0x0080;
constexpr UINT MFS_DEFAULT = 0x1000;

// TrackPopupMenuEx flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Messages of menus.
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
// WM_LBUTTONUP comes with the input messages.
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_PALETTECHANGED = 0x0311;

constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
constexpr DWORD ERROR_MENU_ITEM_NOT_FOUND = 1456;

/// What a menu item carries; fMask says which fields are read or written.
/// MIIM_TYPE covers the type and, for a text item, the text; MIIM_STRING the
/// text alone; MIIM_FTYPE the type alone. Reading a text copies at most
/// cch - 1 bytes and a terminator into dwTypeData and sets cch to the
/// text's length; with a null dwTypeData only cch is set.
struct MENUITEMINFOA {
  UINT cbSize = sizeof(MENUITEMINFOA);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = 0;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  uintptr_t dwItemData = 0;
  char* dwTypeData = nullptr;
  UINT cch = 0;
};

/// Accepted and ignored: the popup is never kept away from a rectangle.
struct TPMPARAMS {
  UINT cbSize = sizeof(TPMPARAMS);
  RECT rcExclude{};
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
/// Destroys the menu and the live sub-menus below it; FALSE with
/// ERROR_INVALID_MENU_HANDLE for a menu that does not exist.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
/// The item count; -1 with ERROR_INVALID_MENU_HANDLE.
int32_t GetMenuItemCount(HMENU menu);
/// Inserts before `item` (a position with byPosition, else a command id).
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
/// FALSE with ERROR_MENU_ITEM_NOT_FOUND when there is no such item.
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
/// Shows the popup at the screen point for `window`. Without TPM_RETURNCMD
/// a chosen item's id is posted to the window's queue as WM_COMMAND (wParam
/// the id, lParam 0) and the answer is TRUE; with it the answer is the id,
/// 0 when nothing was chosen. FALSE (0) with an error for a menu or window
/// that does not exist.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int32_t x, int32_t y, HWND window,
                      const TPMPARAMS* params);

/// Observations and scripting of the stand-in, for tests.
namespace hooks {

/// One item as the popup showed it.
struct ShownMenuItem {
  UINT type = 0;
  UINT state = 0;
  UINT id = 0;
  std::string text;
  bool checked = false;
  bool grayed = false;
  /// The checked-state bitmap (the mixed mark, for instance).
  HBITMAP checkedBitmap;
  uintptr_t data = 0;
  HMENU subMenu = 0;
  /// The sub-menu's items, when it is alive.
  std::vector<ShownMenuItem> subItems;
};

/// One call of TrackPopupMenuEx.
struct PopupRecord {
  HMENU menu = 0;
  UINT flags = 0;
  int32_t x = 0;
  int32_t y = 0;
  HWND window = 0;
  /// The window's procedure while the popup was open.
  WNDPROC procedure = nullptr;
  std::vector<ShownMenuItem> items;
  /// The id chosen; 0 for none.
  UINT chosen = 0;
};

/// What the test's user does with a popup.
struct MenuChoice {
  enum class By : uint8_t { kNothing, kId, kPosition, kText };
  By by = By::kNothing;
  /// kId: the item's id.
  UINT id = 0;
  /// kPosition: the top level's item from 0.
  int32_t position = 0;
  /// kText: the first item with this text, depth first through sub-menus.
  std::string text;

  static MenuChoice Nothing() { return {}; }
  static MenuChoice Id(UINT id) { return {By::kId, id, 0, {}}; }
  static MenuChoice Position(int32_t position) { return {By::kPosition, 0, position, {}}; }
  static MenuChoice Text(std::string text) { return {By::kText, 0, 0, std::move(text)}; }
};

/// Answers a popup while it is open; the record holds its items.
using MenuChooser = std::function<MenuChoice(const PopupRecord& popup)>;

/// The chooser of later popups; null (the default) chooses nothing.
void SetMenuChooser(MenuChooser chooser);
/// Every popup since the last reset, oldest first. The next popup or reset
/// may move the records: take them again after one.
const std::vector<PopupRecord>& Popups();
/// Menus made and not yet destroyed.
size_t LiveMenuCount();
/// Forgets the popups and the chooser; destroys no menu.
void ResetMenus();

}  // namespace hooks
}  // namespace w32
