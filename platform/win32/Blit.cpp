/*
 * Combines pixels between device contexts and moves raw bits in and out of bitmaps. BitBlt,
 * StretchBlt and PatBlt all go to Blit, which checks handles and sizes, clips the destination, and
 * then works out each visible pixel from source, pattern and old value with Rop3. The bit
 * functions copy row by row, with RowOf hiding whether a surface is stored top-down or bottom-up
 * and BitmapRow mapping DIB scan lines to bitmap rows. The functions that take handles open a
 * GdiCall first and return through its Answer.
 */
#include "platform/win32/Blit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win32/GdiPrivate.h"
#include "platform/win32/GdiRaster.h"

namespace w32 {
namespace {

using gdi::BitmapObj;
using gdi::DcObj;
using gdi::DcState;
using gdi::GdiCall;
using gdi::LogValue;
using gdi::Surface;

constexpr int32_t kRopShift = 16;
constexpr uint32_t kRopIndexMask = 0xFF;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int32_t kDdbRowAlignment = 2;
constexpr int32_t kDibRowAlignment = 4;

// The third byte of the code is the truth table of the operation: SRCCOPY, 0x00CC0020, gives 0xCC.
uint32_t RopIndex(DWORD rop) { return (rop >> kRopShift) & kRopIndexMask; }

// Bit k of the index is the result for pattern k & 4, source k & 2 and destination k & 1. The
// source matters when entries that differ only in k & 2 differ. For SRCCOPY, 0xCC, this compares
// 0x33 with 0x00 and says yes; for PATCOPY, 0xF0, both sides are 0x30.
bool ReadsSource(DWORD rop) {
  const uint32_t index = RopIndex(rop);
  return ((index >> 2) & 0x33) != (index & 0x33);
}

// The same test for k & 4: PATCOPY, 0xF0, compares 0x0F with 0x00 and reads the pattern, while
// SRCCOPY, 0xCC, has 0x0C on both sides.
bool ReadsPattern(DWORD rop) {
  const uint32_t index = RopIndex(rop);
  return ((index >> 4) & 0x0F) != (index & 0x0F);
}

/// A 1-bit device-dependent bitmap: the only kind the colour rules call
/// monochrome.
bool IsMonochrome(const BitmapObj* bitmap) {
  return bitmap && !bitmap->dibSection && bitmap->surface.bitsPerPixel == 1;
}

// Compares squared distances. They differ by 195075 - 510 * (r + g + b), so a colour turns white
// once its channels add up to 383: (128, 128, 128) does with 384, (127, 127, 127) stays black with
// 381.
COLORREF NearestOfBlackAndWhite(COLORREF c) {
  const int32_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  const int32_t toBlack = r * r + g * g + b * b;
  const int32_t toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
  return toWhite < toBlack ? kWhite : kBlack;
}

int64_t Magnitude(int64_t v) { return v < 0 ? -v : v; }

struct Target {
  DcObj* dc;
  BitmapObj* bitmap;
};

// Once pixels points at the object's own copy, the object must stay where it is: a copied
// SourceSide would still point into the first one.
struct SourceSide {
  DcObj* dc = nullptr;
  const Surface* pixels = nullptr;
  bool monochrome = false;
  Surface copy;  // when the source is the destination's own bitmap
};

/// The source pixel as the destination takes it, or none outside the
/// source bitmap.
std::optional<COLORREF> SourceAt(const SourceSide& source, const Target& target, int32_t x,
                                 int32_t y) {
  const COLORREF raw = source.pixels->Get(x, y);
  if (raw == CLR_INVALID) return std::nullopt;
  // From monochrome to colour, the destination's background and text colours replace white and
  // black. From colour to monochrome, it is the source context's background colour that decides:
  // pixels equal to it turn white, all others black.
  const bool toMonochrome = IsMonochrome(target.bitmap);
  if (source.monochrome && !toMonochrome)
    return raw == kWhite ? target.dc->state.backColor : target.dc->state.textColor;
  if (!source.monochrome && toMonochrome)
    return (raw & gdi::kColorBits) == (source.dc->state.backColor & gdi::kColorBits) ? kWhite
                                                                                     : kBlack;
  return raw;
}

// Sizes may be negative; the rectangle then extends from x or y towards lower coordinates. The
// fields are 64 bits wide so that sums and magnitudes of int32 arguments cannot overflow.
struct Geometry {
  // The destination rectangle and the source rectangle, logical.
  int64_t x, y, width, height;
  int64_t sourceX, sourceY, sourceWidth, sourceHeight;
};

/// The first source offset and the offset past the last that land on
/// destination offset i of n, the source being m long.
void SourceSpan(int64_t i, int64_t n, int64_t m, bool mirrored, int64_t* first, int64_t* end) {
  // Shrinking 5 pixels to 2 gives [0, 2) and [2, 5), so no source pixel is lost. Growing 2 to 4
  // gives offsets 0, 0, 1, 1, where the max above zero width keeps one pixel in each span.
  // Mirroring counts i from the far end. Here n must not be 0.
  const int64_t j = mirrored ? n - 1 - i : i;
  *first = j * m / n;
  *end = std::max(*first + 1, (j + 1) * m / n);
}

std::optional<COLORREF> MergedSource(const SourceSide& source, const Target& target,
                                     const Geometry& g, int64_t column, int64_t row, int32_t mode) {
  const int64_t dw = Magnitude(g.width), dh = Magnitude(g.height);
  const int64_t sw = Magnitude(g.sourceWidth), sh = Magnitude(g.sourceHeight);
  int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  // Two negative sizes cancel out, so the picture is flipped only when the signs differ.
  SourceSpan(column, dw, sw, (g.width < 0) != (g.sourceWidth < 0), &x0, &x1);
  SourceSpan(row, dh, sh, (g.height < 0) != (g.sourceHeight < 0), &y0, &y1);
  // The other modes, HALFTONE among them, take just the first source pixel of each span.
  const bool merge = mode == BLACKONWHITE || mode == WHITEONBLACK;
  if (!merge) {
    x1 = x0 + 1;
    y1 = y0 + 1;
  }
  // Device position of source offset (0, 0); only offsets that land in the
  // source bitmap are visited, however large the rectangle.
  const DcState& state = source.dc->state;
  // The min finds the low edge for negative sizes too: a source x of 10 with a width of -4 starts
  // at 6.
  const int64_t left = std::min(g.sourceX, g.sourceX + g.sourceWidth) - state.windowOrigin.x +
                       state.viewportOrigin.x;
  const int64_t top = std::min(g.sourceY, g.sourceY + g.sourceHeight) - state.windowOrigin.y +
                      state.viewportOrigin.y;
  x0 = std::max(x0, -left);
  x1 = std::min(x1, source.pixels->width - left);
  y0 = std::max(y0, -top);
  y1 = std::min(y1, source.pixels->height - top);
  std::optional<COLORREF> merged;
  for (int64_t sy = y0; sy < y1; ++sy) {
    for (int64_t sx = x0; sx < x1; ++sx) {
      const std::optional<COLORREF> s =
          SourceAt(source, target, static_cast<int32_t>(left + sx), static_cast<int32_t>(top + sy));
      if (!s) continue;
      // AND lets black win over white, OR lets white win over black. Without merging there is at
      // most one pixel and neither is used.
      merged = !merged ? *s : mode == BLACKONWHITE ? (*merged & *s) : (*merged | *s);
    }
  }
  // Stays empty when the whole span lies outside the source bitmap; Blit then leaves the
  // destination pixel as it was.
  return merged;
}

bool Fits(int64_t v) { return v >= -gdi::kMaxDeviceCoordinate && v <= gdi::kMaxDeviceCoordinate; }

BOOL Blit(GdiCall& call, HDC destination, HDC sourceDc, const Geometry& g, DWORD rop) {
  DcObj* to = gdi::ResolveCanvas(call, destination.value);
  if (!to) return call.Answer(0);
  const bool readsSource = ReadsSource(rop);
  SourceSide source;
  if (readsSource) {
    source.dc = gdi::Resolve<DcObj>(call, sourceDc.value);
    if (!source.dc) return call.Answer(0);
    if (g.sourceWidth == 0 || g.sourceHeight == 0) return call.Answer(0);
  }
  Target target{to, gdi::Find<BitmapObj>(to->state.bitmap.value)};
  // A context recording a metafile has no pixels: the copy is recorded.
  if (!target.bitmap) return call.Answer(to->recordsMetafile ? 1 : 0);
  // Both corners are checked before the narrowing casts below, and before the test for an empty
  // size, so an empty rectangle out of range still fails.
  if (!Fits(g.x) || !Fits(g.y) || !Fits(g.x + g.width) || !Fits(g.y + g.height))
    return call.Answer(0);
  // An empty destination succeeds without drawing, whereas an empty source has already failed
  // above.
  if (g.width == 0 || g.height == 0) return call.Answer(1);
  if (readsSource) {
    auto* bitmap = gdi::Find<BitmapObj>(source.dc->state.bitmap.value);
    if (!bitmap) return call.Answer(0);
    source.monochrome = IsMonochrome(bitmap);
    source.pixels = &bitmap->surface;
    // Reading from a snapshot matters when the two areas overlap: otherwise the loop would read
    // pixels it has already written.
    if (bitmap == target.bitmap) {
      source.copy = bitmap->surface;
      source.pixels = &source.copy;
    }
  }
  // The mode comes from the destination context. BitBlt passes equal sizes, so each span holds one
  // pixel and the mode has no effect there.
  const int32_t mode = source.dc ? to->state.stretchBltMode : COLORONCOLOR;
  const bool toMonochrome = IsMonochrome(target.bitmap);
  std::optional<gdi::Ink> ink;
  if (ReadsPattern(rop)) {
    if (auto* brush = gdi::Find<gdi::BrushObj>(to->state.brush.value)) {
      ink = gdi::InkOf(to->state, brush->fill, R2_COPYPEN);
      ink->opaque = true;
    }
  }
  const int64_t left = std::min(g.x, g.x + g.width);
  const int64_t top = std::min(g.y, g.y + g.height);
  const RECT area = gdi::ToDevice(*to, RECT{static_cast<int32_t>(left), static_cast<int32_t>(top),
                                            static_cast<int32_t>(left + Magnitude(g.width)),
                                            static_cast<int32_t>(top + Magnitude(g.height))});
  // The corner before clipping. Source offsets count from here and not from the visible
  // rectangles, so clipping hides pixels without shifting or rescaling the picture.
  const POINT origin = gdi::ToDevice(*to, static_cast<int32_t>(left), static_cast<int32_t>(top));
  const BandedRegion visible = BandedRegion::Combine(
      BandedRegion::FromRect(area), gdi::VisibleRegion(*to), BandedRegion::Op::And);
  Surface& pixels = target.bitmap->surface;
  for (const RECT& r : visible.Rects()) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        COLORREF s = 0;
        if (readsSource) {
          const std::optional<COLORREF> merged =
              MergedSource(source, target, g, x - origin.x, y - origin.y, mode);
          if (!merged) continue;
          s = *merged;
        }
        // With no brush, or where InkAt gives nothing, the pattern counts as black.
        COLORREF p = 0;
        if (ink) p = gdi::InkAt(*ink, x, y).value_or(0);
        // Done before Rop3, which works bit by bit: a full colour as pattern could yield something
        // that is neither black nor white.
        if (toMonochrome) p = NearestOfBlackAndWhite(p);
        pixels.Set(x, y, Rop3(rop, p, s, pixels.Get(x, y)));
      }
    }
  }
  return call.Answer(1);
}

