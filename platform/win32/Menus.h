#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/InputMessages.h"
#include "platform/win32/Windows.h"

// Menus of the Win32 user interface, as records. A menu is a 32-bit number
// of the stand-in's menu table, 0 meaning none; numbers are never reused in
// a run, so a destroyed menu's number finds nothing. A menu holds an ordered
// list of items; each item keeps its type, state, id, sub-menu, check-mark
// bitmaps, item data and text. TrackPopupMenuEx plays a scripted user of the
// popup (hooks::SetMenuChooser) and writes a record of what was shown.
//
// Rules chosen where the system's use leaves the platform open:
// - Inserting by position appends when the position is past the end; by
//   command id, the item goes before the first item of that id (searching
//   sub-menus too) and fails when there is none.
// - DestroyMenu destroys the sub-menus still alive below the menu too.
// - Tracking sends WM_ENTERMENULOOP, WM_INITMENU (wParam the menu) and
//   WM_INITMENUPOPUP to the window. Each menu the user opens (the popup,
//   then the sub-menus along the script's path) gets WM_INITMENUPOPUP (but
//   the popup's first), WM_MEASUREITEM for each owner-drawn item, and a
//   window of its own: a top-level WS_POPUP window at the top of the Z
//   order, its items laid out in columns (text rows SM_CYMENU high,
//   separators half as high, owner-drawn items as their answer says and
//   SM_CXMENUCHECK wider; a new column at each MFT_MENUBARBREAK or
//   MFT_MENUBREAK). Text items and separators are drawn by the stand-in;
//   each owner-drawn item gets WM_DRAWITEM (ODA_DRAWENTIRE) into the
//   window's device context. The popup's window is at (x, y); a sub-menu's
//   is at the right of its item's window, level with the item.
// - The user then rests the mouse at each point of the script in turn:
//   GetCursorPos answers it, the owner-drawn item under it is drawn again
//   selected (ODA_SELECT with ODS_SELECTED, the one before it without), and
//   the window gets WM_ENTERIDLE (MSGF_MENU, the top menu window).
// - The choice (an item of the popup or of its sub-menus; a separator, a
//   grayed or disabled item, an item that opens a sub-menu or an item that
//   is not there chooses nothing) posts WM_COMMAND and answers TRUE; no
//   choice answers FALSE. Before the windows go, their pixels are kept in
//   the record; then WM_EXITMENULOOP.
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

// Owner-drawn menu items: WM_MEASUREITEM and WM_DRAWITEM.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
// WM_ENTERIDLE's wParam while a menu is shown.
constexpr UINT MSGF_MENU = 2;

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

/// WM_MEASUREITEM's lParam: the item's size is written back.
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  uintptr_t itemData = 0;
};

/// WM_DRAWITEM's lParam. For a menu item hwndItem is the menu.
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HMENU hwndItem = 0;
  HDC hDC;
  RECT rcItem{};
  uintptr_t itemData = 0;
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
/// the id, lParam 0) and the answer is TRUE, FALSE when nothing was chosen;
/// with it the answer is the id, 0 when nothing was chosen. FALSE (0) with
/// an error for a menu or window that does not exist.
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

/// A menu window as it was when the popup closed.
struct MenuWindowShot {
  HMENU menu = 0;
  /// On the screen.
  RECT rect{};
  /// 0x00BBGGRR, row by row from the top.
  std::vector<COLORREF> pixels;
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
  /// The windows of the menus the user opened, the popup's first.
  std::vector<MenuWindowShot> windows;
};

/// Where the user rests the mouse: a point of a menu window's client area
/// (0 the popup's, k the k-th sub-menu opened), or of the screen (-1).
struct CursorStep {
  int32_t window = 0;
  POINT point{};
};

/// What the test's user does with a popup: the sub-menus it opens, where
/// it rests the mouse, and what it chooses.
struct MenuChoice {
  enum class By : uint8_t { kNothing, kId, kPosition, kText, kTextPath, kPositionPath };
  By by = By::kNothing;
  /// kId: the item's id.
  UINT id = 0;
  /// kPosition: the top level's item from 0.
  int32_t position = 0;
  /// kText: the first item with this text, depth first through sub-menus.
  /// kTextPath: the texts level by level, joined by "/" ("Format/Colour").
  std::string text;
  /// kPositionPath: the positions level by level, each from 0.
  std::vector<int32_t> positions;
  /// The sub-menus opened, level by level, by their items' positions; a
  /// path's sub-menus open by themselves.
  std::vector<int32_t> open;
  /// Where the mouse rests, in turn, before the choice.
  std::vector<CursorStep> cursor;

  static MenuChoice Nothing() { return {}; }
  static MenuChoice Id(UINT id) { return {By::kId, id, 0, {}, {}, {}, {}}; }
  static MenuChoice Position(int32_t position) {
    return {By::kPosition, 0, position, {}, {}, {}, {}};
  }
  static MenuChoice Text(std::string text) {
    return {By::kText, 0, 0, std::move(text), {}, {}, {}};
  }
  static MenuChoice TextPath(std::string path) {
    return {By::kTextPath, 0, 0, std::move(path), {}, {}, {}};
  }
  static MenuChoice PositionPath(std::vector<int32_t> positions) {
    return {By::kPositionPath, 0, 0, {}, std::move(positions), {}, {}};
  }
  /// Opens the sub-menus, rests the mouse at each point, and closes the
  /// popup without a choice.
  static MenuChoice Hover(std::vector<int32_t> open, std::vector<CursorStep> cursor) {
    return {By::kNothing, 0, 0, {}, {}, std::move(open), std::move(cursor)};
  }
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
