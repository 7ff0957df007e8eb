/*
 * Tests cut, copy and paste between records through the shared scrap. The fixture clears the scrap
 * around each test, and its helpers build a record with a selection, then read back runs and scrap
 * text as strings. The tests cover plain and styled records, style runs carried over or dropped,
 * replacement of older scrap contents, and pastes at the length limit.
 */
#include <string>
#include <vector>

#include "platform/tbport/Scrap.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditTestSupport.h"

namespace tbport {

namespace text_edit_scrap_test {
namespace {

using testing::TextEditFixture;

/// Records over a scrap that starts empty and is left empty.
class TextEditScrapTest : public TextEditFixture {
 protected:
  // The scrap outlives a single record, so it is cleared on both sides of a test; the base fixture
  // is set up first and torn down last.
  void SetUp() override {
    TextEditFixture::SetUp();
    hooks::ResetScrap();
  }
  void TearDown() override {
    hooks::ResetScrap();
    TextEditFixture::TearDown();
  }

  ToolboxTextEdit With(bool styled, const std::string& text, int32_t start, int32_t end) {
    const ToolboxTextEdit record = Make(styled);
    EXPECT_TRUE(Set(record, text));
    SetSelect(record, start, end);
    return record;
  }

  // Cuts the run list out of the dump. The closing bracket is searched for from the list's start,
  // because the line list before it has one too and the text may contain others, as "[aBc]" does.
  static std::string Runs(ToolboxTextEdit record) {
    const std::string dump = hooks::DumpTextEdit(record);
    const size_t from = dump.find("runs [") + 6;
    return dump.substr(from, dump.find(']', from) - from);
  }

  static std::string ScrapText() {
    const auto text = GetScrap(kScrapText);
    return text ? std::string(text->begin(), text->end()) : std::string("<none>");
  }

