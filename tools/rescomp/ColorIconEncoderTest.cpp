// The pixel-art form of 'cicn' resources.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/rescomp/ResourceCompiler.h"

namespace rescomp {

namespace color_icon_encoder_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The four ASCII codes packed with the first letter in the highest byte: 0x63 'c', 0x69 'i', 0x63
// 'c', 0x6E 'n'.
constexpr uint32_t kColorIconType = 0x6369636E;  // cicn

// The name given here is the one the expected messages below begin with, so changing it breaks the
// error cases.
CompileResult Compile(const std::string& text) { return CompileSources({{"icons.r", text}}); }

// Empty when the compile succeeded. Every expected message is non-empty, so a source that wrongly
// compiles fails its comparison instead of crashing on Errors()[0].
std::string FirstError(const CompileResult& result) {
  if (!result.diagnostics.HasErrors()) return "";
  return FormatDiagnostic(result.diagnostics.Errors()[0]);
}

// Spaces may fall anywhere, even inside a byte, because digits are paired after the spaces are
// dropped. A lone last digit yields no byte, so the expected texts must hold an even number of
// digits.
Bytes Hex(const std::string& digits) {
  Bytes bytes;
  std::string pending;
  for (char c : digits) {
    if (c == ' ' || c == '\n') continue;
    pending.push_back(c);
    if (pending.size() < 2) continue;
    bytes.push_back(static_cast<uint8_t>(std::stoi(pending, nullptr, 16)));
    pending.clear();
  }
  return bytes;
}

// A 3 x 2 icon: ". r k" over "k r .", '.' outside the mask.
constexpr char kSmallIcon[] = R"(
resource 'cicn' 300 "Small" {
    colors {
        "." none
        "r" 255 0 0
        "k" 0 0 0x12
    }
    pixels {
        ".rk"
        "kr."
    }
    SILHOUETTE
}
)";

// An empty argument simply removes the placeholder word, leaving an icon without that section. The
// 10 is the length of "SILHOUETTE"; if the word were missing from the template, replace would
// throw on npos.
std::string SmallIcon(const std::string& silhouette) {
  std::string text = kSmallIcon;
  text.replace(text.find("SILHOUETTE"), 10, silhouette);
  return text;
}

// The header every 3 x 2 icon shares: the pixel map (row bytes 4 with the
// flag, bounds 0 0 2 3, unpacked, 72 dpi, indexed, 8 bits, one component),
// then the mask and black-and-white bit maps (row bytes 2), then the icon
// data reference.
constexpr char kSmallHeader[] =
    "00000000 8004 0000 0000 0002 0003"
    " 0000 0000 00000000 00480000 00480000 0000 0008 0001 0008 00000000 00000000 00000000"
    " 00000000 0002 0000 0000 0002 0003"
    " 00000000 0002 0000 0000 0002 0003"
    " 00000000";
// Entry 0 white for "none", then the legend's colours in order, each
// component c stored as c * 257.
constexpr char kSmallTable[] =
    "00000000 0000 0002"
    " 0000 FFFF FFFF FFFF"
    " 0001 FFFF 0000 0000"
    " 0002 0000 0000 1212";
// Rows padded to an even 4 bytes with index 0.
constexpr char kSmallPixels[] = "00 01 02 00  02 01 00 00";

