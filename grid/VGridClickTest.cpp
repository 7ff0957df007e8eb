#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "panes/VEventState.h"
#include "testing/panes/GridFixture.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/ScrollerFixture.h"

namespace vgrid_click_test {

namespace {

using pane_testing::GridOptions;
using pane_testing::PaneHarness;
using pane_testing::RecordingGrid;
using Log = std::vector<std::string>;

std::string Cell(int32_t column, int32_t row) {
  return std::to_string(column) + "," + std::to_string(row);
}

// Where the window goes in a liveness case: after logging that step.
struct Closer {
  PaneHarness* h = nullptr;
  std::string at;

  // Read before the window goes: it takes the grid and the views along.
  void After(const std::string& step) {
    if (at.empty() || step != at) return;
    at.clear();
    h->DropWindow();
  }
};

// A RecordingGrid that also logs into `calls` what reaches the regions
// ("click cell 2,3"), the pane made current ("current pane 2,1") and its
// own handling ("area down", "area up").
class ClickGrid : public RecordingGrid {
 public:
  ClickGrid(VContainerPane* parent, const GridOptions& options, Closer& closer)
      : RecordingGrid(parent, options), closer_(closer) {}

  void ClickInCell(VCellsPane*, int32_t c, int32_t r, VEventState&) override {
    Note("click cell " + Cell(c, r));
  }
  void ClickInColumnHeader(VCellsPane*, int32_t c, int32_t r, VEventState&) override {
    Note("click column header " + Cell(c, r));
  }
  void ClickInRowHeader(VCellsPane*, int32_t c, int32_t r, VEventState&) override {
    Note("click row header " + Cell(c, r));
  }
  void ClickInColumnBand(VCellsPane*, int32_t c, int32_t r, VEventState&) override {
    Note("click column band " + Cell(c, r));
  }
  void SetCurrentPane(VGridPane* pane) override {
    VGridArea::SetCurrentPane(pane);
    Note("current pane " + Cell(pane->PaneColumn(), pane->PaneRow()));
  }
  bool MouseDown(VEventState&) override {
    Note("area down");
    return true;
  }
  bool MouseUp(VEventState&) override {
    Note("area up");
    return true;
  }

  // A step of a child or an intercept, closing when the case says so.
  void Note(const std::string& step) {
    calls.push_back(step);
    closer_.After(step);
  }

 private:
  Closer& closer_;
};

// A plain view that logs its clicks into the grid's calls: "corner down",
// and answers as told.
class ClickedView : public VPane {
 public:
  ClickedView(VContainerPane* parent, ClickGrid& grid, std::string name, bool answer)
      : VPane(parent, nullptr), grid_(grid), name_(std::move(name)), answer_(answer) {}

  bool MouseDown(VEventState&) override { return Answer(" down"); }
  bool MouseUp(VEventState&) override { return Answer(" up"); }

 private:
  bool Answer(const char* what) {
    const bool answer = answer_;
    grid_.Note(name_ + what);
    return answer;
  }

  ClickGrid& grid_;
  std::string name_;
  bool answer_;
};

// 20 columns of 80 and 30 rows of 20 in the window at (10, 10), 400 x 300,
// with both bars and, unless asked otherwise, both headers and the band.
// With two panes, a column split at 200; pane (1, 1) is current.
struct ClickFixture {
  explicit ClickFixture(bool twoPanes = false, bool strips = true) {
    GridOptions options;
    options.columns = 20;
    options.rows = 30;
    options.verticalBar = options.horizontalBar = true;
    options.columnHeaders = options.rowHeaders = options.columnBand = strips;
    closer.h = &h;
    grid = new ClickGrid(&h.Window(), options, closer);
    grid->MoveTo(10, 10, kRedrawNone);
    grid->SetSize(400, 300, kRedrawNone);
    if (twoPanes) {
      EXPECT_TRUE(grid->SplitRowOrColumn(false, 1, 200, false, false));
    }
    grid->SetCurrentPaneAt(1, 1);
    grid->calls.clear();
  }

  VGridPane* Pane(int32_t column = 1) const { return grid->PaneAt(column, 1); }
  VPane* Cells(int32_t column = 1) const { return Pane(column)->GetScrolledPane(); }

