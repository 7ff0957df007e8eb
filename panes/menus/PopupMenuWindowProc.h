#pragma once

#include "platform/win32/Windows.h"

class VGridMenuEntry;

/// Raised while a saved system handler runs: the menu procedures then pass
/// every message on untouched.
extern bool gMenuHooksSuspended;

/// The procedure that stands in for the popup's window procedure while a
/// popup is open (VMenu::PopUp): it measures and draws the owner-drawn items
/// and grids, and follows the mouse over a grid while the menu loop idles;
/// the messages it does not take go to the saved procedure.
w32::LRESULT PopupMenuWindowProc(w32::HWND window, w32::UINT message, w32::WPARAM wParam,
                                 w32::LPARAM lParam);

/// The procedure PopupMenuWindowProc replaced; null while no popup is open.
w32::WNDPROC GetSavedMenuWindowProc();
void SetSavedMenuWindowProc(w32::WNDPROC procedure);

/// The grid entry the mouse was last over while the popup was open; null
/// when it left the grid, no grid is shown, or the grid's menu is gone (it
/// is held by the menu's token).
VGridMenuEntry* GetHoveredGridEntry();
void SetHoveredGridEntry(VGridMenuEntry* entry);

/// Forgets the grids of the last popup: the one measured, the one hovered
/// and the window one was drawn into.
void ResetGridTracking();
