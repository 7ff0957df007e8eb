/*
 * Draws device-independent images by first turning each into a temporary DIB section selected into
 * a memory context, then leaving the copying and scaling to BitBlt or StretchBlt. DibSource owns
 * that temporary pair for the length of one call. Both drawing calls also add an entry to one
 * process-wide list, guarded by a mutex, which the hooks copy out or empty.
 */
#include "platform/win32/DibDrawing.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/win32/Blit.h"

namespace w32 {
namespace {

struct DibLog {
  std::mutex mutex;
  std::vector<hooks::DibDrawing> drawings;
};

DibLog& Log() {
  static DibLog log;
  return log;
}

// Called before the image is checked, so a call that then draws nothing is in the list too.
void Record(HDC dc, bool stretched, RECT destination) {
  DibLog& log = Log();
  std::lock_guard lock(log.mutex);
  log.drawings.push_back({stretched, destination, GetStretchBltMode(dc)});
}

// A memory device context holding a DIB section with a copy of the bitmap;
// empty when the bitmap cannot be made.
class DibSource {
 public:
  DibSource(HDC dc, const void* bits, const BITMAPINFO* info) {
    if (!bits || !info || info->bmiHeader.biCompression != BI_RGB) return;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    switch (header.biBitCount) {
      case 1: case 4: case 8: case 16: case 24: case 32:
        break;
      default:
        return;
    }
    auto* copy = new BITMAPINFO;
    copy->bmiHeader = header;
    copy->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    if (header.biBitCount <= 8) {
      // A count of 0 means the full table for the depth, so 8 bits gives 256 entries and 4 bits
      // gives 16.
      const DWORD colors = header.biClrUsed != 0 ? header.biClrUsed : 1u << header.biBitCount;
      if (colors > 256) {
        delete copy;
        return;
      }
      std::memcpy(copy->bmiColors, info->bmiColors, colors * sizeof(RGBQUAD));
    }
    void* pixels = nullptr;
    bitmap_ = CreateDIBSection(dc, copy, DIB_RGB_COLORS, &pixels, 0, 0);
    delete copy;
    if (!bitmap_ || !pixels) return;
    // Rows are rounded up to whole 32-bit words: 9 pixels at 24 bits are 216 bits, (216 + 31) / 32
    // = 7 words, 28 bytes. The section has the same width, height and depth, and so the same row
    // order, which lets the rows be copied in one block.
    const int64_t stride = (int64_t{header.biWidth} * header.biBitCount + 31) / 32 * 4;
    std::memcpy(pixels, bits, static_cast<size_t>(stride * std::llabs(header.biHeight)));
    memory_ = CreateCompatibleDC(dc);
    previous_ = SelectObject(memory_, bitmap_);
  }
  ~DibSource() {
    if (memory_) {
      // The section must leave the context before it is deleted, because GDI does not delete a
      // bitmap that is still selected.
      SelectObject(memory_, previous_);
      DeleteDC(memory_);
    }
    if (bitmap_) DeleteObject(bitmap_);
  }
  DibSource(const DibSource&) = delete;
  DibSource& operator=(const DibSource&) = delete;

  HDC dc() const { return memory_; }

 private:
  HBITMAP bitmap_;
  HDC memory_;
  HGDIOBJ previous_;
};

}  // namespace

int32_t SetDIBitsToDevice(HDC dc, int32_t x, int32_t y, DWORD width, DWORD height,
                          int32_t sourceX, int32_t sourceY, UINT /*start*/, UINT lines,
                          const void* bits, const BITMAPINFO* info, UINT /*usage*/) {
  Record(dc, false,
         {x, y, x + static_cast<int32_t>(width), y + static_cast<int32_t>(height)});
  const DibSource source(dc, bits, info);
  if (!source.dc()) return 0;
  if (!BitBlt(dc, x, y, static_cast<int32_t>(width), static_cast<int32_t>(height), source.dc(),
              sourceX, sourceY, SRCCOPY)) {
    return 0;
  }
  return static_cast<int32_t>(lines);
}

int32_t StretchDIBits(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                      int32_t sourceHeight, const void* bits, const BITMAPINFO* info,
                      UINT /*usage*/, DWORD rop) {
  Record(dc, true, {x, y, x + width, y + height});
  const DibSource source(dc, bits, info);
  if (!source.dc()) return 0;
  if (!StretchBlt(dc, x, y, width, height, source.dc(), sourceX, sourceY, sourceWidth,
                  sourceHeight, rop)) {
    return 0;
  }
  return std::abs(info->bmiHeader.biHeight);
}

namespace hooks {

std::vector<DibDrawing> DibDrawings() {
  DibLog& log = Log();
  std::lock_guard lock(log.mutex);
  return log.drawings;
}

void ResetDibDrawings() {
  DibLog& log = Log();
  std::lock_guard lock(log.mutex);
  log.drawings.clear();
}

}  // namespace hooks
}  // namespace w32
