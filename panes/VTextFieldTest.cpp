/*
 * Checks the one-line text field against a live harness window: its geometry, keys, edit commands,
 * length limit, focus, drawing, filters and double-byte text. A test makes a field, puts text and
 * a selection into its record, sends keys, messages, clicks or redraws, and then compares the
 * record, the returned answer or the window's pixels with worked values. The offscreen world, the
 * scrap, the input state and the text encoding are process-wide, so the fixtures swap or reset
 * them before a test and put them back after it. Most tests are tables of cases; where a case
 * makes its own field, the field is deleted at the end of the case so that the next one starts
 * from nothing.
 */
#include "panes/VTextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/CommandTestSupportPrivate.h"
#include "panes/TextEditModule.h"
#include "panes/VEntryMaskFilter.h"
#include "panes/VKeyFilter.h"
#include "panes/VKeyStroke.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Offscreen.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/Scrap.h"
#include "platform/tbport/TextEdit.h"
#include "platform/win32/CodePage.h"
#include "services/VEnvironment.h"
#include "testing/panes/PaneHarness.h"

namespace vtext_field_test {

namespace {

using pane_testing::PaneHarness;

// The field's box in the window is therefore x 20 to 140 and y 30 to 48, right and bottom edges
// excluded. The expected rectangles and pixel positions below are worked out from these four
// numbers.
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 30;
constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 18;
// Colours are compared as the harness reads them back, with red in the low byte as in a Win32
// COLORREF.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr int32_t kLimit = VTextFieldPane::kMaxFieldLength;

/// The record's text as it stands.
std::string RecordText(const VTextFieldPane& field) {
  // Reads the record and not GetText, so the bytes seen have gone through no conversion or filter.
  // A missing record and an empty text both give an empty string.
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(field.GetTextRecord());
  if (!fields || fields->length <= 0) return {};
  // The pointer is good only while the handle is locked, so the bytes are copied out before the
  // unlock. The length comes from the record; no terminator is looked for.
  const auto* bytes = static_cast<const char*>(tbport::HLock(fields->text));
  std::string text(bytes, static_cast<size_t>(fields->length));
  tbport::HUnlock(fields->text);
  return text;
}

// The -1 start values can't be mistaken for a real offset, so a GetSelection that wrote nothing
// would show up as a failed comparison.
std::pair<int32_t, int32_t> Selection(const VTextFieldPane& field) {
  int32_t start = -1;
  int32_t end = -1;
  field.GetSelection(&start, &end);
  return {start, end};
}

/// Puts the text straight into the record, as if typed, with the caret at
/// `caret`.
void Fill(VTextFieldPane& field, const std::string& text, int32_t caret) {
  // The bytes go in as Windows characters and through the field's own SetText, so conversion and
  // the length limit apply here. Tests that must get round those write to the record themselves.
  VWinHandleString string;
  string.SetFromChars8(reinterpret_cast<const uint8_t*>(text.data()), 0,
                       static_cast<int32_t>(text.size()), kWindowsCharset);
  // SetText leaves the caret at 0, so the caret is placed afterwards. It is set on the record
  // because the field's SetSelection does nothing without the focus, and this helper is mostly
  // called before TakeFocus.
  field.SetText(&string);
  tbport::SetSelect(field.GetTextRecord(), caret, caret);
}

// Takes the key code first, while the VKeyStroke constructor takes the character first. A stroke
// without a character keeps 0 there, as the arrow and delete keys in the tables do.
VKeyStroke Stroke(int16_t keyCode, char16_t character = 0, bool shift = false,
                  bool command = false) {
  return VKeyStroke(character, keyCode, command, false, shift);
}

/// A field at (kLeft, kTop) in the harness window; the window deletes it.
/// The shared world and the scrap are put back as they were.
class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test starts without a shared world; one left by others is put
    // back at the end.
    savedWorld_ = std::exchange(gTextEditSharedWorld, 0);
    // Counted after the swap, but the world set aside is still alive and is in the count both here
    // and in TearDown, so the two numbers can be compared directly.
    worldsBefore_ = tbport::hooks::LiveOffscreenWorldCount();
    tbport::hooks::ResetScrap();
  }
  void TearDown() override {
    // The teardown must come before the saved world goes back: it disposes of whatever the global
    // holds, which at this point is the world the test made. The other way round the saved world
    // would be disposed of and the test's one would leak.
    TextEditModuleTeardown();
    gTextEditSharedWorld = savedWorld_;
    // The harness window and the fields still in it are alive here, since h is destroyed only
    // after TearDown. A field that kept a world of its own would therefore fail this check.
    EXPECT_EQ(tbport::hooks::LiveOffscreenWorldCount(), worldsBefore_);
    tbport::hooks::ResetScrap();
  }

  // Without a parent the field goes straight into the window, where its box and window coordinates
  // agree. With a parent the same frame is relative to that parent. The parent owns the field, so
  // a test deletes it only when it wants it gone early.
  VTextFieldPane* MakeField(VContainerPane* parent = nullptr) {
    const VRectShape frame(kLeft, kTop, kWidth, kHeight);
    return new VTextFieldPane(parent ? parent : &h.Window(), &frame);
  }

  PaneHarness h;

 private:
  ToolboxOffscreenWorld savedWorld_ = 0;
  size_t worldsBefore_ = 0;
};

// --- Construction and geometry ------------------------------------------------------

TEST_F(TextFieldTest, TextTakesTheLooksFieldFontScaledToTheScreen) {
  // The font, its point size and the screen resolution are asserted first because the expected
  // size of 11 is worked out from them. On a setup with other values the test stops here instead
  // of blaming the field.
  VUniStr255 name;
  int16_t points = 0;
  uint8_t bold = 0;
  uint8_t italic = 0;
  ASSERT_TRUE(StandardFont(w32::HDC(), 5, name, &points, &bold, &italic));
  ASSERT_EQ(points, 8);
  ASSERT_EQ(GetScreenResolutionY(), 96);

  VTextFieldPane* field = MakeField();
  Fill(*field, "abc", 0);
  tbport::ToolboxTextStyle style;
  tbport::GetStyle(field->GetTextRecord(), 1, &style, nullptr, nullptr);
  EXPECT_EQ(style.size, 11) << "8 x 96 / 72 = 10.67, truncated, plus 1";
  EXPECT_EQ(style.font, VEnvironment::FontIdFromName(name));
  EXPECT_EQ(style.face, tbport::kFacePlain);
  EXPECT_EQ(style.color, ToolboxRgbColor{});

  // Emptied and filled again, the text keeps the field's font.
  Fill(*field, "", 0);
  Fill(*field, "xy", 0);
  // Emptying a styled record removes the characters that carried the style, so this checks that
  // the font is still there for text put in afterwards.
  tbport::GetStyle(field->GetTextRecord(), 0, &style, nullptr, nullptr);
  EXPECT_EQ(style.size, 11);
  EXPECT_EQ(field->GetCursorId(), 1);
  // The field has not been given the focus, so filling it must not have activated the record.
  EXPECT_FALSE(tbport::Record(field->GetTextRecord())->active);
}

