/*
 * Runs key filters against a real text field and checks the shown text, the selection and the key
 * answer after each step. Most tests keep the filter in the fixture and call it directly, so a
 * filter must be set before the value and key helpers are used. The last test installs a filter in
 * the field and goes through the field's own calls instead. Table cases that send keys set text
 * and selection afresh, so no case depends on the one before.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "foundation/strings/VHandleString.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/TextEditModule.h"
#include "panes/VEntryMaskFilter.h"
#include "panes/VEventState.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VTextField.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Offscreen.h"
#include "platform/tbport/TextEdit.h"
#include "testing/panes/PaneHarness.h"

namespace vkey_filter_field_test {

namespace {

using pane_testing::PaneHarness;
using Pair = std::pair<int32_t, int32_t>;

// Positions count from 0: 1 to 3, 6 to 8 and 10 to 13 are editable, while 0, 4, 5 and 9 hold
// literals. The expected selections below follow from this.
constexpr char kPhoneMask[] = "(###) ###-####";
constexpr char kEmptyPhone[] = "(___) ___-____";

// A focused field in the harness window and a filter the test holds; the
// filter's calls are made as the field makes them. The shared world is
// put back as it was.
class FilterOnField : public ::testing::Test {
 protected:
  // The world count and flag are read before the field exists, so that TearDown compares against
  // the state without it.
  void SetUp() override {
    worldsBefore_ = tbport::hooks::LiveOffscreenWorldCount();
    hadWorld_ = gTextEditSharedWorld != 0;
    const VRectShape frame(20, 30, 200, 18);
    field = new VTextFieldPane(&h.Window(), &frame);
    field->TakeFocus();
  }
  // The field goes first, while the harness window still exists. The shared world is torn down
  // only if this test brought it about, and the count is compared last, once both are gone.
  void TearDown() override {
    delete field;
    if (!hadWorld_) TextEditModuleTeardown();
    EXPECT_EQ(tbport::hooks::LiveOffscreenWorldCount(), worldsBefore_);
  }

  void UseMask(const char* mask) {
    VMacHandleString text;
    text.SetFromMacCString(mask);
    filter = std::make_unique<VEntryMaskFilter>(text);
  }
  // Goes through the filter, so a mask lays the value out in its pattern; SetText below writes to
  // the field directly.
  void SetValue(const char* value) {
    VMacHandleString text;
    text.SetFromMacCString(value);
    filter->SetText(text, *field);
  }
  std::string Value() {
    VMacHandleString value;
    filter->GetText(value, *field);
    return Bytes(value);
  }
  // GetCharAt counts from 1, unlike field positions. The narrowing to char is enough for the ASCII
  // text used here.
  static std::string Bytes(VString& string) {
    std::string bytes;
    for (int32_t i = 1; i <= string.GetLength(); ++i) {
      bytes.push_back(static_cast<char>(string.GetCharAt(i)));
    }
    return bytes;
  }
  std::string Text() {
    VMacHandleString text;
    field->GetText(text);
    return Bytes(text);
  }
  void SetText(const char* text) {
    VMacHandleString string;
    string.SetFromMacCString(text);
    field->SetText(&string);
  }
  // The end is exclusive: {1, 2} is position 1 selected, {2, 2} a bare caret.
  Pair Selection() {
    int32_t start = 0;
    int32_t end = 0;
    field->GetSelection(&start, &end);
    return {start, end};
  }
  // Calls the filter directly, so the field's KeyDown is not involved.
  int32_t Key(char16_t character, int16_t keyCode) {
    VKeyStroke stroke(character, keyCode, false, false, false);
    return filter->FieldKeyDown(stroke, *field);
  }

  PaneHarness h;
  VTextFieldPane* field = nullptr;
  // Null until a test sets it. The fixture owns it, and the field is not told of it.
  std::unique_ptr<VKeyFilter> filter;

 private:
  size_t worldsBefore_ = 0;
  bool hadWorld_ = false;
};

TEST_F(FilterOnField, MaskValuesFillThePatternAndComeBackWithoutLiterals) {
  UseMask(kPhoneMask);
  // Old text is put in first to show that a masked value replaces it rather than being inserted
  // beside it.
  SetText("old text");
  SetValue("1234567890");
  EXPECT_EQ(Text(), "(123) 456-7890");
  EXPECT_EQ(Selection(), Pair(1, 2));
  EXPECT_EQ(Value(), "1234567890");
  SetValue("9");
  EXPECT_EQ(Text(), "(9__) ___-____");
  // Only literals are dropped on the way out: the nine unfilled positions come back as
  // placeholders, giving ten characters.
  EXPECT_EQ(Value(), "9_________");
}

TEST_F(FilterOnField, MaskKeys) {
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
  // Right from 3 tries 4, skips the literals at 4 and 5 and selects 6; from 13 it finds nothing
  // and leaves the group. Backspace types a placeholder over position 2, which leaves a bare caret
  // at 3. Forward delete starts looking at 4, so it clears 6, not 3, and ends at 7.
  const Case kCases[] = {
      {"typing replaces the position and stays on it", "", {1, 2}, u'5', '5', kKeyHandled,
       "(5__) ___-____", {1, 2}},
      {"typing over a literal is refused", "", {4, 4}, u'5', '5', kKeyNotHandled,
       kEmptyPhone, {4, 4}},
      {"Right over literals", "", {3, 4}, 0, kKeyCodeRightArrow, kKeyHandled, kEmptyPhone,
       {6, 7}},
      {"Right from the last position leaves forwards", "", {13, 14}, 0, kKeyCodeRightArrow,
       kKeyLeaveGroupForwards, kEmptyPhone, {13, 14}},
      {"Left from the first position leaves backwards", "", {1, 2}, 0, kKeyCodeLeftArrow,
       kKeyLeaveGroupBackwards, kEmptyPhone, {1, 2}},
      {"Backspace writes the placeholder", "123", {2, 3}, 0, kKeyCodeBackspace, kKeyHandled,
       "(1_3) ___-____", {3, 3}},
      {"forward delete clears the next editable position", "1234", {3, 4}, 0,
       kKeyCodeForwardDelete, kKeyHandled, "(123) ___-____", {7, 7}},
      // The field's own answers for Up and Down (the owner moves on), and
      // no reselection.
      {"Up is the field's alone", "123", {6, 7}, 0, kKeyCodeUpArrow, kKeyNotHandled,
       "(123) ___-____", {6, 7}},
      {"Down is the field's alone", "123", {6, 7}, 0, kKeyCodeDownArrow, kKeyNotHandled,
       "(123) ___-____", {6, 7}},
  };
  UseMask(kPhoneMask);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetValue(c.value);
    // Must follow SetValue, which selects the first editable position itself.
    field->SetSelection(c.from.first, c.from.second);
    // A wrong start ends the whole test, as the checks after it would mean nothing.
    ASSERT_EQ(Selection(), c.from);
    EXPECT_EQ(Key(c.character, c.key), c.answer);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Selection(), c.selection);
  }
}

TEST_F(FilterOnField, WithoutMaskTextEditingKeysPassAndOthersAreFiltered) {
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
      {"Left passes", 0, kKeyCodeLeftArrow, kKeyHandled, "124", {1, 1}},
      {"Up passes", 0, kKeyCodeUpArrow, kKeyNotHandled, "124", {2, 2}},
      {"Tab passes", 0, kKeyCodeTab, kKeyNotHandled, "124", {2, 2}},
  };
  // Both filters must give the same results: this mask has no mask text to show, so its keys take
  // the maskless path too. With mask text, Left would select a whole position instead of leaving a
  // caret at 1.
  for (bool plainMask : {false, true}) {
    if (plainMask) {
      UseMask("&9");
    } else {
      filter = std::make_unique<VNumberFilter>();
    }
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (plainMask ? ", mask &9" : ", number filter"));
      SetText("124");
      field->SetSelection(2, 2);
      EXPECT_EQ(Key(c.character, c.key), c.answer);
      EXPECT_EQ(Text(), c.text);
      EXPECT_EQ(Selection(), c.selection);
    }
  }
}

// The base class hands values on without asking AcceptChar, so the letter survives both ways
// although the same filter would refuse it as a key.
TEST_F(FilterOnField, FiltersWithoutMaskPassValuesStraightThrough) {
  filter = std::make_unique<VIntegerFilter>();
  VMacHandleString value;
  value.SetFromMacCString("a7");
  filter->SetText(value, *field);
  EXPECT_EQ(Text(), "a7") << "values are not filtered, only keys";
  VMacHandleString out;
  filter->GetText(out, *field);
  EXPECT_EQ(Bytes(out), "a7");
}

TEST_F(FilterOnField, ClicksSnapToAnEditablePosition) {
  struct Case {
    int32_t caret;  // where the record alone leaves it
    Pair selection;
  };
  // The search for an editable position starts one before the caret. Caret 4 starts at 3 and stays
  // there, 5 starts at the literal 4 and reaches 6, and 14 starts at 13, the last position.
  const Case kCases[] = {{0, {1, 2}}, {4, {3, 4}}, {5, {6, 7}}, {14, {13, 14}}};
  UseMask(kPhoneMask);
  SetValue("1234567890");
  for (const Case& c : kCases) {
    const ToolboxPoint point = tbport::GetPoint(field->GetTextRecord(), c.caret);
    int32_t ox = 0;
    int32_t oy = 0;
    field->GetOrigin(&ox, &oy);
    VEventState event = h.PressAt(*field, point.h - ox, point.v - oy - 2);
    filter->FieldMouseDown(event, *field);
    EXPECT_EQ(Selection(), c.selection) << "caret " << c.caret;
  }
}

// The field owns its filter and sends its keys and values through it.
TEST_F(FilterOnField, TheFieldSendsKeysAndValuesThroughItsFilter) {
  VMacHandleString mask;
  mask.SetFromMacCString("&9##-##");
  // The fixture's own filter stays null here, so its Key, SetValue and Value helpers cannot be
  // used.
  field->SetKeyFilter(new VEntryMaskFilter(mask), true);
  VMacHandleString value;
  value.SetFromMacCString("1a34");
  field->SetValue(value);
  // The letter does not fit position 1, which shows a placeholder; 3 and 4 still land after the
  // dash.
  EXPECT_EQ(Text(), "1_-34");
  EXPECT_EQ(Selection(), Pair(0, 1));

  // The refused letter leaves position 0 selected, so Right moves to 1 and the digit replaces the
  // placeholder there. Without the Right key, 2 would go over the 1.
  VKeyStroke letter(u'x', 'X', false, false, false);
  EXPECT_EQ(field->KeyDown(letter), kKeyNotHandled);
  VKeyStroke right(0, kKeyCodeRightArrow, false, false, false);
  EXPECT_EQ(field->KeyDown(right), kKeyHandled);
  VKeyStroke digit(u'2', '2', false, false, false);
  EXPECT_EQ(field->KeyDown(digit), kKeyHandled);
  EXPECT_EQ(Text(), "12-34");

  VMacHandleString out;
  field->GetValue(out);
  EXPECT_EQ(Bytes(out), "1234");
}

}  // namespace

}  // namespace vkey_filter_field_test
