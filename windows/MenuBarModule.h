#pragma once

#include "platform/win32/Windows.h"

class PointerList;

/// Every menu bar alive: made by the first bar, freed (not the bars) by
/// MenuBarModuleTeardown.
extern PointerList* gMenuBars;

/// The main window's procedure that MenuBarWindowProc replaced; null while
/// the main window is not subclassed.
extern w32::WNDPROC gSavedMainWindowProc;

/// The main window's procedure from start-up to shut-down, since Windows
/// sends the menu messages of a bar to the window that shows it.
w32::LRESULT MenuBarWindowProc(w32::HWND window, w32::UINT message, w32::WPARAM wParam,
                               w32::LPARAM lParam);

/// Start-up: puts MenuBarWindowProc on the host's main window, when there is
/// one.
void MenuBarModuleInit();
/// Shut-down: puts the saved procedure back and frees the list of bars.
void MenuBarModuleTeardown();