  // A button-down or -up at (x, y) of the pane, through the window.
  bool Send(const VPane& pane, int32_t x, int32_t y, bool up = false) {
    int32_t ox = 0;
    int32_t oy = 0;
    pane.GetOrigin(&ox, &oy);
    VEventState event(ox + x, oy + y, 0, up, false, false, false, false, 1, 0);
    return h.Window().HandleClick(event);
  }

  // The cell under (x, y) of the pane, asked with the area's point.
  std::string Under(const VPane& pane, int32_t x, int32_t y) {
    int32_t ox = 0, oy = 0, gx = 0, gy = 0;
    pane.GetOrigin(&ox, &oy);
    grid->GetOrigin(&gx, &gy);
    int32_t column = -1;
    int32_t row = -1;
    grid->CellUnderPoint(ox + x - gx, oy + y - gy, column, row);
    return Cell(column, row);
  }

  PaneHarness h{kAppearanceWindowsSecond};
  pane_testing::ScopedBarMetrics metrics{16};
  Closer closer;
  ClickGrid* grid = nullptr;
};

// The views of the four regions of pane 1, by the region's logged name.
VPane* RegionView(VGridPane& pane, const std::string& region) {
  if (region == "cells") return pane.GetScrolledPane();
  if (region == "column header") return pane.ColumnHeaderView();
  if (region == "row header") return pane.RowHeaderView();
  return pane.ColumnBandView();
}

}  // namespace

// --- Which child gets the click ---------------------------------------------------------------

TEST(VGridClickTest, AButtonDownInTheCellsOfAnotherPaneMakesItCurrentFirst) {
  struct Case {
    const char* name;
    bool bar;  // the vertical bar of pane 2, else the view
    const char* region;
    bool up;
    Log calls;
    int32_t currentColumn;
  };
  // Pane 2 shows its cells from x 155 on: (10, 10) is content (165, 10).
  const Case cases[] = {
      {"down in the cells", false, "cells", false,
       {"current pane 2,1", "intercept cells 165,10", "click cell 3,1"}, 2},
      {"up in the cells", false, "cells", true, {"intercept cells 165,10", "click cell 3,1"}, 1},
      {"down in the column header", false, "column header", false,
       {"intercept column header 165,10", "click column header 3,1"}, 1},
      {"down in the band", false, "column band", false,
       {"intercept column band 165,10", "click column band 3,1"}, 1},
      {"down on the scroll bar", true, "", false, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickFixture f(true);
    ASSERT_EQ(f.grid->PaneColumns(), 2);
    VPane* target = c.bar ? f.Pane(2)->GetVerticalBar() : RegionView(*f.Pane(2), c.region);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(f.Send(*target, 10, 10, c.up));
    EXPECT_EQ(f.grid->calls, c.calls);
    EXPECT_EQ(f.grid->CurrentPaneColumn(), c.currentColumn);
  }
}

TEST(VGridClickTest, AButtonDownInTheCurrentPaneLeavesItCurrent) {
  ClickFixture f(true);
  EXPECT_TRUE(f.Send(*f.Cells(1), 10, 10));
  EXPECT_EQ(f.grid->calls, (Log{"intercept cells 10,10", "click cell 1,1"}));
  EXPECT_EQ(f.grid->CurrentPaneColumn(), 1);
}

// Every region view, scrolled, in front of a view that answers clicks: the
// intercept gets the content point and the view; answering true, the view
// behind gets the click instead of the region.
TEST(VGridClickTest, AnInterceptAnsweringTruePassesTheClickToTheNextChild) {
  struct Case {
    const char* region;
    Log byRegion;
  };
  // At (10, 5) of each view, scrolled by (100, 40).
  const Case cases[] = {
      {"cells", {"intercept cells 110,45", "click cell 2,3"}},
      {"column header", {"intercept column header 110,5", "click column header 2,1"}},
      {"row header", {"intercept row header 10,45", "click row header 1,3"}},
      {"column band", {"intercept column band 110,5", "click column band 2,1"}},
  };
  for (const bool answer : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.region) + (answer ? ", intercepted" : ""));
      ClickFixture f(false, false);
      VGridPane* pane = f.Pane();
      int32_t width = 0;
      int32_t height = 0;
      pane->GetSize(&width, &height);
      auto* behind = new ClickedView(pane, *f.grid, "behind", true);
      behind->SetSize(width, height, kRedrawNone);
      // Every region view now lies in front of it.
      pane->SetScrolledPane(new VCellsPane(pane, f.grid), true);
      f.grid->ShowColumnHeaders(true, false);
      f.grid->ShowRowHeaders(true, false);
      f.grid->ShowColumnBand(true);
      f.grid->UpdateColumnExtent(kRedrawNone);
      f.grid->UpdateRowExtent(kRedrawNone);
      f.grid->ScrollPanes(100, 40, 1, 1, kRedrawNone);
      f.grid->calls.clear();
      f.grid->interceptAnswer = [answer](const std::string&, VPane*) { return answer; };

      VPane* view = RegionView(*pane, c.region);
      EXPECT_TRUE(f.Send(*view, 10, 5));
      Log expected = c.byRegion;
      if (answer) expected.back() = "behind down";
      EXPECT_EQ(f.grid->calls, expected);
      EXPECT_EQ(f.grid->interceptViews, std::vector<VPane*>{view});
    }
  }
}

