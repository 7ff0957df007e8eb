/*
 * Checks CharInClass against a second, independent table of ranges. Each class is tried with the
 * 256 possible bytes, so a character wrongly let in shows up as well as one wrongly left out. Two
 * class numbers outside the table must match nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "services/VEnvironment.h"

namespace {

// The characters 0 to 255 of each class, as inclusive ranges.
struct Range {
  int32_t lowest;
  int32_t highest;
};

// An empty list gives false for any character, which is what the classes outside the table expect.
bool InRanges(int32_t character, std::initializer_list<Range> ranges) {
  for (const Range& range : ranges) {
    if (range.lowest <= character && character <= range.highest) return true;
  }
  return false;
}

TEST(VEnvironmentCharClassesTest, EveryCharacterOfEveryClass) {
  struct Case {
    int32_t charClass;
    std::initializer_list<Range> members;
  };
  const Case kCases[] = {
      {VEnvironment::kCharClassPrintable, {{9, 9}, {13, 13}, {32, 126}, {128, 255}}},
      {VEnvironment::kCharClassAlphanumeric,
       {{'0', '9'}, {'a', 'z'}, {'A', 'Z'}, {128, 159}, {174, 174}, {190, 190}, {203, 207},
        {'_', '_'}}},
      {VEnvironment::kCharClassAlphabetic,
       {{'a', 'z'}, {'A', 'Z'}, {128, 159}, {174, 174}, {190, 190}, {203, 207}, {'_', '_'}}},
      {VEnvironment::kCharClassIdentifier, {{'0', '9'}, {'a', 'z'}, {'A', 'Z'}, {'_', '_'}}},
      {VEnvironment::kCharClassIdentifierStart, {{'a', 'z'}, {'A', 'Z'}, {'_', '_'}}},
      {VEnvironment::kCharClassDigit, {{'0', '9'}}},
      // Classes outside the table take nothing.
      {6, {}},
      {-1, {}},
  };
  for (const Case& c : kCases) {
    // The counter is wider than a byte on purpose: a uint8_t would wrap from 255 to 0 and the loop
    // would not end.
    for (int32_t character = 0; character <= 255; ++character) {
      EXPECT_EQ(VEnvironment::CharInClass(static_cast<uint8_t>(character), c.charClass),
                InRanges(character, c.members))
          << "class " << c.charClass << ", character " << character;
    }
  }
}

}  // namespace
