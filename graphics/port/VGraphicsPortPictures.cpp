#include <algorithm>
#include <cstdint>
#include <memory>

#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortPrivate.h"
#include "graphics/port/VPortPane.h"
#include "graphics/shapes/VPictureShape.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Blit.h"
#include "platform/win32/FloodFill.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Metafiles.h"
#include "platform/win32/Palette.h"
#include "platform/win32/Regions.h"
#include "services/pictures/VEmfData.h"
#include "services/pictures/VPictureData.h"

namespace {

using port_private::Truncate;
using port_private::Wrap;

constexpr w32::COLORREF kWhite = 0xFFFFFF;
constexpr w32::COLORREF kBlack = 0;
constexpr uint32_t kPaletteRelative = 0x02000000;

// Nothing in the system sets it; the menus of the windows consult it.
uint8_t gModuleFlag = 0;

/// Where and how large a picture is drawn, in port units.
struct Placed {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

/// The placement table. False when the picture cannot be placed: scaling a
/// picture of no natural width or height would divide by zero.
bool Place(int16_t placement, const VShape& shape, int32_t naturalWidth, int32_t naturalHeight,
           Placed* placed) {
  const int32_t l = shape.GetLeft();
  const int32_t t = shape.GetTop();
  const int32_t sw = shape.GetWidth();
  const int32_t sh = shape.GetHeight();
  *placed = {l, t, naturalWidth, naturalHeight};
  switch (placement) {
    case kPlaceCentred:
      placed->x = Wrap(l + ((int64_t{sw} - naturalWidth) >> 1));
      placed->y = Wrap(t + ((int64_t{sh} - naturalHeight) >> 1));
      return true;
    case kPlaceStretched:
      placed->width = sw;
      placed->height = sh;
      return true;
    case kPlaceScaled:
    case kPlaceScaledCentred: {
      if (naturalWidth == 0 || naturalHeight == 0) return false;
      const auto ratioX = static_cast<float>(static_cast<double>(sw) / naturalWidth);
      const auto ratioY = static_cast<float>(static_cast<double>(sh) / naturalHeight);
      const float k = std::min(ratioX, ratioY);
      placed->width = Truncate(static_cast<double>(naturalWidth) * k);
      placed->height = Truncate(static_cast<double>(naturalHeight) * k);
      if (placement == kPlaceScaled) return true;
      if (ratioX > ratioY) {
        placed->x = Wrap(l + ((int64_t{sw} - placed->width) >> 1));
      } else {
        placed->y = Wrap(t + ((int64_t{sh} - placed->height) >> 1));
      }
      return true;
    }
    default:
      return true;
  }
}

/// The metafile a picture draws with: its own, or for PICT data the cached
/// conversion, made on first use. Null when there is none to draw.
VPictureData* DrawablePicture(VPictureData& picture) {
  if (picture.Format() == kEmfFormat) return &picture;
  if (picture.Format() != kPictFormat) return nullptr;
  VPictureData* converted = picture.GetConvertedPicture();
  if (!converted) {
    converted = new VEmfData(picture);
    picture.SetConvertedPicture(converted);
  }
  return converted->Format() == kEmfFormat ? converted : nullptr;
}

/// The raster operation of a copy mode; 0 for the modes without one.
w32::DWORD RasterOfMode(int32_t mode) {
  switch (mode) {
    case 0: return w32::SRCCOPY;
    case 1: return w32::SRCPAINT;
    case 2: return w32::SRCINVERT;
    case 3: return w32::SRCERASE;
    case 4: return w32::NOTSRCCOPY;
    case 5: return w32::MERGEPAINT;
    case 7: return w32::NOTSRCERASE;
    case 9: return w32::SRCAND;
    default: return 0;
  }
}

/// A port's GDI calls report their failures through the port.
class Reporter {
 public:
  explicit Reporter(const VGraphicsPort& port) : port_(port) {}
  bool operator()(bool ok) const {
    if (!ok) port_.ReportGdiFailure();
    return ok;
  }

