/*
 * Checks region arithmetic, the region data layout and the clipping of device contexts. Random
 * rectangles are combined and compared pixel by pixel with plain boolean grids; fixed cases then
 * cover shared operands, edge order, overflow and refused input. The clipping tests share a
 * fixture that selects a 40 by 30 bitmap into a memory device context. Refused handles are counted
 * across the whole process, so a test that provokes them on purpose resets the GDI state before
 * the next one runs.
 */
#include "platform/win32/Regions.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Gdi.h"

namespace w32 {

namespace regions_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Side of the square grid in pixels. Random edges go no higher than kGrid - 2 = 22, so a generated
// region never reaches the last column or row.
constexpr int32_t kGrid = 24;

/// The region as a pixel grid, computed independently of the bands.
struct Oracle {
  // Row first: cell[y][x]. Starts all false, which is the empty region.
  bool cell[kGrid][kGrid] = {};

  // Marks one rectangle's pixels, right and bottom edges excluded: {5, 2, 3, 4} covers x 3 and 4,
  // y 2 and 3. The min and max take edges in either order and cut to the grid; equal edges mark
  // nothing. Cells are only ever set, so repeated calls form a union, the counterpart of RGN_OR.
  void Fill(const RECT& r) {
    for (int32_t y = std::max(0, std::min(r.top, r.bottom)); y < std::min(kGrid, std::max(r.top, r.bottom)); ++y)
      for (int32_t x = std::max(0, std::min(r.left, r.right)); x < std::min(kGrid, std::max(r.left, r.right)); ++x)
        cell[y][x] = true;
  }
};

// Builds one union twice, as a region and as oracle cells, so that the two can be compared later.
// The caller owns the returned handle; an empty list gives an empty region.
HRGN RegionOf(const std::vector<RECT>& rects, Oracle& oracle) {
  // CombineRgn writes into an existing region and makes none, so the union starts from an empty
  // one.
  const HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : rects) {
    const HRGN piece = CreateRectRgnIndirect(&r);
    CombineRgn(region, region, piece, RGN_OR);
    DeleteObject(piece);
    oracle.Fill(r);
  }
  return region;
}