TEST_F(TextFieldTest, RecordRectanglesFollowTheBoxInWindowCoordinates) {
  // The window's client area is the window's coordinates: a field inside a
  // container at (100, 50) sits at (100 + x, 50 + y).
  auto* holder = new VContainerPane(&h.Window());
  holder->MoveTo(100, 50, kRedrawNone);
  holder->SetSize(300, 200, kRedrawNone);
  struct Case {
    const char* what;
    std::function<void(VTextFieldPane&)> change;
    ToolboxRect box;  // top, left, bottom, right
  };
  // Each box is the holder's origin plus the field's position, then plus its size. As made: top 50
  // + 30 = 80, left 100 + 20 = 120, bottom 80 + 18 = 98, right 120 + 120 = 240. After MoveTo(5, 7)
  // it is top 57 and left 105 with the size kept. The last case changes size and position in turn,
  // so neither step may undo the other.
  const Case kCases[] = {
      {"as made", [](VTextFieldPane&) {}, {80, 120, 98, 240}},
      {"moved", [](VTextFieldPane& f) { f.MoveTo(5, 7, kRedrawLater); }, {57, 105, 75, 225}},
      {"resized", [](VTextFieldPane& f) { f.SetSize(40, 12, kRedrawLater); }, {80, 120, 92, 160}},
      {"moved and resized",
       [](VTextFieldPane& f) {
         f.SetSize(60, 30, kRedrawLater);
         f.MoveTo(0, 0, kRedrawNone);
       },
       {50, 100, 80, 160}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VTextFieldPane* field = MakeField(holder);
    c.change(*field);
    const tbport::ToolboxTextEditRecord* fields = tbport::Record(field->GetTextRecord());
    ASSERT_NE(fields, nullptr);
    // The two rectangles have to stay equal: destRect places the text and viewRect clips it, so if
    // only one followed a move the text would be shifted or cut.
    EXPECT_EQ(fields->destRect, c.box);
    EXPECT_EQ(fields->viewRect, c.box);
    delete field;
  }
}

TEST_F(TextFieldTest, WithoutAFrameTheFieldIsFiveByFive) {
  auto* field = new VTextFieldPane(&h.Window(), nullptr);
  int32_t width = 0;
  int32_t height = 0;
  field->GetSize(&width, &height);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 5);
  const ToolboxRect box{0, 0, 5, 5};
  EXPECT_EQ(tbport::Record(field->GetTextRecord())->viewRect, box);
  EXPECT_EQ(tbport::Record(field->GetTextRecord())->destRect, box);
}

TEST_F(TextFieldTest, AlignmentKindsBecomeTheRecords) {
  struct Case {
    int32_t kind;
    int16_t just;
  };
  // One field goes through the rows in order. Kinds 0 and 7 each come after a 2, so the left
  // alignment expected for them can't simply be left over from an earlier state.
  const Case kCases[] = {{1, tbport::kAlignCenter}, {2, tbport::kAlignRight},
                         {0, tbport::kAlignLeft},   {2, tbport::kAlignRight},
                         {7, tbport::kAlignLeft}};
  VTextFieldPane* field = MakeField();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    field->SetAlignment(c.kind);
    EXPECT_EQ(tbport::Record(field->GetTextRecord())->just, c.just);
  }
}

// --- Keys ----------------------------------------------------------------------------------

