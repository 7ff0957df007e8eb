/*
 * Exercises editing inside a sheet area: opening a text or picture editor on the current cell,
 * sending it keys, clicks and commands, and ending it with the content entered or discarded. The
 * fixtures build an area that is ready for editing, in a harness window or in a document window
 * with a formula field. EndEditing(false) enters what was changed and EndEditing(true) drops it,
 * so many of the looped cases finish with the latter to leave no editor open for the next one.
 * Results are read back through the cell's entry value, the editor's text, the state of the accept
 * command and the answer to a key.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "panes/VCommand.h"
#include "panes/VContainerPane.h"
#include "panes/VPaneMessage.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/PicturesTestSupport.h"
#include "platform/tbport/TextEdit.h"
#include "services/VClipboard.h"
#include "services/VEnvironment.h"
#include "services/pictures/VPictData.h"
#include "sheet/CellEditorFrame.h"
#include "sheet/CellPictureEditor.h"
#include "sheet/CellTextEditor.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/host/TextServiceModel.h"
#include "testing/panes/PaneHarness.h"

namespace cell_editing_test {

namespace {

using pane_testing::PaneHarness;

constexpr int32_t kTaloId = SheetArea::kTaloWindowId;
constexpr int32_t kOtherId = 2;
// A Talo area edits only in this selection mode.
constexpr int16_t kCellEditingMode = 9;
constexpr int32_t kColumns = 20;

// The string is newly allocated and handed straight to EnterCell; the tests do not delete it
// themselves.
VUniHandleString* Text(const std::string& text) {
  auto* out = new VUniHandleString();
  out->SetFromWinCString(text.c_str());
  return out;
}

std::string Plain(VString& text) {
  std::string out;
  // Positions count from 1 and the last character is at GetLength(). The cast keeps one byte,
  // enough for ASCII.
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// Holds the accept command for the area inside it.
class CommandPane : public VContainerPane {
 public:
  explicit CommandPane(VContainerPane* parent)
      : VContainerPane(parent), accept_(SheetArea::kAcceptEntryCommand) {}
  // Answers for the one command it holds and passes other numbers on to the base class. The
  // pointer leads to a member, so it is valid as long as this pane lives.
  VCommand* FindCommand(int32_t command) override {
    return command == SheetArea::kAcceptEntryCommand ? &accept_ : VContainerPane::FindCommand(command);
  }
  bool IsAcceptEnabled() const { return accept_.IsEnabled(); }

 private:
  VCommand accept_;
};

/// An area of 20 columns by 20 rows in the harness's window, 400 x 300,
/// under a pane that holds the accept command, with B2 current.
class CellEditingTest : public ::testing::Test {
 protected:
  void Make(int32_t identifier) {
    session_ = std::make_unique<SheetSession>(host_, kColumns, 20, identifier);
    // The defaults unlock and show the cells. They are set before the tests open an editor, since
    // an editor needs them.
    Area().SetDefaultAttributes(Defaults());
    commands_ = new CommandPane(&h_.Window());
    commands_->SetSize(PaneHarness::kClientWidth, PaneHarness::kClientHeight, kRedrawNone);
    // With the area below this pane, a search for the accept command that goes up through the
    // parents ends at commands_, where IsAcceptEnabled can observe it.
    Area().SetParent(commands_);
    Area().SetSize(400, 300, kRedrawNone);
    Area().SetSelectionMode(kCellEditingMode);
    Area().SetCurrentCell(2, 2, false, kRedrawNone);
  }
  void SetUp() override { Make(kTaloId); }
  // Deletes the area while its parent pane is still there; the harness's window goes later,
  // together with the fixture's other members.
  void TearDown() override { session_.reset(); }

  SheetArea& Area() { return session_->GetArea(); }
  /// Unlocked, shown, Arial 10 plain: what an editor needs of the cells.
  CellAttributes Defaults() {
    CellAttributes defaults;
    defaults.locked = 0;
    defaults.hidden = 0;
    VUniStr63 font;
    font.SetFromWinCString("Arial");
    // The attributes hold a font id and not a name. The id is asked of this area, so the defaults
    // have to be built again after Make has created another one.
    defaults.font = Area().FontIdByName(font);
    defaults.size = 10;
    defaults.face = 0;
    return defaults;
  }
  CellTextEditor* Editor() { return Area().GetActiveTextEditor(); }
  std::string EditorText() { return Editor() ? PaneHarness::TextOf(*Editor()) : "<none>"; }
  VCellsPane* Cells() { return dynamic_cast<VCellsPane*>(Area().PaneAt(1, 1)->GetScrolledPane()); }

  void Enter(int32_t column, int32_t row, const std::string& text) {
    ASSERT_TRUE(Area().EnterCell(column, row, Text(text)));
  }
  std::string EntryOf(int32_t column, int32_t row) {
    // The returned value belongs to the caller, so it is held in a unique_ptr. A null result means
    // that the cell has no entry.
    std::unique_ptr<VValue> value(Area().GetCellEntryValue(column, row));
    if (!value) return "<none>";
    VUniHandleString text;
    value->GetText(text, nullptr);
    return Plain(text);
  }
  /// Opens the editor on the current cell with its content; Editor() is it.
  void OpenWithContent(const std::string& content) {
    if (content.empty()) {
      Area().EnterCell(2, 2, nullptr);
    } else {
      Enter(2, 2, content);
    }
    // For an empty cell StartCellEditor answers false although an editor does open, so false alone
    // does not mean failure. That is why the editor itself is checked next.
    EXPECT_EQ(Area().StartCellEditor(true), !content.empty());
    // A failed ASSERT leaves this helper but not the test that called it. Callers that go on to
    // use Editor() therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(Editor(), nullptr);
  }
  // The key code of a letter is that of its capital: 'x' (120) becomes 120 - 97 + 65 = 88, which
  // is 'X'. Other characters, such as '=' or '7', are their own code.
  static VKeyStroke Character(char c) {
    return VKeyStroke(static_cast<char16_t>(c),
                      static_cast<int16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c), false,
                      false, false);
  }

  PaneHarness h_;
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
  CommandPane* commands_ = nullptr;  // the window's
};

// --- Starting and ending -------------------------------------------------------------

TEST_F(CellEditingTest, ATypedCharacterReplacesTheContentAndKey152KeepsIt) {
  struct Case {
    const char* name;
    VKeyStroke key;
    const char* editorText;
  };
  const Case kCases[] = {
      {"typing x", Character('x'), "x"},
      {"key 152", VKeyStroke(0, kKeyCodeEnter, false, false, false), "=A1*2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Enter(1, 1, "4");
    Enter(2, 2, "=A1*2");
    // EditCellByKey takes a key it may change, while the table is const, so a copy is passed.
    VKeyStroke key = c.key;
    Area().EditCellByKey(2, 2, key);
    ASSERT_NE(Editor(), nullptr);
    // The active editor is known by its CellEditorValue base. The cast converts the editor's
    // pointer to that base before the two addresses are compared.
    EXPECT_EQ(Area().GetActiveEditor(), static_cast<CellEditorValue*>(Editor()));
    EXPECT_TRUE(Editor()->HasFocus());
    EXPECT_EQ(EditorText(), c.editorText);
    EXPECT_EQ(EntryOf(2, 2), "=A1*2") << "nothing entered while editing";
    Area().EndEditing(true);
  }
}

TEST_F(CellEditingTest, EndingEntersAChangedTextAndLeavesAnUnchangedCellAlone) {
  struct Case {
    const char* name;
    const char* typed;
    bool discard;
    const char* entry;
  };
  const Case kCases[] = {
      {"typed and accepted", "yz", false, "oldyz"},
      {"typed and discarded", "yz", true, "old"},
      {"nothing typed", "", false, "old"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenWithContent("old"));
    CellTextEditor& editor = *Editor();
    // Caret position 3 is the end of "old", so typing "yz" gives "oldyz".
    editor.SetSelection(3, 3);
    for (const char* p = c.typed; *p; ++p) {
      VKeyStroke key = Character(*p);
      EXPECT_EQ(editor.KeyDown(key), kKeyHandled);
    }
    Area().EndEditing(c.discard);
    EXPECT_EQ(Area().GetActiveEditor(), nullptr);
    EXPECT_EQ(Area().GetActiveTextEditor(), nullptr);
    EXPECT_EQ(Cells()->CountChildren(), 0) << "the frame went";
    EXPECT_EQ(EntryOf(2, 2), c.entry);
  }
}

TEST_F(CellEditingTest, AClickInTheTextPutsTheCaretThere) {
  Area().SetColumnWidth(200, 2, kRedrawNone);
  Enter(2, 2, "abcdefgh");
  // The offsets in the table are added to the cell's left edge, so each dx is measured from the
  // start of the cell.
  int32_t left = Area().ColumnLeft(2, true);
  int32_t top = Area().RowTop(2, true);
  struct Case {
    const char* name;
    int32_t dx;
    int32_t first;  // the caret lies within first..last
    int32_t last;
  };
  // Character widths depend on the font, so a click 20 pixels in may land anywhere from 1 to 7.
  // With the column 200 wide, a click at 190 lies beyond the eight letters and gives position 8,
  // the end.
  const Case kCases[] = {
      {"at the text's start", 1, 0, 0},
      {"within the text", 20, 1, 7},
      {"past its end", 190, 8, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VEventState press = h_.PressAt(*Cells(), left + c.dx, top + 8);
    // The release is queued before the click is handled, because the press may be tracked inside
    // EditCellAtClick until the button goes up.
    h_.input.Release();
    Area().EditCellAtClick(2, 2, Cells(), press);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(EditorText(), "abcdefgh");
    const int32_t caret = Editor()->GetSelectionStart();
    EXPECT_GE(caret, c.first);
    EXPECT_LE(caret, c.last);
    Area().EndEditing(true);
  }
}

TEST_F(CellEditingTest, EndingWithoutAnEditorOnlyDisablesTheAcceptCommand) {
  // Another pane takes the focus first. If the area asked for the focus while ending, this pane
  // would lose it and the test would notice.
  auto* other = new VTextEditPane(&h_.Window(), true, false, true);
  other->MoveTo(500, 400, kRedrawNone);
  other->SetSize(100, 40, kRedrawNone);
  ASSERT_TRUE(other->RequestFocus());
  for (const bool discard : {false, true}) {
    SCOPED_TRACE(discard ? "discarding" : "accepting");
    Area().SetCommandEnabled(SheetArea::kAcceptEntryCommand, true, kRedrawNone);
    // Pending redraws are done now, so that the count of checkouts taken next can grow only if
    // EndEditing draws.
    h_.Update();
    const int32_t checkouts = h_.Window().Checkouts();
    Area().EndEditing(discard);
    EXPECT_FALSE(commands_->IsAcceptEnabled());
    EXPECT_TRUE(other->HasFocus()) << "no focus request";
    EXPECT_EQ(h_.Window().Checkouts(), checkouts) << "no drawing";
  }
}

// The counterpart of the test above: with an editor open, ending disables the command too, but
// also draws and moves the focus from the editor to the area.
TEST_F(CellEditingTest, EndingWithAnEditorRedrawsAndTakesTheFocusBack) {
  ASSERT_NO_FATAL_FAILURE(OpenWithContent("old"));
  ASSERT_TRUE(Editor()->HasFocus());
  Area().SetCommandEnabled(SheetArea::kAcceptEntryCommand, true, kRedrawNone);
  const int32_t checkouts = h_.Window().Checkouts();
  Area().EndEditing(false);
  EXPECT_FALSE(commands_->IsAcceptEnabled());
  EXPECT_GT(h_.Window().Checkouts(), checkouts);
  EXPECT_TRUE(Area().HasFocus());
}

// --- Keys in the editor ------------------------------------------------------------

TEST_F(CellEditingTest, ReturnBreaksTheLineByTheLineBreakSetting) {
  struct Case {
    int32_t setting;
    bool command, option, shift;
    bool lineBreak;
  };
  // With setting 1 Return breaks the line with no modifier needed. Setting 2 wants the command
  // key, 3 the option key and 4 the shift key. Settings 0 and 5 break nothing, even with the three
  // held together.
  const Case kCases[] = {
      {1, false, false, false, true},  {1, true, false, false, true},
      {2, false, false, false, false}, {2, true, false, false, true},
      {2, false, true, false, false},  {3, false, true, false, true},
      {3, true, false, false, false},  {3, false, false, true, false},
      {4, false, false, true, true},   {4, false, true, false, false},
      {4, false, false, false, false}, {0, true, true, true, false},
      {5, true, true, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("setting " + std::to_string(c.setting) + (c.command ? " cmd" : "") +
                 (c.option ? " opt" : "") + (c.shift ? " shift" : ""));
    Area().SetLineBreakSetting(c.setting);
    ASSERT_NO_FATAL_FAILURE(OpenWithContent("ab"));
    CellTextEditor& editor = *Editor();
    editor.SetSelection(1, 1);
    VKeyStroke key(u'\r', kKeyCodeReturn, c.command, c.option, c.shift);
    // A Return that makes no line break is not handled, and the text stays as it was. With the
    // caret at 1, a break turns "ab" into "a\rb".
    EXPECT_EQ(editor.KeyDown(key), c.lineBreak ? kKeyHandled : kKeyNotHandled);
    EXPECT_EQ(EditorText(), c.lineBreak ? "a\rb" : "ab");
    Area().EndEditing(true);
  }
}

TEST_F(CellEditingTest, ArrowsAtTheTextsEdgesFollowTheArrowSetting) {
  struct Case {
    int32_t setting;
    int16_t key;
    int32_t caret;
    bool stays;
  };
  // A key that stays is handled by the editor; one that does not is reported as not handled. At an
  // edge, setting 0 lets the four arrows out, 1 keeps left and right, 2 keeps up and down, and 3
  // keeps them all. Caret 0 is the start of "ab" and 2 its end.
  const Case kCases[] = {
      // Inside the text every arrow moves the caret.
      {0, kKeyCodeLeftArrow, 1, true},
      {0, kKeyCodeDownArrow, 1, true},
      // At the start the keys towards it, at the end those towards it.
      {0, kKeyCodeLeftArrow, 0, false},
      {0, kKeyCodeUpArrow, 0, false},
      {0, kKeyCodeRightArrow, 0, true},
      {0, kKeyCodeRightArrow, 2, false},
      {0, kKeyCodeDownArrow, 2, false},
      {1, kKeyCodeLeftArrow, 0, true},
      {1, kKeyCodeRightArrow, 2, true},
      {1, kKeyCodeUpArrow, 0, false},
      {1, kKeyCodeDownArrow, 2, false},
      {2, kKeyCodeLeftArrow, 0, false},
      {2, kKeyCodeRightArrow, 2, false},
      {2, kKeyCodeUpArrow, 0, true},
      {2, kKeyCodeDownArrow, 2, true},
      {3, kKeyCodeLeftArrow, 0, true},
      {3, kKeyCodeRightArrow, 2, true},
      {3, kKeyCodeUpArrow, 0, true},
      {3, kKeyCodeDownArrow, 2, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("setting " + std::to_string(c.setting) + " key " + std::to_string(c.key) +
                 " caret " + std::to_string(c.caret));
    Area().SetArrowSetting(c.setting);
    ASSERT_NO_FATAL_FAILURE(OpenWithContent("ab"));
    CellTextEditor& editor = *Editor();
    editor.SetSelection(c.caret, c.caret);
    VKeyStroke key(0, c.key, false, false, false);
    EXPECT_EQ(editor.KeyDown(key), c.stays ? kKeyHandled : kKeyNotHandled);
    Area().EndEditing(true);
  }
}

TEST_F(CellEditingTest, OutsideATaloAreaArrowsAlwaysStay) {
  // Make builds the new session before its assignment would destroy the old one, so the first
  // session is dropped beforehand.
  session_.reset();
  Make(kOtherId);
  Area().SetArrowSetting(0);
  ASSERT_NO_FATAL_FAILURE(OpenWithContent("ab"));
  CellTextEditor& editor = *Editor();
  editor.SetSelection(0, 0);
  // Left at caret 0 with setting 0 leaves the editor in a Talo area, as the table above shows;
  // under the other identifier the same key is handled.
  VKeyStroke key(0, kKeyCodeLeftArrow, false, false, false);
  EXPECT_EQ(editor.KeyDown(key), kKeyHandled);
}

TEST_F(CellEditingTest, KeysTheAreaHandlesPassThrough) {
  struct Case {
    const char* name;
    VKeyStroke key;
    int32_t answer;
  };
  const Case kCases[] = {
      {"Tab", VKeyStroke(u'\t', kKeyCodeTab, false, false, false), kKeyNotHandled},
      {"152", VKeyStroke(3, kKeyCodeEnter, false, false, false), kKeyNotHandled},
      {"command x", VKeyStroke(u'x', 'X', true, false, false), kKeyNotHandled},
      {"a key without a character", VKeyStroke(0, kKeyCodeF1, false, false, false),
       kKeyNotHandled},
      {"backspace", VKeyStroke(8, kKeyCodeBackspace, false, false, false), kKeyHandled},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenWithContent("ab"));
    CellTextEditor& editor = *Editor();
    // Cleared just before the key, so that flag 6 can only come from this KeyDown. It is expected
    // for the handled backspace as well as for the keys passed through.
    Area().ClearEventFlags();
    VKeyStroke key = c.key;
    EXPECT_EQ(editor.KeyDown(key), c.answer);
    EXPECT_TRUE(Area().GetEventFlag(6)) << "the key event";
    Area().EndEditing(true);
  }
}

TEST_F(CellEditingTest, TypingAFormulaEnablesTheAcceptCommand) {
  ASSERT_NO_FATAL_FAILURE(OpenWithContent(""));
  CellTextEditor& editor = *Editor();
  // The state follows the text: '=' turns formula typing and the accept command on, and deleting
  // it turns both off. The second '=' turns them on again, so the last checks show that discarding
  // clears them too.
  VKeyStroke equals = Character('=');
  EXPECT_EQ(editor.KeyDown(equals), kKeyHandled);
  EXPECT_TRUE(Area().IsFormulaTyping());
  EXPECT_TRUE(commands_->IsAcceptEnabled());
  VKeyStroke backspace(8, kKeyCodeBackspace, false, false, false);
  EXPECT_EQ(editor.KeyDown(backspace), kKeyHandled);
  EXPECT_FALSE(Area().IsFormulaTyping());
  EXPECT_FALSE(commands_->IsAcceptEnabled());
  EXPECT_EQ(editor.KeyDown(equals), kKeyHandled);
  Area().EndEditing(true);
  EXPECT_FALSE(Area().IsFormulaTyping());
  EXPECT_FALSE(commands_->IsAcceptEnabled());
}

// --- The frame -----------------------------------------------------------------------

TEST_F(CellEditingTest, ALongTextWidensTheFrameOverTheNextColumnsUpToThePanesEdge) {
  for (int32_t column = 1; column <= kColumns; ++column) Area().SetColumnWidth(40, column, kRedrawNone);
  int32_t viewWidth = 0;
  int32_t viewHeight = 0;
  Cells()->GetSize(&viewWidth, &viewHeight);
  // The cell's left edge in the pane. The room up to the pane's right edge is counted from here.
  const int32_t left = Area().ColumnLeft(2, true);
  struct Case {
    std::string text;
    int32_t width;
  };
  // A frame over whole columns is one pixel narrower than they are: "i" fits into one column of 40
  // and gives 39. The 300 letters need more than the pane has, so there the pane's edge sets the
  // width. A width of -1 marks the case that is checked by its limits instead.
  const Case kCases[] = {
      {"i", 40 - 1},
      {"a text over some columns", -1},  // checked against the measure below
      {std::string(300, 'w'), viewWidth - left + 2 - 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    ASSERT_NO_FATAL_FAILURE(OpenWithContent(c.text));
    VPane* frame = Editor()->GetParent();
    // The size measured below is that of the frame around the editor, so the parent's type is
    // checked first.
    ASSERT_NE(dynamic_cast<CellEditorFrame*>(frame), nullptr);
    int32_t width = 0;
    int32_t height = 0;
    frame->GetSize(&width, &height);
    if (c.width >= 0) {
      EXPECT_EQ(width, c.width);
    } else {
      // Whole columns, more than one, less than the pane.
      EXPECT_EQ((width + 1) % 40, 0);
      EXPECT_GT(width, 40);
      EXPECT_LT(width, viewWidth - left + 1);
    }
    Area().EndEditing(true);
  }
}

// Widening stops at the grid's last column; an editor there keeps its
// column's width.
TEST_F(CellEditingTest, ALongTextWidensTheFrameNoFurtherThanTheLastColumn) {
  for (int32_t column = 1; column <= kColumns; ++column) Area().SetColumnWidth(40, column, kRedrawNone);
  // The pane's right edge is the last column's: the pane does not stop the
  // frame first.
  Area().SetCurrentCell(kColumns, 3, false, kRedrawNone);
  // Scrolls until the last column is in view, which gives the pane edge and the column edge the
  // same place.
  Area().ScrollToCurrentCell(0, false, kRedrawNone);
  struct Case {
    int32_t column;
    int32_t width;
  };
  // From column 19 the frame can take one more column: 2 * 40 - 1 = 79. From column 20 there is
  // none to take, so it stays at 39.
  const Case kCases[] = {{kColumns - 1, 2 * 40 - 1}, {kColumns, 40 - 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.column);
    Enter(c.column, 3, std::string(300, 'w'));
    Area().SetCurrentCell(c.column, 3, false, kRedrawNone);
    ASSERT_TRUE(Area().StartCellEditor(true));
    ASSERT_NE(Editor(), nullptr);
    VPane* frame = Editor()->GetParent();
    int32_t width = 0;
    int32_t height = 0;
    frame->GetSize(&width, &height);
    EXPECT_EQ(width, c.width);
    int32_t column = 0;
    int32_t row = 0;
    // A widened frame still counts as belonging to the cell where editing began, not to the
    // columns it covers.
    Area().FindCellOfView(frame, &column, &row);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, 3);
    Area().EndEditing(true);
  }
}

// An editor opens on the grid's last cell; without a current cell none
// opens.
TEST_F(CellEditingTest, TheEditorOpensOnTheLastCellAndNotWithoutACurrentCell) {
  struct Case {
    const char* name;
    int32_t column;
    int32_t row;
    bool opens;
  };
  const Case kCases[] = {{"the last cell", kColumns, 20, true}, {"no current cell", 0, 0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Column 0 and row 0 stand for no current cell, so there is nothing to enter text into in that
    // case.
    if (c.opens) Enter(c.column, c.row, "last");
    Area().SetCurrentCell(c.column, c.row, false, kRedrawNone);
    EXPECT_EQ(Area().StartCellEditor(true), c.opens);
    EXPECT_EQ(Area().GetActiveEditor() != nullptr, c.opens);
    if (!c.opens) continue;
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(EditorText(), "last");
    int32_t column = 0;
    int32_t row = 0;
    Area().FindCellOfView(Editor()->GetParent(), &column, &row);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
    Area().EndEditing(true);
  }
}

// --- Input filter and text service ----------------------------------------------------

TEST_F(CellEditingTest, ADigitsFilterRefusesALetter) {
  VUniStr63 mask;
  // "#" alone takes any character: the digits class comes first.
  mask.SetFromWinCString("&9###");
  CellAttributes defaults = Defaults();
  // The attribute holds the id of the mask's name, so the mask has to be added to this area's
  // names first.
  defaults.inputFilter = Area().GetIdNames().AddByName(mask);
  Area().SetDefaultAttributes(defaults);
  struct Case {
    char typed;
    bool taken;
  };
  // The digit is the control case: without it, a filter that refused everything would pass as
  // well.
  for (const Case& c : {Case{'x', false}, Case{'7', true}}) {
    SCOPED_TRACE(std::string(1, c.typed));
    VKeyStroke key = Character(c.typed);
    Area().EditCellByKey(2, 2, key);
    ASSERT_NE(Editor(), nullptr);
    // Looks for the typed character and not for an exact text, so anything else the mask may put
    // into the editor does not matter.
    EXPECT_EQ(EditorText().find(c.typed) != std::string::npos, c.taken) << EditorText();
    Area().EndEditing(true);
  }
}

TEST_F(CellEditingTest, TheTextServiceSeesTheAcceptedTextOfAFlaggedCell) {
  host_.TextService().Install(true);
  struct Case {
    const char* name;
    uint8_t flag;
    bool discard;
    bool offered;
  };
  const Case kCases[] = {
      {"flagged and accepted", 1, false, true},
      {"flagged and discarded", 1, true, false},
      {"not flagged", 0, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CellAttributes defaults = Defaults();
    defaults.spellCheck = c.flag;
    Area().SetDefaultAttributes(defaults);
    // Opens on an empty cell, so that the typed letters are the whole text and a call to the
    // service can be compared with "wrod" directly.
    ASSERT_NO_FATAL_FAILURE(OpenWithContent(""));
    CellTextEditor& editor = *Editor();
    for (const char typed : std::string("wrod")) {
      VKeyStroke key = Character(typed);
      editor.KeyDown(key);
    }
    // Calls made while typing are left out: just those from EndEditing onwards are searched, and
    // one with the typed text is enough.
    const size_t before = host_.TextService().Calls().size();
    Area().EndEditing(c.discard);
    bool offered = false;
    const auto& calls = host_.TextService().Calls();
    for (size_t i = before; i < calls.size(); ++i) offered |= calls[i].text == "wrod";
    EXPECT_EQ(offered, c.offered);
  }
}

// --- Lifetime ------------------------------------------------------------------------

TEST_F(CellEditingTest, DeletingTheAreaWithAnEditorOpenLeavesNothingBehind) {
  OpenWithContent("open");
  // The area was the single child of commands_. A count of 0 shows that it took itself out of its
  // parent while an editor was still open inside it.
  session_.reset();
  EXPECT_EQ(commands_->CountChildren(), 0);
}

TEST(CellEditingLifetimeTest, ClosingTheWindowWithAnEditorOpenRunsClean) {
  // The fixture is not used here, because the area must sit in a document window that can be
  // closed on its own.
  PaneHarness h;
  standin::StandInHost host;
  SheetSession session(host, 5, 5, InDocumentWindow(kTaloId));
  SheetArea& area = session.GetArea();
  area.SetSize(300, 200, kRedrawNone);
  area.SetSelectionMode(kCellEditingMode);
  area.SetCurrentCell(2, 2, false, kRedrawNone);
  ASSERT_TRUE(area.EnterCell(2, 2, Text("open")));
  area.StartCellEditor(true);
  ASSERT_NE(area.GetActiveEditor(), nullptr);
  // Once the editor is deleted, its plain pointer can no longer be asked anything. The guard can
  // still tell whether the pane exists.
  const VPaneGuard editor(area.GetActiveTextEditor());
  session.GetWindow()->Close();
  // The editor must be gone after Close already, before DeleteWindow removes the window itself.
  EXPECT_FALSE(editor.IsAlive());
  session.DeleteWindow();
}

// --- The picture editor ----------------------------------------------------------------

/// A PICT picture whose frame is width x height.
VPictData* Picture(int16_t width, int16_t height) {
  // The height comes before the width in the picture's frame, the reverse of this function's
  // parameters. The data is then filled up to 40 bytes with the numbers 0, 1, 2 and so on; the
  // tests look at the size and not at the image.
  stream_test::Bytes bytes = picture_layout::Head(0, 0, 0, height, width);
  for (uint8_t i = 0; bytes.size() < 40; ++i) bytes.push_back(i);
  auto* picture = new VPictData();
  picture->SetBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  return picture;
}

/// The width of the clipboard's picture; 0 without one.
int32_t ClipboardPictureWidth() {
  // The picture that GetPicture returns belongs to the caller, so it is deleted here after its
  // width has been read.
  std::unique_ptr<VPictData> picture(VClipboard::GetPicture());
  return picture ? picture->Width() : 0;
}

class CellPictureEditorTest : public CellEditingTest {
 protected:
  CellPictureEditor* PictureEditor() {
    // Null when nothing is being edited, and also when the active editor's pane is not a picture
    // editor.
    return Area().GetActiveEditor()
               ? dynamic_cast<CellPictureEditor*>(Area().GetActiveEditor()->GetEditorPane())
               : nullptr;
  }
  /// Opens the editor of B2, which holds a picture 60 wide; PictureEditor() is it.
  void Open() {
    EXPECT_TRUE(Area().EnterCell(2, 2, Picture(60, 30)));
    EXPECT_EQ(Area().CellValueKind(2, 2), kPictureKind);
    EXPECT_TRUE(Area().StartCellEditor(true));
    ASSERT_NE(PictureEditor(), nullptr);
  }
};

TEST_F(CellPictureEditorTest, EditCommandsGoThroughTheClipboard) {
  struct Case {
    const char* name;
    int32_t message;
    int32_t clipboardAfter;  // the width of its picture
    int32_t editFlags;
    bool changed;
  };
  // The clipboard holds a picture 20 wide before each command.
  const Case kCases[] = {
      {"undo", kEditUndo, 20, 60, false},
      {"cut", kEditCut, 60, 16, true},
      {"copy", kEditCopy, 60, 60, false},
      {"paste", kEditPaste, 20, 60, true},
      {"clear", kEditClear, 20, 16, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Open());
    CellPictureEditor& editor = *PictureEditor();
    EXPECT_EQ(editor.GetEditFlags(), 60);
    std::unique_ptr<VPictData> put(Picture(20, 10));
    // Done after Open and before the command, so the clipboard's content is known even though the
    // case before may have replaced it.
    VClipboard::Clear();
    ASSERT_TRUE(VClipboard::PutPicture(*put));
    EXPECT_TRUE(editor.HandleMessage(nullptr, c.message, 0));
    EXPECT_EQ(ClipboardPictureWidth(), c.clipboardAfter);
    EXPECT_EQ(editor.GetEditFlags(), c.editFlags);
    EXPECT_EQ(editor.IsChanged(), c.changed);
    // A value comes back only after a change. After cut and clear it is an empty picture and not
    // null, which keeps "emptied" apart from "left alone".
    std::unique_ptr<VValue> value(editor.GetValue());
    EXPECT_EQ(value != nullptr, c.changed) << "an empty picture is a value too";
    Area().EndEditing(true);
  }
}

TEST_F(CellPictureEditorTest, AcceptingEntersThePastedPicture) {
  ASSERT_NO_FATAL_FAILURE(Open());
  CellPictureEditor& editor = *PictureEditor();
  std::unique_ptr<VPictData> put(Picture(20, 10));
  VClipboard::Clear();
  ASSERT_TRUE(VClipboard::PutPicture(*put));
  editor.HandleMessage(nullptr, kEditPaste, 0);
  Area().EndEditing(false);
  // The cell held a picture 60 wide, so a width of 20 shows that the pasted one was entered.
  std::unique_ptr<VValue> value(Area().GetCellEntryValue(2, 2));
  auto* picture = dynamic_cast<VPictureData*>(value.get());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 20);
}

TEST_F(CellPictureEditorTest, WithoutAPictureOnlyPasteIsOffered) {
  ASSERT_TRUE(Area().EnterCell(2, 2, Picture(60, 30)));
  // The cell does hold a picture, which is why a picture editor opens, but with false it starts
  // without it. Its flags are then 16, the same as after cut or clear.
  Area().StartCellEditor(false);
  auto* editor = dynamic_cast<CellPictureEditor*>(Area().GetActiveEditor()->GetEditorPane());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetEditFlags(), 16);
  EXPECT_TRUE(editor->AcceptsScrapType(0x50494354));
  EXPECT_FALSE(editor->AcceptsScrapType(0x54455854));
}

TEST_F(CellPictureEditorTest, KeysByTheArrowSetting) {
  struct Case {
    int32_t setting;
    int16_t key;
    bool command;
    int32_t answer;
  };
  // With setting 1 the left arrow stays in the editor and the up arrow leaves it; with setting 2
  // the reverse holds for left and down. With setting 3 the arrows tried stay. Tab, Return and key
  // 152 are passed on even then, and so is a letter with the command key.
  const Case kCases[] = {
      {1, kKeyCodeLeftArrow, false, kKeyHandled},  {2, kKeyCodeLeftArrow, false, kKeyNotHandled},
      {3, kKeyCodeRightArrow, false, kKeyHandled}, {1, kKeyCodeUpArrow, false, kKeyNotHandled},
      {2, kKeyCodeDownArrow, false, kKeyHandled},  {3, kKeyCodeUpArrow, false, kKeyHandled},
      {3, kKeyCodeTab, false, kKeyNotHandled},     {3, kKeyCodeReturn, false, kKeyNotHandled},
      {3, kKeyCodeEnter, false, kKeyNotHandled},   {0, kKeyCodeBackspace, false, kKeyHandled},
      {0, kKeyCodeForwardDelete, false, kKeyHandled}, {0, 'X', false, kKeyHandled},
      {0, 'X', true, kKeyNotHandled},
  };
  ASSERT_NO_FATAL_FAILURE(Open());
  CellPictureEditor& editor = *PictureEditor();
  for (const Case& c : kCases) {
    SCOPED_TRACE("setting " + std::to_string(c.setting) + " key " + std::to_string(c.key));
    Area().SetArrowSetting(c.setting);
    VKeyStroke key(0, c.key, c.command, false, false);
    EXPECT_EQ(editor.KeyDown(key), c.answer);
  }
}

TEST_F(CellPictureEditorTest, TheMarkBlinksOneIntervalApart) {
  ASSERT_NO_FATAL_FAILURE(Open());
  CellPictureEditor& editor = *PictureEditor();
  // Draws the editor once before the pixel is read, so that later differences come from the mark
  // alone.
  h_.Update();
  const uint32_t interval = gEnvironment->GetBlinkInterval();
  int32_t x = 0;
  int32_t y = 0;
  editor.GetOrigin(&x, &y);
  // On the top stroke of the top-left corner.
  const uint32_t before = h_.Pixel(x + 2, y + 1);
  // The mark changes only when more than a whole interval has passed: nothing happens at exactly
  // the interval, and one tick later it shows. That is why the later steps use interval + 1.
  h_.Idle(interval);
  EXPECT_FALSE(editor.IsMarkShown()) << "not before a whole interval passed";
  h_.Idle(1);
  EXPECT_TRUE(editor.IsMarkShown());
  EXPECT_NE(h_.Pixel(x + 2, y + 1), before);
  h_.Idle(interval + 1);
  EXPECT_FALSE(editor.IsMarkShown());
  EXPECT_EQ(h_.Pixel(x + 2, y + 1), before);
  h_.Idle(interval + 1);
  ASSERT_TRUE(editor.IsMarkShown());
  // Erasing keeps the interval too; then it takes a shown mark away and
  // leaves a hidden one hidden.
  editor.IdleTree(true);
  EXPECT_TRUE(editor.IsMarkShown()) << "not before a whole interval passed";
  // The clock is moved by hand here, so that the idle call which follows can be made with its
  // erasing argument.
  h_.input.AdvanceClock(interval + 1);
  editor.IdleTree(true);
  EXPECT_FALSE(editor.IsMarkShown());
  h_.input.AdvanceClock(interval + 1);
  editor.IdleTree(true);
  EXPECT_FALSE(editor.IsMarkShown());
}

TEST_F(CellPictureEditorTest, TheEditorIsOnePixelSmallerThanTheCell) {
  ASSERT_NO_FATAL_FAILURE(Open());
  CellPictureEditor& editor = *PictureEditor();
  int32_t width = 0;
  int32_t height = 0;
  editor.GetSize(&width, &height);
  // The same one pixel less as for the text editor's frame, where a column 40 wide gives 39.
  EXPECT_EQ(width, Area().ColumnWidth(2, true) - 1);
  EXPECT_EQ(height, Area().RowHeight(2, true) - 1);
}

// --- The formula bar -------------------------------------------------------------------

/// An area in a Talo document window whose formula field shows, with B2
/// current.
class CellEditingFormulaBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<SheetSession>(host_, 8, 8, InDocumentWindow(kTaloId));
    CellAttributes defaults;
    defaults.locked = 0;
    defaults.hidden = 0;
    Area().SetDefaultAttributes(defaults);
    Area().SetSelectionMode(kCellEditingMode);
    Area().SetSize(300, 200, kRedrawNone);
    Area().SetCurrentCell(2, 2, false, kRedrawNone);
    field_ = new FormulaField(session_->GetWindow());
    field_->SetSize(300, 20, kRedrawNone);
    // The window has to know the field before the area can find it; the last test of this fixture
    // takes it away again with nullptr.
    session_->GetWindow()->SetFormulaField(field_);
  }

  SheetArea& Area() { return session_->GetArea(); }
  std::string FieldText() { return PaneHarness::TextOf(*field_); }
  void Put(const std::string& text) {
    // SetTextBytes takes a length, so the text needs no closing zero.
    field_->SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<int32_t>(text.size()), true);
  }
  std::string EntryOf(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Area().GetCellEntryValue(column, row));
    if (!value) return "<none>";
    VUniHandleString text;
    value->GetText(text, nullptr);
    return Plain(text);
  }

  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
  FormulaField* field_ = nullptr;  // the window's
};

TEST_F(CellEditingFormulaBarTest, EndingWithTheFieldFocusedEntersItsChangedText) {
  struct Case {
    const char* name;
    bool focused;
    bool changed;
    bool discard;
    const char* entry;
  };
  const Case kCases[] = {
      {"focused, changed, accepted", true, true, false, "=1+2"},
      {"focused, changed, discarded", true, true, true, "<none>"},
      {"focused, unchanged", true, false, false, "<none>"},
      {"not focused", false, true, false, "<none>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Area().EnterCell(2, 2, nullptr);
    Put("=1+2");
    // Set after Put, so the flag has the case's value whatever setting the text did to it.
    field_->SetTextChanged(c.changed);
    if (c.focused) {
      field_->TakeFocus();
    } else {
      field_->LoseFocus(nullptr);
    }
    // Switched on in each case, because whether it is off again afterwards tells which way
    // EndEditing took: with the field focused it is cleared, otherwise it stays.
    Area().SetFormulaTyping(true);
    Area().EndEditing(c.discard);
    EXPECT_EQ(EntryOf(2, 2), c.entry);
    EXPECT_EQ(Area().IsFormulaTyping(), !c.focused) << "cleared on the bar's path only";
    if (c.focused && !c.discard) {
      EXPECT_FALSE(field_->IsTextChanged());
    }
  }
}

TEST_F(CellEditingFormulaBarTest, AnEditedValueGivesWayToTheFocusedFieldsText) {
  ASSERT_TRUE(Area().EnterCell(2, 2, Text("old")));
  ASSERT_TRUE(Area().StartCellEditor(true));
  CellTextEditor* editor = Area().GetActiveTextEditor();
  ASSERT_NE(editor, nullptr);
  editor->SetTextBytes(reinterpret_cast<const uint8_t*>("typed"), 5, true);
  // Marks the editor as changed, so both texts are candidates for the cell. The field has the
  // focus, and its text is the one entered.
  editor->SetModified(true);
  Put("from the bar");
  field_->SetTextChanged(true);
  field_->TakeFocus();
  Area().EndEditing(false);
  EXPECT_EQ(EntryOf(2, 2), "from the bar");
  EXPECT_FALSE(field_->IsTextChanged());
}

TEST_F(CellEditingFormulaBarTest, TheFieldFollowsTheEditorsText) {
  ASSERT_TRUE(Area().EnterCell(2, 2, Text("ab")));
  ASSERT_TRUE(Area().StartCellEditor(true));
  CellTextEditor* editor = Area().GetActiveTextEditor();
  ASSERT_NE(editor, nullptr);
  editor->TakeFocus();
  // Caret 2 is the end of "ab", so the typed 'c' gives "abc". The field shows it at once, without
  // the editing being ended.
  editor->SetSelection(2, 2);
  VKeyStroke key(u'c', 'C', false, false, false);
  ASSERT_EQ(editor->KeyDown(key), kKeyHandled);
  EXPECT_EQ(FieldText(), "abc");
}

TEST_F(CellEditingFormulaBarTest, CyclingAReferenceGoesToTheField) {
  Put("=A1");
  tbport::ToolboxTextEditRecord* record = tbport::Record(field_->GetRecord());
  ASSERT_NE(record, nullptr);
  // An empty selection at position 3 puts the caret right behind A1 in "=A1", which makes A1 the
  // reference to cycle. One step turns it into $A$1.
  record->selStart = 3;
  record->selEnd = 3;
  Area().CycleReferenceInFormulaBar();
  EXPECT_EQ(FieldText(), "=$A$1");
  session_->GetWindow()->SetFormulaField(nullptr);
  Area().CycleReferenceInFormulaBar();  // without a bar: nothing
}

}  // namespace

}  // namespace cell_editing_test