// Rounds the row up to whole alignment units. Three pixels of 24 bits are 72 bits: 10 bytes when
// aligned to 2, 12 when aligned to 4.
int32_t RowBytes(int32_t width, int32_t bitsPerPixel, int32_t alignment) {
  const int64_t alignBits = int64_t{alignment} * 8;
  return static_cast<int32_t>((int64_t{width} * bitsPerPixel + alignBits - 1) / alignBits *
                              alignment);
}

int32_t PackedRowBytes(const Surface& s) {
  return static_cast<int32_t>((int64_t{s.width} * s.bitsPerPixel + 7) / 8);
}

// The row is not checked, so y must lie in [0, height).
uint8_t* RowOf(Surface& s, int32_t y) {
  const int32_t row = s.topDown ? y : s.height - 1 - y;
  return s.bytes.data() + static_cast<size_t>(row) * static_cast<size_t>(s.stride);
}

bool DibDepth(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Allocates a one-pixel surface just to get the colour table that Allocate sets up for this depth.
std::vector<COLORREF> StandardColors(int32_t bitsPerPixel) {
  Surface probe;
  probe.Allocate(1, 1, bitsPerPixel, kDibRowAlignment);
  return probe.colors;
}

// A count of 0 means a full table, and a larger count than the depth can index is cut: 300 at 4
// bits becomes 16.
uint32_t TableSize(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  const uint32_t most = 1u << h.biBitCount;
  return h.biClrUsed == 0 ? most : std::min(h.biClrUsed, most);
}

// Fills all 2^biBitCount entries, with black past the given colours, so the caller's structure
// must have room for them. Call it only for depths up to 8.
void WriteTable(BITMAPINFO& info, const std::vector<COLORREF>& colors) {
  const uint32_t size = 1u << info.bmiHeader.biBitCount;
  for (uint32_t i = 0; i < size; ++i) {
    const COLORREF c = i < colors.size() ? colors[i] : 0;
    info.bmiColors[i] = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }
}

std::vector<COLORREF> ReadTable(const BITMAPINFO& info) {
  std::vector<COLORREF> colors;
  for (uint32_t i = 0; i < TableSize(info.bmiHeader); ++i) {
    const RGBQUAD& q = info.bmiColors[i];
    colors.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
  }
  return colors;
}

/// The bitmap row of DIB scan line `line`.
int32_t BitmapRow(const BITMAPINFOHEADER& h, int32_t height, int64_t line) {
  return static_cast<int32_t>(h.biHeight < 0 ? line : height - 1 - line);
}

/// Copies one row between surfaces of the same width: bytes as they are
/// when the formats agree, colour by colour otherwise.
void CopyRow(Surface& to, int32_t toRow, Surface& from, int32_t fromRow, bool sameFormat) {
  // Copies the pixel bytes without the padding, as the two surfaces may align their rows
  // differently.
  if (sameFormat) {
    std::memcpy(RowOf(to, toRow), RowOf(from, fromRow), static_cast<size_t>(PackedRowBytes(to)));
    return;
  }
  for (int32_t x = 0; x < to.width; ++x) to.Set(x, toRow, from.Get(x, fromRow));
}

// Indices can be copied raw only when both tables agree; deeper formats hold the colour itself and
// need no table.
bool SameColors(const Surface& a, const std::vector<COLORREF>& colors) {
  return a.bitsPerPixel > 8 || a.colors == colors;
}

}  // namespace

