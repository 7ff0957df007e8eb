/*
 * Draws small known pixel patterns into in-memory bitmaps, runs blits over them and compares the
 * outcome pixel by pixel, often as a row of legend characters. Canvas ties a device context to the
 * bitmap selected into it, so the tests set up, blit and read back through the context. The
 * fixture expects no live GDI object after a test, so brushes and fonts made in a test body must
 * be deselected and deleted there. Canvases are locals of the body, so they are gone before that
 * check.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/win32/Blit.h"
#include "platform/win32/Brushes.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Text.h"
#include "platform/win32/TextTestSupport.h"

namespace w32 {

namespace blit_test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kColorBits = 0xFFFFFF;

/// A memory device context with its own bitmap; both go at the end.
class Canvas {
 public:
  /// A 32-bit DIB section, white.
  static Canvas Color(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows top-down, so y counts from the top in memory too.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    Canvas canvas(CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, 0, 0));
    // A new DIB section starts zeroed, which is black, so the white has to be painted.
    canvas.Fill(kWhite);
    return canvas;
  }
  /// A monochrome device-dependent bitmap from rows padded to 16 bits.
  static Canvas Mono(int32_t width, int32_t height, const std::vector<uint8_t>& rows) {
    // Without rows the pixels have no defined start value; a caller passing none must overwrite
    // the whole bitmap before reading it.
    return Canvas(CreateBitmap(width, height, 1, 1, rows.empty() ? nullptr : rows.data()));
  }

  // Takes over the bitmap: the destructor deletes it together with the context.
  explicit Canvas(HBITMAP bitmap) : dc_(CreateCompatibleDC(HDC())), bitmap_(bitmap) {
    EXPECT_TRUE(bitmap_);
    SelectObject(dc_, bitmap_);
  }
  // Emptying the other canvas makes its destructor return early; otherwise both would delete the
  // same context and bitmap.
  Canvas(Canvas&& other) noexcept : dc_(other.dc_), bitmap_(other.bitmap_) {
    other.dc_ = HDC();
    other.bitmap_ = HBITMAP();
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() {
    if (!dc_) return;
    // Stock objects replace whatever brush is selected and the canvas's own bitmap, so that the
    // bitmap is no longer in use when it is deleted.
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }

  void Fill(COLORREF color) {
    BITMAPINFO info{};
    // With no bits and a zeroed biBitCount, GetDIBits only fills in the header, which supplies the
    // size for the loops below. They rely on biHeight coming back positive.
    GetDIBits(dc_, bitmap_, 0, 0, nullptr, &info, DIB_RGB_COLORS);
    for (int32_t y = 0; y < info.bmiHeader.biHeight; ++y)
      for (int32_t x = 0; x < info.bmiHeader.biWidth; ++x) SetPixel(dc_, x, y, color);
  }
  COLORREF At(int32_t x, int32_t y) const { return GetPixel(dc_, x, y); }
  /// Row y as characters from the legend.
  std::string Row(int32_t y, int32_t width) const {
    std::string row;
    for (int32_t x = 0; x < width; ++x) {
      const COLORREF c = At(x, y);
      // Any colour outside the legend, green included, becomes '?'; tests that need its exact
      // value ask At.
      row += c == kWhite ? '.' : c == kBlack ? '#' : c == kRed ? 'r' : c == kBlue ? 'b' : '?';
    }
    return row;
  }

  HDC dc_;
  HBITMAP bitmap_;
};

class Win32BlitTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Counted before the reset, so the number reflects what the test body left behind.
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
    hooks::ResetGdi();
  }
};

TEST_F(Win32BlitTest, NamedOperationsCombinePatternSourceAndDestination) {
  using Op = std::function<COLORREF(COLORREF, COLORREF, COLORREF)>;
  // Pairs an operation code with the same operation written as a plain formula, so the truth table
  // in the code is checked against independent arithmetic.
  struct Case {
    const char* name;
    DWORD rop;
    Op expected;
  };
  const Case kCases[] = {
      {"SRCCOPY", SRCCOPY, [](COLORREF, COLORREF s, COLORREF) { return s; }},
      {"SRCPAINT", SRCPAINT, [](COLORREF, COLORREF s, COLORREF d) { return s | d; }},
      {"SRCAND", SRCAND, [](COLORREF, COLORREF s, COLORREF d) { return s & d; }},
      {"SRCINVERT", SRCINVERT, [](COLORREF, COLORREF s, COLORREF d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](COLORREF, COLORREF s, COLORREF d) { return s & ~d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](COLORREF, COLORREF s, COLORREF) { return ~s; }},
      {"NOTSRCERASE", NOTSRCERASE, [](COLORREF, COLORREF s, COLORREF d) { return ~(s | d); }},
      {"MERGECOPY", MERGECOPY, [](COLORREF p, COLORREF s, COLORREF) { return p & s; }},
      {"MERGEPAINT", MERGEPAINT, [](COLORREF, COLORREF s, COLORREF d) { return ~s | d; }},
      {"PATCOPY", PATCOPY, [](COLORREF p, COLORREF, COLORREF) { return p; }},
      {"PATPAINT", PATPAINT, [](COLORREF p, COLORREF s, COLORREF d) { return p | ~s | d; }},
      {"PATINVERT", PATINVERT, [](COLORREF p, COLORREF, COLORREF d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](COLORREF, COLORREF, COLORREF d) { return ~d; }},
      {"BLACKNESS", BLACKNESS, [](COLORREF, COLORREF, COLORREF) { return COLORREF{0}; }},
      {"WHITENESS", WHITENESS, [](COLORREF, COLORREF, COLORREF) { return ~COLORREF{0}; }},
  };
  // The first triple already meets all eight combinations of pattern, source and destination bits.
  // Its top bytes 12, AB and 0F give every one but 5 (P and D) and 6 (P and S); bit 4 of the
  // middle bytes adds 5 and bit 6 of the low bytes adds 6.
  const COLORREF kInputs[][3] = {
      {0x123456, 0xABCDEF, 0x0F1E2D}, {0xFFFFFF, 0, 0x808080}, {0x5A5A5A, 0xC3C3C3, 0x3C3C3C}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The formulas invert whole 32-bit values, so ~s also sets the top byte; the mask cuts the
    // expectation down to the 24 colour bits.
    for (const auto& in : kInputs)
      EXPECT_EQ(Rop3(c.rop, in[0], in[1], in[2]), c.expected(in[0], in[1], in[2]) & kColorBits);
  }
}

TEST_F(Win32BlitTest, EveryTernaryOperationReachesThePixels) {
  // With pattern F0, source CC and destination AA in every channel, each bit
  // position meets one of the eight input combinations, so the result is
  // the operation's own truth table.
  Canvas destination = Canvas::Color(1, 1);
  Canvas source = Canvas::Color(1, 1);
  source.Fill(RGB(0xCC, 0xCC, 0xCC));
  const HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  SelectObject(destination.dc_, brush);
  for (uint32_t index = 0; index < 256; ++index) {
    SCOPED_TRACE(index);
    // Each blit overwrites the pixel, so the destination input has to be put back every round.
    SetPixel(destination.dc_, 0, 0, RGB(0xAA, 0xAA, 0xAA));
    // The shift puts the index where the truth table lives, bits 16-23. For index 0x88 the table
    // means S & D, and 0xCC & 0xAA is 0x88 again.
    ASSERT_EQ(BitBlt(destination.dc_, 0, 0, 1, 1, source.dc_, 0, 0, index << 16), 1);
    const auto byte = static_cast<uint8_t>(index);
    EXPECT_EQ(destination.At(0, 0), RGB(byte, byte, byte));
  }
  SelectObject(destination.dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST_F(Win32BlitTest, MonochromeToColourTakesTheDestinationsColours) {
  // The top bit is the leftmost pixel, so the row reads 1 0 1 1 0 0 0 0; the second byte only pads
  // it to 16 bits.
  Canvas mono = Canvas::Mono(8, 1, {0b10110000, 0});
  Canvas color = Canvas::Color(8, 1);
  SetTextColor(color.dc_, kRed);
  SetBkColor(color.dc_, kBlue);
  SetTextColor(mono.dc_, kGreen);  // the source's colours play no part
  SetBkColor(mono.dc_, kGreen);
  ASSERT_EQ(BitBlt(color.dc_, 0, 0, 8, 1, mono.dc_, 0, 0, SRCCOPY), 1);
  EXPECT_EQ(color.Row(0, 8), "brbbrrrr") << "1 bits the background colour, 0 bits the text colour";
}

TEST_F(Win32BlitTest, ColourToMonochromeMatchesTheSourcesBackground) {
  Canvas color = Canvas::Color(4, 1);
  SetPixel(color.dc_, 0, 0, kGreen);
  SetPixel(color.dc_, 1, 0, kRed);
  SetPixel(color.dc_, 2, 0, kGreen);
  // White differs from the green background colour, so it must turn black: the match is on colour,
  // not on brightness.
  SetPixel(color.dc_, 3, 0, kWhite);
  SetBkColor(color.dc_, kGreen);
  Canvas mono = Canvas::Mono(4, 1, {});
  ASSERT_EQ(BitBlt(mono.dc_, 0, 0, 4, 1, color.dc_, 0, 0, SRCCOPY), 1);
  EXPECT_EQ(mono.Row(0, 4), ".#.#") << "white where the background colour was, else black";
}

TEST_F(Win32BlitTest, TextThroughAMonochromeMaskTakesTheTextColourAndLeavesTheRest) {
  // The way rotated text reaches the screen: black text on a white mask,
  // then MERGEPAINT with black text and SRCAND with the text colour.
  constexpr int32_t kWidth = 40;
  constexpr int32_t kHeight = 20;
  // A row of 40 pixels takes (40 + 15) / 16 = 3 words, or 6 bytes, so 20 rows need 120 bytes; 0xFF
  // sets every pixel to white.
  const std::vector<uint8_t> white(static_cast<size_t>((kWidth + 15) / 16 * 2 * kHeight), 0xFF);
  Canvas mask = Canvas::Mono(kWidth, kHeight, white);
  const LOGFONTA logical = testing::LogFont("Arial", -16);
  const HFONT font = CreateFontIndirectA(&logical);
  SelectObject(mask.dc_, font);
  SetBkMode(mask.dc_, TRANSPARENT);
  ASSERT_EQ(TextOutW(mask.dc_, 0, 0, u"Hi", 2), 1);
  int32_t textPixels = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) textPixels += mask.At(x, y) == kBlack ? 1 : 0;
  // With no text pixels the final loop would only show that the background survives.
  ASSERT_GT(textPixels, 0);

  Canvas screen = Canvas::Color(kWidth, kHeight);
  std::vector<COLORREF> before;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      // The factors stay within a byte (39 * 6 = 234, 19 * 12 = 228), so every pixel has its own
      // colour and a shifted copy would show.
      SetPixel(screen.dc_, x, y,
               RGB(static_cast<uint8_t>(x * 6), 200, static_cast<uint8_t>(y * 12)));
      before.push_back(screen.At(x, y));
    }
  }
  SetBkColor(screen.dc_, kWhite);
  SetTextColor(screen.dc_, kBlack);
  // MERGEPAINT is ~S | D. Text pixels arrive as black and turn the screen white; the others arrive
  // as white and leave it unchanged.
  ASSERT_EQ(BitBlt(screen.dc_, 0, 0, kWidth, kHeight, mask.dc_, 0, 0, MERGEPAINT), 1);
  SetTextColor(screen.dc_, kRed);
  // Now text pixels arrive as red, and red & white is red; the others arrive as white, and white &
  // D is D. The first pass must come before this one, or red would be ANDed with the old
  // background.
  ASSERT_EQ(BitBlt(screen.dc_, 0, 0, kWidth, kHeight, mask.dc_, 0, 0, SRCAND), 1);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const bool text = mask.At(x, y) == kBlack;
      EXPECT_EQ(screen.At(x, y), text ? kRed : before[static_cast<size_t>(y * kWidth + x)])
          << x << ", " << y;
    }
  }
  SelectObject(mask.dc_, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST_F(Win32BlitTest, OnlyVisibleDestinationPixelsWithASourcePixelChange) {
  Canvas source = Canvas::Color(4, 4);
  source.Fill(kBlack);
  Canvas destination = Canvas::Color(8, 1);
  IntersectClipRect(destination.dc_, 0, 0, 7, 1);
  // Destination columns 1 to 8 ask for source columns 0 to 7, but the source has only 0 to 3, so
  // columns 1 to 4 change.
  ASSERT_EQ(BitBlt(destination.dc_, 1, 0, 8, 1, source.dc_, 0, 0, SRCCOPY), 1);
  // A null region removes the clip, so the readback covers column 7 as well.
  SelectClipRgn(destination.dc_, HRGN());
  EXPECT_EQ(destination.Row(0, 8), ".####...") << "past the source's right edge, or clipped";
}

TEST_F(Win32BlitTest, ACopyWithinOneBitmapReadsTheOldPixels) {
  Canvas canvas = Canvas::Color(6, 1);
  SetPixel(canvas.dc_, 0, 0, kRed);
  SetPixel(canvas.dc_, 1, 0, kBlue);
  // The areas overlap by one column's shift. Copying left to right in place would read pixels just
  // written and spread the red over the whole row.
  ASSERT_EQ(BitBlt(canvas.dc_, 1, 0, 5, 1, canvas.dc_, 0, 0, SRCCOPY), 1);
  EXPECT_EQ(canvas.Row(0, 6), "rrb...");
}

TEST_F(Win32BlitTest, StretchingScalesAndMergesByTheMode) {
  // Source: a 4 x 2 strip, one black pixel in each 2 x 2 block but the last.
  Canvas source = Canvas::Color(4, 2);
  SetPixel(source.dc_, 1, 1, kBlack);
  SetPixel(source.dc_, 0, 0, kRed);
  Canvas destination = Canvas::Color(8, 4);
  EXPECT_EQ(GetStretchBltMode(destination.dc_), BLACKONWHITE);
  // Doubling both sides maps each source pixel to a 2 x 2 block, so no pixels merge and the mode
  // has no effect.
  ASSERT_EQ(StretchBlt(destination.dc_, 0, 0, 8, 4, source.dc_, 0, 0, 4, 2, SRCCOPY), 1);
  EXPECT_EQ(destination.Row(0, 8), "rr......");
  EXPECT_EQ(destination.Row(3, 8), "..##....");

  struct Case {
    int32_t mode;
    const char* row;
  };
  const Case kCases[] = {
      {BLACKONWHITE, "#."},  // AND keeps black (red & black too)
      {WHITEONBLACK, ".."},  // OR keeps white
      {COLORONCOLOR, "r."},  // the first pixel of the block
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    // A fresh canvas per case starts in the default mode, which is why the previous mode is
    // BLACKONWHITE each time.
    Canvas small = Canvas::Color(2, 1);
    EXPECT_EQ(SetStretchBltMode(small.dc_, c.mode), BLACKONWHITE);
    // Each destination pixel covers a 2 x 2 block: the first holds red, white, white and black,
    // the second only white.
    ASSERT_EQ(StretchBlt(small.dc_, 0, 0, 2, 1, source.dc_, 0, 0, 4, 2, SRCCOPY), 1);
    EXPECT_EQ(small.Row(0, 2), c.row);
  }
  EXPECT_EQ(SetStretchBltMode(destination.dc_, 0), 0);
  EXPECT_EQ(SetStretchBltMode(destination.dc_, 5), 0);
}

TEST_F(Win32BlitTest, AHugeSourceRectangleCostsOnlyTheSourcesPixels) {
  Canvas source = Canvas::Color(4, 4);
  SetPixel(source.dc_, 3, 3, kBlack);
  Canvas destination = Canvas::Color(2, 2);
  const auto start = std::chrono::steady_clock::now();
  // Each destination pixel spans 1000000000 source pixels a side. Only the bottom right one,
  // starting at source (0, 0), meets the bitmap; the other three find no source pixel and stay
  // white.
  ASSERT_EQ(StretchBlt(destination.dc_, 0, 0, 2, 2, source.dc_, -1000000000, -1000000000,
                       2000000000, 2000000000, SRCCOPY),
            1);
  // Visiting every pixel of the rectangle would take far longer than this generous limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(destination.Row(0, 2), "..");
  EXPECT_EQ(destination.Row(1, 2), ".#") << "the block holding the source merges its black pixel";
}

TEST_F(Win32BlitTest, ANegativeSizeOnOneSideMirrors) {
  Canvas source = Canvas::Color(3, 1);
  SetPixel(source.dc_, 0, 0, kRed);
  SetPixel(source.dc_, 2, 0, kBlue);
  Canvas destination = Canvas::Color(3, 1);
  // A width of -3 from x = 3 covers columns 2, 1, 0 in that order, so source column 0 lands in
  // column 2.
  ASSERT_EQ(StretchBlt(destination.dc_, 3, 0, -3, 1, source.dc_, 0, 0, 3, 1, SRCCOPY), 1);
  EXPECT_EQ(destination.Row(0, 3), "b.r");
  ASSERT_EQ(StretchBlt(destination.dc_, 3, 0, -3, 1, source.dc_, 3, 0, -3, 1, SRCCOPY), 1);
  EXPECT_EQ(destination.Row(0, 3), "r.b") << "both sides mirrored: no mirror";
}

TEST_F(Win32BlitTest, PatternOperationsNeedNoSource) {
  Canvas canvas = Canvas::Color(4, 2);
  const HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(canvas.dc_, red);
  ASSERT_EQ(PatBlt(canvas.dc_, 1, 0, 2, 2, PATCOPY), 1);
  EXPECT_EQ(canvas.Row(1, 4), ".rr.");
  // DSTINVERT has table 0x55, whose entries are the same for S = 0 and S = 1, so a null source is
  // allowed.
  ASSERT_EQ(BitBlt(canvas.dc_, 0, 0, 4, 1, HDC(), 0, 0, DSTINVERT), 1);
  EXPECT_EQ(canvas.Row(0, 4), "#??#");
  // Inverted red is cyan, which Row can only show as '?'.
  EXPECT_EQ(canvas.At(1, 0), RGB(0, 255, 255));
  // The table of SRCCOPY, 0xCC, changes with S, so it fails without a source through either
  // function.
  EXPECT_EQ(PatBlt(canvas.dc_, 0, 0, 1, 1, SRCCOPY), 0) << "it would read a source";
  EXPECT_EQ(BitBlt(canvas.dc_, 0, 0, 1, 1, HDC(), 0, 0, SRCCOPY), 0);
  EXPECT_EQ(BitBlt(HDC(), 0, 0, 1, 1, canvas.dc_, 0, 0, SRCCOPY), 0);
  SelectObject(canvas.dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

}  // namespace

}  // namespace blit_test
}  // namespace w32
