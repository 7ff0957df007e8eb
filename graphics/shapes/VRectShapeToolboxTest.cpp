/*
 * Checks the conversions between the rectangle, held as origin and size, and ToolboxRect, held as
 * four 16-bit edges. Reading one in cannot lose anything, while writing one out cuts each edge to
 * its low 16 bits, so a round trip is exact only for edges that fit.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/shapes/VRectShape.h"
#include "platform/tbport/ToolboxTypes.h"

namespace {

TEST(VRectShapeToolbox, FromToolboxRectTakesEdges) {
  struct Case {
    const char* name;
    ToolboxRect rect;  // top, left, bottom, right
    int32_t left, top, width, height;
  };
  // The initialisers run top, left, bottom, right, so {20, 10, 70, 40} is left 10, top 20, width
  // 40 - 10 and height 70 - 20.
  const Case kCases[] = {
      {"ordinary", {20, 10, 70, 40}, 10, 20, 30, 50},
      {"negative edges", {-30, -20, -10, 5}, -20, -30, 25, 20},
      {"crossed edges keep negative sizes", {50, 40, 10, 30}, 40, 50, -10, -40},
      {"widest 16-bit span", {-32768, -32768, 32767, 32767}, -32768, -32768, 65535, 65535},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const VRectShape shape(c.rect);
    EXPECT_EQ(shape.GetLeft(), c.left);
    EXPECT_EQ(shape.GetTop(), c.top);
    EXPECT_EQ(shape.GetWidth(), c.width);
    EXPECT_EQ(shape.GetHeight(), c.height);
  }
}

TEST(VRectShapeToolbox, ToToolboxRectKeepsLow16BitsOfEachEdge) {
  struct Case {
    const char* name;
    int32_t left, top, width, height;
    ToolboxRect expected;  // top, left, bottom, right
  };
  // An edge moves by multiples of 65536 until it fits: 32770 becomes -32766, 70000 becomes 4464
  // and -40000 becomes 25536.
  const Case kCases[] = {
      {"fits", 10, 20, 30, 50, {20, 10, 70, 40}},
      {"right edge just over 32767", 32760, 0, 10, 5, {0, 32760, 5, -32766}},
      {"left and right over 65535", 70000, 5, 100, 1, {5, 4464, 6, 4564}},
      {"bottom edge over 32767", 0, 32767, 4, 1, {32767, 0, -32768, 4}},
      {"negative beyond 16 bits", -40000, -1, 10, 2, {-1, 25536, 1, 25546}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VRectShape shape(c.left, c.top, c.width, c.height);
    ToolboxRect rect{1, 2, 3, 4};
    shape.ToToolboxRect(&rect);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
    EXPECT_EQ(rect.right, c.expected.right);
  }
}

TEST(VRectShapeToolbox, RoundTripWithin16Bits) {
  // Held in between as left -200, top -100, width 600 and height 400.
  const ToolboxRect original{-100, -200, 300, 400};
  ToolboxRect back;
  VRectShape(original).ToToolboxRect(&back);
  EXPECT_EQ(back, original);
}

}  // namespace
