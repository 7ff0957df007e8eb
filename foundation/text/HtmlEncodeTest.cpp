// One character in its HTML form.

#include "foundation/text/HtmlEncode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Copies the answer out by its count byte, so the result survives the next call: '&' comes back as
// 5 followed by the five characters of "&amp;".
std::string Encoded(uint32_t code) {
  const uint8_t* text = HtmlEncodeChar(code);
  return std::string(text + 1, text + 1 + text[0]);
}

TEST(HtmlEncode, EachCharacterTakesItsForm) {
  struct Case {
    uint32_t code;
    const char* expected;
  };
  // 0x3A2 is the unassigned gap between the Greek capitals rho (0x3A1) and sigma (0x3A3), so a
  // search among named neighbours must miss it.
  const Case kCases[] = {
      {'a', "a"},
      {'\'', "'"},
      {' ', " "},
      {127, "\x7F"},
      {'&', "&amp;"},
      {'"', "&quot;"},
      {'<', "&lt;"},
      {'>', "&gt;"},
      {13, "<br>"},
      {10, "&#10;"},
      {9, "&#9;"},
      {0, "&#0;"},
      {0x80, "&#128;"},
      {0xA0, "&nbsp;"},
      {0xE9, "&eacute;"},
      {0xFF, "&yuml;"},
      {0x192, "&fnof;"},
      {0x3A2, "&#930;"},
      {0x3D1, "&thetasym;"},
      {0x416, "&#1046;"},
      {0x20AC, "&euro;"},
      {0x2666, "&diams;"},
      {0x263A, "&#9786;"},
      {0xFFFF, "&#65535;"},
      {0x1F600, "&#128512;"},
      {0x10FFFF, "&#1114111;"},
      // A surrogate half alone is no character.
      {0xD83D, "&#65533;"},
      {0xDE00, "&#65533;"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Encoded(c.code), c.expected);
  }
}

// The 252 entities of HTML 4.01, no more and no fewer, each found by the
// search.
TEST(HtmlEncode, EveryEntityIsFound) {
  int32_t named = 0;
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    const std::string text = Encoded(code);
    // The size check keeps text[1] within a real entity, the '#' test drops numeric references,
    // and "<br>" fails on its first character.
    if (text.size() > 2 && text[0] == '&' && text[1] != '#') ++named;
  }
  EXPECT_EQ(named, 252);
}

TEST(HtmlEncode, TheNextCallOverwritesTheAnswer) {
  const uint8_t* first = HtmlEncodeChar(0xE9);
  const uint8_t* second = HtmlEncodeChar('x');
  // Compares addresses, not text: both calls must answer with the same buffer.
  EXPECT_EQ(first, second);
  EXPECT_EQ(Encoded('x'), "x");
}

}  // namespace