COLORREF Rop3(DWORD rop, COLORREF pattern, COLORREF source, COLORREF destination) {
  const uint32_t index = RopIndex(rop);
  const COLORREF p = pattern & gdi::kColorBits;
  const COLORREF s = source & gdi::kColorBits;
  const COLORREF d = destination & gdi::kColorBits;
  COLORREF result = 0;
  // Each set bit k adds the pixel bits whose pattern, source and destination match k. SRCCOPY sets
  // bits 2, 3, 6 and 7, exactly those with k & 2, so the source comes out unchanged.
  for (uint32_t k = 0; k < 8; ++k) {
    if (!(index & (1u << k))) continue;
    result |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  }
  // The complements set bits above the colour as well, so they are masked off here.
  return result & gdi::kColorBits;
}

BOOL BitBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
            int32_t sourceX, int32_t sourceY, DWORD rop) {
  GdiCall call("BitBlt", {LogValue(destination), x, y, width, height, LogValue(source), sourceX,
                          sourceY, rop});
  if (call.Injected()) return call.Answer(0);
  return Blit(call, destination, source, {x, y, width, height, sourceX, sourceY, width, height},
              rop);
}

BOOL StretchBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
                int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                DWORD rop) {
  GdiCall call("StretchBlt", {LogValue(destination), x, y, width, height, LogValue(source), sourceX,
                              sourceY, sourceWidth, sourceHeight, rop});
  if (call.Injected()) return call.Answer(0);
  return Blit(call, destination, source,
              {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight}, rop);
}

