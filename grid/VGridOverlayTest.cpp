/*
 * Checks the selection overlay both as geometry and as pixels. The pixel tests paint the window
 * white, draw, and compare the changed pixels with an expected mask; since the overlay inverts,
 * the mask flips, and a pixel flipped twice counts as unchanged. The geometry tests compare the
 * regions and rectangles the grid computes with fixed numbers, which rest on columns 80 wide and
 * rows 20 high.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "testing/panes/GridFixture.h"
#include "testing/panes/WindowPixels.h"

namespace vgrid_overlay_test {

using namespace pane_testing;

namespace {

constexpr int32_t kOpen = VCellRange::kOpenEnd;

GridOptions Options(int32_t columns, int32_t rows) {
  GridOptions options;
  options.columns = columns;
  options.rows = rows;
  return options;
}

// Null when the pane does not exist or what it scrolls is not a cells view.
VCellsPane* CellsView(VGridArea& grid, int32_t column, int32_t row) {
  VGridPane* pane = grid.PaneAt(column, row);
  return pane ? dynamic_cast<VCellsPane*>(pane->GetScrolledPane()) : nullptr;
}

std::string Box(const VShape& shape) {
  return std::to_string(shape.GetLeft()) + "," + std::to_string(shape.GetTop()) + " " +
         std::to_string(shape.GetWidth()) + "x" + std::to_string(shape.GetHeight());
}

using Mask = WindowMask;

// The cell's zoomed rectangle in the window, as the view shows it.
VRectShape CellInWindow(VGridArea& grid, VCellsPane& view, int32_t column, int32_t row) {
  // The view's origin places it in the window, and subtracting the scroll position turns content
  // into view coordinates: a cell at 160 in a view scrolled by 80 lands 80 right of the origin.
  int32_t ox = 0, oy = 0, sx = 0, sy = 0;
  view.GetOrigin(&ox, &oy);
  view.GetScrollPosition(&sx, &sy);
  VRectShape rect;
  grid.GetCellRect(column, row, rect, true);
  return VRectShape(ox + rect.GetLeft() - sx, oy + rect.GetTop() - sy, rect.GetWidth(), rect.GetHeight());
}

void FlipCell(Mask& mask, VGridArea& grid, VCellsPane& view, int32_t column, int32_t row) {
  const VRectShape r = CellInWindow(grid, view, column, row);
  mask.Flip(r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight());
}

void FlipFrame(Mask& mask, VGridArea& grid, VCellsPane& view, int32_t column, int32_t row) {
  const VRectShape r = CellInWindow(grid, view, column, row);
  mask.FlipFrame(r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight());
}

// The overlay of one pass in the pane, drawn as the cells view would: a
// port in its content coordinates.
void DrawOverlay(VGridArea& grid, int32_t paneColumn, int32_t paneRow, int16_t pass) {
  VGridPane* pane = grid.PaneAt(paneColumn, paneRow);
  VCellsPane* view = CellsView(grid, paneColumn, paneRow);
  VGraphicsPort* port = view->GetPort();
  // In a helper this assertion leaves only the helper, and the calling test goes on.
  ASSERT_NE(port, nullptr);
  int32_t width = 0, height = 0;
  view->GetSize(&width, &height);
  grid.DrawCellAreaOverlay(port, nullptr, pane, 0, 0, width, height, pass, true);
  view->Flush();
}

}  // namespace

TEST(VGridOverlayTest, TheHighlightAndFrameComeOnlyWithTheLastPass) {
  GridFixture f(Options(10, 20));
  f.grid->SetPassCount(3);
  f.grid->ShowSelection(true);
  f.grid->ShowCurrentCell(true);
  // The block is given as first column, column count, first row, row count: here columns 2 and 3,
  // rows 3 and 4, with (2,3) as the current cell.
  f.grid->SelectBlock(2, 2, 3, 2, VGridArea::kSelectReplace, 2, 3, false);
  VCellsPane& view = *CellsView(*f.grid, 1, 1);
  Mask last;
  for (int32_t column : {2, 3}) {
    for (int32_t row : {3, 4}) FlipCell(last, *f.grid, view, column, row);
  }
  // These pixels were already flipped with their cell, so flipping them again takes them out of
  // the mask, just as the frame's inversion restores them on screen.
  FlipFrame(last, *f.grid, view, 2, 3);

  for (int16_t pass = 1; pass <= 3; ++pass) {
    // Repainted for each pass, so that the comparison holds the changes of this pass alone.
    const std::vector<uint8_t> before = PaintWindowWhite(f.h);
    DrawOverlay(*f.grid, 1, 1, pass);
    const Mask changed = ChangedSince(f.h, before);
    if (pass < 3) {
      EXPECT_EQ(changed.Count(), 0) << "pass " << pass;
    } else {
      EXPECT_GT(changed.Count(), 0);
      EXPECT_TRUE(changed.bits == last.bits);
    }
  }
}

TEST(VGridOverlayTest, EveryPassEndsWithTheSolidLinePattern) {
  struct Case {
    const char* name;
    bool selectionShown;
    int16_t pass;
  };
  const std::vector<Case> cases = {
      {"hidden selection", false, 1},
      {"before the last pass", true, 1},
      {"last pass", true, 2},
  };
  VGraphicsPort::Pattern solid;
  VGraphicsPort::GetStandardPattern(6, solid);
  for (const Case& c : cases) {
    GridFixture f(Options(10, 20));
    f.grid->SetPassCount(2);
    f.grid->ShowSelection(c.selectionShown);
    f.grid->SelectCell(1, 1, VGridArea::kSelectReplace, 1, 1, false);
    VCellsPane* view = CellsView(*f.grid, 1, 1);
    VGraphicsPort* port = view->GetPort();
    ASSERT_NE(port, nullptr);
    // Starting from another pattern makes sure that a solid one at the end was set by the overlay
    // call.
    port->SetLinePatternIndex(3);
    f.grid->DrawCellAreaOverlay(port, nullptr, f.grid->PaneAt(1, 1), 0, 0, 100, 100, c.pass, true);
    VGraphicsPort::Pattern pattern;
    port->GetLinePattern(pattern);
    view->Flush();
    EXPECT_TRUE(std::equal(pattern, pattern + VGraphicsPort::kPatternBytes, solid)) << c.name;
  }
}

// With 100 rows the content runs past the view and a whole column is cut at the view's height;
// with 10 rows it ends at 200, before the view does. Scrolled by 30, rows 1 to 3 lose their upper
// 30 of 60 and leave a height of 30.
TEST(VGridOverlayTest, SelectionRegionCoversOnlyWhatTheViewShows) {
  struct Case {
    const char* name;
    int32_t rows;
    int32_t scrollX, scrollY;
    std::vector<VCellRange> ranges;
    // Left, top, width and height in content coordinates; -1 the view's
    // width or height.
    int32_t left, top, width, height;
  };
  const std::vector<Case> cases = {
      {"whole column", 100, 0, 0, {{2, 1, 2, kOpen}}, 80, 0, 80, -1},
      {"whole column, scrolled", 100, 0, 100, {{2, 1, 2, kOpen}}, 80, 100, 80, -1},
      {"whole column, fewer rows than the view", 10, 0, 0, {{2, 1, 2, kOpen}}, 80, 0, 80, 200},
      {"whole row, scrolled", 100, 160, 0, {{1, 3, kOpen, 3}}, 160, 40, -1, 20},
      {"whole sheet", 100, 0, 20, {{1, 1, kOpen, kOpen}}, 0, 20, -1, -1},
      {"block across the top edge", 100, 0, 30, {{1, 1, 1, 3}}, 0, 30, 80, 30},
      {"block past the last row", 10, 0, 0, {{3, 9, 3, 40}}, 160, 160, 80, 40},
      {"out of view", 100, 0, 0, {{2, 60, 2, 61}}, 0, 0, 0, 0},
      {"two blocks", 100, 0, 0, {{1, 1, 1, 1}, {2, 2, 2, 2}}, 0, 0, 160, 40},
  };
  for (const Case& c : cases) {
    GridFixture f(Options(50, c.rows));
    VCellsPane* view = CellsView(*f.grid, 1, 1);
    // The amounts are relative, and a new grid starts at 0, so they must equal the position read
    // back.
    f.grid->ScrollPanes(c.scrollX, c.scrollY, 1, 1, kRedrawNone);
    int32_t sx = 0, sy = 0, width = 0, height = 0;
    view->GetScrollPosition(&sx, &sy);
    ASSERT_EQ(sx, c.scrollX) << c.name;
    ASSERT_EQ(sy, c.scrollY) << c.name;
    view->GetSize(&width, &height);
    PointerList ranges;
    for (const VCellRange& range : c.ranges) ranges.Append(new VCellRange(range));
    // The region is not empty to begin with, so the case out of view would keep this box if
    // SelectionRegion did not clear it.
    VRegionShape region(5, 5, 5, 5);
    f.grid->SelectionRegion(view, ranges, region);
    const int32_t wantWidth = c.width < 0 ? width : c.width;
    const int32_t wantHeight = c.height < 0 ? height : c.height;
    EXPECT_EQ(Box(region), Box(VRectShape(c.left, c.top, wantWidth, wantHeight))) << c.name;
    // A rectangle fills the box only when it is one: each case's pieces
    // are whole rectangles or meet at a corner.
    if (c.ranges.size() == 1 && !region.IsEmpty()) {
      // Taking the region away from its own bounding box leaves nothing only if it has no gaps.
      // The case of two blocks is left out, because its cells cover just half of the 160 by 40
      // box.
      VRegionShape full(region.GetLeft(), region.GetTop(), region.GetWidth(), region.GetHeight());
      full.DiffRegion(region);
      EXPECT_TRUE(full.IsEmpty()) << c.name;
    }
  }
}

// No selection, or one that lies entirely outside the view, gives null rather than an empty
// region. A region that is returned belongs to the caller, hence the unique_ptr.
TEST(VGridOverlayTest, SelectionRegionInWindowIsTheViewsPartInWindowCoordinates) {
  GridFixture f(Options(50, 100));
  VCellsPane* view = CellsView(*f.grid, 1, 1);
  EXPECT_EQ(f.grid->SelectionRegionInWindow(view), nullptr);
  f.grid->SelectBlock(3, 2, 4, 3, VGridArea::kSelectReplace, 3, 4, false);
  f.grid->ScrollPanes(80, 40, 1, 1, kRedrawNone);
  int32_t ox = 0, oy = 0;
  view->GetOrigin(&ox, &oy);
  std::unique_ptr<VRegionShape> region(f.grid->SelectionRegionInWindow(view));
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(Box(*region), Box(VRectShape(ox + 160 - 80, oy + 60 - 40, 160, 60)));
  f.grid->SelectCell(3, 90, VGridArea::kSelectReplace, 3, 90, false);
  EXPECT_EQ(f.grid->SelectionRegionInWindow(view), nullptr);
}

TEST(VGridOverlayTest, TheFrameShowsOnlyInTheCurrentPane) {
  GridFixture f(Options(10, 100));
  ASSERT_TRUE(f.grid->SplitRowOrColumn(true, 1, 150, false, false));
  ASSERT_EQ(f.grid->PaneRows(), 2);
  f.grid->SetCurrentPaneAt(1, 1);
  for (int32_t paneRow : {1, 2}) {
    int32_t sx = 0, sy = 0;
    CellsView(*f.grid, 1, paneRow)->GetScrollPosition(&sx, &sy);
    // Scrolling by -sy brings both panes back to the top, so rows 1 and 2 show in each after the
    // split.
    f.grid->ScrollPanes(0, -sy, 1, paneRow, kRedrawNone);
  }
  f.grid->ShowSelection(true);
  f.grid->ShowCurrentCell(true);
  f.grid->SelectBlock(1, 2, 1, 2, VGridArea::kSelectReplace, 2, 2, false);

  for (int32_t paneRow : {1, 2}) {
    VCellsPane& view = *CellsView(*f.grid, 1, paneRow);
    Mask want;
    for (int32_t column : {1, 2}) {
      for (int32_t row : {1, 2}) FlipCell(want, *f.grid, view, column, row);
    }
    if (paneRow == 1) FlipFrame(want, *f.grid, view, 2, 2);
    const std::vector<uint8_t> before = PaintWindowWhite(f.h);
    // Pass 1 is the last here, since the pass count keeps its default.
    DrawOverlay(*f.grid, 1, paneRow, 1);
    const Mask changed = ChangedSince(f.h, before);
    EXPECT_GT(changed.Count(), 0) << paneRow;
    EXPECT_TRUE(changed.bits == want.bits) << "pane row " << paneRow;
  }
}

// A frame two pixels wide leaves a hole four smaller each way: 5 by 5 has a hole of one pixel and
// so counts 24, while 4 by 9 and 7 by 3 have no hole and count 36 and 21.
TEST(VGridOverlayTest, DrawCurrentCellFrameInvertsTwoPixelsJustInsideTheCell) {
  struct Case {
    int32_t left, top, width, height;
    int32_t pixels;
  };
  const std::vector<Case> cases = {
      {20, 30, 80, 20, 80 * 20 - 76 * 16},
      {20, 30, 5, 5, 25 - 1},
      // Too small for a hole: the whole cell.
      {20, 30, 4, 9, 36},
      {20, 30, 7, 3, 21},
  };
  for (const Case& c : cases) {
    GridFixture f(Options(10, 10));
    Mask want;
    want.FlipFrame(c.left, c.top, c.width, c.height);
    // Confirms the mask against the worked count before it is used to judge the drawing.
    ASSERT_EQ(want.Count(), c.pixels);
    const std::vector<uint8_t> before = PaintWindowWhite(f.h);
    VGraphicsPort* port = f.h.Window().GetPort();
    ASSERT_NE(port, nullptr);
    f.grid->DrawCurrentCellFrame(port, 1, 1, VRectShape(c.left, c.top, c.width, c.height));
    f.h.Window().Flush();
    EXPECT_TRUE(ChangedSince(f.h, before).bits == want.bits) << c.width << "x" << c.height;
    EXPECT_EQ(f.h.Pixel(c.left, c.top), 0u);
  }
}

// Cell (2,3) lies at 80, 40 because one column and two rows come before it. Column 9 starts at 640
// and row 90 at 1780, both out of view.
TEST(VGridOverlayTest, GetCurrentCellRect) {
  struct Case {
    const char* name;
    bool selectionShown;
    int32_t column, row;
    VRectShape rect;
  };
  const std::vector<Case> cases = {
      {"visible", true, 2, 3, {80, 40, 80, 20}},
      {"selection hidden", false, 2, 3, {}},
      {"no column", true, 0, 3, {}},
      {"no row", true, 2, 0, {}},
      {"right of the view", true, 9, 3, {}},
      {"below the view", true, 2, 90, {}},
  };
  for (const Case& c : cases) {
    GridFixture f(Options(50, 100));
    f.grid->ShowSelection(c.selectionShown);
    // Starts out non-empty, so cases that expect an empty rectangle fail if it is left untouched.
    VRectShape rect(1, 1, 1, 1);
    f.grid->GetCurrentCellRect(CellsView(*f.grid, 1, 1), c.column, c.row, rect, true);
    EXPECT_EQ(Box(rect), Box(c.rect)) << c.name;
  }
}

}  // namespace vgrid_overlay_test
