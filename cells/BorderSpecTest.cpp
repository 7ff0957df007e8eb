/*
 * Checks the border line as a plain value: colour packing, the kinds that count as double,
 * mirroring, and the two reset states on single lines and on whole sets. Expected values are
 * written out as bytes, so a changed constant or byte order shows up here.
 */
#include "cells/BorderSpec.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/port/VGraphicsModule.h"

namespace {

TEST(BorderSpecTest, ColourTakesTheDefaultTripleAsMinusOne) {
  struct Case {
    BorderSpec spec;
    int32_t color;
  };
  // The number reads blue, green, red from its high end: red 255 alone is 0x0000FF and blue 255
  // alone is 0xFF0000.
  const Case kCases[] = {
      {{1, 1, 2, 3}, BorderSpec::kDefaultColor},
      {{1, 255, 0, 0}, 0x0000FF},
      {{1, 0, 0, 255}, 0xFF0000},
      {{1, 0x11, 0x22, 0x33}, 0x332211},
      {{1, 1, 2, 4}, 0x040201},  // one byte off the default is a colour
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(c.spec.GetColor(), c.color);
    // Starts from 9, 9, 9, which no case expects, so a byte that SetColor left untouched would
    // show.
    BorderSpec set(c.spec.kind, 9, 9, 9);
    set.SetColor(c.color);
    EXPECT_EQ(set, c.spec);
  }
}

TEST(BorderSpecTest, DoublesAndMirroringByKind) {
  struct Case {
    uint8_t kind;
    bool isDouble;
    uint8_t mirrored;
  };
  // Takes both ends of the double range, 7 and 12, with their neighbours 6 and 13; only 8 and 9
  // change under Mirror.
  const Case kCases[] = {{0, false, 0},  {1, false, 1},  {6, false, 6},  {7, true, 7},
                         {8, true, 9},   {9, true, 8},   {12, true, 12}, {13, false, 13},
                         {255, false, 255}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(int(c.kind));
    BorderSpec spec(c.kind, 10, 20, 30);
    EXPECT_EQ(spec.IsDouble(), c.isDouble);
    spec.Mirror();
    EXPECT_EQ(spec, BorderSpec(c.mirrored, 10, 20, 30));
  }
}

TEST(BorderSpecTest, NoneAndNoLineOnSpecsAndSets) {
  // Starting at 1 makes the sum 3, so the check below fails if the call writes nothing.
  uint8_t r = 1, g = 1, b = 1;
  SplitStandardColor(10, &r, &g, &b);
  ASSERT_EQ(r + g + b, 0) << "colour code 10 is black";
  const BorderSpec none(255, 1, 2, 3);
  const BorderSpec noLine(0, 0, 0, 0);

  // Neither the kind nor the colour matches a reset state, so each reset has to write all four
  // bytes.
  BorderSpec spec(4, 7, 7, 7);
  spec.SetNoLine();
  EXPECT_EQ(spec, noLine);
  spec.SetNone();
  EXPECT_EQ(spec, none);
  EXPECT_EQ(BorderSpec(), none);

  BorderSet set{};
  set.SetNoLine();
  for (const BorderSpec& side : {set.left, set.innerVertical, set.right, set.top,
                                 set.innerHorizontal, set.bottom}) {
    EXPECT_EQ(side, noLine);
  }
  set.SetNone();
  // Never reset explicitly: it shows that a default-constructed set already equals one after
  // SetNone.
  BorderSet expected;
  for (BorderSpec* side : {&expected.left, &expected.innerVertical, &expected.right,
                           &expected.top, &expected.innerHorizontal, &expected.bottom}) {
    EXPECT_EQ(*side, none);
  }
  EXPECT_TRUE(set == expected);
  // Every side and every byte of it takes part in the comparison.
  for (BorderSpec* side : {&expected.left, &expected.innerVertical, &expected.right,
                           &expected.top, &expected.innerHorizontal, &expected.bottom}) {
    for (uint8_t BorderSpec::*byte :
         {&BorderSpec::kind, &BorderSpec::red, &BorderSpec::green, &BorderSpec::blue}) {
      const BorderSpec kept = *side;
      // Unsigned bytes wrap, so the kind 255 becomes 0 and still differs from the kept value. Each
      // byte is put back before the next is tried, so every difference is seen alone.
      ++(side->*byte);
      EXPECT_TRUE(set != expected);
      EXPECT_FALSE(side->Equals(kept));
      *side = kept;
    }
  }
  EXPECT_TRUE(set == expected);
}

}  // namespace
