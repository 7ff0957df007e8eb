#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/AsciiArt.h"
#include "platform/win32/CanvasTestSupport.h"
#include "platform/win32/Gdi.h"

namespace w32::testing {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

/// A memory device context drawing into a white 32-bit bitmap. The objects a
/// test creates through Own() are deselected and deleted at the end, and the
/// image is written out when the test failed.
class DrawingFixture : public CanvasFixture {
 protected:
  static constexpr int32_t kSize = 40;

  DrawingFixture() : CanvasFixture(kSize, kSize) {}

  void TearDown() override {
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ object : owned_) EXPECT_EQ(DeleteObject(object), 1);
    CanvasFixture::TearDown();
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

  std::vector<HGDIOBJ> owned_;
};

/// A memory context of its own with the bitmap selected, for as long as it
/// lives: to read or set a bitmap's pixels outside the fixture's context.
class BitmapContext {
 public:
  explicit BitmapContext(HBITMAP bitmap)
      : dc_(CreateCompatibleDC(HDC())), previous_(SelectObject(dc_, bitmap)) {}
  ~BitmapContext() {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  BitmapContext(const BitmapContext&) = delete;
  BitmapContext& operator=(const BitmapContext&) = delete;

  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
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
