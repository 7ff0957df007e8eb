/*
 * Sends keys and edit calls to a text edit pane and compares its selection, text, answers and edit
 * flags with expected values. SetUp fills the pane with "Hello\rWorld" and gives it the focus,
 * without which OwnKeyDown refuses keys. Offsets count bytes from 0, so the return is at 5, the W
 * at 6 and the end of the text at 11. Tests that need a pane without the focus make a second one
 * beside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/strings/VHandleString.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/TextEdit.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

namespace vtext_edit_pane_keys_test {

namespace {

using pane_testing::PaneHarness;

class TextEditKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    pane = new VTextEditPane(&h.Window(), true, false, true);
    pane->MoveTo(20, 20, kRedrawNone);
    pane->SetSize(200, 100, kRedrawNone);
    SetText("Hello\rWorld");
    // A fatal failure in SetUp keeps the test body from running, so no test sends keys to a pane
    // that lacks the focus.
    ASSERT_TRUE(pane->RequestFocus());
  }

  void SetText(const std::string& text) {
    pane->SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<int32_t>(text.size()), true);
  }
  std::pair<int32_t, int32_t> Selection() {
    int32_t start = 0;
    int32_t end = 0;
    pane->GetSelection(&start, &end);
    return {start, end};
  }

  // Declared before the harness, so it is destroyed after the harness and the panes in its window.
  pane_testing::ScopedSharedWorld world_;
  PaneHarness h;
  VTextEditPane* pane = nullptr;  // the window's
};

TEST_F(TextEditKeys, KeysMoveExtendAndDelete) {
  using Pair = std::pair<int32_t, int32_t>;
  struct Case {
    const char* name;
    Pair from;
    int16_t key;
    uint16_t modifiers;
    Pair selection;
    const char* text;
    int32_t answer;
  };
  // A plain arrow leaves a range from the side it points to: from 2 to 4, Right gives 5 and Left
  // gives 1. Down from 1 lands at 7, the same column in the line that starts at 6. Forward delete
  // takes one character at a caret and just the range otherwise.
  const Case cases[] = {
      {"Left at the start", {0, 0}, kKeyCodeLeftArrow, 0, {0, 0}, "Hello\rWorld", kKeyHandled},
      {"Right at the end", {11, 11}, kKeyCodeRightArrow, 0, {11, 11}, "Hello\rWorld", kKeyHandled},
      {"Right", {2, 4}, kKeyCodeRightArrow, 0, {5, 5}, "Hello\rWorld", kKeyHandled},
      {"Left", {2, 4}, kKeyCodeLeftArrow, 0, {1, 1}, "Hello\rWorld", kKeyHandled},
      {"Shift-Left", {5, 5}, kKeyCodeLeftArrow, tbport::kShiftKey, {4, 5}, "Hello\rWorld",
       kKeyHandled},
      {"Shift-Down", {0, 0}, kKeyCodeDownArrow, tbport::kShiftKey, {0, 6}, "Hello\rWorld",
       kKeyHandled},
      {"Shift-Up", {6, 6}, kKeyCodeUpArrow, tbport::kShiftKey, {0, 6}, "Hello\rWorld",
       kKeyHandled},
      {"Down", {1, 1}, kKeyCodeDownArrow, 0, {7, 7}, "Hello\rWorld", kKeyHandled},
      {"forward delete", {2, 2}, kKeyCodeForwardDelete, 0, {2, 2}, "Helo\rWorld", kKeyHandled},
      {"forward delete of a range", {1, 4}, kKeyCodeForwardDelete, 0, {1, 1}, "Ho\rWorld",
       kKeyHandled},
      {"Backspace", {2, 2}, kKeyCodeBackspace, 0, {1, 1}, "Hllo\rWorld", kKeyHandled},
      {"Return", {5, 5}, kKeyCodeReturn, 0, {6, 6}, "Hello\r\rWorld", kKeyHandled},
      {"Ctrl+A is left to the bindings", {2, 2}, kKeyCodeLetterA, tbport::kCommandKey, {2, 2},
       "Hello\rWorld", kKeyNotHandled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some rows insert or delete, so each row starts again from the same eleven bytes.
    SetText("Hello\rWorld");
    pane->SetModified(false);
    PaneHarness::Select(*pane, c.from.first, c.from.second);
    EXPECT_EQ(h.Key(c.key, c.modifiers), c.answer);
    EXPECT_EQ(Selection(), c.selection);
    EXPECT_EQ(PaneHarness::TextOf(*pane), c.text);
  }
}

TEST_F(TextEditKeys, ShiftExtendsFromTheEndThatMoved) {
  // From a selection made elsewhere the end moves.
  PaneHarness::Select(*pane, 1, 3);
  // The start stays at 1 because a shifted Right moves the end unless a flag says that the start
  // is the moving one.
  h.Key(kKeyCodeRightArrow, tbport::kShiftKey);
  EXPECT_EQ(Selection(), std::make_pair(1, 4));

  PaneHarness::Select(*pane, 5, 5);
  h.Key(kKeyCodeLeftArrow, tbport::kShiftKey);
  EXPECT_EQ(Selection(), std::make_pair(4, 5));
  // The start is the moving end now, so Right brings it back.
  h.Key(kKeyCodeRightArrow, tbport::kShiftKey);
  EXPECT_EQ(Selection(), std::make_pair(5, 5));
}

TEST_F(TextEditKeys, TypingMarksModifiedAndFollowsTheLimit) {
  PaneHarness::Select(*pane, 5, 5);
  pane->SetModified(false);
  h.TypeBytes("!");
  EXPECT_EQ(PaneHarness::TextOf(*pane), "Hello!\rWorld");
  EXPECT_TRUE(pane->GetModified());

  // The text is filled to the limit exactly. One more byte makes the length exceed
  // kTextEditPaneMaxBytes, so TypeCharacter refuses the letter, and the return finds no room
  // either. Backspace then frees one byte, which the next letter takes up.
  SetText(std::string(kTextEditPaneMaxBytes, 'x'));
  PaneHarness::Select(*pane, 100, 100);
  EXPECT_EQ(h.Key(kKeyCodeLetterA, 0), kKeyNotHandled) << "no room";
  EXPECT_EQ(pane->GetLength(false), kTextEditPaneMaxBytes);
  EXPECT_EQ(h.Key(kKeyCodeReturn, 0), kKeyNotHandled) << "no room for a line either";
  EXPECT_EQ(h.Key(kKeyCodeBackspace, 0), kKeyHandled);
  EXPECT_EQ(pane->GetLength(false), kTextEditPaneMaxBytes - 1);
  EXPECT_EQ(h.Key(kKeyCodeLetterA, 0), kKeyHandled) << "one byte of room again";
  EXPECT_EQ(pane->GetLength(false), kTextEditPaneMaxBytes);
}

TEST_F(TextEditKeys, WithoutFocusNothingIsHandled) {
  auto* other = new VTextEditPane(&h.Window(), true, false, true);
  other->SetSize(50, 50, kRedrawNone);
  VKeyStroke left(0, kKeyCodeLeftArrow, false, false, false);
  // Called directly, so that the key reaches a pane that does not have the focus.
  EXPECT_EQ(other->OwnKeyDown(left), kKeyNotHandled);
}

// The filter sees typed keys first and owns nothing but itself: a new one
// replaces (and deletes) the old, and the pane deletes the last.
TEST_F(TextEditKeys, TypedKeysPassTheKeyFilter) {
  SetText("");
  pane->SetKeyFilter(new VCharRangeFilter(u'a', u'z'));
  // Typing "1a2" tells the two filters apart: the letter range would let just the a through, while
  // the integer filter leaves "12".
  pane->SetKeyFilter(new VIntegerFilter());
  h.TypeBytes("1a2");
  EXPECT_EQ(PaneHarness::TextOf(*pane), "12");
  VMacHandleString value;
  // With a filter set, the pane asks the filter for the value, so this also checks that the filter
  // gives back the pane's text.
  pane->GetValue(value, false);
  EXPECT_EQ(value.CompareCString("12", kMacCharset, 0), 0);
  EXPECT_EQ(h.Key(kKeyCodeLeftArrow, 0), kKeyHandled) << "keys it does not filter go on";
  EXPECT_EQ(pane->GetSelectionStart(), 1);
}

// --- Edit flags, selection and lines ----------------------------------------------------

TEST_F(TextEditKeys, EditFlagsFollowTextAndSelection) {
  struct Case {
    const char* text;
    int32_t start;
    int32_t end;
    int32_t flags;
  };
  // The sums follow from the cases. Empty text allows just pasting, 16. A caret in "abc" adds
  // clearing and selecting all, 32 and 64, which makes 112. A partial selection adds cutting and
  // copying, together 12, for 124. With everything selected the 64 for selecting all drops out,
  // leaving 60.
  const Case cases[] = {
      {"", 0, 0, 16},
      {"abc", 1, 2, 124},
      {"abc", 0, 3, 60},
      {"abc", 1, 1, 112},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetText(c.text);
    PaneHarness::Select(*pane, c.start, c.end);
    EXPECT_EQ(pane->GetEditFlags(), c.flags);
  }
}

TEST_F(TextEditKeys, SelectionIsClampedBeforeTheRecordSeesIt) {
  auto* other = new VTextEditPane(&h.Window(), true, false, true);
  other->SetSize(200, 50, kRedrawNone);
  const std::string text = "abcdef";
  other->SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()), 6, true);
  // Both ends lie outside the six bytes, so -5 becomes 0 and 99 becomes 6 before the record gets
  // them, although the pane has no focus yet.
  other->SetSelection(-5, 99);
  const auto* fields = tbport::Record(other->GetRecord());
  EXPECT_EQ(fields->selStart, 0);
  EXPECT_EQ(fields->selEnd, 6);
  ASSERT_TRUE(other->RequestFocus());
  // Taking the focus must not disturb the selection, so the same pair is read from the record once
  // more.
  fields = tbport::Record(other->GetRecord());
  EXPECT_EQ(fields->selStart, 0);
  EXPECT_EQ(fields->selEnd, 6);

  // Focused, it shows at once; a reversed pair ends where it starts.
  other->SetSelection(4, 2);
  int32_t start = 0;
  int32_t end = 0;
  other->GetSelection(&start, &end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 4);
}

TEST_F(TextEditKeys, LineAroundAPosition) {
  // The returns are at 2 and 6 and the length is 7. A position on a return belongs to the line
  // that the return ends, and 7, behind the last return, is an empty line of its own. Positions 8
  // and -1 lie outside the text and find nothing.
  SetText("ab\rcde\r");
  struct Case {
    int32_t position;
    bool found;
    int32_t start;
    int32_t end;
    const char* line;
  };
  const Case cases[] = {
      {0, true, 0, 2, "ab"},  {2, true, 0, 2, "ab"},   {3, true, 3, 6, "cde"},
      {6, true, 3, 6, "cde"}, {7, true, 7, 7, ""},     {8, false, 0, 0, ""},
      {-1, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    VMacHandleString line;
    int32_t position = c.position;
    int32_t end = -1;
    // The position goes in as any offset within a line and comes back as the line's start. The end
    // leaves out the return, so "cde" runs from 3 to 6.
    ASSERT_EQ(pane->GetLineAt(line, &position, &end), c.found);
    if (!c.found) continue;
    EXPECT_EQ(position, c.start);
    EXPECT_EQ(end, c.end);
    char buffer[16] = {};
    line.GetCString8(buffer, sizeof buffer, kMacCharset);
    EXPECT_STREQ(buffer, c.line);
  }
}

TEST_F(TextEditKeys, TextAccessAndCaretEdges) {
  VMacHandleString text;
  text.SetFromMacCString("Gr\x9F\xA7" "e");  // Mac bytes of u-umlaut, sharp s
  pane->SetModified(false);
  pane->SetText(text, true);
  EXPECT_FALSE(pane->GetModified()) << "setting text is no edit";
  // Characters are counted from 1 here, so 3 is the u-umlaut, and both 0 and 6 fall outside the
  // five characters and give 0.
  EXPECT_EQ(pane->GetCharAt(3), u'ü');
  EXPECT_EQ(pane->GetCharAt(0), 0);
  EXPECT_EQ(pane->GetCharAt(6), 0);
  EXPECT_EQ(pane->GetCaretEdges(), kCaretAtTextEnd);
  PaneHarness::Select(*pane, 0, 0);
  EXPECT_EQ(pane->GetCaretEdges(), kCaretAtTextStart);
  // Selections count from 0, unlike GetCharAt, so 1 to 3 holds the r and the u-umlaut.
  PaneHarness::Select(*pane, 1, 3);
  VMacHandleString selected;
  pane->GetText(selected, true);
  EXPECT_EQ(selected.CompareCString("r\x9F", kMacCharset, 0), 0);
  uint8_t buffer[3] = {};
  // The answer is the number of bytes copied, held to the buffer's three although the text has
  // five.
  EXPECT_EQ(pane->CopyTextBytes(buffer, 3, false), 3);
  EXPECT_EQ(buffer[0], 'G');

  // Unlike setting text, clearing with true counts as an edit and marks the pane modified.
  pane->Clear(true);
  EXPECT_EQ(pane->GetLength(false), 0);
  EXPECT_TRUE(pane->GetModified());
}

}  // namespace

}  // namespace vtext_edit_pane_keys_test
