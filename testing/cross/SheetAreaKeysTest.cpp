/*
 * Drives a sheet area with keys, clicks and drags, then checks the returned key result, the
 * current cell, the editor, the pictures and the event flags. The fixture builds a session on a
 * pane harness and a test host, and most tests run a table of cases against it. Keys go straight
 * to KeyDown of the area or of its open editor, while mouse input goes through the harness and the
 * cells view or directly to ClickInCell. Tables start each case with Make or Reuse, and a case's
 * own settings must come after that call, which replaces or resets them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/PictureObject.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "panes/VCommand.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "services/pictures/VPictureData.h"
#include "sheet/CellTextEditor.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace sheet_area_keys_test {

namespace {

using pane_testing::ClickOptions;
using pane_testing::PaneHarness;

constexpr int32_t kTaloId = SheetArea::kTaloWindowId;
constexpr int32_t kOtherId = 2;
// A Talo area edits only in this selection mode.
constexpr int16_t kCellMode = 9;
constexpr int32_t kRecalculateCommand = 414;

// Takes the code before the character, the reverse of the VKeyStroke constructor. Both are
// integral types that convert silently, so a swapped pair would still compile.
VKeyStroke Stroke(int16_t code, char16_t character, bool command, bool option, bool shift) {
  return VKeyStroke(character, code, command, option, shift);
}

std::string TextOf(VTextEditPane& editor) {
  VUniStr255 text;
  editor.GetText(text, false);
  std::string out;
  // Positions in the string run from 1 to its length. Each character is narrowed to char, which is
  // enough for the ASCII text these tests compare.
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// An area that counts what is asked to redraw it.
class CountingArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  void Invalidate(int32_t mode) override {
    // Counted before the base class runs and whatever the mode, so a test can see that a redraw
    // was asked for without looking at the window.
    ++invalidated;
    SheetArea::Invalidate(mode);
  }
  int32_t invalidated = 0;
};

/// The sheet fixture: 20 columns by 30 rows in the harness's window, the
/// window's commands enabled, C3 current.
class SheetAreaKeysTest : public ::testing::Test {
 protected:
  void Make(int32_t windowId, int16_t mode = kCellMode) {
    // The old session goes first. Assigning the new one alone would build it on the same harness
    // and host while the old one still existed.
    session_.reset();
    windowId_ = windowId;
    session_ = std::make_unique<SheetSessionOf<CountingArea>>(h_, host_, 20, 30, windowId);
    // Unlocked and shown, so that cells can be edited.
    CellAttributes defaults;
    defaults.locked = 0;
    defaults.hidden = 0;
    VUniStr63 font;
    font.SetFromWinCString("Arial");
    defaults.font = Area().FontIdByName(font);
    defaults.size = 10;
    defaults.face = 0;
    Area().SetDefaultAttributes(defaults);
    Area().SetSelectionMode(mode);
    Area().SetCurrentCell(3, 3, false, kRedrawNone);
    // Cleared last, so that a flag raised by the setup calls above is not taken for the effect of
    // a test's own input.
    Area().ClearEventFlags();
  }
  /// As Make, keeping the session when its window id is the same: the
  /// edit dropped, the settings back to the defaults, C3 alone selected.
  void Reuse(int32_t windowId, int16_t mode) {
    // Switching the window id needs a new area. In the keys table the one kOtherId row therefore
    // causes a rebuild, and so does the kTaloId row after it.
    if (!session_ || windowId != windowId_) {
      Make(windowId, mode);
      return;
    }
    // A case may leave its editor open, as "a letter starts editing" does just before a case that
    // needs none. Cell contents are not reset here, so cases sharing a session must not depend on
    // them.
    Area().EndEditing(true);
    Area().SetEditBits(0);
    Area().SetKey152Action(0);
    Area().SetSelectionMode(mode);
    Area().SetCurrentCell(3, 3, false, kRedrawNone);
    Area().ClearEventFlags();
  }
  void SetUp() override { Make(kTaloId); }
  void TearDown() override { session_.reset(); }

  CountingArea& Area() { return session_->GetArea(); }
  // Looked up on each call rather than kept, because Make replaces the area together with its
  // panes.
  VCellsPane* Cells() {
    return dynamic_cast<VCellsPane*>(Area().PaneAt(1, 1)->GetScrolledPane());
  }
  /// The view-local point in the middle of the cell as the view shows it.
  void CellMiddle(int32_t column, int32_t row, int32_t& x, int32_t& y) {
    int32_t sx = 0, sy = 0;
    Cells()->GetScrollPosition(&sx, &sy);
    // Column edges are sheet positions, so the scroll offset is taken off to get a point in the
    // view. With edges at 200 and 280 and a scroll of 160, the middle is 240 - 160 = 80.
    x = (Area().ColumnLeft(column, true) + Area().ColumnRight(column, true)) / 2 - sx;
    y = (Area().RowTop(row, true) + Area().RowBottom(row, true)) / 2 - sy;
  }
  /// A click routed from the window to the cell's middle.
  void ClickCell(int32_t column, int32_t row, ClickOptions options = {}) {
    int32_t x = 0, y = 0;
    CellMiddle(column, row, x, y);
    // Reads the scroll position at the time of the call, so a test has to scroll before it clicks.
    h_.Click(*Cells(), x, y, options);
  }
  bool EditorOpen() { return Area().GetActiveEditor() != nullptr; }

  PaneHarness h_;
  standin::StandInHost host_;
  // Declared after the harness and host it is built from, so it is also destroyed before them.
  std::unique_ptr<SheetSessionOf<CountingArea>> session_;
  int32_t windowId_ = 0;
};

TEST_F(SheetAreaKeysTest, KeysMoveLeaveOrEditAsTheSettingsAndTheSelectionModeSay) {
  struct Case {
    const char* name;
    int16_t code;
    char16_t character;
    bool command;
    bool option;
    bool shift;
    // Decides which way the current cell may move. In these rows mode 9 moves both ways, mode 5
    // only across, mode 2 is tried with a move up, and modes 0 and 3 refuse the move yet still
    // return 0.
    int16_t mode;
    bool editorOpen;
    int32_t windowId;
    uint32_t editBits;
    // As the rows show, 0 means the area used the key, 1 that it did not, and 2 or 3 that the
    // focus should leave forwards or backwards.
    int32_t result;
    int32_t column;  // the current cell after
    int32_t row;
    bool editorAfter;
  };
  // Every case starts at C3, so an expected 4, 3 is one step right and 3, 4 one step down.
  const Case kCases[] = {
      {"Tab moves across", kKeyCodeTab, 9, false, false, false, 9, false, kTaloId, 1, 0, 4, 3, false},
      {"Tab with Ctrl leaves forwards", kKeyCodeTab, 9, true, false, false, 9, false, kTaloId, 1, 2,
       3, 3, false},
      {"Tab with Alt leaves forwards", kKeyCodeTab, 9, false, true, false, 9, false, kTaloId, 1, 2,
       3, 3, false},
      {"Tab with Shift and Alt leaves backwards", kKeyCodeTab, 9, false, true, true, 9, false,
       kTaloId, 1, 3, 3, 3, false},
      {"Shift-Tab moves back", kKeyCodeTab, 9, false, false, true, 9, false, kTaloId, 1, 0, 2, 3,
       false},
      {"Return moves down", kKeyCodeReturn, 13, false, false, false, 9, false, kTaloId, 1, 0, 3, 4,
       false},
      {"Return with Ctrl never leaves", kKeyCodeReturn, 13, true, false, false, 9, false, kTaloId, 1,
       0, 3, 4, false},
      {"Return with Alt never leaves", kKeyCodeReturn, 13, false, true, false, 9, false, kTaloId, 1,
       0, 3, 4, false},
      {"Shift-Return moves up", kKeyCodeReturn, 13, false, false, true, 9, false, kTaloId, 1, 0, 3,
       2, false},
      {"Tab in mode 0 is handled without a move", kKeyCodeTab, 9, false, false, false, 0, false,
       kTaloId, 1, 0, 3, 3, false},
      {"142 in mode 3 is handled without a move", kKeyCodeLeftArrow, 0, false, false, false, 3,
       false, kTaloId, 1, 0, 3, 3, false},
      {"142 in a cell mode", kKeyCodeLeftArrow, 0, false, false, false, 9, false, kTaloId, 1, 0, 2,
       3, false},
      {"143 in a column mode", kKeyCodeRightArrow, 0, false, false, false, 5, false, kTaloId, 1, 0,
       4, 3, false},
      {"144 in a row mode", kKeyCodeUpArrow, 0, false, false, false, 2, false, kTaloId, 1, 0, 3, 2,
       false},
      {"145 in a column mode is handled without a move", kKeyCodeDownArrow, 0, false, false, false,
       5, false, kTaloId, 1, 0, 3, 3, false},
      {"150 outside a Talo area is not handled", kKeyCodeForwardDelete, 0, false, false, false, 9,
       false, kOtherId, 1, 1, 3, 3, false},
      {"a letter without the character bit", 'X', u'x', false, false, false, 9, false, kTaloId, 0, 1,
       3, 3, false},
      {"a letter starts editing", 'X', u'x', false, false, false, 9, false, kTaloId, 1, 0, 3, 3,
       true},
      {"Escape without an editor is not handled", kKeyCodeEscape, 0, false, false, false, 9, false,
       kTaloId, 1, 1, 3, 3, false},
      {"Escape drops the edit", kKeyCodeEscape, 0, false, false, false, 9, true, kTaloId, 1, 0, 3, 3,
       false},
      {"Tab ends the edit and moves", kKeyCodeTab, 9, false, false, false, 9, true, kTaloId, 1, 0, 4,
       3, false},
      {"Return ends the edit and moves", kKeyCodeReturn, 13, false, false, false, 9, true, kTaloId, 1,
       0, 3, 4, false},
      {"Tab leaving ends the edit first", kKeyCodeTab, 9, true, false, false, 9, true, kTaloId, 1, 2,
       3, 3, false},
      {"152 ends the edit and stays", kKeyCodeEnter, 0, false, false, false, 9, true, kTaloId, 1, 0, 3,
       3, false},
      {"a refused move keeps the edit", kKeyCodeLeftArrow, 0, false, false, false, 3, true, kTaloId,
       1, 0, 3, 3, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reuse(c.windowId, c.mode);
    // The expected cells are only meaningful from C3, so a wrong start stops the whole test
    // instead of failing each later case.
    ASSERT_EQ(Area().CurrentColumn(), 3);
    ASSERT_EQ(Area().CurrentRow(), 3);
    Area().SetEditBits(c.editBits);
    if (c.editorOpen) {
      // The editor opens in a mode that edits; the case's mode then applies.
      Area().SetSelectionMode(kCellMode);
      // A false result does not mean that no editor opened, which is why the editor itself is
      // checked next.
      ASSERT_FALSE(Area().StartCellEditor(true));
      ASSERT_TRUE(EditorOpen());
      Area().SetSelectionMode(c.mode);
    }
    VKeyStroke key = Stroke(c.code, c.character, c.command, c.option, c.shift);

    // Sent directly to the area rather than through the window, so the test sees the result code
    // itself.
    EXPECT_EQ(Area().KeyDown(key), c.result);

    EXPECT_EQ(Area().CurrentColumn(), c.column);
    EXPECT_EQ(Area().CurrentRow(), c.row);
    EXPECT_EQ(EditorOpen(), c.editorAfter);
  }
}

// With an editor open, the key ends the edit and then acts by the setting: 1 goes on from C3 to
// D3, 2 goes on to C4, and 0 stays. The result is 0 in all three cases.
TEST_F(SheetAreaKeysTest, Key152CarriesOnAsItsSettingSays) {
  struct Case {
    const char* name;
    int32_t action;
    int32_t column;
    int32_t row;
  };
  const Case kCases[] = {{"as Tab", 1, 4, 3}, {"as Return", 2, 3, 4}, {"no further", 0, 3, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Make(kTaloId);
    Area().SetKey152Action(c.action);
    Area().StartCellEditor(true);
    VKeyStroke key = Stroke(kKeyCodeEnter, 0, false, false, false);
    EXPECT_EQ(Area().KeyDown(key), 0);
    EXPECT_EQ(Area().CurrentColumn(), c.column);
    EXPECT_EQ(Area().CurrentRow(), c.row);
    EXPECT_FALSE(EditorOpen());
  }
}

TEST_F(SheetAreaKeysTest, ClearingKeysEmptyTheCellAndOpenItsEditor) {
  // Passed to EnterCell as a raw pointer and not deleted here, as the area is expected to take it
  // over.
  auto* text = new VUniHandleString();
  text->SetFromWinCString("abc");
  ASSERT_TRUE(Area().EnterCell(3, 3, text));
  // No edit bits are set in this test, so the editor has to open under the bits a new area starts
  // with.
  VKeyStroke key = Stroke(kKeyCodeBackspace, 0, false, false, false);
  EXPECT_EQ(Area().KeyDown(key), 0);
  // The caller owns the returned value, hence the unique_ptr. A null pointer means the cell has no
  // entry.
  std::unique_ptr<VValue> after(Area().GetCellEntryValue(3, 3));
  EXPECT_EQ(after, nullptr);
  ASSERT_NE(Area().GetActiveTextEditor(), nullptr);
  // An empty text shows that the cell was cleared before the editor took its content; otherwise
  // "abc" would be in it.
  EXPECT_EQ(TextOf(*Area().GetActiveTextEditor()), "");
}

TEST_F(SheetAreaKeysTest, EditingStartsAfterEveryMoveWithItsSetting) {
  struct Case {
    const char* name;
    uint32_t editBits;
    bool editorAfter;
  };
  // The second case sets the two lower bits, 0x1 and 0x2, to show that neither of them opens an
  // editor after a move. Tab goes from C3 to D3 in both cases.
  const Case kCases[] = {{"with the bit", 0x4, true}, {"without", 0x3, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Make(kTaloId);
    Area().SetEditBits(c.editBits);
    VKeyStroke key = Stroke(kKeyCodeTab, 9, false, false, false);
    Area().KeyDown(key);
    EXPECT_EQ(Area().CurrentColumn(), 4);
    EXPECT_EQ(EditorOpen(), c.editorAfter);
  }
}

TEST_F(SheetAreaKeysTest, CommandEqualsRecalculatesOnlyWhileTheWindowAllowsIt) {
  struct Case {
    const char* name;
    bool enabled;
    VKeyStroke key;
    int32_t result;
    // Redraw requests stand for the recalculation. The disabled case expects 0 of them but still a
    // result of 0: the key is used up even though nothing is recalculated.
    int32_t redraws;
  };
  const Case kCases[] = {
      {"enabled", true, Stroke(kKeyCodeEquals, u'=', true, false, false), 0, 1},
      {"disabled", false, Stroke(kKeyCodeEquals, u'=', true, false, false), 0, 0},
      {"without the command key", true, Stroke(kKeyCodeEquals, u'=', false, false, false), 1, 0},
      {"with Shift too", true, Stroke(kKeyCodeEquals, u'=', true, false, true), 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Make(kTaloId);
    // With the character bit set, a plain "=" could start an edit, and the case without the
    // command key would no longer return 1.
    Area().SetEditBits(0);
    Area().FindCommand(kRecalculateCommand)->SetEnabled(c.enabled, kRedrawNone);
    // Reset after the setup, which may ask for redraws of its own, so that only those caused by
    // the key are counted.
    Area().invalidated = 0;
    VKeyStroke key = c.key;
    EXPECT_EQ(Area().KeyDown(key), c.result);
    EXPECT_EQ(Area().invalidated, c.redraws);
  }
}

// Selected pictures get the keys before the cells do. Tab, for example, would move C3 to D3, but
// here it deselects the picture, returns 1 and leaves the current cell alone.
TEST_F(SheetAreaKeysTest, SelectedPicturesTakeTheKeys) {
  struct Case {
    const char* name;
    VKeyStroke key;
    int32_t result;
    int32_t dx;
    int32_t dy;
    bool selectedAfter;
    int32_t countAfter;
  };
  const Case kCases[] = {
      {"left by a pixel", Stroke(kKeyCodeLeftArrow, 0, false, false, false), 0, -1, 0, true, 1},
      {"down by ten with Ctrl", Stroke(kKeyCodeDownArrow, 0, true, false, false), 0, 0, 10, true, 1},
      {"Tab with Ctrl leaves", Stroke(kKeyCodeTab, 9, true, false, false), 2, 0, 0, true, 1},
      {"Tab deselects them", Stroke(kKeyCodeTab, 9, false, false, false), 1, 0, 0, false, 1},
      {"Backspace deletes them", Stroke(kKeyCodeBackspace, 0, false, false, false), 0, 0, 0, false,
       0},
      {"a letter is not theirs", Stroke('X', u'x', false, false, false), 1, 0, 0, true, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Make(kTaloId);
    // The character bit is on, so a letter that reached the cells would open an editor. The last
    // case expects result 1 and no editor, which shows that it does not reach them.
    Area().SetEditBits(1);
    // The cast gives the null pointer a type and so picks the constructor that takes picture data.
    // The picture is then handed to the area's list and not deleted here.
    auto* picture = new PictureObject(2, 2, static_cast<VPictureData*>(nullptr));
    picture->SetSize(40, 30);
    picture->SetSelected(true);
    Area().GetPictures().Append(picture);
    VRectShape before;
    picture->GetRect(Area(), before, true);
    VKeyStroke key = c.key;

    EXPECT_EQ(Area().KeyDown(key), c.result);

    EXPECT_EQ(Area().GetPictures().Count(), c.countAfter);
    EXPECT_FALSE(EditorOpen());
    // After Backspace the picture has left the list and may no longer exist, so the pointer must
    // not be used below.
    if (c.countAfter == 0) continue;
    EXPECT_EQ(Area().CurrentColumn(), 3);
    VRectShape after;
    picture->GetRect(Area(), after, true);
    // Compares positions before and after the key, so the expected values are plain pixel shifts:
    // -1 across for the left arrow, 10 down for the down arrow with Ctrl.
    EXPECT_EQ(after.GetLeft() - before.GetLeft(), c.dx);
    EXPECT_EQ(after.GetTop() - before.GetTop(), c.dy);
    EXPECT_EQ(picture->IsSelected(), c.selectedAfter);
  }
}

// --- Clicks -------------------------------------------------------------------------

TEST_F(SheetAreaKeysTest, AClickInAScrolledPaneActsOnTheCellUnderTheMouse) {
  struct Case {
    const char* name;
    // Bit 0x8 makes a click open the editor on the clicked cell; with 0 the click only selects it.
    uint32_t editBits;
    bool editorAfter;
  };
  const Case kCases[] = {{"selecting", 0, false}, {"editing", 0x8, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Make(kTaloId);
    Area().SetEditBits(c.editBits);
    // With the pane scrolled, a click handled without the scroll offset would land on a cell other
    // than E9. The scroll itself redraws nothing, so the window is updated before the click.
    Area().ScrollPanes(160, 100, 1, 1, kRedrawNone);
    h_.Update();

    ClickCell(5, 9);

    EXPECT_EQ(Area().CurrentColumn(), 5);
    EXPECT_EQ(Area().CurrentRow(), 9);
    EXPECT_EQ(EditorOpen(), c.editorAfter);
    EXPECT_EQ(Area().ClickColumn(), 5);
    EXPECT_EQ(Area().ClickRow(), 9);
  }
}

TEST_F(SheetAreaKeysTest, AClickOnAPictureInAScrolledPaneGoesToThePicture) {
  Area().ScrollPanes(160, 100, 1, 1, kRedrawNone);
  // Placed with the same pair, 4 and 7, that ClickCell gets below, so the click on the middle of
  // that cell hits the picture.
  auto* picture = new PictureObject(4, 7, static_cast<VPictureData*>(nullptr));
  picture->SetSize(60, 40);
  Area().GetPictures().Append(picture);
  h_.Update();

  ClickCell(4, 7);

  EXPECT_TRUE(picture->IsSelected());
  EXPECT_EQ(Area().CurrentColumn(), 0) << "the cells lose their selection";
  EXPECT_EQ(Area().ClickColumn(), 0) << "the picture took the click";
}

TEST_F(SheetAreaKeysTest, ClicksRaiseTheirFlagsOnlyInATaloArea) {
  struct Case {
    const char* name;
    int32_t windowId;
    ClickOptions options;
    int32_t column;
    // Listed in ascending order, because the loop below collects the raised flags by index and the
    // two vectors are compared element by element.
    std::vector<int32_t> flags;
  };
  ClickOptions twice;
  twice.count = 2;
  const Case kCases[] = {
      // The click takes the focus for the area and selects the cell.
      {"a click", kTaloId, {}, 5, {0, 2, 7, 8}},
      // The default setting does not select on double clicks.
      {"a double click", kTaloId, twice, 5, {4}},
      {"a click in area 2", kOtherId, {}, 5, {}},
      {"a click outside the displayed columns", kTaloId, {}, 12, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Make(c.windowId);
    // Shows 10 of the 20 columns, so column 12 exists in the sheet but lies outside the displayed
    // part and must raise nothing.
    Area().SetDisplayedSize(10, 30);
    Area().SetCurrentCell(3, 3, false, kRedrawNone);
    Area().ClearEventFlags();
    int32_t x = 0, y = 0;
    CellMiddle(c.column, 4, x, y);
    // Built by hand to carry the click count, which is 2 for the double click.
    VEventState press(x, y, 0, false, false, false, false, false, c.options.count, 0);
    int32_t column = 0, row = 0;
    Area().CellAtPoint(x, y, column, row, true);
    // Straight to the area, as the cells view hands clicks on.
    Area().ClickInCell(Cells(), c.column, 4, press);
    std::vector<int32_t> raised;
    for (int32_t i = 0; i < SheetArea::kEventFlagCount; ++i)
      if (Area().GetEventFlag(i)) raised.push_back(i);
    EXPECT_EQ(raised, c.flags);
  }
}

TEST_F(SheetAreaKeysTest, AControlClickSelectsTheCellAlone) {
  int32_t x = 0, y = 0;
  CellMiddle(6, 5, x, y);
  // Unlike the plain press in the flags test, this one has a modifier set. It raises flag 3, which
  // is not among the flags of a plain click, and F5 replaces C3 as the only selected cell.
  VEventState press(x, y, 0, false, true, false, false, false, 1, 0);
  Area().ClickInCell(Cells(), 6, 5, press);
  EXPECT_TRUE(Area().GetEventFlag(3));
  EXPECT_TRUE(Area().IsCellSelected(6, 5));
  EXPECT_TRUE(Area().IsSingleCellSelected());
}

TEST_F(SheetAreaKeysTest, AFormulaBeingTypedTakesTheDraggedReference) {
  struct Case {
    const char* name;
    const char* typed;
    int32_t fromColumn;
    int32_t fromRow;
    int32_t toColumn;
    int32_t toRow;
    // The reference keeps the direction of the drag, so C5 to A1 gives C5:A1 and not A1:C5. After
    // an operand a "+" is put in first, as "=A1" becomes "=A1+C5"; after an operator such as "*"
    // the reference follows directly.
    const char* text;
  };
  const Case kCases[] = {
      {"a drag up and left", "=", 3, 5, 1, 1, "=SUM(C5:A1)"},
      {"one cell after an operand", "=A1", 3, 5, 3, 5, "=A1+C5"},
      {"one cell after an operator", "=A1*", 4, 6, 4, 6, "=A1*D6"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Make(kTaloId);
    // F2 lies outside every dragged range, so a drag that wrongly moved the current cell would
    // show up in the checks at the end.
    Area().SetCurrentCell(6, 2, false, kRedrawNone);
    ASSERT_FALSE(Area().StartCellEditor(false));
    CellTextEditor* editor = Area().GetActiveTextEditor();
    ASSERT_NE(editor, nullptr);
    for (const char* p = c.typed; *p != 0; ++p) {
      VKeyStroke key = Stroke(static_cast<int16_t>(*p), static_cast<char16_t>(*p), false, false,
                              false);
      editor->KeyDown(key);
    }
    // Typing the leading "=" has to switch this state on, as it is what makes a drag pick a
    // reference instead of selecting cells.
    ASSERT_TRUE(Area().IsFormulaTyping());
    int32_t x = 0, y = 0, toX = 0, toY = 0;
    CellMiddle(c.fromColumn, c.fromRow, x, y);
    CellMiddle(c.toColumn, c.toRow, toX, toY);

    VEventState press = h_.PressAt(*Cells(), x, y);
    // The drag is set up before HandleClick gets the press, so that the moves are there when the
    // click is tracked. In the single-cell cases it ends where it began.
    h_.DragTo(*Cells(), toX, toY, 3);
    Cells()->HandleClick(press);

    // Compares the pointers: the same editor has to survive the drag, not a new one opened on the
    // cell.
    ASSERT_EQ(Area().GetActiveTextEditor(), editor) << "the edit goes on";
    EXPECT_EQ(TextOf(*editor), c.text);
    EXPECT_EQ(Area().CurrentColumn(), 6) << "the current cell stays";
    EXPECT_EQ(Area().CurrentRow(), 2);
  }
}

}  // namespace

}  // namespace sheet_area_keys_test
