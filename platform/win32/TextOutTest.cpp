/*
 * Draws text on a canvas and reads the pixels back to check placement, clipping, background,
 * colour and styles, and also the call log and the cost of text out of view. Expected positions
 * are derived from Width and Metrics, which measure the font selected at that moment, so a test
 * has to select its font before asking for them. Black pixels count as glyph ink, and a test that
 * draws several times calls Clear or uses separate areas to keep the results apart. The last test
 * draws a sheet of sample lines on a larger canvas.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/win32/DcAttributes.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Text.h"
#include "platform/win32/TextTestSupport.h"

namespace w32 {

namespace text_out_test {
namespace {

using testing::LogFont;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class Win32TextOutTest : public testing::TextCanvas {
 protected:
  // Transparent mode leaves only glyph pixels changed, so ink boxes and counts describe the glyphs
  // alone. Tests of the background switch to OPAQUE or pass ETO_OPAQUE themselves.
  void SetUp() override {
    TextCanvas::SetUp();
    UseFont(LogFont("Arial", -16));
    SetBkMode(dc_, TRANSPARENT);
  }

  // Matches black exactly; text drawn in another colour has to be looked up with InkBoxIn or Count
  // and that colour.
  bool Ink(int32_t x, int32_t y) const { return GetPixel(dc_, x, y) == kBlack; }

  // A row by row copy of the canvas, so that two drawings can be compared with == after the first
  // has been cleared.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> pixels;
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) pixels.push_back(GetPixel(dc_, x, y));
    return pixels;
  }

  /// The cap rows of a glyph end on the baseline and rise by the ascent
  /// less the internal leading.
  int32_t CapTop(int32_t baseline) const {
    // Uses the selected font, so call it after UseFont. With an ascent of 15 and an internal
    // leading of 3, for example, a baseline of 30 gives 30 - 12 = 18.
    const TEXTMETRICA m = Metrics();
    return baseline - (m.tmAscent - m.tmInternalLeading);
  }
};

TEST_F(Win32TextOutTest, AGlyphFillsItsCellFromThePenAndStandsOnTheBaseline) {
  ASSERT_EQ(TextOutW(dc_, 10, 5, u"H", 1), 1);
  // The default alignment is TA_TOP, so y = 5 is the top of the cell and the baseline lies
  // tmAscent below it.
  const int32_t baseline = 5 + Metrics().tmAscent;
  const int32_t advance = Width(u"H");
  const RECT ink = InkBox();
  EXPECT_EQ(ink.left, 11) << "one free column after the pen\n" << Art({8, 4, 24, 24});
  // The right edge of the box is exclusive, so ink may touch the last column of the advance but
  // not pass it. The next check rules out a glyph squeezed into the left half.
  EXPECT_LE(ink.right, 10 + advance);
  EXPECT_GT(ink.right, 10 + advance / 2);
  EXPECT_EQ(ink.top, CapTop(baseline));
  EXPECT_EQ(ink.bottom, baseline);
  // An H: both stems run the whole height.
  for (int32_t y = ink.top; y < ink.bottom; ++y) {
    EXPECT_TRUE(Ink(ink.left, y)) << y;
    EXPECT_TRUE(Ink(ink.right - 1, y)) << y;
  }
}

TEST_F(Win32TextOutTest, DescendersHangBelowTheBaseline) {
  ASSERT_EQ(TextOutW(dc_, 10, 5, u"gy", 2), 1);
  const TEXTMETRICA m = Metrics();
  const RECT ink = InkBox();
  // Strictly greater means at least one inked row at or below the baseline row; the cell's bottom
  // is the limit.
  EXPECT_GT(ink.bottom, 5 + m.tmAscent);
  EXPECT_LE(ink.bottom, 5 + m.tmHeight);
}

TEST_F(Win32TextOutTest, TheTextAlignmentPlacesTheRun) {
  struct Case {
    const char* what;
    UINT align;
    int32_t shiftByWidth;  // 0 left, 1 centre (half), 2 right (whole)
    int32_t vertical;      // 0 top, 1 baseline, 2 bottom
  };
  const Case kCases[] = {
      {"left top", TA_LEFT | TA_TOP, 0, 0},
      {"centre top", TA_CENTER | TA_TOP, 1, 0},
      {"right top", TA_RIGHT | TA_TOP, 2, 0},
      {"left baseline", TA_LEFT | TA_BASELINE, 0, 1},
      {"centre bottom", TA_CENTER | TA_BOTTOM, 1, 2},
      {"right baseline", TA_RIGHT | TA_BASELINE, 2, 1},
  };
  // H fills its columns from the first one and neither letter has a descender. That is why the
  // ink's left edge gives the start of the run and its bottom edge gives the baseline.
  const std::u16string text = u"HIH";
  const int32_t width = Width(text);
  const TEXTMETRICA m = Metrics();
  const int32_t x = 80;
  const int32_t y = 30;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear();
    SetTextAlign(dc_, c.align);
    ASSERT_EQ(TextOutW(dc_, x, y, text.data(), 3), 1);
    // With a width of 40, for example, the run would start at 80, 60 or 40 for left, centre and
    // right.
    const int32_t start = x - (c.shiftByWidth == 1 ? width / 2 : c.shiftByWidth == 2 ? width : 0);
    // For TA_BOTTOM y is the lower edge of the cell, so the baseline sits tmDescent above it: a
    // descent of 4 would give 26.
    const int32_t baseline = c.vertical == 0   ? y + m.tmAscent
                             : c.vertical == 1 ? y
                                               : y - m.tmDescent;
    const RECT ink = InkBox();
    EXPECT_EQ(ink.left, start + 1);
    EXPECT_EQ(ink.bottom, baseline);
  }
}

TEST_F(Win32TextOutTest, UpdatingTheCurrentPositionContinuesTheRun) {
  SetTextAlign(dc_, TA_UPDATECP | TA_BASELINE);
  MoveToEx(dc_, 10, 30, nullptr);
  ASSERT_EQ(TextOutW(dc_, 999, 999, u"Ab", 2), 1) << "the coordinates are not used";
  ASSERT_EQ(TextOutW(dc_, 0, 0, u"c", 1), 1);
  POINT position{};
  GetCurrentPositionEx(dc_, &position);
  // The second call starts where the first one ended, so x has moved by the widths of both parts
  // while y stays on the baseline.
  EXPECT_EQ(position, (POINT{10 + Width(u"Abc"), 30}));
  // Kept before Clear. Drawing "Abc" in one call must give the same pixels, which shows that
  // splitting a run leaves no gap or overlap.
  const std::vector<COLORREF> inParts = Pixels();

  Clear();
  SetTextAlign(dc_, TA_BASELINE);
  ASSERT_EQ(TextOutW(dc_, 10, 30, u"Abc", 3), 1);
  EXPECT_EQ(Pixels(), inParts);

  SetTextAlign(dc_, TA_UPDATECP | TA_RIGHT);
  MoveToEx(dc_, 100, 10, nullptr);
  TextOutW(dc_, 0, 0, u"xy", 2);
  GetCurrentPositionEx(dc_, &position);
  EXPECT_EQ(position.x, 100 - Width(u"xy")) << "right alignment moves to the left";
  SetTextAlign(dc_, TA_UPDATECP | TA_CENTER);
  TextOutW(dc_, 0, 0, u"xy", 2);
  GetCurrentPositionEx(dc_, &position);
  // The same value as before is expected, because the position is still where the right-aligned
  // call left it.
  EXPECT_EQ(position.x, 100 - Width(u"xy")) << "centred text leaves it";
}

TEST_F(Win32TextOutTest, ClippingKeepsTheTextInside) {
  IntersectClipRect(dc_, 0, 0, 30, height_);
  ASSERT_EQ(TextOutW(dc_, 10, 5, u"HHHHHH", 6), 1);
  EXPECT_EQ(Count(kBlack, {30, 0, width_, height_}), 0);
  // Guards against passing merely because nothing was drawn at all.
  EXPECT_GT(Count(kBlack, {0, 0, 30, height_}), 0);
  // Removes the clip region. The box used next begins at column 40, wholly outside the old limit
  // of 30, so nothing of it would show otherwise.
  SelectClipRgn(dc_, HRGN());

  Clear();
  const RECT box{40, 0, 70, 60};
  SetBkColor(dc_, kRed);
  // The text starts 10 pixels left of the box, so there is ink to cut off. The box is taller than
  // the text, and the rows above and below keep red pixels at all four edges for the next check.
  ASSERT_EQ(ExtTextOutW(dc_, 30, 5, ETO_CLIPPED | ETO_OPAQUE, &box, u"HHHHHH", 6, nullptr), 1);
  EXPECT_EQ(InkBoxIn({0, 0, width_, height_}, kRed), box) << "the box is filled";
  const RECT ink = InkBox();
  EXPECT_GE(ink.left, box.left);
  EXPECT_LE(ink.right, box.right);

  Clear();
  ASSERT_EQ(ExtTextOutW(dc_, 30, 5, ETO_OPAQUE, &box, u"HHHHHH", 6, nullptr), 1);
  // The pen is at 30, so unclipped ink starts well before the box's left edge at 40.
  EXPECT_LT(InkBox().left, box.left) << "not clipped without ETO_CLIPPED";
}

TEST_F(Win32TextOutTest, OpaqueModeFillsTheCells) {
  const TEXTMETRICA m = Metrics();
  const int32_t width = Width(u"Hi");
  SetBkColor(dc_, kBlue);
  SetBkMode(dc_, OPAQUE);
  ASSERT_EQ(TextOutW(dc_, 10, 5, u"Hi", 2), 1);
  const RECT cells{10, 5, 10 + width, 5 + m.tmHeight};
  EXPECT_EQ(InkBoxIn({0, 0, width_, height_}, kBlue), cells);
  // Every pixel of the cells is either background or glyph, so the two counts add up to the whole
  // area.
  EXPECT_EQ(Count(kBlue, cells) + Count(kBlack, cells), width * m.tmHeight);
  Clear();
  SetBkMode(dc_, TRANSPARENT);
  TextOutW(dc_, 10, 5, u"Hi", 2);
  // The background colour is still blue here; only the mode keeps it from being painted.
  EXPECT_EQ(Count(kBlue, {0, 0, width_, height_}), 0);
}

TEST_F(Win32TextOutTest, TextColourAndOriginsApply) {
  SetTextColor(dc_, kRed);
  SetViewportOrgEx(dc_, 20, 10, nullptr);
  ASSERT_EQ(TextOutW(dc_, 0, 0, u"H", 1), 1);
  // GetPixel takes logical coordinates as well, so the origin returns to 0 before the canvas is
  // read. The H then starts at 20 + 0 + 1 = 21.
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  EXPECT_EQ(Count(kBlack, {0, 0, width_, height_}), 0);
  EXPECT_EQ(InkBoxIn({0, 0, width_, height_}, kRed).left, 21);
}

TEST_F(Win32TextOutTest, BoldDoublesEachGlyphOnePixelRight) {
  ASSERT_EQ(TextOutW(dc_, 10, 2, u"R", 1), 1);
  UseFont(LogFont("Arial", -16, FW_BOLD));
  ASSERT_EQ(TextOutW(dc_, 10, 30, u"R", 1), 1);
  // The plain R is drawn at y = 2 and the bold one 28 rows lower, so row y is compared with row y
  // + 28. This relies on both weights having the same ascent. x starts at 1 because the check
  // looks one column to the left.
  for (int32_t y = 0; y < 28; ++y) {
    for (int32_t x = 1; x < 40; ++x) {
      const bool expected = Ink(x, y) || Ink(x - 1, y);
      EXPECT_EQ(Ink(x, y + 28), expected) << x << ", " << y;
    }
  }
}

TEST_F(Win32TextOutTest, ItalicLeansToTheRight) {
  UseFont(LogFont("Arial", -16, FW_NORMAL, true));
  SetTextAlign(dc_, TA_BASELINE);
  ASSERT_EQ(TextOutW(dc_, 10, 30, u"l", 1), 1);
  const int32_t top = CapTop(30);
  const RECT topRow = InkBoxIn({0, top, width_, top + 1});
  const RECT bottomRow = InkBoxIn({0, 29, width_, 30});
  // The letter is an upright stem, so the two rows differ only by the slant. Row 29 has height 0
  // and stays put; a top row of 18, for example, has height 11 and moves by 11 / 4 = 2.
  EXPECT_EQ(topRow.left - bottomRow.left, (30 - 1 - top) / 4) << Art({5, top, 25, 31});
}

TEST_F(Win32TextOutTest, UnderlineRunsUnderTheWholeAdvance) {
  UseFont(LogFont("Arial", -16, FW_NORMAL, false, true));
  SetTextAlign(dc_, TA_BASELINE);
  ASSERT_EQ(TextOutW(dc_, 10, 30, u"a b", 3), 1);
  const TEXTMETRICA m = Metrics();
  // The larger of the two keeps the bar off the baseline row when the descent is tiny: a descent
  // of 4 gives row 32, a descent of 1 gives row 31. No letter of "a b" descends, so the ink in
  // this row is the bar's.
  const int32_t row = 30 + std::max(1, m.tmDescent / 2);
  const int32_t width = Width(u"a b");
  EXPECT_EQ(Count(kBlack, {10, row, 10 + width, row + 1}), width) << "under the space too";
  EXPECT_EQ(Count(kBlack, {0, row, 10, row + 1}), 0);
  EXPECT_EQ(Count(kBlack, {10 + width, row, width_, row + 1}), 0);
}

TEST_F(Win32TextOutTest, ACharacterWithoutADesignIsAHollowBox) {
  SetTextAlign(dc_, TA_BASELINE);
  ASSERT_EQ(TextOutW(dc_, 10, 30, u"\u0416", 1), 1);
  const RECT ink = InkBox();
  ASSERT_GT(ink.right - ink.left, 2);
  EXPECT_EQ(ink.top, CapTop(30));
  EXPECT_EQ(ink.bottom, 30);
  const int32_t w = ink.right - ink.left;
  const int32_t h = ink.bottom - ink.top;
  // The outline's pixels: the four corners belong to two sides each and are taken off once. A box
  // of 8 by 12 has 16 + 24 - 4 = 36; any ink inside would raise the count.
  EXPECT_EQ(Count(kBlack, ink), 2 * w + 2 * h - 4) << Art(ink);
}

// At small sizes a cell is narrower than the design and columns are skipped;
// the stem of an I or a T, the only ink of its rows, must not go with them.
TEST_F(Win32TextOutTest, ANarrowCellKeepsEveryInkedRowOfTheDesign) {
  SetTextAlign(dc_, TA_BASELINE);
  for (const int32_t size : {-8, -9, -10, -11, -12, -13, -16}) {
    UseFont(LogFont("MS Sans Serif", size));
    for (const char16_t ch : {u'I', u'T'}) {
      SCOPED_TRACE(::testing::Message() << size << " px " << static_cast<char>(ch));
      Clear();
      ASSERT_EQ(TextOutW(dc_, 10, 30, &ch, 1), 1);
      const RECT ink = InkBox();
      // Without this, a lost top row would go unnoticed, since the box would start lower and the
      // loop would skip the missing row.
      ASSERT_EQ(ink.top, CapTop(30));
      for (int32_t y = ink.top; y < 30; ++y) {
        EXPECT_GT(Count(kBlack, {0, y, width_, y + 1}), 0) << y << "\n" << Art({8, 10, 30, 32});
      }
    }
  }
}

TEST_F(Win32TextOutTest, AdvancesPlaceEachCharacter) {
  // The second H starts at 10 + 25 = 35, so its ink begins at 36. The last advance follows the
  // final character and places nothing.
  const int32_t advances[] = {25, 3};
  ASSERT_EQ(ExtTextOutW(dc_, 10, 5, 0, nullptr, u"HH", 2, advances), 1);
  EXPECT_EQ(InkBoxIn({0, 0, 30, height_}).left, 11);
  EXPECT_EQ(InkBoxIn({30, 0, width_, height_}).left, 36);
  Clear();
  ASSERT_EQ(ExtTextOutA(dc_, 10, 5, 0, nullptr, "HH", 2, advances), 1);
  EXPECT_EQ(InkBoxIn({30, 0, width_, height_}).left, 36);
}

TEST_F(Win32TextOutTest, TheLogKeepsTextAndAdvances) {
  hooks::GdiCallCapture capture;
  const int32_t advances[] = {7, 8};
  const RECT box{1, 2, 3, 4};
  // The letter q is no hex digit, so it ends the escape and the text is two bytes.
  TextOutA(dc_, 4, 5, "\x93q", 2);
  TextOutW(dc_, 4, 5, u"\u2026", 1);
  ExtTextOutW(dc_, 6, 7, ETO_CLIPPED, &box, u"ab", 2, advances);
  ExtTextOutA(dc_, 6, 7, 0, nullptr, "cd", 2, nullptr);
  const std::vector<hooks::GdiCallEntry> calls = capture.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(hooks::LoggedText(calls[0]), u"\u201Cq");
  EXPECT_EQ((std::vector<int64_t>(calls[0].args.begin(), calls[0].args.begin() + 4)),
            (std::vector<int64_t>{dc_.value, 4, 5, 2}));
  EXPECT_EQ(hooks::LoggedText(calls[1]), u"\u2026");
  EXPECT_EQ(hooks::LoggedText(calls[2]), u"ab");
  EXPECT_EQ(hooks::LoggedAdvances(calls[2]), (std::vector<int32_t>{7, 8}));
  // Skips the device context, x and y; the options come next, then the rectangle's four sides.
  EXPECT_EQ((std::vector<int64_t>(calls[2].args.begin() + 3, calls[2].args.begin() + 8)),
            (std::vector<int64_t>{ETO_CLIPPED, 1, 2, 3, 4}));
  EXPECT_EQ(hooks::LoggedText(calls[3]), u"cd");
  EXPECT_TRUE(hooks::LoggedAdvances(calls[3]).empty());
}

TEST_F(Win32TextOutTest, FarAwayOrHugeTextCostsOnlyWhatShows) {
  const auto start = std::chrono::steady_clock::now();
  // Adding the advances to this x goes past INT32_MAX; a sum that wrapped round could bring
  // characters back into view.
  EXPECT_EQ(TextOutW(dc_, INT32_MAX - 5, 5, u"HHHH", 4), 1);
  EXPECT_EQ(TextOutW(dc_, INT32_MIN + 5, 5, u"HHHH", 4), 1);
  const std::u16string many(100000, u'W');
  // Even at 16 pixels each, 100000 characters cover 1,600,000 columns and end left of the canvas,
  // so no ink may appear.
  EXPECT_EQ(TextOutW(dc_, -2000000, 5, many.data(), static_cast<int32_t>(many.size())), 1);
  EXPECT_EQ(Count(kBlack, {0, 0, width_, height_}), 0);
  // The negated height does not fit in 32 bits. The ink count is taken before this call, because
  // such a glyph may cover the canvas.
  UseFont(LogFont("Arial", INT32_MIN));
  EXPECT_EQ(TextOutW(dc_, -20, -20, u"W", 1), 1);
  // The limit is generous for slow machines, yet it catches work that grows with the hidden
  // pixels.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(Win32TextOutTest, BadArgumentsFail) {
  EXPECT_EQ(TextOutW(dc_, 0, 0, u"a", -1), 0);
  EXPECT_EQ(TextOutW(dc_, 0, 0, nullptr, 2), 0);
  EXPECT_EQ(TextOutA(HDC(), 0, 0, "a", 1), 0);
  EXPECT_EQ(ExtTextOutW(HDC(), 0, 0, 0, nullptr, u"a", 1, nullptr), 0);
  EXPECT_EQ(TextOutW(dc_, 0, 0, nullptr, 0), 1) << "nothing to draw";
}

class Win32TextSpecimen : public testing::TextCanvas {
 protected:
  Win32TextSpecimen() : TextCanvas(420, 260) {}
};

// For a person to look at (SHEETPACK_WRITE_IMAGES): every face, several
// sizes and the styles.
TEST_F(Win32TextSpecimen, FacesSizesAndStylesAreLegible) {
  struct Line {
    LOGFONTA font;
    const char* text;
  };
  // The texts are code page 1252 bytes for TextOutA: the underlined line has accented letters, an
  // ellipsis and curly quotes.
  const Line kLines[] = {
      {LogFont("MS Sans Serif", -11), "MS Sans Serif 8 pt: The quick brown fox jumps over 13 lazy"},
      {LogFont("Arial", -13), "Arial 13 px: Sphinx of black quartz, judge my vow! [1+2=3]"},
      {LogFont("Times New Roman", -16), "Times 16 px: Pack my box with five dozen jugs."},
      {LogFont("Courier New", -13), "Courier 13 px: fixed pitch {x: 42; y: 'q'}"},
      {LogFont("Arial", -16, FW_BOLD), "Arial bold 16 px: Bold Text @ 100%"},
      {LogFont("Arial", -16, FW_NORMAL, true), "Arial italic 16 px: Slanted gjpqy"},
      {LogFont("Arial", -16, FW_NORMAL, false, true),
       "Underlined: Caf\xE9 na\xEFve \x85 \x93q\x94"},
      {LogFont("Arial", -24), "Arial 24 px: Hamburgefonts"},
      {LogFont("Arial", -40), "Big 40 px: Wg&"},
  };
  SetBkMode(dc_, TRANSPARENT);
  int32_t y = 2;
  for (const Line& line : kLines) {
    SCOPED_TRACE(line.text);
    UseFont(line.font);
    EXPECT_EQ(TextOutA(dc_, 2, y, line.text, static_cast<int32_t>(std::strlen(line.text))), 1);
    const int32_t height = Metrics().tmHeight;
    // The automatic check asks only that each line leaves some ink in its own rows; legibility is
    // left to the viewer.
    EXPECT_GT(Count(kBlack, {0, y, width_, y + height}), 0);
    // Moving by the line's own cell height plus 2 keeps lines of different sizes from overlapping,
    // so the count above sees one line only.
    y += height + 2;
  }
}

}  // namespace

}  // namespace text_out_test
}  // namespace w32
