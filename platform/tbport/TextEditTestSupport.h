#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Fonts.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Offscreen.h"
#include "platform/tbport/TextEdit.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/PngWriter.h"
#include "platform/win32/Text.h"

namespace tbport::testing {

/// A white 32-bit canvas as the current port, and the records a test makes.
/// At the end every record must be gone (the fixture disposes those it
/// made), and the handle table and GDI objects back where they were.
class TextEditFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 240;
  static constexpr int32_t kHeight = 120;
  static constexpr w32::COLORREF kWhite = w32::RGB(255, 255, 255);
  static constexpr w32::COLORREF kBlack = w32::RGB(0, 0, 0);

  void SetUp() override {
    // The font numbers' first use keeps the screen's context for the
    // process: take it before counting.
    uint8_t name[256];
    GetFontName(1, name);
    handlesBefore_ = standin::Handles().LiveCount();
    gdiBefore_ = w32::hooks::LiveObjectCount();
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    w32::BITMAPINFO info{};
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = w32::CreateDIBSection(dc_, &info, w32::DIB_RGB_COLORS, &bits, 0, 0);
    ASSERT_TRUE(bitmap_);
    w32::SelectObject(dc_, bitmap_);
    Clear();
    previousPort_ = GetPort();
    port_ = NewPort(dc_);
    SetPort(port_);
  }

  void TearDown() override {
    for (ToolboxTextEdit record : records_) DisposeRecord(record);
    EXPECT_EQ(hooks::LiveTextEditCount(), 0u);
    EXPECT_EQ(hooks::LiveOffscreenWorldCount(), 0u);
    SetPort(previousPort_);
    DisposePort(port_);
    w32::SelectObject(dc_, w32::GetStockObject(w32::STANDIN_DEFAULT_BITMAP));
    w32::DeleteObject(bitmap_);
    w32::DeleteDC(dc_);
    EXPECT_EQ(standin::Handles().LiveCount(), handlesBefore_);
    EXPECT_EQ(w32::hooks::LiveObjectCount(), gdiBefore_);
  }

  /// A record of the fixture over (top, left) .. (bottom, right), the
  /// destination and the view alike.
  ToolboxTextEdit Make(bool styled, ToolboxRect rect = {10, 10, 110, 230}) {
    const ToolboxTextEdit record = styled ? NewStyledRecord(rect, rect) : NewPlainRecord(rect, rect);
    EXPECT_NE(record, 0u);
    records_.push_back(record);
    return record;
  }

  /// Disposes a record the fixture made, before the test ends.
  void Drop(ToolboxTextEdit record) {
    std::erase(records_, record);
    DisposeRecord(record);
  }

  static bool Set(ToolboxTextEdit record, const std::string& text) {
    return SetText(record, reinterpret_cast<const uint8_t*>(text.data()),
                   static_cast<int32_t>(text.size()));
  }

  static std::string Text(ToolboxTextEdit record) {
    const ToolboxTextEditRecord* f = Record(record);
    if (!f || f->length == 0) return "";
    const auto* bytes = static_cast<const char*>(HLock(f->text));
    std::string text(bytes, static_cast<size_t>(f->length));
    HUnlock(f->text);
    return text;
  }

  static std::vector<int16_t> Starts(ToolboxTextEdit record) { return Record(record)->lineStarts; }

  void Clear() {
    const w32::RECT all{0, 0, kWidth, kHeight};
    w32::FillRect(dc_, &all, w32::HBRUSH(w32::GetStockObject(w32::WHITE_BRUSH)));
  }

  std::vector<w32::COLORREF> Pixels(const w32::RECT& r) const {
    std::vector<w32::COLORREF> pixels;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) pixels.push_back(w32::GetPixel(dc_, x, y));
    return pixels;
  }

  /// Pixels of the colour in the rectangle.
  int32_t Count(w32::COLORREF color, const w32::RECT& r) const {
    int32_t count = 0;
    for (w32::COLORREF pixel : Pixels(r))
      if (pixel == color) ++count;
    return count;
  }

  /// Columns of the rectangle holding a pixel other than white.
  std::vector<int32_t> InkColumns(const w32::RECT& r) const {
    std::vector<int32_t> columns;
    for (int32_t x = r.left; x < r.right; ++x)
      for (int32_t y = r.top; y < r.bottom; ++y)
        if (w32::GetPixel(dc_, x, y) != kWhite) {
          columns.push_back(x);
          break;
        }
    return columns;
  }

  w32::HDC dc_;
  w32::HBITMAP bitmap_;
  ToolboxPort port_ = 0;

 private:
  ToolboxPort previousPort_ = 0;
  size_t handlesBefore_ = 0;
  size_t gdiBefore_ = 0;
  std::vector<ToolboxTextEdit> records_;
};

/// What the font model says of a face and pixel size, measured on a device
/// context of its own: the expectations of the tests come from here.
class FontProbe {
 public:
  FontProbe(const char* face, int32_t size, bool bold = false) : dc_(w32::CreateCompatibleDC(w32::HDC())) {
    w32::LOGFONTA lf{};
    lf.lfHeight = -size;
    lf.lfWeight = bold ? w32::FW_BOLD : w32::FW_NORMAL;
    std::strncpy(lf.lfFaceName, face, w32::LF_FACESIZE - 1);
    font_ = w32::CreateFontIndirectA(&lf);
    previous_ = w32::SelectObject(dc_, font_);
  }
  ~FontProbe() {
    w32::SelectObject(dc_, previous_);
    w32::DeleteObject(font_);
    w32::DeleteDC(dc_);
  }
  FontProbe(const FontProbe&) = delete;
  FontProbe& operator=(const FontProbe&) = delete;

  int32_t Extent(const std::string& text) const {
    w32::SIZE size;
    w32::GetTextExtentPoint32A(dc_, text.data(), static_cast<int32_t>(text.size()), &size);
    return size.cx;
  }
  /// Ascent + descent + leading.
  int32_t LineHeight() const {
    w32::TEXTMETRICA tm{};
    w32::GetTextMetricsA(dc_, &tm);
    return tm.tmAscent + tm.tmDescent + tm.tmExternalLeading;
  }
  /// The font, to draw a reference with.
  w32::HFONT Font() const { return font_; }
  int32_t Ascent() const {
    w32::TEXTMETRICA tm{};
    w32::GetTextMetricsA(dc_, &tm);
    return tm.tmAscent;
  }

 private:
  w32::HDC dc_;
  w32::HFONT font_;
  w32::HGDIOBJ previous_;
};

/// The application face (font number 1) at the records' default size.
inline const char* const kApplicationFace = "Arial";
constexpr int32_t kDefaultSize = 12;

}  // namespace tbport::testing
