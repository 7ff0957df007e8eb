/*
 * Checks the drawing calls pixel by pixel: each test draws into the bitmap behind dc_ and reads
 * the result back as text art, as counts of one colour or as a copy of all pixels. In the art '#'
 * is black, 'r' red, 'b' blue and '.' white. Table-driven cases that draw share one bitmap and
 * device context, so they clear the bitmap before each case. Pens, brushes, origins, clipping and
 * fill mode stay in force from one step of a test to the next, so the order of the steps matters.
 * A count over the whole bitmap paired with the same count over a box shows that nothing landed
 * outside the box.
 */
#include "platform/win32/GdiDrawing.h"

#include <gtest/gtest.h>

#include "platform/win32/GdiDrawingTestSupport.h"

namespace w32 {

namespace gdi_drawing_test {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kRed;
using testing::kWhite;
using testing::Rows;

// Adds nothing to the shared fixture; it only gives these tests their suite name.
class Win32DrawingTest : public testing::DrawingFixture {};

// The box {1, 1, 6, 5} spans columns 1 to 5 and rows 1 to 4. With the null pen the brush covers
// columns 1 to 4 and rows 1 to 3; with a pen the outline takes the full span and leaves the brush
// columns 2 to 4 and rows 2 to 3.
TEST_F(Win32DrawingTest, RectangleKeepsGdisEdgeRules) {
  struct Case {
    const char* what;
    bool pen;
    bool brush;
    RECT box;
    std::string art;  // of (0, 0, 12, 12)
  };
  const Case kCases[] = {
      {"null pen: the right column and bottom row stay unfilled", false, true, {1, 1, 6, 5},
       Rows({"............", ".rrrr.......", ".rrrr.......", ".rrrr.......", "............",
             "............", "............", "............", "............", "............",
             "............", "............"})},
      {"pen, null brush: the outline inside the box", true, false, {1, 1, 6, 5},
       Rows({"............", ".#####......", ".#...#......", ".#...#......", ".#####......",
             "............", "............", "............", "............", "............",
             "............", "............"})},
      {"pen and brush: the brush inside the outline", true, true, {1, 1, 6, 5},
       Rows({"............", ".#####......", ".#rrr#......", ".#rrr#......", ".#####......",
             "............", "............", "............", "............", "............",
             "............", "............"})},
      {"edges given in reverse are put in order", true, true, {6, 5, 1, 1},
       Rows({"............", ".#####......", ".#rrr#......", ".#rrr#......", ".#####......",
             "............", "............", "............", "............", "............",
             "............", "............"})},
      {"a box of no width draws nothing", true, true, {3, 1, 3, 8},
       Rows({"............", "............", "............", "............", "............",
             "............", "............", "............", "............", "............",
             "............", "............"})},
  };
  const HBRUSH red = Own(CreateSolidBrush(kRed));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear(kWhite);
    SelectObject(dc_, c.pen ? GetStockObject(BLACK_PEN) : GetStockObject(NULL_PEN));
    // The brush is turned into the general handle type so that both arms of the conditional have
    // one type.
    SelectObject(dc_, c.brush ? HGDIOBJ(red) : GetStockObject(NULL_BRUSH));
    // The call succeeds for the box of no width too: drawing nothing is not a failure.
    EXPECT_EQ(Rectangle(dc_, c.box.left, c.box.top, c.box.right, c.box.bottom), 1);
    EXPECT_EQ(Art({0, 0, 12, 12}), c.art);
  }
}

// The side of the box gives the count: a box of 11 without a pen paints 10 x 10 = 100 pixels, and
// a box of 10 only 9 x 9 = 81.
TEST_F(Win32DrawingTest, TenByTenPixelsTakeAPaintedBoxOfElevenWithoutPen) {
  SelectObject(dc_, GetStockObject(NULL_PEN));
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  Rectangle(dc_, 0, 0, 11, 11);
  // Together the two counts prove that all the black pixels lie in columns and rows 0 to 9, since
  // a stray one would raise only the first.
  EXPECT_EQ(Count(kBlack), 100);
  EXPECT_EQ(Count(kBlack, {0, 0, 10, 10}), 100);

  Clear(kWhite);
  Rectangle(dc_, 0, 0, 10, 10);
  EXPECT_EQ(Count(kBlack), 81);

  Clear(kWhite);
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, GetStockObject(NULL_BRUSH));
  Rectangle(dc_, 0, 0, 10, 10);
  // A one-pixel frame of 10 x 10 has 4 * 10 - 4 = 36 pixels, which leaves 8 x 8 = 64 white ones
  // inside.
  EXPECT_EQ(Count(kBlack), 36) << "the frame covers pixels 0 to 9";
  EXPECT_EQ(Count(kWhite, {1, 1, 9, 9}), 64);
}

