/*
 * Checks which pens and brushes can be created and what they paint. The drawing tests select an
 * object into the fixture's context `dc_`, draw a small shape, then read the pixels back, either
 * as rows of letters (r red, b blue, # black, . white) or as a count of one colour. Others look at
 * the context's modes, the live object counts and the call log. Several tests draw more than once
 * in the same context, so they clear it or set its modes again before each round.
 */
#include <gtest/gtest.h>

#include "platform/win32/Brushes.h"
#include "platform/win32/GdiDrawingTestSupport.h"
#include "platform/win32/Pens.h"

namespace w32 {

namespace pens_brushes_test {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kRed;
using testing::kWhite;
using testing::Rows;

// Gives every test below its own name in the reports; what they share comes from DrawingFixture.
class Win32PensBrushesTest : public testing::DrawingFixture {};

// Runs a table of ExtCreatePen arguments, each bad row breaking a single rule so that a failure
// points at that rule, then a few CreatePen calls.
TEST_F(Win32PensBrushesTest, PensRefuseWhatGdiRefuses) {
  // A real bitmap, so that the BS_PATTERN row succeeds and differs from the "no bitmap" row only
  // in its handle.
  const HBITMAP bitmap = Own(CreateBitmap(8, 8, 1, 1, nullptr));
  struct Case {
    const char* what;
    DWORD style;
    DWORD width;
    LOGBRUSH brush;
    DWORD styleCount;
    bool made;
  };
  // The columns are style, width, brush, style count and whether a pen must come back. The hatch
  // out of range is 6 because the valid styles run from 0 to 5.
  const Case kCases[] = {
      {"geometric, flat caps, mitre", PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 2,
       {BS_SOLID, kRed, 0}, 0, true},
      {"geometric with the null brush", PS_GEOMETRIC, 3, {BS_NULL, 0, 0}, 0, true},
      {"geometric with a pattern", PS_GEOMETRIC, 1, {BS_PATTERN, 0, bitmap.value}, 0, true},
      {"geometric with a hatch", PS_GEOMETRIC, 1, {BS_HATCHED, kRed, HS_CROSS}, 0, true},
      {"cosmetic of width 1", PS_COSMETIC | PS_SOLID, 1, {BS_SOLID, kRed, 0}, 0, true},
      {"cosmetic wider than 1", PS_COSMETIC, 2, {BS_SOLID, kRed, 0}, 0, false},
      {"cosmetic with a hatch", PS_COSMETIC, 1, {BS_HATCHED, kRed, HS_CROSS}, 0, false},
      {"a pattern of no bitmap", PS_GEOMETRIC, 1, {BS_PATTERN, 0, 0x70000001}, 0, false},
      {"a hatch out of range", PS_GEOMETRIC, 1, {BS_HATCHED, 0, 6}, 0, false},
      {"user styles", PS_GEOMETRIC | 7, 1, {BS_SOLID, 0, 0}, 0, false},
      {"a style list", PS_GEOMETRIC, 1, {BS_SOLID, 0, 0}, 1, false},
      {"an unknown cap", PS_GEOMETRIC | 0x300, 1, {BS_SOLID, 0, 0}, 0, false},
      {"an unknown join", PS_GEOMETRIC | 0x3000, 1, {BS_SOLID, 0, 0}, 0, false},
      {"unknown bits", PS_GEOMETRIC | 0x100000, 1, {BS_SOLID, 0, 0}, 0, false},
      {"a width past 28 bits", PS_GEOMETRIC, 0x80000000, {BS_SOLID, 0, 0}, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The style list pointer is null in every row, so the "a style list" row is refused for its
    // count of 1 alone.
    const HPEN pen = ExtCreatePen(c.style, c.width, &c.brush, c.styleCount, nullptr);
    EXPECT_EQ(static_cast<bool>(pen), c.made);
    // Refused rows answer a null handle, which must not reach DeleteObject.
    if (pen) DeleteObject(pen);
  }
  EXPECT_FALSE(ExtCreatePen(PS_GEOMETRIC, 1, nullptr, 0, nullptr));
  EXPECT_FALSE(CreatePen(7, 1, kRed));
  EXPECT_FALSE(CreatePen(PS_SOLID, -1, kRed));
  // A dashed style is accepted and still makes a pen, although it draws solid.
  const HPEN dashed = Own(CreatePen(PS_DASH, 1, kRed));
  EXPECT_EQ(GetObjectType(dashed), OBJ_PEN);
}

// Covers the three ways to a brush that can fail on their arguments, then shows that a valid
// LOGBRUSH gives a working hatch.
TEST_F(Win32PensBrushesTest, BrushesRefuseWhatGdiRefuses) {
  EXPECT_FALSE(CreateHatchBrush(6, kRed));
  EXPECT_FALSE(CreateHatchBrush(-1, kRed));
  // The hatch range is checked through the LOGBRUSH too, not just in CreateHatchBrush.
  const LOGBRUSH badHatch{BS_HATCHED, kRed, 9};
  EXPECT_FALSE(CreateBrushIndirect(&badHatch));
  const LOGBRUSH dibPattern{5, 0, 0};
  EXPECT_FALSE(CreateBrushIndirect(&dibPattern));
  EXPECT_FALSE(CreateBrushIndirect(nullptr));
  EXPECT_FALSE(CreatePatternBrush(HBITMAP()));
  // Only the null bitmap counts as an invalid handle. The bad hatches, the unknown style and the
  // null LOGBRUSH fail without adding to the count.
  EXPECT_EQ(hooks::InvalidHandleCount(), 1u);
  hooks::ResetGdi();

  const LOGBRUSH hatch{BS_HATCHED, kRed, HS_VERTICAL};
  SelectObject(dc_, Own(CreateBrushIndirect(&hatch)));
  SelectObject(dc_, GetStockObject(NULL_PEN));
  SetBkColor(dc_, kBlue);
  // Without a pen a rectangle loses its last column and row, so this box of 9 by 2 fills 8 by 1
  // pixels: one row of a single hatch cell.
  Rectangle(dc_, 0, 0, 9, 2);
  EXPECT_EQ(Art({0, 0, 8, 1}), "rbbbbbbb\n");
}

// Tries three kinds of invisible pen: the PS_NULL style, a geometric pen whose brush is null, and
// the stock null pen.
TEST_F(Win32PensBrushesTest, InvisiblePensDrawNothing) {
  const LOGBRUSH none{BS_NULL, 0, 0};
  const HPEN pens[] = {Own(CreatePen(PS_NULL, 1, kRed)),
                       Own(ExtCreatePen(PS_GEOMETRIC, 3, &none, 0, nullptr)),
                       HPEN(GetStockObject(NULL_PEN).value)};
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  for (const HPEN pen : pens) {
    SCOPED_TRACE(pen.value);
    // The count further down takes in the whole bitmap, so the square left by the previous pen has
    // to go first.
    Clear(kWhite);
    SelectObject(dc_, pen);
    MoveToEx(dc_, 0, 20, nullptr);
    LineTo(dc_, 30, 20);
    EXPECT_EQ(Count(kBlack), 0);
    // The box is 10 by 10, but with no pen the fill stops one pixel short at the right and bottom:
    // 9 * 9 = 81.
    Rectangle(dc_, 0, 0, 10, 10);
    EXPECT_EQ(Count(kBlack), 81) << "a shape fills as with no pen";
  }
  SelectObject(dc_, GetStockObject(BLACK_PEN));
}

// Fills with each hatch style twice, once opaque and once transparent, and compares whole 8 by 8
// cells.
TEST_F(Win32PensBrushesTest, HatchesLayTheirLinesOnAnEightPixelGrid) {
  struct Case {
    int32_t style;
    std::string cell;
  };
  // Lines are r and gaps are b. HS_FDIAGONAL sets the pixels where x equals y, HS_BDIAGONAL those
  // where x + y is 7, and the two crosses are the unions of the pairs above them.
  const Case kCases[] = {
      {HS_HORIZONTAL,
       Rows({"rrrrrrrr", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb",
             "bbbbbbbb"})},
      {HS_VERTICAL,
       Rows({"rbbbbbbb", "rbbbbbbb", "rbbbbbbb", "rbbbbbbb", "rbbbbbbb", "rbbbbbbb", "rbbbbbbb",
             "rbbbbbbb"})},
      {HS_FDIAGONAL,
       Rows({"rbbbbbbb", "brbbbbbb", "bbrbbbbb", "bbbrbbbb", "bbbbrbbb", "bbbbbrbb", "bbbbbbrb",
             "bbbbbbbr"})},
      {HS_BDIAGONAL,
       Rows({"bbbbbbbr", "bbbbbbrb", "bbbbbrbb", "bbbbrbbb", "bbbrbbbb", "bbrbbbbb", "brbbbbbb",
             "rbbbbbbb"})},
      {HS_CROSS,
       Rows({"rrrrrrrr", "rbbbbbbb", "rbbbbbbb", "rbbbbbbb", "rbbbbbbb", "rbbbbbbb", "rbbbbbbb",
             "rbbbbbbb"})},
      {HS_DIAGCROSS,
       Rows({"rbbbbbbr", "brbbbbrb", "bbrbbrbb", "bbbrrbbb", "bbbrrbbb", "bbrbbrbb", "brbbbbrb",
             "rbbbbbbr"})},
  };
  // Gaps take the background colour in OPAQUE mode, which makes them the b of the expected cells.
  SetBkColor(dc_, kBlue);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.style);
    const HBRUSH brush = CreateHatchBrush(c.style, kRed);
    // Needed in every round: the transparent fill leaves gaps untouched, so the last style's
    // pixels would show through.
    Clear(kWhite);
    SetBkMode(dc_, OPAQUE);
    const RECT opaque{0, 0, 16, 16};
    FillRect(dc_, &opaque, brush);
    EXPECT_EQ(Art({0, 0, 8, 8}), c.cell);
    EXPECT_EQ(Art({8, 8, 16, 16}), c.cell) << "the cell repeats";
    // Transparent: the gaps keep what was there. The cells stay on the
    // device's grid wherever the fill starts.
    SetBkMode(dc_, TRANSPARENT);
    // Neither 19 nor 21 is a multiple of 8. If the pattern began at the fill's corner, the cell
    // read at (24, 24) would come out shifted.
    const RECT transparent{19, 21, 40, 40};
    FillRect(dc_, &transparent, brush);
    // The same cell with its gaps turned white, since that is what Clear left under them.
    std::string expected = c.cell;
    for (char& pixel : expected)
      if (pixel == 'b') pixel = '.';
    EXPECT_EQ(Art({24, 24, 32, 32}), expected);
    DeleteObject(brush);
  }
}

// A set bit paints the background colour and a clear bit the text colour, so 0xF0 gives four blue
// pixels and then four red ones.
TEST_F(Win32PensBrushesTest, MonochromePatternBrushesPaintClearBitsInTheTextColour) {
  // Row 0 first, the leftmost pixel in the top bit; rows padded to 16 bits.
  const uint8_t pattern[8] = {0xF0, 0x80, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01};
  // Each row takes two bytes, with the eight pixels in the first and the padding in the second,
  // hence the index 2 * i.
  uint8_t rows[16] = {};
  for (int32_t i = 0; i < 8; ++i) rows[2 * i] = pattern[i];
  const HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
  const HBRUSH brush = Own(CreatePatternBrush(bitmap));
  EXPECT_EQ(DeleteObject(bitmap), 1) << "the brush keeps its own copy";
  const std::string cell = Rows({"bbbbrrrr", "brrrrrrr", "brrrrrrr", "rrrrrrrr", "rrrrrrrr",
                                 "rrrrrrrr", "rrrrrrrr", "rrrrrrrb"});
  SetTextColor(dc_, kRed);
  SetBkColor(dc_, kBlue);
  // The same cell is expected in both modes: unlike a hatch, a monochrome pattern paints its
  // background pixels even when TRANSPARENT.
  for (int32_t mode : {OPAQUE, TRANSPARENT}) {
    SCOPED_TRACE(mode);
    Clear(kWhite);
    SetBkMode(dc_, mode);
    // Starts off the grid at (3, 5), while the cells read back start at multiples of 8.
    const RECT offset{3, 5, 40, 40};
    FillRect(dc_, &offset, brush);
    EXPECT_EQ(Art({8, 8, 16, 16}), cell) << "aligned to the device, not the fill";
    EXPECT_EQ(Art({32, 16, 40, 24}), cell);
  }
}

// Uses a tile of 3 by 2 pixels, so neither repetition nor row order can be mistaken for the 8
// pixel grid.
TEST_F(Win32PensBrushesTest, ColourPatternBrushesTileTheirPixels) {
  const HBITMAP tile = CreateCompatibleBitmap(dc_, 3, 2);
  const HDC scratch = CreateCompatibleDC(dc_);
  SelectObject(scratch, tile);
  const COLORREF colours[2][3] = {{kRed, kBlue, kWhite}, {kBlack, kRed, kBlue}};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) SetPixel(scratch, x, y, colours[y][x]);
  // The tile is taken out of the scratch context before that context goes and before a brush is
  // made from it.
  SelectObject(scratch, GetStockObject(STANDIN_DEFAULT_BITMAP));
  DeleteDC(scratch);
  const HBRUSH brush = Own(CreatePatternBrush(tile));
  DeleteObject(tile);
  SetTextColor(dc_, RGB(1, 2, 3));  // plays no part
  const RECT all{0, 0, 6, 4};
  // An area of 6 by 4 holds the tile twice in each direction, so rows 2 and 3 must equal rows 0
  // and 1.
  FillRect(dc_, &all, brush);
  EXPECT_EQ(Art({0, 0, 6, 4}), Rows({"rb.rb.", "#rb#rb", "rb.rb.", "#rb#rb"}));
}