TEST_F(TextFieldTest, KeysOnAbc) {
  // The keys are sent in order and only the last answer is kept. Text, selection and the modified
  // flag are compared after the whole sequence.
  struct Case {
    const char* what;
    int32_t selStart, selEnd;
    std::vector<VKeyStroke> keys;
    bool acceptsReturn;
    int32_t answer;  // of the last key
    const char* text;
    std::pair<int32_t, int32_t> selection;
    bool modified;
  };
  // A plain arrow steps from the selection's edge instead of stopping on it: Left on (1, 3) gives
  // 1 - 1 = 0, Right on (0, 1) gives 1 + 1 = 2. With Shift the field remembers which end moves.
  // From a caret at 2, Shift-Left gives (1, 2) and Shift-Right then brings the start back to (2,
  // 2); moving the end would give (1, 3). On a selection set from outside the end moves, so (1, 3)
  // becomes (1, 2). A handled key sets the modified flag even when the text stays the same, as
  // with Left at 0.
  const Case kCases[] = {
      {"Tab", 1, 1, {Stroke(kKeyCodeTab, u'\t')}, false, kKeyNotHandled, "abc", {1, 1}, false},
      {"Up", 1, 1, {Stroke(kKeyCodeUpArrow)}, false, kKeyNotHandled, "abc", {1, 1}, false},
      {"Down", 1, 1, {Stroke(kKeyCodeDownArrow)}, false, kKeyNotHandled, "abc", {1, 1}, false},
      {"Enter", 1, 1, {Stroke(kKeyCodeEnter, u'\r')}, true, kKeyNotHandled, "abc", {1, 1}, false},
      {"Return goes to the owner", 1, 1, {Stroke(kKeyCodeReturn, u'\r')}, false, kKeyNotHandled,
       "abc", {1, 1}, false},
      {"Return with acceptsReturn", 1, 1, {Stroke(kKeyCodeReturn, u'\r')}, true, kKeyHandled,
       "a\rbc", {2, 2}, true},
      {"forward delete at the end", 3, 3, {Stroke(kKeyCodeForwardDelete)}, false, kKeyHandled,
       "abc", {3, 3}, true},
      {"forward delete at 1", 1, 1, {Stroke(kKeyCodeForwardDelete)}, false, kKeyHandled, "ac",
       {1, 1}, true},
      {"forward delete of a selection", 0, 2, {Stroke(kKeyCodeForwardDelete)}, false,
       kKeyHandled, "c", {0, 0}, true},
      {"Backspace", 2, 2, {Stroke(kKeyCodeBackspace)}, false, kKeyHandled, "ac", {1, 1}, true},
      {"Left at 0 still counts", 0, 0, {Stroke(kKeyCodeLeftArrow)}, false, kKeyHandled, "abc",
       {0, 0}, true},
      {"Left from a selection", 1, 3, {Stroke(kKeyCodeLeftArrow)}, false, kKeyHandled, "abc",
       {0, 0}, true},
      {"Right at the end", 3, 3, {Stroke(kKeyCodeRightArrow)}, false, kKeyHandled, "abc", {3, 3},
       true},
      {"Right from a selection", 0, 1, {Stroke(kKeyCodeRightArrow)}, false, kKeyHandled, "abc",
       {2, 2}, true},
      {"Shift-Left, then Shift-Right moves the start back", 2, 2,
       {Stroke(kKeyCodeLeftArrow, 0, true), Stroke(kKeyCodeRightArrow, 0, true)}, false,
       kKeyHandled, "abc", {2, 2}, true},
      {"Shift-Left at 2", 2, 2, {Stroke(kKeyCodeLeftArrow, 0, true)}, false, kKeyHandled, "abc",
       {1, 2}, true},
      {"Shift-Left at 0", 0, 0, {Stroke(kKeyCodeLeftArrow, 0, true)}, false, kKeyHandled, "abc",
       {0, 0}, true},
      {"Shift-Right, twice", 1, 1,
       {Stroke(kKeyCodeRightArrow, 0, true), Stroke(kKeyCodeRightArrow, 0, true)}, false,
       kKeyHandled, "abc", {1, 3}, true},
      {"Shift-Left on (1, 3) pulls the end back", 1, 3, {Stroke(kKeyCodeLeftArrow, 0, true)},
       false, kKeyHandled, "abc", {1, 2}, true},
      {"typing replaces the selection", 0, 2, {Stroke('X', u'x')}, false, kKeyHandled, "xc",
       {1, 1}, true},
      {"a control character", 1, 1, {Stroke(kKeyCodeNone, u'\a')}, false, kKeyNotHandled, "abc",
       {1, 1}, false},
      {"delete is no text", 1, 1, {Stroke(kKeyCodeNone, u'\x7F')}, false, kKeyNotHandled, "abc",
       {1, 1}, false},
      {"the command modifier", 1, 1, {Stroke('X', u'x', false, true)}, false, kKeyNotHandled,
       "abc", {1, 1}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VTextFieldPane* field = MakeField();
    field->SetAcceptsReturn(c.acceptsReturn);
    Fill(*field, "abc", 0);
    field->TakeFocus();
    // Set after the focus and directly on the record, so the case starts from exactly this
    // selection with no earlier Shift movement behind it.
    tbport::SetSelect(field->GetTextRecord(), c.selStart, c.selEnd);
    // Neither answer has the value -1, as handled is 0 and not handled is 1, so a case without
    // keys couldn't pass by accident.
    int32_t answer = -1;
    // The stroke is copied for each call because KeyDown takes a non-const reference and the table
    // is const.
    for (VKeyStroke key : c.keys) answer = field->KeyDown(key);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(RecordText(*field), c.text);
    EXPECT_EQ(Selection(*field), c.selection);
    EXPECT_EQ(field->GetModified(), c.modified);
    delete field;
  }
}

TEST_F(TextFieldTest, KeysNeedTheFocusAndAShownField) {
  VTextFieldPane* field = MakeField();
  Fill(*field, "abc", 1);
  VKeyStroke typed = Stroke('X', u'x');
  EXPECT_EQ(field->KeyDown(typed), kKeyNotHandled) << "no focus";
  field->TakeFocus();
  // Hidden only after it has taken the focus, since a hidden field takes none. This way the second
  // refusal is not just the first one repeated.
  field->Show(false);
  EXPECT_EQ(field->KeyDown(typed), kKeyNotHandled) << "hidden";
  EXPECT_EQ(RecordText(*field), "abc");
  EXPECT_FALSE(field->GetModified());
}

// --- The 32000-byte limit ------------------------------------------------------------------

TEST_F(TextFieldTest, NoPathTakesTheTextPastTheLimit) {
  // The two starting texts are 32000 and 31997 bytes, so there is room for nothing in the first
  // and for exactly three bytes in the second.
  const std::string full(kLimit, 'a');
  const std::string almost(kLimit - 3, 'a');
  struct Case {
    const char* what;
    std::string before;
    std::function<void(VTextFieldPane&)> act;
    size_t length;
  };
  // What counts is the length after the edit, so bytes about to be replaced make room first. A key
  // that doesn't fit is refused whole and reported as not handled, while a paste or SetText that
  // doesn't fit is cut to what does.
  const Case kCases[] = {
      {"typing into a full field is refused", full,
       [](VTextFieldPane& f) {
         VKeyStroke key = Stroke('X', u'x');
         EXPECT_EQ(f.KeyDown(key), kKeyNotHandled);
       },
       kLimit},
      {"Return into a full field is refused", full,
       [](VTextFieldPane& f) {
         f.SetAcceptsReturn(true);
         VKeyStroke key = Stroke(kKeyCodeReturn, u'\r');
         EXPECT_EQ(f.KeyDown(key), kKeyNotHandled);
       },
       kLimit},
      {"Backspace still deletes", full,
       [](VTextFieldPane& f) {
         VKeyStroke key = Stroke(kKeyCodeBackspace);
         EXPECT_EQ(f.KeyDown(key), kKeyHandled);
       },
       kLimit - 1},
      {"typing over a selection replaces it", full,
       [](VTextFieldPane& f) {
         // One selected byte is taken out before the new one goes in: 32000 - 1 + 1 = 32000, so
         // the key is accepted although the field is full.
         tbport::SetSelect(f.GetTextRecord(), 0, 1);
         VKeyStroke key = Stroke('X', u'x');
         EXPECT_EQ(f.KeyDown(key), kKeyHandled);
       },
       kLimit},
      {"paste is cut at the limit", almost,
       [](VTextFieldPane& f) {
         // Three bytes are free, 32000 - 31997, so three of the ten go in and seven are dropped.
         tbport::PutScrap(tbport::kScrapText, "0123456789", 10);
         f.HandleMessage(nullptr, kEditPaste, 0);
       },
       kLimit},
      {"paste into a full field inserts nothing", full,
       [](VTextFieldPane& f) {
         tbport::PutScrap(tbport::kScrapText, "0123456789", 10);
         f.HandleMessage(nullptr, kEditPaste, 0);
       },
       kLimit},
      {"paste over a selection counts what it replaces", full,
       [](VTextFieldPane& f) {
         tbport::PutScrap(tbport::kScrapText, "0123456789", 10);
         // The four selected bytes are the only room: 32000 - 4 + 4 = 32000, with six of the ten
         // pasted bytes dropped.
         tbport::SetSelect(f.GetTextRecord(), 0, 4);
         f.HandleMessage(nullptr, kEditPaste, 0);
       },
       kLimit},
      {"SetText is cut", "",
       [](VTextFieldPane& f) {
         VWinHandleString text;
         // 40000 bytes are 8000 more than the limit, so the cut has to happen on the way into the
         // record.
         const std::string big(40000, 'b');
         text.SetFromChars8(reinterpret_cast<const uint8_t*>(big.data()), 0, 40000,
                            kWindowsCharset);
         f.SetText(&text);
       },
       kLimit},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The record's own SetText leaves the caret behind the last byte, unlike the field's SetText,
    // which puts it at 0. The cases depend on this: Backspace needs a byte before the caret, and
    // pasted text is expected at the end.
    VTextFieldPane* field = MakeField();
    // Straight into the record: SetText is one of the paths under test.
    tbport::SetText(field->GetTextRecord(), reinterpret_cast<const uint8_t*>(c.before.data()),
                    static_cast<int32_t>(c.before.size()));
    field->TakeFocus();
    c.act(*field);
    EXPECT_EQ(RecordText(*field).size(), c.length);
    delete field;
  }
  // What was pasted is the scrap's start.
  VTextFieldPane* field = MakeField();
  tbport::SetText(field->GetTextRecord(), reinterpret_cast<const uint8_t*>(almost.data()),
                  static_cast<int32_t>(almost.size()));
  tbport::PutScrap(tbport::kScrapText, "0123456789", 10);
  // The focus has not been taken here. Edit commands act on the record without it, whereas keys
  // are refused.
  field->HandleMessage(nullptr, kEditPaste, 0);
  // The paste starts at offset 31997 and has three bytes of room, so the last three bytes are the
  // first three of the scrap.
  EXPECT_EQ(RecordText(*field).substr(kLimit - 3), "012");
  EXPECT_TRUE(field->GetModified());
}

// --- Edit commands and flags ------------------------------------------------------------------

TEST_F(TextFieldTest, EditCommandsOnAbc) {
  struct Case {
    const char* what;
    int32_t selStart, selEnd;
    int32_t code;
    const char* scrapBefore;  // null: an empty scrap
    const char* text;
    std::pair<int32_t, int32_t> selection;
    bool modified;
    const char* scrapAfter;  // null: no 'TEXT'
  };
  // Clear with a bare caret takes the whole text, while with a selection it takes only that. Copy
  // and select all leave the modified flag alone; paste sets it even when the scrap has no text
  // and nothing is inserted. Redo is answered as handled although it changes nothing, so it
  // doesn't travel up the chain.
  const Case kCases[] = {
      {"clear with a caret empties the field", 1, 1, kEditClear, nullptr, "", {0, 0}, true,
       nullptr},
      {"clear of a selection", 1, 2, kEditClear, nullptr, "ac", {1, 1}, true, nullptr},
      {"cut", 0, 2, kEditCut, nullptr, "c", {0, 0}, true, "ab"},
      {"copy", 1, 3, kEditCopy, nullptr, "abc", {1, 3}, false, "bc"},
      {"paste", 1, 1, kEditPaste, "xy", "axybc", {3, 3}, true, "xy"},
      {"paste without text changes nothing", 1, 1, kEditPaste, nullptr, "abc", {1, 1}, true,
       nullptr},
      {"select all", 1, 1, kEditSelectAll, nullptr, "abc", {0, 3}, false, nullptr},
      {"redo does nothing", 1, 2, kEditRedo, nullptr, "abc", {1, 2}, false, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Reset in each round because cut, copy and paste cases leave text in the scrap, which would
    // break the following rows that expect none.
    tbport::hooks::ResetScrap();
    if (c.scrapBefore) tbport::PutScrap(tbport::kScrapText, c.scrapBefore, strlen(c.scrapBefore));
    VTextFieldPane* field = MakeField();
    Fill(*field, "abc", 0);
    tbport::SetSelect(field->GetTextRecord(), c.selStart, c.selEnd);
    EXPECT_TRUE(field->HandleMessage(nullptr, c.code, 0));
    EXPECT_EQ(RecordText(*field), c.text);
    EXPECT_EQ(Selection(*field), c.selection);
    EXPECT_EQ(field->GetModified(), c.modified);
    // Asked for after the command, so it shows both what cut and copy put there and that a paste
    // leaves the scrap as it was.
    const auto scrap = tbport::GetScrap(tbport::kScrapText);
    if (c.scrapAfter) {
      ASSERT_TRUE(scrap.has_value());
      EXPECT_EQ(std::string(scrap->begin(), scrap->end()), c.scrapAfter);
    } else {
      EXPECT_FALSE(scrap.has_value());
    }
    delete field;
  }
}

TEST_F(TextFieldTest, OtherMessagesGoUpTheChain) {
  VTextFieldPane* field = MakeField();
  // Making the field may already have sent messages to the window, so the list is emptied to leave
  // just the one sent below.
  h.Window().messages.clear();
  // Code 1000 lies outside the edit commands 1 to 7, so the field passes it to its parent with
  // code and argument unchanged. The false is the answer that comes back from the chain.
  EXPECT_FALSE(field->HandleMessage(field, 1000, 5));
  ASSERT_EQ(h.Window().messages.size(), 1u);
  EXPECT_EQ(h.Window().messages[0].code, 1000);
  EXPECT_EQ(h.Window().messages[0].argument, 5);
}

TEST_F(TextFieldTest, UndoPutsTheOwnersValueBackAndClearsModified) {
  constexpr int32_t kCommand = 4100;
  // Undo needs a chain of three: the host holds the command with its text, the control carries the
  // command's id, and the field is a child of that control. Reverting asks the parent control for
  // the command value, so the field itself keeps no copy of the old text.
  auto* host = new command_testing::CommandHost(&h.Window());
  host->SetSize(400, 200, kRedrawNone);
  VUniStr255 name = command_testing::Str("Amount");
  VCommand* command = host->commands.Add(kCommand, name);
  ASSERT_NE(command, nullptr);
  VUniStr255 value = command_testing::Str("42 kg");
  command->SetTextValue(nullptr, value, kRedrawNone);
  auto* owner = new VControl(host, kCommand);
  VTextFieldPane* field = MakeField(owner);
  Fill(*field, "abc", 3);
  field->SetModified(true);

  EXPECT_TRUE(field->HandleMessage(nullptr, kEditUndo, 0));
  EXPECT_EQ(RecordText(*field), "42 kg");
  EXPECT_FALSE(field->GetModified());
  // The caret was at 3 before the undo. It is at 0 now because the value is put back as a whole
  // new text.
  EXPECT_EQ(Selection(*field), (std::pair<int32_t, int32_t>{0, 0}));

  // A parent that is no control has no value to give back: the field empties.
  VTextFieldPane* loose = MakeField();
  Fill(*loose, "abc", 3);
  loose->SetModified(true);
  loose->Revert();
  EXPECT_EQ(RecordText(*loose), "");
  EXPECT_FALSE(loose->GetModified());
}

TEST_F(TextFieldTest, EditFlagsOfferUndoWhileModified) {
  struct Case {
    const char* text;
    int32_t selStart, selEnd;
    bool modified;
    int32_t flags;
  };
  // The rows add up from parts: 16 is in each of them, any text adds 32, a selection adds 4 + 8,
  // and text that is not completely selected adds 64. So "abc" with (1, 2) gives 16 + 32 + 12 + 64
  // = 124, and with (0, 3) it gives 60. The modified flag adds 1 for undo, even to an empty field:
  // 16 + 1 = 17.
  const Case kCases[] = {
      {"", 0, 0, false, 16},     {"abc", 1, 2, false, 124}, {"abc", 0, 3, false, 60},
      {"abc", 1, 1, false, 112}, {"abc", 1, 2, true, 125},  {"", 0, 0, true, 17},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.text << " (" << c.selStart << ", " << c.selEnd << ") "
                                      << c.modified);
    VTextFieldPane* field = MakeField();
    Fill(*field, c.text, 0);
    tbport::SetSelect(field->GetTextRecord(), c.selStart, c.selEnd);
    field->SetModified(c.modified);
    EXPECT_EQ(field->GetEditFlags(), c.flags);
    // The two numbers are four-character scrap types, 'TEXT' and 'PICT'.
    EXPECT_TRUE(field->AcceptsScrapType(0x54455854));
    EXPECT_FALSE(field->AcceptsScrapType(0x50494354));
    delete field;
  }
}

// --- Focus ---------------------------------------------------------------------------------

TEST_F(TextFieldTest, FocusSwitchesTheRecordAndSendsNoMessage) {
  VTextFieldPane* field = MakeField();
  // Drops what making the field may have sent, so that the empty list checked below speaks for the
  // focus calls alone.
  h.Window().messages.clear();
  field->TakeFocus();
  EXPECT_TRUE(field->HasFocus());
  EXPECT_TRUE(tbport::Record(field->GetTextRecord())->active);
  // Deactivating switches the record off without ending the field's focus: the later
  // Activate(true) brings the record back with no second TakeFocus.
  field->Activate(false);
  EXPECT_FALSE(tbport::Record(field->GetTextRecord())->active);
  field->Activate(true);
  EXPECT_TRUE(tbport::Record(field->GetTextRecord())->active);
  field->LoseFocus(nullptr);
  EXPECT_FALSE(field->HasFocus());
  EXPECT_FALSE(tbport::Record(field->GetTextRecord())->active);
  // The message after the macro is evaluated only when the check fails, and then the list has at
  // least one entry, so front() is not called on an empty list.
  EXPECT_TRUE(h.Window().messages.empty()) << h.Window().messages.front().code;

  // A hidden field takes no focus.
  field->Show(false);
  field->TakeFocus();
  EXPECT_FALSE(field->HasFocus());
  EXPECT_FALSE(tbport::Record(field->GetTextRecord())->active);
}

TEST_F(TextFieldTest, SetSelectionActsOnlyWithTheFocus) {
  VTextFieldPane* field = MakeField();
  Fill(*field, "abcdef", 1);
  // The caret from Fill is at 1, and both calls must leave it there. The same two calls are
  // repeated once the field has the focus and then take effect.
  field->SetSelection(2, 4);
  EXPECT_EQ(Selection(*field), (std::pair<int32_t, int32_t>{1, 1}));
  field->SelectAll();
  EXPECT_EQ(Selection(*field), (std::pair<int32_t, int32_t>{1, 1}));
  field->TakeFocus();
  field->SetSelection(2, 4);
  EXPECT_EQ(Selection(*field), (std::pair<int32_t, int32_t>{2, 4}));
  EXPECT_EQ(field->GetSelectionStart(), 2);
  field->SelectAll();
  EXPECT_EQ(Selection(*field), (std::pair<int32_t, int32_t>{0, 6}));
}

// --- Drawing -------------------------------------------------------------------------------

w32::RECT Box() { return {kLeft, kTop, kLeft + kWidth, kTop + kHeight}; }

// Edges are half open, so rectangles that only touch don't intersect. The partial redraw test
// relies on this: it asks about the strip from x 80 to 100 and about its neighbour from 20 to 80
// separately.
bool Intersects(const w32::RECT& a, const w32::RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// True while some part of the box still waits for an update. Drawing that validates its area makes
// this false, which is how the tests tell drawn and validated from merely drawn.
bool AnyUpdateOver(const PaneHarness& h, const w32::RECT& box) {
  for (const w32::RECT& r : h.UpdateRects())
    if (Intersects(r, box)) return true;
  return false;
}

/// The pixels of a window rectangle, row by row.
std::vector<uint32_t> Pixels(const PaneHarness& h, const w32::RECT& r) {
  std::vector<uint32_t> pixels;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) pixels.push_back(h.Pixel(x, y));
  return pixels;
}

TEST_F(TextFieldTest, UpdateDrawsThroughTheSharedWorld) {
  VTextFieldPane* field = MakeField();
  Fill(*field, "Hi", 0);
  // This first update uses up the redraw pending from making the field, so the one after the red
  // paint is the one under test.
  h.Update();
  // Red stands in for stale pixels: wherever the field fails to draw, red stays and the checks for
  // white fail. The two opposite corners checked below show that the background reaches both ends
  // of the box.
  h.Paint(Box(), kRed);
  field->Invalidate(kRedrawLater);
  h.Update();
  EXPECT_EQ(h.Pixel(kLeft + kWidth - 1, kTop + kHeight - 1), kWhite) << h.Art(Box());
  EXPECT_EQ(h.Pixel(kLeft, kTop), kWhite) << h.Art(Box());
  const std::vector<int32_t> ink = h.InkColumns(Box(), kWhite);
  ASSERT_FALSE(ink.empty()) << h.Art(Box());
  // "Hi" in 11 pixels at the field's top-left, not shifted by the origin.
  EXPECT_GT(ink.front(), kLeft);
  EXPECT_LT(ink.back(), kLeft + 12) << h.Art(Box());
  // The text belongs in the top 12 rows. Ink further down would mean that it was drawn at a
  // shifted origin.
  EXPECT_TRUE(h.InkColumns({kLeft, kTop + 12, kLeft + kWidth, kTop + kHeight}, kWhite).empty())
      << h.Art(Box());
  // Nothing outside the box.
  EXPECT_EQ(h.Pixel(kLeft + kWidth, kTop + 5), h.Pixel(kLeft + kWidth + 5, kTop + 5));
  EXPECT_EQ(h.Pixel(kLeft - 1, kTop + 5), h.Pixel(kLeft - 5, kTop + 5));

  ASSERT_NE(gTextEditSharedWorld, 0u);
  EXPECT_GE(tbport::GetWorldWidth(gTextEditSharedWorld), kWidth);
  EXPECT_GE(tbport::GetWorldHeight(gTextEditSharedWorld), kHeight);
  // The record is back in window coordinates and on the window's port.
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(field->GetTextRecord());
  // Drawing borrows the record for the offscreen world, so its rectangles and port have to be set
  // back. Clicks, the caret and immediate drawing use the same record in window coordinates.
  const ToolboxRect box{kTop, kLeft, kTop + kHeight, kLeft + kWidth};
  EXPECT_EQ(fields->viewRect, box);
  EXPECT_EQ(fields->destRect, box);
  EXPECT_EQ(fields->port, h.Window().GetMacPort());
}

TEST_F(TextFieldTest, ImmediateDrawingNeedsTheFocusAndMatchesTheUpdate) {
  VTextFieldPane* field = MakeField();
  Fill(*field, "Hi", 0);
  h.Update();
  // The update's drawing is the reference for the text's pixels.
  const w32::RECT text{kLeft + 1, kTop, kLeft + 12, kTop + kHeight};
  const std::vector<uint32_t> reference = Pixels(h, text);
  h.Paint(Box(), kRed);
  // Leaves an update pending over the whole field. Without it the later checks for a validated
  // area would pass even if nothing had been validated.
  field->Invalidate(kRedrawLater);

  // Without the focus this mode must neither draw nor validate: the red stays, and the pending
  // update remains so that the field is still drawn later.
  field->InvalidateRect(0, 0, kWidth, kHeight, kRedrawNow);
  EXPECT_EQ(h.Pixel(kLeft + kWidth - 5, kTop + 5), kRed) << "drew without the focus";
  EXPECT_TRUE(AnyUpdateOver(h, Box())) << "mode 2 without the focus validated";

  field->TakeFocus();
  field->InvalidateRect(0, 0, kWidth, kHeight, kRedrawNow);
  EXPECT_EQ(h.Pixel(kLeft + kWidth - 1, kTop + kHeight - 1), kWhite) << h.Art(Box());
  EXPECT_EQ(Pixels(h, text), reference) << h.Art(Box());
  EXPECT_FALSE(AnyUpdateOver(h, Box()));
  h.WriteImage("TextFieldTest.ImmediateDrawing", false);

  // A part of the field: only that part is drawn and validated.
  h.Paint(Box(), kRed);
  field->Invalidate(kRedrawLater);
  // The rectangle is local to the pane, so x 60 to 80 is window x 80 to 100. The three probes at
  // 90, 70 and 110 lie inside it, to its left and to its right.
  field->InvalidateRect(60, 0, 20, kHeight, kRedrawNow);
  EXPECT_EQ(h.Pixel(kLeft + 70, kTop + 5), kWhite);
  EXPECT_EQ(h.Pixel(kLeft + 50, kTop + 5), kRed);
  EXPECT_EQ(h.Pixel(kLeft + 90, kTop + 5), kRed);
  EXPECT_FALSE(AnyUpdateOver(h, {kLeft + 60, kTop, kLeft + 80, kTop + kHeight}));
  // The rest of the field must still be waiting for its update, or the red left there would never
  // be drawn over.
  EXPECT_TRUE(AnyUpdateOver(h, {kLeft, kTop, kLeft + 60, kTop + kHeight}));
}

TEST_F(TextFieldTest, AFieldReplacesASharedWorldTooSmallForIt) {
  struct Case {
    const char* what;
    int16_t width, height;  // of the world there before; 0 for none
    bool kept;
  };
  // The two worlds that are too small fail in one direction only: 119 x 100 is a pixel too narrow
  // but high enough, and 400 x 17 is a pixel too low but wide enough. Both directions therefore
  // have to be compared.
  const Case kCases[] = {
      {"none", 0, 0, false},
      {"narrower", kWidth - 1, 100, false},
      {"lower", 400, kHeight - 1, false},
      {"large enough", 400, 100, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Taken before the old world is made. One world more is then right in every row: either the
    // old one was kept, or it was disposed of and a single new one took its place.
    const size_t before = tbport::hooks::LiveOffscreenWorldCount();
    const ToolboxOffscreenWorld old =
        c.width ? tbport::NewOffscreenWorld({0, 0, c.height, c.width}) : 0;
    gTextEditSharedWorld = old;
    VTextFieldPane* field = MakeField();
    Fill(*field, "Hi", 0);
    h.Paint(Box(), kRed);
    field->Invalidate(kRedrawLater);
    h.Update();
    EXPECT_EQ(h.Pixel(kLeft + kWidth - 5, kTop + 5), kWhite);
    ASSERT_NE(gTextEditSharedWorld, 0u);
    EXPECT_EQ(gTextEditSharedWorld == old, c.kept);
    EXPECT_GE(tbport::GetWorldWidth(gTextEditSharedWorld), kWidth);
    EXPECT_GE(tbport::GetWorldHeight(gTextEditSharedWorld), kHeight);
    EXPECT_EQ(tbport::hooks::LiveOffscreenWorldCount(), before + 1) << "the old world leaked";
    delete field;
    // The next round overwrites the global, so the world of this one has to be disposed of first
    // or it would leak.
    TextEditModuleTeardown();
  }
}

// --- Sharing the offscreen world with text-edit panes -----------------------------------

/// One of the three panes of the sharing test: where it sits, its size
/// before and after the resize, its text.
struct Sharer {
  const char* name;
  int32_t x, y;
  int32_t width, height;
  int32_t grownWidth, grownHeight;
  const char* text;
};

// The panes stay clear of each other even when grown: x 10 to 190, 200 to 340 and 350 to 550. The
// grown sizes conflict on purpose for the shared world: the field is the widest at 200 but only 24
// high, and pane B is the highest at 90 but only 140 wide. A world that fits one of them exactly
// is too small for the other.
constexpr Sharer kSharers[] = {
    {"pane A", 10, 100, 150, 40, 180, 80, "Aa"},
    {"pane B", 200, 100, 100, 30, 140, 90, "Bb"},
    {"field", 350, 100, 120, 18, 200, 24, "Ff"},
};
// Each text repeats its two letters this often: longer than any box.
constexpr int32_t kTextRepeats = 40;
// How near the box's right edge wrapped or cut text ends: a letter and the
// inset.
constexpr int32_t kInkReach = 14;
// Must match the field's row in kSharers; the other rows are made as text-edit panes.
constexpr int32_t kFieldIndex = 2;

TEST_F(TextFieldTest, PanesAndAFieldShareTheWorldInEveryOrder) {
  // Each pane's first letters, on its first line, as it first drew them.
  const w32::RECT kTextArea{0, 0, 16, 12};
  // The area is 16 wide and 12 high at the pane's top-left corner. It doesn't move when a pane
  // grows, so its pixels can be compared across all steps of a run.
  auto Area = [&](const Sharer& s) {
    return w32::RECT{s.x + kTextArea.left, s.y + kTextArea.top, s.x + kTextArea.right,
                     s.y + kTextArea.bottom};
  };
  // Every order of making them, each followed by another order of growing
  // them, so that every growing order is run too.
  std::vector<std::array<int32_t, 3>> orders;
  // The starting order has to be the sorted one, because next_permutation stops on wrapping round
  // to it. The do loop stores that first order as well, which gives six in all.
  std::array<int32_t, 3> order{0, 1, 2};
  do orders.push_back(order);
  while (std::next_permutation(order.begin(), order.end()));
  for (size_t run = 0; run < orders.size(); ++run) {
    const std::array<int32_t, 3>& made = orders[run];
    // Counts from the other end of the list: run 0 makes 0, 1, 2 and grows 2, 1, 0. With an even
    // number of orders no run meets itself, so the two orders of a run differ.
    const std::array<int32_t, 3>& grown = orders[orders.size() - 1 - run];
    {
      SCOPED_TRACE(::testing::Message() << "made " << made[0] << made[1] << made[2] << ", grown "
                                        << grown[0] << grown[1] << grown[2]);
      const size_t worldsBefore = tbport::hooks::LiveOffscreenWorldCount();
      // A null entry is a pane not made yet, which DrawAll skips. That lets the same check run
      // after every single step.
      std::array<VPane*, 3> panes{};
      std::array<std::vector<uint32_t>, 3> reference;
      // Draws every pane made so far over red, then checks what it shows.
      auto DrawAll = [&](const char* step) {
        SCOPED_TRACE(step);
        for (int32_t k = 0; k < 3; ++k) {
          if (!panes[k]) continue;
          int32_t width = 0;
          int32_t height = 0;
          panes[k]->GetSize(&width, &height);
          const Sharer& s = kSharers[k];
          // Red goes under every pane before one common update. The panes are then drawn in one go
          // through the same world, and pixels left there by another pane, or a part not drawn,
          // would show.
          h.Paint({s.x, s.y, s.x + width, s.y + height}, kRed);
          panes[k]->Invalidate(kRedrawLater);
        }
        h.Update();
        for (int32_t k = 0; k < 3; ++k) {
          if (!panes[k]) continue;
          SCOPED_TRACE(kSharers[k].name);
          int32_t width = 0;
          int32_t height = 0;
          panes[k]->GetSize(&width, &height);
          const Sharer& s = kSharers[k];
          const w32::RECT box{s.x, s.y, s.x + width, s.y + height};
          EXPECT_EQ(h.Pixel(box.right - 2, box.bottom - 2), kWhite) << h.Art(box);
          // The text runs on past the box: its ink reaches the right edge,
          // which a world narrower than the pane would not give.
          const std::vector<int32_t> ink = h.InkColumns(box, kWhite);
          ASSERT_FALSE(ink.empty()) << h.Art(box);
          EXPECT_GE(ink.back(), box.right - kInkReach) << h.Art(box);
          const std::vector<uint32_t> pixels = Pixels(h, Area(s));
          // The first drawing of a pane becomes its reference and passes trivially. From then on
          // each drawing, after others were made or grown, must give the same pixels.
          if (reference[k].empty()) reference[k] = pixels;
          EXPECT_EQ(pixels, reference[k]) << h.Art(box);
        }
        EXPECT_LE(tbport::hooks::LiveOffscreenWorldCount(), worldsBefore + 3);
      };

      for (int32_t k : made) {
        const Sharer& s = kSharers[k];
        std::string letters;
        // 40 times two letters is 80 characters, which fits the 255 of the string type used here.
        for (int32_t r = 0; r < kTextRepeats; ++r) letters += s.text;
        VUniStr255 text = command_testing::Str(letters.c_str());
        if (k == kFieldIndex) {
          const VRectShape frame(s.x, s.y, s.width, s.height);
          auto* field = new VTextFieldPane(&h.Window(), &frame);
          field->SetText(&text);
          panes[k] = field;
        } else {
          auto* pane = new VTextEditPane(&h.Window(), false, false, true);
          pane->MoveTo(s.x, s.y, kRedrawNone);
          pane->SetSize(s.width, s.height, kRedrawNone);
          pane->SetText(text, true);
          panes[k] = pane;
        }
        DrawAll(s.name);
      }
      for (int32_t k : grown) {
        panes[k]->SetSize(kSharers[k].grownWidth, kSharers[k].grownHeight, kRedrawLater);
        DrawAll(kSharers[k].name);
      }
      // The field found the shared world too small at some point, or made
      // it: it is at least the field's grown size now.
      ASSERT_NE(gTextEditSharedWorld, 0u);
      // The next run puts its panes in the same places, so these must go first. Only after the
      // shared world is disposed of as well can the count be back at its starting value.
      for (VPane* pane : panes) delete pane;
      TextEditModuleTeardown();
      EXPECT_EQ(tbport::hooks::LiveOffscreenWorldCount(), worldsBefore);
    }
  }
}

// --- Clicks, idle, filters and copies ------------------------------------------------------

TEST_F(TextFieldTest, ClicksPlaceTheCaretOnlyWithTheFocus) {
  VTextFieldPane* field = MakeField();
  Fill(*field, "abcdef", 0);
  // Pane-local x of an offset's caret.
  auto CaretX = [&](int32_t offset) {
    // GetPoint answers in window coordinates, while PressAt takes a position inside the pane, so
    // the field's left edge is taken off.
    return tbport::GetPoint(field->GetTextRecord(), offset).h - kLeft;
  };
  struct Case {
    const char* what;
    bool focused;
    bool shift;
    int32_t offset;  // clicked at
    std::pair<int32_t, int32_t> selection;
  };
  // Each row starts with the caret at 2, so the row with Shift runs from there to the click at 5.
  // The click without the focus is still answered as handled, but it moves nothing and doesn't
  // take the focus.
  const Case kCases[] = {
      {"without the focus nothing", false, false, 4, {2, 2}},
      {"a click", true, false, 4, {4, 4}},
      {"at the end", true, false, 6, {6, 6}},
      {"with Shift the selection grows", true, true, 5, {2, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    tbport::SetSelect(field->GetTextRecord(), 2, 2);
    if (c.focused) {
      field->TakeFocus();
    } else {
      field->LoseFocus(nullptr);
    }
    VEventState event = h.PressAt(*field, CaretX(c.offset), 5);
    standin::InputState state = h.input.State();
    // Shift is set in the input state after the press is made but before MouseDown runs, and
    // released after the check so that it doesn't reach the next row.
    state.shift = c.shift;
    h.input.SetState(state);
    EXPECT_TRUE(field->MouseDown(event));
    EXPECT_EQ(Selection(*field), c.selection);
    state.shift = false;
    h.input.SetState(state);
  }
}

TEST_F(TextFieldTest, TheCaretBlinksOnlyWhileFocused) {
  VTextFieldPane* field = MakeField();
  Fill(*field, "abc", 0);
  h.Update();
  const int32_t caretX = tbport::GetPoint(field->GetTextRecord(), 0).h;
  const uint32_t interval = gEnvironment->GetBlinkInterval();
  auto CaretShows = [&] { return h.Pixel(caretX, kTop + 3) != kWhite; };
  // Makes sure the probed spot is white to begin with, so that any other colour found there later
  // can only be the caret.
  ASSERT_FALSE(CaretShows());
  h.Idle(interval);
  EXPECT_FALSE(CaretShows()) << "blinked without the focus";

  field->TakeFocus();
  // Takes whatever state the focus leaves the caret in. The test asks only that one interval flips
  // it and a second one flips it back, not whether it starts visible.
  const bool first = CaretShows();
  h.Idle(interval);
  EXPECT_NE(CaretShows(), first);
  h.Idle(interval);
  EXPECT_EQ(CaretShows(), first);
}

/// A filter that counts its deletions and takes digits only.
class CountingFilter : public VKeyFilter {
 public:
  // The counter belongs to the test and must outlive the filter, because the destructor writes to
  // it.
  explicit CountingFilter(int32_t* deleted) : deleted_(deleted) {}
  ~CountingFilter() override { ++*deleted_; }
  bool AcceptChar(char16_t& character, int32_t) override {
    return character >= u'0' && character <= u'9';
  }

 private:
  int32_t* deleted_;
};

TEST_F(TextFieldTest, KeysGoThroughTheFilterWhichTheFieldMayOwn) {
  // Declared before the filter on the stack, so it is destroyed after that filter, whose
  // destructor still adds to it when the test ends.
  int32_t deleted = 0;
  VTextFieldPane* field = MakeField();
  Fill(*field, "12", 2);
  field->TakeFocus();
  auto* owned = new CountingFilter(&deleted);
  field->SetKeyFilter(owned, true);
  EXPECT_EQ(field->GetKeyFilter(), owned);
  VKeyStroke letter = Stroke('X', u'x');
  VKeyStroke digit = Stroke('3', u'3');
  // A refused character comes back as not handled and leaves the text alone, so the two keys turn
  // "12" into "123".
  EXPECT_EQ(field->KeyDown(letter), kKeyNotHandled);
  EXPECT_EQ(field->KeyDown(digit), kKeyHandled);
  EXPECT_EQ(RecordText(*field), "123");

  // An owned filter goes when replaced; one the field does not own stays.
  CountingFilter kept(&deleted);
  // Two rules in one call: replacing deletes the owned filter, which makes the count 1, and the
  // new one is passed as not owned because it lives on the stack. Replacing it in turn must leave
  // the count at 1.
  field->SetKeyFilter(&kept, false);
  EXPECT_EQ(deleted, 1);
  auto* last = new CountingFilter(&deleted);
  field->SetKeyFilter(last, true);
  EXPECT_EQ(deleted, 1);
  delete field;
  EXPECT_EQ(deleted, 2) << "the owned filter outlived the field";
}

TEST_F(TextFieldTest, ValuesGoThroughTheFilter) {
  VTextFieldPane* field = MakeField();
  VUniStr255 pattern = command_testing::Str("##-##");
  // The filter stands between value and text: "1234" is shown as "12-34" and GetValue takes the
  // dash out again. GetText goes round the filter and gives the text with the dash.
  field->SetKeyFilter(new VEntryMaskFilter(pattern), true);
  VUniStr255 value = command_testing::Str("1234");
  field->SetValue(value);
  EXPECT_EQ(RecordText(*field), "12-34");
  VUniStr255 back;
  field->GetValue(back);
  EXPECT_EQ(command_testing::Text(back), "1234");
  field->GetText(back);
  EXPECT_EQ(command_testing::Text(back), "12-34");
}

TEST_F(TextFieldTest, ACloneHasTheBoxAndItsRecordFollows) {
  VTextFieldPane* field = MakeField();
  VPane* copy = field->Clone(&h.Window(), 0);
  auto* clone = dynamic_cast<VTextFieldPane*>(copy);
  ASSERT_NE(clone, nullptr);
  int32_t x = 0, y = 0, width = 0, height = 0;
  clone->GetPosition(&x, &y);
  clone->GetSize(&width, &height);
  EXPECT_EQ(x, kLeft);
  EXPECT_EQ(y, kTop);
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  const ToolboxRect box{kTop, kLeft, kTop + kHeight, kLeft + kWidth};
  EXPECT_EQ(tbport::Record(clone->GetTextRecord())->viewRect, box);
  // The copy needs a record of its own, since each field disposes of its record when deleted; a
  // shared one would be disposed of twice.
  EXPECT_NE(clone->GetTextRecord(), field->GetTextRecord());
}

// --- Code page 932 -------------------------------------------------------------------------

constexpr char16_t kHiraganaA = u'\u3042';
// The same character as kHiraganaA in code page 932, where it takes two bytes. The tests below
// depend on that one-to-two ratio.
const std::string kHiraganaABytes = "\x82\xA0";

/// The Japanese tables as the global encoding and code page 932, both put
/// back after.
class TextFieldDoubleByteTest : public TextFieldTest {
 protected:
  void SetUp() override {
    TextFieldTest::SetUp();
    const std::string path = SHEETPACK_ENCODING_FIXTURES;
    uint8_t name[256] = {};
    // OpenResFile takes a Pascal string: the length in the first byte, so at most 255 characters
    // after it.
    name[0] = static_cast<uint8_t>(std::min<size_t>(path.size(), 255));
    std::memcpy(name + 1, path.data(), name[0]);
    // Opening a resource file makes it the current one, so the earlier file is remembered and
    // selected again once the tables are loaded.
    const int16_t current = tbport::CurResFile();
    const int16_t fixtures = tbport::OpenResFile(name);
    ASSERT_NE(fixtures, tbport::kNoResFile);
    // Has to be in place before LoadTables, so that the resources it reads from this file go
    // through the swap procedure.
    tbport::InstallSwapProc(fixtures, SwapRsrcProc);
    encoding_.LoadTables(1041);
    tbport::CloseResFile(fixtures);
    tbport::UseResFile(current);
    saved_ = gTextEncoding;
    gTextEncoding = &encoding_;
    w32::hooks::SetDoubleByteCodePage(true);
  }
  void TearDown() override {
    w32::hooks::SetDoubleByteCodePage(false);
    // The global points into this fixture, and encoding_ is destroyed before the harness window of
    // the base class. It must be put back here, or the fields deleted with the window would run
    // with a dangling encoding.
    gTextEncoding = saved_;
    TextFieldTest::TearDown();
  }

  // Writes bytes with no conversion and no limit check, and leaves the caret at the end, where the
  // cases then type or paste.
  static void Put(VTextFieldPane& field, const std::string& bytes) {
    tbport::SetText(field.GetTextRecord(), reinterpret_cast<const uint8_t*>(bytes.data()),
                    static_cast<int32_t>(bytes.size()));
  }
  static std::string Repeat(const std::string& piece, int32_t times) {
    std::string text;
    for (int32_t k = 0; k < times; ++k) text += piece;
    return text;
  }

 private:
  VTextEncoding encoding_;
  VTextEncoding* saved_ = nullptr;
};

TEST_F(TextFieldDoubleByteTest, SetTextConvertsLongTextsWhole) {
  // Twice as many bytes as characters: more than the length and 100 more.
  VUniHandleString text;
  // 300 characters become 600 bytes, so a buffer sized by the character count, even with 100 to
  // spare, would hold only 400 of them.
  for (int32_t k = 0; k < 300; ++k) text.AppendUniChar(kHiraganaA);
  VTextFieldPane* field = MakeField();
  field->SetText(&text);
  EXPECT_EQ(RecordText(*field), Repeat(kHiraganaABytes, 300));

  VUniHandleString back;
  field->GetText(back);
  EXPECT_EQ(back.GetLength(), 300);
  // Character positions count from 1, so 300 is the last one.
  EXPECT_EQ(back.GetCharAt(300), kHiraganaA);
}

TEST_F(TextFieldDoubleByteTest, TheLimitNeverSplitsACharacter) {
  struct Case {
    const char* what;
    std::string before;
    std::function<void(VTextFieldPane&)> act;
    std::string tail;  // the text's last bytes after
    size_t length;
  };
  // The limit is an upper bound, not a target: where half a character would be left over, the text
  // ends one byte short. Pasting four bytes into three of room keeps one whole character, 31997 +
  // 2 = 31999. In the SetText case the leading 'a' shifts the rest by one: 1 + 16000 x 2 = 32001
  // bytes, and a cut at 32000 would split the last character, so 1 + 15999 x 2 = 31999 remain.
  const Case kCases[] = {
      {"typing with two bytes of room", std::string(kLimit - 2, 'x'),
       [](VTextFieldPane& f) {
         VKeyStroke key = Stroke(kKeyCodeNone, kHiraganaA);
         EXPECT_EQ(f.KeyDown(key), kKeyHandled);
       },
       "x" + kHiraganaABytes, kLimit},
      {"typing with one byte of room", std::string(kLimit - 1, 'x'),
       [](VTextFieldPane& f) {
         VKeyStroke key = Stroke(kKeyCodeNone, kHiraganaA);
         EXPECT_EQ(f.KeyDown(key), kKeyNotHandled);
       },
       "xx", kLimit - 1},
      {"paste with three bytes of room", std::string(kLimit - 3, 'x'),
       [](VTextFieldPane& f) {
         const std::string pasted = kHiraganaABytes + kHiraganaABytes;
         tbport::PutScrap(tbport::kScrapText, pasted.data(), pasted.size());
         f.HandleMessage(nullptr, kEditPaste, 0);
       },
       "x" + kHiraganaABytes, kLimit - 1},
      {"paste with one byte of room", std::string(kLimit - 1, 'x'),
       [](VTextFieldPane& f) {
         tbport::PutScrap(tbport::kScrapText, kHiraganaABytes.data(), 2);
         f.HandleMessage(nullptr, kEditPaste, 0);
       },
       "xx", kLimit - 1},
      {"SetText one byte off a character boundary", "",
       [](VTextFieldPane& f) {
         VUniHandleString text;
         text.AppendUniChar(u'a');
         for (int32_t k = 0; k < kLimit / 2; ++k) text.AppendUniChar(kHiraganaA);
         f.SetText(&text);
       },
       kHiraganaABytes, kLimit - 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VTextFieldPane* field = MakeField();
    Put(*field, c.before);
    field->TakeFocus();
    c.act(*field);
    const std::string text = RecordText(*field);
    EXPECT_EQ(text.size(), c.length);
    // The length alone could be right with a broken end. The tail shows that the text finishes
    // with both bytes of a character, or with the old text where the input was refused.
    EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail);
    delete field;
  }
}

}  // namespace

}  // namespace vtext_field_test
