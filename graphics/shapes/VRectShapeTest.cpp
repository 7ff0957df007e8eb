/*
 * Checks the rectangle's constructors, comparison, union, intersection and conversion to a Win32
 * RECT with tables of small cases. Box is the plain value on both sides: Sized turns one into a
 * rectangle and BoxOf reads a shape back for comparison. Negative sizes appear throughout because
 * the class stores them as given, and the edge arithmetic has to cope with them. OrderSpy records
 * the virtual setter calls to pin down the order that derived shapes rely on.
 */
#include "graphics/shapes/VRectShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/shapes/VLineShape.h"
#include "platform/win32/GdiObjects.h"

namespace vrect_shape_test {

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Comparable and printable, so a failed EXPECT_EQ shows all four numbers instead of raw bytes.
struct Box {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  bool operator==(const Box&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << ")";
  }
};

Box BoxOf(const VShape& shape) {
  return {shape.GetLeft(), shape.GetTop(), shape.GetWidth(), shape.GetHeight()};
}

// Sizes stored as given, negative ones included.
VRectShape Sized(Box box) {
  // The four-argument constructor would turn a width of -5 into 5, so the sizes go in through
  // SetSize.
  VRectShape rect;
  rect.SetOrigin(box.left, box.top);
  rect.SetSize(box.width, box.height);
  return rect;
}

TEST(VRectShapeTest, Constructors) {
  struct Case {
    const char* name;
    VRectShape rect;
    Box expected;
  };
  const VLineShape falling(0, 0, 10, 20);
  // The direct constructor takes magnitudes, so -7 becomes 7, but FromEdges keeps the sign: 2 - 12
  // = -10 and 3 - 8 = -5.
  const Case kCases[] = {
      {"empty", VRectShape(), {0, 0, 0, 0}},
      {"sizes as magnitudes", VRectShape(5, 6, -7, -8), {5, 6, 7, 8}},
      {"from any shape", VRectShape(falling), {0, 0, 10, 20}},
      {"from a shape with negative sizes", VRectShape(Sized({1, 2, -3, -4})), {1, 2, -3, -4}},
      {"from edges", VRectShape::FromEdges(2, 3, 12, 8), {2, 3, 10, 5}},
      {"from crossed edges", VRectShape::FromEdges(12, 8, 2, 3), {12, 8, -10, -5}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BoxOf(c.rect), c.expected);
  }
}

TEST(VRectShapeTest, UnionWithHoldsBoth) {
  struct Case {
    const char* name;
    Box a;
    Box b;
    Box expected;
  };
  // In the disjoint row the right edge is 20 + 5 = 25 and the bottom 10 + 5 = 15, so the union
  // also covers the gap between the two. In the last row the edges of the first box are left 10
  // and right 5, so the union reaches max(5, 2) = 5 and not 10.
  const Case kCases[] = {
      {"overlapping", {0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}},
      {"disjoint", {20, 0, 5, 5}, {0, 10, 5, 5}, {0, 0, 25, 15}},
      {"nested", {0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
      // An empty rectangle is not skipped: its corner still counts.
      {"empty at the origin", {0, 0, 0, 0}, {5, 5, 10, 10}, {0, 0, 15, 15}},
      // A negative width puts the right edge left of the left edge.
      {"negative width", {10, 10, -5, -5}, {0, 0, 2, 2}, {0, 0, 5, 5}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    VRectShape a = Sized(c.a);
    VRectShape& result = a.UnionWith(Sized(c.b));
    // The result must be the receiver itself, so calls can be chained without a copy.
    EXPECT_EQ(&result, &a);
    EXPECT_EQ(BoxOf(a), c.expected);
  }
}

TEST(VRectShapeTest, IntersectWithNeedsAnOverlapWithArea) {
  struct Case {
    const char* name;
    Box a;
    Box b;
    Box expected;
  };
  // Touching edges or corners have no area and give (0, 0, 0, 0), not a flat rectangle at the
  // contact. With a width of -4 at x = 8 the right edge is 4, left of 8, so nothing overlaps. In
  // the last row the first box ends at kMax + 11, which 32-bit arithmetic could not hold; the
  // overlap is still found at kMax - 3.
  const Case kCases[] = {
      {"overlapping", {0, 0, 10, 10}, {5, 3, 10, 10}, {5, 3, 5, 7}},
      {"nested", {0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}},
      {"shared edge only", {0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}},
      {"shared corner only", {0, 0, 10, 10}, {10, 10, 5, 5}, {0, 0, 0, 0}},
      {"disjoint", {0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}},
      {"one is empty", {0, 0, 10, 10}, {5, 5, 0, 5}, {0, 0, 0, 0}},
      {"negative width", {0, 0, 10, 10}, {8, 2, -4, 3}, {0, 0, 0, 0}},
      {"overlap at the top of the range", {kMax - 9, 0, 20, 5}, {kMax - 3, 1, 1, 1},
       {kMax - 3, 1, 1, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    VRectShape a = Sized(c.a);
    VRectShape& result = a.IntersectWith(Sized(c.b));
    EXPECT_EQ(&result, &a);
    EXPECT_EQ(BoxOf(a), c.expected);
  }
}

TEST(VRectShapeTest, EqualsComparesAllFourFields) {
  struct Case {
    Box b;
    bool equal;
  };
  const Box a{1, 2, 3, 4};
  // After the equal row, each row changes a single field, so a comparison that forgot one would
  // fail on exactly that row.
  const Case kCases[] = {
      {{1, 2, 3, 4}, true}, {{0, 2, 3, 4}, false}, {{1, 0, 3, 4}, false},
      {{1, 2, 0, 4}, false}, {{1, 2, 3, 0}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.b.left << "," << c.b.top << "," << c.b.width << ","
                                    << c.b.height);
    EXPECT_EQ(Sized(a).Equals(Sized(c.b)), c.equal);
    EXPECT_EQ(Sized(a).NotEquals(Sized(c.b)), !c.equal);
  }
}

TEST(VRectShapeTest, ToWinRectGivesTheEdges) {
  struct Case {
    Box rect;
    w32::RECT expected;
  };
  // Right and bottom are origin plus size: -5 + 5 = 0, and 10 - 4 = 6 with the negative width left
  // unsorted.
  const Case kCases[] = {
      {{10, 20, 30, 40}, {10, 20, 40, 60}},
      {{-5, -6, 5, 6}, {-5, -6, 0, 0}},
      {{10, 10, -4, -2}, {10, 10, 6, 8}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top);
    w32::RECT rect{};
    Sized(c.rect).ToWinRect(&rect);
    EXPECT_EQ(rect, c.expected);
  }
}

TEST(VRectShapeTest, CopiesAreIndependentValues) {
  VRectShape original(1, 2, 3, 4);
  VRectShape copy(original);
  VRectShape assigned;
  assigned = original;
  // Changing the original after both copies were made shows that neither shares its fields.
  original.Inset(1, 1);
  EXPECT_EQ(BoxOf(copy), (Box{1, 2, 3, 4}));
  EXPECT_EQ(BoxOf(assigned), (Box{1, 2, 3, 4}));
}

// A derived shape that moves content on SetOrigin and scales it on SetSize
// depends on this order; it records what it is told.
class OrderSpy : public VRectShape {
 public:
  void SetOrigin(int32_t x, int32_t y) override {
    // Records first, then forwards, so the getters show the new origin to whatever runs next.
    calls.push_back("origin " + std::to_string(x) + "," + std::to_string(y));
    VRectShape::SetOrigin(x, y);
  }
  void SetSize(int32_t width, int32_t height) override {
    calls.push_back("size " + std::to_string(width) + "," + std::to_string(height));
    VRectShape::SetSize(width, height);
  }
  std::vector<std::string> calls;
};

TEST(VRectShapeTest, CombiningGoesThroughSetOriginThenSetSize) {
  using Calls = std::vector<std::string>;
  struct Case {
    const char* name;
    void (*operation)(OrderSpy&);
    Calls expected;
  };
  // The line from (9, 8) to (2, 3) has the rectangle (2, 3, 7, 5), which explains the first row.
  // Every operation must make exactly one call of each setter, origin before size, even when the
  // intersection is empty.
  const Case kCases[] = {
      {"Assign", [](OrderSpy& s) { s.Assign(VLineShape(9, 8, 2, 3)); },
       Calls{"origin 2,3", "size 7,5"}},
      {"UnionWith", [](OrderSpy& s) { s.UnionWith(VRectShape(5, 5, 10, 10)); },
       Calls{"origin 0,0", "size 15,15"}},
      {"IntersectWith", [](OrderSpy& s) { s.IntersectWith(VRectShape(5, 5, 10, 10)); },
       Calls{"origin 5,5", "size 5,5"}},
      {"IntersectWith nothing", [](OrderSpy& s) { s.IntersectWith(VRectShape(10, 0, 5, 5)); },
       Calls{"origin 0,0", "size 0,0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    OrderSpy spy;
    // Gives the spy its starting size of 10 by 10 without an entry in the record.
    spy.VRectShape::SetSize(10, 10);
    c.operation(spy);
    EXPECT_EQ(spy.calls, c.expected);
  }
}

}  // namespace

}  // namespace vrect_shape_test