// Zero to four rectangles, so that empty operands take part in the combinations too.
std::vector<RECT> RandomRects(std::mt19937& random) {
  std::uniform_int_distribution<int32_t> coordinate(0, kGrid - 2);
  std::uniform_int_distribution<int32_t> count(0, 4);
  std::vector<RECT> rects(static_cast<size_t>(count(random)));
  // Braced values are evaluated left to right, so the draws fill the fields in a fixed order.
  for (RECT& r : rects)  // edges in either order, sometimes without area
    r = {coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
  return rects;
}

TEST(Win32RegionTest, CombiningAgreesWithAPixelOracle) {
  // Counted process-wide: only this test's refusals count here.
  const uint64_t invalidBefore = hooks::InvalidHandleCount();
  // A combine mode with the rule it applies to a single pixel, given whether each source covers
  // that pixel.
  struct Mode {
    int32_t mode;
    bool (*apply)(bool, bool);
  };
  const Mode kModes[] = {
      {RGN_AND, [](bool a, bool b) { return a && b; }},
      {RGN_OR, [](bool a, bool b) { return a || b; }},
      {RGN_XOR, [](bool a, bool b) { return a != b; }},
      {RGN_DIFF, [](bool a, bool b) { return a && !b; }},
      {RGN_COPY, [](bool a, bool) { return a; }},
  };
  // The fixed seed repeats the same rounds on each run, so a round named in a failure trace can be
  // looked at again.
  std::mt19937 random(7);
  for (int32_t round = 0; round < 60; ++round) {
    Oracle a, b;
    const HRGN ra = RegionOf(RandomRects(random), a);
    const HRGN rb = RegionOf(RandomRects(random), b);
    for (const Mode& m : kModes) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " mode " << m.mode);
      const HRGN result = CreateRectRgn(0, 0, 0, 0);
      const int32_t kind = CombineRgn(result, ra, rb, m.mode);
      // Starts reversed so that the first covered pixel sets all four edges through min and max.
      // With nothing covered it stays reversed, which is why the comparison below takes RECT{}
      // instead.
      RECT expectedBox{kGrid, kGrid, 0, 0};
      int32_t covered = 0;
      // The scan goes one pixel beyond the grid on each side, so that a result spilling over the
      // edge is noticed.
      for (int32_t y = -1; y <= kGrid; ++y) {
        for (int32_t x = -1; x <= kGrid; ++x) {
          // Must be tested first: the && below then keeps x or y of -1 or kGrid from indexing the
          // cells.
          const bool inside = x >= 0 && y >= 0 && x < kGrid && y < kGrid;
          const bool expected = inside && m.apply(a.cell[y][x], b.cell[y][x]);
          ASSERT_EQ(PtInRegion(result, x, y), expected ? 1 : 0) << x << "," << y;
          if (!expected) continue;
          ++covered;
          // The box excludes its right and bottom edges, hence the + 1: pixel (3, 4) alone gives
          // {3, 4, 4, 5}.
          expectedBox = {std::min(expectedBox.left, x), std::min(expectedBox.top, y),
                         std::max(expectedBox.right, x + 1), std::max(expectedBox.bottom, y + 1)};
        }
      }
      RECT box;
      EXPECT_EQ(GetRgnBox(result, &box), kind);
      EXPECT_EQ(box, covered ? expectedBox : RECT{});
      const int32_t boxArea = (box.right - box.left) * (box.bottom - box.top);
      // A region that fills its bounding box is one rectangle. Two pixels touching at a corner
      // cover 2 of the box's 4, so they are complex.
      EXPECT_EQ(kind, covered == 0 ? NULLREGION
                                   : covered == boxArea ? SIMPLEREGION : COMPLEXREGION);
      // The same region rebuilt from its data is equal to it.
      Bytes data(GetRegionData(result, 0, nullptr));
      // The buffer has exactly the size the call without a buffer asked for, and that full size
      // must come back.
      ASSERT_EQ(GetRegionData(result, static_cast<DWORD>(data.size()), data.data()), data.size());
      const HRGN copy = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), data.data());
      EXPECT_EQ(EqualRgn(copy, result), 1);
      DeleteObject(copy);
      DeleteObject(result);
    }
    DeleteObject(ra);
    DeleteObject(rb);
  }
  // Comes after the last DeleteObject, so an operand, result or rebuilt copy left alive in any
  // round fails here.
  EXPECT_EQ(hooks::LiveObjectCount(), 0u);
  EXPECT_EQ(hooks::InvalidHandleCount(), invalidBefore);
}

// The destination is a source as well in several calls, which would fail if the result were
// written before both operands had been read.
TEST(Win32RegionTest, CombineMayWriteIntoItsOwnSources) {
  const HRGN a = CreateRectRgn(0, 0, 10, 10);
  const HRGN b = CreateRectRgn(5, 5, 15, 15);
  // XOR drops the shared square (5, 5, 10, 10): (7, 7) lies in it and falls out, while (12, 12)
  // belongs to b alone and stays.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_EQ(PtInRegion(a, 7, 7), 0);
  EXPECT_EQ(PtInRegion(a, 12, 12), 1);
  EXPECT_EQ(CombineRgn(b, a, HRGN(), RGN_COPY), COMPLEXREGION);
  EXPECT_EQ(EqualRgn(a, b), 1);
  // The null second source that RGN_COPY accepted is an error with RGN_AND, and 9 is no mode at
  // all.
  EXPECT_EQ(CombineRgn(a, a, HRGN(), RGN_AND), ERROR);
  EXPECT_EQ(CombineRgn(a, a, b, 9), ERROR);
  // One region in all three places: less itself, it is empty.
  EXPECT_EQ(CombineRgn(a, a, a, RGN_DIFF), NULLREGION);
  DeleteObject(a);
  DeleteObject(b);
  // Refused handles are counted process-wide: leave none for the next test.
  hooks::ResetGdi();
}

