/*
 * Checks that views placed over cells, headers and bands sit in the right pane, follow their
 * column or row, and are cloned, moved, detached or deleted as asked. The tests place NotingView
 * objects, which write their close, deletion and clones into a shared Notes, and then compare what
 * the grid reports with what the views noted. Most expected boxes come from the grid's own
 * geometry calls rather than from fixed numbers. Notes and logs have to outlive the grid, because
 * views and items still write to them while it is torn down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridPane.h"
#include "panes/VPane.h"
#include "testing/panes/GridFixture.h"

namespace vgrid_cell_views_test {

namespace {

using pane_testing::DrawCall;
using pane_testing::DrawingFixture;
using pane_testing::GridFixture;
using pane_testing::GridOptions;
using pane_testing::RecordingItem;
using Log = std::vector<std::string>;

/// What the test views tell of themselves.
struct Notes {
  // Both sets hold addresses for comparison only, so a view can be looked up here after it is
  // gone.
  std::set<const VPane*> closed;
  std::set<const VPane*> deleted;
  /// The port argument of every clone made.
  std::vector<intptr_t> clonePorts;
};

/// A plain view that notes its close, its deletion and its clones, which
/// are views of the same kind.
class NotingView : public VPane {
 public:
  // A width of 10 differs from the default column width of 80, so a box that matches its cell must
  // come from the placing.
  NotingView(VContainerPane* parent, Notes& notes) : VPane(parent, nullptr), notes_(notes) {
    SetSize(10, 10, kRedrawNone);
  }
  // Writes through the reference while the view dies, so the Notes object must be destroyed after
  // the last view.
  ~NotingView() override { notes_.deleted.insert(this); }
  void Close() override {
    notes_.closed.insert(this);
    VPane::Close();
  }
  // The argument is noted as it arrives, which lets a test tell whether clones shared one port.
  // The copy writes to the same Notes as its source, so its deletion is seen too.
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override {
    notes_.clonePorts.push_back(argument);
    auto* copy = new NotingView(newParent, notes_);
    copy->CopyFrom(newParent, this, argument);
    return copy;
  }

 private:
  Notes& notes_;
};

/// A cell item that stays when its last view goes, as a cell with a
/// content does, and notes how many views it lists when disposed.
class KeptItem : public RecordingItem {
 public:
  KeptItem(Log& log, Log& viewCounts) : RecordingItem(log, "kept"), viewCounts_(viewCounts) {}
  // Answering false is what keeps the item in its cell with a view count of 0, where a disposable
  // item would go with its last view.
  bool IsDisposable() override { return false; }
  void Disposing(VGridArea& area, int32_t column, int32_t row) override {
    // Counted before the base class runs, so the entry shows the state on arrival: "2,3 0" is the
    // item of column 2, row 3 with no view left.
    viewCounts_.push_back(std::to_string(column) + "," + std::to_string(row) + " " +
                          std::to_string(ViewCount()));
    RecordingItem::Disposing(area, column, row);
  }

 private:
  Log& viewCounts_;
};

struct Box {
  int32_t x, y, width, height;
  bool operator==(const Box&) const = default;
};

// Lets a failed comparison print readable boxes: {80, 20, 80, 30} appears as "80,20 80x30".
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << b.x << "," << b.y << " " << b.width << "x" << b.height;
}

Box BoxOf(const VPane* view) {
  Box b{};
  view->GetPosition(&b.x, &b.y);
  view->GetSize(&b.width, &b.height);
  return b;
}

// Asks for the same four values, with the same true argument, that PlaceViewAt uses for an
// ordinary cell, so the expectation follows zoom and size changes.
Box CellBox(VGridArea& grid, int32_t column, int32_t row) {
  return {grid.ColumnLeft(column, true), grid.RowTop(row, true), grid.ColumnWidth(column, true),
          grid.RowHeight(row, true)};
}

// Unlike the grid's own helper this one does not accept a null pane.
VCellsPane* CellsOf(VGridPane* pane) { return dynamic_cast<VCellsPane*>(pane->GetScrolledPane()); }

GridOptions FiveByEight() {
  GridOptions options;
  options.columns = 5;
  options.rows = 8;
  return options;
}

/// A grid of 5 x 8 cells, split into two pane columns when asked.
struct Grid {
  // The split is checked with EXPECT because a fatal gtest assertion cannot be used in a
  // constructor. Tests that would index a second pane assert the pane count themselves.
  explicit Grid(bool twoPanes, GridOptions options = FiveByEight()) : f(options) {
    if (twoPanes) {
      EXPECT_TRUE(f.grid->SplitRowOrColumn(false, 1, 150, false, false));
    }
  }
  /// The cells views of every pane.
  std::vector<VCellsPane*> CellsViews() const {
    std::vector<VCellsPane*> views;
    // Goes row by row, so with four panes the order is (1,1), (2,1), (1,2), (2,2) and index 1 is
    // the pane to the right of the first.
    for (int32_t r = 1; r <= f.grid->PaneRows(); ++r) {
      for (int32_t c = 1; c <= f.grid->PaneColumns(); ++c) views.push_back(CellsOf(f.grid->PaneAt(c, r)));
    }
    return views;
  }
  // The view starts without a parent and belongs to the test until a placing call puts it into a
  // pane.
  NotingView* NewView() { return new NotingView(nullptr, notes); }
  bool Deleted(const VPane* view) const { return notes.deleted.count(view) != 0; }
  /// The views placed in the cell, one per pane that has one.
  std::vector<VPane*> ViewsOfCell(int32_t column, int32_t row) const {
    std::vector<VPane*> views;
    // Follows the order of CellsViews but leaves out panes without a view, so the two lists match
    // by index only when their sizes are equal.
    for (VCellsPane* cells : CellsViews()) {
      if (VPane* view = f.grid->GetCellView(column, row, cells)) views.push_back(view);
    }
    return views;
  }
  std::pair<int32_t, int32_t> CellOf(const VPane* view) const {
    // No test expects -9, so a lookup that leaves its outputs unwritten shows up. For a view in no
    // cell the tests expect 0,0.
    int32_t column = -9;
    int32_t row = -9;
    f.grid->FindCellOfView(view, &column, &row);
    return {column, row};
  }

  // Declared before the fixture and therefore destroyed after it: the views deleted with the grid
  // still write their notes.
  Notes notes;
  GridFixture f;
};

// Repeats a placement through both public routes and with both dispose flags. The early returns in
// PlaceViewInEveryPane and PlaceViewAt must catch it before an item is dropped or a clone is made.
TEST(VGridCellViewsTest, PlacingTheSameViewAgainChangesNothing) {
  for (bool twoPanes : {false, true}) {
    SCOPED_TRACE(twoPanes ? "two panes" : "one pane");
    Grid g(twoPanes);
    NotingView* view = g.NewView();
    g.f.grid->PlaceViewInCell(2, 3, view, false, true);
    VGridItem* item = g.f.grid->GetCell(2, 3);
    ASSERT_NE(item, nullptr);
    const std::vector<VPane*> before = g.ViewsOfCell(2, 3);
    ASSERT_EQ(before.size(), twoPanes ? 2u : 1u);
    // Cleared after the first placement, so that whatever is logged from here on comes from the
    // repeated calls.
    g.f.grid->log.clear();
    g.notes.clonePorts.clear();

    g.f.grid->PlaceViewInCell(2, 3, view, false, true);
    g.f.grid->PlaceViewInCell(2, 3, view, false, false);
    // The parent is the cells view that holds the original, not a clone. For another pane this
    // call would be a real move.
    g.f.grid->PlaceViewInCellOfPane(dynamic_cast<VCellsPane*>(view->GetParent()), 2, 3, view, true);

    EXPECT_EQ(g.f.grid->GetCell(2, 3), item) << "the item was not dropped and made again";
    EXPECT_EQ(g.f.grid->log, Log{});
    EXPECT_EQ(g.ViewsOfCell(2, 3), before) << "no new clones";
    EXPECT_TRUE(g.notes.clonePorts.empty());
    EXPECT_TRUE(g.notes.closed.empty());
    EXPECT_EQ(g.f.grid->GetCell(2, 3)->ViewCount(), static_cast<int32_t>(before.size()));
    EXPECT_EQ(g.CellOf(view), std::make_pair(2, 3));
    EXPECT_EQ(BoxOf(view), CellBox(*g.f.grid, 2, 3));
  }
}

// Moves one view between cells, within a pane and across panes. The first cell has to forget the
// view, and what becomes of its item depends on whether that item is disposable.
TEST(VGridCellViewsTest, PlacingAViewInAnotherCellTakesItOutOfTheFirst) {
  struct Case {
    const char* what;
    bool disposable;
    bool otherPane;  // the second cell in the other pane's cells view
  };
  const Case cases[] = {
      {"disposable item", true, false},
      {"kept item", false, false},
      {"disposable item, other pane", true, true},
      {"kept item, other pane", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log viewCounts;  // outlives the grid, which disposes the item last
    Grid g(true);
    ASSERT_EQ(g.f.grid->PaneColumns(), 2);
    // Without this the grid makes the item for (2, 3) when the view is recorded, and that item is
    // disposable.
    if (!c.disposable) g.f.grid->SetCell(2, 3, new KeptItem(g.f.grid->log, viewCounts), true);
    VCellsPane* first = g.CellsViews()[0];
    VCellsPane* second = g.CellsViews()[c.otherPane ? 1 : 0];
    NotingView* view = g.NewView();
    g.f.grid->PlaceViewInCellOfPane(first, 2, 3, view, true);
    g.f.grid->PlaceViewInCellOfPane(second, 4, 5, view, true);

    EXPECT_EQ(view->GetParent(), second);
    EXPECT_EQ(g.CellOf(view), std::make_pair(4, 5));
    EXPECT_EQ(g.f.grid->GetCellView(4, 5, second), view);
    EXPECT_EQ(g.f.grid->GetCellView(2, 3, first), nullptr);
    EXPECT_EQ(BoxOf(view), CellBox(*g.f.grid, 4, 5));
    // Passing true for disposing concerns a view already in the target cell. Cell (4, 5) was
    // empty, so nothing may be closed.
    EXPECT_TRUE(g.notes.closed.empty());
    if (c.disposable) {
      EXPECT_EQ(g.f.grid->GetCell(2, 3), nullptr);
      EXPECT_EQ(g.f.grid->GetColumnRecord(2), nullptr) << "the record went with its only cell";
    } else {
      ASSERT_NE(g.f.grid->GetCell(2, 3), nullptr);
      EXPECT_EQ(g.f.grid->GetCell(2, 3)->ViewCount(), 0);
    }
  }
}

// Crosses replacing and taking out with both dispose flags. A disposed view must be closed and
// deleted; a kept one must come back hidden, without parent and without cell.
TEST(VGridCellViewsTest, AViewReplacedOrTakenOutIsDeletedOrHiddenAndDetached) {
  struct Case {
    const char* what;
    bool replace;  // else null takes it out
    bool disposeOld;
  };
  const Case cases[] = {
      {"replaced, disposed", true, true},
      {"replaced, kept", true, false},
      {"taken out, disposed", false, true},
      {"taken out, kept", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Grid g(false);
    NotingView* old = g.NewView();
    g.f.grid->PlaceViewInCell(2, 3, old, true, true);
    VCellsPane* cells = g.CellsViews().front();
    // Null doubles as the request to take the view out and as the answer GetCellView should give
    // afterwards, so one comparison further down serves both cases.
    NotingView* replacement = c.replace ? g.NewView() : nullptr;
    g.f.grid->PlaceViewInCellOfPane(cells, 2, 3, replacement, c.disposeOld);

    EXPECT_EQ(g.Deleted(old), c.disposeOld);
    EXPECT_EQ(g.notes.closed.count(old) != 0, c.disposeOld);
    if (!c.disposeOld) {
      // The grid has let go of the view and will not delete it any more. It dies at the end of
      // this block, while the notes in g are still alive.
      const std::unique_ptr<VPane> owned(old);  // the caller's now
      EXPECT_EQ(old->GetParent(), nullptr);
      EXPECT_FALSE(old->IsShown());
      EXPECT_EQ(g.CellOf(old), std::make_pair(0, 0));
    }
    EXPECT_EQ(g.f.grid->GetCellView(2, 3, cells), replacement);
    if (c.replace) {
      EXPECT_EQ(g.f.grid->GetCell(2, 3)->ViewCount(), 1);
      EXPECT_EQ(BoxOf(replacement), CellBox(*g.f.grid, 2, 3));
    } else {
      EXPECT_EQ(g.f.grid->GetCell(2, 3), nullptr) << "dropped with its last view";
    }
  }
}

// Runs with one, two and four panes. The original must be in exactly one of them and a distinct
// clone in each other one, and a single call with null must clear them all.
TEST(VGridCellViewsTest, EveryPaneGetsACloneAndNullWithDisposeDeletesThemAll) {
  struct Case {
    const char* what;
    bool splitColumns;
    bool splitRows;
  };
  const Case cases[] = {
      {"one pane", false, false},
      {"two panes", true, false},
      {"four panes", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Grid g(c.splitColumns);
    if (c.splitRows) {
      // The fixture has already split the columns, so splitting the rows as well gives 2 x 2
      // panes.
      ASSERT_TRUE(g.f.grid->SplitRowOrColumn(true, 1, 120, false, false));
    }
    const std::vector<VCellsPane*> panes = g.CellsViews();
    NotingView* view = g.NewView();
    g.f.grid->PlaceViewInCell(2, 3, view, false, true);

    const std::vector<VPane*> placed = g.ViewsOfCell(2, 3);
    // Asserted first, since the loop below pairs views and panes by index.
    ASSERT_EQ(placed.size(), panes.size());
    EXPECT_EQ(std::count(placed.begin(), placed.end(), view), 1) << "the view itself in one pane";
    for (size_t i = 0; i < panes.size(); ++i) {
      EXPECT_EQ(placed[i]->GetParent(), panes[i]);
      EXPECT_NE(dynamic_cast<NotingView*>(placed[i]), nullptr);
      EXPECT_EQ(g.CellOf(placed[i]), std::make_pair(2, 3));
      EXPECT_EQ(BoxOf(placed[i]), CellBox(*g.f.grid, 2, 3));
    }
    EXPECT_EQ(std::set<VPane*>(placed.begin(), placed.end()).size(), placed.size());
    // One scratch port for all the clones.
    ASSERT_EQ(g.notes.clonePorts.size(), panes.size() - 1);
    for (intptr_t port : g.notes.clonePorts) {
      // Zero would mean that no scratch port was handed over. Equal values show that one port
      // served the whole call.
      EXPECT_NE(port, 0);
      EXPECT_EQ(port, g.notes.clonePorts.front());
    }

    g.f.grid->PlaceViewInCell(2, 3, nullptr, false, true);
    // The pointers may dangle by now and serve only as keys into the notes.
    for (VPane* each : placed) EXPECT_TRUE(g.Deleted(each));
    EXPECT_EQ(g.f.grid->GetCell(2, 3), nullptr);
  }
}

// Makes pane (2, 1) current, so that a placement wrongly falling back to the first pane would be
// noticed.
TEST(VGridCellViewsTest, CurrentPaneOnlyPlacesInTheCurrentPane) {
  Grid g(true);
  ASSERT_EQ(g.f.grid->PaneColumns(), 2);
  g.f.grid->SetCurrentPaneAt(2, 1);
  NotingView* view = g.NewView();
  g.f.grid->PlaceViewInCell(2, 3, view, true, true);
  EXPECT_EQ(view->GetParent(), CellsOf(g.f.grid->PaneAt(2, 1)));
  // Null asks for the current pane, which must lead to the same view as naming that pane's cells
  // view would.
  EXPECT_EQ(g.f.grid->GetCellView(2, 3, nullptr), view);
  EXPECT_EQ(g.f.grid->GetCellView(2, 3, CellsOf(g.f.grid->PaneAt(1, 1))), nullptr);
  EXPECT_TRUE(g.notes.clonePorts.empty());
}

// Every view placed over a cell, header cell or band cell, in any pane,
// covers it after each change of size or zoom.
TEST(VGridCellViewsTest, ViewsFollowTheirColumnsAndRows) {
  GridOptions options = FiveByEight();
  options.rowHeaders = true;
  options.columnHeaders = true;
  options.columnBand = true;
  Grid g(true, options);
  VGridArea& grid = *g.f.grid;
  grid.PlaceViewInCell(3, 2, g.NewView(), false, true);
  grid.PlaceViewInCell(3, 5, g.NewView(), false, true);
  // Placed in the current pane only, so the steps also cover a cell that has a view in one pane
  // and none in the other.
  grid.PlaceViewInCell(4, 2, g.NewView(), true, true);
  grid.PlaceViewInColumnHeaders(3, g.NewView(), true);
  grid.PlaceViewInColumnBands(3, g.NewView(), true);
  grid.PlaceViewInRowHeaders(2, g.NewView(), true);

  struct Held {
    VPane* view;
    int32_t column;  // -1: row header
    int32_t row;     // -1: column header, -2: band
    Box placed;
  };
  std::vector<Held> held;
  for (int32_t r = 1; r <= grid.PaneRows(); ++r) {
    for (int32_t c = 1; c <= grid.PaneColumns(); ++c) {
      VGridPane* pane = grid.PaneAt(c, r);
      for (auto [column, row] : {std::pair{3, 2}, {3, 5}, {4, 2}}) {
        if (VPane* view = grid.GetCellView(column, row, CellsOf(pane))) held.push_back({view, column, row, {}});
      }
      if (auto* header = dynamic_cast<VCellsPane*>(pane->ColumnHeaderView())) {
        held.push_back({grid.GetColumnHeaderCellView(3, header), 3, VGridItem::kWholeLine, {}});
      }
      if (auto* band = dynamic_cast<VCellsPane*>(pane->ColumnBandView())) {
        held.push_back({grid.GetColumnBandCellView(3, band), 3, VGridItem::kBandRow, {}});
      }
      if (auto* header = dynamic_cast<VCellsPane*>(pane->RowHeaderView())) {
        held.push_back({grid.GetRowHeaderCellView(2, header), VGridItem::kWholeLine, 2, {}});
      }
    }
  }
  ASSERT_EQ(held.size(), 10u) << "cells 2 + 2 + 1, column header 2, band 2, row header 1";
  // Taken once, before the first step. These boxes supply only the values across a header or band;
  // the others are asked from the grid anew each time.
  for (Held& h : held) h.placed = BoxOf(h.view);

  // Header and band views move and size along their column or row only;
  // across it they keep what they were placed with.
  auto expected = [&](const Held& h) -> Box {
    if (h.column == VGridItem::kWholeLine) {
      return {h.placed.x, grid.RowTop(h.row, true), h.placed.width, grid.RowHeight(h.row, true)};
    }
    // Both kWholeLine (-1) and kBandRow (-2) lie below 1, so column headers and bands share this
    // branch.
    if (h.row < 1) {
      return {grid.ColumnLeft(h.column, true), h.placed.y, grid.ColumnWidth(h.column, true),
              h.placed.height};
    }
    return CellBox(grid, h.column, h.row);
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other in one grid: row 1 is still hidden and column 1 still 30 wide
  // when the zoom comes. The first step changes nothing and checks the placing itself.
  const Step steps[] = {
      {"placed", [] {}},
      {"column 3 wider", [&] { grid.SetColumnWidth(120, 3, kRedrawNone); }},
      {"column 1 narrower", [&] { grid.SetColumnWidth(30, 1, kRedrawNone); }},
      {"row 2 higher", [&] { grid.SetRowHeight(35, 2, kRedrawNone); }},
      {"row 1 hidden", [&] { grid.SetRowVisible(1, false, kRedrawNone); }},
      {"zoomed",
       [&] {
         // The extents are updated as part of the step, so the boxes are compared only after the
         // new zoom has been carried through to columns and rows.
         grid.SetZoom(1.5);
         grid.UpdateColumnExtent(kRedrawNone);
         grid.UpdateRowExtent(kRedrawNone);
       }},
      {"column 3 default again", [&] { grid.SetColumnWidth(-1, 3, kRedrawNone); }},
  };
  for (const Step& step : steps) {
    step.change();
    for (const Held& h : held) {
      EXPECT_EQ(BoxOf(h.view), expected(h)) << step.what << ", view at " << h.column << "," << h.row;
    }
  }
  // The first entry is cell (3, 2) of pane (1, 1). The default gives 80 x 1.5 = 120, while the 120
  // set in an earlier step would be 180 at this zoom, so the default really is back.
  EXPECT_EQ(BoxOf(held[0].view).width, 120) << "the default width 80, zoomed";
}

// The header and band views against what the grid draws for those cells.
TEST(VGridCellViewsTest, HeaderAndBandCellViewsCoverTheirCell) {
  enum Kind { kRowHeader, kColumnHeader, kBand };
  struct Case {
    const char* what;
    Kind kind;
    double zoom;
  };
  const Case cases[] = {
      {"row header", kRowHeader, 1.0},        {"row header zoomed", kRowHeader, 1.5},
      {"column header", kColumnHeader, 1.0},  {"column header zoomed", kColumnHeader, 1.5},
      {"band", kBand, 1.0},                   {"band zoomed", kBand, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridOptions options = FiveByEight();
    options.rowHeaders = true;
    options.columnHeaders = true;
    options.columnBand = true;
    Notes notes;  // outlives the views
    DrawingFixture f(options);
    // Sizes of their own, so that each view shows it took its own.
    f.grid->SetColumnHeaderHeight(26);
    f.grid->SetColumnBandHeight(24);
    f.grid->SetRowHeaderWidth(60);
    // Zoomed before the placing, so the view must take scaled sizes at once: the column header of
    // 26 becomes 39, the band of 24 becomes 36 and the row header of 60 becomes 90.
    f.grid->SetZoom(c.zoom);
    // Gives row 2 a height of its own and moves column 2 by changing the column before it, so that
    // neither position nor size of the tested cell matches a plain default.
    f.grid->SetRowHeight(30, 2, kRedrawNone);
    f.grid->SetColumnWidth(60, 1, kRedrawNone);
    VGridPane* pane = f.grid->PaneAt(1, 1);
    auto* view = new NotingView(nullptr, notes);
    VCellsPane* region = nullptr;
    std::string drawn;
    // Serves as the row for the row header and as the column for the other two kinds.
    int32_t number = 2;
    switch (c.kind) {
      case kRowHeader:
        region = dynamic_cast<VCellsPane*>(pane->RowHeaderView());
        f.grid->PlaceViewInRowHeaderCell(region, number, view, true);
        EXPECT_EQ(f.grid->GetRowHeaderCellView(number, region), view);
        EXPECT_EQ(f.grid->GetRowHeaderCellView(number, nullptr), view) << "the current pane's";
        EXPECT_EQ(f.grid->GetRowHeaderCellView(number + 1, region), nullptr);
        EXPECT_TRUE(f.grid->GetRowItem(number)->HasView(view));
        drawn = "row header cell";
        break;
      case kColumnHeader:
        region = dynamic_cast<VCellsPane*>(pane->ColumnHeaderView());
        f.grid->PlaceViewInColumnHeaderCell(region, number, view, true);
        EXPECT_EQ(f.grid->GetColumnHeaderCellView(number, region), view);
        EXPECT_EQ(f.grid->GetColumnHeaderCellView(number, nullptr), view);
        // The band and the header of one column are recorded under different row values, so a view
        // in one must not be found in the other.
        EXPECT_EQ(f.grid->GetColumnBandCellView(number, nullptr), nullptr);
        EXPECT_TRUE(f.grid->GetColumnItem(number)->HasView(view));
        drawn = "column header cell";
        break;
      case kBand:
        region = dynamic_cast<VCellsPane*>(pane->ColumnBandView());
        f.grid->PlaceViewInColumnBandCell(region, number, view, true);
        EXPECT_EQ(f.grid->GetColumnBandCellView(number, region), view);
        EXPECT_EQ(f.grid->GetColumnBandCellView(number, nullptr), view);
        EXPECT_EQ(f.grid->GetColumnHeaderCellView(number, nullptr), nullptr);
        EXPECT_TRUE(f.grid->GetColumnBandItem(number)->HasView(view));
        drawn = "column band cell";
        break;
    }
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(view->GetParent(), region);
    // Cell (2, 2) shares its column and row with the placed view, but header and band views are
    // not kept under the cell.
    EXPECT_EQ(f.grid->GetCellView(number, number, nullptr), nullptr) << "not a cell's view";

    // Drops what was drawn before the placing, leaving only the calls of the update below.
    f.drawing->calls.clear();
    f.h.Window().Invalidate(kRedrawLater);
    f.h.Update();
    // Without this flag the test would pass unnoticed if no draw call matched the cell.
    bool found = false;
    for (const DrawCall& call : f.drawing->CallsOf(drawn)) {
      if ((c.kind == kRowHeader ? call.row : call.column) != number) continue;
      found = true;
      // Along its column or row as drawn; across it the zoomed header or
      // band size, which the strip has unless the zoom changed after it
      // was sized.
      Box want{call.left, call.top, call.width, call.height};
      if (c.kind == kRowHeader) want.width = f.grid->RowHeaderWidth(true);
      if (c.kind == kColumnHeader) want.height = f.grid->ColumnHeaderHeight(true);
      if (c.kind == kBand) want.height = f.grid->ColumnBandHeight(true);
      // At zoom 1 the drawn strip already has the full header or band size, so the adjustments
      // above must not have changed anything.
      if (c.zoom == 1.0) {
        EXPECT_EQ(want, (Box{call.left, call.top, call.width, call.height}));
      }
      EXPECT_EQ(BoxOf(view), want);
    }
    EXPECT_TRUE(found) << "the header cell was drawn";

    // All three calls run for each kind. Two of them find no view of this region under their
    // column and row and do nothing; the matching one deletes the view.
    f.grid->PlaceViewInRowHeaderCell(region, number, nullptr, true);
    f.grid->PlaceViewInColumnHeaderCell(region, number, nullptr, true);
    f.grid->PlaceViewInColumnBandCell(region, number, nullptr, true);
    EXPECT_EQ(notes.deleted.count(view), 1u);
  }
}

// Uses the calls that fill the headers or bands of the whole grid, in a layout where two panes
// have the strip, and expects the original in one and a clone in the other.
TEST(VGridCellViewsTest, EveryPaneWithTheHeaderOrBandGetsItsView) {
  enum Kind { kRowHeader, kColumnHeader, kBand };
  struct Case {
    const char* what;
    Kind kind;
    bool splitRows;  // row headers are in the first pane column only
  };
  const Case cases[] = {
      {"row headers", kRowHeader, true},
      {"column headers", kColumnHeader, false},
      {"bands", kBand, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridOptions options = FiveByEight();
    options.rowHeaders = true;
    options.columnHeaders = true;
    options.columnBand = true;
    Notes notes;  // outlives the views
    GridFixture f(options);
    // Row headers need panes one above the other to appear twice, so that case splits the rows at
    // 120. The other two split the columns at 150.
    ASSERT_TRUE(f.grid->SplitRowOrColumn(c.splitRows, 1, c.splitRows ? 120 : 150, false, false));
    auto* view = new NotingView(nullptr, notes);
    std::vector<VPane*> placed;
    for (int32_t r = 1; r <= f.grid->PaneRows(); ++r) {
      for (int32_t col = 1; col <= f.grid->PaneColumns(); ++col) {
        VGridPane* pane = f.grid->PaneAt(col, r);
        VPane* region = c.kind == kRowHeader      ? pane->RowHeaderView()
                        : c.kind == kColumnHeader ? pane->ColumnHeaderView()
                                                  : pane->ColumnBandView();
        if (!region) continue;
        // Places once, on reaching the first pane that has the region. Later rounds only look up
        // what that single call put into their pane.
        if (placed.empty()) {
          if (c.kind == kRowHeader) f.grid->PlaceViewInRowHeaders(3, view, true);
          if (c.kind == kColumnHeader) f.grid->PlaceViewInColumnHeaders(3, view, true);
          if (c.kind == kBand) f.grid->PlaceViewInColumnBands(3, view, true);
        }
        auto* cells = dynamic_cast<VCellsPane*>(region);
        VPane* found = c.kind == kRowHeader      ? f.grid->GetRowHeaderCellView(3, cells)
                       : c.kind == kColumnHeader ? f.grid->GetColumnHeaderCellView(3, cells)
                                                 : f.grid->GetColumnBandCellView(3, cells);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetParent(), region);
        placed.push_back(found);
      }
    }
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NE(placed[0], placed[1]);
    EXPECT_EQ(notes.clonePorts.size(), 1u);
    // The position depends on column, row and strip size but not on the pane, so original and
    // clone have the same box.
    EXPECT_EQ(BoxOf(placed[0]), BoxOf(placed[1]));

    if (c.kind == kRowHeader) f.grid->PlaceViewInRowHeaders(3, nullptr, true);
    if (c.kind == kColumnHeader) f.grid->PlaceViewInColumnHeaders(3, nullptr, true);
    if (c.kind == kBand) f.grid->PlaceViewInColumnBands(3, nullptr, true);
    for (VPane* each : placed) EXPECT_EQ(notes.deleted.count(each), 1u);
  }
}

// Deleting with remove views takes the views of the deleted cells out of
// every pane before the items go; without, they stay in the panes. Views
// after the block are found at their shifted cells either way.
TEST(VGridCellViewsTest, DeletedCellsLoseTheirViewsInEveryPane) {
  for (bool columns : {true, false}) {
    for (bool removeViews : {true, false}) {
      SCOPED_TRACE(std::string(columns ? "columns" : "rows") + (removeViews ? ", removing views" : ""));
      Log viewCounts;
      Grid g(true);
      // This item outlives its last view, so it is still there to log its view count when the
      // deletion disposes of it.
      g.f.grid->SetCell(2, 3, new KeptItem(g.f.grid->log, viewCounts), true);
      g.f.grid->PlaceViewInCell(2, 3, g.NewView(), false, true);
      g.f.grid->PlaceViewInCell(3, 2, g.NewView(), false, true);
      g.f.grid->PlaceViewInCell(4, 5, g.NewView(), false, true);
      const std::vector<VPane*> gone = [&] {
        std::vector<VPane*> views = g.ViewsOfCell(2, 3);
        for (VPane* view : g.ViewsOfCell(3, 2)) views.push_back(view);
        return views;
      }();
      const std::vector<VPane*> later = g.ViewsOfCell(4, 5);
      // Two cells in the block with a view in each of two panes make four; the one cell after it
      // makes two.
      ASSERT_EQ(gone.size(), 4u);
      ASSERT_EQ(later.size(), 2u);

      if (columns) {
        // Starts at column 2 and takes two columns, 2 and 3, which is why the view at (4, 5) is
        // expected at (2, 5) below. The rows case moves it to (4, 3).
        g.f.grid->DeleteColumns(2, 2, removeViews, true);
      } else {
        g.f.grid->DeleteRows(2, 2, removeViews, true);
      }

      // Rows' cells go with their items' views either way.
      const bool deleted = removeViews || !columns;
      for (VPane* view : gone) {
        EXPECT_EQ(g.Deleted(view), deleted);
        // Only a view that is still alive may be asked for its parent; for a deleted one the
        // address is merely a key.
        if (!g.Deleted(view)) {
          EXPECT_NE(view->GetParent(), nullptr) << "left in its pane";
          EXPECT_EQ(g.CellOf(view), std::make_pair(0, 0));
        }
      }
      if (columns && removeViews) {
        EXPECT_EQ(viewCounts, Log{"2,3 0"}) << "taken out of every pane before the item went";
      }
      const std::pair<int32_t, int32_t> shifted = columns ? std::pair{2, 5} : std::pair{4, 3};
      for (VPane* view : later) {
        EXPECT_FALSE(g.Deleted(view));
        EXPECT_EQ(g.CellOf(view), shifted);
      }
      // Comparing the whole list also checks the order, and so that each view is still in the pane
      // it was placed in.
      EXPECT_EQ(g.ViewsOfCell(shifted.first, shifted.second), later);
    }
  }
}

}  // namespace

}  // namespace vgrid_cell_views_test
