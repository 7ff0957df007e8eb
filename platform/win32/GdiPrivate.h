#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/BandedRegion.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Brushes.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Pens.h"
#include "platform/win32/Regions.h"
#include "platform/win32/GdiObjectsPrivate.h"

// The objects behind GDI handles, shared by the stand-in's own files.
namespace w32::gdi {

/// Pixels of a bitmap: 1, 2, 4, 8, 16 (5-5-5), 24 or 32 bits per pixel, rows
/// top-down or bottom-up, indexed formats with a colour table. Packed pixels
/// take the high bits of a byte first.
struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t stride = 0;
  bool topDown = true;
  std::vector<uint8_t> bytes;
  std::vector<COLORREF> colors;

  /// False when the format or the size is not supported.
  bool Allocate(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t rowAlignment);
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  COLORREF Get(int32_t x, int32_t y) const;
  /// The colour-table index of a pixel of an indexed format; 0 otherwise.
  uint32_t IndexAt(int32_t x, int32_t y) const;
  /// The colour stored, after mapping to the format.
  COLORREF Set(int32_t x, int32_t y, COLORREF color);

 private:
  size_t RowOffset(int32_t y) const;
  uint32_t NearestIndex(COLORREF color) const;
};

/// True for the pixel depths a surface and a device-independent image hold.
bool SupportedDepth(int32_t bitsPerPixel);
/// The colour of pixel x of a row laid out as a surface's; an index past
/// `colors` shows black.
COLORREF RowPixel(const uint8_t* row, int32_t x, int32_t bitsPerPixel,
                  const std::vector<COLORREF>& colors);

struct BitmapObj : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Bitmap;
  BitmapObj() : GdiObject(kKind) {}
  Surface surface;
  bool dibSection = false;
};

struct RegionObj : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Region;
  RegionObj() : GdiObject(kKind) {}
  BandedRegion region;
};

/// What a brush, or the brush of a geometric pen, lays down.
struct BrushFill {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int32_t hatch = HS_HORIZONTAL;
  /// BS_PATTERN: a copy of the bitmap's pixels, shared by copies of the fill.
  std::shared_ptr<const Surface> pattern;
};

struct PenObj : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Pen;
  PenObj() : GdiObject(kKind) {}
  /// PS_SOLID ... PS_INSIDEFRAME.
  UINT lineStyle = PS_SOLID;
  bool geometric = false;
  /// Device pixels; 0 and 1 both draw one pixel wide.
  int32_t width = 1;
  UINT endCap = PS_ENDCAP_ROUND;
  UINT join = PS_JOIN_ROUND;
  BrushFill fill;

  bool Draws() const { return lineStyle != PS_NULL && fill.style != BS_NULL; }
};

struct BrushObj : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Brush;
  BrushObj() : GdiObject(kKind) {}
  BrushFill fill;
};

struct FontObj : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Font;
  FontObj() : GdiObject(kKind) {}
  std::string face;
  int32_t height = 0;
  bool fixedPitch = false;
  // --- Fonts ---
  /// What CreateFontIndirectA was given; a stock font has only `face`,
  /// `height` and `fixedPitch`.
  LOGFONTA logFont{};
};

struct PaletteObj : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Palette;
  PaletteObj() : GdiObject(kKind) {}
  std::vector<COLORREF> entries;
};

/// What SaveDC keeps and RestoreDC brings back.
struct DcState {
  HBITMAP bitmap;
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  HPALETTE palette;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backColor = RGB(255, 255, 255);
  int32_t backMode = OPAQUE;
  /// TA_LEFT | TA_TOP | TA_NOUPDATECP.
  UINT textAlign = 0;
  POINT viewportOrigin;
  POINT windowOrigin;
  int32_t rop2 = R2_COPYPEN;
  int32_t polyFillMode = ALTERNATE;
  /// Logical coordinates.
  POINT position;
  /// Device coordinates; none means the whole surface.
  std::optional<BandedRegion> clip;
  // --- Blits ---
  int32_t stretchBltMode = BLACKONWHITE;
  // --- Enhanced metafiles ---
  /// GM_COMPATIBLE (1) or GM_ADVANCED (2).
  int32_t graphicsMode = 1;
};

/// A path of straight figures, in device coordinates.
struct DcPath {
  bool closed = false;
  /// The next segment starts a new figure at the current position.
  bool newFigure = true;
  std::vector<std::vector<POINT>> figures;
};

struct DcObj : GdiObject {
  static constexpr GdiKind kKind = GdiKind::DC;
  DcObj() : GdiObject(kKind) {}
  DcState state;
  std::vector<DcState> saved;
  std::optional<DcPath> path;
  // --- Printers ---
  /// A printer's capabilities, for its device context and memory device
  /// contexts compatible with it; none for the screen's.
  std::optional<hooks::DeviceCaps> deviceCaps;
  // --- Enhanced metafiles ---
  /// The device context of a metafile being recorded: it has no bitmap and
  /// its visible area is the whole coordinate space, less its clipping.
  bool recordsMetafile = false;
  // --- Printers ---
  /// An information context answers questions but draws nothing.
  bool informationOnly = false;
  /// A printer's own device context: what it shows is its printable area,
  /// although it draws into a one-pixel bitmap like a memory context.
  bool printerPage = false;
};

/// The fill a LOGBRUSH describes; none for an unknown style, hatch or
/// bitmap. A pattern's bitmap is copied.
std::optional<BrushFill> MakeBrushFill(UINT style, COLORREF color, uintptr_t hatch);

/// The device context a drawing call draws on; null, the call refused, for
/// an unknown handle and for an information context.
DcObj* ResolveCanvas(GdiCall& call, uint32_t handle);

/// The surface of the bitmap selected into the device context.
Surface* SurfaceOf(DcObj& dc);
// --- Printers ---
/// A device context with GDI's defaults (as CreateCompatibleDC makes one),
/// not yet in the table.
std::unique_ptr<DcObj> NewDeviceContext();
/// The device point of a logical one.
POINT ToDevice(const DcObj& dc, int32_t x, int32_t y);
/// The device rectangle of a logical one, edges put in order.
RECT ToDevice(const DcObj& dc, const RECT& logical);
/// Where drawing lands: the clip region within the surface, in device
/// coordinates.
BandedRegion VisibleRegion(DcObj& dc);
/// What the visibility questions see: the visible region, or on a printer's
/// page its printable area within the clip.
BandedRegion QueriedRegion(DcObj& dc);

}  // namespace w32::gdi

namespace w32::gdi {

/// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int32_t KindOfRegion(const BandedRegion& region);
/// ExtSelectClipRgn on a resolved device context; `region` may be null.
int32_t SelectClip(DcObj& dc, const BandedRegion* region, int32_t mode);

}  // namespace w32::gdi

namespace w32::gdi {

// --- System metrics ---
/// What GetDeviceCaps answers now (the screen's size for SM_CXSCREEN, ...).
hooks::DeviceCaps CurrentDeviceCaps();

// --- Palettes ---
/// In palette mode, gives a new 8-bit bitmap of the screen the system
/// palette's colours; otherwise leaves it alone.
void UseSystemPalette(Surface& surface);

}  // namespace w32::gdi