BOOL PatBlt(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, DWORD rop) {
  GdiCall call("PatBlt", {LogValue(dc), x, y, width, height, rop});
  // There is no source context, so operations that need one are refused. That is also why the zero
  // source size passed below does no harm: Blit looks at it only when the source is read.
  if (call.Injected() || ReadsSource(rop)) return call.Answer(0);
  return Blit(call, dc, HDC(), {x, y, width, height, 0, 0, 0, 0}, rop);
}

int32_t SetStretchBltMode(HDC dc, int32_t mode) {
  GdiCall call("SetStretchBltMode", {LogValue(dc), mode});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || mode < BLACKONWHITE || mode > HALFTONE) return call.Answer(0);
  return call.Answer(std::exchange(context->state.stretchBltMode, mode));
}

int32_t GetStretchBltMode(HDC dc) {
  GdiCall call("GetStretchBltMode", {LogValue(dc)});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  return call.Answer(context ? context->state.stretchBltMode : 0);
}

int32_t GetBitmapBits(HBITMAP bitmap, int32_t bytes, void* bits) {
  GdiCall call("GetBitmapBits", {LogValue(bitmap), bytes});
  auto* object = gdi::Resolve<BitmapObj>(call, bitmap.value);
  if (!object || bytes < 0) return call.Answer(0);
  Surface& s = object->surface;
  const int32_t stride = RowBytes(s.width, s.bitsPerPixel, kDdbRowAlignment);
  const int64_t total = int64_t{stride} * s.height;
  // Without a buffer the answer is the full size, whatever byte count was passed.
  if (!bits) return call.Answer(static_cast<int32_t>(total));
  auto* out = static_cast<uint8_t*>(bits);
  const int64_t wanted = std::min<int64_t>(bytes, total);
  std::vector<uint8_t> row(static_cast<size_t>(stride));
  for (int32_t y = 0; int64_t{y} * stride < wanted; ++y) {
    // Clears the padding, which the copy below does not reach, along with what the row before left
    // behind.
    std::fill(row.begin(), row.end(), 0);
    std::memcpy(row.data(), RowOf(s, y), static_cast<size_t>(PackedRowBytes(s)));
    // The last row may be partial: 3 bytes asked at a stride of 2 give row 0 and one byte of row
    // 1.
    const int64_t count = std::min<int64_t>(stride, wanted - int64_t{y} * stride);
    std::memcpy(out + int64_t{y} * stride, row.data(), static_cast<size_t>(count));
  }
  return call.Answer(static_cast<int32_t>(wanted));
}

