/*
 * Checks the rectangle's rules at its borders: which edges belong to it, what negative sizes mean
 * and what happens near the ends of the 32-bit range. Box holds the four numbers of a shape, BoxOf
 * reads them back for comparison, and Sized builds shapes whose sizes may be negative. Point tests
 * treat the right and bottom edges as outside, while intersection counts them as touching, so the
 * two tables expect different answers at the same edge.
 */
#include "foundation/geometry/VShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "foundation/geometry/VPoint.h"

namespace vshape_test {

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Equality and stream output let one EXPECT_EQ compare a whole rectangle and print it on failure.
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

// A shape with sizes stored exactly as given, negative ones included.
class Sized : public VShape {
 public:
  // Goes through SetSize because the four-argument VShape constructor would turn a width of -5
  // into 5.
  explicit Sized(Box box) {
    SetOrigin(box.left, box.top);
    SetSize(box.width, box.height);
  }
};

TEST(VShapeTest, TheConstructorStoresMagnitudesWhileSetSizeStoresSizesAsGiven) {
  VShape made(5, 5, -3, -4);
  EXPECT_EQ(BoxOf(made), (Box{5, 5, 3, 4}));
  EXPECT_FALSE(made.IsEmpty());

  // The same numbers as in the constructor above now stay negative, which makes the shape empty.
  made.SetSize(-3, -4);
  EXPECT_EQ(BoxOf(made), (Box{5, 5, -3, -4}));
  EXPECT_TRUE(made.IsEmpty());

  // The most negative size has no magnitude in 32 bits: it stays, and empty.
  VShape extreme(0, 0, kMin, 7);
  EXPECT_EQ(BoxOf(extreme), (Box{0, 0, kMin, 7}));
  EXPECT_TRUE(extreme.IsEmpty());

  EXPECT_EQ(BoxOf(VShape()), (Box{0, 0, 0, 0}));
}

TEST(VShapeTest, ContainsPointIsHalfOpen) {
  struct Case {
    Box shape;
    int32_t x;
    int32_t y;
    bool inside;
  };
  // A shape at 10 with width 5 covers 10 to 14. With width -5 its right edge is 5, and 7 fails
  // because it lies left of 10. In the last row the right edge is kMax + 9, which only a 64-bit
  // sum can hold.
  const Case kCases[] = {
      {{10, 10, 5, 5}, 10, 10, true},   // top-left corner
      {{10, 10, 5, 5}, 14, 14, true},   // last pixel
      {{10, 10, 5, 5}, 15, 12, false},  // right edge
      {{10, 10, 5, 5}, 12, 15, false},  // bottom edge
      {{10, 10, 5, 5}, 9, 12, false},
      {{10, 10, 5, 5}, 12, 9, false},
      {{10, 10, 0, 5}, 10, 10, false},  // no width
      {{10, 10, -5, 5}, 7, 12, false},  // negative width covers nothing
      {{-20, -20, 10, 10}, -11, -11, true},
      // The right edge lies beyond 32 bits; the point is still inside.
      {{kMax - 1, 0, 10, 1}, kMax, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " in " << c.shape.left << ","
                                    << c.shape.top << "," << c.shape.width << ","
                                    << c.shape.height);
    EXPECT_EQ(Sized(c.shape).ContainsPoint(VPoint(c.x, c.y)), c.inside);
  }
}

TEST(VShapeTest, ContainsRelativeMeasuresFromTheTopLeftCorner) {
  struct Case {
    int32_t x;
    int32_t y;
    bool inside;
  };
  const Case kCases[] = {
      {0, 0, true}, {4, 4, true}, {5, 0, false}, {0, 5, false}, {-1, 0, false}, {10, 10, false},
  };
  // Placed away from zero so that the two kinds of coordinates differ: (10, 10) is this shape's
  // corner in absolute terms, but lies outside when measured from that corner.
  const VShape shape(10, 10, 5, 5);
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(shape.ContainsRelative(VPoint(c.x, c.y)), c.inside);
  }
}

TEST(VShapeTest, InsetMovesEveryEdgeAndClampsNothing) {
  struct Case {
    Box shape;
    int32_t dx;
    int32_t dy;
    Box expected;
    bool empty;
  };
  // Origins move by the inset and sizes shrink by twice it. Width 4 with dx 3 gives 4 - 6 = -2,
  // stored as it is and reported as empty; left 5 and width 2 with dx -3 give left 2 and width 8.
  const Case kCases[] = {
      {{0, 0, 10, 10}, 2, 3, {2, 3, 6, 4}, false},
      {{0, 0, 4, 4}, 3, 3, {3, 3, -2, -2}, true},
      {{0, 0, 4, 4}, 2, 0, {2, 0, 0, 4}, true},
      {{5, 5, 2, 2}, -3, -1, {2, 4, 8, 4}, false},  // negative insets grow
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "inset " << c.dx << "," << c.dy);
    Sized shape(c.shape);
    shape.Inset(c.dx, c.dy);
    EXPECT_EQ(BoxOf(shape), c.expected);
    EXPECT_EQ(shape.IsEmpty(), c.empty);
  }
}

TEST(VShapeTest, IntersectsCountsSharedEdgesAndCorners) {
  struct Case {
    const char* name;
    Box a;
    Box b;
    bool intersect;
  };
  // The first shape's right edge is 10, so a neighbour starting at 10 touches it and one starting
  // at 11 does not. In 32 bits the edge kMax - 5 + 10 would wrap to kMin + 4, and the overlapping
  // pair near the top would seem apart.
  const Case kCases[] = {
      {"shared corner", {0, 0, 10, 10}, {10, 10, 5, 5}, true},
      {"shared edge", {0, 0, 10, 10}, {10, 0, 5, 5}, true},
      {"one pixel apart", {0, 0, 10, 10}, {11, 0, 5, 5}, false},
      {"below", {0, 0, 10, 10}, {0, 11, 5, 5}, false},
      {"inside", {0, 0, 10, 10}, {2, 2, 1, 1}, true},
      {"left of it", {0, 0, 10, 10}, {-6, 0, 5, 5}, false},
      // A right edge beyond 32 bits does not wrap into a wrong answer.
      {"past the top of the range", {kMax - 5, 0, 10, 10}, {kMax - 2, 0, 1, 1}, true},
      {"opposite ends of the range", {kMax - 5, 0, 10, 10}, {kMin, 0, 10, 10}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Sized a(c.a);
    Sized b(c.b);
    // Asked both ways round, because the answer must not depend on which shape is the receiver.
    EXPECT_EQ(a.Intersects(b), c.intersect);
    EXPECT_EQ(b.Intersects(a), c.intersect);
  }
}

TEST(VShapeTest, ClearEmptiesTheShape) {
  // A nonzero origin shows that Clear resets the position as well as the size.
  VShape shape(3, 4, 5, 6);
  shape.Clear();
  EXPECT_EQ(BoxOf(shape), (Box{0, 0, 0, 0}));
  EXPECT_TRUE(shape.IsEmpty());
}

TEST(VShapeTest, RightAndBottomAreTheExclusiveEdges) {
  // The edges are -5 + 10 = 5 and 7 + 3 = 10, each one past the last coordinate covered.
  VShape shape(-5, 7, 10, 3);
  EXPECT_EQ(shape.GetRight(), 5);
  EXPECT_EQ(shape.GetBottom(), 10);
}

}  // namespace

}  // namespace vshape_test
