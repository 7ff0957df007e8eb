// The pixel-art form of 'CURS' resources.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/rescomp/ResourceCompiler.h"

namespace rescomp {

namespace cursor_encoder_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kCursorType = 0x43555253;  // CURS

// The expected messages below start with this file name.
CompileResult Compile(const std::string& text) {
  return CompileSources({{"cursors.r", text}});
}

std::string FirstError(const CompileResult& result) {
  if (!result.diagnostics.HasErrors()) return "";
  return FormatDiagnostic(result.diagnostics.Errors()[0]);
}

/// `count` rows: the given ones first, then clear rows of `width`.
std::string Rows(const std::vector<std::string>& first, size_t count = 16, size_t width = 16) {
  std::string text = "{\n";
  for (size_t r = 0; r < count; ++r) {
    text += "        \"" + (r < first.size() ? first[r] : std::string(width, '.')) + "\"\n";
  }
  return text + "    }";
}

TEST(RescompCursor, WritesTheHandWrittenImage) {
  // The hot spot is written column first, so "3 12" means column 3, row 12.
  const std::string source = "resource 'CURS' 9001 \"Move\" {\n    image " +
                             Rows({"#..............#", ".#.............."}) + "\n    mask " +
                             Rows({"################", "###.............", "..............##"}) +
                             "\n    hotspot 3 12\n}\n";
  const CompileResult result = Compile(source);
  ASSERT_FALSE(result.diagnostics.HasErrors()) << FirstError(result);
  ASSERT_EQ(result.image.resources.size(), 1u);
  const auto& record = result.image.resources[0];
  EXPECT_EQ(record.type, kCursorType);
  EXPECT_EQ(record.id, 9001);
  EXPECT_EQ(record.name, "Move");
  // Image rows, mask rows (one big-endian word each, the leftmost pixel in
  // the high bit), then the hot spot, row first.
  Bytes expected = {0x80, 0x01, 0x40, 0x00};
  // 16 rows of 2 bytes make 32; the rows not drawn are clear, hence zero.
  expected.resize(32, 0);
  // A full row is 0xFFFF, "###" at the left is 0xE000 and "##" at the right is 0x0003.
  const Bytes mask = {0xFF, 0xFF, 0xE0, 0x00, 0x00, 0x03};
  expected.insert(expected.end(), mask.begin(), mask.end());
  // Ends the mask at 32 + 32 bytes, where the hot spot begins.
  expected.resize(64, 0);
  // Stored the other way round from the source: row 12 (0x000C), then column 3.
  const Bytes hotSpot = {0x00, 0x0C, 0x00, 0x03};
  expected.insert(expected.end(), hotSpot.begin(), hotSpot.end());
  EXPECT_EQ(record.data, expected);
}

TEST(RescompCursor, ReportsWhatCannotBeACursor) {
  const std::string image = "image " + Rows({});
  const std::string mask = "mask " + Rows({});
  struct Case {
    const char* name;
    std::string body;
    const char* error;
  };
  const Case kCases[] = {
      {"no hot spot", image + mask, "cursors.r:2: error: a cursor needs a 'hotspot'"},
      {"no mask", image + " hotspot 0 0", "cursors.r:2: error: a cursor needs a 'mask' section"},
      {"no image", mask + " hotspot 0 0", "cursors.r:2: error: a cursor needs an 'image' section"},
      {"fifteen rows", "image " + Rows({}, 15) + mask + " hotspot 0 0",
       "cursors.r:2: error: the cursor's image has 15 rows, not 16"},
      {"a short row", image + "mask " + Rows({"..."}) + " hotspot 0 0",
       "cursors.r:21: error: a row of the cursor's mask has 3 pixels, not 16"},
      {"another character", "image " + Rows({"x..............."}) + mask + " hotspot 0 0",
       "cursors.r:4: error: the cursor's image holds a character other than '#' and '.'"},
      {"a hot spot outside", image + mask + " hotspot 16 0",
       "cursors.r:37: error: value 16 out of range for a cursor's hot spot (0 to 15)"},
      {"a section twice", image + image + mask + " hotspot 0 0",
       "cursors.r:20: error: the cursor has a second 'image' section"},
      {"an unknown section", "picture { }",
       "cursors.r:3: error: unknown cursor section 'picture' (image, mask, hotspot)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CompileResult result = Compile("\nresource 'CURS' 7 {\n" + c.body + "\n}\n");
    // Compares the first error only; a case may go on to cause others.
    EXPECT_EQ(FirstError(result), c.error);
  }
}

}  // namespace

}  // namespace cursor_encoder_test
}  // namespace rescomp