// The one-pixel outline of Rectangle(2, 2, 10, 10) runs through pixels 2 and 9. Width 3 reaches (3
// - 1) / 2 = 1 pixel outward, so its left side covers columns 1 to 3; width 2 reaches (2 - 1) / 2
// = 0 outward and covers columns 2 and 3. PS_INSIDEFRAME moves the whole width inside the box, so
// width 3 then covers columns 2 to 4.
TEST_F(Win32DrawingTest, WidePensCentreOnTheOutline) {
  struct Case {
    DWORD style;
    int32_t width;
    std::string art;  // of (0, 0, 12, 12), Rectangle(2, 2, 10, 10) in red
  };
  const Case kCases[] = {
      {PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER, 3,
       Rows({"............", ".rrrrrrrrrr.", ".rrrrrrrrrr.", ".rrrrrrrrrr.", ".rrr....rrr.",
             ".rrr....rrr.", ".rrr....rrr.", ".rrr....rrr.", ".rrrrrrrrrr.", ".rrrrrrrrrr.",
             ".rrrrrrrrrr.", "............"})},
      // Width 2: the odd pixel goes inward.
      {PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER, 2,
       Rows({"............", "............", "..rrrrrrrr..", "..rrrrrrrr..", "..rr....rr..",
             "..rr....rr..", "..rr....rr..", "..rr....rr..", "..rrrrrrrr..", "..rrrrrrrr..",
             "............", "............"})},
      {PS_GEOMETRIC | PS_INSIDEFRAME | PS_JOIN_MITER, 3,
       Rows({"............", "............", "..rrrrrrrr..", "..rrrrrrrr..", "..rrrrrrrr..",
             "..rrr..rrr..", "..rrr..rrr..", "..rrrrrrrr..", "..rrrrrrrr..", "..rrrrrrrr..",
             "............", "............"})},
  };
  const LOGBRUSH solid{BS_SOLID, kRed, 0};
  SelectObject(dc_, GetStockObject(NULL_BRUSH));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.style);
    SCOPED_TRACE(c.width);
    Clear(kWhite);
    const HPEN pen = ExtCreatePen(c.style, static_cast<DWORD>(c.width), &solid, 0, nullptr);
    SelectObject(dc_, pen);
    Rectangle(dc_, 2, 2, 10, 10);
    // The stock pen goes back in before the delete, because GDI does not allow a pen to be deleted
    // while it is selected into a device context.
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    EXPECT_EQ(Art({0, 0, 12, 12}), c.art);
  }
}

// The boxes differ in parity on purpose of coverage: with the pen the reaches are 14 x 8 and 21 x
// 25, without it one column and one row less, 13 x 7 and 20 x 24. Symmetry is thus checked with
// and without a middle column and row.
TEST_F(Win32DrawingTest, EllipsesAreSymmetricAndStayInTheirBox) {
  struct Case {
    bool pen;
    RECT box;
    RECT reach;  // the pixels the ellipse may touch
  };
  const Case kCases[] = {
      {true, {3, 4, 17, 12}, {3, 4, 17, 12}},
      {true, {5, 5, 26, 30}, {5, 5, 26, 30}},
      {false, {3, 4, 17, 12}, {3, 4, 16, 11}},
      {false, {5, 5, 26, 30}, {5, 5, 25, 29}},
  };
  SelectObject(dc_, Own(CreateSolidBrush(kRed)));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pen);
    SCOPED_TRACE(c.box.right);
    Clear(kWhite);
    SelectObject(dc_, c.pen ? GetStockObject(BLACK_PEN) : GetStockObject(NULL_PEN));
    Ellipse(dc_, c.box.left, c.box.top, c.box.right, c.box.bottom);
    const RECT& r = c.reach;
    const int32_t area = (r.right - r.left) * (r.bottom - r.top);
    // The left side counts the pixels drawn on the whole bitmap, the right side those drawn within
    // the reach; they are equal only if none lies outside.
    EXPECT_EQ(kSize * kSize - Count(kWhite), area - Count(kWhite, r))
        << "nothing drawn outside the reach";
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        // Mirrors a column within the half-open reach: for columns 3 to 16 (left 3, right 17), x =
        // 3 gives 3 + 17 - 1 - 3 = 16. Without the - 1 it would give 17, which is outside.
        const int32_t mx = r.left + r.right - 1 - x;
        const int32_t my = r.top + r.bottom - 1 - y;
        // ASSERT ends the test at the first mismatch, so a lopsided ellipse prints its art once
        // and not for each pixel.
        ASSERT_EQ(GetPixel(dc_, x, y), GetPixel(dc_, mx, y)) << x << "," << y << "\n" << Art(r);
        ASSERT_EQ(GetPixel(dc_, x, y), GetPixel(dc_, x, my)) << x << "," << y << "\n" << Art(r);
      }
    }
    // The outline touches every side of the reach; the corners stay clear.
    const int32_t midX = (r.left + r.right) / 2;
    // For an even size the division picks the later of the two middle pixels: rows 4 to 11 give (4
    // + 12) / 2 = 8.
    const int32_t midY = (r.top + r.bottom) / 2;
    // Without a pen the brush itself reaches the sides, so the edge pixels are red.
    const COLORREF edge = c.pen ? kBlack : kRed;
    EXPECT_EQ(GetPixel(dc_, midX, r.top), edge);
    EXPECT_EQ(GetPixel(dc_, midX, r.bottom - 1), edge);
    EXPECT_EQ(GetPixel(dc_, r.left, midY), edge);
    EXPECT_EQ(GetPixel(dc_, r.right - 1, midY), edge);
    EXPECT_EQ(GetPixel(dc_, r.left, r.top), kWhite);
    EXPECT_EQ(GetPixel(dc_, r.right - 1, r.bottom - 1), kWhite);
    EXPECT_EQ(GetPixel(dc_, midX, midY), kRed);
  }
}

