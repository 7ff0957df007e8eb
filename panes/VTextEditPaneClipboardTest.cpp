/*
 * Exercises the pane's editing commands by sending them through HandleMessage, as a menu would,
 * and then reading back the text, the modified flag and the scrap. Each test starts with an empty
 * scrap and builds its panes in the harness window through one helper, which clears the modified
 * flag so that only the command under test can set it. The limit tests also call SetTextBytes
 * directly, because it has to respect the same maximum as a paste.
 */
#include <gtest/gtest.h>

#include <string>

#include "panes/VPaneMessage.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/Scrap.h"
#include "services/VClipboard.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

namespace vtext_edit_pane_clipboard_test {

namespace {

using pane_testing::PaneHarness;

class TextEditClipboard : public ::testing::Test {
 protected:
  void SetUp() override { tbport::ZeroScrap(); }
  void TearDown() override { tbport::hooks::ResetScrap(); }

  VTextEditPane& Make(const std::string& text, bool singleStyle = false) {
    auto* pane = new VTextEditPane(&h.Window(), true, false, singleStyle);
    pane->SetSize(300, 100, kRedrawNone);
    pane->SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<int32_t>(text.size()), true);
    // Filling the pane is itself a change, so the flag is cleared last; otherwise the checks for
    // an unmodified pane would prove nothing.
    pane->SetModified(false);
    return *pane;
  }
  static void PutText(const std::string& text) {
    tbport::ZeroScrap();
    tbport::PutScrap(tbport::kScrapText, text.data(), text.size());
  }