 private:
  const VGraphicsPort& port_;
};

/// A memory DC with a bitmap compatible with another DC, released on
/// destruction. In palette mode the other DC's palette comes along.
class MemoryBitmap {
 public:
  MemoryBitmap(const Reporter& check, w32::HDC like, int32_t width, int32_t height)
      : check_(check) {
    dc_ = w32::CreateCompatibleDC(like);
    if (!check_(static_cast<bool>(dc_))) return;
    if (GetPaletteColorCount() > 0) {
      const w32::HPALETTE palette(w32::GetCurrentObject(like, w32::OBJ_PAL));
      oldPalette_ = w32::SelectPalette(dc_, palette, 0);
      check_(static_cast<bool>(oldPalette_));
      check_(w32::UnrealizeObject(palette) != 0);
      check_(w32::RealizePalette(dc_) != w32::GDI_ERROR);
    }
    // Compatible with the port's DC: the fresh memory DC would give a
    // monochrome bitmap.
    bitmap_ = w32::CreateCompatibleBitmap(like, width, height);
    if (!check_(static_cast<bool>(bitmap_))) return;
    oldBitmap_ = w32::SelectObject(dc_, bitmap_);
    check_(static_cast<bool>(oldBitmap_));
  }
  ~MemoryBitmap() {
    if (!dc_) return;
    if (oldBitmap_) check_(static_cast<bool>(w32::SelectObject(dc_, oldBitmap_)));
    if (bitmap_) check_(w32::DeleteObject(bitmap_) != 0);
    if (oldPalette_) check_(static_cast<bool>(w32::SelectPalette(dc_, oldPalette_, 0)));
    check_(w32::DeleteDC(dc_) != 0);
  }
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;

  bool Ready() const { return static_cast<bool>(oldBitmap_); }
  w32::HDC DC() const { return dc_; }

 private:
  const Reporter& check_;
  w32::HDC dc_;
  w32::HBITMAP bitmap_;
  w32::HGDIOBJ oldBitmap_;
  w32::HPALETTE oldPalette_;
};

/// Plays the metafile into a new bitmap of the size, on white.
void Render(const Reporter& check, MemoryBitmap& tile, w32::HDC port, w32::HENHMETAFILE metafile,
            int32_t width, int32_t height) {
  check(w32::SetStretchBltMode(port, w32::COLORONCOLOR) != 0);
  check(w32::SetStretchBltMode(tile.DC(), w32::COLORONCOLOR) != 0);
  const w32::RECT whole{0, 0, width, height};
  check(w32::FillRect(tile.DC(), &whole, w32::HBRUSH(w32::GetStockObject(w32::WHITE_BRUSH))) != 0);
  check(w32::PlayEnhMetaFile(tile.DC(), metafile, &whole) != 0);
}

/// The colours of a DC set for a while and put back after.
class DcColors {
 public:
  DcColors(const Reporter& check, w32::HDC dc, w32::COLORREF back, w32::COLORREF text)
      : check_(check), dc_(dc) {
    back_ = w32::SetBkColor(dc_, back);
    text_ = w32::SetTextColor(dc_, text);
    check_(back_ != w32::CLR_INVALID);
    check_(text_ != w32::CLR_INVALID);
  }
  ~DcColors() {
    if (back_ != w32::CLR_INVALID) check_(w32::SetBkColor(dc_, back_) != w32::CLR_INVALID);
    if (text_ != w32::CLR_INVALID) check_(w32::SetTextColor(dc_, text_) != w32::CLR_INVALID);
  }
  DcColors(const DcColors&) = delete;
  DcColors& operator=(const DcColors&) = delete;

 private:
  const Reporter& check_;
  w32::HDC dc_;
  w32::COLORREF back_ = w32::CLR_INVALID;
  w32::COLORREF text_ = w32::CLR_INVALID;
};

/// The DC's clip region kept and put back, or removed when it had none.
class SavedClip {
 public:
  SavedClip(const Reporter& check, w32::HDC dc) : check_(check), dc_(dc) {
    region_ = w32::CreateRectRgn(0, 0, 0, 0);
    if (!check_(static_cast<bool>(region_))) return;
    const int32_t got = w32::GetClipRgn(dc_, region_);
    check_(got >= 0);
    hadClip_ = got == 1;
  }
  ~SavedClip() {
    check_(w32::SelectClipRgn(dc_, hadClip_ ? region_ : w32::HRGN()) != w32::ERROR);
    if (region_) check_(w32::DeleteObject(region_) != 0);
  }
  SavedClip(const SavedClip&) = delete;
  SavedClip& operator=(const SavedClip&) = delete;

  bool HadClip() const { return hadClip_; }

