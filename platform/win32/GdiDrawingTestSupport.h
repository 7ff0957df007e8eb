#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/AsciiArt.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/PngWriter.h"

namespace w32::testing {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

/// A memory device context drawing into a white 32-bit bitmap. The objects a
/// test creates through Own() are deselected and deleted at the end, and the
/// image is written out when the test failed.
class DrawingFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kSize = 40;

  void SetUp() override {
    dc_ = CreateCompatibleDC(HDC());
    BITMAPINFO info{};
    info.bmiHeader.biWidth = kSize;
    info.bmiHeader.biHeight = -kSize;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, 0, 0);
    ASSERT_TRUE(bitmap_);
    SelectObject(dc_, bitmap_);
    Clear(kWhite);
  }

  void TearDown() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    WriteTestImage(dc_, std::string(info->test_suite_name()) + "." + info->name(), HasFailure());
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
    for (HGDIOBJ object : owned_) EXPECT_EQ(DeleteObject(object), 1);
    EXPECT_EQ(DeleteObject(bitmap_), 1);
    EXPECT_EQ(DeleteDC(dc_), 1);
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
  }

  template <typename Handle>
  Handle Own(Handle object) {
    EXPECT_TRUE(object);
    owned_.push_back(object);
    return object;
  }

  /// Selects a pen or brush that the test owns.
  template <typename Handle>
  Handle Select(Handle object) {
    SelectObject(dc_, Own(object));
    return object;
  }

  void Clear(COLORREF color) {
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x) SetPixel(dc_, x, y, color);
  }

  int32_t Count(COLORREF color, const RECT& area = {0, 0, kSize, kSize}) const {
    int32_t count = 0;
    for (int32_t y = area.top; y < area.bottom; ++y)
      for (int32_t x = area.left; x < area.right; ++x)
        if (GetPixel(dc_, x, y) == color) ++count;
    return count;
  }

  /// '.' white, '#' black, 'r' red, 'b' blue, 'g' green, '?' anything else.
  std::string Art(const RECT& area) const {
    return AsciiArt(dc_, area,
                    {{kWhite, '.'}, {kBlack, '#'}, {kRed, 'r'}, {kBlue, 'b'}, {kGreen, 'g'}});
  }

  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> pixels;
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x) pixels.push_back(GetPixel(dc_, x, y));
    return pixels;
  }

  /// A background that every mix changes visibly: a colour per pixel.
  void FillNoise() {
    uint32_t seed = 12345;
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) {
        seed = seed * 1103515245u + 12345u;
        SetPixel(dc_, x, y, seed >> 8 & 0xFFFFFF);
      }
    }
  }

  HDC dc_;
  HBITMAP bitmap_;
  std::vector<HGDIOBJ> owned_;
};

/// Joins rows into the text AsciiArt answers.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string art;
  for (const char* row : rows) {
    art += row;
    art += '\n';
  }
  return art;
}

}  // namespace w32::testing
