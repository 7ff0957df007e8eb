#include <string>

#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditTestSupport.h"
#include "platform/win32/CodePage.h"

namespace tbport {

namespace text_edit_keys_test {
namespace {

using testing::FontProbe;
using testing::kApplicationFace;
using testing::kDefaultSize;
using testing::TextEditFixture;

class TextEditKeysTest : public TextEditFixture {
 protected:
  struct Step {
    uint8_t key;
    std::string text;
    int16_t selStart, selEnd;
  };

  /// Types each key from the selection (start, end) and checks the text and
  /// selection after it.
  void Play(const std::string& text, int32_t start, int32_t end, const std::vector<Step>& steps) {
    const ToolboxTextEdit record = Make(false);
    ASSERT_TRUE(Set(record, text));
    SetSelect(record, start, end);
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "key " << i << " (" << int(steps[i].key) << ")");
      Key(record, steps[i].key);
      EXPECT_EQ(Text(record), steps[i].text);
      EXPECT_EQ(Record(record)->selStart, steps[i].selStart);
      EXPECT_EQ(Record(record)->selEnd, steps[i].selEnd);
    }
    Drop(record);
  }
};

TEST_F(TextEditKeysTest, BackspaceReturnAndTheSidewaysArrows) {
  struct Case {
    const char* what;
    int32_t start, end;
    std::vector<Step> steps;
  };
  const Case kCases[] = {
      {"backspace at 0 does nothing", 0, 0, {{8, "Hello", 0, 0}}},
      {"backspace deletes the byte before", 3, 3, {{8, "Helo", 2, 2}, {8, "Hlo", 1, 1}}},
      {"backspace deletes the selection", 1, 4, {{8, "Ho", 1, 1}}},
      {"return inserts a CR", 2, 2, {{13, "He\rllo", 3, 3}}},
      {"a byte replaces the selection", 1, 5, {{'a', "Ha", 2, 2}, {'b', "Hab", 3, 3}}},
      {"left collapses, then moves", 1, 4, {{28, "Hello", 1, 1}, {28, "Hello", 0, 0}, {28, "Hello", 0, 0}}},
      {"right collapses, then moves", 1, 4, {{29, "Hello", 4, 4}, {29, "Hello", 5, 5}, {29, "Hello", 5, 5}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Play("Hello", c.start, c.end, c.steps);
  }
}

TEST_F(TextEditKeysTest, UpAndDownKeepThePixelXAcrossShortLines) {
  // Lines: "Hello World\r" (0), "Hi\r" (12), "Hello World" (15).
  const std::string text = "Hello World\rHi\rHello World";
  const FontProbe font(kApplicationFace, kDefaultSize);
  ASSERT_GT(font.Extent("Hello Wo"), font.Extent("Hi"));
  const int16_t end = static_cast<int16_t>(text.size());
  Play(text, 8, 8,
       {
           {31, text, 14, 14},  // the short line's end, before its CR
           {31, text, 23, 23},  // back to the column of offset 8
           {30, text, 14, 14},
           {30, text, 8, 8},
           {30, text, 0, 0},  // up on the first line: the start
           {31, text, 12, 12},  // the column of the start from there on
           {31, text, 15, 15},
           {31, text, end, end},  // down on the last line: the end
       });
  // A sideways key forgets the kept x: from "H|i" the column is the H's.
  Play(text, 8, 8, {{31, text, 14, 14}, {28, text, 13, 13}, {31, text, 16, 16}});
  // A selection moves up from its start and down from its end.
  Play(text, 3, 20, {{30, text, 0, 0}});
  Play(text, 3, 13, {{31, text, 16, 16}});
  // After a trailing return the line below is the empty last one.
  Play("ab\r", 1, 1, {{31, "ab\r", 3, 3}, {30, "ab\r", 1, 1}});
}

TEST_F(TextEditKeysTest, DoubleByteCharactersMoveAndDeleteWhole) {
  // 'a', a two-byte character, 'b'.
  const std::string text = "a\x82\xA0" "b";
  struct Case {
    const char* what;
    bool doubleByte;
    int32_t start;
    std::vector<Step> steps;
  };
  const Case kCases[] = {
      {"left steps over it", true, 3, {{28, text, 1, 1}, {28, text, 0, 0}}},
      {"right steps over it", true, 1, {{29, text, 3, 3}}},
      {"backspace deletes both bytes", true, 3, {{8, "ab", 1, 1}}},
      {"without the switch every byte counts", false, 3, {{28, text, 2, 2}, {8, "a\xA0" "b", 1, 1}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    w32::hooks::SetDoubleByteCodePage(c.doubleByte);
    Play(text, c.start, c.start, c.steps);
    w32::hooks::SetDoubleByteCodePage(false);
  }
}

}  // namespace

}  // namespace text_edit_keys_test
}  // namespace tbport