  // Moves the selection to the range it styles, so a test must set its own selection afterwards.
  static void Bold(ToolboxTextEdit record, int32_t start, int32_t end) {
    SetSelect(record, start, end);
    SetStyle(record, kStyleFace, {0, kFaceBold, 0, {}}, true);
  }
};

TEST_F(TextEditScrapTest, CopyThenPasteInsertsTheBytesInAnotherRecord) {
  for (const bool styled : {false, true}) {
    SCOPED_TRACE(styled ? "styled" : "plain");
    const ToolboxTextEdit source = With(styled, "xabcx", 1, 4);
    Copy(source);
    EXPECT_EQ(ScrapText(), "abc");
    EXPECT_EQ(ScrapHas(kScrapStyle), styled) << "only styled records give styles";
    EXPECT_EQ(Text(source), "xabcx") << "copying leaves the text";

    const ToolboxTextEdit target = With(styled, "12", 1, 1);
    EXPECT_TRUE(Paste(target));
    EXPECT_EQ(Text(target), "1abc2");
    // The caret lands after the inserted bytes, 1 + 3 = 4, and the second paste continues from
    // there.
    EXPECT_EQ(Record(target)->selStart, 4);
    EXPECT_EQ(Record(target)->selEnd, 4);
    EXPECT_TRUE(Paste(target)) << "the scrap stays for another paste";
    EXPECT_EQ(Text(target), "1abcabc2");
    Drop(source);
    Drop(target);
  }
}

TEST_F(TextEditScrapTest, StyledPasteKeepsTheRunsAndPlainPasteDoesNot) {
  const ToolboxTextEdit source = With(true, "aBcd", 0, 0);
  Bold(source, 1, 2);
  SetSelect(source, 0, 3);
  Copy(source);

  const ToolboxTextEdit styled = With(true, "[]", 1, 1);
  EXPECT_TRUE(StyledPaste(styled));
  EXPECT_EQ(Text(styled), "[aBc]");
  // The copied runs start at 0, 1 and 2 and move by the insertion offset 1. The plain run at 1
  // joins the plain "[" before it, the bold one lands at 2, and the plain one at 3 also covers
  // "]".
  EXPECT_EQ(Runs(styled), "0: f1 s12, 2: f1 b s12, 3: f1 s12");

  const ToolboxTextEdit plainPaste = With(true, "[]", 1, 1);
  EXPECT_TRUE(Paste(plainPaste));
  EXPECT_EQ(Text(plainPaste), "[aBc]");
  EXPECT_EQ(Runs(plainPaste), "0: f1 s12") << "the text takes the style where it goes";

  // A plain record has nowhere to keep styles, so StyledPaste falls back to the text alone
  // although the scrap still holds styles.
  const ToolboxTextEdit plainRecord = With(false, "[]", 1, 1);
  EXPECT_TRUE(StyledPaste(plainRecord));
  EXPECT_EQ(Text(plainRecord), "[aBc]");
}

TEST_F(TextEditScrapTest, CutLeavesTheScrapHoldingTheCutBytes) {
  const ToolboxTextEdit record = With(true, "Hello World", 0, 0);
  Bold(record, 6, 11);
  SetSelect(record, 5, 11);
  Cut(record);
  EXPECT_EQ(Text(record), "Hello");
  EXPECT_EQ(ScrapText(), " World");
  EXPECT_EQ(Runs(record), "0: f1 s12");
  const auto styles = GetScrap(kScrapStyle);
  ASSERT_TRUE(styles);
  // A two-byte count is followed by 20 bytes per run, here 42 bytes in all. The second run begins
  // at byte 22, and its face is 10 bytes further on.
  ASSERT_EQ(styles->size(), 2u + 2 * 20);
  EXPECT_EQ((*styles)[0], 2) << "a plain space, then the bold word";
  // Run starts count from the selection's start: bold began at 6 in the record and the cut at 5.
  EXPECT_EQ((*styles)[2 + 20 + 0], 1) << "the second run starts at 1";
  EXPECT_EQ((*styles)[2 + 20 + 10], kFaceBold);

  // A cut replaces what the scrap held before, of every type.
  PutScrap(0x50494354, "x", 1);  // 'PICT'
  // The scrap still holds the styles of the first cut besides the added type, so the plain cut has
  // to clear both.
  const ToolboxTextEdit plain = With(false, "abc", 0, 1);
  Cut(plain);
  EXPECT_EQ(ScrapText(), "a");
  EXPECT_FALSE(ScrapHas(kScrapStyle));
  EXPECT_FALSE(ScrapHas(0x50494354));
  EXPECT_EQ(Text(plain), "bc");
}

// Runs each case on plain and styled records. The scrap holds no styles here, so StyledPaste takes
// its text-only path even for styled records.
TEST_F(TextEditScrapTest, APasteThatCannotBeDoneChangesNothing) {
  struct Case {
    const char* what;
    std::string scrap;  // empty: no 'TEXT' at all
    int32_t length;     // of the record's text
    int32_t start, end;
    bool pasted;
  };
  const Case kCases[] = {
      {"no text in the scrap", "", 3, 1, 1, false},
      {"one byte past the limit", "xy", kMaxTextEditLength - 1, 0, 0, false},
      {"up to the limit exactly", "x", kMaxTextEditLength - 1, 0, 0, true},
      {"replacing makes room", "xy", kMaxTextEditLength - 1, 0, 1, true},
  };
  for (const bool styled : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + (styled ? ", styled" : ", plain"));
      hooks::ResetScrap();
      if (!c.scrap.empty()) PutScrap(kScrapText, c.scrap.data(), c.scrap.size());
      const ToolboxTextEdit record = With(styled, std::string(static_cast<size_t>(c.length), 'a'),
                                          c.start, c.end);
      // Replacing one byte with two at limit - 1 gives limit - 1 - 1 + 2, exactly the limit.
      const int32_t expected =
          c.pasted ? c.length - (c.end - c.start) + static_cast<int32_t>(c.scrap.size()) : c.length;
      EXPECT_EQ(StyledPaste(record), c.pasted);
      EXPECT_EQ(Record(record)->length, expected);
      if (!c.pasted) {
        EXPECT_EQ(Record(record)->selStart, c.start) << "the selection stays";
        EXPECT_EQ(Record(record)->selEnd, c.end);
      }
      Drop(record);
    }
  }
}

}  // namespace

}  // namespace text_edit_scrap_test
}  // namespace tbport
