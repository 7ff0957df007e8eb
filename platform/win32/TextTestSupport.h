#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/AsciiArt.h"
#include "platform/win32/CanvasTestSupport.h"
#include "platform/win32/FontModel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Text.h"

namespace w32::testing {

inline LOGFONTA LogFont(const char* face, int32_t height, int32_t weight = FW_NORMAL,
                        bool italic = false, bool underline = false) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfItalic = italic ? 1 : 0;
  font.lfUnderline = underline ? 1 : 0;
  std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
  return font;
}

/// A memory device context on a white 32-bit bitmap of width x height, for
/// text. Fonts made through UseFont are deleted at the end, and the image
/// is written out when the test failed (or when images are asked for).
class TextCanvas : public CanvasFixture {
 protected:
  static constexpr COLORREF kBlack = RGB(0, 0, 0);

  explicit TextCanvas(int32_t width = 160, int32_t height = 60) : CanvasFixture(width, height) {}

  void TearDown() override {
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    for (HFONT font : fonts_) EXPECT_EQ(DeleteObject(font), 1);
    CanvasFixture::TearDown();
    hooks::ResetGdi();
  }

  /// Makes the font, selects it and keeps it for deletion.
  HFONT UseFont(const LOGFONTA& font) {
    const HFONT handle = CreateFontIndirectA(&font);
    EXPECT_TRUE(handle);
    fonts_.push_back(handle);
    SelectObject(dc_, handle);
    return handle;
  }

  /// The smallest rectangle holding every pixel of the colour; empty when
  /// there is none.
  RECT InkBox(COLORREF ink = kBlack) const { return InkBoxIn({0, 0, width_, height_}, ink); }

  RECT InkBoxIn(const RECT& area, COLORREF ink = kBlack) const {
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = area.left; x < area.right; ++x) {
        if (GetPixel(dc_, x, y) != ink) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
    }
    return box.left == INT32_MAX ? RECT{} : box;
  }

  std::string Art(const RECT& area) const {
    return AsciiArt(dc_, area, {{kWhite, '.'}, {kBlack, '#'}});
  }

  /// The model of the font selected now.
  TEXTMETRICA Metrics() const {
    TEXTMETRICA metrics{};
    EXPECT_EQ(GetTextMetricsA(dc_, &metrics), 1);
    return metrics;
  }

  int32_t Width(const std::u16string& text) const {
    SIZE size{};
    EXPECT_EQ(GetTextExtentPoint32W(dc_, text.data(), static_cast<int32_t>(text.size()), &size), 1);
    return size.cx;
  }

  std::vector<HFONT> fonts_;
};

}  // namespace w32::testing
