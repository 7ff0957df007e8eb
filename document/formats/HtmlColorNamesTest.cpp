/*
 * Checks the colour table against the list it comes from, and HtmlColorName against both. ReadList
 * parses the list anew for the first two tests, while the last one works from fixed cases and
 * covers the hexadecimal form, the quoting and the ignored top byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "document/formats/HtmlColorNames.h"
#include "document/formats/HtmlColorTablePrivate.h"

namespace {

// The components are int32_t because stream extraction into a uint8_t would read one character,
// not a number.
struct Listed {
  std::string name;
  int32_t red;
  int32_t green;
  int32_t blue;
};

/// The list the table is generated from, comments left out.
std::vector<Listed> ReadList() {
  std::vector<Listed> colors;
  std::ifstream in(SHEETPACK_HTML_COLOR_LIST);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Listed color;
    fields >> color.name >> color.red >> color.green >> color.blue;
    colors.push_back(color);
  }
  return colors;
}

// Packs red lowest, as HtmlColorName unpacks it: (1, 2, 3) gives 0x030201, which is written
// "#010203".
uint32_t Rgb(int32_t red, int32_t green, int32_t blue) {
  return static_cast<uint32_t>(red | green << 8 | blue << 16);
}

TEST(HtmlColorNames, TheTableIsTheList) {
  const std::vector<Listed> list = ReadList();
  // Must stop the test on failure: the loop indexes the list up to kColorCount, which is 140 too.
  // A list that cannot be opened arrives here empty.
  ASSERT_EQ(list.size(), 140u) << "read from " << SHEETPACK_HTML_COLOR_LIST;
  for (int32_t i = 0; i < html_colors::kColorCount; ++i) {
    const html_colors::ColorEntry& entry = html_colors::kColors[i];
    const Listed& listed = list[static_cast<size_t>(i)];
    SCOPED_TRACE(listed.name);
    EXPECT_EQ(entry.name, listed.name);
    EXPECT_EQ(entry.red, listed.red);
    EXPECT_EQ(entry.green, listed.green);
    EXPECT_EQ(entry.blue, listed.blue);
  }
}

// Every listed colour is named by the first name it has in the list, and
// only names are unquoted.
TEST(HtmlColorNames, EveryColourTakesItsFirstName) {
  std::map<uint32_t, std::string> first;
  for (const Listed& color : ReadList()) {
    // emplace leaves an existing key alone, so the earlier of two names for one colour stays. The
    // 140 entries shrink to 138 keys.
    first.emplace(Rgb(color.red, color.green, color.blue), color.name);
  }
  ASSERT_EQ(first.size(), 138u) << "aqua is cyan and fuchsia magenta";
  for (const auto& [color, name] : first) {
    EXPECT_EQ(HtmlColorName(color, false), name);
    EXPECT_EQ(HtmlColorName(color, true), name);
  }
}

TEST(HtmlColorNames, ColoursWithoutANameAreHexadecimal) {
  const struct {
    uint32_t color;
    bool quoted;
    const char* name;
  } cases[] = {
      {Rgb(171, 205, 239), false, "#ABCDEF"},
      {Rgb(171, 205, 239), true, "\"#ABCDEF\""},
      {Rgb(255, 255, 255), false, "white"},
      {Rgb(255, 255, 255), true, "white"},
      {Rgb(0, 255, 255), false, "aqua"},
      {Rgb(255, 0, 255), true, "fuchsia"},
      {Rgb(211, 211, 211), false, "lightgrey"},
      {Rgb(128, 128, 128), false, "gray"},
      {Rgb(1, 2, 3), false, "#010203"},
      {Rgb(0, 0, 1), true, "\"#000001\""},
      // The top byte is no part of the colour: "no colour" reads as white.
      {0xDFFFFFFF, false, "white"},
      {0xFF0000FF, true, "red"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HtmlColorName(c.color, c.quoted), c.name) << std::hex << c.color;
  }
}

}  // namespace
