/*
 * Checks how both VArcShape constructors reduce and store angles, and that copying and assigning
 * keep them. Tables pair the given angles with the held ones, where a full turn is pi.
 */
#include "graphics/shapes/VArcShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(VArcShapeTest, WholeDegreesAreReducedAndHeldWithATurnOfPi) {
  struct Case {
    int16_t start;
    int16_t arc;
    double heldStart;
    double heldArc;
  };
  const Case kCases[] = {
      {0, 90, 0.0, kPi / 4},
      {-90, 90, 3 * kPi / 4, kPi / 4},  // 270 degrees
      {450, 180, kPi / 4, kPi / 2},     // 90 degrees
      {360, 360, 0.0, 0.0},
      {-360, -720, 0.0, 0.0},
      {-450, -90, 3 * kPi / 4, -kPi / 4},  // a negative arc stays negative
      {30, -400, kPi / 12, -kPi / 9},      // -400 keeps its sign: -40 degrees
      {32767, -32768, 7 * kPi / 360, -8 * kPi / 360},  // 7 and -8 degrees
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " arc " << c.arc);
    // The negative width shows that the rectangle is put in order: -30 is reported as 30.
    VArcShape arc(1, 2, -30, 40, c.start, c.arc);
    EXPECT_DOUBLE_EQ(arc.GetStartAngle(), c.heldStart);
    EXPECT_DOUBLE_EQ(arc.GetArcAngle(), c.heldArc);
    EXPECT_EQ(arc.GetWidth(), 30);
    EXPECT_EQ(arc.GetHeight(), 40);
  }
}

TEST(VArcShapeTest, HeldAnglesAreReducedModuloPi) {
  struct Case {
    double start;
    double arc;
    double heldStart;
    double heldArc;
  };
  const Case kCases[] = {
      {kPi / 4, kPi / 2, kPi / 4, kPi / 2},
      {-kPi / 4, -kPi / 4, 3 * kPi / 4, -kPi / 4},
      {5 * kPi / 4, 3 * kPi / 2, kPi / 4, kPi / 2},
      {-5 * kPi / 4, -3 * kPi / 2, 3 * kPi / 4, -kPi / 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " arc " << c.arc);
    VArcShape arc(0, 0, 10, 10, c.start, c.arc);
    // A tolerance is needed here, as multiples of pi are rounded before fmod takes the remainder.
    EXPECT_NEAR(arc.GetStartAngle(), c.heldStart, 1e-12);
    EXPECT_NEAR(arc.GetArcAngle(), c.heldArc, 1e-12);
  }
}

TEST(VArcShapeTest, CopiesCarryTheAngles) {
  // The casts pick the constructor that takes degrees; plain int arguments would convert equally
  // well to int16_t and double, and the call would be ambiguous.
  VArcShape original(1, 2, 3, 4, int16_t{90}, int16_t{-45});
  VArcShape copy(original);
  VArcShape assigned(0, 0, 0, 0, 0.0, 0.0);
  assigned = original;
  for (const VArcShape* arc : {&copy, &assigned}) {
    EXPECT_DOUBLE_EQ(arc->GetStartAngle(), kPi / 4);
    EXPECT_DOUBLE_EQ(arc->GetArcAngle(), -kPi / 8);
    // The rectangle is copied too: 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(arc->GetRight(), 4);
    EXPECT_EQ(arc->GetBottom(), 6);
  }
}

}  // namespace