TEST(Win32RegionTest, RectanglesPointsAndOffsets) {
  // Two squares side by side: the gap between them is outside.
  const HRGN region = CreateRectRgn(10, 10, 0, 0);  // edges put in order
  // Joined below, the region is (0, 0, 10, 10) and (20, 0, 30, 10), and x 10 to 19 is the gap.
  const HRGN right = CreateRectRgn(20, 0, 30, 10);
  CombineRgn(region, region, right, RGN_OR);
  RECT box;
  EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 30, 10}));
  struct Case {
    RECT rect;
    BOOL inside;
  };
  // The fourth rectangle fills the gap exactly and only touches both squares, so it is outside.
  // The fifth shares the single pixel (29, 9). The last lies within the left square but has no
  // width, so it hits nothing.
  const Case kCases[] = {
      {{12, 2, 14, 4}, 0}, {{8, 2, 12, 6}, 1}, {{12, 6, 8, 2}, 1},  // reversed edges
      {{10, 0, 20, 10}, 0}, {{29, 9, 40, 40}, 1}, {{5, 5, 5, 9}, 0},  // no area
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.rect.left << "," << c.rect.top);
    EXPECT_EQ(RectInRegion(region, &c.rect), c.inside);
  }
  EXPECT_EQ(PtInRegion(region, 15, 5), 0);
  EXPECT_EQ(PtInRegion(region, 9, 9), 1);
  EXPECT_EQ(PtInRegion(region, 10, 9), 0);  // right edge is outside
  // The squares move to (-5, 100, 5, 110) and (15, 100, 25, 110), which makes (4, 109) the last
  // pixel of the left one.
  EXPECT_EQ(OffsetRgn(region, -5, 100), COMPLEXREGION);
  EXPECT_EQ(PtInRegion(region, 4, 109), 1);
  // The right edge at 25 plus INT32_MAX does not fit in an int32. The point tested next shows that
  // a refused move leaves the region where it was.
  EXPECT_EQ(OffsetRgn(region, INT32_MAX, 0), ERROR);  // would wrap
  EXPECT_EQ(PtInRegion(region, 4, 109), 1);
  // Equal left and right edges have no area: the call succeeds and empties the region, whatever it
  // held before.
  EXPECT_EQ(SetRectRgn(region, 1, 1, 1, 5), 1);
  EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
  EXPECT_EQ(box, RECT{});
  DeleteObject(region);
  DeleteObject(right);
}

// (-5, 0, 5, 10) and (20, 0, 30, 10) above (0, 10, 30, 12).
const Bytes kRegionData = {
    32, 0, 0, 0,                                     // dwSize
    1, 0, 0, 0,                                      // iType
    3, 0, 0, 0,                                      // nCount
    48, 0, 0, 0,                                     // nRgnSize
    0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 30, 0, 0, 0, 12, 0, 0, 0,   // rcBound
    0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 5, 0, 0, 0, 10, 0, 0, 0,    // band 1
    20, 0, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 10, 0, 0, 0,
    0, 0, 0, 0, 10, 0, 0, 0, 30, 0, 0, 0, 12, 0, 0, 0,              // band 2
};

