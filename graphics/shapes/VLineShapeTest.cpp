/*
 * Checks how a line becomes a rectangle and a direction flag: from two end points, from a signed
 * height and through copying. LineOf flattens a shape into a Line, so one comparison covers all
 * five values and a failure prints them together.
 */
#include "graphics/shapes/VLineShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

struct Line {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  bool rising;
  bool operator==(const Line&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Line& l) {
    return out << "(" << l.left << ", " << l.top << ", " << l.width << ", " << l.height
               << (l.rising ? ", rising)" : ", falling)");
  }
};

Line LineOf(const VLineShape& line) {
  return {line.GetLeft(), line.GetTop(), line.GetWidth(), line.GetHeight(), line.IsRising()};
}

TEST(VLineShapeTest, TheLeftEndPointBecomesTheOrigin) {
  struct Case {
    int32_t x1, y1, x2, y2;
    Line expected;
  };
  // In the first row x1 = 10 lies right of x2 = 0, so the ends swap: the origin is (0, 5), the
  // width 10 and the height |20 - 5| = 15. The left y 5 is not >= 20, so the line falls.
  const Case kCases[] = {
      {10, 20, 0, 5, {0, 5, 10, 15, false}},   // falls to the right
      {0, 20, 10, 5, {0, 20, 10, 15, true}},   // rises to the right
      {10, 5, 0, 20, {0, 20, 10, 15, true}},   // the same, given right to left
      {0, 7, 30, 7, {0, 7, 30, 0, true}},      // horizontal
      {4, 9, 4, 1, {4, 9, 0, 8, true}},        // vertical: the first end is kept
      {4, 1, 4, 9, {4, 1, 0, 8, false}},
      {-5, -5, -10, 10, {-10, 10, 5, 15, true}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2
                                    << ")");
    EXPECT_EQ(LineOf(VLineShape(c.x1, c.y1, c.x2, c.y2)), c.expected);
  }
  EXPECT_EQ(LineOf(VLineShape()), (Line{0, 0, 0, 0, false}));
}

TEST(VLineShapeTest, SetSizeTakesTheDirectionFromTheHeightsSign) {
  struct Case {
    int32_t width;
    int32_t height;
    Line expected;
  };
  const Case kCases[] = {
      {10, 15, {3, 4, 10, 15, true}},
      {10, -15, {3, 4, 10, 15, false}},
      {10, 0, {3, 4, 10, 0, true}},
      {-10, 5, {3, 4, -10, 5, true}},  // the width is stored as given
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // This line starts out 2 x 2 and falling, as 4 >= 6 is false, so the rising rows prove that
    // SetSize sets the flag. The origin (3, 4) has to stay.
    VLineShape line(3, 4, 5, 6);
    line.SetSize(c.width, c.height);
    EXPECT_EQ(LineOf(line), c.expected);
  }
}

TEST(VLineShapeTest, CopiesCarryTheDirection) {
  VLineShape falling(10, 20, 0, 5);
  VLineShape copy(falling);
  // Starts out rising, so the assignment has a flag to overwrite.
  VLineShape assigned(0, 20, 10, 5);
  assigned = falling;
  EXPECT_EQ(LineOf(copy), (Line{0, 5, 10, 15, false}));
  EXPECT_EQ(LineOf(assigned), (Line{0, 5, 10, 15, false}));
}

}  // namespace