 private:
  const Reporter& check_;
  w32::HDC dc_;
  w32::HRGN region_;
  bool hadClip_ = false;
};

/// Copies S of one DC to T of another by the raster operation, with the
/// destination's colours set to the bits colours meanwhile.
void CopyRect(const Reporter& check, w32::HDC from, const w32::RECT& s, w32::HDC to,
              const w32::RECT& t, w32::DWORD rop, w32::COLORREF back, w32::COLORREF fore) {
  const DcColors colors(check, to, back, fore);
  check(w32::GdiFlush() != 0);
  const int32_t sw = s.right - s.left;
  const int32_t sh = s.bottom - s.top;
  const int32_t tw = t.right - t.left;
  const int32_t th = t.bottom - t.top;
  if (sw == tw && sh == th) {
    check(w32::BitBlt(to, t.left, t.top, tw, th, from, s.left, s.top, rop) != 0);
  } else {
    const int32_t mode = w32::SetStretchBltMode(to, w32::COLORONCOLOR);
    check(mode != 0);
    check(w32::StretchBlt(to, t.left, t.top, tw, th, from, s.left, s.top, sw, sh, rop) != 0);
    if (mode != 0) check(w32::SetStretchBltMode(to, mode) != 0);
  }
  check(w32::GdiFlush() != 0);
}

w32::RECT Moved(const VRectShape& rect, int32_t dx, int32_t dy) {
  const int32_t left = Wrap(int64_t{rect.GetLeft()} + dx);
  const int32_t top = Wrap(int64_t{rect.GetTop()} + dy);
  return {left, top, Wrap(int64_t{left} + rect.GetWidth()),
          Wrap(int64_t{top} + rect.GetHeight())};
}

/// Copies width x height pixels of the source DC from (0, 0) to (x, y) of
/// the port's DC, leaving out the source's white.
void CopyTransparent(const VGraphicsPort& port, w32::HDC source, int32_t x, int32_t y,
                     int32_t width, int32_t height) {
  const Reporter check(port);
  const w32::HDC dc = port.GetDC();
  if (const w32::TransparentBltProc transparentBlt = GetTransparentBlt()) {
    check(transparentBlt(dc, x, y, width, height, source, 0, 0, width, height, kWhite) != 0);
    return;
  }
  // On the screen the three passes would show: they are made on a copy of
  // the destination. Offscreen, scaled and recording ports draw directly.
  std::unique_ptr<MemoryBitmap> copy;
  w32::HDC work = dc;
  int32_t wx = x;
  int32_t wy = y;
  if (!port.IsRedirected() && !port.IsScaled() && !port.IsRecording()) {
    copy = std::make_unique<MemoryBitmap>(check, dc, width, height);
    if (copy->Ready()) {
      work = copy->DC();
      wx = wy = 0;
      check(w32::BitBlt(work, 0, 0, width, height, dc, x, y, w32::SRCCOPY) != 0);
    }
  }
  // The mask: 1 where the source is white.
  const w32::HDC maskDC = w32::CreateCompatibleDC(source);
  const w32::HBITMAP mask = w32::CreateBitmap(width, height, 1, 1, nullptr);
  w32::HGDIOBJ oldMask;
  if (check(static_cast<bool>(maskDC)) && check(static_cast<bool>(mask))) {
    oldMask = w32::SelectObject(maskDC, mask);
    check(static_cast<bool>(oldMask));
    const w32::COLORREF back = w32::SetBkColor(source, kWhite);
    check(w32::BitBlt(maskDC, 0, 0, width, height, source, 0, 0, w32::SRCCOPY) != 0);
    if (check(back != w32::CLR_INVALID)) check(w32::SetBkColor(source, back) != w32::CLR_INVALID);
  }
  check(w32::SetBkColor(work, kBlack) != w32::CLR_INVALID);
  check(w32::SetTextColor(work, kWhite) != w32::CLR_INVALID);
  check(w32::BitBlt(work, wx, wy, width, height, source, 0, 0, w32::SRCINVERT) != 0);
  check(w32::SetBkColor(work, kWhite) != w32::CLR_INVALID);
  check(w32::SetTextColor(work, kBlack) != w32::CLR_INVALID);
  check(w32::BitBlt(work, wx, wy, width, height, maskDC, 0, 0, w32::SRCAND) != 0);
  check(w32::SetBkColor(work, kBlack) != w32::CLR_INVALID);
  check(w32::SetTextColor(work, kWhite) != w32::CLR_INVALID);
  check(w32::BitBlt(work, wx, wy, width, height, source, 0, 0, w32::SRCINVERT) != 0);
  if (work != dc) check(w32::BitBlt(dc, x, y, width, height, work, 0, 0, w32::SRCCOPY) != 0);
  if (oldMask) check(static_cast<bool>(w32::SelectObject(maskDC, oldMask)));
  if (mask) check(w32::DeleteObject(mask) != 0);
  if (maskDC) check(w32::DeleteDC(maskDC) != 0);
}

/// The picture rendered on white and copied with its white left out; played
/// directly when no bitmap can be had.
void DrawTransparentPicture(const VGraphicsPort& port, w32::HENHMETAFILE metafile,
                            const w32::RECT& target) {
  const Reporter check(port);
  const w32::HDC dc = port.GetDC();
  const DcColors colors(check, dc, kWhite, kBlack);
  const int32_t width = target.right - target.left;
  const int32_t height = target.bottom - target.top;
  if (width <= 0 || height <= 0) return;
  MemoryBitmap picture(check, dc, width, height);
  if (picture.Ready()) {
    Render(check, picture, dc, metafile, width, height);
    CopyTransparent(port, picture.DC(), target.left, target.top, width, height);
  } else if (w32::RectVisible(dc, &target)) {
    check(w32::PlayEnhMetaFile(dc, metafile, &target) != 0);
  }
  check(w32::GdiFlush() != 0);
}

/// Tiles [first, end) of a row of `count` tiles of `size` from `start`.
struct TileRange {
  int64_t first = 0;
  int64_t end = 0;
};

/// The tiles of a row that meet [low, high).
TileRange TilesMeeting(int32_t start, int32_t size, int64_t count, int32_t low, int32_t high) {
  const auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  TileRange range;
  range.first = std::max<int64_t>(0, floorDiv(int64_t{low} - start, size));
  range.end = std::min<int64_t>(count, floorDiv(int64_t{high} - start - 1, size) + 1);
  return range;
}

/// Tiles from the first tile's place over the shape (device edges), the
/// tile rendered once.
void DrawTiles(const VGraphicsPort& port, w32::HENHMETAFILE metafile, const w32::RECT& first,
               const w32::RECT& shape, bool transparent) {
  const w32::HDC dc = port.GetDC();
  const int32_t tw = first.right - first.left;
  const int32_t th = first.bottom - first.top;
  if (tw <= 0 || th <= 0) return;
  const Reporter check(port);
  const DcColors colors(check, dc, kWhite, kBlack);
  // Counted on the device, so that a zoomed or scaled shape is covered too.
  const int64_t columns = (int64_t{shape.right} - shape.left) / tw + 1;
  const int64_t rows = (int64_t{shape.bottom} - shape.top) / th + 1;
  // Only the tiles that meet the clip's box can be visible: a small tile
  // over a large shape need not be tried a billion times.
  w32::RECT box;
  if (w32::GetClipBox(dc, &box) == w32::ERROR) return;
  const TileRange across = TilesMeeting(first.left, tw, columns, box.left, box.right);
  const TileRange down = TilesMeeting(first.top, th, rows, box.top, box.bottom);
  if (across.first >= across.end || down.first >= down.end) return;
  MemoryBitmap tile(check, dc, tw, th);
  if (tile.Ready()) Render(check, tile, dc, metafile, tw, th);
  for (int64_t i = across.first; i < across.end; ++i) {
    for (int64_t j = down.first; j < down.end; ++j) {
      const int32_t left = Wrap(first.left + i * tw);
      const int32_t top = Wrap(first.top + j * th);
      const w32::RECT at{left, top, Wrap(int64_t{left} + tw), Wrap(int64_t{top} + th)};
      if (!w32::RectVisible(dc, &at)) continue;
      if (!tile.Ready()) {
        check(w32::PlayEnhMetaFile(dc, metafile, &at) != 0);
      } else if (transparent) {
        CopyTransparent(port, tile.DC(), left, top, tw, th);
      } else {
        check(w32::BitBlt(dc, left, top, tw, th, tile.DC(), 0, 0, w32::SRCCOPY) != 0);
      }
    }
  }
  check(w32::GdiFlush() != 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Pictures

void VGraphicsPort::DrawPicture(VPictureShape& shape) {
  VPictureData* picture = shape.GetPicture();
  if (!picture) return;
  VPictureData* drawable = DrawablePicture(*picture);
  if (!drawable) return;
  const w32::HENHMETAFILE metafile(drawable->NativeHandle());
  if (!metafile) return;
  int32_t naturalWidth = 0;
  int32_t naturalHeight = 0;
  picture->GetSize(&naturalWidth, &naturalHeight);
  const int16_t placement = shape.GetPlacement();
  Placed placed;
  if (!Place(placement, shape, naturalWidth, naturalHeight, &placed)) return;
  const DeviceRect p = ToDevice(VRectShape(placed.x, placed.y, placed.width, placed.height));
  const DeviceRect d = ToDevice(VRectShape(shape));
  const int64_t pw = int64_t{p.right} - p.left;
  const int64_t ph = int64_t{p.bottom} - p.top;
  const bool larger = pw > int64_t{d.right} - d.left || ph > int64_t{d.bottom} - d.top;
  const bool tiled = placement == kPlaceTiled;
  const Reporter check(*this);
  std::unique_ptr<SavedClip> clip;
  if (tiled || ((placement == kPlaceNatural || placement == kPlaceCentred) && larger)) {
    clip = std::make_unique<SavedClip>(check, hdc_);
    ApplyClipRect(d, clip->HadClip());
  }
  const w32::RECT target{p.left, p.top, p.right, p.bottom};
  const bool transparent = shape.GetTransferMode() == kTransferWhiteTransparent;
  if (tiled) {
    DrawTiles(*this, metafile, target, {d.left, d.top, d.right, d.bottom}, transparent);
  } else if (transparent) {
    DrawTransparentPicture(*this, metafile, target);
  } else if (w32::RectVisible(hdc_, &target)) {
    check(w32::PlayEnhMetaFile(hdc_, metafile, &target) != 0);
  }
}

// ---------------------------------------------------------------------------
// Bit copies

void VGraphicsPort::CopyBits(const VRectShape& source, VGraphicsPort& destination,
                             const VRectShape& target, int32_t mode) {
  const w32::DWORD rop = RasterOfMode(mode);
  if (rop == 0) return;
  const Reporter check(*this);
  CopyRect(check, hdc_, Moved(source, originX_, originY_), destination.hdc_,
           Moved(target, destination.originX_, destination.originY_), rop, bitsBackColor_,
           bitsForeColor_);
}

void VGraphicsPort::CopyBitsToPane(const VRectShape& source, VPortPane& pane,
                                   const VRectShape& target, int32_t mode) {
  const w32::DWORD rop = RasterOfMode(mode);
  if (rop == 0) return;
  VRegionShape visible;
  pane.GetVisibleRegion(&visible);
  w32::RECT box;
  if (w32::GetRgnBox(visible.GetHandle(false), &box) == w32::NULLREGION) return;
  int32_t x = 0;
  int32_t y = 0;
  pane.GetOrigin(&x, &y);
  if (pane.IsScrollingPane()) {
    int32_t h = 0;
    int32_t v = 0;
    pane.GetScrollPosition(&h, &v);
    x = Wrap(int64_t{x} - h);
    y = Wrap(int64_t{y} - v);
  }
  const ToolboxPort remembered = tbport::GetPort();
  tbport::SetPort(pane.GetMacPort());
  const w32::HDC paneDC = tbport::GetPortDC(tbport::GetPort());
  const Reporter check(*this);
  if (check(static_cast<bool>(paneDC))) {
    const SavedClip clip(check, paneDC);
    check(w32::SelectClipRgn(paneDC, visible.GetHandle(false)) != w32::ERROR);
    CopyRect(check, hdc_, Moved(source, originX_, originY_), paneDC, Moved(target, x, y), rop,
             bitsBackColor_, bitsForeColor_);
  }
  tbport::SetPort(remembered);
}

// ---------------------------------------------------------------------------
// Pixels

void VGraphicsPort::FloodFill(int32_t x, int32_t y, uint32_t color) {
  const int32_t px = Wrap(int64_t{x} + originX_);
  const int32_t py = Wrap(int64_t{y} + originY_);
  const w32::COLORREF found = w32::GetPixel(hdc_, px, py);
  // A point outside the bitmap has no colour to fill.
  if (found == w32::CLR_INVALID) {
    ReportGdiFailure();
    return;
  }
  const uint32_t paint = paintColor_;
  SetPaintColorRGB(color);
  SelectPaintBrush(true);
  const Reporter check(*this);
  check(w32::ExtFloodFill(hdc_, px, py, found | kPaletteRelative, w32::FLOODFILLSURFACE) != 0);
  DeselectPaintBrush(true);
  paintColor_ = paint;
  paintBrushDirty_ = 1;
}

uint32_t VGraphicsPort::SetPixel(int32_t x, int32_t y, uint32_t color) {
  return w32::SetPixel(hdc_, Wrap(int64_t{x} + originX_), Wrap(int64_t{y} + originY_), color);
}

uint32_t VGraphicsPort::GetPixel(int32_t x, int32_t y) const {
  return w32::GetPixel(hdc_, Wrap(int64_t{x} + originX_), Wrap(int64_t{y} + originY_));
}

bool VGraphicsPort::GetModuleFlag() { return gModuleFlag != 0; }
