/*
 * Tells which pixels of the harness window an operation changed. A test takes the bytes with
 * PaintWindowWhite, runs the operation and passes those bytes to ChangedSince, which reads the
 * window again and gives a mask to compare with one built from flipped rectangles.
 */
#include "testing/panes/WindowPixels.h"

#include <algorithm>
#include <cstring>

#include "platform/tbport/Drawing.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"

namespace pane_testing {

namespace {

constexpr int32_t kBytesPerPixel = 4;
constexpr uint32_t kWhite = 0x00FFFFFF;

}  // namespace

void WindowMask::FlipEdges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Edges beyond the window are cut: left -2 and right 3 flip columns 0 to 2.
  for (int32_t y = std::max(top, 0); y < std::min(bottom, kHeight); ++y) {
    for (int32_t x = std::max(left, 0); x < std::min(right, kWidth); ++x) bits[y * kWidth + x] ^= 1;
  }
}

int32_t WindowMask::Count() const { return static_cast<int32_t>(std::count(bits.begin(), bits.end(), 1)); }

std::vector<uint8_t> WindowBytes(PaneHarness& h) {
  const w32::HDC window = tbport::GetPortDC(h.Window().GetMacPort());
  const w32::HDC copy = w32::CreateCompatibleDC(w32::HDC());
  const w32::HBITMAP bitmap = w32::CreateCompatibleBitmap(w32::HDC(), WindowMask::kWidth, WindowMask::kHeight);
  const w32::HGDIOBJ old = w32::SelectObject(copy, bitmap);
  w32::BitBlt(copy, 0, 0, WindowMask::kWidth, WindowMask::kHeight, window, 0, 0, w32::SRCCOPY);
  std::vector<uint8_t> bytes(size_t{WindowMask::kWidth} * WindowMask::kHeight * kBytesPerPixel);
  w32::GetBitmapBits(bitmap, static_cast<int32_t>(bytes.size()), bytes.data());
  // A bitmap still selected into a context cannot be deleted, so the old one goes back first.
  w32::SelectObject(copy, old);
  w32::DeleteDC(copy);
  w32::DeleteObject(bitmap);
  return bytes;
}

std::vector<uint8_t> PaintWindowWhite(PaneHarness& h) {
  h.Paint({0, 0, WindowMask::kWidth, WindowMask::kHeight}, kWhite);
  return WindowBytes(h);
}

WindowMask ChangedSince(PaneHarness& h, const std::vector<uint8_t>& before) {
  const std::vector<uint8_t> now = WindowBytes(h);
  WindowMask mask;
  for (size_t i = 0; i < mask.bits.size(); ++i) {
    // Pixel i starts at byte 4 * i, so before must hold a whole window's bytes, as WindowBytes
    // gives them.
    mask.bits[i] = std::memcmp(&now[i * kBytesPerPixel], &before[i * kBytesPerPixel], kBytesPerPixel) != 0;
  }
  return mask;
}

}  // namespace pane_testing