// The box covers columns 1 to 12 and rows 1 to 10. The 8 x 8 corner ellipse sets the first row in
// by two columns and the second by one; from the third row on the sides are straight, and the
// bottom rows mirror the top ones.
TEST_F(Win32DrawingTest, RoundRectRoundsItsCorners) {
  SelectObject(dc_, Own(CreateSolidBrush(kRed)));
  RoundRect(dc_, 1, 1, 13, 11, 8, 8);
  EXPECT_EQ(Art({0, 0, 14, 12}), Rows({
                                     "..............",
                                     "...########...",
                                     "..#rrrrrrrr#..",
                                     ".#rrrrrrrrrr#.",
                                     ".#rrrrrrrrrr#.",
                                     ".#rrrrrrrrrr#.",
                                     ".#rrrrrrrrrr#.",
                                     ".#rrrrrrrrrr#.",
                                     ".#rrrrrrrrrr#.",
                                     "..#rrrrrrrr#..",
                                     "...########...",
                                     "..............",
                                 }));
  // Corners of no size make a rectangle.
  Clear(kWhite);
  // The two shapes are the same box 20 columns apart, so their art, taken from windows shifted by
  // the same 20 columns, has to match.
  RoundRect(dc_, 1, 1, 6, 5, 0, 0);
  Rectangle(dc_, 21, 1, 26, 5);
  EXPECT_EQ(Art({0, 0, 7, 6}), Art({20, 0, 27, 6}));
}

TEST_F(Win32DrawingTest, PolygonFillModesDifferInsideAStar) {
  // A five-pointed star drawn in one stroke: its centre is crossed twice.
  const POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  SelectObject(dc_, GetStockObject(NULL_PEN));
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  // Read before any mode is set, so this is the mode a device context starts with.
  EXPECT_EQ(GetPolyFillMode(dc_), ALTERNATE);
  EXPECT_EQ(Polygon(dc_, star, 5), 1);
  EXPECT_EQ(GetPixel(dc_, 20, 20), kWhite) << "alternate leaves the centre";
  EXPECT_EQ(GetPixel(dc_, 20, 6), kBlack) << "a point is filled";
  // Kept for comparison: winding fills the same points and the centre as well, so its count has to
  // be larger.
  const int32_t alternate = Count(kBlack);

  Clear(kWhite);
  EXPECT_EQ(SetPolyFillMode(dc_, WINDING), ALTERNATE);
  // The refused value leaves the mode as it was; the fill of the centre below depends on WINDING
  // still being set.
  EXPECT_EQ(SetPolyFillMode(dc_, 3), 0);
  Polygon(dc_, star, 5);
  EXPECT_EQ(GetPixel(dc_, 20, 20), kBlack) << "winding fills the centre";
  EXPECT_EQ(GetPixel(dc_, 20, 6), kBlack);
  EXPECT_GT(Count(kBlack), alternate);

  // The fill is the polygon region's; the outline runs through the vertices.
  Clear(kWhite);
  const POINT square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
  Polygon(dc_, square, 4);
  // The square's edges run from 2 to 8, so the pixel centres 2.5 to 7.5 lie inside: 6 x 6 = 36
  // pixels. Unlike Rectangle with the null pen, no further column or row is dropped.
  EXPECT_EQ(Count(kBlack), 36);
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, GetStockObject(NULL_BRUSH));
  Clear(kWhite);
  Polygon(dc_, square, 4);
  // Passing through the vertices, the outline includes pixel 8 on both axes, a 7 x 7 square whose
  // border is 4 * 7 - 4 = 24 pixels.
  EXPECT_EQ(Count(kBlack), 24) << "the outline takes pixels 2 to 8";
  EXPECT_EQ(GetPixel(dc_, 8, 8), kBlack);

  EXPECT_EQ(Polygon(dc_, square, 1), 0);
  EXPECT_EQ(Polygon(dc_, nullptr, 4), 0);
}