int32_t SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
  GdiCall call("SetBitmapBits", {LogValue(bitmap), bytes});
  auto* object = gdi::Resolve<BitmapObj>(call, bitmap.value);
  if (!object || !bits) return call.Answer(0);
  Surface& s = object->surface;
  const int32_t stride = RowBytes(s.width, s.bitsPerPixel, kDdbRowAlignment);
  const int64_t used = std::min<int64_t>(bytes, int64_t{stride} * s.height);
  const auto* in = static_cast<const uint8_t*>(bits);
  const int32_t packed = PackedRowBytes(s);
  for (int32_t y = 0; int64_t{y} * stride < used; ++y) {
    // Input rows are padded too, but only the pixel bytes are stored. The answer still counts the
    // padding as used.
    const int64_t count = std::min<int64_t>(packed, used - int64_t{y} * stride);
    std::memcpy(RowOf(s, y), in + int64_t{y} * stride, static_cast<size_t>(count));
  }
  return call.Answer(static_cast<int32_t>(used));
}

int32_t GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
                  UINT usage) {
  GdiCall call("GetDIBits", {LogValue(dc), LogValue(bitmap), start, lines, usage});
  if (!gdi::Resolve<DcObj>(call, dc.value)) return call.Answer(0);
  auto* object = gdi::Resolve<BitmapObj>(call, bitmap.value);
  if (!object || !info || usage != DIB_RGB_COLORS) return call.Answer(0);
  Surface& s = object->surface;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits && h.biBitCount == 0) {
    h.biWidth = s.width;
    h.biHeight = s.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(s.bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage =
        static_cast<DWORD>(RowBytes(s.width, s.bitsPerPixel, kDibRowAlignment) * int64_t{s.height});
    h.biClrUsed = 0;
    return call.Answer(1);
  }
  if (!DibDepth(h.biBitCount) || h.biCompression != BI_RGB) return call.Answer(0);
  const int32_t depth = h.biBitCount;
  const bool sameFormat = depth == s.bitsPerPixel;
  const std::vector<COLORREF> colors =
      depth > 8 ? std::vector<COLORREF>{} : (sameFormat ? s.colors : StandardColors(depth));
  // Rows follow the bitmap's own width and biWidth is not read here, so the buffer needs this
  // stride for each line returned. The image size covers the whole bitmap even when fewer lines
  // are asked for.
  const int32_t stride = RowBytes(s.width, depth, kDibRowAlignment);
  h.biSizeImage = static_cast<DWORD>(int64_t{stride} * s.height);
  if (depth <= 8) {
    h.biClrUsed = 0;
    WriteTable(*info, colors);
  }
  // The header and the colour table are filled in by now, so a call without a buffer can fetch
  // just those.
  if (!bits) return call.Answer(1);
  if (start >= static_cast<UINT>(s.height)) return call.Answer(0);
  const auto count = static_cast<int32_t>(std::min<int64_t>(lines, int64_t{s.height} - start));
  if (count == 0) return call.Answer(0);
  Surface dib;
  if (!dib.Allocate(s.width, count, depth, kDibRowAlignment)) return call.Answer(0);
  if (depth <= 8) dib.colors = colors;
  for (int32_t k = 0; k < count; ++k)
    CopyRow(dib, k, s, BitmapRow(h, s.height, int64_t{start} + k), sameFormat);
  std::memcpy(bits, dib.bytes.data(), dib.bytes.size());
  return call.Answer(count);
}

