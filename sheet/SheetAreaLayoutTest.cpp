/*
 * Tests the options, pane handling, new document layout and emptying of a sheet area, and the
 * drawing and clicks of its corner button. CommandParent stands above an area to show whether
 * editing ended and which messages passed through. NewDocumentTest starts graphics at a chosen
 * resolution before an area is laid out, and takes session, graphics and hooks down in that order.
 * ResetToEmptyTest first fills the parts that emptying clears, so the later checks for nothing
 * mean something. The corner button tests paint into a memory context and read pixels back, or log
 * what a look is asked to draw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/NamedCell.h"
#include "cells/NextChangeStamp.h"
#include "cells/SharedAttributes.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "grid/VGridPane.h"
#include "panes/VCommand.h"
#include "panes/VEventState.h"
#include "panes/VPaneMessage.h"
#include "platform/win32/Gdi.h"
#include "sheet/CornerButton.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "sheet/UndoAction.h"
#include "testing/SheetSession.h"

namespace sheet_area_layout_test {

namespace {

constexpr int32_t kAcceptEntryCommand = 209;
// Repeats the value from the layout code, where the constant sits in an unnamed namespace and
// cannot be reached from here.
constexpr int32_t kLineColorCode = 10;

VUniStr63 Str(const char* text) {
  VUniStr63 s;
  s.SetFromWinCString(text);
  return s;
}

// A parent that knows the accept command and logs the messages that reach
// it.
class CommandParent : public VContainerPane {
 public:
  CommandParent() : VContainerPane(nullptr), accept_(kAcceptEntryCommand) {}
  // The area reaches its accept command through its parent, so whether this one command is enabled
  // tells the tests that editing has ended.
  VCommand* FindCommand(int32_t command) override {
    return command == kAcceptEntryCommand ? &accept_ : nullptr;
  }
  bool HandleMessage(VStreamable*, int32_t code, intptr_t) override {
    messages.push_back(code);
    // Returning true reports the message as handled, after it has been logged.
    return true;
  }
  bool IsAcceptEnabled() const { return accept_.IsEnabled(); }
  std::vector<int32_t> messages;

 private:
  VCommand accept_;
};

// --- Construction and options ----------------------------------------------------

TEST(SheetAreaLayoutTest, CellsAreDrawnInTheSecondOfThreePassesWithinAMargin) {
  SheetArea area;
  EXPECT_EQ(area.PassCount(), 3);
  EXPECT_EQ(area.FirstCellPass(), 2);
  EXPECT_EQ(area.LastCellPass(), 2);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  area.GetPaneMargins(1, 1, &left, &top, &right, &bottom);
  EXPECT_EQ(left, 8);
  EXPECT_EQ(top, 8);
  EXPECT_EQ(right, 8);
  EXPECT_EQ(bottom, 8);
  EXPECT_EQ(area.GetKind(), 0x4C554D44u);
}

TEST(SheetAreaLayoutTest, TheBorderLineAndTheRoutineValuesStartAsANewDocumentHasThem) {
  SheetArea area;
  const BorderSpec& line = area.GetCurrentBorderLine();
  EXPECT_EQ(line.kind, 1);
  EXPECT_EQ(static_cast<uint32_t>(line.GetColor()), StandardColor(kLineColorCode));
  BorderSet none;
  none.SetNone();
  EXPECT_EQ(area.GetLastBorderSet(), none);

  int16_t first = 0;
  int16_t second = 0;
  uint32_t color = 0;
  area.GetRoutineValues(first, second, color);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(color, StandardColor(kLineColorCode));
  area.SetRoutineValues(-7, 300, 0x123456);
  area.GetRoutineValues(first, second, color);
  EXPECT_EQ(first, -7);
  EXPECT_EQ(second, 300);
  EXPECT_EQ(color, 0x123456u);
  // Storing routine values is not a change of the area, so the mark must still be clear.
  EXPECT_FALSE(area.IsChanged());
}

TEST(SheetAreaLayoutTest, ShowingPicturesOrFormulasMarksTheAreaOnlyWhenItChanges) {
  struct Case {
    const char* name;
    bool pictures;
    bool value;
    bool changed;
  };
  // Pictures start shown, formulas hidden.
  const Case kCases[] = {
      {"pictures hidden", true, false, true},
      {"pictures shown again", true, true, false},
      {"formulas shown", false, true, true},
      {"formulas hidden again", false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh area for each case, so the changed mark starts clear and the first call decides it.
    SheetArea area;
    if (c.pictures) {
      area.SetShowPictures(c.value);
      EXPECT_EQ(area.ShowsPictures(), c.value);
    } else {
      area.SetShowFormulas(c.value);
      EXPECT_EQ(area.ShowsFormulas(), c.value);
    }
    EXPECT_EQ(area.IsChanged(), c.changed);
    // The changed mark and the document's modified flag are separate; these options raise the
    // first and leave the second alone.
    EXPECT_FALSE(area.IsDocumentModified());
  }
}

TEST(SheetAreaLayoutTest, TheExchangersHandBackTheFormerFlags) {
  SheetArea area;
  bool first = false;
  bool second = true;
  // Both stored flags start as true, so true and true come back while false and true go in. The
  // next call must then return false and true.
  area.ExchangeFlags(first, second);
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  first = true;
  second = false;
  area.ExchangeFlags(first, second);
  EXPECT_FALSE(first) << "the values stored before";
  EXPECT_TRUE(second);

  bool columns = false;
  bool rows = true;
  // The fit options also start as true and true. Besides the values handed back, the getters are
  // checked, since this exchange works through the area's own setters.
  area.ExchangeFitOptions(columns, rows);
  EXPECT_TRUE(columns);
  EXPECT_TRUE(rows);
  EXPECT_FALSE(area.DoubleClickFitsColumn());
  EXPECT_TRUE(area.DoubleClickFitsRow());
  columns = true;
  rows = false;
  area.ExchangeFitOptions(columns, rows);
  EXPECT_FALSE(columns);
  EXPECT_TRUE(rows);
  EXPECT_TRUE(area.DoubleClickFitsColumn());
  EXPECT_FALSE(area.DoubleClickFitsRow());
}

TEST(SheetAreaLayoutTest, SetRangeAttributesTakesACopyAndSetsNoFlag) {
  SheetArea area;
  SheetArea other;
  CellAttributes bold;
  bold.size = 14;
  other.GetRangeAttributes().Apply(other.GetDefaultAttributes(), CellRect(1, 1, 3, 3), bold);
  // An empty source would let the comparison of counts below pass without anything having been
  // copied.
  ASSERT_GT(other.GetRangeAttributes().Count(), 0);
  area.SetRangeAttributes(other.GetRangeAttributes());
  EXPECT_EQ(area.GetRangeAttributes().Count(), other.GetRangeAttributes().Count());
  // If the area shared the other one's entries, clearing them here would empty it too.
  other.GetRangeAttributes().Clear();
  EXPECT_GT(area.GetRangeAttributes().Count(), 0) << "a copy, not the other's entries";
  EXPECT_FALSE(area.IsChanged());
  EXPECT_FALSE(area.IsDocumentModified());
}

// --- Editing and panes -------------------------------------------------------------

TEST(SheetAreaLayoutTest, EndingEditingDisablesTheAcceptCommandInATaloAreaOnly) {
  struct Case {
    int32_t identifier;
    bool discard;
    bool enabledAfter;
  };
  // Each identifier is tried with both ways of ending. The outcome follows the identifier alone:
  // accepting or discarding makes no difference to the command.
  const Case kCases[] = {{1, false, false}, {1, true, false}, {2, false, true}, {2, true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.identifier) + (c.discard ? " discarding" : " accepting"));
    CommandParent parent;
    // The area is handed to its parent and is not deleted here.
    auto* area = new SheetArea(&parent, c.identifier);
    ASSERT_TRUE(parent.IsAcceptEnabled());
    area->EndEditing(c.discard);
    EXPECT_EQ(parent.IsAcceptEnabled(), c.enabledAfter);
  }
}

TEST(SheetAreaLayoutTest, SplittingAndRemovingPanesEndEditingAndOnlyASplitSetsFlags) {
  CommandParent parent;
  auto* area = new SheetArea(&parent);
  area->SetSize(300, 200, kRedrawNone);
  area->SetColumnCount(10, false);
  area->SetRowCount(10, false);

  ASSERT_TRUE(area->SplitRowOrColumn(false, 1, 100, false, false));
  EXPECT_FALSE(parent.IsAcceptEnabled()) << "the split ends editing first";
  EXPECT_TRUE(area->IsChanged());
  EXPECT_TRUE(area->IsDocumentModified());

  // Enables the command again and clears both flags, so that what is seen next comes from the
  // removal and not from the split before it.
  parent.FindCommand(kAcceptEntryCommand)->SetEnabled(true, kRedrawNone);
  area->ClearChanged();
  area->SetDocumentModified(false);
  area->RemoveRowOrColumn(false, 1);
  EXPECT_EQ(area->PaneColumns(), 1);
  EXPECT_FALSE(parent.IsAcceptEnabled()) << "removing ends editing too";
  EXPECT_FALSE(area->IsChanged());
  EXPECT_FALSE(area->IsDocumentModified());
}

// An area that logs every current cell it stores.
class CellLogArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  void SetCurrentCellRaw(int32_t column, int32_t row) override {
    // Logged before the call is passed on, so the list keeps the order in which cells are stored,
    // including the brief stop at (0, 0) that the final state would not show.
    cells.push_back({column, row});
    SheetArea::SetCurrentCellRaw(column, row);
  }
  std::vector<std::pair<int32_t, int32_t>> cells;
};

TEST(SheetAreaLayoutTest, ChangingTheCurrentPaneKeepsTheCurrentCell) {
  CellLogArea area;
  area.SetSize(300, 200, kRedrawNone);
  area.SetColumnCount(10, false);
  area.SetRowCount(10, false);
  ASSERT_TRUE(area.SplitRowOrColumn(true, 1, 100, false, false));
  // The arguments are a start and a count for each direction: columns 2 to 5 and rows 3 to 6, with
  // (3, 4) as the current cell. The two cells probed at the end are opposite corners of this
  // block.
  area.SelectBlock(2, 4, 3, 4, VGridArea::kSelectReplace, 3, 4, false);
  // Makes the upper pane current, so that the change to pane row 2 below is a real one; the log is
  // then emptied of what the set-up stored.
  area.SetCurrentPaneAt(1, 1);
  area.cells.clear();

  area.SetCurrentPane(area.PaneAt(1, 2));
  EXPECT_EQ(area.CurrentPaneRow(), 2);
  EXPECT_EQ(area.CurrentColumn(), 3);
  EXPECT_EQ(area.CurrentRow(), 4);
  const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0}, {3, 4}};
  EXPECT_EQ(area.cells, expected) << "away from the old pane, then back in the new one";
  EXPECT_TRUE(area.IsCellSelected(5, 6)) << "the selection stays";
  EXPECT_TRUE(area.IsCellSelected(2, 3));
}

// --- A new Talo document -------------------------------------------------------------

// Graphics started on a screen of the given resolution, with a package
// and an area of no cells.
class NewDocumentTest : public ::testing::Test {
 protected:
  void StartScreen(int32_t pixelsPerInch) {
    w32::hooks::DeviceCaps caps;
    caps.logPixelsX = pixelsPerInch;
    caps.logPixelsY = pixelsPerInch;
    // The resolution has to be in place before graphics start, as the layout works its zoom out
    // from the screen's value.
    w32::hooks::SetDeviceCaps(caps);
    InitGraphics();
  }
  void TearDown() override {
    // The session goes first, while the graphics its area uses still exist; the hooks are reset
    // once nothing draws any more.
    session_.reset();
    ReleaseGraphics();
    w32::hooks::ResetGdi();
  }
  SheetArea& NewDocument(int32_t pixelsPerInch) {
    StartScreen(pixelsPerInch);
    // The area starts with no columns and no rows and is not laid out yet; the tests call that
    // step themselves, after any settings it should see.
    session_ = std::make_unique<SheetSession>(host_, 0, 0);
    return session_->GetArea();
  }

  // Declared before the session, which is built on it, so it is also destroyed after the session.
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
};

TEST_F(NewDocumentTest, ATaloDocumentAt96PixelsPerInch) {
  SheetArea& area = NewDocument(96);
  // Both flags start opposite to what the end of the test expects, so the last two checks prove
  // that the layout sets one and clears the other.
  area.ClearChanged();
  area.SetDocumentModified(true);
  area.ApplyKindDefaults(SheetArea::kTaloWindowId);

  EXPECT_DOUBLE_EQ(area.GetZoom(), 10000.0 / 13333.0);
  EXPECT_EQ(area.ColumnWidth(0, false), 144);
  EXPECT_EQ(area.RowHeight(0, false), 20);
  // Index 0 gives the stored default and index 1 an ordinary column as shown: 144 x 10000 / 13333
  // comes back to 108, and 20 comes back to 15.
  EXPECT_EQ(area.ColumnWidth(1, true), 108);
  EXPECT_EQ(area.RowHeight(1, true), 15);
  EXPECT_EQ(area.ColumnCount(), 256);
  EXPECT_EQ(area.RowCount(), 8190);
  EXPECT_EQ(area.DisplayedColumnCount(), 256);
  EXPECT_EQ(area.DisplayedRowCount(), 8190);
  EXPECT_EQ(area.DisplayedExtentRight(), area.ColumnRight(256, true));
  EXPECT_EQ(area.DisplayedExtentBottom(), area.RowBottom(8190, true));
  EXPECT_EQ(area.CurrentColumn(), 1);
  EXPECT_EQ(area.CurrentRow(), 1);
  EXPECT_EQ(area.GetUndoManager().GetLimit(), 1);
  EXPECT_EQ(area.ColumnHeaderHeight(false), 16);
  EXPECT_EQ(area.RowHeaderWidth(false), 36);
  EXPECT_TRUE(area.ColumnHeadersVisible());
  EXPECT_TRUE(area.RowHeadersVisible());
  EXPECT_FALSE(area.ColumnBandVisible());
  EXPECT_EQ(area.GetHorizontalGridColor(), 0xFF7F7Fu);
  EXPECT_EQ(area.GetVerticalGridColor(), 0xFF7F7Fu);
  EXPECT_TRUE(area.ShowsGridLines());

  const CellAttributes& defaults = area.GetDefaultAttributes();
  EXPECT_EQ(defaults.size, 9);
  const CellAttributes& header = area.GetHeaderAttributes();
  // These are the numbers behind kAlignCentre and kAlignEnd, which the layout gives the headers on
  // top of the copied defaults.
  EXPECT_EQ(header.horizontal, 2);
  EXPECT_EQ(header.vertical, 3);
  EXPECT_EQ(header.rotation, 0);
  EXPECT_EQ(header.size, 9);
  // Counted before the name is added again: if the layout had not entered the face, the call below
  // would add it and the count would rise.
  const int32_t fonts = area.GetFontTable().Count();
  VUniStr63 arial = Str("Arial");
  EXPECT_EQ(header.font, area.GetFontTable().AddByName(arial));
  EXPECT_EQ(area.GetFontTable().Count(), fonts) << "the header face is in the table already";
  EXPECT_EQ(header.backgroundEven, defaults.backgroundEven);
  EXPECT_TRUE(area.GetPageSetup().GetAttributes().Equals(defaults));

  EXPECT_EQ(area.GetSelectionMode(), 9);
  EXPECT_TRUE(area.IsSelectionShown());
  EXPECT_TRUE(area.IsCurrentCellShown());
  EXPECT_EQ(area.GetEditBits(), 1u);
  EXPECT_EQ(area.GetLineBreakSetting(), 3);
  EXPECT_EQ(area.GetArrowSetting(), 0);
  int16_t first = 0;
  int16_t second = 0;
  uint32_t color = 0;
  area.GetRoutineValues(first, second, color);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(color, StandardColor(kLineColorCode));

  VGridPane* pane = area.PaneAt(1, 1);
  ASSERT_NE(pane, nullptr);
  EXPECT_NE(dynamic_cast<CornerButton*>(pane->TopLeftCornerView()), nullptr);
  EXPECT_EQ(pane->GetCornerMode(kCornerTopLeft), 5);
  EXPECT_FALSE(pane->IsLeftRightSplittable());
  EXPECT_FALSE(pane->IsTopBottomSplittable());

  EXPECT_FALSE(area.IsDocumentModified());
  EXPECT_TRUE(area.IsChanged());
}

TEST_F(NewDocumentTest, TheDefaultSizesFollowTheScreensResolution) {
  struct Case {
    int32_t pixelsPerInch;
    int32_t points;  // trunc(10000 x resolution / 72)
    // At 120 pixels per inch 1200000 / 72 truncates to 16666. Then 108 x 1.6666 + 0.5 truncates to
    // 180, and 15 x 1.6666 + 0.5 to 25.
    int32_t width;
    int32_t height;
  };
  // Before graphics start the resolution is 0: laid out as at 96.
  const Case kCases[] = {{96, 13333, 144, 20}, {120, 16666, 180, 25}, {0, 13333, 144, 20}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pixelsPerInch);
    SheetArea& area = NewDocument(c.pixelsPerInch);
    area.InitNewDocument();
    EXPECT_DOUBLE_EQ(area.GetZoom(), 10000.0 / c.points);
    EXPECT_EQ(area.ColumnWidth(0, false), c.width);
    EXPECT_EQ(area.RowHeight(0, false), c.height);
    // The stored sizes differ between resolutions, but what is shown at the matching zoom is 108
    // by 15 in each case.
    EXPECT_EQ(area.ColumnWidth(3, true), 108);
    EXPECT_EQ(area.RowHeight(3, true), 15);
    // Each case starts graphics anew, so the loop repeats the steps of TearDown, again with the
    // session first.
    session_.reset();
    ReleaseGraphics();
    w32::hooks::ResetGdi();
  }
}

TEST_F(NewDocumentTest, ThePackagesPreferredExtentIsShownWithinTheLimits) {
  struct Case {
    const char* name;
    int32_t columns;
    int32_t rows;
    int32_t shownColumns;
    int32_t shownRows;
    // 0 when no column is shown: the layout sets a current cell only if both displayed counts are
    // above zero.
    int32_t currentColumn;
  };
  const Case kCases[] = {
      {"unset", -1, -1, 256, 8190, 1},
      {"beyond the limits", 300, 9000, 256, 8190, 1},
      {"within them", 12, 40, 12, 40, 1},
      {"no columns", 0, 40, 0, 40, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetArea& area = NewDocument(96);
    // The package must hold the preference before the layout runs, because InitNewDocument asks
    // the running package for it.
    session_->Package().SetPreferredExtent(c.columns, c.rows);
    area.InitNewDocument();
    // The preference limits what is displayed and leaves the real counts at 256 x 8190, even when
    // no column is shown.
    EXPECT_EQ(area.ColumnCount(), 256);
    EXPECT_EQ(area.RowCount(), 8190);
    EXPECT_EQ(area.DisplayedColumnCount(), c.shownColumns);
    EXPECT_EQ(area.DisplayedRowCount(), c.shownRows);
    EXPECT_EQ(area.DisplayedExtentRight(), area.ColumnRight(c.shownColumns, true));
    EXPECT_EQ(area.CurrentColumn(), c.currentColumn);
    // Deleting keeps the displayed counts.
    area.DeleteColumns(1, 1, true, true);
    EXPECT_EQ(area.DisplayedColumnCount(), c.shownColumns);
    session_.reset();
    ReleaseGraphics();
    w32::hooks::ResetGdi();
  }
}

TEST_F(NewDocumentTest, AWindowsAreaIsLaidOutAgainAfterEmptying) {
  StartScreen(96);
  session_ = std::make_unique<SheetSession>(host_, 0, 0, InDocumentWindow(SheetArea::kTaloWindowId));
  SheetArea& area = session_->GetArea();
  // The kind comes from the window's identifier here, as opposed to the constant used for the
  // second layout below.
  area.ApplyKindDefaults(session_->GetWindow()->GetWindowId());
  VPane* button = area.PaneAt(1, 1)->TopLeftCornerView();
  ASSERT_NE(dynamic_cast<CornerButton*>(button), nullptr);

  // Emptying removes the columns but does not lay the area out, so the second ApplyKindDefaults is
  // what brings the 256 back.
  area.ResetToEmpty();
  EXPECT_EQ(area.ColumnCount(), 0);
  area.ApplyKindDefaults(SheetArea::kTaloWindowId);
  EXPECT_EQ(area.ColumnCount(), 256);
  VPane* again = area.PaneAt(1, 1)->TopLeftCornerView();
  ASSERT_NE(dynamic_cast<CornerButton*>(again), nullptr);
  VGridPane* pane = area.PaneAt(1, 1);
  int32_t buttons = 0;
  // Children are numbered from 1. Asking the pane for its corner view would not reveal an old
  // button left among them, so they are searched.
  for (int32_t i = 1; i <= pane->CountChildren(); ++i) {
    if (dynamic_cast<CornerButton*>(pane->GetChild(i)) != nullptr) ++buttons;
  }
  EXPECT_EQ(buttons, 1) << "the new button replaces the old one";
}

TEST_F(NewDocumentTest, OnlyKindOneIsLaidOut) {
  SheetArea& area = NewDocument(96);
  area.ApplyKindDefaults(2);
  EXPECT_EQ(area.ColumnCount(), 0);
  EXPECT_EQ(area.GetZoom(), 1.0);
  // The limit an area starts with; a laid-out document would have 1.
  EXPECT_EQ(area.GetUndoManager().GetLimit(), 32);
  EXPECT_FALSE(area.IsChanged());
}

// --- Emptying ----------------------------------------------------------------------------

// Counts its deletions; replays do nothing.
class CountedAction : public UndoAction {
 public:
  explicit CountedAction(int32_t* deleted) : UndoAction(4), deleted_(deleted) {}
  // The count is the only trace an action leaves, and shows whether clearing the history deletes
  // what it holds.
  ~CountedAction() override { ++*deleted_; }
  void Undo(SheetArea&) override {}
  void Redo(SheetArea&) override {}

 private:
  int32_t* deleted_;
};

// An area with something in every part that emptying clears.
class ResetToEmptyTest : public ::testing::Test {
 protected:
  ResetToEmptyTest() {
    SheetArea& area = Area();
    area.SetSize(400, 300, kRedrawNone);
    area.SetCell(1, 1, new ConstantContent(new VReal(4)), true);
    auto* formula = new FormulaContent();
    VUniHandleString text;
    text.SetFromCString8("=A1*2", 1);
    // EXPECT is used because ASSERT contains a return statement with a value, which a constructor
    // does not allow. The formula must compile before the cell takes it; by referring to A1 it
    // gives the dependency index an entry to lose.
    EXPECT_TRUE(formula->CompileText(area, text, 2, 1));
    area.SetCell(2, 1, formula, true);

    VUniStr63 name = Str("Total");
    area.GetNamedCells().InsertAt(new NamedCell(2, 1, name), 1);
    VUniStr63 format = Str("0.00");
    area.GetDisplayFormatTable().AddByText(format);
    VUniStr63 face = Str("Courier");
    area.FontIdByName(face);
    VUniStr63 filter = Str("###");
    area.GetIdNames().AddByName(filter);
    VUniStr63 style = Str("Heading");
    area.GetStyleTable().AddByName(style);

    CellAttributes big;
    big.size = 20;
    area.GetRangeAttributes().Apply(area.GetDefaultAttributes(), CellRect(1, 1, 2, 2), big);
    auto* holder = new SharedAttributes(big);
    area.GetColumnAttributes().Set(2, holder);
    area.GetRowAttributes().Set(3, holder);
    area.GetColumnHeaderAttributes().Set(1, holder);
    area.GetColumnBandAttributes().Set(4, holder);
    // Gives up the creator's own reference. The four tables that took the holder keep it alive
    // until they are cleared.
    SharedAttributes::Release(holder);
    BorderSet sides;
    sides.SetNoLine();
    area.GetBorders().SetRectBorder(CellRect(1, 1, 3, 3), sides);
    area.GetOutputRanges().Append(CellRect(1, 1, 4, 4));

    // With automatic recalculation off, the change reported next stays pending instead of being
    // worked off, so emptying has something to drop.
    area.SetAutoRecalculate(false);
    area.NotifyCellChanged(1, 1, NextChangeStamp());
    area.SetTableLink(new TableLink(1));

    EXPECT_TRUE(area.SplitRowOrColumn(false, 1, 150, false, false));
    EXPECT_TRUE(area.SplitRowOrColumn(true, 1, 120, false, false));
    // The second split of the rows makes three pane rows, so the loop that removes extra panes has
    // to run more than once.
    EXPECT_TRUE(area.SplitRowOrColumn(true, 1, 60, false, false));

    area.GetUndoManager().AddAction(area, new CountedAction(&deleted_));
    area.GetUndoManager().AddAction(area, new CountedAction(&deleted_));
    // Undoing one of the two actions leaves one in the undo list and one in the redo list, so both
    // lists are tested for clearing.
    area.GetUndoManager().Undo(area);

    area.GetSettings().GetText(1).SetFromUniCString(u"ab");
    area.SetFormulaOption(1);
    // A zoom other than 100 %, so that the return to 1.0 can be seen.
    area.SetZoomPercent(150);
  }

  SheetArea& Area() { return session_.GetArea(); }

  standin::StandInHost host_;
  SheetSession session_{host_, 6, 8};
  int32_t deleted_ = 0;
};

TEST_F(ResetToEmptyTest, EverythingGoesAndUndoRecordsAfterwards) {
  SheetArea& area = Area();
  ASSERT_EQ(area.PaneColumns(), 2);
  ASSERT_EQ(area.PaneRows(), 3);
  ASSERT_EQ(area.GetUndoManager().UndoCount(), 1);
  ASSERT_EQ(area.GetUndoManager().RedoCount(), 1);
  ASSERT_EQ(area.PendingChangeCount(), 1);
  std::vector<DependentCell> dependents;
  area.GetDependencyIndex().Collect(DependencyChange::Cell(1, 1, 0, 0), dependents);
  // The single dependent is the formula in column 2, row 1, which reads the changed cell.
  ASSERT_EQ(dependents.size(), 1u);

  area.ResetToEmpty();

  EXPECT_EQ(area.PaneColumns(), 1);
  EXPECT_EQ(area.PaneRows(), 1);
  EXPECT_NE(area.PaneAt(1, 1), nullptr);
  EXPECT_EQ(area.ColumnCount(), 0);
  EXPECT_EQ(area.RowCount(), 0);
  EXPECT_EQ(area.GetCell(1, 1), nullptr);
  EXPECT_EQ(area.GetCell(2, 1), nullptr);
  dependents.clear();
  // Asks for a block far wider than the old contents, and for volatile cells as well, so an entry
  // left behind would turn up in one of the two.
  area.GetDependencyIndex().Collect(DependencyChange::Block(1, 100, 1, 100), dependents);
  area.GetDependencyIndex().CollectVolatile(dependents);
  EXPECT_TRUE(dependents.empty());
  EXPECT_EQ(area.PendingChangeCount(), 0);

  EXPECT_EQ(area.GetNamedCells().Count(), 0);
  EXPECT_EQ(area.GetDisplayFormatTable().Count(), 0);
  // The next id is back at its first value, which shows that numbering starts over and not merely
  // that the entries are gone.
  EXPECT_EQ(area.GetDisplayFormatTable().GetNextId(), DisplayFormatTable::kFirstId);
  EXPECT_EQ(area.GetFontTable().Count(), 0);
  EXPECT_EQ(area.GetIdNames().Count(), 0);
  EXPECT_EQ(area.GetIdNames().GetNextId(), 1);
  EXPECT_EQ(area.GetStyleTable().Count(), 0);
  EXPECT_EQ(area.GetStyleTable().GetNextId(), 1);
  EXPECT_EQ(area.GetRangeAttributes().Count(), 0);
  EXPECT_EQ(area.GetColumnAttributes().Find(2), nullptr);
  EXPECT_EQ(area.GetRowAttributes().Find(3), nullptr);
  EXPECT_EQ(area.GetColumnHeaderAttributes().Find(1), nullptr);
  EXPECT_EQ(area.GetColumnBandAttributes().Find(4), nullptr);
  EXPECT_EQ(area.GetBorders().CountHorizontal(), 0);
  EXPECT_EQ(area.GetBorders().CountVertical(), 0);
  EXPECT_TRUE(area.HasNoOutputRanges());
  EXPECT_EQ(area.GetTableLink(), nullptr);

  EXPECT_EQ(area.GetSettings().GetText(1).GetLength(), 0);
  EXPECT_EQ(area.GetFormulaOption(), 0);
  EXPECT_EQ(area.GetZoom(), 1.0);

  UndoManager& undo = area.GetUndoManager();
  EXPECT_EQ(undo.UndoCount(), 0);
  EXPECT_EQ(undo.RedoCount(), 0);
  // One deletion came from the undo list and the other from the redo list.
  EXPECT_EQ(deleted_, 2);
  EXPECT_EQ(undo.GetReplayDepth(), 0);
  EXPECT_TRUE(undo.IsRecording());
  // Had the replay scope in ResetToEmpty stayed open, this action would not be recorded and the
  // count below would remain 0.
  undo.AddAction(area, new CountedAction(&deleted_));
  EXPECT_EQ(undo.UndoCount(), 1) << "the next step is recorded";
}

// --- The corner button -----------------------------------------------------------------

// A look that only logs the elements it is asked for.
class ElementLog : public VLook {
 public:
  bool DrawElement(VGraphicsPort&, int32_t element, int32_t, int32_t left, int32_t top,
                   int32_t width, int32_t height, VString*, int32_t) override {
    calls.push_back({element, left, top, width, height});
    // True tells the caller that the element was drawn, although nothing reached the surface;
    // white pixels afterwards therefore show that the button added no painting of its own.
    return true;
  }
  uint32_t GetColor(int32_t code) const override { return StandardTableColor(code); }
  bool GetFont(w32::HDC, int32_t, VString&, int16_t*, uint8_t*, uint8_t*) const override {
    return false;
  }
  int32_t GetMetric(int32_t) const override { return 0; }
  std::vector<std::vector<int32_t>> calls;
};

class LookPort : public ProbePort {
 public:
  // Puts the look straight into the port's inherited member, so that drawing through this port
  // consults the log. It may be null when no look is wanted.
  LookPort(w32::HDC dc, VLook* look) : ProbePort(dc) { look_ = look; }
};

class CornerButtonTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 20;
  static constexpr int32_t kHeight = 12;
  static constexpr uint32_t kBackground = 0x336699;
  static constexpr uint32_t kWhite = 0xFFFFFF;

  void TearDown() override {
    // The memory contexts are deleted before the hooks they were made under are reset.
    contexts_.DeleteAll();
    w32::hooks::ResetGdi();
  }

  // Draws a button of an area of that identifier on a white surface.
  void Draw(int32_t identifier, VLook* look) {
    SheetArea area(nullptr, identifier);
    CellAttributes header;
    header.backgroundEven = kBackground;
    // Differs from the even colour, so the pixel checks also show which of the two backgrounds the
    // button uses.
    header.backgroundOdd = 0x0000FF;
    area.SetHeaderAttributes(header);
    // The button refers to the area, so it is declared after it and destroyed first. The context
    // belongs to the fixture, which is why pixels can still be read once this method has returned.
    CornerButton button(area);
    button.SetSize(kWidth, kHeight, kRedrawNone);
    dc_ = contexts_.Make(kWidth, kHeight);
    LookPort port(dc_, look);
    // White appears in none of the expected button colours, so a place the button leaves unpainted
    // stands out.
    port.SetPaintColorRGB(kWhite);
    port.PaintRect(0, 0, kWidth, kHeight);
    button.DrawContent(&port);
  }
  // The mask drops the top byte, so that colours are compared by their three components alone.
  uint32_t Pixel(int32_t x, int32_t y) { return w32::GetPixel(dc_, x, y) & 0xFFFFFF; }

  MemoryContexts contexts_;
  w32::HDC dc_{};
};

TEST_F(CornerButtonTest, ATaloAreasButtonIsTheHeaderBackgroundWithTwoEdges) {
  ElementLog look;
  Draw(SheetArea::kTaloWindowId, &look);
  EXPECT_TRUE(look.calls.empty());
  const uint32_t line = StandardColor(kLineColorCode) & 0xFFFFFF;
  // With equal colours the probes could not tell an edge from the background.
  ASSERT_NE(line, kBackground);
  struct Probe {
    const char* where;
    int32_t x;
    int32_t y;
    uint32_t color;
  };
  // On a surface of 20 x 12 the edges lie at x = 19 and y = 11. The last probe, at (18, 10), is
  // still background, which shows that both edges are one pixel wide.
  const Probe kProbes[] = {
      {"top left", 0, 0, kBackground},
      {"inside", kWidth / 2, kHeight / 2, kBackground},
      {"right edge", kWidth - 1, 0, line},
      {"right edge, lower", kWidth - 1, kHeight - 2, line},
      {"bottom edge", 0, kHeight - 1, line},
      {"bottom right", kWidth - 1, kHeight - 1, line},
      {"left of the right edge", kWidth - 2, kHeight - 2, kBackground},
  };
  for (const Probe& p : kProbes) {
    EXPECT_EQ(Pixel(p.x, p.y), p.color) << p.where;
  }
}

TEST_F(CornerButtonTest, AnotherAreasButtonIsTheLooksHeaderElement) {
  ElementLog look;
  Draw(2, &look);
  // One element over the full size of the button, requested exactly once.
  const std::vector<std::vector<int32_t>> expected = {{9, 0, 0, kWidth, kHeight}};
  EXPECT_EQ(look.calls, expected);
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kWhite) << "nothing painted besides";
}

TEST(CornerButtonClickTest, ASingleClickAsksTheAreaToSelectAll) {
  CommandParent parent;
  auto* area = new SheetArea(&parent);
  area->SetColumnCount(5, false);
  area->SetRowCount(5, false);
  CornerButton button(*area);
  struct Case {
    int16_t clicks;
    bool selectsAll;
  };
  // A double click fits the rows and columns itself: no command is sent.
  const Case kCases[] = {{2, false}, {1, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.clicks);
    parent.messages.clear();
    // Puts the selection back to one cell before each click, so a whole-sheet range can only come
    // from the click under test.
    area->SelectCell(2, 2, VGridArea::kSelectReplace, 2, 2, false);
    VEventState event(3, 3, 0, false, false, false, false, false, c.clicks, 0);
    EXPECT_TRUE(button.MouseDown(event));
    // The area answers the command itself: nothing goes on to its parent.
    EXPECT_TRUE(parent.messages.empty());
    VCellRange range;
    // Asserted first, because the range would say nothing about the click if the area had no
    // selection to report.
    ASSERT_TRUE(area->GetSelectionRange(range, 1));
    EXPECT_EQ(range.IsWholeSheet(), c.selectsAll);
  }
}

}  // namespace

}  // namespace sheet_area_layout_test
