#pragma once

#include "platform/win32/Windows.h"

class VGridMenuEntry;

/// Raised while a saved system handler runs: the menu procedures then pass
/// every message on untouched.
extern bool gMenuHooksSuspended;

/// The procedure that stands in for the popup's window procedure while a
/// popup is open (VMenu::PopUp): messages it does not take go to the saved
/// procedure.
w32::LRESULT PopupMenuWindowProc(w32::HWND window, w32::UINT message, w32::WPARAM wParam,
                                 w32::LPARAM lParam);

/// The procedure PopupMenuWindowProc replaced; null while no popup is open.
w32::WNDPROC GetSavedMenuWindowProc();
void SetSavedMenuWindowProc(w32::WNDPROC procedure);

/// The grid entry the mouse was last over while the popup was open; null
/// when it left the grid or no grid is shown.
VGridMenuEntry* GetHoveredGridEntry();
void SetHoveredGridEntry(VGridMenuEntry* entry);
