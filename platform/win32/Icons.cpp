/*
 * Keeps icons in one table by number and draws them into a device context pixel by pixel.
 * CreateIconIndirect copies the caller's bitmaps into a table entry; the later calls look that
 * entry up by number until DestroyIcon erases it. Drawing maps a destination pixel back to a
 * source pixel, then ANDs the mask and XORs the image over what lies beneath. The API calls open a
 * GdiCall first and return through its Answer, on failure as well, so that the log gets the
 * arguments and the result.
 */
#include "platform/win32/Icons.h"

#include <map>
#include <optional>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/GdiPrivate.h"
#include "platform/win32/GdiRaster.h"
#include "platform/win32/SystemMetrics.h"

namespace w32 {
namespace {

using gdi::BitmapObj;
using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;
using gdi::Surface;

// Icon numbers stand apart from window numbers, so a mix-up finds nothing.
constexpr HICON kFirstIcon = 0x00010001;

// Width and height are those of the icon as drawn. Without a colour image the mask surface is
// twice as high as `height`.
struct Icon {
  bool isIcon = true;
  POINT hotSpot;
  int32_t width = 0;
  int32_t height = 0;
  /// Without a colour image, the XOR half lies below the AND half.
  Surface mask;
  std::optional<Surface> color;

  COLORREF AndAt(int32_t x, int32_t y) const { return mask.Get(x, y) & gdi::kColorBits; }
  // For a mask of 4 x 2 without colour, `height` is 1, so row 0 of the image is read from row 1 of
  // the mask.
  COLORREF XorAt(int32_t x, int32_t y) const {
    return (color ? color->Get(x, y) : mask.Get(x, y + height)) & gdi::kColorBits;
  }
};

struct IconTable {
  std::map<HICON, Icon> icons;
  HICON next = kFirstIcon;
};

IconTable& Table() {
  static IconTable table;
  return table;
}

// Reports an unknown number to the call before answering null, so a caller has only to return its
// failure value. The pointer holds until that icon is erased; adding others to the map does not
// disturb it.
Icon* FindIcon(GdiCall& call, HICON icon) {
  auto it = Table().icons.find(icon);
  if (it != Table().icons.end()) return &it->second;
  call.InvalidHandle();
  return nullptr;
}

// For bad arguments other than unknown handles, which FindIcon and gdi::Resolve report. The
// template serves both HICON and BOOL results.
template <typename T>
T Refuse(GdiCall& call, T failure) {
  SetLastError(ERROR_INVALID_PARAMETER);
  return call.Answer(failure);
}

HBITMAP CopyOut(const Surface& surface) {
  auto bitmap = std::make_unique<BitmapObj>();
  bitmap->surface = surface;
  return HBITMAP(gdi::AddObject(std::move(bitmap)));
}

/// The colour under the icon before it is drawn: the pixel there, or the
/// flicker-free brush's fill at the icon-relative point.
COLORREF Backdrop(const Surface& target, POINT device, const std::optional<gdi::Ink>& brush,
                  int32_t dx, int32_t dy) {
  if (!brush) return target.Get(device.x, device.y) & gdi::kColorBits;
  // Where the brush gives no colour at a point, the pixel already there shows through. The point
  // is relative to the icon, so a pattern starts at the icon's corner wherever it is drawn.
  return gdi::InkAt(*brush, dx, dy).value_or(target.Get(device.x, device.y)) & gdi::kColorBits;
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  GdiCall call("CreateIconIndirect", {});
  // The fields can be logged only once `info` is known to be non-null, which is why the call
  // starts with an empty argument list.
  if (!info) return Refuse(call, HICON{0});
  call.AppendArg(info->fIcon);
  call.AppendArg(LogValue(info->hbmMask));
  call.AppendArg(LogValue(info->hbmColor));
  if (call.Injected()) return call.Answer(HICON{0});
  const BitmapObj* mask = gdi::Resolve<BitmapObj>(call, info->hbmMask.value);
  if (!mask) return call.Answer(HICON{0});
  const BitmapObj* color = nullptr;
  // A null colour handle means a monochrome icon; a handle that is set but does not resolve fails
  // the call.
  if (info->hbmColor) {
    color = gdi::Resolve<BitmapObj>(call, info->hbmColor.value);
    if (!color) return call.Answer(HICON{0});
  }
  Icon icon;
  icon.isIcon = info->fIcon != 0;
  icon.mask = mask->surface;
  icon.width = color ? color->surface.width : mask->surface.width;
  // A lone mask holds two halves, so 4 x 2 gives an icon of 4 x 1. A mask one row high gives 1 / 2
  // = 0 and is refused below.
  icon.height = color ? color->surface.height : mask->surface.height / 2;
  if (icon.height <= 0 || icon.width <= 0) return Refuse(call, HICON{0});
  if (color) icon.color = color->surface;
  // An icon's hot spot is its centre, whatever the record says.
  icon.hotSpot = icon.isIcon ? POINT{icon.width / 2, icon.height / 2}
                             : POINT{static_cast<int32_t>(info->xHotspot),
                                     static_cast<int32_t>(info->yHotspot)};
  IconTable& table = Table();
  // The number is taken after the last check, so a refused call uses none up.
  const HICON number = table.next++;
  table.icons.emplace(number, std::move(icon));
  return call.Answer(number);
}

BOOL DestroyIcon(HICON icon) {
  GdiCall call("DestroyIcon", {icon});
  if (!FindIcon(call, icon)) return call.Answer(0);
  Table().icons.erase(icon);
  return call.Answer(1);
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  GdiCall call("GetIconInfo", {icon});
  const Icon* found = FindIcon(call, icon);
  if (!found) return call.Answer(0);
  if (!info) return Refuse(call, 0);
  info->fIcon = found->isIcon ? 1 : 0;
  info->xHotspot = static_cast<DWORD>(found->hotSpot.x);
  info->yHotspot = static_cast<DWORD>(found->hotSpot.y);
  // Overwrites the handles in `info` without deleting them, so the caller has to be done with
  // earlier ones. A monochrome icon's mask is copied whole, both halves.
  info->hbmMask = CopyOut(found->mask);
  info->hbmColor = found->color ? CopyOut(*found->color) : HBITMAP();
  return call.Answer(1);
}

BOOL DrawIconEx(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height,
                UINT step, HBRUSH flickerFreeBrush, UINT flags) {
  GdiCall call("DrawIconEx", {LogValue(dc), x, y, icon, width, height, step,
                              LogValue(flickerFreeBrush), flags});
  if (call.Injected()) return call.Answer(0);
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  const Icon* found = FindIcon(call, icon);
  if (!found) return call.Answer(0);
  // DI_COMPAT or DI_DEFAULTSIZE alone selects neither image and is refused. Sizes of 0 pass, as
  // they are replaced further down.
  if ((flags & DI_NORMAL) == 0 || width < 0 || height < 0) return Refuse(call, 0);
  std::optional<gdi::Ink> backdrop;
  if (flickerFreeBrush) {
    const auto* brush = gdi::Resolve<gdi::BrushObj>(call, flickerFreeBrush.value);
    if (!brush) return call.Answer(0);
    backdrop = gdi::InkOf(context->state, brush->fill, R2_COPYPEN);
  }
  const bool defaultSize = (flags & DI_DEFAULTSIZE) != 0;
  // The two sizes default separately: a width of 0 with a height of 5 takes the icon's own width
  // and keeps the 5.
  if (width == 0) width = defaultSize ? GetSystemMetrics(SM_CXICON) : found->width;
  if (height == 0) height = defaultSize ? GetSystemMetrics(SM_CYICON) : found->height;
  Surface* target = gdi::SurfaceOf(*context);
  if (!target) return call.Answer(0);
  const BandedRegion visible = gdi::VisibleRegion(*context);
  for (int32_t dy = 0; dy < height; ++dy) {
    // Rounds down to the source row: 2 rows drawn 4 high give 0, 0, 1, 1, and 4 rows drawn 2 high
    // give 0 and 2. The product is formed in 64 bits because two 32-bit sizes can overflow, and
    // the loop condition keeps the divisor above 0.
    const auto sy = static_cast<int32_t>(int64_t{dy} * found->height / height);
    for (int32_t dx = 0; dx < width; ++dx) {
      const POINT device = gdi::ToDevice(*context, x + dx, y + dy);
      // Clipping is tested in device coordinates, after the origin is applied, and before the
      // target is read or written.
      if (!visible.Contains(device.x, device.y)) continue;
      const auto sx = static_cast<int32_t>(int64_t{dx} * found->width / width);
      // The AND has to come before the XOR. On green, an opaque red pixel gives green & black =
      // black, then ^ red = red; a clear one gives green & white ^ black = green; an inverting one
      // gives green ^ white = magenta.
      COLORREF pixel = Backdrop(*target, device, backdrop, dx, dy);
      if (flags & DI_MASK) pixel &= found->AndAt(sx, sy);
      if (flags & DI_IMAGE) pixel ^= found->XorAt(sx, sy);
      target->Set(device.x, device.y, pixel);
    }
  }
  return call.Answer(1);
}

namespace hooks {

size_t LiveIconCount() {
  // Takes the lock itself, since it opens no GdiCall.
  std::lock_guard lock(gdi::Mutex());
  return Table().icons.size();
}

}  // namespace hooks
}  // namespace w32