// Covers level, upright, shallow and steep lines, several of them in both directions, because the
// pixel left out depends on the direction and not on which end is smaller.
TEST_F(Win32DrawingTest, LinesLeaveOutTheirLastPoint) {
  struct Case {
    POINT from;
    POINT to;
  };
  const Case kCases[] = {
      {{2, 5}, {12, 5}},  {{12, 5}, {2, 5}},  {{5, 2}, {5, 20}}, {{5, 20}, {5, 2}},
      {{2, 2}, {20, 11}}, {{20, 11}, {2, 2}}, {{3, 1}, {9, 30}}, {{30, 30}, {1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << " to " << c.to.x << ","
                                      << c.to.y);
    Clear(kWhite);
    EXPECT_EQ(MoveToEx(dc_, c.from.x, c.from.y, nullptr), 1);
    EXPECT_EQ(LineTo(dc_, c.to.x, c.to.y), 1);
    // The walk makes one step along the longer axis per pixel: (2, 2) to (20, 11) takes max(18, 9)
    // = 18 steps. The start is drawn and the end is not, so steps and pixels are equal in number.
    const int32_t steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    EXPECT_EQ(Count(kBlack), steps) << "one pixel a step";
    EXPECT_EQ(GetPixel(dc_, c.from.x, c.from.y), kBlack);
    EXPECT_EQ(GetPixel(dc_, c.to.x, c.to.y), kWhite);
    POINT at;
    GetCurrentPositionEx(dc_, &at);
    // The position moves to the given end point although that pixel was not drawn; the next LineTo
    // starts there and draws it, which keeps joined lines free of gaps.
    EXPECT_EQ(at, c.to);
  }
  // Joined lines leave out only the last point, and the position stays.
  Clear(kWhite);
  MoveToEx(dc_, 30, 30, nullptr);
  const POINT corner[] = {{2, 2}, {6, 2}, {6, 5}};
  EXPECT_EQ(Polyline(dc_, corner, 3), 1);
  // The first segment draws columns 2 to 5 of row 2. The corner (6, 2) comes from the second
  // segment, which starts there and goes on to row 4, leaving out (6, 5).
  EXPECT_EQ(Art({0, 0, 8, 7}), Rows({"........", "........", "..#####.", "......#.",
                                     "......#.", "........", "........"}));
  POINT at;
  GetCurrentPositionEx(dc_, &at);
  // The outer parentheses keep the preprocessor from taking the comma within the braces as one
  // between macro arguments.
  EXPECT_EQ(at, (POINT{30, 30}));
  EXPECT_EQ(Polyline(dc_, corner, 1), 0);

  // A line to where it starts draws nothing.
  Clear(kWhite);
  MoveToEx(dc_, 30, 30, nullptr);
  LineTo(dc_, 30, 30);
  EXPECT_EQ(Count(kBlack), 0);
}

// From (0, 0) to (4, 2), x = 1 lies at y = 0.5 and rounds back to 0, toward the start. From (4, 2)
// to (0, 0), x = 3 lies at y = 1.5 and rounds to 2, again toward the start. The two directions
// therefore visit different pixels. The line of no length succeeds without a call to the callback.
TEST_F(Win32DrawingTest, LineDdaWalksTheLinesPixels) {
  struct Case {
    POINT from;
    POINT to;
    std::vector<POINT> points;
  };
  const Case kCases[] = {
      {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{4, 2}, {0, 0}, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
      {{0, 0}, {0, 3}, {{0, 0}, {0, 1}, {0, 2}}},
      {{-2, 5}, {1, 2}, {{-2, 5}, {-1, 4}, {0, 3}}},
      {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}}},
      {{7, 7}, {7, 7}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << " to " << c.to.x << ","
                                      << c.to.y);
    std::vector<POINT> seen;
    // A lambda without captures converts to the plain function pointer LINEDDAPROC; the vector it
    // fills has to travel through the data argument instead.
    const LINEDDAPROC collect = [](int32_t x, int32_t y, LPARAM data) {
      reinterpret_cast<std::vector<POINT>*>(data)->push_back({x, y});
    };
    EXPECT_EQ(LineDDA(c.from.x, c.from.y, c.to.x, c.to.y, collect,
                      reinterpret_cast<LPARAM>(&seen)),
              1);
    EXPECT_EQ(seen, c.points);
  }
  EXPECT_EQ(LineDDA(0, 0, 5, 5, nullptr, 0), 0);
}

