#include "windows/MenuBarModule.h"

#include "foundation/collections/PointerList.h"
#include "services/VEnvironment.h"
#include "services/Win32Utilities.h"

PointerList* gMenuBars = nullptr;
w32::WNDPROC gSavedMainWindowProc = nullptr;

namespace {

// The window the procedure was put on. Shut-down restores that one: the
// main window found then may be another (the foreground window when the
// host keeps no record), and giving it this window's procedure would break
// it.
w32::HWND gSubclassedWindow = 0;

w32::HWND MainWindow() { return gEnvironment ? gEnvironment->GetMainWindow() : 0; }

}  // namespace

w32::LRESULT MenuBarWindowProc(w32::HWND window, w32::UINT message, w32::WPARAM wParam,
                               w32::LPARAM lParam) {
  // The menu-bar handling arrives with the window menu bar.
  return w32::CallWindowProcA(gSavedMainWindowProc, window, message, wParam, lParam);
}

void MenuBarModuleInit() {
  // A second start-up would save MenuBarWindowProc as its own successor.
  if (gSubclassedWindow != 0) return;
  const w32::HWND window = MainWindow();
  if (window == 0) return;
  const w32::WNDPROC previous = SetWindowProc(window, MenuBarWindowProc);
  if (!previous) return;
  gSavedMainWindowProc = previous;
  gSubclassedWindow = window;
}

void MenuBarModuleTeardown() {
  if (gSubclassedWindow != 0 && w32::IsWindow(gSubclassedWindow))
    SetWindowProc(gSubclassedWindow, gSavedMainWindowProc);
  gSubclassedWindow = 0;
  gSavedMainWindowProc = nullptr;
  delete gMenuBars;
  gMenuBars = nullptr;
}
