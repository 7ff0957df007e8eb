/*
 * Tests the ellipse, rounded rectangle and polygon regions through the public GDI calls. Small
 * shapes are compared with bands worked out by hand, read back through GetRegionData, while random
 * shapes are compared pixel by pixel with oracles that decide one pixel at a time and share no
 * code with the scan conversion. The fixture counts live objects around a test, so a region left
 * undeleted fails it.
 */
#include "platform/win32/RegionShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"

namespace w32 {

namespace region_shapes_test {
namespace {

using Bytes = std::vector<uint8_t>;
// Random coordinates run from 0 to 31, so no shape reaches past the grid that ExpectPixels scans.
constexpr int32_t kGrid = 32;

// Asks for the size with a null buffer, then fetches the data and decodes it by hand, so the byte
// layout is tested along with the rectangles.
std::vector<RECT> RectsOf(HRGN region) {
  Bytes data(GetRegionData(region, 0, nullptr));
  GetRegionData(region, static_cast<DWORD>(data.size()), data.data());
  auto le32 = [&](size_t at) {
    // The top byte is widened to unsigned first, because shifting it by 24 as an int could run
    // into the sign bit.
    return static_cast<int32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                uint32_t{data[at + 3]} << 24);
  };
  std::vector<RECT> rects;
  for (size_t at = kRegionDataHeaderSize; at + 16 <= data.size(); at += 16)
    rects.push_back({le32(at), le32(at + 4), le32(at + 8), le32(at + 12)});
  return rects;
}

// Pixel oracles: each pixel's centre tested on its own, in doubled
// coordinates so that every comparison is exact.
bool InEllipse(const RECT& r, int32_t x, int32_t y) {
  const int64_t w = r.right - r.left, h = r.bottom - r.top;
  // The box test also settles the empty box: with no width or height no pixel passes, where the
  // inequality below could hold as 0 <= 0.
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
  const int64_t cx = 2 * x + 1 - (r.left + r.right), cy = 2 * y + 1 - (r.top + r.bottom);
  // In a 4x4 box, pixel (0, 0) has cx = cy = -3 and gives 144 + 144 = 288, more than 256, so it is
  // outside; pixel (1, 0) has cx = -1 and gives 16 + 144 = 160, so it is inside.
  return cx * cx * h * h + cy * cy * w * w <= w * w * h * h;
}

// Expects an ordered box and corner sizes already cut to it. The curve matters only for pixels
// near a side and near the top or bottom at once; the others lie in the cross between the corners.
bool InRoundRect(const RECT& r, int32_t cw, int32_t ch, int32_t x, int32_t y) {
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
  const bool leftSide = x < r.left + cw / 2, rightSide = x >= r.right - cw / 2;
  const bool topSide = y < r.top + ch / 2, bottomSide = y >= r.bottom - ch / 2;
  if (!(leftSide || rightSide) || !(topSide || bottomSide)) return true;
  // The corner's ellipse lies flush with the box's edges, so a right-hand corner starts a full
  // corner width before the right edge, not half of one.
  const int32_t cl = leftSide ? r.left : r.right - cw;
  const int32_t ct = topSide ? r.top : r.bottom - ch;
  return InEllipse({cl, ct, cl + cw, ct + ch}, x, y);
}

// Edges crossed by the ray from the pixel's centre to the left, signed by
// direction (downwards +1).
int32_t WindingAt(const std::vector<POINT>& points, int32_t x, int32_t y, int32_t* crossed) {
  int32_t winding = 0;
  *crossed = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    POINT a = points[i], b = points[(i + 1) % points.size()];
    int32_t direction = 1;
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b), direction = -1;
    // The doubled centre 2y + 1 is odd and doubled vertices are even, so the two are never equal
    // and a vertex shared by two edges is not counted twice.
    if (2 * y + 1 < 2 * a.y || 2 * y + 1 > 2 * b.y) continue;
    const int64_t dy = b.y - a.y;
    const int64_t twiceXcTimesDy = int64_t{2} * a.x * dy + int64_t{b.x - a.x} * (2 * y + 1 - 2 * a.y);
    // Both sides are scaled by 2 * dy, which is positive after the swap, so the comparison keeps
    // its direction without a division. An edge exactly through the centre counts as crossed,
    // which matches the region's rule for centres on an edge.
    if (twiceXcTimesDy > (2 * int64_t{x} + 1) * dy) continue;
    winding += direction;
    ++*crossed;
  }
  return winding;
}