// Compares whole bitmaps, so a pixel too many, one missing or a different rounding of a half step
// would show. The line ends cover shallow and steep slopes and walks toward smaller coordinates.
TEST_F(Win32DrawingTest, LineDdaAndLineToAgree) {
  // Pixels plotted through LineDDA's callback are those LineTo draws.
  struct Plot {
    // Wrapped in a struct so that the callback can receive the device context through a pointer in
    // LPARAM.
    HDC dc;
  };
  Plot plot{dc_};
  const LINEDDAPROC set = [](int32_t x, int32_t y, LPARAM data) {
    // Drawing from within the callback works only because LineDDA does not hold GDI's lock while
    // it calls.
    SetPixel(reinterpret_cast<Plot*>(data)->dc, x, y, RGB(0, 0, 0));
  };
  const POINT ends[][2] = {{{1, 3}, {37, 17}}, {{33, 2}, {8, 38}}, {{30, 30}, {2, 29}}};
  for (const auto& line : ends) {
    Clear(kWhite);
    LineDDA(line[0].x, line[0].y, line[1].x, line[1].y, set, reinterpret_cast<LPARAM>(&plot));
    const std::vector<COLORREF> plotted = Pixels();
    Clear(kWhite);
    MoveToEx(dc_, line[0].x, line[0].y, nullptr);
    LineTo(dc_, line[1].x, line[1].y);
    EXPECT_EQ(Pixels(), plotted);
  }
}

// With width 4 the caps differ by the half width of 2: flat ends at columns 10 to 19, square
// extends both ends to columns 8 to 21, and round reaches the same columns but leaves the corner
// pixels, such as (8, 8), clear.
TEST_F(Win32DrawingTest, WidePenEndCapsAndJoins) {
  struct Case {
    const char* what;
    DWORD style;
    std::vector<POINT> inked;
    std::vector<POINT> clear;
  };
  // A horizontal stroke from (10, 10) to (20, 10), 4 wide: rows 8 to 11.
  const Case kCases[] = {
      {"flat", PS_ENDCAP_FLAT, {{10, 8}, {19, 11}}, {{9, 10}, {20, 10}}},
      {"square", PS_ENDCAP_SQUARE, {{8, 8}, {21, 11}}, {{7, 10}, {22, 10}}},
      {"round", PS_ENDCAP_ROUND, {{8, 10}, {21, 10}, {9, 9}, {21, 11}},
       {{8, 8}, {21, 8}, {7, 10}, {22, 10}}},
  };
  const LOGBRUSH black{BS_SOLID, kBlack, 0};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear(kWhite);
    const HPEN pen = ExtCreatePen(PS_GEOMETRIC | c.style, 4, &black, 0, nullptr);
    SelectObject(dc_, pen);
    MoveToEx(dc_, 10, 10, nullptr);
    LineTo(dc_, 20, 10);
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    for (const POINT& p : c.inked) EXPECT_EQ(GetPixel(dc_, p.x, p.y), kBlack) << p.x << "," << p.y;
    for (const POINT& p : c.clear) EXPECT_EQ(GetPixel(dc_, p.x, p.y), kWhite) << p.x << "," << p.y;
    // These two counts bound the stroke to rows 8 to 11 for each cap, so a cap may lengthen the
    // line but not thicken it.
    EXPECT_EQ(Count(kBlack, {0, 0, kSize, 8}), 0);
    EXPECT_EQ(Count(kBlack, {0, 12, kSize, kSize}), 0);
  }
}

// Also walks the states of a path: open, closed, stroked and gone. The segments alone cover rows 9
// and 10 up to column 19, and columns 19 and 20 from row 10 down. Pixel (20, 9) belongs to
// neither, so it shows what the join adds.
TEST_F(Win32DrawingTest, StrokedPathsJoinTheirSegments) {
  struct Case {
    const char* what;
    DWORD join;
    COLORREF corner;  // the outer corner pixel of the turn
  };
  const Case kCases[] = {
      {"mitre", PS_JOIN_MITER, kBlack},
      {"bevel", PS_JOIN_BEVEL, kWhite},
      {"round", PS_JOIN_ROUND, kWhite},
  };
  const LOGBRUSH black{BS_SOLID, kBlack, 0};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear(kWhite);
    const HPEN pen =
        ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | c.join, 2, &black, 0, nullptr);
    SelectObject(dc_, pen);
    EXPECT_EQ(BeginPath(dc_), 1);
    MoveToEx(dc_, 10, 10, nullptr);
    LineTo(dc_, 20, 10);
    LineTo(dc_, 20, 20);
    EXPECT_EQ(Count(kBlack), 0) << "an open path only records";
    // The refused stroke leaves the path open and intact, since EndPath and the next StrokePath
    // still succeed.
    EXPECT_EQ(StrokePath(dc_), 0) << "the path is still open";
    EXPECT_EQ(EndPath(dc_), 1);
    EXPECT_EQ(StrokePath(dc_), 1);
    EXPECT_EQ(StrokePath(dc_), 0) << "stroking drops the path";
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    EXPECT_EQ(GetPixel(dc_, 20, 9), c.corner);
    EXPECT_EQ(GetPixel(dc_, 10, 9), kBlack);
    EXPECT_EQ(GetPixel(dc_, 10, 10), kBlack);
    EXPECT_EQ(GetPixel(dc_, 19, 19), kBlack);
    EXPECT_EQ(GetPixel(dc_, 20, 19), kBlack);
    EXPECT_EQ(GetPixel(dc_, 20, 20), kWhite) << "flat caps end at the end point";
    // The area inside the turn stays blank, so the stroke neither fills the figure nor closes it
    // back to its start.
    EXPECT_EQ(Count(kBlack, {11, 11, 19, 20}), 0);
  }
}

