/*
 * Checks line breaks, heights, alignment and the mapping between offsets and points against widths
 * measured with a separate font probe. Expected values are built from the probe's extents instead
 * of fixed pixels, so they hold for whatever metrics the font has; the ASSERT lines state what the
 * chosen words need from that font. Each record's destination starts at (10, 10), which is where
 * the 10 in the expected coordinates comes from.
 */
#include <string>
#include <vector>

#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditTestSupport.h"

namespace tbport {

namespace text_edit_layout_test {
namespace {

using testing::FontProbe;
using testing::kApplicationFace;
using testing::kDefaultSize;
using testing::TextEditFixture;

class TextEditLayoutTest : public TextEditFixture {
 protected:
  /// A record whose destination is `width` wide at (10, 10).
  ToolboxTextEdit Wide(int32_t width, bool styled = false) {
    // The last value is the right edge, so the width is added to the left edge of 10.
    return Make(styled, {10, 10, 110, static_cast<int16_t>(10 + width)});
  }
  FontProbe font{kApplicationFace, kDefaultSize};
};

TEST_F(TextEditLayoutTest, LinesBreakAtSpacesBetweenCharactersAndAtReturns) {
  struct Case {
    const char* what;
    std::string text;
    int32_t width;
    std::vector<int16_t> starts;
  };
  const int32_t oneM = font.Extent("m");
  const int32_t wordAndAHalf = font.Extent("Hello Wo");
  // If "World Again" fitted, the second line would take both words and the expected break at 12
  // would not occur; "Again" must fit so that it stays whole.
  ASSERT_GT(font.Extent("World Again"), wordAndAHalf);
  ASSERT_LE(font.Extent("Again"), wordAndAHalf);
  const int32_t fourLetters = font.Extent("mmmm");
  const int32_t fiveLetters = font.Extent("cdefg");
  ASSERT_LE(font.Extent("hij"), fiveLetters);
  // Each list ends with the text's length, so it has one entry more than there are lines. In the
  // long word after a short one, "ab " ends at 3, five letters reach 8 and the rest ends at 11.
  const Case kCases[] = {
      {"one character wide", "mmm", oneM, {0, 1, 2, 3}},
      {"narrower than a character: one each", "mm", oneM - 1, {0, 1, 2}},
      {"a word and a half", "Hello World Again", wordAndAHalf, {0, 6, 12, 17}},
      {"the whole paragraph", "Hello World Again", font.Extent("Hello World Again"), {0, 17}},
      {"spaces hang past the edge", "Hello    Hi", font.Extent("Hello"), {0, 9, 11}},
      {"a long word between characters", "mmmmmmmmmm", fourLetters, {0, 4, 8, 10}},
      {"a long word after a short one", "ab cdefghij", fiveLetters, {0, 3, 8, 11}},
      {"returns end lines", "a\rb\r\rc", 200, {0, 2, 4, 5, 6}},
      {"a trailing return adds no line", "a\rb\r", 200, {0, 2, 4}},
      {"no text, no line", "", 200, {0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ToolboxTextEdit record = Wide(c.width);
    ASSERT_TRUE(Set(record, c.text));
    EXPECT_EQ(Starts(record), c.starts);
    EXPECT_EQ(Record(record)->lineCount, static_cast<int16_t>(c.starts.size() - 1));
    Drop(record);
  }
}

TEST_F(TextEditLayoutTest, StyledRunsWrapByTheirOwnWidths) {
  // The whole text fits at one style; with "cdef" bold and larger "gh"
  // no longer does.
  const FontProbe big(kApplicationFace, 16, true);
  const int32_t width = font.Extent("ab cdef gh");
  // The enlarged word must still fit behind "ab ", or the first break would fall at 3 instead of
  // 8.
  ASSERT_LE(font.Extent("ab ") + big.Extent("cdef"), width);
  ASSERT_GT(font.Extent("ab ") + big.Extent("cdef ") + font.Extent("gh"), width);
  const ToolboxTextEdit record = Wide(width, true);
  ASSERT_TRUE(Set(record, "ab cdef gh"));
  EXPECT_EQ(Starts(record), (std::vector<int16_t>{0, 10}));
  SetSelect(record, 3, 7);
  SetStyle(record, kStyleFace | kStyleSize, ToolboxTextStyle{0, kFaceBold, 16, {}}, false);
  // The space at 7 ends the first line, so "gh" starts at 8.
  EXPECT_EQ(Starts(record), (std::vector<int16_t>{0, 8, 10}));
  // The first line mixes both styles and takes the taller one's height; the second holds plain
  // text alone.
  EXPECT_EQ(GetHeight(record, 1, 1), big.LineHeight());
  EXPECT_EQ(GetHeight(record, 2, 2), font.LineHeight());
  // Offset 9 is one character into the second line, so its x counts just the "g".
  EXPECT_EQ(GetPoint(record, 9).h, 10 + font.Extent("g"));
}

TEST_F(TextEditLayoutTest, FacesWidenOrNarrowEveryCharacter) {
  const FontProbe bold(kApplicationFace, kDefaultSize, true);
  const int32_t plain = font.Extent("abcd");
  struct Case {
    const char* what;
    uint8_t face;
    int32_t width;
  };
  // The change applies to each of four letters: one pixel makes 4, and outline with shadow makes
  // two pixels each, 8 in all.
  const Case kCases[] = {
      {"plain", kFacePlain, plain},
      {"italic and underline keep the width", kFaceItalic | kFaceUnderline, plain},
      {"bold as the font model has it", kFaceBold, bold.Extent("abcd")},
      {"condensed: one pixel less each", kFaceCondensed, plain - 4},
      {"extended: one more each", kFaceExtended, plain + 4},
      {"outline and shadow: one more each", kFaceOutline | kFaceShadow, plain + 8},
      {"condensed and extended cancel", kFaceCondensed | kFaceExtended, plain},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ToolboxTextEdit record = Wide(200, true);
    ASSERT_TRUE(Set(record, "abcd"));
    SetSelect(record, 0, 4);
    SetStyle(record, kStyleFace, ToolboxTextStyle{0, c.face, 0, {}}, false);
    // The x after the last letter is the left edge plus all four advances, so it shows the whole
    // width.
    EXPECT_EQ(GetPoint(record, 4).h, 10 + c.width);
    Drop(record);
  }
}

TEST_F(TextEditLayoutTest, TheLayoutFollowsTheDestinationAfterCalText) {
  const ToolboxTextEdit record = Wide(font.Extent("Hello World Again"));
  ASSERT_TRUE(Set(record, "Hello World Again"));
  EXPECT_EQ(Starts(record), (std::vector<int16_t>{0, 17}));
  // The text keeps its length, which EnsureLaidOut would take as still laid out; the explicit
  // CalText is what moves the breaks.
  Record(record)->destRect.right = static_cast<int16_t>(10 + font.Extent("Hello Wo"));
  CalText(record);
  EXPECT_EQ(Starts(record), (std::vector<int16_t>{0, 6, 12, 17}));
}

TEST_F(TextEditLayoutTest, HeightsComeFromTheFontOrFromSetLineHeight) {
  const int32_t h = font.LineHeight();
  const ToolboxTextEdit record = Wide(200);
  EXPECT_EQ(GetHeight(record, 1, 1), h) << "no line: the height of the first";
  ASSERT_TRUE(Set(record, "a\rb\rc"));
  struct Case {
    int32_t end, start, height;
  };
  const Case kCases[] = {{1, 1, h}, {3, 1, 3 * h}, {2, 3, 2 * h}, {9, 2, 2 * h}, {0, -4, h}};
  for (const Case& c : kCases) EXPECT_EQ(GetHeight(record, c.end, c.start), c.height);
  EXPECT_EQ(Record(record)->lineHeight, h);
  EXPECT_EQ(Record(record)->fontAscent, font.Ascent());

  SetLineHeight(record, 20, 15);
  EXPECT_EQ(GetHeight(record, 3, 1), 60);
  EXPECT_EQ(Record(record)->lineHeight, 20);
  EXPECT_EQ(Record(record)->fontAscent, 15);
  // Offset 2 starts the second line, whose bottom is two fixed heights of 20 below the top at 10.
  EXPECT_EQ(GetPoint(record, 2).v, 10 + 40);
  // A height of 0 ends the fixed height, and the font's own returns.
  SetLineHeight(record, 0, 0);
  EXPECT_EQ(GetHeight(record, 3, 1), 3 * h);
}

TEST_F(TextEditLayoutTest, OffsetsAndPointsMeetAtTheNearestCharacterEdge) {
  const int32_t h = font.LineHeight();
  const ToolboxTextEdit record = Wide(200);
  ASSERT_TRUE(Set(record, "Hello\rWorld"));
  const int32_t afterH = 10 + font.Extent("H");
  const int32_t afterHe = 10 + font.Extent("He");
  // The cases stand one pixel either side of this middle, so how an odd width is rounded does not
  // decide them.
  const int32_t middleOfE = (afterH + afterHe) / 2;
  struct Case {
    const char* what;
    int16_t h, v;
    int16_t offset;
  };
  // A v of 12 is just inside the first line. The second line starts at offset 6, after the CR, so
  // the edge after "Wo" is 8; right of the first line the answer is 5, before its CR.
  const Case kCases[] = {
      {"left of a character's middle", static_cast<int16_t>(middleOfE - 1), 12, 1},
      {"right of its middle", static_cast<int16_t>(middleOfE + 1), 12, 2},
      {"left of the text", 0, 12, 0},
      {"right of a line ending in a return", 230, 12, 5},
      {"on the second line", static_cast<int16_t>(10 + font.Extent("Wo")), static_cast<int16_t>(10 + h + 1), 8},
      {"above the text", static_cast<int16_t>(afterHe), 0, 2},
      {"below the text", 230, 119, 11},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The point takes v before h, the reverse of the case's fields.
    EXPECT_EQ(GetOffset(record, ToolboxPoint{c.v, c.h}), c.offset);
  }
  EXPECT_EQ(GetPoint(record, 2), (ToolboxPoint{static_cast<int16_t>(10 + h), static_cast<int16_t>(afterHe)}));
  EXPECT_EQ(GetPoint(record, 8), (ToolboxPoint{static_cast<int16_t>(10 + 2 * h),
                                               static_cast<int16_t>(10 + font.Extent("Wo"))}));
  // An offset past the end is clamped to the text's length, 11.
  EXPECT_EQ(GetPoint(record, 99), GetPoint(record, 11));

  // After a trailing return the caret lives on a line of its own.
  ASSERT_TRUE(Set(record, "ab\r"));
  // This v is below the first line's bottom at 10 + h, so the offset is 3 whatever the x.
  EXPECT_EQ(GetOffset(record, ToolboxPoint{static_cast<int16_t>(10 + h + 2), 50}), 3);
  EXPECT_EQ(GetPoint(record, 3), (ToolboxPoint{static_cast<int16_t>(10 + 2 * h), 10}));
}

TEST_F(TextEditLayoutTest, AlignmentPlacesEachLineWithoutItsReturnOrBreakingSpaces) {
  const int32_t width = 200;
  const int32_t hi = font.Extent("Hi");
  struct Case {
    int16_t just;
    int32_t left;
  };
  // The value 7 is no known alignment and must behave as left.
  const Case kCases[] = {
      {kAlignLeft, 10},
      {kAlignCenter, 10 + (width - hi) / 2},
      {kAlignRight, 10 + width - hi},
      {7, 10},
  };
  // Both texts must give the same left edge, since the two spaces before the CR are not part of
  // the line's width.
  for (const char* text : {"Hi\rx", "Hi  \rx"}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << c.just << " " << text);
      const ToolboxTextEdit record = Wide(width);
      ASSERT_TRUE(Set(record, text));
      SetAlignment(record, c.just);
      EXPECT_EQ(GetPoint(record, 0).h, c.left);
      // The edge right after "Hi" must map back to 2, which ties OffsetAt to the same aligned left
      // edge that GetPoint uses.
      EXPECT_EQ(GetOffset(record, ToolboxPoint{12, static_cast<int16_t>(c.left + hi)}), 2);
      Drop(record);
    }
  }
}

}  // namespace

}  // namespace text_edit_layout_test
}  // namespace tbport