// Scans one pixel beyond the grid on each side, to catch shapes that spill over. The assertion
// leaves only this function, at the first wrong pixel; the calling test goes on and still deletes
// its region.
void ExpectPixels(HRGN region, const std::function<bool(int32_t, int32_t)>& oracle) {
  for (int32_t y = -1; y <= kGrid; ++y)
    for (int32_t x = -1; x <= kGrid; ++x)
      ASSERT_EQ(PtInRegion(region, x, y), oracle(x, y) ? 1 : 0) << x << "," << y;
}

class Win32RegionShapesTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = hooks::LiveObjectCount(); }
  void TearDown() override {
    // Compared before ResetGdi, so the count is the one the test itself left behind.
    EXPECT_EQ(hooks::LiveObjectCount(), live_);
    hooks::ResetGdi();
  }

 private:
  size_t live_ = 0;
};

TEST_F(Win32RegionShapesTest, SmallShapesGiveTheExpectedBands) {
  struct Case {
    const char* name;
    HRGN region;
    std::vector<RECT> rects;
  };
  const POINT kSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const POINT kTriangle[] = {{0, 0}, {4, 4}, {0, 4}};
  // The regions are made while this table is built, so the loop must delete each one. For the
  // first row of the 4x4 ellipse, cy is -3 and the reach is the root of 16 * 7 / 16 rounded down,
  // 2; the span then runs from 1 up to but not including 3.
  const Case kCases[] = {
      {"ellipse 4x4", CreateEllipticRgn(0, 0, 4, 4), {{1, 0, 3, 1}, {0, 1, 4, 3}, {1, 3, 3, 4}}},
      {"ellipse edges reversed", CreateEllipticRgn(4, 4, 0, 0),
       {{1, 0, 3, 1}, {0, 1, 4, 3}, {1, 3, 3, 4}}},
      {"ellipse without height", CreateEllipticRgn(0, 0, 9, 0), {}},
      {"round rect without corners", CreateRoundRectRgn(2, 3, 8, 9, 0, 0), {{2, 3, 8, 9}}},
      {"round rect 6x6 corners 4", CreateRoundRectRgn(0, 0, 6, 6, 4, 4),
       {{1, 0, 5, 1}, {0, 1, 6, 5}, {1, 5, 5, 6}}},
      // The right and bottom edges stay outside, as for CreateRectRgn.
      {"square polygon", CreatePolygonRgn(kSquare, 4, ALTERNATE), {{0, 0, 10, 10}}},
      // Row y takes the pixels whose centres lie left of the slanted edge
      // x = y + 0.5; a centre on it counts as right of it.
      {"triangle", CreatePolygonRgn(kTriangle, 3, WINDING),
       {{0, 1, 1, 2}, {0, 2, 2, 3}, {0, 3, 3, 4}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.region);
    EXPECT_EQ(RectsOf(c.region), c.rects);
    DeleteObject(c.region);
  }
}

TEST_F(Win32RegionShapesTest, FillModesDifferWhereTheOutlineOverlapsItself) {
  // The square walked round twice: every pixel is crossed twice.
  const std::vector<POINT> twice = {{0, 0}, {10, 0}, {10, 10}, {0, 10},
                                    {0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // A five-pointed star: its middle is enclosed twice.
  const std::vector<POINT> star = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  struct Case {
    const std::vector<POINT>* points;
    int32_t x, y;
    BOOL alternate, winding;
  };
  // A winding of 2 is not zero but an even number of crossings, so doubly enclosed pixels are in
  // for WINDING and out for ALTERNATE. The points (10, 5) of the square and (10, 18) of the star,
  // in the notch between its lower tips, are outside for both.
  const Case kCases[] = {
      {&twice, 5, 5, 0, 1}, {&twice, 0, 0, 0, 1}, {&twice, 10, 5, 0, 0},
      {&star, 10, 10, 0, 1}, {&star, 10, 3, 1, 1}, {&star, 2, 7, 1, 1}, {&star, 10, 18, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    const HRGN alternate =
        CreatePolygonRgn(c.points->data(), static_cast<int32_t>(c.points->size()), ALTERNATE);
    const HRGN winding =
        CreatePolygonRgn(c.points->data(), static_cast<int32_t>(c.points->size()), WINDING);
    EXPECT_EQ(PtInRegion(alternate, c.x, c.y), c.alternate);
    EXPECT_EQ(PtInRegion(winding, c.x, c.y), c.winding);
    DeleteObject(alternate);
    DeleteObject(winding);
  }
}

TEST_F(Win32RegionShapesTest, ScanConversionAgreesWithAPixelOracle) {
  // The fixed seed repeats the same shapes from run to run, so a trial number in a failure can be
  // found again.
  std::mt19937 random(11);
  std::uniform_int_distribution<int32_t> coordinate(0, kGrid - 1);
  std::uniform_int_distribution<int32_t> corner(0, 12);
  std::uniform_int_distribution<int32_t> pointCount(3, 8);
  for (int32_t trial = 0; trial < 80; ++trial) {
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    // The corners come in any order and may coincide, so reversed and empty boxes are covered too;
    // the oracles need the ordered copy.
    const RECT box{coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
    const RECT ordered{std::min(box.left, box.right), std::min(box.top, box.bottom),
                       std::max(box.left, box.right), std::max(box.top, box.bottom)};
    const HRGN ellipse = CreateEllipticRgnIndirect(&box);
    ExpectPixels(ellipse, [&](int32_t x, int32_t y) { return InEllipse(ordered, x, y); });
    DeleteObject(ellipse);

    const int32_t cw = corner(random), ch = corner(random);
    const HRGN rounded = CreateRoundRectRgn(box.left, box.top, box.right, box.bottom, cw, ch);
    // The region code cuts oversized corners to the box, while the oracle takes sizes as given, so
    // the same cut is made here.
    const int32_t cutW = std::min(cw, ordered.right - ordered.left);
    const int32_t cutH = std::min(ch, ordered.bottom - ordered.top);
    ExpectPixels(rounded, [&](int32_t x, int32_t y) { return InRoundRect(ordered, cutW, cutH, x, y); });
    DeleteObject(rounded);

    std::vector<POINT> points(static_cast<size_t>(pointCount(random)));
    // The points are unconstrained, so outlines may cross themselves and edges may be level or
    // have no length.
    for (POINT& p : points) p = {coordinate(random), coordinate(random)};
    for (int32_t mode : {ALTERNATE, WINDING}) {
      SCOPED_TRACE(mode == WINDING ? "winding" : "alternate");
      const HRGN polygon = CreatePolygonRgn(points.data(), static_cast<int32_t>(points.size()), mode);
      ExpectPixels(polygon, [&](int32_t x, int32_t y) {
        int32_t crossed = 0;
        const int32_t winding = WindingAt(points, x, y, &crossed);
        return mode == WINDING ? winding != 0 : (crossed & 1) != 0;
      });
      DeleteObject(polygon);
    }
  }
}

TEST_F(Win32RegionShapesTest, RefusedShapesMakeNoRegion) {
  const POINT kPoints[] = {{0, 0}, {10, 0}, {10, 10}};
  const POINT kFar[] = {{0, 0}, {0x08000000, 0}, {0, 10}};
  const RECT kTooWide{0, 0, 0x8000, 10};
  struct Case {
    const char* name;
    // Functions and not finished regions, so that creation waits for the loop, after the last
    // error is cleared; otherwise one case's error could pass for another's.
    HRGN (*create)(const POINT*, const RECT*);
  };
  const Case kCases[] = {
      {"two points", [](const POINT* p, const RECT*) { return CreatePolygonRgn(p, 2, WINDING); }},
      {"no points", [](const POINT*, const RECT*) { return CreatePolygonRgn(nullptr, 3, WINDING); }},
      {"unknown mode", [](const POINT* p, const RECT*) { return CreatePolygonRgn(p, 3, 3); }},
      {"ellipse too wide", [](const POINT*, const RECT* r) { return CreateEllipticRgnIndirect(r); }},
      {"round rect too tall",
       [](const POINT*, const RECT*) { return CreateRoundRectRgn(0, 0, 10, 0x8000, 2, 2); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_FALSE(c.create(kPoints, &kTooWide));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // The second point's x is one past kMaxPolygonCoordinate.
  EXPECT_FALSE(CreatePolygonRgn(kFar, 3, ALTERNATE));
  // The largest extent is still made.
  const HRGN widest = CreateEllipticRgn(0, 0, 0x7FFF, 0x7FFF);
  RECT boxOut;
  EXPECT_EQ(GetRgnBox(widest, &boxOut), COMPLEXREGION);
  // The box is filled to its edges: in row 0 cy is -32766, which leaves 65533 under the root and a
  // reach of 255, and the middle row spans the full width.
  EXPECT_EQ(boxOut, (RECT{0, 0, 0x7FFF, 0x7FFF}));
  DeleteObject(widest);
  hooks::FailCalls("CreateEllipticRgn");
  // The size is valid, so the refusal comes from the injected failure.
  EXPECT_FALSE(CreateEllipticRgn(0, 0, 5, 5));
}

}  // namespace

}  // namespace region_shapes_test
}  // namespace w32