TEST_F(Win32DrawingTest, SharpMitresFallBackToBevels) {
  // The turn's mitre would reach about 15 pixels past the corner, beyond the
  // limit of 10 half widths.
  const LOGBRUSH black{BS_SOLID, kBlack, 0};
  Select(ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 2, &black, 0, nullptr));
  const POINT turn[] = {{5, 20}, {20, 21}, {5, 22}};
  Polyline(dc_, turn, 3);
  // Makes sure that something was drawn, since the check for blank columns would also pass on an
  // empty bitmap.
  EXPECT_GT(Count(kBlack), 0);
  // A mitre would run on to about column 35, while a bevel stays within about a half width of the
  // corner at x = 20.
  EXPECT_EQ(Count(kBlack, {22, 0, kSize, kSize}), 0);
}

// In the first figure the inner corner (6, 2) is drawn as the start of the second segment, and
// only the figure's end (6, 5) is missing. MoveToEx starts a second figure, which loses its own
// end and keeps columns 10 and 11.
TEST_F(Win32DrawingTest, ThinPathsDrawEachSegmentWithoutItsEnd) {
  BeginPath(dc_);
  MoveToEx(dc_, 2, 2, nullptr);
  LineTo(dc_, 6, 2);
  LineTo(dc_, 6, 5);
  MoveToEx(dc_, 10, 2, nullptr);
  LineTo(dc_, 12, 2);
  EndPath(dc_);
  StrokePath(dc_);
  EXPECT_EQ(Art({0, 0, 14, 7}), Rows({
                                    "..............",
                                    "..............",
                                    "..#####...##..",
                                    "......#.......",
                                    "......#.......",
                                    "..............",
                                    "..............",
                                }));
  // Shapes are not path material here.
  BeginPath(dc_);
  // Inside an open path the call fails instead of drawing or being recorded.
  EXPECT_EQ(Rectangle(dc_, 0, 0, 5, 5), 0);
  EXPECT_EQ(AbortPath(dc_), 1);
  // Nothing is left to close: AbortPath has already dropped the open path.
  EXPECT_EQ(EndPath(dc_), 0);
}

// Both widths follow the thin line rule: (3, 3) to (13, 8) takes 10 steps and so 10 pixels, and
// the round cap adds none at either end.
TEST_F(Win32DrawingTest, GeometricPenOfWidthZeroDrawsOnePixel) {
  const LOGBRUSH red{BS_SOLID, kRed, 0};
  for (DWORD width : {0u, 1u}) {
    SCOPED_TRACE(width);
    Clear(kWhite);
    const HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_ROUND, width, &red, 0, nullptr);
    SelectObject(dc_, pen);
    MoveToEx(dc_, 3, 3, nullptr);
    LineTo(dc_, 13, 8);
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    EXPECT_EQ(Count(kRed), 10);
  }
}

TEST_F(Win32DrawingTest, PatternPensPaintThePatternAlongTheLine) {
  // Rows padded to 16 bits; vertical stripes two pixels wide: 1100 1100.
  uint8_t rows[16] = {};
  // Each row is two bytes and only the first holds the 8 pixels; 0xCC is 11001100. All rows are
  // alike, so the result does not depend on which pattern row falls on the line.
  for (int32_t i = 0; i < 8; ++i) rows[2 * i] = 0xCC;
  const HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
  // For BS_PATTERN the last field carries the bitmap's handle, and the colour field is not used.
  const LOGBRUSH pattern{BS_PATTERN, 0, bitmap.value};
  const HPEN pen =
      Select(ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 1, &pattern, 0, nullptr));
  DeleteObject(bitmap);  // the pen keeps its own copy
  // The colours are set after the pen was created and still show in the stroke, so a two-colour
  // pattern takes them from the device context when it draws.
  SetTextColor(dc_, kRed);
  SetBkColor(dc_, kBlue);
  BeginPath(dc_);
  MoveToEx(dc_, 0, 4, nullptr);
  LineTo(dc_, 16, 4);
  EndPath(dc_);
  StrokePath(dc_);
  EXPECT_TRUE(pen);
  // Set bits take the background colour, clear bits the text colour.
  EXPECT_EQ(Art({0, 4, 17, 5}), "bbrrbbrrbbrrbbrr.\n");
}

