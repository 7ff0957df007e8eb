/*
 * Checks that a two-byte character is never split by typing, pasting, arrow keys or deletion. The
 * fixture loads Japanese tables into a global encoding and turns on double-byte handling before it
 * creates the pane. Early tests work against the 32000-byte limit, where a character may fit only
 * by half. The last one runs one table of key sequences over both the text-edit pane and the text
 * field, comparing their records directly so that the two are held to the same results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/text/VTextEncoding.h"
#include "panes/VKeyStroke.h"
#include "panes/VTextEditPane.h"
#include "panes/VTextField.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/Scrap.h"
#include "platform/tbport/TextEdit.h"
#include "platform/win32/CodePage.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

namespace vtext_edit_pane_double_byte_test {

namespace {

using pane_testing::PaneHarness;

constexpr int32_t kJapanese = 1041;
// The most a Pascal string can hold, because its length is a single byte.
constexpr size_t kLongestPath = 255;
constexpr char16_t kHiraganaA = u'\u3042';
// Its bytes in code page 932.
const std::string kHiraganaABytes = "\x82\xA0";

// Reads the text straight from a record, so it serves the pane and the text field alike. A missing
// record or a length of zero gives an empty string before the handle is locked.
std::string RecordText(tbport::ToolboxTextEdit record) {
  const tbport::ToolboxTextEditRecord* fields = tbport::Record(record);
  if (!fields || fields->length <= 0) return {};
  const auto* bytes = static_cast<const char*>(tbport::HLock(fields->text));
  std::string text(bytes, static_cast<size_t>(fields->length));
  tbport::HUnlock(fields->text);
  return text;
}

// A focused single-style pane with the Japanese tables as the global
// encoding and code page 932, both put back after.
class TextEditDoubleByte : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = SHEETPACK_ENCODING_FIXTURES;
    uint8_t name[kLongestPath + 1] = {};
    // The resource call takes a Pascal string: the length in byte 0, then the characters. A path
    // longer than 255 bytes is cut, which keeps the copy within the array.
    name[0] = static_cast<uint8_t>(std::min(path.size(), kLongestPath));
    std::memcpy(name + 1, path.data(), name[0]);
    const int16_t current = tbport::CurResFile();
    const int16_t fixtures = tbport::OpenResFile(name);
    ASSERT_NE(fixtures, tbport::kNoResFile);
    // The swap procedure has to be in place before LoadTables reads the resources. The file is
    // closed right after that, so loading must happen between the two, and the previous resource
    // file is then made current again.
    tbport::InstallSwapProc(fixtures, SwapRsrcProc);
    encoding_.LoadTables(kJapanese);
    tbport::CloseResFile(fixtures);
    tbport::UseResFile(current);
    saved_ = gTextEncoding;
    gTextEncoding = &encoding_;
    w32::hooks::SetDoubleByteCodePage(true);

    pane = new VTextEditPane(&h.Window(), true, false, true);
    pane->SetSize(200, 100, kRedrawNone);
    // The tests send keys straight to the pane, so it is given the focus here as it would have it
    // in use.
    ASSERT_TRUE(pane->RequestFocus());
  }
  void TearDown() override {
    tbport::hooks::ResetScrap();
    w32::hooks::SetDoubleByteCodePage(false);
    // Put back here, before encoding_ is destroyed with the fixture, so that the global does not
    // keep pointing at it.
    gTextEncoding = saved_;
  }

  void SetText(const std::string& text) {
    pane->SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<int32_t>(text.size()), true);
  }
  // Sends one key without modifiers. Typed characters pass 0 as the key and arrows pass 0 as the
  // character.
  int32_t Press(char16_t character, int16_t key) {
    VKeyStroke stroke(character, key, false, false, false);
    return pane->KeyDown(stroke);
  }

  pane_testing::ScopedSharedWorld world_;
  PaneHarness h;
  VTextEditPane* pane = nullptr;  // the window's
  VTextEncoding encoding_;
  VTextEncoding* saved_ = nullptr;
};

TEST_F(TextEditDoubleByte, ATwoByteCharacterGoesInWholeOrNotAtAll) {
  // 31998 bytes leave room for exactly the two bytes of the character, which brings the text to
  // 32000.
  SetText(std::string(kTextEditPaneMaxBytes - 2, 'x'));
  EXPECT_EQ(Press(kHiraganaA, 0), kKeyHandled);
  EXPECT_EQ(pane->GetLength(false), kTextEditPaneMaxBytes);
  EXPECT_EQ(PaneHarness::TextOf(*pane).substr(kTextEditPaneMaxBytes - 2), kHiraganaABytes);

  // One byte of room: the character would pass the limit.
  SetText(std::string(kTextEditPaneMaxBytes - 1, 'x'));
  // 31999 and 2 would make 32001. The key is reported as not handled, and no lone lead byte is
  // left behind.
  EXPECT_EQ(Press(kHiraganaA, 0), kKeyNotHandled);
  EXPECT_EQ(pane->GetLength(false), kTextEditPaneMaxBytes - 1);
}

TEST_F(TextEditDoubleByte, PasteIsCutOnAWholeCharacter) {
  std::string clip;
  for (int i = 0; i < 3; ++i) clip += kHiraganaABytes;
  struct Case {
    int32_t length;
    int32_t expected;
  };
  // The clip is three characters, 6 bytes. Room for 3 bytes takes one character and ends at 31999;
  // room for 1 takes none; room for 10 takes all 6 and ends at 31996.
  const Case cases[] = {
      {kTextEditPaneMaxBytes - 3, kTextEditPaneMaxBytes - 1},  // one character of two
      {kTextEditPaneMaxBytes - 1, kTextEditPaneMaxBytes - 1},  // half of one: nothing
      {kTextEditPaneMaxBytes - 10, kTextEditPaneMaxBytes - 4},  // all three
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    tbport::ZeroScrap();
    tbport::PutScrap(tbport::kScrapText, clip.data(), clip.size());
    SetText(std::string(static_cast<size_t>(c.length), 'x'));
    pane->HandleMessage(nullptr, kEditPaste, 0);
    ASSERT_EQ(pane->GetLength(false), c.expected);
    const std::string text = PaneHarness::TextOf(*pane);
    const size_t added = static_cast<size_t>(c.expected - c.length);
    // Goes through the added bytes in pairs, so a character cut in half or shifted by one byte
    // would fail the comparison.
    for (size_t i = 0; i < added; i += 2) {
      EXPECT_EQ(text.substr(static_cast<size_t>(c.length) + i, 2), kHiraganaABytes);
    }
  }
}

TEST_F(TextEditDoubleByte, ArrowsStepOverBothBytes) {
  // The bytes are "a" at 0, the character at 1 and 2, and "b" at 3. Right from 1 must therefore
  // land on 3, Left must return to 1, and the next Left moves by a single byte to 0.
  SetText("a" + kHiraganaABytes + "b");
  PaneHarness::Select(*pane, 1, 1);
  EXPECT_EQ(Press(0, kKeyCodeRightArrow), kKeyHandled);
  EXPECT_EQ(pane->GetSelectionStart(), 3);
  EXPECT_EQ(Press(0, kKeyCodeLeftArrow), kKeyHandled);
  EXPECT_EQ(pane->GetSelectionStart(), 1);
  EXPECT_EQ(Press(0, kKeyCodeLeftArrow), kKeyHandled);
  EXPECT_EQ(pane->GetSelectionStart(), 0);
}

// Every step and deletion takes a lead byte and its trail byte as one
// character, in the text-edit pane and in the text field that edit fields
// and editable drop-downs use.
TEST_F(TextEditDoubleByte, StepsAndDeletionsTakeBothBytesInBothPanes) {
  struct Key {
    int16_t code;
    char16_t character;
    bool shift;
  };
  const Key right{kKeyCodeRightArrow, 0, false};
  const Key left{kKeyCodeLeftArrow, 0, false};
  const Key shiftRight{kKeyCodeRightArrow, 0, true};
  const Key shiftLeft{kKeyCodeLeftArrow, 0, true};
  const Key forwardDelete{kKeyCodeForwardDelete, 0, false};
  const Key typeX{kKeyCodeNone, u'x', false};
  // Four bytes in all: the two-byte character lies between offsets 1 and 3, and the text ends at
  // 4. An offset of 2 in any result for this text would mean a split character.
  const std::string aAb = "a" + kHiraganaABytes + "b";
  struct Case {
    const char* what;
    std::string text;
    int32_t selStart, selEnd;
    std::vector<Key> keys;
    bool clear;           // the clear command after the keys
    bool textEditOnly;    // a field's clear empties the field instead
    std::string after;
    std::pair<int32_t, int32_t> selection;
  };
  // Plain Right from a selection steps on from its end: 0 to 1 becomes a caret at 3, not at 1.
  // Shifted arrows move the edge that the first of them began to move. In the last case, two
  // Shift-Lefts from 4 give 3 to 4 and then 1 to 4, and Shift-Right moves the start back to 3
  // while the end stays at 4.
  const Case kCases[] = {
      {"forward delete before it", aAb, 1, 1, {forwardDelete}, false, false, "ab", {1, 1}},
      {"clear before it", aAb, 1, 1, {}, true, true, "ab", {1, 1}},
      {"Right over it", aAb, 1, 1, {right}, false, false, aAb, {3, 3}},
      {"Right from a selection ending before it", aAb, 0, 1, {right}, false, false, aAb, {3, 3}},
      {"Left over it", aAb, 3, 3, {left}, false, false, aAb, {1, 1}},
      {"Left from its end, then typing", kHiraganaABytes, 2, 2, {left, typeX}, false, false,
       "x" + kHiraganaABytes, {1, 1}},
      {"Shift-Right over it", aAb, 1, 1, {shiftRight}, false, false, aAb, {1, 3}},
      {"Shift-Left over it", aAb, 3, 3, {shiftLeft}, false, false, aAb, {1, 3}},
      {"Shift-Right twice", aAb, 1, 1, {shiftRight, shiftRight}, false, false, aAb, {1, 4}},
      {"Shift-Left pulls the end back over it", aAb, 1, 1, {shiftRight, shiftLeft}, false, false,
       aAb, {1, 1}},
      {"Shift-Left twice", aAb, 4, 4, {shiftLeft, shiftLeft}, false, false, aAb, {1, 4}},
      {"Shift-Right pushes the start on over it", aAb, 4, 4, {shiftLeft, shiftLeft, shiftRight},
       false, false, aAb, {3, 4}},
  };

  auto* field = new VTextFieldPane(&h.Window(), nullptr);
  field->SetSize(200, 20, kRedrawNone);
  struct Editor {
    const char* name;
    VPane* pane;
    tbport::ToolboxTextEdit record;
  };
  const Editor editors[] = {{"text-edit pane", pane, pane->GetRecord()},
                            {"text field", field, field->GetTextRecord()}};
  for (const Editor& editor : editors) {
    SCOPED_TRACE(editor.name);
    // The pane has had the focus since SetUp, so the field takes it only when its own turn comes.
    if (editor.pane == field) field->TakeFocus();
    for (const Case& c : kCases) {
      if (c.textEditOnly && editor.pane == field) continue;
      SCOPED_TRACE(c.what);
      // Text and selection are set on the record itself, so both editors start each case from the
      // same state without going through their own setters.
      tbport::SetText(editor.record, reinterpret_cast<const uint8_t*>(c.text.data()),
                      static_cast<int32_t>(c.text.size()));
      tbport::SetSelect(editor.record, c.selStart, c.selEnd);
      for (const Key& key : c.keys) {
        VKeyStroke stroke(key.character, key.code, false, false, key.shift);
        EXPECT_EQ(editor.pane->KeyDown(stroke), kKeyHandled);
      }
      if (c.clear) {
        EXPECT_TRUE(editor.pane->HandleMessage(nullptr, kEditClear, 0));
      }
      // The record is looked up after the keys and the clear have run, so the selection compared
      // is the one they left.
      const tbport::ToolboxTextEditRecord* fields = tbport::Record(editor.record);
      ASSERT_NE(fields, nullptr);
      EXPECT_EQ(RecordText(editor.record), c.after);
      const std::pair<int32_t, int32_t> selection{fields->selStart, fields->selEnd};
      EXPECT_EQ(selection, c.selection);
    }
  }
}

}  // namespace

}  // namespace vtext_edit_pane_double_byte_test