  // Declared ahead of the harness so that it is built first and destroyed last, and so outlasts
  // the window and its panes.
  pane_testing::ScopedSharedWorld world_;
  PaneHarness h;
};

TEST_F(TextEditClipboard, CopyThenPasteIntoAnotherPane) {
  VTextEditPane& from = Make("abc");
  VTextEditPane& to = Make("xy");
  PaneHarness::Select(from, 0, 3);
  EXPECT_TRUE(from.HandleMessage(nullptr, kEditCopy, 0));
  EXPECT_FALSE(from.GetModified()) << "a copy changes nothing";
  PaneHarness::Select(to, 1, 1);
  EXPECT_TRUE(to.HandleMessage(nullptr, kEditPaste, 0));
  EXPECT_EQ(PaneHarness::TextOf(to), "xabcy");
  EXPECT_TRUE(to.GetModified());

  // Through the clipboard object when there is one.
  VClipboard clipboard;
  VClipboard* saved = gClipboard;
  gClipboard = &clipboard;
  // The scrap still holds "abc" from the copy, so a second paste at offset 0 turns "xabcy" into
  // "abcxabcy". The global is put back before the check because the clipboard object lives only as
  // long as this test.
  PaneHarness::Select(to, 0, 0);
  to.HandleMessage(nullptr, kEditPaste, 0);
  gClipboard = saved;
  EXPECT_EQ(PaneHarness::TextOf(to), "abcxabcy");
}

TEST_F(TextEditClipboard, PasteWithoutTextChangesNothing) {
  VTextEditPane& pane = Make("abc");
  // Two ways of having no text: no text item at all, and an item of zero bytes. Both must count as
  // nothing to paste.
  for (const bool emptyItem : {false, true}) {
    SCOPED_TRACE(emptyItem);
    tbport::ZeroScrap();
    if (emptyItem) tbport::PutScrap(tbport::kScrapText, nullptr, 0);
    // One character is selected so that a paste that wrongly went ahead with no bytes would show
    // up as a lost "b".
    PaneHarness::Select(pane, 1, 2);
    EXPECT_TRUE(pane.HandleMessage(nullptr, kEditPaste, 0));
    EXPECT_EQ(PaneHarness::TextOf(pane), "abc");
    EXPECT_FALSE(pane.GetModified());
  }
}

// Whatever the clipboard holds, the pane ends at 32000 bytes at most.
TEST_F(TextEditClipboard, PasteIsCutToTheLimit) {
  struct Case {
    const char* name;
    bool singleStyle;
    int32_t length;
    int32_t selected;
    int32_t pasted;
    int32_t expected;
  };
  const Case cases[] = {
      {"40000 into 1000", false, 1000, 0, 40000, kTextEditPaneMaxBytes},
      {"40000 into 1000, single style", true, 1000, 0, 40000, kTextEditPaneMaxBytes},
      {"over a selection of 500", false, 1000, 500, 40000, kTextEditPaneMaxBytes},
      {"into a full text", false, kTextEditPaneMaxBytes, 0, 10, kTextEditPaneMaxBytes},
      {"what fits goes in whole", false, 1000, 0, 31000, kTextEditPaneMaxBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VTextEditPane& pane = Make(std::string(static_cast<size_t>(c.length), 'a'), c.singleStyle);
    PutText(std::string(static_cast<size_t>(c.pasted), 'b'));
    PaneHarness::Select(pane, 0, c.selected);
    pane.HandleMessage(nullptr, kEditPaste, 0);
    EXPECT_EQ(pane.GetLength(false), c.expected);
    // Only the full-text case stays unmodified: its length is 32000 before and after, and nothing
    // is selected. The others all grow from 1000 bytes.
    EXPECT_EQ(pane.GetModified(), c.expected != c.length || c.selected != 0);
  }
}

TEST_F(TextEditClipboard, SettingTextIsCutToTheLimit) {
  VTextEditPane& pane = Make("abc");
  const std::string big(40000, 'z');
  pane.SetTextBytes(reinterpret_cast<const uint8_t*>(big.data()), 40000, true);
  EXPECT_EQ(pane.GetLength(false), kTextEditPaneMaxBytes);
  // The pane is already full from the call above, so a single byte inserted at the caret would
  // make 32001.
  PaneHarness::Select(pane, 10, 10);
  pane.SetTextBytes(reinterpret_cast<const uint8_t*>("q"), 1, false);
  EXPECT_EQ(pane.GetLength(false), kTextEditPaneMaxBytes) << "no room: nothing inserted";
  EXPECT_EQ(PaneHarness::TextOf(pane).find('q'), std::string::npos);
}

TEST_F(TextEditClipboard, CutClearAndTheCommandsThatDoNothing) {
  struct Case {
    const char* name;
    int32_t code;
    int32_t start;
    int32_t end;
    const char* text;
    bool modified;
  };
  // Offsets count bytes of "abcdef". Clear at 6 finds no character to take but still marks the
  // pane modified, whereas undo and redo report the message as handled and leave both text and
  // flag alone.
  const Case cases[] = {
      {"clear with a caret takes the next character", kEditClear, 1, 1, "acdef", true},
      {"clear of a range", kEditClear, 1, 4, "aef", true},
      {"clear at the end", kEditClear, 6, 6, "abcdef", true},
      {"cut", kEditCut, 2, 4, "abef", true},
      {"undo", kEditUndo, 1, 2, "abcdef", false},
      {"redo", kEditRedo, 1, 2, "abcdef", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VTextEditPane& pane = Make("abcdef");
    PaneHarness::Select(pane, c.start, c.end);
    EXPECT_TRUE(pane.HandleMessage(nullptr, c.code, 0));
    EXPECT_EQ(PaneHarness::TextOf(pane), c.text);
    EXPECT_EQ(pane.GetModified(), c.modified);
  }
  // The cut took bytes 2 and 3, "cd". The undo and redo cases that run after it must leave the
  // scrap as it was.
  const auto cut = tbport::GetScrap(tbport::kScrapText);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(std::string(cut->begin(), cut->end()), "cd");
}

TEST_F(TextEditClipboard, SelectAllAndOtherMessages) {
  VTextEditPane& pane = Make("abcdef");
  EXPECT_TRUE(pane.HandleMessage(nullptr, kEditSelectAll, 0));
  int32_t start = -1;
  int32_t end = -1;
  pane.GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 6);
  // Styles by themselves are not accepted, although a paste reads them alongside the text.
  EXPECT_TRUE(pane.AcceptsScrapType(tbport::kScrapText));
  EXPECT_FALSE(pane.AcceptsScrapType(tbport::kScrapStyle));

  // The message count is compared before and after, so exactly one forwarded message is required,
  // whatever the harness had recorded earlier.
  const size_t before = h.Window().messages.size();
  pane.HandleMessage(nullptr, 4242, 7);
  ASSERT_EQ(h.Window().messages.size(), before + 1) << "other codes go to the parent";
}

}  // namespace

}  // namespace vtext_edit_pane_clipboard_test
