/*
 * Creates device-dependent bitmaps, either from raw rows or from a device-independent image, and
 * describes GDI objects to callers. CreateDIBitmap first settles the target's depth, colour table
 * and palette from the device context, then decodes the source into a DibImage, and finally copies
 * it pixel by pixel into the new surface. CreateBitmapIndirect copies whole rows, since its source
 * already has the target's layout. Finished bitmaps are handed to the GDI object table, which
 * gives out the handle; until then a unique_ptr owns them, so an early return frees them.
 */
#include "platform/win32/DeviceBitmaps.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/GdiPrivate.h"
#include "platform/win32/GdiRaster.h"

namespace w32 {
namespace {

using gdi::BitmapObj;
using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;
using gdi::Surface;

// Rows of device bitmaps are padded to 2 bytes, rows of device-independent images to 4, so the two
// strides can differ for the same width.
constexpr int32_t kDdbRowAlignment = 2;
constexpr uint32_t kDibRowBytesAlignment = 4;
constexpr DWORD kInfoHeaderSize = 40;
constexpr uint32_t kMostColors = 256;
constexpr int32_t kBitsPerByte = 8;

// The code compares biSize with this constant and indexes the colour table as an array of RGBQUAD,
// so both structures must have exactly the sizes of the Windows format.
static_assert(sizeof(BITMAPINFOHEADER) == kInfoHeaderSize);
static_assert(sizeof(RGBQUAD) == 4);

HBITMAP Add(std::unique_ptr<BitmapObj> bitmap) { return HBITMAP(gdi::AddObject(std::move(bitmap))); }

// The 1 by 1 monochrome bitmap that both creating functions answer when the width or height is
// zero, in place of a failure.
std::unique_ptr<BitmapObj> MonochromeDot() {
  auto bitmap = std::make_unique<BitmapObj>();
  bitmap->surface.Allocate(1, 1, 1, kDdbRowAlignment);
  return bitmap;
}

// For bad arguments only: sets the last error and answers a null handle. Injected failures return
// null without passing through here, so they do not set this error.
HBITMAP Refuse(GdiCall& call) {
  SetLastError(ERROR_INVALID_PARAMETER);
  return call.Answer(HBITMAP());
}

/// A device-independent image as the caller's bytes describe it.
struct DibImage {
  int32_t width = 0;
  int32_t height = 0;
  bool topDown = false;
  int32_t bitsPerPixel = 0;
  size_t rowBytes = 0;
  // Borrowed from the caller and not copied, so a DibImage must not outlive the call that was
  // given the bits.
  const uint8_t* bits = nullptr;
  std::vector<COLORREF> colors;