// The lower band goes in first and the right square before the left, so the expected bytes come
// out only if the region sorts its rectangles itself.
TEST(Win32RegionTest, RegionDataMatchesTheLayout) {
  const HRGN region = CreateRectRgn(0, 10, 30, 12);
  const HRGN left = CreateRectRgn(-5, 0, 5, 10);
  const HRGN right = CreateRectRgn(20, 0, 30, 10);
  CombineRgn(region, region, right, RGN_OR);
  CombineRgn(region, region, left, RGN_OR);
  // Three rectangles: 32 + 3 x 16 = 80 bytes.
  ASSERT_EQ(GetRegionData(region, 0, nullptr), kRegionData.size());
  // One byte short, 79 of 80: the answer is 0.
  Bytes data(kRegionData.size() - 1, 0xEE);
  EXPECT_EQ(GetRegionData(region, static_cast<DWORD>(data.size()), data.data()), 0u);
  data.assign(kRegionData.size() + 4, 0xEE);
  // With 84 bytes offered the answer is 84, the size passed in, not the 80 bytes of data. Only
  // those 80 are compared below.
  EXPECT_EQ(GetRegionData(region, static_cast<DWORD>(data.size()), data.data()), data.size());
  EXPECT_EQ(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(kRegionData.size())),
            kRegionData);

  const HRGN rebuilt =
      ExtCreateRegion(nullptr, static_cast<DWORD>(kRegionData.size()), kRegionData.data());
  EXPECT_EQ(EqualRgn(rebuilt, region), 1);
  for (const HRGN r : {region, left, right, rebuilt}) DeleteObject(r);
}

TEST(Win32RegionTest, ExtCreateRegionTakesRectanglesInAnyOrder) {
  // Overlapping and out of order: (0,0,10,10) over (5,5,15,15), given last first.
  const Bytes data = {32, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      5, 0, 0, 0, 5, 0, 0, 0, 15, 0, 0, 0, 15, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0};
  // The data leaves nRgnSize and rcBound at zero and is accepted all the same, so neither field
  // has to agree with the rectangles.
  const HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), data.data());
  ASSERT_TRUE(region);
  const HRGN expected = CreateRectRgn(0, 0, 10, 10);
  const HRGN other = CreateRectRgn(5, 5, 15, 15);
  CombineRgn(expected, expected, other, RGN_OR);
  EXPECT_EQ(EqualRgn(region, expected), 1);
  // The overlap splits the shape by height: y 0 to 5 spans x 0 to 10, y 5 to 10 spans 0 to 15, and
  // y 10 to 15 spans 5 to 15.
  EXPECT_EQ(GetRegionData(region, 0, nullptr), 32u + 3 * 16);  // three bands
  for (const HRGN r : {region, expected, other}) DeleteObject(r);
}

TEST(Win32RegionTest, CorruptRegionDataIsRefused) {
  // Overwrites bytes in a copy of the good data, so that each altered case has a single fault.
  auto with = [](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes out = kRegionData;
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
  };
  // The size is kept apart from the bytes, so that good data can be declared shorter than it is.
  struct Case {
    const char* fault;
    Bytes bytes;
    DWORD size;
  };
  // In the second case 64 bytes hold two rectangles while the header counts three. The huge count
  // times 16 does not fit in 32 bits, so a product taken in that width would wrap. The reversed
  // case sets the first rectangle's right edge to -16, left of its left edge at -5.
  const std::vector<Case> kCases = {
      {"shorter than the header", kRegionData, 31},
      {"count beyond the data", kRegionData, 32 + 2 * 16},
      {"huge count", with(8, {0xFF, 0xFF, 0xFF, 0xFF}), 80},
      {"header size", with(0, {36}), 80},
      {"type", with(4, {2}), 80},
      {"reversed edges", with(32 + 8, {0xF0, 0xFF, 0xFF, 0xFF}), 80},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fault);
    // Cleared for each case, so that the code left by the one before cannot satisfy the check.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ExtCreateRegion(nullptr, c.size, c.bytes.data()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_FALSE(ExtCreateRegion(nullptr, 80, nullptr));
  const XFORM scale{2, 0, 0, 2, 0, 0};
  EXPECT_FALSE(ExtCreateRegion(&scale, 80, kRegionData.data()));
  // The default members are the identity: eM11 and eM22 are 1, the others 0.
  const XFORM identity;
  const HRGN region = ExtCreateRegion(&identity, 80, kRegionData.data());
  EXPECT_TRUE(region);
  DeleteObject(region);
  EXPECT_EQ(hooks::LiveObjectCount(), 0u);
}