// A view in front of the cells takes their clicks only while it is visible
// and accepts clicks; the cell under a point is found through a visible
// one alone.
TEST(VGridClickTest, OnlyVisibleChildrenThatTakeClicksAreTried) {
  struct Case {
    const char* name;
    bool shown;
    bool accepts;
    Log calls;
    const char* under;
  };
  const Case cases[] = {
      {"in front", true, true, {"overlay down"}, "0,0"},
      {"hidden", false, true, {"intercept cells 10,10", "click cell 1,1"}, "1,1"},
      {"taking no clicks", true, false, {"intercept cells 10,10", "click cell 1,1"}, "0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickFixture f;
    VPane* cells = f.Cells();
    int32_t x = 0, y = 0, width = 0, height = 0;
    cells->GetPosition(&x, &y);
    cells->GetSize(&width, &height);
    auto* overlay = new ClickedView(f.Pane(), *f.grid, "overlay", true);
    overlay->MoveTo(x, y, kRedrawNone);
    overlay->SetSize(width, height, kRedrawNone);
    overlay->Show(c.shown);
    overlay->SetAcceptsClicks(c.accepts);
    EXPECT_EQ(f.Under(*cells, 10, 10), c.under);
    EXPECT_TRUE(f.Send(*cells, 10, 10));
    EXPECT_EQ(f.grid->calls, c.calls);
  }
}

// A header or band view that is not a scrolling pane gets the click at
// once: no intercept is asked, even one that would keep it.
TEST(VGridClickTest, AStripViewThatDoesNotScrollGetsTheClickDirectly) {
  for (const VSplitView point : {kSplitColumnHeader, kSplitRowHeader, kSplitColumnBand}) {
    SCOPED_TRACE(point);
    ClickFixture f;
    VGridPane* pane = f.Pane();
    auto* plain = new ClickedView(nullptr, *f.grid, "plain", true);
    plain->SetSize(50, 20, kRedrawNone);
    pane->SetView(point, plain, true);
    f.grid->interceptAnswer = [](const std::string&, VPane*) { return true; };
    EXPECT_TRUE(f.Send(*plain, 10, 5));
    EXPECT_EQ(f.grid->calls, Log{"plain down"});
  }
}

// When no child takes the click the area's other children and the area
// itself get it, but no child of a pane a second time.
TEST(VGridClickTest, WithoutAChildTheContainerHandlesTheClick) {
  struct Case {
    const char* name;
    bool up;
    bool cornerView;      // a top-left corner view that answers false
    bool interceptCells;  // and a click in the cells
    Log calls;
  };
  const Case cases[] = {
      {"between the bars", false, false, false, {"area down"}},
      {"between the bars, up", true, false, false, {"area up"}},
      {"a child that answers false", false, true, false, {"corner down", "area down"}},
      {"an intercepted view", false, false, true, {"intercept cells 10,10", "area down"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickFixture f;
    VGridPane* pane = f.Pane();
    int32_t width = 0;
    int32_t height = 0;
    pane->GetSize(&width, &height);
    if (c.cornerView) {
      pane->SetTopLeftCornerView(new ClickedView(nullptr, *f.grid, "corner", false), true);
      EXPECT_TRUE(f.Send(*pane->TopLeftCornerView(), 5, 5, c.up));
    } else if (c.interceptCells) {
      f.grid->interceptAnswer = [](const std::string&, VPane*) { return true; };
      EXPECT_TRUE(f.Send(*f.Cells(), 10, 10, c.up));
    } else {
      EXPECT_TRUE(f.Send(*pane, width - 8, height - 8, c.up));
    }
    EXPECT_EQ(f.grid->calls, c.calls);
  }
}

// The area goes with the window wherever a call out closes it: after the
// pane was made current, in an intercept that then lets the click through,
// in a child of a pane or of the area that answers false, in the region's
// click. Nothing is touched after (ASan).
TEST(VGridClickTest, AClickThatClosesTheWindowRunsClean) {
  struct Case {
    const char* closeAt;
    // Where the click goes: the cells of pane 1 or 2, or a view that
    // answers false, on the top-left corner or on the area itself.
    const char* target;
  };
  const Case cases[] = {
      {"current pane 2,1", "cells 2"},
      {"intercept", "cells 2"},
      {"corner down", "corner"},
      {"area child down", "area child"},
      {"click cell 1,1", "cells 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeAt);
    ClickFixture f(true);
    ASSERT_EQ(f.grid->PaneColumns(), 2);
    f.closer.at = c.closeAt;
    const std::string target = c.target;
    VPane* view = f.Cells(target == "cells 2" ? 2 : 1);
    if (target == "corner") {
      view = new ClickedView(nullptr, *f.grid, "corner", false);
      f.Pane(1)->SetTopLeftCornerView(view, true);
    }
    if (target == "area child") {
      // Over the square between pane 2's bars, where no child of the pane lies.
      int32_t x = 0, y = 0, width = 0, height = 0;
      f.Pane(2)->GetPosition(&x, &y);
      f.Pane(2)->GetSize(&width, &height);
      view = new ClickedView(f.grid, *f.grid, "area child", false);
      view->MoveTo(x + width - 12, y + height - 12, kRedrawNone);
      view->SetSize(12, 12, kRedrawNone);
    }
    bool closed = false;
    f.grid->interceptAnswer = [&f, &c, &closed](const std::string&, VPane*) {
      if (std::string(c.closeAt) != "intercept") return false;
      closed = true;
      f.h.DropWindow();
      // The view must not get the click all the same.
      return false;
    };
    f.Send(*view, 5, 5);
    EXPECT_TRUE(closed || f.closer.at.empty()) << "the window was closed";
  }
}

// --- The cell under a point ---------------------------------------------------------------

TEST(VGridClickTest, CellUnderPointInAScrolledPane) {
  struct Case {
    const char* name;
    int32_t paneColumn;
    std::function<VPane*(VGridPane&)> view;
    const char* cell;
  };
  // Both panes scrolled down by 40; pane 1 right by 100, pane 2 shows x
  // 155 on. The point is (10, 5) of the view.
  const Case cases[] = {
      {"cells", 1, [](VGridPane& p) { return p.GetScrolledPane(); }, "2,3"},
      {"cells of pane 2", 2, [](VGridPane& p) { return p.GetScrolledPane(); }, "3,3"},
      {"column header", 1, [](VGridPane& p) { return p.ColumnHeaderView(); }, "2,0"},
      {"band", 1, [](VGridPane& p) { return p.ColumnBandView(); }, "2,1"},
      {"row header", 1, [](VGridPane& p) { return p.RowHeaderView(); }, "0,3"},
      {"vertical bar", 2, [](VGridPane& p) { return p.GetVerticalBar(); }, "0,0"},
      {"horizontal bar", 1, [](VGridPane& p) { return p.GetHorizontalBar(); }, "0,0"},
      {"corner", 1, [](VGridPane& p) { return p.TopLeftCornerView(); }, "0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickFixture f(true);
    ASSERT_EQ(f.grid->PaneColumns(), 2);
    // A corner that scrolls is still no region.
    f.Pane(1)->SetTopLeftCornerView(new VCellsPane(nullptr, f.grid), true);
    f.grid->ScrollPanes(100, 40, 1, 1, kRedrawNone);
    VPane* view = c.view(*f.Pane(c.paneColumn));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(f.Under(*view, 10, 5), c.cell);
  }
}

TEST(VGridClickTest, CellUnderPointPassesOverAStripThatDoesNotScroll) {
  ClickFixture f;
  auto* plain = new ClickedView(nullptr, *f.grid, "plain", true);
  plain->SetSize(50, 20, kRedrawNone);
  f.Pane()->SetColumnHeaderView(plain, true);
  EXPECT_EQ(f.Under(*plain, 10, 5), "0,0");
  EXPECT_EQ(f.Under(*f.Cells(), 10, 5), "1,1");
}

}  // namespace vgrid_click_test