int32_t SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                  const BITMAPINFO* info, UINT usage) {
  GdiCall call("SetDIBits", {LogValue(dc), LogValue(bitmap), start, lines, usage});
  // A null context is accepted here, unlike in GetDIBits; one that is given must resolve.
  if (dc && !gdi::Resolve<DcObj>(call, dc.value)) return call.Answer(0);
  auto* object = gdi::Resolve<BitmapObj>(call, bitmap.value);
  if (!object || !info || !bits || usage != DIB_RGB_COLORS) return call.Answer(0);
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (!DibDepth(h.biBitCount) || h.biCompression != BI_RGB || h.biWidth <= 0) return call.Answer(0);
  Surface& s = object->surface;
  const int64_t dibHeight = Magnitude(h.biHeight);
  if (start >= dibHeight || start >= static_cast<UINT>(s.height)) return call.Answer(0);
  const auto count = static_cast<int32_t>(
      std::min<int64_t>({int64_t{lines}, dibHeight - start, int64_t{s.height} - start}));
  if (count == 0) return call.Answer(0);
  Surface dib;
  if (!dib.Allocate(h.biWidth, count, h.biBitCount, kDibRowAlignment)) return call.Answer(0);
  std::memcpy(dib.bytes.data(), bits, dib.bytes.size());
  if (h.biBitCount <= 8) dib.colors = ReadTable(*info);
  // Width, depth and colour table must all match for a raw copy; otherwise each pixel goes through
  // its colour.
  const bool sameFormat =
      h.biWidth == s.width && h.biBitCount == s.bitsPerPixel && SameColors(s, dib.colors);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t row = BitmapRow(h, s.height, int64_t{start} + k);
    if (sameFormat) {
      CopyRow(s, row, dib, k, true);
      continue;
    }
    // Where the widths differ, the narrower one rules, and bitmap pixels to the right of the DIB
    // keep their colour.
    for (int32_t x = 0; x < std::min(s.width, h.biWidth); ++x) s.Set(x, row, dib.Get(x, k));
  }
  return call.Answer(count);
}

}  // namespace w32