// Gives each test a memory device context whose surface is (0, 0, 40, 30), with no clip region
// set.
class Win32RegionClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(HDC());
    bitmap_ = CreateCompatibleBitmap(HDC(), 40, 30);
    SelectObject(dc_, bitmap_);
    clip_ = CreateRectRgn(0, 0, 0, 0);
  }
  // The device context goes before the bitmap that is still selected into it, and the count is
  // checked once all three objects are deleted.
  void TearDown() override {
    DeleteObject(clip_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
    // Refused handles are counted process-wide: leave none for the next test.
    hooks::ResetGdi();
  }

  /// The clip region as its rectangles' data.
  Bytes ClipData() {
    // Any answer but 1, be it no clip region or an error, gives no bytes at all.
    if (GetClipRgn(dc_, clip_) != 1) return {};
    Bytes data(GetRegionData(clip_, 0, nullptr));
    GetRegionData(clip_, static_cast<DWORD>(data.size()), data.data());
    return data;
  }

  HDC dc_;
  HBITMAP bitmap_;
  // Scratch region that GetClipRgn fills; its content means something only after an answer of 1.
  HRGN clip_;
};

TEST_F(Win32RegionClipTest, ClipRegionsAreCopiesInDeviceCoordinates) {
  // No clip region is set yet, but the clip box is still the whole surface.
  EXPECT_EQ(GetClipRgn(dc_, clip_), 0);
  RECT box;
  EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 40, 30}));

  const HRGN region = CreateRectRgn(10, 10, 20, 20);
  EXPECT_EQ(SelectClipRgn(dc_, region), SIMPLEREGION);
  OffsetRgn(region, 100, 100);  // the device context kept its own copy
  ASSERT_EQ(GetClipRgn(dc_, clip_), 1);
  const HRGN expected = CreateRectRgn(10, 10, 20, 20);
  EXPECT_EQ(EqualRgn(clip_, expected), 1);

  // Logical coordinates move with the window origin; the clip stays put.
  SetWindowOrgEx(dc_, 10, 10, nullptr);  // logical (20, 20) is device (10, 10)
  const RECT inside{20, 20, 21, 21}, outside{10, 10, 20, 20};
  // Device is logical less 10: `inside` is the clip's first pixel, and `outside` is device (0, 0,
  // 10, 10), which only touches its corner.
  EXPECT_EQ(RectVisible(dc_, &inside), 1);
  EXPECT_EQ(RectVisible(dc_, &outside), 0);
  // Logical 29 is device 19, the clip's last column; 30 is device 20, just past it.
  EXPECT_EQ(PtVisible(dc_, 29, 29), 1);
  EXPECT_EQ(PtVisible(dc_, 30, 29), 0);
  EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{20, 20, 30, 30}));
  // Drawing goes through the same mapping and clip: a pixel cut away answers CLR_INVALID, a drawn
  // one its colour.
  EXPECT_EQ(SetPixel(dc_, 30, 20, RGB(9, 9, 9)), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc_, 29, 20, RGB(9, 9, 9)), RGB(9, 9, 9));

  EXPECT_EQ(SelectClipRgn(dc_, HRGN()), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(dc_, clip_), 0);
  EXPECT_EQ(RectVisible(dc_, &outside), 1);
  DeleteObject(region);
  DeleteObject(expected);
}

