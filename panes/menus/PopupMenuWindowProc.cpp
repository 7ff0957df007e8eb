#include "panes/menus/PopupMenuWindowProc.h"

#include <cstdint>

#include "graphics/port/VGraphicsPort.h"
#include "panes/menus/VGridMenu.h"
#include "panes/menus/VMenuItem.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Input.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Palette.h"
#include "platform/win32/SystemMetrics.h"
#include "services/Win32Utilities.h"

bool gMenuHooksSuspended = false;

namespace {

constexpr w32::LRESULT kHandled = 1;
constexpr w32::UINT kBeepDefault = 0xFFFFFFFF;
constexpr int32_t kNoCell = -1;

// One popup at a time: PopUp runs Windows' modal menu loop. The grids are
// held by their menus' tokens, so that a grid whose menu went away in the
// middle resolves to nothing.
struct Tracking {
  w32::WNDPROC saved = nullptr;
  /// The grid measured last; 0 once an ordinary item was measured.
  uint32_t openGrid = 0;
  uint32_t hoveredGrid = 0;
  /// The menu window a grid was drawn into, and that grid.
  w32::HWND gridWindow = 0;
  uint32_t gridWindowMenu = 0;
};

Tracking gTracking;

w32::LRESULT PassOn(w32::HWND window, w32::UINT message, w32::WPARAM wParam, w32::LPARAM lParam) {
  if (gTracking.saved == nullptr) return w32::DefWindowProcA(window, message, wParam, lParam);
  return w32::CallWindowProcA(gTracking.saved, window, message, wParam, lParam);
}

/// The grid menu of a token; null for a menu that is gone or no grid.
VGridMenu* GridOf(uint32_t token) {
  return dynamic_cast<VGridMenu*>(VMenu::FromToken(token));
}

/// The default palette selected and realised into a palette device for the
/// drawing of one message, and taken away after it.
class PaletteForDrawing {
 public:
  explicit PaletteForDrawing(w32::HDC dc) : dc_(dc) {
    if ((w32::GetDeviceCaps(dc, w32::RASTERCAPS) & w32::RC_PALETTE) == 0) return;
    palette_ = MakeDefaultPalette();
    if (!palette_) return;
    old_ = w32::SelectPalette(dc, palette_, 0);
    w32::RealizePalette(dc);
  }
  ~PaletteForDrawing() {
    if (!palette_) return;
    w32::SelectPalette(dc_, old_, 0);
    w32::DeleteObject(palette_);
  }
  PaletteForDrawing(const PaletteForDrawing&) = delete;
  PaletteForDrawing& operator=(const PaletteForDrawing&) = delete;

