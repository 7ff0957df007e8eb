/*
 * Creates a memory device context with a DIB section selected into it and hands it to the base
 * port for drawing. The constructor goes from DC to section to palette and calls AttachDC last, so
 * a port whose setup failed stays without a context. MakeSection fills the header and, for indexed
 * depths, the colour table, from the porting layer's palette or from DefaultTableColor. The
 * destructor undoes the selections before deleting anything, and DrawIconAsPict draws through the
 * same context before converting the section.
 */
#include "graphics/port/VDibPort.h"

#include <algorithm>
#include <array>
#include <memory>

#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Brushes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Palette.h"
#include "services/pictures/VPictureData.h"

namespace {

constexpr int32_t kMinWidth = 8;
constexpr int32_t kMinHeight = 1;
constexpr int32_t kPixelsPerMetre = 2800;
constexpr int16_t kNoPalette = -1;
constexpr w32::COLORREF kWhite = 0xFFFFFF;
constexpr w32::COLORREF kBlack = 0;
constexpr uint32_t kMaxColors = 256;

// The default tables of indexed sections.
constexpr int32_t kStandardColorCount = 16;
constexpr int32_t kCubeLevels = 6;
constexpr int32_t kCubeStep = 51;
constexpr int32_t kGreyCount = 24;
constexpr uint8_t kLightGrey = 0xAA;
constexpr uint8_t kDarkGrey = 0x55;

/// Colour-table entries of a depth: 0 for the direct ones.
int32_t ColorCount(int32_t depth) {
  switch (depth) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// A COLORREF keeps red in its low byte while an RGBQUAD stores blue first, so the channels are
// moved one by one.
w32::RGBQUAD Quad(w32::COLORREF color) {
  w32::RGBQUAD quad;
  quad.rgbRed = w32::GetRValue(color);
  quad.rgbGreen = w32::GetGValue(color);
  quad.rgbBlue = w32::GetBValue(color);
  return quad;
}

/// The colour table of a section: black on white for one bit; for more,
/// the porting layer's palette, and the default table where it has no
/// entries (an indexed section without colours would draw all black).
void FillColorTable(w32::BITMAPINFO& info, int32_t colors, w32::HPALETTE palette) {
  if (colors == 2) {
    info.bmiColors[0] = Quad(kWhite);
    info.bmiColors[1] = Quad(kBlack);
    return;
  }
  std::array<w32::PALETTEENTRY, kMaxColors> entries{};
  // The number of entries actually read decides where the defaults take over: a palette of 16
  // colours in a table of 256 leaves entries 16 to 255 to DefaultTableColor.
  const w32::UINT got =
      palette ? w32::GetPaletteEntries(palette, 0, static_cast<w32::UINT>(colors), entries.data())
              : 0;
  for (int32_t i = 0; i < colors; ++i) {
    const auto index = static_cast<size_t>(i);
    if (static_cast<w32::UINT>(i) < got) {
      info.bmiColors[index].rgbRed = entries[index].peRed;
      info.bmiColors[index].rgbGreen = entries[index].peGreen;
      info.bmiColors[index].rgbBlue = entries[index].peBlue;
      continue;
    }
    info.bmiColors[index] = Quad(VDibPort::DefaultTableColor(colors, i));
  }
}

}  // namespace

uint32_t VDibPort::DefaultTableColor(int32_t colors, int32_t index) {
  if (index < 0 || index >= colors) return kBlack;
  if (colors == 4) {
    constexpr std::array<uint8_t, 4> kGreys = {0xFF, kLightGrey, kDarkGrey, 0x00};
    const uint8_t grey = kGreys[static_cast<size_t>(index)];
    return w32::RGB(grey, grey, grey);
  }
  // The table's own colours: the same in every look, without asking the host.
  if (index < kStandardColorCount) return VLook::StandardTableColor(index);
  // The cube counts blue fastest, then green, then red. Index 67 leaves rest = 51, which gives
  // levels 1, 2 and 3, so the colour is (51, 102, 153).
  int32_t rest = index - kStandardColorCount;
  constexpr int32_t kCubeSize = kCubeLevels * kCubeLevels * kCubeLevels;
  if (rest < kCubeSize) {
    const auto red = static_cast<uint8_t>(rest / (kCubeLevels * kCubeLevels) * kCubeStep);
    const auto green = static_cast<uint8_t>(rest / kCubeLevels % kCubeLevels * kCubeStep);
    const auto blue = static_cast<uint8_t>(rest % kCubeLevels * kCubeStep);
    return w32::RGB(red, green, blue);
  }
  rest -= kCubeSize;
  // Evenly spaced, black first and white last.
  const auto grey = static_cast<uint8_t>((rest * 255 + (kGreyCount - 1) / 2) / (kGreyCount - 1));
  return w32::RGB(grey, grey, grey);
}

VDibPort::VDibPort(int32_t width, int32_t height, int32_t depth)
    : VGraphicsPort(w32::HDC()), pixelWidth_(width), pixelHeight_(height) {
  const w32::HDC current = tbport::GetPortDC(tbport::GetPort());
  const w32::HDC dc = w32::CreateCompatibleDC(current);
  if (!dc) {
    ReportGdiFailure();
    return;
  }
  if (depth == 0) depth = w32::GetDeviceCaps(dc, w32::BITSPIXEL);
  MakeSection(dc, width, height, depth);
  if (!dibBitmap_) {
    // Without a section the port has no DC; the DC is not kept either.
    if (w32::DeleteDC(dc) == 0) ReportGdiFailure();
    return;
  }
  // The bitmap that came with the DC is kept because the destructor must select it back before the
  // section can be deleted.
  oldBitmap_ = w32::SelectObject(dc, dibBitmap_);
  if (!oldBitmap_) ReportGdiFailure();
  const w32::HPALETTE palette(tbport::GetLayerObject(tbport::kLayerPalette));
  if (GetPaletteColorCount() != kNoPalette && palette) {
    dibPalette_ = palette;
    oldPalette_ = w32::SelectPalette(dc, palette, 1);
    if (!oldPalette_) ReportGdiFailure();
    if (w32::UnrealizeObject(palette) == 0) ReportGdiFailure();
    if (w32::RealizePalette(dc) == w32::GDI_ERROR) ReportGdiFailure();
  }
  AttachDC(dc);
}

void VDibPort::MakeSection(w32::HDC dc, int32_t width, int32_t height, int32_t depth) {
  const int32_t colors = ColorCount(depth);
  auto info = std::make_unique<w32::BITMAPINFO>();
  w32::BITMAPINFOHEADER& header = info->bmiHeader;
  header.biSize = sizeof(w32::BITMAPINFOHEADER);
  header.biWidth = std::max(width, kMinWidth);
  // A negative height makes the rows run top-down, so GetBits points at the top row.
  header.biHeight = -std::max(height, kMinHeight);  // top-down
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(depth);
  header.biCompression = w32::BI_RGB;
  header.biSizeImage = 0;
  header.biXPelsPerMeter = kPixelsPerMetre;
  header.biYPelsPerMeter = kPixelsPerMetre;
  header.biClrUsed = static_cast<w32::DWORD>(colors);
  header.biClrImportant = 0;
  if (colors > 0) {
    FillColorTable(*info, colors, w32::HPALETTE(tbport::GetLayerObject(tbport::kLayerPalette)));
  }
  dibBitmap_ = w32::CreateDIBSection(dc, info.get(), w32::DIB_RGB_COLORS, &dibBits_, 0, 0);
  if (!dibBitmap_) {
    dibBits_ = nullptr;
    ReportGdiFailure();
  }
}

// Without an attached DC the constructor has already cleaned up, so there is nothing to free.
// Otherwise the order matters: GDI does not delete a bitmap that is still selected into a DC, and
// the port lets go of the DC before it is deleted. The palette is only deselected, since it
// belongs to the porting layer.
VDibPort::~VDibPort() {
  const w32::HDC dc = GetPortDC();
  if (!dc) return;
  if (oldPalette_ && !w32::SelectPalette(dc, oldPalette_, 1)) ReportGdiFailure();
  if (oldBitmap_ && !w32::SelectObject(dc, oldBitmap_)) ReportGdiFailure();
  if (w32::DeleteObject(dibBitmap_) == 0) ReportGdiFailure();
  DetachDC();
  if (w32::DeleteDC(dc) == 0) ReportGdiFailure();
}

VMemoryHandle VDibPort::DrawIconAsPict(uint32_t icon) {
  if (!hdc_) return 0;
  const w32::HBRUSH background = w32::CreateSolidBrush(kWhite);
  if (!background) ReportGdiFailure();
  // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size. The brush makes
  // Windows compose the icon over white, and it is deleted before the result is looked at so that
  // a failed drawing frees it too.
  const bool drawn = w32::DrawIconEx(hdc_, 0, 0, icon, 0, 0, 0, background, w32::DI_NORMAL) != 0;
  if (background && w32::DeleteObject(background) == 0) ReportGdiFailure();
  if (!drawn) {
    ReportGdiFailure();
    return 0;
  }
  VPictureData* picture = ConvertToPict();
  if (!picture) return 0;
  // The handle is taken out before the picture value is deleted, because the caller becomes its
  // owner.
  const VMemoryHandle data = picture->DetachHandle();
  delete picture;
  return data;
}
