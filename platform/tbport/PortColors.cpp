/*
 * Keeps a foreground colour, a background colour and a pen size for each port, and paints
 * rectangles with them through GDI. Setters change the current port's entry under a mutex. Drawing
 * functions copy the entry out, then make a region and a brush for the one call and delete them
 * afterwards. The port's origin is not stored here: it is read from and written to the window
 * origin of the port's device context.
 */
#include "platform/tbport/PortColors.h"

#include <map>
#include <mutex>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/PortColorsPrivate.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Windows.h"

namespace tbport {
namespace {

constexpr ToolboxRgbColor kBlack{0, 0, 0};
constexpr ToolboxRgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr int32_t kComponentShift = 8;

struct Colors {
  ToolboxRgbColor fore = kBlack;
  ToolboxRgbColor back = kWhite;
  int16_t penWidth = 1;
  int16_t penHeight = 1;
};

struct ColorState {
  std::mutex mutex;
  // Only ports whose colours were set; every other port is black on white.
  std::map<ToolboxPort, Colors> ports;
};

ColorState& State() {
  static ColorState state;
  return state;
}

// Returns a copy, so callers use the colours without holding the lock. A port that has no entry
// gets the defaults, and looking it up adds none.
Colors ColorsOf(ToolboxPort port) {
  ColorState& s = State();
  std::lock_guard lock(s.mutex);
  const auto it = s.ports.find(port);
  return it == s.ports.end() ? Colors() : it->second;
}

/// Sets one colour of the current port; nothing without one.
void SetCurrent(ToolboxRgbColor Colors::*which, const ToolboxRgbColor& color) {
  const ToolboxPort port = GetPort();
  if (port == 0) return;
  ColorState& s = State();
  std::lock_guard lock(s.mutex);
  // The first set creates the entry with its defaults, so setting only the foreground leaves the
  // background white and the pen 1 by 1.
  s.ports[port].*which = color;
}

/// The RGB colour of a classic code; false for a code the layer does not
/// know.
bool ClassicToRgb(int32_t code, ToolboxRgbColor* color) {
  switch (code) {
    case kBlackColor:
      *color = kBlack;
      return true;
    case kWhiteColor:
      *color = kWhite;
      return true;
    default:
      // The output is left untouched, and ForeColor and BackColor then keep the port's present
      // colour.
      return false;
  }
}

w32::RECT ToRect(const ToolboxRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// GDI would turn an inverted rectangle around; the layer takes it as empty.
bool IsEmpty(const ToolboxRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

/// Fills the region (logical coordinates) of the current port's context with
/// the port's background colour.
void FillWithBackground(w32::HDC dc, w32::HRGN region) {
  // ColorsOf has released the lock by the time it returns, so no GDI call runs under it.
  const w32::HBRUSH brush = w32::CreateSolidBrush(ToColorRef(ColorsOf(GetPort()).back));
  w32::FillRgn(dc, region, brush);
  w32::DeleteObject(brush);
}

/// Fills the rectangle (logical coordinates) of the current port's context
/// with the port's foreground colour: whole, or its edge by the pen.
void PaintWithForeground(const ToolboxRect& rect, bool frameOnly) {
  const w32::HDC dc = GetPortDC(GetPort());
  // Leaves before any GDI object is made, so there is nothing to delete on this path.
  if (!dc || IsEmpty(rect)) return;
  const Colors colors = ColorsOf(GetPort());
  const w32::RECT box = ToRect(rect);
  // The right and bottom edges are exclusive: left 0 and right 30 cover columns 0 to 29.
  const w32::HRGN region = w32::CreateRectRgn(box.left, box.top, box.right, box.bottom);
  const w32::HBRUSH brush = w32::CreateSolidBrush(ToColorRef(colors.fore));
  if (frameOnly) {
    // The pen width sets the thickness of the left and right edges, the height that of the top and
    // bottom; both are drawn inside the region.
    w32::FrameRgn(dc, region, brush, colors.penWidth, colors.penHeight);
  } else {
    w32::FillRgn(dc, region, brush);
  }
  w32::DeleteObject(brush);
  w32::DeleteObject(region);
}

}  // namespace

void ForeColor(int32_t color) {
  ToolboxRgbColor rgb;
  if (ClassicToRgb(color, &rgb)) SetCurrent(&Colors::fore, rgb);
}

void BackColor(int32_t color) {
  ToolboxRgbColor rgb;
  if (ClassicToRgb(color, &rgb)) SetCurrent(&Colors::back, rgb);
}

void RGBForeColor(const ToolboxRgbColor& color) { SetCurrent(&Colors::fore, color); }

void RGBBackColor(const ToolboxRgbColor& color) { SetCurrent(&Colors::back, color); }

// Without a current port this gives black, as the setters never make an entry for port 0.
void GetForeColor(ToolboxRgbColor* color) { *color = ColorsOf(GetPort()).fore; }

void GetBackColor(ToolboxRgbColor* color) { *color = ColorsOf(GetPort()).back; }

// Keeps the high byte of each 16-bit component and drops the rest without rounding: 0xFFFF becomes
// 0xFF, and 0x80FF becomes 0x80.
w32::COLORREF ToColorRef(const ToolboxRgbColor& color) {
  return w32::RGB(static_cast<uint8_t>(color.red >> kComponentShift),
                  static_cast<uint8_t>(color.green >> kComponentShift),
                  static_cast<uint8_t>(color.blue >> kComponentShift));
}

void EraseRect(const ToolboxRect& rect) {
  const w32::HDC dc = GetPortDC(GetPort());
  if (!dc || IsEmpty(rect)) return;
  const w32::RECT box = ToRect(rect);
  const w32::HRGN region = w32::CreateRectRgn(box.left, box.top, box.right, box.bottom);
  FillWithBackground(dc, region);
  w32::DeleteObject(region);
}

void ScrollRect(const ToolboxRect& rect, int16_t dh, int16_t dv, w32::HRGN update) {
  const w32::HDC dc = GetPortDC(GetPort());
  if (!dc || IsEmpty(rect)) {
    // Nothing was scrolled, so the caller's region is emptied instead of keeping an earlier
    // result.
    if (update) w32::SetRectRgn(update, 0, 0, 0, 0);
    return;
  }
  const w32::RECT box = ToRect(rect);
  // ScrollDC fills in an existing region, so an empty one is made first.
  const w32::HRGN uncovered = w32::CreateRectRgn(0, 0, 0, 0);
  // The box is both the area to scroll and the clip, so pixels pushed past its edge are lost and
  // nothing outside changes. With dh 10 and dv 0, a strip 10 wide at the left is uncovered.
  w32::ScrollDC(dc, dh, dv, &box, &box, uncovered, nullptr);
  FillWithBackground(dc, uncovered);
  // Copies the contents into the caller's region, which stays valid after `uncovered` is deleted.
  if (update) w32::CombineRgn(update, uncovered, w32::HRGN(), w32::RGN_COPY);
  w32::DeleteObject(uncovered);
}

// Only FrameRect uses this size; PaintRect fills the whole rectangle whatever the pen.
void PenSize(int16_t width, int16_t height) {
  const ToolboxPort port = GetPort();
  if (port == 0) return;
  ColorState& s = State();
  std::lock_guard lock(s.mutex);
  Colors& colors = s.ports[port];
  colors.penWidth = width;
  colors.penHeight = height;
}

void FrameRect(const ToolboxRect& rect) { PaintWithForeground(rect, true); }

void PaintRect(const ToolboxRect& rect) { PaintWithForeground(rect, false); }

ToolboxPoint GetPortOrigin(ToolboxPort port) {
  const w32::HDC dc = GetPortDC(port);
  w32::POINT origin;
  if (!dc || !w32::GetWindowOrgEx(dc, &origin)) return ToolboxPoint();
  // The point takes the vertical coordinate first, so y comes before x.
  return {static_cast<int16_t>(origin.y), static_cast<int16_t>(origin.x)};
}

void SetOrigin(int16_t h, int16_t v) {
  const w32::HDC dc = GetPortDC(GetPort());
  if (!dc) return;
  // After SetOrigin(10, 20), the logical point x 10, y 20 falls where 0, 0 fell under a zero
  // origin. Later drawing shifts; pixels already there do not move.
  w32::SetWindowOrgEx(dc, h, v, nullptr);
}

namespace detail {

void ForgetPortColors(ToolboxPort port) {
  ColorState& s = State();
  std::lock_guard lock(s.mutex);
  // If the same port value is used again, it starts with black on white and a 1 by 1 pen.
  s.ports.erase(port);
}

}  // namespace detail

namespace hooks {

void ResetPortColors() {
  ColorState& s = State();
  std::lock_guard lock(s.mutex);
  s.ports.clear();
}

}  // namespace hooks
}  // namespace tbport
