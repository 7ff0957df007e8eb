#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "cells/PictureObject.h"
#include "services/pictures/VPictureData.h"
#include "foundation/geometry/VPoint.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "panes/VCommand.h"
#include "panes/VContainerPane.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace sheet_area_input_test {

namespace {

constexpr int32_t kAcceptEntryCommand = 209;

// Takes the key code first and the character second, the reverse of the constructor it calls, so
// that keys without a character can be written with the code alone.
VKeyStroke Stroke(int16_t code, char16_t character = 0, bool command = false,
                  bool option = false, bool shift = false) {
  return VKeyStroke(character, code, command, option, shift);
}

// Command, option and shift come first here because the cases use them most, while the event's own
// constructor wants up and control ahead of them. Keep the two orders apart when adding an
// argument.
VEventState Press(bool command = false, bool option = false, bool shift = false,
                  int16_t clicks = 1, bool control = false, bool up = false) {
  return VEventState(0, 0, 0, up, control, command, option, shift, clicks, 0);
}

// Returns the indexes of the raised flags in rising order. Comparing the whole list also catches a
// flag that should have stayed down.
std::vector<int32_t> RaisedFlags(const SheetArea& area) {
  std::vector<int32_t> raised;
  for (int32_t i = 0; i < SheetArea::kEventFlagCount; ++i) {
    if (area.GetEventFlag(i)) raised.push_back(i);
  }
  return raised;
}

// --- The settings -------------------------------------------------------------------

TEST(SheetAreaInputTest, TheNavigationAndEditSettingsDecideWhichKeysAct) {
  struct Case {
    const char* name;
    uint32_t navigationBits;
    uint32_t editBits;
    VKeyStroke key;
    bool navigates;
    bool edits;
  };
  // For navigation, 0x1 stands for the arrows, 0x2 for Tab and 0x4 for Return. The default of 655
  // is 0x28F, whose low bits include all three. For editing, 0x1 admits keys with a character and
  // 0x2 the key 152. The command key rules out both, while option does not.
  const Case kCases[] = {
      {"an arrow with the arrows bit", 0x1, 0, Stroke(kKeyCodeLeftArrow), true, false},
      {"each arrow alike", 0x1, 0, Stroke(kKeyCodeDownArrow), true, false},
      {"an arrow without it", 0x6, 0, Stroke(kKeyCodeUpArrow), false, false},
      {"Tab with the Tab bit", 0x2, 0, Stroke(kKeyCodeTab), true, false},
      {"Tab without it", 0x5, 0, Stroke(kKeyCodeTab), false, false},
      {"Return with the Return bit", 0x4, 0, Stroke(kKeyCodeReturn), true, false},
      {"Return without it", 0x3, 0, Stroke(kKeyCodeReturn), false, false},
      {"the default setting moves by all three", 655, 0, Stroke(kKeyCodeReturn), true, false},
      {"a letter never navigates", 0xFFF, 0, Stroke('X', u'x'), false, false},
      {"a character with the character bit", 0, 0x1, Stroke('X', u'x'), false, true},
      {"a character without it", 0, 0x2, Stroke('X', u'x'), false, false},
      {"a character with the command key", 0, 0x3, Stroke('X', u'x', true), false, false},
      {"a character with option", 0, 0x1, Stroke('X', u'x', false, true), false, true},
      {"152 with its bit", 0, 0x2, Stroke(kKeyCodeEnter), false, true},
      {"152 without it", 0, 0x1, Stroke(kKeyCodeEnter), false, false},
      {"152 with the command key", 0, 0x2, Stroke(kKeyCodeEnter, 0, true), false, false},
      {"a key without a character", 0, 0x1, Stroke(kKeyCodeEscape), false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetArea area;
    area.SetNavigationBits(c.navigationBits);
    area.SetEditBits(c.editBits);
    EXPECT_EQ(area.IsNavigationKey(c.key), c.navigates);
    EXPECT_EQ(area.IsEditKey(c.key), c.edits);
  }
}

TEST(SheetAreaInputTest, AClickMatchesTheBitsOfItsKindAndAnyOfItsModifiers) {
  struct Case {
    const char* name;
    uint32_t bits;
    VEventState event;
    bool selects;
    bool edits;
  };
  // Plain clicks use 0x8, option 0x20, command 0x80 and shift 0x200, and the double click of each
  // is the next bit up. One matching modifier is enough: command with shift passes on 0x200 alone,
  // but fails on 0x28, which holds only the plain and option bits. 0x7F8 sets all eight, so its
  // button-up is refused for being a release and not for lack of a bit.
  const Case kCases[] = {
      {"a plain click", 0x8, Press(), true, true},
      {"a plain click against the double-click bit", 0x10, Press(), false, false},
      {"a double click", 0x10, Press(false, false, false, 2), true, true},
      {"a double click against the single-click bit", 0x8, Press(false, false, false, 2), false,
       false},
      {"a command click", 0x80, Press(true), true, true},
      {"a command click against the plain bit", 0x8, Press(true), false, false},
      {"an option click", 0x20, Press(false, true), true, true},
      {"a shift click", 0x200, Press(false, false, true), true, true},
      {"a command double click", 0x100, Press(true, false, false, 2), true, true},
      {"an option double click", 0x40, Press(false, true, false, 2), true, true},
      {"a shift double click", 0x400, Press(false, false, true, 2), true, true},
      {"command and shift, only shift's bit set", 0x200, Press(true, false, true), true, true},
      {"command and shift, neither bit set", 0x28, Press(true, false, true), false, false},
      {"a button-up", 0x7F8, Press(false, false, false, 1, false, true), false, false},
      {"a control click selects but never edits", 0x8, Press(false, false, false, 1, true), true,
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetArea area;
    // Both settings get the same bits, so wherever the two answers differ, as for the control
    // click, the cause is the rule and not the setting.
    area.SetNavigationBits(c.bits);
    area.SetEditBits(c.bits);
    EXPECT_EQ(area.ClickSelects(c.event), c.selects);
    EXPECT_EQ(area.ClickEdits(c.event), c.edits);
  }
}

// --- Event flags --------------------------------------------------------------------

// An area whose panes scroll by whole columns, so that each scroll asks it
// how far: it notes the window's scrolling count then.
class ScrollProbeArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  // Reads the count at the moment a pane asks how far to scroll, which is in the middle of the
  // scroll. An area without a sheet window notes nothing; the base class still gives the answer.
  int32_t ScrollAmountForColumns(VCellsPane* pane, int32_t pixels) override {
    if (SheetWindow* window = SheetWindow::Of(*this)) countsSeen.push_back(window->ScrollingCounter());
    return SheetArea::ScrollAmountForColumns(pane, pixels);
  }
  std::vector<int32_t> countsSeen;
};

TEST(SheetAreaInputTest, OnlyATaloAreaRaisesFlagsForItsFocusSelectionAndScrolling) {
  struct Action {
    const char* name;
    std::function<void(SheetArea&)> run;
    int32_t flag;
  };
  // Each action is paired with the one flag it must raise. Taking the focus and activation share
  // flag 0, losing it and deactivation share 1, and the ways of changing the selection share 7.
  const Action kActions[] = {
      {"taking the focus", [](SheetArea& a) { a.TakeFocus(); }, 0},
      {"losing the focus", [](SheetArea& a) { a.LoseFocus(nullptr); }, 1},
      {"activation", [](SheetArea& a) { a.OnActivate(true); }, 0},
      {"deactivation", [](SheetArea& a) { a.OnActivate(false); }, 1},
      {"scrolling", [](SheetArea& a) { a.ScrollPanes(80, 0, 1, 1, kRedrawNone); }, 5},
      {"a selection",
       [](SheetArea& a) { a.SelectBlock(2, 2, 2, 2, VGridArea::kSelectReplace, 0, 0, false); }, 7},
      {"a selection by ranges",
       [](SheetArea& a) {
         // The list holds plain pointers and SelectRanges leaves them with the caller, so they are
         // deleted afterwards, from the last to the first.
         PointerList ranges;
         ranges.Append(new VCellRange(2, 2, 3, 3));
         a.SelectRanges(ranges, VGridArea::kSelectAdd, 0, 0, false);
         for (int32_t i = ranges.Count(); i >= 1; --i)
           delete static_cast<VCellRange*>(ranges.GetAt(i));
       },
       7},
      {"a new current cell", [](SheetArea& a) { a.SetCurrentCellRaw(3, 4); }, 8},
      {"a key the area leaves",
       [](SheetArea& a) {
         VKeyStroke key = Stroke(kKeyCodeEscape);
         EXPECT_EQ(a.KeyDown(key), kKeyNotHandled);
       },
       6},
      {"leaving the cells for a picture",
       [](SheetArea& a) {
         // Cell (0, 0) stands for no cell. Going there and deselecting raises only flag 7, whereas
         // moving to a real cell such as (3, 4) raises 8.
         a.SetCurrentCell(0, 0, false, kRedrawNone);
         a.DeselectAllCells();
       },
       7},
  };
  for (const int32_t windowId : {1, 2}) {
    for (const Action& action : kActions) {
      SCOPED_TRACE(std::string(action.name) + (windowId == 1 ? " in a Talo area" : " in area 2"));
      // A new host and sheet for each action, so that no focus, selection or scroll position
      // carries over to the next one.
      standin::StandInHost host;
      SheetSessionOf<ScrollProbeArea> sheet(host, 20, 20, InDocumentWindow(windowId));
      ScrollProbeArea& area = sheet.GetArea();
      // Much smaller than the 20 columns and rows, so that there is room to scroll by 80.
      area.SetSize(300, 200, kRedrawNone);
      area.UpdateColumnExtent(kRedrawNone);
      // Opening and sizing the area may raise flags too, so they are cleared right before the
      // action.
      area.ClearEventFlags();

      action.run(area);

      if (windowId == 1) {
        EXPECT_EQ(RaisedFlags(area), std::vector<int32_t>{action.flag});
      } else {
        // The same action in area 2 must raise nothing at all, which is why the empty list is
        // compared and not just the one flag.
        EXPECT_EQ(RaisedFlags(area), std::vector<int32_t>{});
      }
    }
  }
}

TEST(SheetAreaInputTest, ScrollingRunsInsideTheWindowsScrollingCount) {
  standin::StandInHost host;
  SheetSessionOf<ScrollProbeArea> sheet(host, 20, 20, InDocumentWindow(1));
  ScrollProbeArea& area = sheet.GetArea();
  area.SetSize(300, 200, kRedrawNone);
  // Without snapping to columns the panes need not ask for a scroll amount, and the probe would
  // have nothing to note.
  area.SetSnapColumns(true);
  area.UpdateColumnExtent(kRedrawNone);

  area.ScrollPanes(80, 0, 1, 1, kRedrawNone);

  // One entry with the value 1: the pane asked once, and the window's count was already up at that
  // time. The next check finds it back at 0.
  EXPECT_EQ(area.countsSeen, std::vector<int32_t>{1});
  EXPECT_EQ(sheet.GetWindow()->scrolling, 0);
  int32_t h = 0;
  int32_t v = 0;
  area.PaneAt(1, 1)->GetScrolledPane()->GetScrollPosition(&h, &v);
  EXPECT_EQ(h, 80);
}

TEST(SheetAreaInputTest, TheOldCurrentCellBecomesThePreviousOne) {
  SheetArea area;
  area.SetColumnCount(10, false);
  area.SetRowCount(10, false);
  area.SetCurrentCellRaw(2, 3);
  // The second call is the one that matters: it must save (2, 3) as the previous cell before it
  // stores (4, 5).
  area.SetCurrentCellRaw(4, 5);
  EXPECT_EQ(area.PreviousColumn(), 2);
  EXPECT_EQ(area.PreviousRow(), 3);
  EXPECT_EQ(area.CurrentColumn(), 4);
  EXPECT_EQ(area.CurrentRow(), 5);
}

TEST(SheetAreaInputTest, SelectingCellsDeselectsThePictures) {
  struct Case {
    const char* name;
    std::function<void(SheetArea&)> select;
  };
  const Case kCases[] = {
      {"a range", [](SheetArea& a) { a.SelectCell(3, 3, VGridArea::kSelectReplace, 3, 3, true); }},
      {"ranges",
       [](SheetArea& a) {
         // An empty list, with -1 for the current cell. Even a selection that covers no cells has
         // to deselect the pictures.
         PointerList ranges;
         a.SelectRanges(ranges, VGridArea::kSelectReplace, -1, -1, true);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetArea area;
    area.SetColumnCount(10, false);
    area.SetRowCount(10, false);
    auto* picture = new PictureObject(2, 2, static_cast<VPictureData*>(nullptr));
    picture->SetSize(40, 30);
    picture->SetSelected(true);
    area.GetPictures().Append(picture);

    c.select(area);

    EXPECT_FALSE(picture->IsSelected());
  }
}

// --- Focus --------------------------------------------------------------------------

// A parent that holds the accept command, which ending an edit disables.
class CommandParent : public VContainerPane {
 public:
  // The parent has no parent of its own. It gives out its accept command by number and answers
  // null for others, which is all the area needs to end an edit.
  CommandParent() : VContainerPane(nullptr), accept_(kAcceptEntryCommand) {}
  VCommand* FindCommand(int32_t command) override {
    return command == kAcceptEntryCommand ? &accept_ : nullptr;
  }
  // The end of an edit is read from the command being disabled. StartEdit must therefore enable it
  // again before each check, or the state left by the last one would be taken for the answer.
  bool EditEnded() const { return !accept_.IsEnabled(); }
  void StartEdit() { accept_.SetEnabled(true, kRedrawNone); }

 private:
  VCommand accept_;
};

TEST(SheetAreaInputTest, FocusGoingToAPaneOfAnotherKindKeepsTheEditUnderTheFocusFlag) {
  CommandParent parent;
  // Created with new and deleted by hand at the end of the test, while the parent, a local
  // variable, still exists.
  auto* area = new SheetArea(&parent, SheetArea::kTaloWindowId);
  VPane other(nullptr, nullptr);
  SheetArea otherArea;

  parent.StartEdit();
  area->ClearEventFlags();
  // A pane that is not a sheet area takes the focus only for a while: the area remembers this in
  // its focus flag, the edit goes on and no event flag is raised.
  area->LoseFocus(&other);
  EXPECT_TRUE(area->HasFocusFlag());
  EXPECT_FALSE(parent.EditEnded());
  EXPECT_EQ(RaisedFlags(*area), std::vector<int32_t>{});

  // Back from the other pane: nothing is raised.
  area->TakeFocus();
  // Taking the focus back uses up the flag. Flag 0 is not raised, because to the outside the area
  // never lost its focus.
  EXPECT_FALSE(area->HasFocusFlag());
  EXPECT_EQ(RaisedFlags(*area), std::vector<int32_t>{});

  struct Case {
    const char* name;
    VPane* newFocus;
  };
  // Both of these are real losses. The edit ends, the focus flag stays down and event flag 1 is
  // raised.
  const Case kCases[] = {{"no pane", nullptr}, {"another sheet area", &otherArea}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    parent.StartEdit();
    area->ClearEventFlags();
    area->LoseFocus(c.newFocus);
    EXPECT_FALSE(area->HasFocusFlag());
    EXPECT_TRUE(parent.EditEnded());
    EXPECT_EQ(RaisedFlags(*area), std::vector<int32_t>{1});
  }
  delete area;
}

TEST(SheetAreaInputTest, AFocusChangeAwayFromOtherKindsClearsTheFocusFlag) {
  struct Case {
    const char* name;
    bool toOtherKind;
    bool flagAfter;
  };
  const Case kCases[] = {{"to a pane of another kind", true, true}, {"to no pane", false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetArea area;
    VPane other(nullptr, nullptr);
    // Brings the area into the state under test, with the focus flag set; the assertion below
    // makes sure of it before the change is reported.
    area.LoseFocus(&other);
    ASSERT_TRUE(area.HasFocusFlag());
    // Told that the focus has moved on, the area keeps its flag only if the new owner is again a
    // pane of another kind. Moving to no pane clears it.
    area.FocusChanged(&area, c.toOtherKind ? &other : nullptr);
    EXPECT_EQ(area.HasFocusFlag(), c.flagAfter);
  }
}

// --- On the screen ------------------------------------------------------------------

// A sheet area of 20 columns by 30 rows in the harness's window at
// (10, 10), 400 x 300.
struct ScreenArea {
  explicit ScreenArea(int32_t identifier = SheetArea::kTaloWindowId) {
    area = new SheetArea(&h.Window(), identifier);
    area->MoveTo(10, 10, kRedrawNone);
    area->SetSize(400, 300, kRedrawNone);
    area->SetColumnCount(20, false);
    area->SetRowCount(30, false);
  }
  // The harness is still alive here, as members are destroyed after this body. It checks that no
  // drawing port of the window is still out.
  ~ScreenArea() { EXPECT_EQ(h.Window().PortsOut(), 0); }

  VCellsPane* Cells(int32_t paneColumn = 1, int32_t paneRow = 1) const {
    return dynamic_cast<VCellsPane*>(area->PaneAt(paneColumn, paneRow)->GetScrolledPane());
  }
  /// The window point in the middle of the cell as the pane shows it.
  w32::POINT CellMiddle(int32_t column, int32_t row, int32_t paneColumn = 1,
                        int32_t paneRow = 1) const {
    // Starts from the pane's origin, takes off its scroll position and adds the middle of the cell
    // in the content. With an origin of 10, a scroll of 80 and a column from 160 to 240, x is 10 -
    // 80 + 200 = 130.
    VCellsPane* view = Cells(paneColumn, paneRow);
    int32_t vx = 0, vy = 0, sx = 0, sy = 0;
    view->GetOrigin(&vx, &vy);
    view->GetScrollPosition(&sx, &sy);
    return {vx - sx + (area->ColumnLeft(column, true) + area->ColumnRight(column, true)) / 2,
            vy - sy + (area->RowTop(row, true) + area->RowBottom(row, true)) / 2};
  }
  uint32_t PixelOf(const w32::POINT& p) const { return h.Pixel(p.x, p.y); }
  /// A point in the area's coordinates inside the view, (dx, dy) from its
  /// top-left corner.
  VPoint InView(const VPane* view, int32_t dx, int32_t dy) const {
    // Both origins are in window coordinates, so their difference is the place of the view inside
    // the area. Negative offsets give points above or to the left of the view.
    int32_t ax = 0, ay = 0, vx = 0, vy = 0;
    area->GetOrigin(&ax, &ay);
    view->GetOrigin(&vx, &vy);
    return VPoint(vx - ax + dx, vy - ay + dy);
  }

  pane_testing::PaneHarness h;
  SheetArea* area = nullptr;  // the window deletes it
};

TEST(SheetAreaInputTest, TheCellsCursorShowsOnlyOverCellsWithAPlace) {
  struct Case {
    const char* name;
    int32_t identifier;
    int32_t displayedColumns;  // 0: as many as there are
    int32_t x;
    int32_t y;
    bool picture;
    int32_t cursor;
  };
  // Columns are 80 wide and rows 20 high, so the last pixel of 20 columns is 1599, and 1600
  // already lies past them. A Talo area with 5 columns displayed stops at 400 in the same way,
  // although it has 20 columns.
  const Case kCases[] = {
      {"over a cell", 2, 0, 100, 30, false, kCursorCells},
      {"over the last cell", 2, 0, 20 * 80 - 1, 30 * 20 - 1, false, kCursorCells},
      {"right of the last column", 2, 0, 20 * 80, 30, false, 0},
      {"below the last row", 2, 0, 100, 30 * 20, false, 0},
      {"over a picture", 2, 0, 100, 30, true, PictureObjectList::kBodyCursor},
      {"a Talo area inside its displayed extent", 1, 5, 5 * 80 - 1, 30, false, kCursorCells},
      {"a Talo area past its displayed extent", 1, 5, 5 * 80, 30, false, 0},
      {"a Talo area with every column displayed", 1, 20, 19 * 80, 30, false, kCursorCells},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScreenArea screen(c.identifier);
    SheetArea& area = *screen.area;
    if (c.displayedColumns > 0) area.SetDisplayedSize(c.displayedColumns, 30);
    if (c.picture) {
      // The picture lies over cell (1, 1) and reaches 200 by 100, so it covers the point (100,
      // 30), and its cursor wins over that of the cells.
      auto* picture = new PictureObject(1, 1, static_cast<VPictureData*>(nullptr));
      picture->SetSize(200, 100);
      area.GetPictures().Append(picture);
    }
    EXPECT_EQ(area.CursorInCells(screen.Cells(), VPoint(c.x, c.y)), c.cursor);
  }
  EXPECT_EQ(SheetArea::kCellsCursor, kCursorCells);
}

TEST(SheetAreaInputTest, ADropOverTheHeadersAnswersTheDragBitsOfItsDirection) {
  ScreenArea screen;
  SheetArea& area = *screen.area;
  // The headers are shown before the points are worked out, since the views they refer to exist
  // and shift the cells only from then on.
  area.ShowColumnHeaders(true, true);
  area.ShowRowHeaders(true, true);
  VGridPane* pane = area.PaneAt(1, 1);
  const VPoint inCells = screen.InView(screen.Cells(), 5, 5);
  const VPoint inColumnHeader = screen.InView(pane->ColumnHeaderView(), 5, 5);
  const VPoint inRowHeader = screen.InView(pane->RowHeaderView(), 5, 5);
  // Three pixels beyond the row headers on the left, so that the point is in neither the cells nor
  // a header.
  const VPoint leftOfCells = screen.InView(screen.Cells(), -3 - area.RowHeaderWidth(true), 40);
  const SheetArea::DropMargins none;
  SheetArea::DropMargins margins;
  margins.left = 60;
  struct Case {
    const char* name;
    VPoint point;
    uint32_t mask;
    SheetArea::DropMargins margins;
    bool enlarged;
    bool accepted;
  };
  // Cells accept a drop under any mask. The column header wants one of the bits in 0x380 and the
  // row header one of those in 0x70; 0x3F0 has both groups, so a refusal under it comes from the
  // place or from the enlarged state. Being enlarged shuts out the headers, but a point within the
  // margins is accepted without any bit.
  const Case kCases[] = {
      {"the cells, any mask", inCells, 0, none, false, true},
      {"the cells when enlarged", inCells, 0, none, true, true},
      {"the column header with 0x80", inColumnHeader, 0x80, none, false, true},
      {"the column header with 0x200", inColumnHeader, 0x200, none, false, true},
      {"the column header with the row bits", inColumnHeader, 0x70, none, false, false},
      {"the row header with 0x10", inRowHeader, 0x10, none, false, true},
      {"the row header with 0x40", inRowHeader, 0x40, none, false, true},
      {"the row header with the column bits", inRowHeader, 0x380, none, false, false},
      {"a header when enlarged", inColumnHeader, 0x3F0, none, true, false},
      {"beside the cells without margins", leftOfCells, 0x3F0, none, false, false},
      {"beside the cells within the margins", leftOfCells, 0, margins, false, true},
      {"a header within the margins, enlarged", inRowHeader, 0, margins, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(area.AcceptsDropAt(nullptr, c.mask, c.margins, c.point, c.enlarged), c.accepted);
  }
}

TEST(SheetAreaInputTest, InvertingARangeTwiceRestoresEveryPane) {
  struct Case {
    const char* name;
    bool split;
    int32_t scrollX;
    VCellRange range;
    std::vector<std::pair<int32_t, int32_t>> inside;
    std::vector<std::pair<int32_t, int32_t>> outside;
  };
  // The outside cells are neighbours of the range on its different sides, so an inversion one row
  // or column too wide hits one of them. In the scrolled case a shift of 80 hides column 1, so the
  // samples begin at column 2.
  const Case kCases[] = {
      {"a block", false, 0, VCellRange(2, 2, 3, 4), {{2, 2}, {3, 4}}, {{1, 2}, {4, 4}, {2, 5}}},
      {"a block in a scrolled pane", false, 80, VCellRange(3, 2, 3, 2), {{3, 2}},
       {{2, 2}, {4, 2}, {3, 3}}},
      {"open ends to the pane's edge", false, 0,
       VCellRange(3, 5, VCellRange::kOpenEnd, VCellRange::kOpenEnd), {{3, 5}, {5, 12}},
       {{2, 5}, {3, 4}}},
      {"two panes", true, 0, VCellRange(1, 1, 1, 1), {{1, 1}}, {{2, 1}, {1, 2}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScreenArea screen;
    SheetArea& area = *screen.area;
    if (c.split) {
      // Must succeed before going on, as the number of pane rows read below depends on it.
      ASSERT_TRUE(area.SplitRowOrColumn(true, 1, 140, false, false));
    }
    if (c.scrollX != 0) area.ScrollPanes(c.scrollX, 0, 1, 1, kRedrawNone);
    // Paints what is pending now. A later repaint would otherwise change the pixels between two
    // readings.
    screen.h.Update();
    const int32_t paneRows = area.PaneRows();
    std::vector<w32::POINT> insidePoints;
    std::vector<w32::POINT> outsidePoints;
    // Each cell is sampled in every row of panes, as an inverted range has to show in each pane
    // that displays it.
    for (int32_t paneRow = 1; paneRow <= paneRows; ++paneRow) {
      for (const auto& [column, row] : c.inside)
        insidePoints.push_back(screen.CellMiddle(column, row, 1, paneRow));
      for (const auto& [column, row] : c.outside)
        outsidePoints.push_back(screen.CellMiddle(column, row, 1, paneRow));
    }
    std::vector<uint32_t> before;
    // The colours are stored in the same order as the points, so one index serves both lists in
    // the checks below.
    for (const w32::POINT& p : insidePoints) before.push_back(screen.PixelOf(p));
    std::vector<uint32_t> beforeOutside;
    for (const w32::POINT& p : outsidePoints) beforeOutside.push_back(screen.PixelOf(p));

    area.InvertRangeInPanes(c.range);
    for (size_t i = 0; i < insidePoints.size(); ++i) {
      // Inverting flips all 24 colour bits, so white, 0xFFFFFF, becomes 0. No update runs in
      // between: the pixel read is the one the call itself drew.
      EXPECT_EQ(screen.PixelOf(insidePoints[i]), before[i] ^ 0xFFFFFFu) << "inside " << i;
    }
    for (size_t i = 0; i < outsidePoints.size(); ++i) {
      EXPECT_EQ(screen.PixelOf(outsidePoints[i]), beforeOutside[i]) << "outside " << i;
    }

    // Flipping the same bits again gives the first colour back, so the mark is taken away without
    // repainting the cells. This only works if the range and the scroll position are the same in
    // both calls.
    area.InvertRangeInPanes(c.range);
    for (size_t i = 0; i < insidePoints.size(); ++i) {
      EXPECT_EQ(screen.PixelOf(insidePoints[i]), before[i]) << "restored " << i;
    }
  }
}

}  // namespace

}  // namespace sheet_area_input_test