  // y counts from the top of the picture. Bottom-up images store their last row first, so with
  // height 3 the top row, y = 0, is stored row 2. Neither coordinate is checked here; CopyPixels
  // keeps them within the image.
  COLORREF Pixel(int32_t x, int32_t y) const {
    const int32_t row = topDown ? y : height - 1 - y;
    return gdi::RowPixel(bits + static_cast<size_t>(row) * rowBytes, x, bitsPerPixel, colors);
  }
};

/// The colours the table of `info` names: RGB quads, or with DIB_PAL_COLORS
/// 16-bit indexes into `palette` (an index past it shows black).
std::optional<std::vector<COLORREF>> TableColors(const BITMAPINFO& info, UINT usage,
                                                 const gdi::PaletteObj* palette) {
  const BITMAPINFOHEADER& header = info.bmiHeader;
  // Deeper pixels need no table, so an empty one is a success, unlike the nullopt below. Returning
  // here also keeps the shift on the next line to at most 8.
  if (header.biBitCount > kBitsPerByte) return std::vector<COLORREF>{};
  const uint32_t most = 1u << header.biBitCount;
  // A biClrUsed of zero means a full table: 16 colours at 4 bits per pixel. A larger count than
  // the depth can address is refused.
  const uint32_t count = header.biClrUsed == 0 ? most : header.biClrUsed;
  if (count > most || count > kMostColors) return std::nullopt;
  std::vector<COLORREF> colors;
  if (usage == DIB_RGB_COLORS) {
    for (uint32_t i = 0; i < count; ++i) {
      const RGBQUAD& q = info.bmiColors[i];
      colors.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
    }
    return colors;
  }
  // The table's bytes hold little-endian 16-bit indexes.
  const auto* bytes = reinterpret_cast<const uint8_t*>(info.bmiColors);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t index = bytes[2 * i] | uint32_t{bytes[2 * i + 1]} << kBitsPerByte;
    const bool known = palette && index < palette->entries.size();
    // Palette entries carry their flags above the colour, so they are masked before use as a
    // COLORREF.
    colors.push_back(known ? palette->entries[index] & gdi::kColorBits : RGB(0, 0, 0));
  }
  return colors;
}

// Checks the header before anything is computed from it, and gives nullopt for whatever it cannot
// read, including compressed images. The pixel bytes themselves are not touched yet.
std::optional<DibImage> ReadDib(const BITMAPINFO& info, const void* bits, UINT usage,
                                const gdi::PaletteObj* palette) {
  const BITMAPINFOHEADER& header = info.bmiHeader;
  // INT32_MIN is refused because the height of a top-down image is negated below, and that value
  // has no positive counterpart in 32 bits.
  if (header.biSize < kInfoHeaderSize || header.biPlanes != 1 || header.biCompression != BI_RGB ||
      !gdi::SupportedDepth(header.biBitCount) || header.biWidth <= 0 || header.biHeight == 0 ||
      header.biHeight == INT32_MIN)
    return std::nullopt;
  std::optional<std::vector<COLORREF>> colors = TableColors(info, usage, palette);
  if (!colors) return std::nullopt;
  DibImage image;
  image.width = header.biWidth;
  image.topDown = header.biHeight < 0;
  image.height = image.topDown ? -header.biHeight : header.biHeight;
  image.bitsPerPixel = header.biBitCount;
  // Worked out in 64 bits so that a large width times the depth cannot overflow. A row of 3 pixels
  // at 24 bits has 72 bits, which rounds up to three 32-bit units, or 12 bytes.
  const uint64_t rowBits = uint64_t{static_cast<uint32_t>(image.width)} * header.biBitCount;
  const uint64_t alignBits = kDibRowBytesAlignment * kBitsPerByte;
  image.rowBytes = static_cast<size_t>((rowBits + alignBits - 1) / alignBits * kDibRowBytesAlignment);
  image.bits = static_cast<const uint8_t*>(bits);
  image.colors = std::move(*colors);
  return image;
}

/// The format new device bitmaps of the device context take: its selected
/// bitmap's, or the screen's for null. False for an invalid context.
bool DeviceFormat(GdiCall& call, HDC dc, UINT usage, int32_t* bits, const Surface** model,
                  const gdi::PaletteObj** palette) {
  *bits = gdi::CurrentDeviceCaps().bitsPixel;
  *model = nullptr;
  *palette = nullptr;
  // All outputs already hold the screen's answer here, so this path only has to add a palette. A
  // context with no surface likewise keeps the screen's depth and a null model.
  if (!dc) {
    // The screen draws with the default palette.
    if (usage == DIB_PAL_COLORS)
      *palette = gdi::Find<gdi::PaletteObj>(GetStockObject(DEFAULT_PALETTE).value);
    return true;
  }
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return false;
  *model = gdi::SurfaceOf(*context);
  if (*model) *bits = (*model)->bitsPerPixel;
  if (auto* selected = gdi::Find<gdi::PaletteObj>(context->state.palette.value)) *palette = selected;
  return true;
}

// Copies the overlap of the two sizes, aligned at the top left, because the image's header and the
// one that sized the surface may differ. A 4 by 4 image on a surface 2 wide and 6 high fills 2 by
// 4 pixels.
void CopyPixels(const DibImage& image, Surface& surface) {
  const int32_t width = std::min(image.width, surface.width);
  const int32_t height = std::min(image.height, surface.height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) surface.Set(x, y, image.Pixel(x, y));
}

}  // namespace

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
  GdiCall call("CreateBitmapIndirect", {});
  if (!bitmap) return Refuse(call);
  // The arguments are added only now because they are read from the structure, which had to be
  // checked for null first.
  for (int64_t arg : {int64_t{bitmap->bmWidth}, int64_t{bitmap->bmHeight},
                      int64_t{bitmap->bmWidthBytes}, int64_t{bitmap->bmPlanes},
                      int64_t{bitmap->bmBitsPixel}})
    call.AppendArg(arg);
  if (call.Injected()) return call.Answer(HBITMAP());
  if (bitmap->bmPlanes != 1) return Refuse(call);
  // Tested before the depth and row size, so an empty bitmap succeeds even when those fields are
  // unusable.
  if (bitmap->bmWidth == 0 || bitmap->bmHeight == 0) return call.Answer(Add(MonochromeDot()));
  auto made = std::make_unique<BitmapObj>();
  Surface& surface = made->surface;
  if (!surface.Allocate(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmBitsPixel, kDdbRowAlignment))
    return Refuse(call);
  // The caller's rows must be of even length and at least as long as the surface's own, or the
  // copy below would run from one row into the next.
  if (bitmap->bmWidthBytes % 2 != 0 || bitmap->bmWidthBytes < surface.stride) return Refuse(call);
  if (bitmap->bmBits) {
    const auto* from = static_cast<const uint8_t*>(bitmap->bmBits);
    const auto sourceRow = static_cast<size_t>(bitmap->bmWidthBytes);
    const auto row = static_cast<size_t>(surface.stride);
    // Source and target advance by their own strides. With bmWidthBytes 4 and a stride of 2, row 1
    // is read from byte 4 and written at byte 2, and the source's extra padding is skipped.
    for (size_t y = 0; y < static_cast<size_t>(surface.height); ++y)
      std::copy(from + y * sourceRow, from + y * sourceRow + row, surface.bytes.begin() + y * row);
  }
  return call.Answer(Add(std::move(made)));
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  GdiCall call("CreateDIBitmap", {LogValue(dc), header ? header->biWidth : 0,
                                  header ? header->biHeight : 0, init, usage});
  if (call.Injected()) return call.Answer(HBITMAP());
  int32_t depth = 0;
  const Surface* model = nullptr;
  const gdi::PaletteObj* palette = nullptr;
  // Fails without Refuse, so this function does not report a bad context as an invalid parameter.
  if (!DeviceFormat(call, dc, usage, &depth, &model, &palette)) return call.Answer(HBITMAP());
  if (!header || header->biWidth < 0) return Refuse(call);
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return Refuse(call);
  std::optional<DibImage> image;
  // The bits and info matter only with CBM_INIT. The new bitmap's size comes from header, while
  // the pixels are read as info describes them.
  if (init & CBM_INIT) {
    if (!bits || !info) return Refuse(call);
    image = ReadDib(*info, bits, usage, palette);
    if (!image) return Refuse(call);
  }
  const int32_t width = header->biWidth;
  const int32_t height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  if (width == 0 || height == 0) return call.Answer(Add(MonochromeDot()));
  auto made = std::make_unique<BitmapObj>();
  Surface& surface = made->surface;
  if (!surface.Allocate(width, height, depth, kDdbRowAlignment)) return Refuse(call);
  // The new bitmap takes over the colour table of the context's bitmap, and must do so before
  // CopyPixels so that the table is in place when pixels are set.
  if (model && depth <= kBitsPerByte) surface.colors = model->colors;
  if (image) CopyPixels(*image, surface);
  return call.Answer(Add(std::move(made)));
}