// The steps build on each other: each starts from the clip the one before left, so their order
// matters.
TEST_F(Win32RegionClipTest, ClipRectanglesCombineWithTheClipRegion) {
  struct Step {
    const char* what;
    int32_t (*apply)(HDC);
    int32_t kind;
    std::vector<RECT> rects;  // the clip afterwards, in band order
  };
  // The hole (10, 15, 20, 20) cuts (5, 10, 25, 25) into three bands: a full one above, two pieces
  // beside the hole and a full one below.
  const Step kSteps[] = {
      {"exclude without a clip: the surface less the rectangle",
       [](HDC dc) { return ExcludeClipRect(dc, 0, 0, 40, 10); }, SIMPLEREGION, {{0, 10, 40, 30}}},
      {"intersect", [](HDC dc) { return IntersectClipRect(dc, 5, 5, 25, 25); }, SIMPLEREGION,
       {{5, 10, 25, 25}}},
      {"exclude a hole", [](HDC dc) { return ExcludeClipRect(dc, 10, 15, 20, 20); },
       COMPLEXREGION,
       {{5, 10, 25, 15}, {5, 15, 10, 20}, {20, 15, 25, 20}, {5, 20, 25, 25}}},
      {"intersect logically, through the viewport origin",
       [](HDC dc) {
         // Device is logical plus 10, so the rectangle (-10, 0, 0, 40) is device (0, 0, 10, 40)
         // and leaves x 5 to 10 of the clip. The origin goes back to 0 for the steps after.
         SetViewportOrgEx(dc, 10, 0, nullptr);
         const int32_t kind = IntersectClipRect(dc, -10, 0, 0, 40);
         SetViewportOrgEx(dc, 0, 0, nullptr);
         return kind;
       },
       SIMPLEREGION, {{5, 10, 10, 25}}},  // equal bands join
      {"intersect with nothing", [](HDC dc) { return IntersectClipRect(dc, 0, 0, 2, 2); },
       NULLREGION, {}},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(step.apply(dc_), step.kind);
    // Holds after the last step too: an empty clip region is still a clip region, unlike none.
    ASSERT_EQ(GetClipRgn(dc_, clip_), 1);
    std::vector<RECT> rects;
    Bytes data = ClipData();
    // Skips the 32-byte header, then takes 16 bytes for each rectangle.
    for (size_t at = 32; at + 16 <= data.size(); at += 16) {
      auto field = [&](size_t offset) {
        // The top byte is made unsigned before the shift, since a value of 0x80 or more would
        // reach the sign bit of an int.
        return static_cast<int32_t>(data[at + offset] | data[at + offset + 1] << 8 |
                                    data[at + offset + 2] << 16 |
                                    static_cast<uint32_t>(data[at + offset + 3]) << 24);
      };
      rects.push_back({field(0), field(4), field(8), field(12)});
    }
    EXPECT_EQ(rects, step.rects);
  }
}

TEST_F(Win32RegionClipTest, ExtSelectClipRgnModes) {
  const HRGN band = CreateRectRgn(0, 0, 40, 10);
  EXPECT_EQ(ExtSelectClipRgn(dc_, band, RGN_AND), SIMPLEREGION);  // no clip: the region alone
  // The clip equals the band by now, and a region XORed with itself is empty.
  EXPECT_EQ(ExtSelectClipRgn(dc_, band, RGN_XOR), NULLREGION);
  EXPECT_EQ(ExtSelectClipRgn(dc_, HRGN(), RGN_OR), ERROR);
  // Removes the clip region, so the kind answered is that of the whole surface.
  EXPECT_EQ(ExtSelectClipRgn(dc_, HRGN(), RGN_COPY), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(dc_, clip_), 0);
  // Without a clip the surface is the start, which leaves (0, 10, 40, 30).
  EXPECT_EQ(ExtSelectClipRgn(dc_, band, RGN_DIFF), SIMPLEREGION);  // the surface less the band
  const RECT top{0, 0, 40, 10};
  EXPECT_EQ(RectVisible(dc_, &top), 0);
  // A region selected through SelectObject answers the clip's kind.
  EXPECT_EQ(SelectObject(dc_, band).value, uint32_t(SIMPLEREGION));
  EXPECT_EQ(RectVisible(dc_, &top), 1);
  // A missing device context or region answers -1, which keeps errors apart from the 0 for no clip
  // region.
  EXPECT_EQ(GetClipRgn(HDC(), clip_), -1);
  EXPECT_EQ(GetClipRgn(dc_, HRGN()), -1);
  DeleteObject(band);
}

}  // namespace

}  // namespace regions_test
}  // namespace w32