TEST_F(Win32PensBrushesTest, AllSixteenMixesCombinePenAndPixelBitByBit) {
  // Each byte of the pen (1111 0000) and of the pixel (1100 1100) holds all
  // four pairs of bits, so one byte of the result is the whole truth table.
  struct Case {
    int32_t mode;
    uint8_t result;
  };
  // For example, R2_MASKPEN is 0xF0 & 0xCC = 0xC0, R2_XORPEN is 0xF0 ^ 0xCC = 0x3C, and
  // R2_MASKNOTPEN is 0x0F & 0xCC = 0x0C.
  const Case kCases[] = {
      {R2_BLACK, 0x00},      {R2_NOTMERGEPEN, 0x03}, {R2_MASKNOTPEN, 0x0C},
      {R2_NOTCOPYPEN, 0x0F}, {R2_MASKPENNOT, 0x30},  {R2_NOT, 0x33},
      {R2_XORPEN, 0x3C},     {R2_NOTMASKPEN, 0x3F},  {R2_MASKPEN, 0xC0},
      {R2_NOTXORPEN, 0xC3},  {R2_NOP, 0xCC},         {R2_MERGENOTPEN, 0xCF},
      {R2_COPYPEN, 0xF0},    {R2_MERGEPENNOT, 0xF3}, {R2_MERGEPEN, 0xFC},
      {R2_WHITE, 0xFF},
  };
  const COLORREF pen = RGB(0xF0, 0xF0, 0xF0);
  const COLORREF pixel = RGB(0xCC, 0xCC, 0xCC);
  const HPEN line = Own(CreatePen(PS_SOLID, 1, pen | 0x02000000));  // the flag plays no part
  Select(CreateSolidBrush(pen));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(SetROP2(dc_, c.mode), GetROP2(dc_));
    EXPECT_EQ(GetROP2(dc_), c.mode);
    // All three pixels are put back in each round, as the mix depends on what is already there.
    // The third is never drawn on.
    SetPixel(dc_, 0, 0, pixel);
    SetPixel(dc_, 0, 1, pixel);
    SetPixel(dc_, 5, 5, pixel);
    SelectObject(dc_, line);
    MoveToEx(dc_, 0, 0, nullptr);
    // A line leaves out its last point, so this one touches (0, 0) alone.
    LineTo(dc_, 1, 0);
    SelectObject(dc_, GetStockObject(NULL_PEN));
    // With the null pen this box of 2 by 2 fills one pixel, (0, 1), which tests the mix on the
    // brush.
    Rectangle(dc_, 0, 1, 2, 3);
    const COLORREF expected = RGB(c.result, c.result, c.result);
    EXPECT_EQ(GetPixel(dc_, 0, 0), expected) << "pen";
    EXPECT_EQ(GetPixel(dc_, 0, 1), expected) << "brush";
    EXPECT_EQ(GetPixel(dc_, 5, 5), pixel) << "elsewhere";
  }
  // Modes run from 1 to 16. One outside that range answers 0 and leaves the current mode, here the
  // last one of the table.
  EXPECT_EQ(SetROP2(dc_, 0), 0);
  EXPECT_EQ(SetROP2(dc_, 17), 0);
  EXPECT_EQ(GetROP2(dc_), R2_WHITE);
}

