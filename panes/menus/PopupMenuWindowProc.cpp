#include "panes/menus/PopupMenuWindowProc.h"

#include "platform/win32/Menus.h"
#include "platform/win32/MessageQueue.h"

bool gMenuHooksSuspended = false;

namespace {

// One popup at a time: PopUp runs Windows' modal menu loop.
w32::WNDPROC gSavedProcedure = nullptr;
VGridMenuEntry* gHoveredGridEntry = nullptr;

w32::LRESULT PassOn(w32::HWND window, w32::UINT message, w32::WPARAM wParam, w32::LPARAM lParam) {
  if (gSavedProcedure == nullptr) return w32::DefWindowProcA(window, message, wParam, lParam);
  return w32::CallWindowProcA(gSavedProcedure, window, message, wParam, lParam);
}

}  // namespace

w32::LRESULT PopupMenuWindowProc(w32::HWND window, w32::UINT message, w32::WPARAM wParam,
                                 w32::LPARAM lParam) {
  if (gMenuHooksSuspended) return PassOn(window, message, wParam, lParam);
  // The loop swallowed the button's release: let the window see one, so a
  // click that opened the popup ends there.
  if (message == w32::WM_EXITMENULOOP) w32::SendMessageA(w32::GetActiveWindow(), w32::WM_LBUTTONUP, 0, 0);
  // Owner-drawn items and grids are measured, drawn and tracked here once
  // their menus draw themselves.
  return PassOn(window, message, wParam, lParam);
}

w32::WNDPROC GetSavedMenuWindowProc() { return gSavedProcedure; }

void SetSavedMenuWindowProc(w32::WNDPROC procedure) { gSavedProcedure = procedure; }

VGridMenuEntry* GetHoveredGridEntry() { return gHoveredGridEntry; }

void SetHoveredGridEntry(VGridMenuEntry* entry) { gHoveredGridEntry = entry; }