 private:
  w32::HDC dc_;
  w32::HPALETTE palette_;
  w32::HPALETTE old_;
};

void MeasureItem(w32::HWND window, w32::MEASUREITEMSTRUCT& measure) {
  auto* entry = reinterpret_cast<VMenuEntry*>(measure.itemData);
  const int32_t check = w32::GetSystemMetrics(w32::SM_CXMENUCHECK);
  if (entry->IsMenuItem()) {
    gTracking.openGrid = 0;
    auto* item = static_cast<VMenuItem*>(entry);
    measure.itemWidth = static_cast<w32::UINT>(item->GetMenu()->TotalWidth() - check);
    measure.itemHeight = static_cast<w32::UINT>(item->GetHeight());
    return;
  }
  VMenu* grid = entry->GetMenu();
  const w32::HDC dc = w32::GetDC(window);
  {
    VGraphicsPort port(dc);
    port.SetLookIndex(grid->GetLookIndex());
    gTracking.openGrid = grid->GetMenuToken();
    int32_t width = 0;
    int32_t height = w32::GetSystemMetrics(w32::SM_CYSCREEN);
    grid->MeasureMenu(&port, &width, &height);
    grid->SetCurrentCell(kNoCell);
    measure.itemWidth = static_cast<w32::UINT>(width - check);
    measure.itemHeight = static_cast<w32::UINT>(height);
  }
  w32::ReleaseDC(window, dc);
}

void DrawItem(const w32::DRAWITEMSTRUCT& draw) {
  auto* entry = reinterpret_cast<VMenuEntry*>(draw.itemData);
  const PaletteForDrawing palette(draw.hDC);
  VMenu* menu = entry->GetMenu();
  VGraphicsPort port(draw.hDC);
  port.SetLookIndex(menu->GetLookIndex());
  const int32_t width = draw.rcItem.right - draw.rcItem.left;
  if (entry->IsMenuItem()) {
    auto* item = static_cast<VMenuItem*>(entry);
    port.SetFontByCode(item->IsSmall() ? 1 : 0);
    const bool selected =
        (draw.itemAction & w32::ODA_SELECT) != 0 && (draw.itemState & w32::ODS_SELECTED) != 0;
    port.PushOrigin(draw.rcItem.left, draw.rcItem.top);
    menu->DrawItemText(&port, item, width, selected);
    port.PopOrigin();
    return;
  }
  // A menu window shows one grid; another grid drawn into it is a fault of
  // the caller's, heard and ignored.
  const w32::HWND window = w32::WindowFromDC(draw.hDC);
  if (gTracking.gridWindow != window || GridOf(gTracking.gridWindowMenu) == nullptr) {
    gTracking.gridWindow = window;
    gTracking.gridWindowMenu = menu->GetMenuToken();
  } else if (gTracking.gridWindowMenu != menu->GetMenuToken()) {
    w32::MessageBeep(kBeepDefault);
  }
  menu->DrawItems(&port, width, draw.rcItem.bottom - draw.rcItem.top);
}

/// The cell under the mouse in the grid's window, highlighted; or, when
/// the mouse left it, the highlight taken away.
void FollowMouse() {
  w32::POINT point{};
  w32::GetCursorPos(&point);
  const w32::HWND window = w32::GetTopWindow(0);
  w32::RECT rect{};
  w32::GetWindowRect(window, &rect);
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  if (w32::PtInRect(&rect, point)) {
    gTracking.hoveredGrid = 0;
    if (!w32::ScreenToClient(window, &point) || window != gTracking.gridWindow) return;
    VGridMenu* grid = GridOf(gTracking.gridWindowMenu);
    if (grid == nullptr) return;
    gTracking.hoveredGrid = gTracking.gridWindowMenu;
    const w32::HDC dc = w32::GetDC(window);
    {
      const PaletteForDrawing palette(dc);
      VGraphicsPort port(dc);
      port.SetLookIndex(grid->GetLookIndex());
      grid->SetCurrentCell(static_cast<int16_t>(
          grid->TrackItemAt(&port, width, height, point.x, point.y, grid->GetCurrentCell(), nullptr)));
    }
    w32::ReleaseDC(window, dc);
    return;
  }
  VGridMenu* hovered = GridOf(gTracking.hoveredGrid);
  gTracking.hoveredGrid = 0;
  if (hovered == nullptr || gTracking.gridWindow == 0) return;
  w32::ScreenToClient(gTracking.gridWindow, &point);
  w32::RECT gridRect{};
  w32::GetWindowRect(gTracking.gridWindow, &gridRect);
  const w32::HDC dc = w32::GetDC(gTracking.gridWindow);
  {
    const PaletteForDrawing palette(dc);
    VGraphicsPort port(dc);
    port.SetLookIndex(hovered->GetLookIndex());
    hovered->TrackItemAt(&port, gridRect.right - gridRect.left, gridRect.bottom - gridRect.top,
                         point.x, point.y, hovered->GetCurrentCell(), nullptr);
  }
  w32::ReleaseDC(gTracking.gridWindow, dc);
  hovered->SetCurrentCell(kNoCell);
}

}  // namespace

w32::LRESULT PopupMenuWindowProc(w32::HWND window, w32::UINT message, w32::WPARAM wParam,
                                 w32::LPARAM lParam) {
  if (gMenuHooksSuspended) return PassOn(window, message, wParam, lParam);
  switch (message) {
    case w32::WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<w32::MEASUREITEMSTRUCT*>(lParam);
      if (measure == nullptr || measure->itemData == 0) break;
      MeasureItem(window, *measure);
      return kHandled;
    }
    case w32::WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const w32::DRAWITEMSTRUCT*>(lParam);
      if (draw == nullptr || draw->itemData == 0) break;
      DrawItem(*draw);
      return kHandled;
    }
    case w32::WM_PALETTECHANGED:
      return kHandled;
    case w32::WM_ENTERIDLE:
      if (GridOf(gTracking.openGrid) != nullptr) FollowMouse();
      break;
    case w32::WM_EXITMENULOOP:
      // The loop swallowed the button's release: let the window see one,
      // so a click that opened the popup ends there.
      w32::SendMessageA(w32::GetActiveWindow(), w32::WM_LBUTTONUP, 0, 0);
      break;
    default:
      break;
  }
  return PassOn(window, message, wParam, lParam);
}

w32::WNDPROC GetSavedMenuWindowProc() { return gTracking.saved; }

void SetSavedMenuWindowProc(w32::WNDPROC procedure) { gTracking.saved = procedure; }

VGridMenuEntry* GetHoveredGridEntry() {
  VGridMenu* grid = GridOf(gTracking.hoveredGrid);
  return grid != nullptr ? grid->GetEntry() : nullptr;
}

void SetHoveredGridEntry(VGridMenuEntry* entry) {
  gTracking.hoveredGrid = entry != nullptr ? entry->GetMenu()->GetMenuToken() : 0;
}

void ResetGridTracking() {
  gTracking.openGrid = 0;
  gTracking.hoveredGrid = 0;
  gTracking.gridWindow = 0;
  gTracking.gridWindowMenu = 0;
}