// Changes background mode, mix, fill mode and current position after SaveDC and expects RestoreDC
// to bring all four back.
TEST_F(Win32PensBrushesTest, ModesAreSavedWithTheContext) {
  EXPECT_EQ(GetROP2(dc_), R2_COPYPEN);
  EXPECT_EQ(GetBkMode(dc_), OPAQUE);
  EXPECT_EQ(SaveDC(dc_), 1);
  EXPECT_EQ(SetBkMode(dc_, TRANSPARENT), OPAQUE);
  // The refused value answers 0, whereas a valid one answers the previous mode.
  EXPECT_EQ(SetBkMode(dc_, 3), 0);
  SetROP2(dc_, R2_XORPEN);
  SetPolyFillMode(dc_, WINDING);
  MoveToEx(dc_, 7, 8, nullptr);
  RestoreDC(dc_, -1);
  EXPECT_EQ(GetBkMode(dc_), OPAQUE);
  EXPECT_EQ(GetROP2(dc_), R2_COPYPEN);
  EXPECT_EQ(GetPolyFillMode(dc_), ALTERNATE);
  // Starts at (-1, -1) so that a call which wrote nothing could not pass for the restored (0, 0).
  POINT at{-1, -1};
  EXPECT_EQ(GetCurrentPositionEx(dc_, &at), 1);
  EXPECT_EQ(at, (POINT{0, 0}));
  EXPECT_EQ(SetBkMode(HDC(), OPAQUE), 0);
  EXPECT_EQ(GetROP2(HDC()), 0);
  // One for each of the two calls just made with a null context.
  EXPECT_EQ(hooks::InvalidHandleCount(), 2u);
  hooks::ResetGdi();
}

