/*
 * Checks that points change, compare and copy as plain pairs of 32-bit integers. Tables pair a
 * starting point with one change and the expected result, read back through Get by Coordinates. A
 * recording subclass shows that the single-coordinate setters go through the virtual Set, and the
 * last test moves the original to show that its copies stay put.
 */
#include "foundation/geometry/VPoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

namespace vpoint_test {

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Carries equality and stream output so that a failed EXPECT_EQ can compare and print both
// coordinates at once.
struct XY {
  int32_t x;
  int32_t y;
  bool operator==(const XY&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const XY& p) {
    return out << "(" << p.x << ", " << p.y << ")";
  }
};

XY Coordinates(const VPoint& point) {
  XY xy{};
  point.Get(&xy.x, &xy.y);
  return xy;
}

TEST(VPointTest, SetOffsetAndTheSingleCoordinateSetters) {
  struct Case {
    const char* name;
    XY start;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(VPoint&);
    XY expected;
  };
  const Case kCases[] = {
      {"Set", {1, 2}, [](VPoint& p) { p.Set(-7, 9); }, {-7, 9}},
      {"Offset", {10, 20}, [](VPoint& p) { p.Offset(-15, 5); }, {-5, 25}},
      {"Offset by nothing", {3, 4}, [](VPoint& p) { p.Offset(0, 0); }, {3, 4}},
      {"SetX keeps y", {3, 4}, [](VPoint& p) { p.SetX(-1); }, {-1, 4}},
      {"SetY keeps x", {3, 4}, [](VPoint& p) { p.SetY(-1); }, {3, -1}},
      // Wraps at 32 bits instead of overflowing.
      {"Offset past the top", {kMax, kMin}, [](VPoint& p) { p.Offset(1, -1); }, {kMin, kMax}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    VPoint point(c.start.x, c.start.y);
    c.change(point);
    EXPECT_EQ(Coordinates(point), c.expected);
  }
}

// Derived points see every change of a single coordinate through Set.
TEST(VPointTest, SetXAndSetYGoThroughTheVirtualSet) {
  class SpyPoint : public VPoint {
   public:
    SpyPoint() : VPoint(1, 2) {}
    void Set(int32_t x, int32_t y) override {
      calls.push_back({x, y});
      // Forwarding keeps the stored values current: SetX(5) turns (1, 2) into (5, 2), so SetY(6)
      // then records (5, 6). Without it the second call would record (1, 6).
      VPoint::Set(x, y);
    }
    std::vector<XY> calls;
  };
  SpyPoint point;
  point.SetX(5);
  point.SetY(6);
  EXPECT_EQ(point.calls, (std::vector<XY>{{5, 2}, {5, 6}}));
}

TEST(VPointTest, EqualsComparesBothCoordinates) {
  struct Case {
    XY a;
    XY b;
    bool equal;
  };
  const Case kCases[] = {
      {{1, 2}, {1, 2}, true},
      {{1, 2}, {2, 2}, false},
      {{1, 2}, {1, 3}, false},
      {{1, 2}, {2, 1}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y);
    VPoint a(c.a.x, c.a.y);
    VPoint b(c.b.x, c.b.y);
    EXPECT_EQ(a.Equals(b), c.equal);
    EXPECT_EQ(a.NotEquals(b), !c.equal);
  }
}

TEST(VPointTest, CopiesAreIndependent) {
  VPoint original(4, 5);
  // Copy hands ownership to the caller, so the unique_ptr frees the point when the test ends.
  std::unique_ptr<VPoint> heapCopy(original.Copy());
  VPoint valueCopy(original);
  VPoint assigned(0, 0);
  assigned = original;
  // Moves the original to (5, 6) after copying; a copy sharing its state would no longer read (4,
  // 5).
  original.Offset(1, 1);

  EXPECT_TRUE(heapCopy->IsOnHeap());
  for (const VPoint* copy : {heapCopy.get(), &valueCopy, &assigned}) {
    EXPECT_EQ(Coordinates(*copy), (XY{4, 5}));
  }
}

}  // namespace

}  // namespace vpoint_test