// A device coordinate is the logical one less the window origin plus the viewport origin: x = 0
// becomes 0 - 2 + 10 = 8. The 4 x 4 box without a pen then fills 3 x 3 = 9 pixels.
TEST_F(Win32DrawingTest, DrawingFollowsOriginsAndClipping) {
  SelectObject(dc_, GetStockObject(NULL_PEN));
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  SetViewportOrgEx(dc_, 10, 10, nullptr);
  SetWindowOrgEx(dc_, 2, 0, nullptr);
  Rectangle(dc_, 0, 0, 4, 4);  // device (8, 10) to (11, 13)
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  SetWindowOrgEx(dc_, 0, 0, nullptr);
  EXPECT_EQ(Count(kBlack), 9);
  EXPECT_EQ(Count(kBlack, {8, 10, 11, 13}), 9);

  Clear(kWhite);
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  IntersectClipRect(dc_, 0, 0, 5, 40);
  MoveToEx(dc_, 0, 20, nullptr);
  LineTo(dc_, 30, 20);
  EXPECT_EQ(Count(kBlack), 5);

  // A line far longer than the bitmap costs no more than the bitmap.
  Clear(kWhite);
  // A null region removes the clip; with it in place the long line below would still show only 5
  // pixels.
  SelectClipRgn(dc_, HRGN());
  MoveToEx(dc_, -100000000, 5, nullptr);
  // 100000000 is below the limit 0x07FFFFFF = 134217727, so both ends are accepted; 0x10000000 =
  // 268435456 below is over it.
  LineTo(dc_, 100000000, 5);
  EXPECT_EQ(Count(kBlack), kSize);
  // Beyond GDI's 28-bit space the call fails.
  EXPECT_EQ(LineTo(dc_, 0x10000000, 5), 0);
  EXPECT_EQ(Rectangle(dc_, 0, 0, 0x10000000, 5), 0);
  const POINT huge[] = {{0, 0}, {100000000, 0}, {0, 100000000}};
  EXPECT_EQ(Polygon(dc_, huge, 3), 1);
  EXPECT_EQ(Count(kBlack), kSize * kSize) << "the bitmap is the triangle's corner";
}

TEST_F(Win32DrawingTest, RegionsArePaintedFramedAndInverted) {
  const HRGN region = Own(CreateRectRgn(2, 2, 12, 9));
  const HRGN notch = Own(CreateRectRgn(8, 2, 12, 5));
  // The region is both the target and a source. It loses the notch in its top right corner: 10 x 7
  // less 4 x 3 leaves 70 - 12 = 58 pixels.
  CombineRgn(region, region, notch, RGN_DIFF);
  const HBRUSH red = Own(CreateSolidBrush(kRed));

  // The distance is measured along rows and columns, not diagonally. In rows 2 to 4, columns 6 and
  // 7 are painted for lying within 2 columns of the notch, but (7, 5), which touches the notch
  // only at a corner, stays clear.
  EXPECT_EQ(FrameRgn(dc_, region, red, 2, 1), 1);
  EXPECT_EQ(Art({0, 0, 14, 11}), Rows({
                                     "..............",
                                     "..............",
                                     "..rrrrrr......",
                                     "..rr..rr......",
                                     "..rr..rr......",
                                     "..rr....rrrr..",
                                     "..rr......rr..",
                                     "..rr......rr..",
                                     "..rrrrrrrrrr..",
                                     "..............",
                                     "..............",
                                 }));
  Clear(kWhite);
  SelectObject(dc_, red);
  // The region's coordinates are logical, so this shifts the painted pixels one column right
  // without changing the region.
  SetViewportOrgEx(dc_, 1, 0, nullptr);
  EXPECT_EQ(PaintRgn(dc_, region), 1);
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  EXPECT_EQ(Count(kRed), 70 - 12);
  EXPECT_EQ(Count(kRed, {3, 2, 13, 9}), 58);
  EXPECT_EQ(FillRgn(dc_, region, HBRUSH(GetStockObject(BLACK_BRUSH))), 1);
  EXPECT_EQ(Count(kBlack), 58);
  EXPECT_EQ(InvertRgn(dc_, region), 1);
  // The black fill covers the region unshifted and inverts to white. Of the red paint one pixel
  // sticks out at the right end of each of the 7 rows.
  EXPECT_EQ(Count(kWhite), kSize * kSize - 7) << "the red the shifted paint left stays";

  EXPECT_EQ(FrameRgn(dc_, region, red, 0, 1), 0);
  EXPECT_EQ(PaintRgn(dc_, HRGN()), 0);
  // Only the null region counts as an invalid handle; the frame width of 0 fails without adding to
  // the count.
  EXPECT_EQ(hooks::InvalidHandleCount(), 1u);
  hooks::ResetGdi();
}

