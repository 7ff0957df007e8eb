/*
 * Checks how a drawing port turns its colours, patterns, widths, modes and scale into GDI pens,
 * brushes and context attributes. Tests build ports on the fixture's dc_ and judge the result
 * either from pixels read back or from GDI calls recorded by a GdiCallCapture. A capture counts
 * from where it is created, so it is placed after the setup whose calls should not count. The port
 * keeps pens, brushes and context attributes from one drawing to the next, and several tests draw
 * twice to pin down when these are renewed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/VRectShape.h"
#include "platform/win32/Brushes.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Pens.h"

namespace vgraphics_port_pens_test {

namespace {

using Pattern = VGraphicsPort::Pattern;
using w32::RECT;

// The standard patterns the tests draw with.
constexpr Pattern kGrey = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};     // 3
constexpr Pattern kDownRight = {0x08, 0x04, 0x02, 0x01, 0x80, 0x40, 0x20, 0x10};  // 10
constexpr Pattern kDownLeft = {0x10, 0x20, 0x40, 0x80, 0x01, 0x02, 0x04, 0x08};   // 11
constexpr Pattern kSolid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Serves as the reference the pixel tests compare against. The low three bits of y pick the row
// and those of x the bit, so the pattern repeats every 8 pixels from coordinate 0, with the most
// significant bit leftmost. For kDownRight at (4, 0), 0x08 is shifted right by 3 and gives 1, a
// set bit.
bool PatternBit(const Pattern& pattern, int32_t x, int32_t y) {
  return ((pattern[y & 7] >> (7 - (x & 7))) & 1) != 0;
}

// The parameters are references to arrays, so sizeof a is the size of the whole pattern. Passed as
// plain pointers, they would compare only as many bytes as a pointer has.
bool SamePattern(const Pattern& a, const Pattern& b) { return std::memcmp(a, b, sizeof a) == 0; }

using VGraphicsPortPens = PortDrawingTest;

TEST_F(VGraphicsPortPens, FreshPortDrawsBlackSolidLinesAndPaintOnWhite) {
  ProbePort port(dc_);
  EXPECT_EQ(port.GetBackColor(), kWhite);
  EXPECT_EQ(port.GetPaintColor(), kBlack);
  EXPECT_EQ(port.GetLineColor(), kBlack);
  EXPECT_EQ(port.StoredTextColor(), kBlack);
  EXPECT_EQ(port.GetLineWidth(), 1);
  EXPECT_EQ(port.GetTransferMode(), 0);
  EXPECT_EQ(port.GetTextMode(), 1);
  EXPECT_EQ(port.FontCode(), 5);
  Pattern line;
  Pattern paint;
  port.GetLinePattern(line);
  port.GetPaintPattern(paint);
  EXPECT_TRUE(SamePattern(line, kSolid));
  EXPECT_TRUE(SamePattern(paint, kSolid));

  port.EraseRect(0, 0, kSize, kSize);
  EXPECT_EQ(Count(kWhite, RECT{0, 0, kSize, kSize}), kSize * kSize);
  port.DrawLine(2, 2, 20, 2);
  // At width 1 the end point is left out, so the line covers x 2 to 19, which is 18 pixels. The
  // count over a wide strip rules out stray pixels, and the count over the exact row then proves
  // the position.
  EXPECT_EQ(Count(kBlack, RECT{0, 0, kSize, 5}), 18) << Art(RECT{0, 0, 24, 5});
  EXPECT_EQ(Count(kBlack, RECT{2, 2, 20, 3}), 18);
  port.PaintRect(30, 30, 5, 5);
  EXPECT_EQ(Count(kBlack, RECT{29, 29, 36, 36}), 25) << Art(RECT{28, 28, 37, 37});
  EXPECT_EQ(Count(kBlack, RECT{30, 30, 35, 35}), 25);
}

// In palette mode the stored value carries 0x02 in its top byte. The getter for the back colour
// strips that byte, while the getter for the line colour returns it, which is why the table has
// separate columns for the two answers.
TEST_F(VGraphicsPortPens, ColoursAreStoredWithThePaletteFlagAndAnsweredWithout) {
  enum class By { kCode, kRgb };
  struct Case {
    const char* name;
    bool palette;
    By by;
    uint32_t value;
    uint32_t stored;
    uint32_t answered;
    uint32_t lineAnswered;
  };
  const Case kCases[] = {
      {"RGB", false, By::kRgb, 0x123456, 0x123456, 0x123456, 0x123456},
      {"RGB drops the top byte", false, By::kRgb, 0xAB123456, 0x123456, 0x123456, 0x123456},
      {"RGB in palette mode", true, By::kRgb, 0x123456, 0x02123456, 0x123456, 0x02123456},
      {"code 11", false, By::kCode, 11, 0x0000FF, 0x0000FF, 0x0000FF},
      {"code 11 in palette mode", true, By::kCode, 11, 0x020000FF, 0x0000FF, 0x020000FF},
      {"RGB all bits set is white", false, By::kRgb, 0xFFFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
      {"RGB all bits set in palette mode", true, By::kRgb, 0xFFFFFFFF, 0x02FFFFFF, 0xFFFFFF,
       0x02FFFFFF},
      {"unknown code", false, By::kCode, 99, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
      {"unknown code in palette mode", true, By::kCode, 0xFFFFFFFF, 0x02FFFFFF, 0xFFFFFF,
       0x02FFFFFF},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Palette mode follows the colour count: 16 turns it on and -1 turns it off. The count is set
    // before the port is built, so the port sees it from the start.
    SetPaletteColorCount(c.palette ? 16 : -1);
    ProbePort port(dc_);
    if (c.by == By::kCode) {
      port.SetBackColor(static_cast<int32_t>(c.value));
      port.SetLineColor(static_cast<int32_t>(c.value));
    } else {
      port.SetBackColorRGB(c.value);
      port.SetLineColorRGB(c.value);
    }
    EXPECT_EQ(port.StoredBackColor(), c.stored);
    EXPECT_EQ(port.GetBackColor(), c.answered);
    EXPECT_EQ(port.GetLineColor(), c.lineAnswered);
  }

  // The last case leaves palette mode on. It has to be off again here, because the checks below
  // expect plain colour values.
  SetPaletteColorCount(-1);
  VGraphicsPort port(dc_);
  port.SetPaintColorComponents(1, 2, 3);
  // Red sits in the lowest byte and blue in the third, so components 1, 2, 3 read back as
  // 0x030201. The same order turns 9, 8, 7 into 0x070809 further down.
  EXPECT_EQ(port.GetPaintColor(), 0x030201u);
  uint8_t red = 0, green = 0, blue = 0;
  port.GetPaintColorComponents(&red, &green, &blue);
  EXPECT_EQ(red, 1);
  EXPECT_EQ(green, 2);
  EXPECT_EQ(blue, 3);
  port.SetBitsForeColor(12);
  port.SetBitsBackColorComponents(9, 8, 7);
  EXPECT_EQ(port.GetBitsForeColor(), 0x00FF00u);
  EXPECT_EQ(port.GetBitsBackColor(), 0x070809u);
}

// The table ends at index 12. For 13 and -1 the static getter yields a zero pattern, while the two
// setters keep the pattern that was set before.
TEST_F(VGraphicsPortPens, StandardPatternsAndIndexesOutsideTheTable) {
  struct Case {
    int32_t index;
    Pattern bytes;
  };
  const Case kCases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {2, {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}},
      {4, {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}},
      {7, {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF}},
      {9, {0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88, 0xFF}},
      {10, {0x08, 0x04, 0x02, 0x01, 0x80, 0x40, 0x20, 0x10}},
      {12, {0x10, 0x28, 0x44, 0x82, 0x01, 0x82, 0x44, 0x28}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    Pattern got = {};
    VGraphicsPort::GetStandardPattern(c.index, got);
    EXPECT_TRUE(SamePattern(got, c.bytes));
  }

  VGraphicsPort port(dc_);
  port.SetLinePatternIndex(3);
  port.SetPaintPatternIndex(3);
  // Makes a pen before the loop, so that the one ExtCreatePen call counted in each pass is a
  // renewal and not the first creation.
  port.DrawLine(0, 0, 5, 0);
  for (const int32_t index : {13, -1}) {
    SCOPED_TRACE(index);
    Pattern got = {};
    VGraphicsPort::GetStandardPattern(index, got);
    EXPECT_TRUE(SamePattern(got, Pattern{}));
    port.SetPaintPatternIndex(index);
    port.GetPaintPattern(got);
    EXPECT_TRUE(SamePattern(got, kGrey));
    // The pattern stays, but the pen is made again.
    w32::hooks::GdiCallCapture capture;
    port.SetLinePatternIndex(index);
    port.DrawLine(0, 0, 5, 0);
    port.GetLinePattern(got);
    EXPECT_TRUE(SamePattern(got, kGrey));
    EXPECT_EQ(capture.Count("ExtCreatePen"), 1u);
  }
}

TEST_F(VGraphicsPortPens, PatternsBecomeSolidStockHatchOrPatternBrushes) {
  enum class Made { kSolid, kStock, kHatch, kPattern };
  struct Case {
    const char* name;
    Pattern pattern;
    bool scaled;
    Made made;
    int32_t which;  // stock index or hatch style
  };
  // Horizontal lines are recognised in each of their four row positions, but diagonals only in one
  // exact phase. Index 10 is the forward diagonal moved by four rows, and index 12 is the diagonal
  // cross moved likewise, and both become pattern brushes. The grey patterns map to stock brushes
  // in either row phase, but only on a scaled port; unscaled they stay pattern brushes.
  const Case kCases[] = {
      {"solid", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, Made::kSolid, 0},
      {"empty", {0, 0, 0, 0, 0, 0, 0, 0}, false, Made::kStock, w32::WHITE_BRUSH},
      {"horizontal row 0", {0xFF, 0, 0, 0, 0xFF, 0, 0, 0}, false, Made::kHatch, w32::HS_HORIZONTAL},
      {"horizontal row 1", {0, 0xFF, 0, 0, 0, 0xFF, 0, 0}, false, Made::kHatch, w32::HS_HORIZONTAL},
      {"horizontal row 2", {0, 0, 0xFF, 0, 0, 0, 0xFF, 0}, false, Made::kHatch, w32::HS_HORIZONTAL},
      {"horizontal row 3 (index 7)", {0, 0, 0, 0xFF, 0, 0, 0, 0xFF}, false, Made::kHatch,
       w32::HS_HORIZONTAL},
      {"vertical 11", {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}, false, Made::kHatch,
       w32::HS_VERTICAL},
      {"vertical 88 (index 8)", {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}, false,
       Made::kHatch, w32::HS_VERTICAL},
      {"grid (index 9)", {0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88, 0xFF}, false, Made::kHatch,
       w32::HS_CROSS},
      {"grid row 0", {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}, false, Made::kHatch,
       w32::HS_CROSS},
      {"forward diagonal", {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, false, Made::kHatch,
       w32::HS_FDIAGONAL},
      {"backward diagonal", {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, false, Made::kHatch,
       w32::HS_BDIAGONAL},
      {"diagonal cross", {0x01, 0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82}, false, Made::kHatch,
       w32::HS_DIAGCROSS},
      {"index 10", {0x08, 0x04, 0x02, 0x01, 0x80, 0x40, 0x20, 0x10}, false, Made::kPattern, 0},
      {"index 12", {0x10, 0x28, 0x44, 0x82, 0x01, 0x82, 0x44, 0x28}, false, Made::kPattern, 0},
      {"light grey", {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}, false, Made::kPattern, 0},
      {"light grey scaled", {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}, true, Made::kStock,
       w32::LTGRAY_BRUSH},
      {"light grey shifted scaled", {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}, true,
       Made::kStock, w32::LTGRAY_BRUSH},
      {"grey", {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, false, Made::kPattern, 0},
      {"grey shifted scaled", {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, true, Made::kStock,
       w32::GRAY_BRUSH},
      {"dark grey scaled", {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}, true, Made::kStock,
       w32::DKGRAY_BRUSH},
      {"dark grey shifted", {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}, false,
       Made::kPattern, 0},
      {"other pattern scaled", {1, 2, 3, 4, 5, 6, 7, 8}, true, Made::kPattern, 0},
  };
  constexpr uint32_t kColor = 0x123456;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    if (c.scaled) port.SetPortScale(2.0, 2.0);
    w32::hooks::GdiCallCapture capture;
    const w32::HBRUSH brush = port.MakePatternBrush(c.pattern, kColor);
    ASSERT_TRUE(brush);
    // Sums the three ways of creating a brush, so that zero proves a stock object was handed out
    // and one proves that no second brush was made on the way.
    const size_t made = capture.Count("CreateSolidBrush") + capture.Count("CreateHatchBrush") +
                        capture.Count("CreatePatternBrush");
    switch (c.made) {
      case Made::kSolid:
        ASSERT_EQ(capture.Count("CreateSolidBrush"), 1u);
        EXPECT_EQ(capture.Calls("CreateSolidBrush")[0].args[0], kColor);
        break;
      case Made::kStock:
        EXPECT_EQ(made, 0u);
        EXPECT_EQ(w32::HGDIOBJ(brush), w32::GetStockObject(c.which));
        break;
      case Made::kHatch:
        ASSERT_EQ(capture.Count("CreateHatchBrush"), 1u);
        // Compares the whole argument list, so the hatch style and the colour are checked together
        // and in order.
        EXPECT_EQ(capture.Calls("CreateHatchBrush")[0].args,
                  (std::vector<int64_t>{c.which, kColor}));
        break;
      case Made::kPattern:
        EXPECT_EQ(capture.Count("CreatePatternBrush"), 1u);
        EXPECT_EQ(made, 1u);
        // A pattern brush is built from a bitmap, so exactly one bitmap has to be made for it.
        EXPECT_EQ(capture.Count("CreateBitmap"), 1u);
        break;
    }
    // The brush belongs to the test, which has to delete it. GDI ignores the deletion of stock
    // objects, so the same call serves the stock cases too.
    w32::DeleteObject(brush);
  }
}

TEST_F(VGraphicsPortPens, PatternBrushPaintsSetBitsInPaintColourAndClearBitsInBackColour) {
  struct Case {
    int32_t index;
    const Pattern& pattern;
  };
  // Asymmetric patterns catch mirrored bits and reversed rows.
  const Case kCases[] = {{3, kGrey}, {10, kDownRight}, {11, kDownLeft}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    // Each pass starts from a fresh background; otherwise pixels left by the previous pattern
    // could hide one that this pass failed to paint.
    Fill(kPaper);
    VGraphicsPort port(dc_);
    port.SetBackColorRGB(kBlue);
    port.SetPaintColorRGB(kRed);
    port.SetPaintPatternIndex(c.index);
    port.PaintRect(0, 0, 16, 16);
    int32_t wrong = 0;
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        // Mismatches are summed instead of asserted one by one, so a failure prints a single
        // picture and not up to 256 messages. The 16 by 16 area holds the pattern twice each way,
        // which also checks that it repeats.
        wrong += Pixel(x, y) != (PatternBit(c.pattern, x, y) ? kRed : kBlue) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << Art(RECT{0, 0, 17, 17});
    // The right edge is exclusive: a width of 16 from x 0 ends at column 15, so column 16 keeps
    // the background.
    EXPECT_EQ(Pixel(16, 5), kPaper);
  }
}

TEST_F(VGraphicsPortPens, HatchGapsShowTheBackColour) {
  VGraphicsPort port(dc_);
  port.SetBackColorRGB(kBlue);
  port.SetPaintColorRGB(kRed);
  port.SetPaintPatternIndex(7);
  port.PaintRect(0, 0, 16, 16);
  int32_t redRows = 0;
  for (int32_t y = 0; y < 16; ++y) {
    const w32::COLORREF first = Pixel(0, y);
    // A horizontal hatch gives rows of one colour, so all 16 pixels must match the first one.
    // Which rows are red is left open.
    EXPECT_EQ(Count(first, RECT{0, y, 16, y + 1}), 16) << "row " << y << Art(RECT{0, 0, 16, 16});
    EXPECT_TRUE(first == kRed || first == kBlue);
    redRows += first == kRed ? 1 : 0;
  }
  // Pattern 7 has two full rows in eight and would give four red rows here if painted bit by bit.
  // It is turned into a horizontal hatch instead, which has one line every eight rows, hence two.
  EXPECT_EQ(redRows, 2);
}

// A patterned pen draws the pattern's set bits in the line colour and its
// clear bits in the back colour, most significant bit leftmost.
TEST_F(VGraphicsPortPens, PatternPenDrawsSetBitsInLineColour) {
  for (const int32_t index : {3, 10, 11}) {
    SCOPED_TRACE(index);
    Fill(kPaper);
    ProbePort port(dc_);
    Pattern pattern;
    VGraphicsPort::GetStandardPattern(index, pattern);
    // A pen of width 8 centred on y 4 spans about rows 0 to 7. The loop below reads only rows 2 to
    // 5, which keeps it clear of the pen's edges.
    port.SetLineWidth(8);
    port.SetLineColorRGB(kRed);
    port.SetBackColorRGB(kBlue);
    port.SetLinePatternIndex(index);
    w32::hooks::GdiCallCapture capture;
    port.DrawLine(0, 4, 24, 4);
    ASSERT_EQ(capture.Count("ExtCreatePen"), 1u);
    EXPECT_EQ(capture.Calls("ExtCreatePen")[0].args[2], w32::BS_PATTERN);
    // Zero shows that the line went through the patterned pen and was not plotted pixel by pixel,
    // so the pixels below are the pen's work.
    EXPECT_EQ(port.LineByPlotting(), 0);
    int32_t wrong = 0;
    for (int32_t y = 2; y < 6; ++y) {
      for (int32_t x = 0; x < 24; ++x) {
        wrong += Pixel(x, y) != (PatternBit(pattern, x, y) ? kRed : kBlue) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << Art(RECT{0, 0, 26, 9});
  }
}

// Each change is followed by the same kind of drawing, so the context is already prepared for it
// and nothing else would force a refresh. The sampled pixels lie on known bits of pattern 3: row 4
// is 0x55, whose bit at x 1 is set, and row 20 falls on the same pattern row.
TEST_F(VGraphicsPortPens, ColourChangesReachAContextAlreadyPrepared) {
  VGraphicsPort port(dc_);
  port.SetBackColorRGB(kWhite);
  port.SetLineColorRGB(kRed);
  port.SetLineWidth(8);
  port.SetLinePatternIndex(3);
  port.DrawLine(0, 4, 16, 4);
  port.SetLineColorRGB(kGreen);
  port.DrawLine(0, 20, 16, 20);
  EXPECT_EQ(Pixel(1, 4), kRed) << Art(RECT{0, 0, 18, 24});
  EXPECT_EQ(Pixel(1, 20), kGreen) << Art(RECT{0, 16, 18, 24});

  port.SetPaintColorRGB(kRed);
  port.SetPaintPatternIndex(3);
  port.PaintRect(0, 32, 8, 8);
  port.SetPaintColorRGB(kGreen);
  port.PaintRect(8, 32, 8, 8);
  EXPECT_EQ(Pixel(1, 32), kRed) << Art(RECT{0, 32, 16, 40});
  EXPECT_EQ(Pixel(9, 32), kGreen);

  // The back colour is the context's, set when it is prepared: a change
  // must reach it even while the context stays prepared for paint.
  port.SetBackColorRGB(kBlue);
  port.PaintRect(16, 32, 8, 8);
  // In row 32 the pattern byte is 0x55 again. Its bit at x 16 is clear and shows the new back
  // colour, while the bit at x 17 is set and keeps the paint colour.
  EXPECT_EQ(Pixel(16, 32), kBlue) << Art(RECT{0, 32, 24, 40});
  EXPECT_EQ(Pixel(17, 32), kGreen);
}

// Only copy mode fills the gaps with the back colour. Modes 1, 2 and 8 plot the set bits and leave
// the gaps alone, and modes 3 and 7 leave the row unchanged.
TEST_F(VGraphicsPortPens, Windows95FamilyPlotsPatternedLinesPixelByPixel) {
  struct Case {
    const char* name;
    int16_t mode;
    bool draws;
    bool gapsInBackColour;
  };
  const Case kCases[] = {
      {"copy", 0, true, true},       {"mask", 1, true, false}, {"not-xor", 2, true, false},
      {"mask, 8", 8, true, false},   {"mode 3", 3, false, false}, {"mode 7", 7, false, false},
  };
  UseSystemKind(5);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fill(kPaper);
    ProbePort port(dc_);
    port.SetLineColorRGB(kRed);
    port.SetBackColorRGB(kBlue);
    port.SetLinePatternIndex(10);
    port.SetTransferMode(c.mode);
    port.DrawLine(0, 3, 20, 3);
    EXPECT_EQ(port.LineByPlotting(), 1);
    // Row 3 of pattern 10 is 01: the pixels at x & 7 == 7. The line reaches
    // its end point.
    for (int32_t x = 0; x <= 20; ++x) {
      const bool set = (x & 7) == 7;
      w32::COLORREF expected = kPaper;
      if (c.draws && set) expected = kRed;
      if (c.draws && !set && c.gapsInBackColour) expected = kBlue;
      EXPECT_EQ(Pixel(x, 3), expected) << "x " << x << Art(RECT{0, 2, 24, 5});
    }
    EXPECT_EQ(Pixel(21, 3), kPaper);
  }

  // Left of the bitmap the walk goes on in phase: row 1 of pattern 10 is 04,
  // the pixels at x & 7 == 5.
  Fill(kPaper);
  VGraphicsPort port(dc_);
  port.SetLineColorRGB(kRed);
  port.SetBackColorRGB(kBlue);
  port.SetLinePatternIndex(10);
  // The phase comes from the x coordinate and not from the distance walked. Counted from the start
  // at -13, pixel 0 would be step 13 and fall on bit 5; counted by coordinate, it falls on bit 0.
  // Row 9 uses pattern row 1, since 9 & 7 is 1.
  port.DrawLine(-13, 9, 20, 9);
  for (int32_t x = 0; x <= 20; ++x) {
    EXPECT_EQ(Pixel(x, 9), (x & 7) == 5 ? kRed : kBlue) << "x " << x;
  }
}

TEST_F(VGraphicsPortPens, LinesReachTheirEndPointWhereTheDrawingModelSaysSo) {
  struct Case {
    const char* name;
    int32_t system;
    int16_t width;
    int32_t x1, y1, x2, y2;
    // The end point expected in the GDI call, which may lie one unit beyond the one passed to
    // DrawLine.
    int32_t endX, endY;
  };
  // Lines wider than 1 are lengthened by one unit in their direction, and on system kinds 3 and 5
  // so are lines of width 1. An axis is extended if its span is at least half the other's: (10, 3)
  // moves only x because 3 is less than 5, while (10, 5) moves both. A point has no direction and
  // grows downwards.
  const Case kCases[] = {
      {"width 2, down", 7, 2, 5, 10, 5, 20, 5, 21},
      {"width 2, up", 7, 2, 5, 20, 5, 10, 5, 9},
      {"width 1 on NT 4", 4, 1, 5, 10, 5, 20, 5, 20},
      {"width 1 on XP", 7, 1, 5, 10, 5, 20, 5, 20},
      {"width 1 on Windows 95", 5, 1, 5, 10, 5, 20, 5, 21},
      {"width 1 on Windows 95 at version 3", 3, 1, 10, 3, 20, 3, 21, 3},
      {"width 2, leftwards", 7, 2, 20, 3, 10, 3, 9, 3},
      {"shallow: x only", 7, 2, 0, 0, 10, 3, 11, 3},
      {"both", 7, 2, 0, 0, 10, 6, 11, 7},
      {"down exactly half across: both", 7, 2, 0, 0, 10, 5, 11, 6},
      {"across exactly half down: both", 7, 2, 0, 0, 5, 10, 6, 11},
      {"up and left: both", 7, 2, 10, 10, 4, 0, 3, -1},
      {"steep: y only", 7, 2, 0, 0, 2, 10, 2, 11},
      {"a point", 7, 3, 5, 5, 5, 5, 5, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UseSystemKind(c.system);
    VGraphicsPort port(dc_);
    port.SetLineWidth(c.width);
    w32::hooks::GdiCallCapture capture;
    port.DrawLine(c.x1, c.y1, c.x2, c.y2);
    // A fatal failure inside a helper only leaves the helper. The macro ends the test as well, so
    // the checks below do not run on a wrong capture.
    ASSERT_NO_FATAL_FAILURE(ExpectStrokes(capture, {{c.x1, c.y1, c.endX, c.endY}}));
    EXPECT_EQ(capture.Count("BeginPath"), 1u);
    EXPECT_EQ(capture.Count("EndPath"), 1u);
    EXPECT_EQ(capture.Count("StrokePath"), 1u);
  }
}

// The cap follows the width that was set and not the scaled one: width 1 at zoom 2 and scale 2
// gives a pen 4 wide that still has round caps. Widths above 1 get flat caps.
TEST_F(VGraphicsPortPens, LinePenFollowsWidthFactorsAndPattern) {
  constexpr int64_t kStyle = w32::PS_GEOMETRIC | w32::PS_SOLID | w32::PS_JOIN_MITER;
  struct Case {
    const char* name;
    int16_t width;
    double zoom;
    double scale;
    int32_t patternIndex;
    int64_t cap;
    int64_t penWidth;
    int64_t brushStyle;
  };
  // The factor loses its fraction before it is multiplied. Zoom 1.5 counts as 1, so width 2 stays
  // 2 and does not become 3; zoom 0.5 counts as 0, so width 4 becomes 0. A negative width also
  // ends as 0.
  const Case kCases[] = {
      {"width 1", 1, 1.0, 1.0, 6, w32::PS_ENDCAP_ROUND, 1, w32::BS_SOLID},
      {"width 2 has flat caps", 2, 1.0, 1.0, 6, w32::PS_ENDCAP_FLAT, 2, w32::BS_SOLID},
      {"zoom 2", 3, 2.0, 1.0, 6, w32::PS_ENDCAP_FLAT, 6, w32::BS_SOLID},
      {"zoom and scale 2", 1, 2.0, 2.0, 6, w32::PS_ENDCAP_ROUND, 4, w32::BS_SOLID},
      {"zoom 1.5", 2, 1.5, 1.0, 6, w32::PS_ENDCAP_FLAT, 2, w32::BS_SOLID},
      {"zoom 0.5 gives width 0", 4, 0.5, 1.0, 6, w32::PS_ENDCAP_FLAT, 0, w32::BS_SOLID},
      {"negative width", -3, 1.0, 1.0, 6, w32::PS_ENDCAP_ROUND, 0, w32::BS_SOLID},
      {"empty pattern", 1, 1.0, 1.0, 0, w32::PS_ENDCAP_ROUND, 1, w32::BS_NULL},
      {"grey pattern", 1, 1.0, 1.0, 3, w32::PS_ENDCAP_ROUND, 1, w32::BS_PATTERN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    port.PushZoom(c.zoom, c.zoom);
    port.SetLineWidth(c.width);
    port.SetLinePatternIndex(c.patternIndex);
    w32::hooks::GdiCallCapture capture;
    port.DrawLine(0, 0, 10, 0);
    ASSERT_EQ(capture.Count("ExtCreatePen"), 1u);
    const auto args = capture.Calls("ExtCreatePen")[0].args;
    // The style flags and the cap share the first argument; the pen width and the brush style
    // follow as the second and third.
    EXPECT_EQ(args[0], kStyle | c.cap);
    EXPECT_EQ(args[1], c.penWidth);
    EXPECT_EQ(args[2], c.brushStyle);
  }
}

// A pen made before the zoom or scale changed would keep its old width.
TEST_F(VGraphicsPortPens, PenAndBrushFollowZoomAndScaleChanges) {
  ProbePort port(dc_);
  port.SetPaintPatternIndex(3);
  // Both drawings come before the capture, so a pen and a brush for the unscaled port already
  // exist and each creation counted later is a renewal.
  port.DrawLine(0, 0, 10, 0);
  port.PaintRect(0, 4, 2, 2);
  w32::hooks::GdiCallCapture capture;
  port.PushZoom(2.0, 2.0);
  port.DrawLine(0, 0, 10, 0);
  port.PopZoom();
  port.DrawLine(0, 0, 10, 0);
  const auto pens = capture.Calls("ExtCreatePen");
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens[0].args[1], 2);
  EXPECT_EQ(pens[1].args[1], 1);

  port.SetPortScale(2.0, 2.0);
  port.DrawLine(0, 0, 10, 0);
  port.PaintRect(0, 4, 2, 2);
  ASSERT_EQ(capture.Count("ExtCreatePen"), 3u);
  EXPECT_EQ(capture.Calls("ExtCreatePen")[2].args[1], 2);
  // The grey pattern brush made before scaling has to give way to the stock grey brush that a
  // scaled port uses. It can be read here because the brush stays selected after PaintRect
  // returns.
  EXPECT_EQ(w32::GetCurrentObject(dc_, w32::OBJ_BRUSH), w32::GetStockObject(w32::GRAY_BRUSH));
}

TEST_F(VGraphicsPortPens, NarrowAndEmptyPensDrawAsTheySay) {
  VGraphicsPort port(dc_);
  port.PushZoom(0.5, 0.5);
  port.DrawLine(0, 20, 40, 20);
  // Width 0 draws one pixel wide: device (0, 10) to (20, 10), end excluded.
  EXPECT_EQ(Count(kBlack, RECT{0, 0, kSize, kSize}), 20) << Art(RECT{0, 8, 24, 13});
  EXPECT_EQ(Count(kBlack, RECT{0, 10, 20, 11}), 20);

  const std::vector<w32::COLORREF> before = Snapshot();
  port.SetLinePatternIndex(0);
  // At zoom 0.5 this line falls on device row 20, away from the black row 10, so a pen that did
  // draw would show up in the comparison.
  port.DrawLine(0, 40, 40, 40);
  EXPECT_EQ(ChangesSince(before).count, 0);
}

TEST_F(VGraphicsPortPens, ContextIsPreparedForEachKindOfDrawing) {
  struct Case {
    int16_t mode;
    int32_t rop2;
  };
  const Case kCases[] = {
      {0, w32::R2_COPYPEN}, {1, w32::R2_MASKPEN}, {2, w32::R2_NOTXORPEN},
      {8, w32::R2_MASKPEN}, {3, w32::R2_XORPEN},  {7, w32::R2_XORPEN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    ProbePort port(dc_);
    port.SetBackColorRGB(kBlue);
    port.SetLineColorRGB(kRed);
    port.SetPaintColorRGB(kGreen);
    // Puts foreign values into the context first, so that in the copy and mask cases a preparation
    // that skipped an attribute would be noticed.
    w32::SetROP2(dc_, w32::R2_XORPEN);
    w32::SetBkMode(dc_, w32::TRANSPARENT);
    port.SetTransferMode(c.mode);
    port.SelectLinePen(false);
    EXPECT_EQ(port.PreparedFor(), VGraphicsPort::kPreparedLines);
    EXPECT_EQ(w32::GetROP2(dc_), c.rop2);
    EXPECT_EQ(w32::GetBkMode(dc_), w32::OPAQUE);
    EXPECT_EQ(w32::GetBkColor(dc_), kBlue);
    EXPECT_EQ(w32::GetTextColor(dc_), kRed);
    // Pattern brushes take their colours from the context's text and back colours. Going from
    // lines to paint therefore has to replace the line colour with the paint colour in the text
    // colour.
    port.SelectPaintBrush(false);
    EXPECT_EQ(w32::GetTextColor(dc_), kGreen);
    port.SelectBackBrush();
    // The back brush copies whatever transfer mode the port has, so erasing does not combine with
    // the pixels underneath.
    EXPECT_EQ(w32::GetROP2(dc_), w32::R2_COPYPEN);
    EXPECT_EQ(w32::GetBkMode(dc_), w32::OPAQUE);
    port.DeselectBackBrush();
  }

  struct TextCase {
    int16_t mode;
    int32_t backMode;
  };
  // Text modes 0 and 5 fill the background behind the glyphs, and modes 1 and 8 leave it. The
  // drawing mode is copy for each of them.
  const TextCase kTextCases[] = {
      {0, w32::OPAQUE}, {1, w32::TRANSPARENT}, {8, w32::TRANSPARENT}, {5, w32::OPAQUE}};
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.mode);
    VGraphicsPort port(dc_);
    port.SetTextColorRGB(kGreen);
    w32::SetROP2(dc_, w32::R2_XORPEN);
    w32::SetBkMode(dc_, w32::OPAQUE);
    port.SetTextMode(c.mode);
    port.PrepareText();
    EXPECT_EQ(w32::GetROP2(dc_), w32::R2_COPYPEN);
    EXPECT_EQ(w32::GetBkMode(dc_), c.backMode);
    EXPECT_EQ(w32::GetTextColor(dc_), kGreen);
    EXPECT_EQ(w32::GetBkColor(dc_), kWhite);
  }
}

// SetTextMode returns the previous mode but does not touch the context. A second PrepareText
// changes nothing while the context is still prepared for text; the line drawn in between prepares
// it for lines, and only then does the new mode arrive.
TEST_F(VGraphicsPortPens, TextModeWaitsForTheNextPreparationForText) {
  VGraphicsPort port(dc_);
  port.PrepareText();
  EXPECT_EQ(w32::GetBkMode(dc_), w32::TRANSPARENT);
  EXPECT_EQ(port.SetTextMode(0), 1);
  port.PrepareText();
  EXPECT_EQ(w32::GetBkMode(dc_), w32::TRANSPARENT);
  port.DrawLine(0, 0, 1, 0);
  port.PrepareText();
  EXPECT_EQ(w32::GetBkMode(dc_), w32::OPAQUE);
}

TEST_F(VGraphicsPortPens, EqualDrawingsMakeTheirPenOrBrushOnce) {
  struct Case {
    const char* name;
    const char* made;
    // A lambda without captures converts to this plain function pointer. The index only moves the
    // shape, so the pen or brush needed stays the same for each call.
    void (*draw)(VGraphicsPort& port, int32_t i);
  };
  const Case kCases[] = {
      {"PaintRect", "CreateSolidBrush",
       [](VGraphicsPort& port, int32_t i) { port.PaintRect(i % 50, 1, 3, 3); }},
      {"EraseRect", "CreateSolidBrush",
       [](VGraphicsPort& port, int32_t i) { port.EraseRect(i % 50, 1, 3, 3); }},
      {"FrameRect", "ExtCreatePen",
       [](VGraphicsPort& port, int32_t i) { port.FrameRect(i % 50, 1, 3, 3); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VGraphicsPort port(dc_);
    w32::hooks::GdiCallCapture capture;
    for (int32_t i = 0; i < 100; ++i) c.draw(port, i);
    EXPECT_EQ(capture.Count(c.made), 1u);
    // Changes all three colours so that the one this kind of drawing uses is among them. The count
    // of 2 means exactly one renewal on top of the first creation.
    port.SetBackColorRGB(kRed);
    port.SetPaintColorRGB(kBlue);
    port.SetLineColorRGB(kGreen);
    c.draw(port, 0);
    EXPECT_EQ(capture.Count(c.made), 2u);
  }
}

// With true, a selection also swaps the other tool for a null object, so a shape is only outlined
// or only filled. The matching deselection, given the same flag, has to bring back the very handle
// that was displaced, or later drawings would lose their pen or brush.
TEST_F(VGraphicsPortPens, SelectionsPutTheDisplacedObjectsBack) {
  VGraphicsPort port(dc_);
  const w32::HGDIOBJ nullPen = w32::GetStockObject(w32::NULL_PEN);
  const w32::HGDIOBJ nullBrush = w32::GetStockObject(w32::NULL_BRUSH);
  port.SelectLinePen(false);
  port.SelectPaintBrush(false);
  const w32::HGDIOBJ pen = w32::GetCurrentObject(dc_, w32::OBJ_PEN);
  const w32::HGDIOBJ brush = w32::GetCurrentObject(dc_, w32::OBJ_BRUSH);
  EXPECT_NE(pen, nullPen);
  EXPECT_NE(brush, nullBrush);

  port.SelectLinePen(true);
  EXPECT_EQ(w32::GetCurrentObject(dc_, w32::OBJ_BRUSH), nullBrush);
  port.DeselectLinePen(true);
  EXPECT_EQ(w32::GetCurrentObject(dc_, w32::OBJ_BRUSH), brush);

  port.SelectPaintBrush(true);
  EXPECT_EQ(w32::GetCurrentObject(dc_, w32::OBJ_PEN), nullPen);
  port.DeselectPaintBrush(true);
  EXPECT_EQ(w32::GetCurrentObject(dc_, w32::OBJ_PEN), pen);

  // Selecting the back brush replaces both tools, so its deselection has two handles to restore.
  // The null pen keeps an erased area free of an outline.
  port.SelectBackBrush();
  EXPECT_EQ(w32::GetCurrentObject(dc_, w32::OBJ_PEN), nullPen);
  const w32::HGDIOBJ back = w32::GetCurrentObject(dc_, w32::OBJ_BRUSH);
  EXPECT_NE(back, brush);
  port.DeselectBackBrush();
  EXPECT_EQ(w32::GetCurrentObject(dc_, w32::OBJ_PEN), pen);
  EXPECT_EQ(w32::GetCurrentObject(dc_, w32::OBJ_BRUSH), brush);
}

TEST_F(VGraphicsPortPens, ShadeRectPaintsTheCheckerAndRestoresTheAttributes) {
  constexpr Pattern kShade = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
  constexpr w32::COLORREF kShadeGrey = w32::RGB(204, 204, 204);
  VGraphicsPort port(dc_);
  port.SetBackColorRGB(kBlue);
  port.SetPaintColorRGB(kRed);
  // Pattern 7 differs from both the shade pattern and a fresh port's solid one, so the last check
  // can tell a real restore from a reset to the default.
  port.SetPaintPatternIndex(7);
  port.ShadeRect(VRectShape(0, 0, 16, 16));
  int32_t wrong = 0;
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      // The checker has squares of 4 by 4 pixels: (0, 0) is grey, while (4, 0) and (0, 4) are
      // white. It uses its own grey and white, so neither the red nor the blue set on the port may
      // show.
      wrong += Pixel(x, y) != (PatternBit(kShade, x, y) ? kShadeGrey : kWhite) ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0) << Art(RECT{0, 0, 17, 17});
  EXPECT_EQ(Pixel(16, 0), kPaper);
  EXPECT_EQ(port.GetBackColor(), kBlue);
  EXPECT_EQ(port.GetPaintColor(), kRed);
  Pattern pattern;
  Pattern seven;
  port.GetPaintPattern(pattern);
  VGraphicsPort::GetStandardPattern(7, seven);
  EXPECT_TRUE(SamePattern(pattern, seven));
}

}  // namespace

}  // namespace vgraphics_port_pens_test
