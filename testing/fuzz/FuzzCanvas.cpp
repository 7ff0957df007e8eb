/*
 * Pairs a memory device context with a 32-bit bitmap for its lifetime.
 */
#include "testing/fuzz/FuzzCanvas.h"

namespace fuzzing {

FuzzCanvas::FuzzCanvas() {
  dc_ = w32::CreateCompatibleDC(w32::HDC());
  w32::BITMAPINFO info{};
  info.bmiHeader.biWidth = kSide;
  // A negative height puts the top row first.
  info.bmiHeader.biHeight = -kSide;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  bitmap_ = w32::CreateDIBSection(dc_, &info, w32::DIB_RGB_COLORS, &bits, 0, 0);
  previous_ = w32::SelectObject(dc_, bitmap_);
}

FuzzCanvas::~FuzzCanvas() {
  // A bitmap still selected cannot be deleted.
  w32::SelectObject(dc_, previous_);
  w32::DeleteObject(bitmap_);
  w32::DeleteDC(dc_);
}

}  // namespace fuzzing
