/*
 * Checks that an oval is stored as its rectangle, with negative sizes turned into magnitudes while
 * left and top stay put, and that point tests go by that rectangle.
 */
#include "graphics/shapes/VOvalShape.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/geometry/VPoint.h"

namespace {

TEST(VOvalShapeTest, CarriesItsRectangleWithSizesAsMagnitudes) {
  struct Case {
    int32_t width;
    int32_t height;
    int32_t storedWidth;
    int32_t storedHeight;
  };
  const Case kCases[] = {{8, 6, 8, 6}, {-8, 6, 8, 6}, {8, -6, 8, 6}, {0, -6, 0, 6}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    VOvalShape oval(-2, 3, c.width, c.height);
    EXPECT_EQ(oval.GetLeft(), -2);
    EXPECT_EQ(oval.GetTop(), 3);
    EXPECT_EQ(oval.GetWidth(), c.storedWidth);
    EXPECT_EQ(oval.GetHeight(), c.storedHeight);
  }
}

// The point tests are the rectangle's: the oval does not refine them.
TEST(VOvalShapeTest, PointTestsUseTheRectangle) {
  VOvalShape oval(0, 0, 10, 10);
  // The corner (0, 0) lies outside the inscribed oval yet counts as contained; the opposite corner
  // (10, 10) does not.
  EXPECT_TRUE(oval.ContainsPoint(VPoint(0, 0)));
  EXPECT_FALSE(oval.ContainsPoint(VPoint(10, 10)));
  EXPECT_TRUE(VOvalShape().IsEmpty());
}

}  // namespace
