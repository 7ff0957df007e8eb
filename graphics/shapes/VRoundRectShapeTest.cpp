/*
 * Checks that the rounded rectangle leaves its corner sizes alone while the rectangle part is
 * normalized, combined or copied.
 */
#include "graphics/shapes/VRoundRectShape.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(VRoundRectShapeTest, TheRectangleTakesMagnitudesAndTheCornersStayAsGiven) {
  struct Case {
    int32_t width, height, cornerWidth, cornerHeight;
    int32_t storedWidth, storedHeight;
  };
  // The last two columns are the size expected after construction: -20 by -10 is stored as 20 by
  // 10 with the origin still at 1, 2.
  const Case kCases[] = {
      {20, 10, 4, 6, 20, 10},
      {-20, -10, 4, 6, 20, 10},
      {20, 10, -4, 0, 20, 10},  // corner sizes are not fixed up
      {20, 10, 40, 30, 20, 10},  // nor cut to the rectangle
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " corners "
                                    << c.cornerWidth << "x" << c.cornerHeight);
    VRoundRectShape rect(1, 2, c.width, c.height, c.cornerWidth, c.cornerHeight);
    EXPECT_EQ(rect.GetLeft(), 1);
    EXPECT_EQ(rect.GetTop(), 2);
    EXPECT_EQ(rect.GetWidth(), c.storedWidth);
    EXPECT_EQ(rect.GetHeight(), c.storedHeight);
    EXPECT_EQ(rect.GetCornerWidth(), c.cornerWidth);
    EXPECT_EQ(rect.GetCornerHeight(), c.cornerHeight);
  }
}

TEST(VRoundRectShapeTest, CombiningChangesTheRectangleAndKeepsTheCorners) {
  VRoundRectShape rect(0, 0, 10, 10, 3, 4);
  // The far edges become 15, the larger of 10 and 5 + 10.
  rect.UnionWith(VRectShape(5, 5, 10, 10));
  EXPECT_TRUE(rect.Equals(VRectShape(0, 0, 15, 15)));
  // The two rectangles do not meet, so the result equals a default rectangle, yet the corner sizes
  // survive even that.
  rect.IntersectWith(VRectShape(20, 20, 1, 1));
  EXPECT_TRUE(rect.Equals(VRectShape()));
  EXPECT_EQ(rect.GetCornerWidth(), 3);
  EXPECT_EQ(rect.GetCornerHeight(), 4);
}

TEST(VRoundRectShapeTest, CopiesCarryTheCorners) {
  VRoundRectShape original(1, 2, 3, 4, 5, 6);
  VRoundRectShape copy(original);
  // Starts with zeros throughout, so each value checked below must have come from the assignment.
  VRoundRectShape assigned(0, 0, 0, 0, 0, 0);
  assigned = original;
  for (const VRoundRectShape* rect : {&copy, &assigned}) {
    EXPECT_TRUE(rect->Equals(VRectShape(1, 2, 3, 4)));
    EXPECT_EQ(rect->GetCornerWidth(), 5);
    EXPECT_EQ(rect->GetCornerHeight(), 6);
  }
}

}  // namespace
