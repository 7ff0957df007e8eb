/*
 * Drives key filters against a real text edit pane in a harness window and checks the pane's text,
 * its selection and the filter's answer. The fixture holds the pane and one filter; its helpers
 * call the filter directly, so what is seen is the filter's own work on the pane. A test picks a
 * filter first, then sets text or a value, then sends keys or clicks. Two further tests hand the
 * filter to the pane instead, one to check the routing and one where the pane is deleted during a
 * click. Selections are pairs of start and end offsets counted from 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "foundation/strings/VHandleString.h"
#include "panes/TextEditModule.h"
#include "panes/VEntryMaskFilter.h"
#include "panes/VEventState.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/TextEdit.h"
#include "testing/panes/PaneHarness.h"

namespace vkey_filter_panes_test {

namespace {

using pane_testing::PaneHarness;
using Pair = std::pair<int32_t, int32_t>;

// Fourteen characters, of which offsets 1 to 3, 6 to 8 and 10 to 13 are editable; the rest are
// literals. The offsets in the tables below follow from this.
constexpr char kPhoneMask[] = "(###) ###-####";
constexpr char kEmptyPhone[] = "(___) ___-____";

// The pane draws through the module's shared world, which outlives it: a
// test that made it disposes of it again.
class SharedWorldScope {
 public:
  // Notes whether a world was there already, so that one made by someone else is left standing at
  // the end.
  SharedWorldScope() : hadWorld_(gTextEditSharedWorld != 0) {}
  ~SharedWorldScope() {
    if (!hadWorld_) TextEditModuleTeardown();
  }

 private:
  bool hadWorld_;
};

// A focused single-style pane and a filter the test holds; the filter's
// calls are made as the pane makes them.
class FilterOnPane : public ::testing::Test {
 protected:
  // The window is the pane's parent and owns it, so the fixture has nothing to delete. The focus
  // is asserted because the keys and clicks of the tests are meant for a focused pane.
  void SetUp() override {
    pane = new VTextEditPane(&h.Window(), true, false, true);
    pane->MoveTo(20, 20, kRedrawNone);
    pane->SetSize(300, 100, kRedrawNone);
    ASSERT_TRUE(pane->RequestFocus());
  }

  // Replaces the filter but leaves the pane's text as it was; the pattern shows once SetValue()
  // runs.
  void UseMask(const char* mask) {
    VMacHandleString text;
    text.SetFromMacCString(mask);
    filter = std::make_unique<VEntryMaskFilter>(text);
  }
  // Goes through the filter, so a mask lays the value into its pattern, while a filter without one
  // inserts it at the selection. SetText() goes round the filter and replaces the text.
  void SetValue(const char* value) {
    VMacHandleString text;
    text.SetFromMacCString(value);
    filter->SetValue(text, *pane);
  }
  // Reads the value back through the filter. Positions in the string count from 1, hence the
  // loop's bounds; characters are narrowed to bytes, which is enough for the ASCII used here.
  std::string Value() {
    VMacHandleString value;
    filter->GetValue(value, *pane);
    std::string bytes;
    for (int32_t i = 1; i <= value.GetLength(); ++i) {
      bytes.push_back(static_cast<char>(value.GetCharAt(i)));
    }
    return bytes;
  }
  void SetText(const std::string& text) {
    pane->SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<int32_t>(text.size()), true);
  }
  std::string Text() { return PaneHarness::TextOf(*pane); }
  Pair Selection() {
    int32_t start = 0;
    int32_t end = 0;
    pane->GetSelection(&start, &end);
    return {start, end};
  }
  // The stroke has no modifiers and goes to the filter without passing through the window.
  int32_t Key(char16_t character, int16_t keyCode) {
    VKeyStroke stroke(character, keyCode, false, false, false);
    return filter->PaneKeyDown(stroke, *pane);
  }
  // Uses the character as its own key code, which fits digits: '5' is both the character and the
  // key.
  int32_t Type(char character) {
    return Key(static_cast<char16_t>(character), static_cast<int16_t>(character));
  }
  // A click that the record alone would end with the caret at offset.
  void ClickAtOffset(int32_t offset) {
    // The point comes in the record's coordinates, so the pane's origin is taken off to make it
    // local to the pane. The further 2 lifts it from the foot of the line into the line itself.
    const ToolboxPoint point = tbport::GetPoint(pane->GetRecord(), offset);
    int32_t ox = 0;
    int32_t oy = 0;
    pane->GetOrigin(&ox, &oy);
    VEventState event = h.PressAt(*pane, point.h - ox, point.v - oy - 2);
    filter->PaneMouseDown(event, *pane);
  }

  // Members are destroyed from last to first: the filter, then the harness with its window and
  // pane, then the shared world. The world must stay the first member, since the pane draws
  // through it.
  SharedWorldScope world;
  PaneHarness h;
  VTextEditPane* pane = nullptr;  // the window's
  std::unique_ptr<VKeyFilter> filter;
};

TEST_F(FilterOnPane, MaskValuesFillThePatternAndComeBackWithoutLiterals) {
  UseMask(kPhoneMask);
  // Longer than the pattern, 26 characters against 14, so a tail left behind would show in the
  // comparison.
  SetText("old text the mask replaces");
  SetValue("1234567890");
  EXPECT_EQ(Text(), "(123) 456-7890");
  EXPECT_EQ(Selection(), Pair(1, 2)) << "the caret sits on the first field position";
  EXPECT_EQ(Value(), "1234567890");

  // Positions the value does not reach come back as placeholders: two digits and eight underscores
  // make up the ten editable positions.
  SetValue("12");
  EXPECT_EQ(Text(), "(12_) ___-____");
  EXPECT_EQ(Value(), "12________");

  // A text cut short by hand gives what its field positions hold.
  SetText("(98");
  // Offset 0 is a literal, and the text ends after offsets 1 and 2, so just those two come back.
  EXPECT_EQ(Value(), "98");
}

// Each row sets a value and a selection, sends one key and checks the answer, the text and the new
// selection. Typing leaves the selection on the position it filled; the arrows are what move it.
// For forward delete from {3, 4}, the next editable offset is 6, past the literals at 4 and 5: the
// '4' there becomes a placeholder and the caret ends at 7.
TEST_F(FilterOnPane, MaskKeys) {
  struct Case {
    const char* name;
    const char* value;
    Pair from;
    char16_t character;
    int16_t key;
    int32_t answer;
    const char* text;
    Pair selection;
  };
  const Case kCases[] = {
      {"typing replaces the position and stays on it", "", {1, 2}, u'5', '5', kKeyHandled,
       "(5__) ___-____", {1, 2}},
      {"typing at the last position", "", {13, 14}, u'9', '9', kKeyHandled,
       "(___) ___-___9", {13, 14}},
      {"typing over a literal is refused", "", {0, 0}, u'5', '5', kKeyNotHandled,
       kEmptyPhone, {0, 0}},
      {"Right", "", {1, 2}, 0, kKeyCodeRightArrow, kKeyHandled, kEmptyPhone, {2, 3}},
      {"Right over literals", "", {3, 4}, 0, kKeyCodeRightArrow, kKeyHandled, kEmptyPhone,
       {6, 7}},
      {"Right from the last position leaves forwards", "", {13, 14}, 0, kKeyCodeRightArrow,
       kKeyLeaveGroupForwards, kEmptyPhone, {13, 14}},
      {"Left over literals", "", {6, 7}, 0, kKeyCodeLeftArrow, kKeyHandled, kEmptyPhone,
       {3, 4}},
      {"Left from the first position leaves backwards", "", {1, 2}, 0, kKeyCodeLeftArrow,
       kKeyLeaveGroupBackwards, kEmptyPhone, {1, 2}},
      {"Backspace writes the placeholder", "123", {2, 3}, 0, kKeyCodeBackspace, kKeyHandled,
       "(1_3) ___-____", {3, 3}},
      {"Backspace on a caret takes the position after it", "123", {2, 2}, 0, kKeyCodeBackspace,
       kKeyHandled, "(1_3) ___-____", {3, 3}},
      {"forward delete clears the next editable position", "1234567", {3, 4}, 0,
       kKeyCodeForwardDelete, kKeyHandled, "(123) _56-7___", {7, 7}},
      {"forward delete at the end", "1234567890", {13, 14}, 0, kKeyCodeForwardDelete,
       kKeyNotHandled, "(123) 456-7890", {13, 14}},
  };
  UseMask(kPhoneMask);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Written anew for each row, so that no row depends on what the one before it left.
    SetValue(c.value);
    pane->SetSelection(c.from.first, c.from.second);
    // The pane must have taken the selection as given, or the key would be tested from another
    // place.
    ASSERT_EQ(Selection(), c.from);
    EXPECT_EQ(Key(c.character, c.key), c.answer);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Selection(), c.selection);
  }
}

TEST_F(FilterOnPane, TypingThenRightWalksThePattern) {
  UseMask(kPhoneMask);
  SetValue("");
  for (char digit : std::string("1234567890")) {
    ASSERT_EQ(Type(digit), kKeyHandled) << digit;
    // The last digit stands at offset 13, where Right leaves the group instead of moving; that
    // answer is checked after the loop.
    if (digit == '0') break;
    ASSERT_EQ(Key(0, kKeyCodeRightArrow), kKeyHandled) << digit;
  }
  EXPECT_EQ(Text(), "(123) 456-7890");
  EXPECT_EQ(Value(), "1234567890");
  EXPECT_EQ(Key(0, kKeyCodeRightArrow), kKeyLeaveGroupForwards);
}

TEST_F(FilterOnPane, MaskClassesRefuseAndKeepTheText) {
  // The leading &9 takes no place in the pattern: seven mask characters give the five of "__-__".
  // Offset 0 is therefore editable, and that is where the selection starts.
  UseMask("&9##-##");
  SetValue("");
  EXPECT_EQ(Type('a'), kKeyNotHandled);
  EXPECT_EQ(Text(), "__-__");
  EXPECT_EQ(Selection(), Pair(0, 1));
  EXPECT_EQ(Type('4'), kKeyHandled);
  EXPECT_EQ(Text(), "4_-__");
}

// The filter lets the pane move the caret and then selects one character from where it landed.
// This does not look for an editable position: Up ends on {0, 1}, the opening bracket. Down lands
// at 14, where {14, 15} is cut to {14, 14}.
TEST_F(FilterOnPane, UpAndDownGoToThePaneThenReselect) {
  struct Case {
    int16_t key;
    Pair selection;
  };
  // On one line the record's Up goes to the start and Down to the end; the
  // reselection takes one character from there, cut by the text's end.
  const Case kCases[] = {{kKeyCodeUpArrow, {0, 1}}, {kKeyCodeDownArrow, {14, 14}}};
  UseMask(kPhoneMask);
  for (const Case& c : kCases) {
    SetValue("123");
    pane->SetSelection(6, 7);
    EXPECT_EQ(Key(0, c.key), kKeyHandled);
    EXPECT_EQ(Selection(), c.selection) << c.key;
    EXPECT_EQ(Text(), "(123) ___-____");
  }
}

// With the phone mask, a click at 4 lies just after offset 3, the last of its field, and goes back
// to {3, 4}. A click at 5 has a literal on both sides and goes on to {6, 7}. At 14 there is
// nothing further on, so {13, 14} is taken.
TEST_F(FilterOnPane, ClicksSnapToAnEditablePosition) {
  struct Case {
    int32_t caret;  // where the record alone leaves it
    Pair selection;
  };
  // A caret just after a field's last position stays in that field.
  const Case kCases[] = {{0, {1, 2}}, {1, {1, 2}}, {4, {3, 4}}, {5, {6, 7}},
                         {9, {8, 9}}, {10, {10, 11}}, {14, {13, 14}}};
  UseMask(kPhoneMask);
  SetValue("1234567890");
  for (const Case& c : kCases) {
    ClickAtOffset(c.caret);
    EXPECT_EQ(Selection(), c.selection) << "caret " << c.caret;
  }
}

// Without mask text the editing keys reach the pane and change the text as usual, while typed
// characters must pass the filter first. Every row starts from "124" with the caret at 2, so a '3'
// gives "1234" and a caret at 3.
TEST_F(FilterOnPane, WithoutMaskTextEditingKeysPassAndOthersAreFiltered) {
  struct Case {
    const char* name;
    char16_t character;
    int16_t key;
    int32_t answer;
    const char* text;
    Pair selection;
  };
  const Case kCases[] = {
      {"a digit is typed", u'3', '3', kKeyHandled, "1234", {3, 3}},
      {"a letter is refused", u'a', 'A', kKeyNotHandled, "124", {2, 2}},
      {"Backspace passes", 0, kKeyCodeBackspace, kKeyHandled, "14", {1, 1}},
      {"forward delete passes", 0, kKeyCodeForwardDelete, kKeyHandled, "12", {2, 2}},
      {"Left passes", 0, kKeyCodeLeftArrow, kKeyHandled, "124", {1, 1}},
      {"Right passes", 0, kKeyCodeRightArrow, kKeyHandled, "124", {3, 3}},
      {"Return passes", 0, kKeyCodeReturn, kKeyHandled, "12\r4", {3, 3}},
  };
  // A number filter and a mask that makes no run (no mask text) alike.
  for (bool plainMask : {false, true}) {
    if (plainMask) {
      UseMask("&9");
    } else {
      filter = std::make_unique<VIntegerFilter>();
    }
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (plainMask ? ", mask &9" : ", integer filter"));
      // Set round the filter: without a mask, SetValue() would insert at the selection and the
      // text would grow from row to row.
      SetText("124");
      pane->SetSelection(2, 2);
      EXPECT_EQ(Key(c.character, c.key), c.answer);
      EXPECT_EQ(Text(), c.text);
      EXPECT_EQ(Selection(), c.selection);
    }
  }
}

TEST_F(FilterOnPane, FiltersWithoutMaskPassValuesStraightThrough) {
  // This filter takes a typed minus at the start alone, yet the value below puts one at offset 1:
  // a value set from code is not checked character by character.
  filter = std::make_unique<VSignedIntegerFilter>();
  SetText("12");
  pane->SetSelection(1, 1);
  VMacHandleString value;
  value.SetFromMacCString("-9");
  filter->SetValue(value, *pane);
  EXPECT_EQ(Text(), "1-92") << "the value goes in at the selection";
  VMacHandleString out;
  filter->GetValue(out, *pane);
  EXPECT_EQ(out.GetLength(), 4);
  // Positions count from 1, so this is the second character of "1-92".
  EXPECT_EQ(out.GetCharAt(2), u'-');

  // A click without mask text leaves the caret where the record put it.
  const ToolboxPoint point = tbport::GetPoint(pane->GetRecord(), 3);
  int32_t ox = 0;
  int32_t oy = 0;
  pane->GetOrigin(&ox, &oy);
  VEventState event = h.PressAt(*pane, point.h - ox, point.v - oy - 2);
  filter->PaneMouseDown(event, *pane);
  EXPECT_EQ(Selection(), Pair(3, 3));
}

}  // namespace

namespace {

// The pane owns its filter and routes the window's keys and clicks to it.
TEST_F(FilterOnPane, ThePaneSendsKeysClicksAndValuesThroughItsFilter) {
  VMacHandleString mask;
  mask.SetFromMacCString(kPhoneMask);
  // The pane takes the filter over. The fixture's own filter stays null in this test, so the
  // helpers that call it, such as Value() and ClickAtOffset(), must not be used here.
  pane->SetKeyFilter(new VEntryMaskFilter(mask));
  VMacHandleString value;
  value.SetFromMacCString("");
  // An empty value still goes through the mask and leaves the bare pattern, with the first
  // editable position selected for the keys that follow.
  pane->SetValue(value, true);
  EXPECT_EQ(Text(), kEmptyPhone);

  EXPECT_EQ(h.Key('5'), kKeyHandled);
  EXPECT_EQ(h.Key(kKeyCodeRightArrow), kKeyHandled);
  EXPECT_EQ(h.Key('6'), kKeyHandled);
  EXPECT_EQ(Text(), "(56_) ___-____");
  EXPECT_EQ(Selection(), Pair(2, 3));

  // Offset 5 is the space between two literals, so the filter's snapping shows: the record alone
  // would leave {5, 5}, while the filter gives {6, 7}.
  const ToolboxPoint point = tbport::GetPoint(pane->GetRecord(), 5);
  int32_t ox = 0;
  int32_t oy = 0;
  pane->GetOrigin(&ox, &oy);
  // The record tracks the live mouse: it goes there first.
  h.PressAt(*pane, point.h - ox, point.v - oy - 2);
  h.Click(*pane, point.h - ox, point.v - oy - 2);
  EXPECT_EQ(Selection(), Pair(6, 7));

  VMacHandleString out;
  pane->GetValue(out, false);
  // The value is "56" and eight placeholders, one character for each editable position.
  EXPECT_EQ(out.GetLength(), 10);
  EXPECT_EQ(out.GetCharAt(2), u'6');
}

}  // namespace

namespace {

constexpr int32_t kFirstFocusMessage = -2000;
constexpr int32_t kLastFocusMessage = -1989;

// A click first takes the focus, and a handler of the focus messages may
// delete the pane, and its filter with it: nothing of either is touched
// after.
TEST(FilterPaneLife, AClickThatDeletesThePaneEndsQuietly) {
  SharedWorldScope world;
  PaneHarness h;
  // Unlike the fixture's pane, this one is not given the focus, so that the click has to take it
  // and the focus messages are sent.
  auto* pane = new VTextEditPane(&h.Window(), true, false, true);
  pane->MoveTo(20, 20, kRedrawNone);
  pane->SetSize(300, 100, kRedrawNone);
  VMacHandleString mask;
  mask.SetFromMacCString(kPhoneMask);
  pane->SetKeyFilter(new VEntryMaskFilter(mask));
  // Made while the pane lives, and asked afterwards in place of the pane, whose pointer dangles
  // once the handler has run.
  const VPaneGuard guard(pane);
  h.Window().onMessage = [pane, &guard](VStreamable*, int32_t code, intptr_t) {
    // Both bounds belong to the range. Asking the guard as well keeps a second focus message from
    // deleting the pane again.
    if (code < kFirstFocusMessage || code > kLastFocusMessage || !guard.IsAlive()) return false;
    pane->Close();
    delete pane;
    return false;
  };
  h.PressAt(*pane, 5, 5);
  VEventState event(5, 5, 0, false, false, false, false, false, 1, 0);
  // Pane and filter are both deleted inside this call, so from here on neither may be used.
  pane->GetKeyFilter()->PaneMouseDown(event, *pane);
  EXPECT_FALSE(guard.IsAlive());
  // The handler refers to the guard, which is destroyed before the harness; without this, a
  // message sent while the window closes would reach a guard that is gone.
  h.Window().onMessage = nullptr;
}

}  // namespace

}  // namespace vkey_filter_panes_test
