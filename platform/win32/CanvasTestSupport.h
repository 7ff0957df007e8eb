#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Gdi.h"
#include "platform/win32/PngWriter.h"

namespace w32::testing {

/// A memory device context on a white 32-bit bitmap of width x height. The
/// image is written out when the test failed (or when images are asked
/// for), and at the end no GDI object may be left: a fixture built on this
/// one deselects and deletes its own objects before calling TearDown.
class CanvasFixture : public ::testing::Test {
 protected:
  static constexpr COLORREF kWhite = RGB(255, 255, 255);

  CanvasFixture(int32_t width, int32_t height) : width_(width), height_(height) {}

  void SetUp() override {
    dc_ = CreateCompatibleDC(HDC());
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, 0, 0);
    ASSERT_TRUE(bitmap_);
    SelectObject(dc_, bitmap_);
    Clear();
  }

  void TearDown() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    WriteTestImage(dc_, std::string(info->test_suite_name()) + "." + info->name(), HasFailure());
    SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
    EXPECT_EQ(DeleteObject(bitmap_), 1);
    EXPECT_EQ(DeleteDC(dc_), 1);
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
  }

  void Clear(COLORREF color = kWhite) {
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) SetPixel(dc_, x, y, color);
  }

  int32_t Count(COLORREF color, const RECT& area) const {
    int32_t count = 0;
    for (int32_t y = area.top; y < area.bottom; ++y)
      for (int32_t x = area.left; x < area.right; ++x)
        if (GetPixel(dc_, x, y) == color) ++count;
    return count;
  }

  /// Pixels of the colour on the whole canvas.
  int32_t Count(COLORREF color) const { return Count(color, {0, 0, width_, height_}); }

  int32_t width_;
  int32_t height_;
  HDC dc_;
  HBITMAP bitmap_;
};

}  // namespace w32::testing