TEST(RescompColorIcon, WritesTheHandWrittenImage) {
  struct Case {
    const char* name;
    std::string silhouette;
    const char* silhouetteBits;
  };
  // Bit rows start at the high bit and fill 2 bytes: 011 becomes 0x6000 and 110 becomes 0xC000. In
  // the second case "#.." is 100, so 0x8000, and "..#" is 001, so 0x2000, which differs from the
  // mask and shows that the two are stored separately.
  const Case kCases[] = {
      // The mask: .rk -> 011, kr. -> 110.
      {"silhouette is the mask", "", "6000 C000"},
      {"silhouette as written", "silhouette { \"#..\" \"..#\" }", "8000 2000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CompileResult result = Compile(SmallIcon(c.silhouette));
    ASSERT_FALSE(result.diagnostics.HasErrors()) << FirstError(result);
    ASSERT_EQ(result.image.resources.size(), 1u);
    const auto& record = result.image.resources[0];
    EXPECT_EQ(record.type, kColorIconType);
    EXPECT_EQ(record.id, 300);
    EXPECT_EQ(record.name, "Small");
    // The order matters: the 82-byte header, the mask rows, the silhouette rows, the colour table
    // and last the pixels. The mask is 6000 C000 in both cases, since a written silhouette does
    // not change it.
    const Bytes expected = Hex(std::string(kSmallHeader) + "6000 C000" + c.silhouetteBits +
                               kSmallTable + kSmallPixels);
    EXPECT_EQ(record.data, expected);
  }
}

TEST(RescompColorIcon, BitRowsAndPixelRowsArePaddedToEvenBytes) {
  // 17 pixels: 3 bytes of bits, padded to 4; 17 pixel bytes padded to 18.
  const CompileResult result = Compile(R"(
resource 'cicn' 1 {
    colors { "x" 1 2 3 }
    pixels { "xxxxxxxxxxxxxxxxx" }
}
)");
  ASSERT_FALSE(result.diagnostics.HasErrors()) << FirstError(result);
  const Bytes& data = result.image.resources[0].data;
  // Where the colour table starts: the 82-byte header, one 4-byte mask row and one 4-byte
  // silhouette row, which makes 90.
  constexpr size_t kTable = 82 + 4 + 4;
  // The table is 8 bytes plus two entries of 8. Entry 0 is written although this legend has no
  // "none" key, so 'x' still gets index 1. With the 18 pixel bytes the total is 90 + 8 + 16 + 18 =
  // 132.
  ASSERT_EQ(data.size(), kTable + 8 + 2 * 8 + 18);
  // Offsets 4 and 5 are the big-endian row bytes of the pixel map: 18 with the 0x8000 flag is
  // stored as 80 12.
  EXPECT_EQ(data[4], 0x80);
  EXPECT_EQ(data[5], 18) << "pixel row bytes";
  // The mask bit map starts at offset 50 and the black-and-white one at 64. Each opens with a
  // 4-byte address, so the low bytes of their row bytes are at 55 and 69.
  EXPECT_EQ(data[55], 4) << "mask row bytes";
  EXPECT_EQ(data[69], 4) << "black-and-white row bytes";
  // 17 set bits are FF FF 80; the fourth byte is padding.
  EXPECT_EQ(Bytes(data.begin() + 82, data.begin() + 86), Hex("FFFF 8000"));
  EXPECT_EQ(data.back(), 0) << "the padding is index 0";
  // The seventeenth and last pixel, just before the padding byte.
  EXPECT_EQ(data[data.size() - 2], 1);
}

TEST(RescompColorIcon, ReportsWhatCannotBeAnIcon) {
  struct Case {
    const char* name;
    std::string body;
    const char* error;
  };
  const Case kCases[] = {
      {"pixel not in the legend", R"(colors { "." none } pixels { ".x" })",
       "icons.r:3: error: pixel 'x' is not a key of the 'colors' section"},
      {"ragged rows", "colors { \".\" none }\npixels { \"..\"\n \"...\" }",
       "icons.r:5: error: row of 3 pixels where the first row of 'pixels' has 2"},
      {"key twice", "colors { \"a\" 1 1 1\n \"a\" 2 2 2 } pixels { \"a\" }",
       "icons.r:4: error: colour key 'a' is defined twice"},
      {"long key", R"(colors { "ab" 1 1 1 } pixels { "a" })",
       "icons.r:3: error: a colour key is one character, not \"ab\""},
      {"two transparent keys", "colors { \".\" none\n \",\" none } pixels { \".,\" }",
       "icons.r:4: error: only one colour key can be 'none'"},
      {"component out of range", R"(colors { "a" 0 256 0 } pixels { "a" })",
       "icons.r:3: error: value 256 out of range for a colour component (0 to 255)"},
      {"no pixels", R"(colors { "a" 0 0 0 })", "icons.r:2: error: a colour icon needs a 'pixels' section"},
      {"no rows", R"(colors { "a" 0 0 0 } pixels { })",
       "icons.r:2: error: the 'pixels' section needs 1 to 1024 rows"},
      {"no colours", R"(pixels { "a" })", "icons.r:2: error: a colour icon needs a 'colors' section"},
      {"unknown section", R"(colours { })",
       "icons.r:3: error: unknown colour icon section 'colours' (colors, pixels, silhouette)"},
      {"section twice", R"(colors { "a" 0 0 0 } colors { } pixels { "a" })",
       "icons.r:3: error: the colour icon has a second 'colors' section"},
      {"silhouette of another size", R"(colors { "a" 0 0 0 } pixels { "aa" } silhouette { "#" })",
       "icons.r:3: error: the silhouette is 1 x 1, the pixels 2 x 1"},
      {"silhouette character", R"(colors { "a" 0 0 0 } pixels { "a" } silhouette { "x" })",
       "icons.r:3: error: silhouette rows hold '#' (black) and '.' (white), not 'x'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CompileResult result = Compile("\nresource 'cicn' 7 {\n" + c.body + "\n}\n");
    // Only the first error is compared, so a case may cause further ones without failing.
    EXPECT_EQ(FirstError(result), c.error);
  }
}

// An 8-bit index has 256 values and 0 is kept for transparent, which leaves 1 to 255 for colours.
TEST(RescompColorIcon, AllowsTwoHundredAndFiftyFiveColoursBesidesNone) {
  // Keys are bytes written as escapes, from `first` up to 0xFF.
  const auto source = [](bool withNone, int32_t first) {
    std::string legend = withNone ? "\"\\x00\" none\n" : "";
    std::string row;
    // The counter is wider than a byte because a uint8_t could never exceed 0xFF and the loop
    // would not end.
    for (int32_t key = first; key <= 0xFF; ++key) {
      char escape[8];
      // Writes a backslash, an x and two digits into the source for the lexer to decode. Written
      // raw, keys such as the quote, the backslash or the newline would break the string.
      std::snprintf(escape, sizeof escape, "\\x%02X", key);
      legend += '"';
      legend += escape;
      legend += "\" 0 0 0\n";
      row += escape;
    }
    std::string text = "resource 'cicn' 7 {\ncolors {\n";
    text += legend;
    text += "}\npixels { \"";
    text += row;
    text += "\" }\n}\n";
    return text;
  };
  // Key 0 is taken by "none", so the colours start at 1: 255 of them, the most that fit.
  const CompileResult most = Compile(source(true, 1));
  EXPECT_FALSE(most.diagnostics.HasErrors()) << FirstError(most);
  // Without "none" the keys run from 0 to 255, which is 256 colours, one too many even though
  // nothing is transparent.
  const CompileResult tooMany = Compile(source(false, 0));
  EXPECT_NE(FirstError(tooMany).find("at most 255 colours"), std::string::npos)
      << FirstError(tooMany);
}

}  // namespace

}  // namespace color_icon_encoder_test
}  // namespace rescomp
