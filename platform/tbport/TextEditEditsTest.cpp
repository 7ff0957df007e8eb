/*
 * Checks what edits leave behind in a record: the text, its length, the handle's size, the
 * selection and the line starts. The limits are approached from both sides: the greatest length, a
 * handle that can't grow, and selections outside the text. A refused edit must leave the record as
 * it was, which the tests confirm by comparing the text or the whole dump before and after.
 */
#include <string>

#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditTestSupport.h"
#include "platform/win32/GlobalMemory.h"

namespace tbport {

namespace text_edit_edits_test {
namespace {

using testing::TextEditFixture;

class TextEditEditsTest : public TextEditFixture {};

TEST_F(TextEditEditsTest, ANewRecordHoldsNothingOnTheCurrentPort) {
  const ToolboxRect dest{10, 20, 32000, 200};
  const ToolboxRect view{10, 20, 100, 200};
  const ToolboxTextEdit plain = NewPlainRecord(dest, view);
  const ToolboxTextEdit styled = NewStyledRecord(dest, view);
  for (ToolboxTextEdit record : {plain, styled}) {
    const ToolboxTextEditRecord* f = Record(record);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->destRect, dest);
    EXPECT_EQ(f->viewRect, view);
    EXPECT_EQ(f->port, port_);
    EXPECT_EQ(f->length, 0);
    EXPECT_EQ(GetHandleSize(f->text), 0);
    EXPECT_EQ(f->lineCount, 0);
    // Even with no lines there is one entry, the end of the text, here 0.
    EXPECT_EQ(f->lineStarts, std::vector<int16_t>{0});
    EXPECT_FALSE(f->active);
    EXPECT_EQ(f->just, kAlignLeft);
  }
  EXPECT_EQ(Record(plain)->font, 1);
  EXPECT_EQ(Record(plain)->size, 12);
  EXPECT_FALSE(IsStyled(plain));
  EXPECT_TRUE(IsStyled(styled));
  EXPECT_EQ(GetStyleRecord(plain), 0u);
  EXPECT_NE(GetStyleRecord(styled), 0u);
  // The count covers both kinds of record, and each DisposeRecord must bring it down.
  EXPECT_EQ(hooks::LiveTextEditCount(), 2u);
  DisposeRecord(plain);
  DisposeRecord(styled);
  EXPECT_EQ(hooks::LiveTextEditCount(), 0u);
  // A disposed number stays unknown; calls on it do nothing.
  EXPECT_EQ(Record(plain), nullptr);
  EXPECT_FALSE(Set(plain, "x"));
  DisposeRecord(plain);
}

TEST_F(TextEditEditsTest, InsertDeleteAndReplaceAtTheStartMiddleAndEnd) {
  struct Case {
    const char* what;
    int32_t start, end;
    const char* insert;  // null: Delete
    const char* text;
    int16_t caret;
  };
  // The caret ends at start plus the number of bytes inserted: replacing 1 to 4 by "ipp" leaves it
  // at 4, and a deletion leaves it at start.
  const Case kCases[] = {
      {"insert at the start", 0, 0, "ab", "abHello", 2},
      {"insert in the middle", 2, 2, "ab", "Heabllo", 4},
      {"insert at the end", 5, 5, "ab", "Helloab", 7},
      {"delete at the start", 0, 2, nullptr, "llo", 0},
      {"delete in the middle", 1, 4, nullptr, "Ho", 1},
      {"delete at the end", 3, 5, nullptr, "Hel", 3},
      {"replace at the start", 0, 1, "J", "Jello", 1},
      {"replace in the middle", 1, 4, "ipp", "Hippo", 4},
      {"replace at the end", 4, 5, "!?", "Hell!?", 6},
      {"delete nothing", 2, 2, nullptr, "Hello", 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case, so no edit sees the text of the one before.
    const ToolboxTextEdit record = Make(false);
    ASSERT_TRUE(Set(record, "Hello"));
    SetSelect(record, c.start, c.end);
    if (c.insert) {
      EXPECT_TRUE(Insert(record, reinterpret_cast<const uint8_t*>(c.insert),
                         static_cast<int32_t>(std::strlen(c.insert))));
    } else {
      Delete(record);
    }
    EXPECT_EQ(Text(record), c.text);
    EXPECT_EQ(Record(record)->length, static_cast<int16_t>(std::strlen(c.text)));
    // The handle holds the text and nothing more: there is no terminating zero, and it shrinks
    // along with a deletion.
    EXPECT_EQ(GetHandleSize(Record(record)->text), Record(record)->length);
    EXPECT_EQ(Record(record)->selStart, c.caret);
    EXPECT_EQ(Record(record)->selEnd, c.caret);
    Drop(record);
  }
}

TEST_F(TextEditEditsTest, GrowthStopsAtExactly32767Bytes) {
  const ToolboxTextEdit record = Make(false, {0, 0, 100, 32000});
  // One byte below the limit, so the next insertion of a single byte lands exactly on it.
  std::string text(kMaxTextEditLength - 1, 'a');
  ASSERT_TRUE(Set(record, text));
  SetSelect(record, 0, 0);
  const uint8_t one[] = {'b', 'c'};
  // The count decides, not the array: only 'b' goes in.
  EXPECT_TRUE(Insert(record, one, 1));
  EXPECT_EQ(Record(record)->length, kMaxTextEditLength);

  struct Case {
    const char* what;
    bool (*grow)(ToolboxTextEdit);
  };
  // Each way of growing a full record by at least one byte. SetText replaces everything, so it is
  // refused for its own length, one above the limit, and not for the text already there.
  const Case kCases[] = {
      {"Insert", [](ToolboxTextEdit r) { return Insert(r, reinterpret_cast<const uint8_t*>("c"), 1); }},
      {"Key", [](ToolboxTextEdit r) { return Key(r, 'c'); }},
      {"Return", [](ToolboxTextEdit r) { return Key(r, kTextEditReturn); }},
      {"SetText", [](ToolboxTextEdit r) {
         const std::string more(kMaxTextEditLength + 1, 'd');
         return Set(r, more);
       }},
  };
  SetSelect(record, 10, 10);
  const std::string before = Text(record);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.grow(record));
    EXPECT_EQ(Record(record)->length, kMaxTextEditLength);
    // The caret is moved only after the new bytes are in, so a refusal leaves it at 10.
    EXPECT_EQ(Record(record)->selStart, 10);
    EXPECT_EQ(Text(record), before);
  }
  // Replacing a byte keeps the length: allowed.
  SetSelect(record, 10, 11);
  EXPECT_TRUE(Key(record, 'z'));
  EXPECT_EQ(Text(record)[10], 'z');
  EXPECT_EQ(Record(record)->length, kMaxTextEditLength);
}

TEST_F(TextEditEditsTest, AHandleThatCannotGrowRefusesTheEditWhole) {
  for (bool styled : {false, true}) {
    SCOPED_TRACE(styled ? "styled" : "plain");
    const ToolboxTextEdit record = Make(styled);
    ASSERT_TRUE(Set(record, "Hello World"));
    SetSelect(record, 0, 5);
    // Bold on the first five bytes gives the styled record a second run, so the dump would also
    // show runs that changed without the text.
    if (styled) SetStyle(record, kStyleFace, ToolboxTextStyle{0, kFaceBold, 0, {}}, false);
    // A replacement that grows: the deletion must not happen alone.
    SetSelect(record, 3, 5);
    const std::string dump = hooks::DumpTextEdit(record);
    // Makes the next allocation fail; the call with 0 further down lifts this again.
    w32::hooks::FailAllocations(1);
    EXPECT_FALSE(Insert(record, reinterpret_cast<const uint8_t*>("xyz"), 3));
    w32::hooks::FailAllocations(0);
    EXPECT_EQ(hooks::DumpTextEdit(record), dump);
    EXPECT_EQ(Text(record), "Hello World");
    // Shrinking needs no new room.
    SetSelect(record, 3, 5);
    // "lo" gives way to "p", so 11 bytes become 10 and the handle is large enough as it is.
    EXPECT_TRUE(Key(record, 'p'));
    EXPECT_EQ(Text(record), "Help World");
    Drop(record);
  }
}

TEST_F(TextEditEditsTest, SetSelectClampsToTheText) {
  struct Case {
    int32_t start, end;
    int16_t selStart, selEnd;
  };
  // Both ends are held to 0..11, and the end is never below the start: -5 to 99 selects
  // everything, 3 to 2 becomes a caret at 3, and 20 to 30 becomes a caret at the end.
  const Case kCases[] = {
      {-5, 99, 0, 11}, {3, 2, 3, 3}, {20, 30, 11, 11}, {2, 7, 2, 7}, {-1, -1, 0, 0},
  };
  const ToolboxTextEdit record = Make(false);
  ASSERT_TRUE(Set(record, "Hello World"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.start << ", " << c.end);
    SetSelect(record, c.start, c.end);
    EXPECT_EQ(Record(record)->selStart, c.selStart);
    EXPECT_EQ(Record(record)->selEnd, c.selEnd);
  }
}

TEST_F(TextEditEditsTest, TheTextHandleCanBeRefilledFromOutside) {
  // As a packed help text does: resize the handle, fill it, set the length.
  const ToolboxTextEdit record = Make(false);
  ToolboxTextEditRecord* f = Record(record);
  const std::string text = "one\rtwo";
  ASSERT_TRUE(SetHandleSize(f->text, static_cast<int32_t>(text.size())));
  // The handle is locked for the copy, so the pointer stays valid while the bytes are written.
  std::memcpy(HLock(f->text), text.data(), text.size());
  HUnlock(f->text);
  f->length = static_cast<int16_t>(text.size());
  // Writing through the handle tells the record nothing, so the lines have to be calculated
  // explicitly.
  CalText(record);
  EXPECT_EQ(f->lineCount, 2);
  // "one\r" fills bytes 0 to 3, so the second line starts at 4; the last entry, 7, is the end of
  // the text.
  EXPECT_EQ(f->lineStarts, (std::vector<int16_t>{0, 4, 7}));
  // A length beyond the handle counts only what the handle holds.
  f->length = 500;
  CalText(record);
  EXPECT_EQ(f->length, 7);
}

TEST_F(TextEditEditsTest, TheDumpShowsLinesRunsAndSelection) {
  const ToolboxTextEdit record = Make(false);
  ASSERT_TRUE(Set(record, "Hello\rWorld"));
  SetSelect(record, 3, 5);
  // The return counts towards the first line, which is why the second starts at 6. The plain
  // record shows a single run from 0.
  EXPECT_EQ(hooks::DumpTextEdit(record),
            "lines [0:'Hello\\r', 6:'World'] runs [0: f1 s12] sel (3, 5)");
  EXPECT_EQ(hooks::DumpTextEdit(0), "no record");
}

}  // namespace

}  // namespace text_edit_edits_test
}  // namespace tbport