TEST_F(Win32PensBrushesTest, CreationIsLoggedAndCounted) {
  // Brushes are compared with this starting count, so those already alive do not matter.
  const size_t before = hooks::LiveObjectCount(GdiKind::Brush);
  hooks::GdiCallCapture capture;
  const LOGBRUSH solid{BS_SOLID, kRed, 0};
  const HPEN pen = Own(ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 2, &solid, 0,
                                    nullptr));
  Own(CreateHatchBrush(HS_CROSS, kBlue));
  Own(CreateSolidBrush(kRed));
  // Just the two brushes made on their own: the brush a geometric pen carries is not counted as a
  // live brush.
  EXPECT_EQ(hooks::LiveObjectCount(GdiKind::Brush), before + 2);
  EXPECT_EQ(hooks::LiveObjectCount(GdiKind::Pen), 1u);
  const std::vector<hooks::GdiCallEntry> pens = capture.Calls("ExtCreatePen");
  ASSERT_EQ(pens.size(), 1u);
  // The LOGBRUSH is logged as its three fields, between the width and the style count.
  EXPECT_EQ(pens[0].args, (std::vector<int64_t>{PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 2,
                                                BS_SOLID, kRed, 0, 0}));
  EXPECT_EQ(pens[0].result, pen.value);
  const std::vector<hooks::GdiCallEntry> hatches = capture.Calls("CreateHatchBrush");
  ASSERT_EQ(hatches.size(), 1u);
  EXPECT_EQ(hatches[0].args, (std::vector<int64_t>{HS_CROSS, kBlue}));
  // An injected failure answers a null handle, yet the call is still logged, with a note that
  // tells it from a real refusal.
  hooks::FailCalls("CreateSolidBrush");
  EXPECT_FALSE(CreateSolidBrush(kRed));
  EXPECT_EQ(capture.Calls("CreateSolidBrush").back().note, "injected failure");
}

}  // namespace

}  // namespace pens_brushes_test
}  // namespace w32