// With a null out it answers the size needed; a buffer that is too small gets 0 and is left
// unwritten. Kinds other than palettes and bitmaps answer 0.
int32_t GetObjectA(HGDIOBJ object, int32_t size, void* out) {
  GdiCall call("GetObjectA", {LogValue(object), size});
  gdi::GdiObject* target = gdi::FindAnyObject(object.value);
  if (!target) {
    call.InvalidHandle();
    return call.Answer(0);
  }
  if (target->kind == GdiKind::Palette) {
    // A palette describes itself by its 16-bit entry count.
    constexpr int32_t kCountSize = 2;
    if (!out) return call.Answer(kCountSize);
    if (size < kCountSize) return call.Answer(0);
    const auto count = static_cast<uint16_t>(static_cast<gdi::PaletteObj*>(target)->entries.size());
    // memcpy puts no alignment demand on the caller's buffer.
    std::memcpy(out, &count, sizeof count);
    return call.Answer(kCountSize);
  }
  if (target->kind != GdiKind::Bitmap) return call.Answer(0);
  constexpr auto kBitmapSize = static_cast<int32_t>(sizeof(BITMAP));
  if (!out) return call.Answer(kBitmapSize);
  if (size < kBitmapSize) return call.Answer(0);
  auto* bitmap = static_cast<BitmapObj*>(target);
  const Surface& surface = bitmap->surface;
  BITMAP description;
  description.bmWidth = surface.width;
  description.bmHeight = surface.height;
  description.bmWidthBytes = surface.stride;
  description.bmBitsPixel = static_cast<uint16_t>(surface.bitsPerPixel);
  // Only a DIB section exposes its pixels. The pointer leads into the bitmap's own storage, so it
  // is good only as long as that bitmap and its bytes stay in place.
  description.bmBits = bitmap->dibSection ? bitmap->surface.bytes.data() : nullptr;
  *static_cast<BITMAP*>(out) = description;
  return call.Answer(kBitmapSize);
}

}  // namespace w32
