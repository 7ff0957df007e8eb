#include "platform/win32/Menus.h"

// Unfinished: the menu records follow in the next commit.
namespace w32 {

HMENU CreateMenu() { return 0; }
HMENU CreatePopupMenu() { return 0; }
BOOL DestroyMenu(HMENU) { return 0; }
BOOL IsMenu(HMENU) { return 0; }
int32_t GetMenuItemCount(HMENU) { return -1; }
BOOL InsertMenuItemA(HMENU, UINT, BOOL, const MENUITEMINFOA*) { return 0; }
BOOL GetMenuItemInfoA(HMENU, UINT, BOOL, MENUITEMINFOA*) { return 0; }
BOOL SetMenuItemInfoA(HMENU, UINT, BOOL, const MENUITEMINFOA*) { return 0; }
BOOL TrackPopupMenuEx(HMENU, UINT, int32_t, int32_t, HWND, const TPMPARAMS*) { return 0; }

namespace hooks {
void SetMenuChooser(MenuChooser) {}
const std::vector<PopupRecord>& Popups() {
  static std::vector<PopupRecord> none;
  return none;
}
size_t LiveMenuCount() { return 0; }
void ResetMenus() {}
}  // namespace hooks
}  // namespace w32
