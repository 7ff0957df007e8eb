/*
 * Tests the region shape by comparing its box, pixels, GDI handle and packed bytes with values
 * worked out apart from it. Small fixed cases cover geometry, construction, refused GDI calls,
 * ownership and the packed form. The set operations run in random chains instead, with each step
 * mirrored in a grid of booleans by per-pixel arithmetic. The fixture counts live GDI objects
 * around each test, so a region that a test makes itself must be deleted or adopted before the
 * test body ends.
 */
#include "graphics/shapes/VRegionShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "foundation/memory/VMemoryManager.h"
#include "graphics/shapes/VOvalShape.h"
#include "graphics/shapes/VPolygonShape.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRoundRectShape.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"

namespace vregion_shape_test {

namespace {

using Bytes = std::vector<uint8_t>;
using w32::HRGN;

// Side of the square pixel grid the oracle scans. It must be at least 31, or the origin range in
// RandomOperand() would run backwards.
constexpr int32_t kGrid = 64;

struct Box {
  int32_t left, top, width, height;
  bool operator==(const Box&) const = default;
};

Box BoxOf(const VShape& s) { return {s.GetLeft(), s.GetTop(), s.GetWidth(), s.GetHeight()}; }

// The new handle is the caller's to dispose of.
VMemoryHandle HandleOf(const Bytes& bytes) {
  return gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Copies the bytes while the handle is locked and unlocks it before returning, so the caller can
// go on using or disposing of it.
Bytes BytesOf(VMemoryHandle handle) {
  const uint32_t size = gMemoryManager->GetHandleSize(handle);
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
  Bytes bytes(data, data + size);
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

// Every test checks that the shapes gave back each GDI object they made.
class VRegionShapeTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = w32::hooks::LiveObjectCount(); }
  void TearDown() override {
    // Runs after the test body has returned, when its local shapes are already destroyed. The
    // comparison comes before ResetGdi() so that the reset cannot alter the number being checked.
    EXPECT_EQ(w32::hooks::LiveObjectCount(), live_);
    w32::hooks::ResetGdi();
  }

 private:
  size_t live_ = 0;
};

TEST_F(VRegionShapeTest, UnionOfTwoSquares) {
  VRegionShape region(VRectShape(0, 0, 10, 10));
  region.UnionRectLTWH(20, 0, 10, 10);
  EXPECT_EQ(BoxOf(region), (Box{0, 0, 30, 10}));
  EXPECT_FALSE(region.ContainsPoint(VPoint(15, 5)));
  EXPECT_TRUE(region.ContainsPoint(VPoint(29, 9)));
  EXPECT_FALSE(region.ContainsPoint(VPoint(30, 9)));  // right edge outside
  // The box spans 0 to 30, but the pixels 10 to 19 are a gap. A rectangle over 12 and 13 lies in
  // the box and still shares nothing, while one over 8 to 11 meets the first square at 8 and 9.
  EXPECT_FALSE(region.Intersects(VRectShape(12, 2, 2, 2)));
  EXPECT_TRUE(region.Intersects(VRectShape(8, 2, 4, 4)));

  region.SetOrigin(5, 5);
  EXPECT_EQ(BoxOf(region), (Box{5, 5, 30, 10}));
  EXPECT_TRUE(region.ContainsPoint(VPoint(5, 5)));
  EXPECT_TRUE(region.ContainsRelative(VPoint(0, 0)));
  // Relative 15, 5 is 20, 10 on the plane, inside the gap that has moved to 15 through 24.
  EXPECT_FALSE(region.ContainsRelative(VPoint(15, 5)));
  region.SetSize(1, 1);
  region.Inset(2, 2);
  EXPECT_EQ(BoxOf(region), (Box{5, 5, 30, 10}));
  // The last pixel inside: 5 + 30 - 1 = 34 and 5 + 10 - 1 = 14.
  EXPECT_TRUE(region.ContainsPoint(VPoint(34, 14)));

  // An empty region moved keeps its origin and stays empty.
  VRegionShape empty;
  // GDI gives a box of zeros for an empty region, so the 3, 3 has to come from the shape's own
  // rectangle.
  empty.SetOrigin(3, 3);
  EXPECT_EQ(BoxOf(empty), (Box{3, 3, 0, 0}));
  EXPECT_TRUE(empty.IsEmpty());
  // Only width and height both 0 count as empty.
  EXPECT_FALSE(VRegionShape(0, 0, 5, 5).IsEmpty());
}

TEST_F(VRegionShapeTest, ConstructorsCopyTheShapesRectangle) {
  VPolygonShape triangle;
  triangle.AddPoint(0, 0), triangle.AddPoint(10, 0), triangle.AddPoint(0, 10);
  VPolygonShape line;
  line.AddPoint(0, 0), line.AddPoint(10, 10);
  struct Case {
    const char* name;
    std::function<VRegionShape*()> make;
    Box box;
    VPoint inside, outside;
  };
  // An inside point of -1, -1 means the row has no pixel to find inside. For 2, 3, 4, 5 the last
  // pixel is 2 + 4 - 1 = 5, 3 + 5 - 1 = 7, so 6, 7 is just outside. The two-point row expects the
  // polygon's 10 by 10 box around an empty region, so the box must come from the source shape and
  // not from the region.
  const Case kCases[] = {
      {"none", [] { return new VRegionShape(); }, {0, 0, 0, 0}, {-1, -1}, {0, 0}},
      {"ltwh", [] { return new VRegionShape(2, 3, 4, 5); }, {2, 3, 4, 5}, {5, 7}, {6, 7}},
      {"oval", [] { return new VRegionShape(VOvalShape(0, 0, 10, 10)); }, {0, 0, 10, 10},
       {5, 0}, {0, 0}},
      {"round rect", [] { return new VRegionShape(VRoundRectShape(0, 0, 10, 10, 4, 4)); },
       {0, 0, 10, 10}, {1, 1}, {0, 0}},
      {"polygon", [&] { return new VRegionShape(triangle); }, {0, 0, 10, 10}, {1, 1}, {9, 9}},
      // Fewer than three points: still a region, an empty one.
      {"two points", [&] { return new VRegionShape(line); }, {0, 0, 10, 10}, {-1, -1}, {5, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VRegionShape* region = c.make();
    EXPECT_EQ(BoxOf(*region), c.box);
    EXPECT_TRUE(region->GetHandle(false));
    if (!c.inside.Equals(VPoint(-1, -1))) {
      EXPECT_TRUE(region->ContainsPoint(c.inside));
    }
    EXPECT_FALSE(region->ContainsPoint(c.outside));
    VRegionShape copy(*region);
    EXPECT_EQ(BoxOf(copy), c.box);
    EXPECT_NE(copy.GetHandle(false), region->GetHandle(false));
    EXPECT_EQ(w32::EqualRgn(copy.GetHandle(false), region->GetHandle(false)), 1);
    // The copy outlives its source here, so a region shared by the two would be deleted twice.
    delete region;
  }
}

TEST_F(VRegionShapeTest, RefusedGdiCallsStillLeaveARegion) {
  w32::hooks::FailCalls("CreateEllipticRgn");
  VRegionShape oval(VOvalShape(0, 0, 10, 10));
  EXPECT_TRUE(oval.GetHandle(false));
  EXPECT_FALSE(oval.ContainsPoint(VPoint(5, 5)));

  VRegionShape region(0, 0, 10, 10);
  // Set only after the shape is built, so that the refusal hits the replacement region a detach
  // needs.
  w32::hooks::FailCalls("CreateRectRgn");
  EXPECT_FALSE(region.GetHandle(true));  // no fresh region: nothing detached
  EXPECT_TRUE(region.ContainsPoint(VPoint(5, 5)));
}

// --- The set operations against a pixel oracle ---------------------------

using Grid = std::vector<bool>;

// Tests the pixel's centre against the ellipse, with all coordinates doubled so that halves stay
// whole numbers. The usual sum of squared ratios is multiplied through by w * w * h * h, which
// avoids division. For a 10 by 10 oval at 0, 0, pixel 5, 0 gives 100 + 8100 = 8200, at most 10000,
// so it is inside; pixel 0, 0 gives 16200 and is outside. A zero width or height fails the first
// check.
bool InEllipse(int64_t l, int64_t t, int64_t w, int64_t h, int64_t x, int64_t y) {
  if (x < l || x >= l + w || y < t || y >= t + h) return false;
  const int64_t cx = 2 * x + 1 - (2 * l + w), cy = 2 * y + 1 - (2 * t + h);
  return cx * cx * h * h + cy * cy * w * w <= w * w * h * h;
}

// Winding number of the pixel's centre: adds 1 for each downward edge and takes 1 off for each
// upward edge that crosses the pixel's row at or left of the centre. With the triangle 0, 0, 10,
// 0, 0, 10, pixel 1, 1 has only the upward left edge beside it, giving -1, inside. Pixel 9, 9 also
// has the slanted edge to its left, and the two cancel to 0.
bool InPolygon(const std::vector<std::pair<int32_t, int32_t>>& p, int64_t x, int64_t y) {
  int32_t winding = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    auto a = p[i], b = p[(i + 1) % p.size()];
    int32_t direction = 1;
    // A horizontal edge never crosses a row of pixel centres, and it would make dy 0 below.
    if (a.second == b.second) continue;
    if (a.second > b.second) std::swap(a, b), direction = -1;
    // The doubled row centre is odd and the doubled corners are even, so the two are never equal
    // and a corner shared by two edges is not counted twice.
    if (2 * y + 1 < 2 * a.second || 2 * y + 1 > 2 * b.second) continue;
    const int64_t dy = b.second - a.second;
    // The edge's x at the row centre compared with the pixel centre, both multiplied by 2 * dy.
    // The swap above made dy positive, so the comparison keeps its direction.
    if (2 * a.first * dy + int64_t{b.first - a.first} * (2 * y + 1 - 2 * a.second) <= (2 * x + 1) * dy)
      winding += direction;
  }
  return winding != 0;
}

// One random operand in two forms that must describe the same pixels: contains feeds the oracle,
// apply calls the matching method of the shape. Both capture by value because they outlive
// RandomOperand().
struct Operand {
  std::function<bool(int32_t, int32_t)> contains;
  std::function<void(VRegionShape&, int32_t mode)> apply;
};

// Random operands of every kind, each with its own pixel test.
Operand RandomOperand(std::mt19937& random, std::vector<VRegionShape*>& keep) {
  // Every operand stays inside the grid, so the oracle sees all of it.
  std::uniform_int_distribution<int32_t> coordinate(0, kGrid - 1), origin(0, kGrid - 31),
      size(0, 30), kind(0, 5), count(3, 6);
  // The largest origin is 33 and the largest size 30, so an operand ends at 63 at the latest.
  // Sizes of 0 do occur and test empty operands.
  const int32_t l = origin(random), t = origin(random), w = size(random), h = size(random);
  // Chooses among the five methods of one operand kind. They must share one signature, since the
  // lambda has a single return type. The default stands for RGN_XOR.
  auto pick = [](int32_t mode, auto set, auto unite, auto intersect, auto diff, auto exclusive) {
    switch (mode) {
      case w32::RGN_COPY: return set;
      case w32::RGN_OR: return unite;
      case w32::RGN_AND: return intersect;
      case w32::RGN_DIFF: return diff;
      default: return exclusive;
    }
  };
  switch (kind(random)) {
    case 0:
      return {[=](int32_t x, int32_t y) { return x >= l && x < l + w && y >= t && y < t + h; },
              [=](VRegionShape& r, int32_t mode) {
                (r.*pick(mode, &VRegionShape::SetRect, &VRegionShape::UnionRect,
                         &VRegionShape::IntersectRect, &VRegionShape::DiffRect,
                         &VRegionShape::XorRect))(VRectShape(l, t, w, h));
              }};
    case 1:
      return {[=](int32_t x, int32_t y) { return x >= l && x < l + w && y >= t && y < t + h; },
              [=](VRegionShape& r, int32_t mode) {
                (r.*pick(mode, &VRegionShape::SetRectLTWH, &VRegionShape::UnionRectLTWH,
                         &VRegionShape::IntersectRectLTWH, &VRegionShape::DiffRectLTWH,
                         &VRegionShape::XorRectLTWH))(l, t, w, h);
              }};
    case 2:
      return {[=](int32_t x, int32_t y) { return InEllipse(l, t, w, h, x, y); },
              [=](VRegionShape& r, int32_t mode) {
                (r.*pick(mode, &VRegionShape::SetOval, &VRegionShape::UnionOval,
                         &VRegionShape::IntersectOval, &VRegionShape::DiffOval,
                         &VRegionShape::XorOval))(VOvalShape(l, t, w, h));
              }};
    case 3: {
      // Corners as wide as the shape: the rounded rectangle is the ellipse.
      return {[=](int32_t x, int32_t y) { return InEllipse(l, t, w, h, x, y); },
              [=](VRegionShape& r, int32_t mode) {
                (r.*pick(mode, &VRegionShape::SetRoundRect, &VRegionShape::UnionRoundRect,
                         &VRegionShape::IntersectRoundRect, &VRegionShape::DiffRoundRect,
                         &VRegionShape::XorRoundRect))(VRoundRectShape(l, t, w, h, w + 5, h));
              }};
    }
    case 4: {
      std::vector<std::pair<int32_t, int32_t>> points(static_cast<size_t>(count(random)));
      // Corners are drawn freely, so edges may cross or points repeat; that is where the winding
      // rule differs from simpler fills.
      for (auto& p : points) p = {coordinate(random), coordinate(random)};
      return {[=](int32_t x, int32_t y) { return InPolygon(points, x, y); },
              [=](VRegionShape& r, int32_t mode) {
                VPolygonShape polygon;
                for (const auto& [x, y] : points) polygon.AddPoint(x, y);
                (r.*pick(mode, &VRegionShape::SetPolygon, &VRegionShape::UnionPolygon,
                         &VRegionShape::IntersectPolygon, &VRegionShape::DiffPolygon,
                         &VRegionShape::XorPolygon))(polygon);
              }};
    }
    default: {
      // The oval lies within the rectangle, so the exclusive-or removes it and leaves a region of
      // several separate parts. The operand captures only the pointer, so keep must hold the shape
      // until the sequence has finished with it.
      auto* other = new VRegionShape(VRectShape(l, t, w, h));
      other->XorOval(VOvalShape(l, t, w, h));  // the rectangle's corners
      keep.push_back(other);
      return {[=](int32_t x, int32_t y) {
                return x >= l && x < l + w && y >= t && y < t + h && !InEllipse(l, t, w, h, x, y);
              },
              [=](VRegionShape& r, int32_t mode) {
                (r.*pick(mode, &VRegionShape::SetRegion, &VRegionShape::UnionRegion,
                         &VRegionShape::IntersectRegion, &VRegionShape::DiffRegion,
                         &VRegionShape::XorRegion))(*other);
              }};
    }
  }
}

TEST_F(VRegionShapeTest, SetOperationsAgreeWithAPixelOracle) {
  struct Mode {
    int32_t mode;
    // The same operation for one pixel: a is the region so far, b the operand.
    bool (*apply)(bool, bool);
  };
  const Mode kModes[] = {
      {w32::RGN_COPY, [](bool, bool b) { return b; }},
      {w32::RGN_OR, [](bool a, bool b) { return a || b; }},
      {w32::RGN_AND, [](bool a, bool b) { return a && b; }},
      {w32::RGN_DIFF, [](bool a, bool b) { return a && !b; }},
      {w32::RGN_XOR, [](bool a, bool b) { return a != b; }},
  };
  // A fixed seed makes a failing sequence and step repeatable.
  std::mt19937 random(117);
  std::uniform_int_distribution<size_t> modeOf(0, 4);
  for (int32_t sequence = 0; sequence < 25; ++sequence) {
    std::vector<VRegionShape*> keep;
    VRegionShape region;
    Grid expected(kGrid * kGrid, false);
    for (int32_t step = 0; step < 8; ++step) {
      SCOPED_TRACE(::testing::Message() << "sequence " << sequence << " step " << step);
      // Step 0 is a union, because intersecting or subtracting from the empty start would leave
      // nothing for later steps to work on.
      const Mode& m = kModes[step == 0 ? 1 : modeOf(random)];
      const Operand operand = RandomOperand(random, keep);
      operand.apply(region, m.mode);
      // Bounds of the set pixels, started inside out so that the first one fixes all four. Right
      // and bottom are exclusive, so right stays 0 only when no pixel is set.
      int32_t left = kGrid, top = kGrid, right = 0, bottom = 0;
      for (int32_t y = 0; y < kGrid; ++y) {
        for (int32_t x = 0; x < kGrid; ++x) {
          const size_t at = static_cast<size_t>(y * kGrid + x);
          // Folds the operand into the previous step's value, so each pixel must be updated
          // exactly once per step.
          expected[at] = m.apply(expected[at], operand.contains(x, y));
          ASSERT_EQ(region.ContainsPoint(VPoint(x, y)), expected[at]) << x << "," << y;
          if (!expected[at]) continue;
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
      }
      const Box box = right ? Box{left, top, right - left, bottom - top} : Box{0, 0, 0, 0};
      EXPECT_EQ(BoxOf(region), box);
    }
    for (VRegionShape* other : keep) delete other;
  }
}

// --- Ownership ---------------------------------------------------------------

TEST_F(VRegionShapeTest, LentRegionsAreEmptiedInPlaceAndNeverDeleted) {
  const HRGN mine = w32::CreateRectRgn(0, 0, 8, 8);
  // Taken with the test's own region already counted, so an equal count after the block shows that
  // the shape did not delete it.
  const size_t live = w32::hooks::LiveObjectCount();
  {
    VRegionShape lent(mine, false);
    EXPECT_EQ(BoxOf(lent), (Box{0, 0, 8, 8}));
    EXPECT_FALSE(lent.IsOwned());
    lent.Clear();
    EXPECT_EQ(lent.GetHandle(false), mine);
    EXPECT_EQ(BoxOf(lent), (Box{0, 0, 0, 0}));
  }
  EXPECT_EQ(w32::hooks::LiveObjectCount(), live);
  w32::RECT box{1, 1, 1, 1};
  EXPECT_EQ(w32::GetRgnBox(mine, &box), w32::NULLREGION);  // the owner sees it
  w32::DeleteObject(mine);

  VRegionShape owned(0, 0, 5, 5);
  const HRGN before = owned.GetHandle(false);
  owned.Clear();
  // An owned region is replaced, not emptied in place, so a handle fetched earlier must not be
  // used after Clear().
  EXPECT_NE(owned.GetHandle(false), before);
  EXPECT_TRUE(owned.IsEmpty());
}

TEST_F(VRegionShapeTest, DetachAndAdopt) {
  VRegionShape region(0, 0, 10, 10);
  const HRGN detached = region.GetHandle(true);
  EXPECT_TRUE(region.GetHandle(false));
  EXPECT_NE(region.GetHandle(false), detached);
  EXPECT_TRUE(region.IsEmpty());
  EXPECT_EQ(w32::PtInRegion(detached, 5, 5), 1);

  // Copying leaves the caller its region; adopting takes it over.
  region.SetHandle(detached, false);
  EXPECT_EQ(BoxOf(region), (Box{0, 0, 10, 10}));
  EXPECT_NE(region.GetHandle(false), detached);
  const HRGN other = w32::CreateRectRgn(3, 4, 5, 6);
  region.SetHandle(other, true);
  EXPECT_EQ(region.GetHandle(false), other);
  EXPECT_EQ(BoxOf(region), (Box{3, 4, 2, 2}));
  region.SetHandle(other, true);  // adopting its own region keeps it alive
  EXPECT_EQ(w32::PtInRegion(other, 3, 4), 1);
  // Still the test's to delete, since SetHandle() only copied it; the adopted one goes with the
  // shape.
  w32::DeleteObject(detached);

  VRegionShape lent(w32::CreateRectRgn(0, 0, 1, 1), false);
  const HRGN borrowed = lent.GetHandle(false);
  lent.SetHandle(w32::CreateRectRgn(0, 0, 2, 2), true);  // the lent one is not deleted
  EXPECT_TRUE(lent.IsOwned());
  EXPECT_EQ(w32::PtInRegion(borrowed, 0, 0), 1);
  w32::DeleteObject(borrowed);
}

// --- "Wrgn" --------------------------------------------------------------------

// (0, 0, 10, 10) and (20, 0, 30, 10): the tag, the 32-byte header, two rects.
const Bytes kTwoSquares = {
    0x6E, 0x67, 0x72, 0x57,                          // "Wrgn", little-endian
    0x20, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // dwSize 32, iType 1
    0x02, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,  // nCount 2, nRgnSize 32
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // rcBound 0, 0,
    0x1E, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,  //         30, 10
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0, 0,
    0x0A, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,  // 10, 10
    0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 20, 0,
    0x1E, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,  // 30, 10
};

TEST_F(VRegionShapeTest, PackedRegionMatchesTheImageAndRoundTrips) {
  VRegionShape region(0, 0, 10, 10);
  region.UnionRectLTWH(20, 0, 10, 10);
  const VMemoryHandle handle = region.MakeRegionHandle();
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(BytesOf(handle), kTwoSquares);

  VRegionShape other(VOvalShape(1, 1, 3, 3));
  other.SetFromRegionHandle(handle);
  EXPECT_EQ(BoxOf(other), (Box{0, 0, 30, 10}));
  EXPECT_EQ(w32::EqualRgn(other.GetHandle(false), region.GetHandle(false)), 1);
  EXPECT_EQ(gMemoryManager->GetHandleSize(handle), kTwoSquares.size());  // still the caller's
  gMemoryManager->DisposeHandle(handle);

  const VMemoryHandle empty = VRegionShape().MakeRegionHandle();
  // Tag and header alone: 4 + 32 bytes and no rectangles.
  EXPECT_EQ(BytesOf(empty).size(), 36u);
  VRegionShape cleared(0, 0, 4, 4);
  cleared.SetFromRegionHandle(empty);
  EXPECT_TRUE(cleared.IsEmpty());
  gMemoryManager->DisposeHandle(empty);
}

TEST_F(VRegionShapeTest, CorruptPackedRegionsAreRefused) {
  auto with = [](size_t at, uint8_t value) {
    Bytes bytes = kTwoSquares;
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The count sits at bytes 12 to 15. A count of 3 needs 36 + 3 * 16 = 84 bytes where 68 exist.
  // The huge count is 0x80000002, and 16 times that wraps in 32 bits to 32, exactly the size of
  // the two real rectangles, so a check in 32-bit arithmetic would accept it. Byte 60 is the
  // second rectangle's right edge, which drops from 30 to 0, left of its left edge at 20.
  const Case kCases[] = {
      {"three bytes", {0x6E, 0x67, 0x72}},
      {"tag alone", {0x6E, 0x67, 0x72, 0x57}},
      {"header cut short", Bytes(kTwoSquares.begin(), kTwoSquares.begin() + 35)},
      {"tag big-endian", with(0, 0x57)},
      // A count beyond the handle would read past its end.
      {"count too large", with(12, 0x03)},
      {"count huge", with(15, 0x80)},
      {"rectangles cut short", Bytes(kTwoSquares.begin(), kTwoSquares.end() - 1)},
      {"other header size", with(4, 0x28)},
      {"reversed rectangle", with(60, 0x00)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VRegionShape region(1, 2, 3, 4);
    const HRGN before = region.GetHandle(false);
    const VMemoryHandle handle = HandleOf(c.bytes);
    region.SetFromRegionHandle(handle);
    EXPECT_EQ(region.GetHandle(false), before);
    EXPECT_EQ(BoxOf(region), (Box{1, 2, 3, 4}));
    // Refusal must also release any lock taken to read the bytes.
    EXPECT_FALSE(gMemoryManager->IsLocked(handle));
    gMemoryManager->DisposeHandle(handle);
  }
}

}  // namespace

}  // namespace vregion_shape_test