// The mix turns a pixel D into ~(D ^ P), and doing it twice gives D again: 0x00 with 0x0F becomes
// 0xF0, then 0x00. It also cancels where shapes overlap, provided that the second pass lays down
// the same pixels in the same colours as the first.
TEST_F(Win32DrawingTest, NotXorTwiceRestoresThePixels) {
  FillNoise();
  const std::vector<COLORREF> before = Pixels();
  const LOGBRUSH blue{BS_SOLID, kBlue, 0};
  Select(ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 3, &blue, 0, nullptr));
  Select(CreateHatchBrush(HS_DIAGCROSS, kRed));
  const HRGN region = Own(CreateEllipticRgn(4, 4, 30, 22));
  const HBRUSH frame = Own(CreateSolidBrush(RGB(10, 200, 30)));
  const POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  SetROP2(dc_, R2_NOTXORPEN);
  for (int32_t pass = 0; pass < 2; ++pass) {
    Ellipse(dc_, 3, 3, 33, 25);
    Rectangle(dc_, 5, 7, 35, 31);
    RoundRect(dc_, 1, 1, 20, 20, 7, 5);
    Polygon(dc_, star, 5);
    MoveToEx(dc_, 0, 39, nullptr);
    LineTo(dc_, 37, 2);
    FrameRgn(dc_, region, frame, 3, 2);
    PaintRgn(dc_, region);
    if (pass == 0) {
      // Guards against a pass that draws nothing, which would leave the pixels equal as well.
      EXPECT_NE(Pixels(), before);
    }
  }
  EXPECT_EQ(Pixels(), before);
}

TEST_F(Win32DrawingTest, FillAndInvertRectIgnoreTheMix) {
  FillNoise();
  const std::vector<COLORREF> before = Pixels();
  // R2_NOP makes pens and brushes leave the pixels alone, so any change below shows that the mix
  // was not applied.
  SetROP2(dc_, R2_NOP);
  const RECT box{3, 4, 13, 9};
  EXPECT_EQ(InvertRect(dc_, &box), 1);
  EXPECT_NE(Pixels(), before);
  // Pixels are stored row by row, hence y * kSize + x. The mask drops the top byte, which the
  // inversion would otherwise set and which is not part of the colour.
  EXPECT_EQ(GetPixel(dc_, 3, 4), ~before[4 * kSize + 3] & 0xFFFFFF);
  // Column 13 and row 9 are the exclusive edges of the box and keep their old pixels.
  EXPECT_EQ(GetPixel(dc_, 13, 4), before[4 * kSize + 13]);
  EXPECT_EQ(GetPixel(dc_, 3, 9), before[9 * kSize + 3]);
  InvertRect(dc_, &box);
  EXPECT_EQ(Pixels(), before);

  Clear(kWhite);
  const HBRUSH red = Own(CreateSolidBrush(kRed));
  EXPECT_EQ(FillRect(dc_, &box, red), 1);
  EXPECT_EQ(Count(kRed), 50);
  EXPECT_EQ(Count(kRed, box), 50);
  const RECT reversed{13, 4, 3, 9};
  // An empty rectangle is a success that paints nothing, unlike the null pointer below, which
  // fails.
  EXPECT_EQ(FillRect(dc_, &reversed, HBRUSH(GetStockObject(BLACK_BRUSH))), 1);
  EXPECT_EQ(Count(kBlack), 0) << "a rectangle with its edges reversed is empty";
  EXPECT_EQ(FillRect(dc_, nullptr, red), 0);
}

TEST_F(Win32DrawingTest, DrawingCallsLogTheirArgumentsAndSelection) {
  const HBRUSH brush = Select(CreateSolidBrush(kRed));
  SelectObject(dc_, GetStockObject(NULL_PEN));
  const POINT triangle[] = {{1, 2}, {3, 4}, {5, 6}};
  hooks::GdiCallCapture capture;
  Ellipse(dc_, 10, 20, 15, 25);
  Polygon(dc_, triangle, 3);
  const std::vector<hooks::GdiCallEntry> ellipses = capture.Calls("Ellipse");
  ASSERT_EQ(ellipses.size(), 1u);
  // The device context's handle value comes first, then the arguments in call order, all widened
  // to 64 bits.
  EXPECT_EQ(ellipses[0].args, (std::vector<int64_t>{dc_.value, 10, 20, 15, 25}));
  EXPECT_EQ(ellipses[0].pen, GetStockObject(NULL_PEN).value);
  EXPECT_EQ(ellipses[0].brush, brush.value);
  EXPECT_EQ(ellipses[0].result, 1);
  const std::vector<hooks::GdiCallEntry> polygons = capture.Calls("Polygon");
  ASSERT_EQ(polygons.size(), 1u);
  // The 3 after the handle is the point count; the x and y of each point follow in pairs.
  EXPECT_EQ(polygons[0].args, (std::vector<int64_t>{dc_.value, 3, 1, 2, 3, 4, 5, 6}));
}

}  // namespace

}  // namespace gdi_drawing_test
}  // namespace w32
