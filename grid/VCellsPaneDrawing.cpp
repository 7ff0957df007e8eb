/*
 * Draws the part of a grid region that a cells pane shows. DrawCells turns the scroll position and
 * size into spans of rows and columns, then walks them once per pass between the grid's begin and
 * end calls, handing each cell in view to the grid. A full draw leaves it to the port what is
 * visible; a scroll moves the pixels and passes the uncovered region as the clip instead. Both
 * raise the draw stamp before they reach a cell.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "panes/VPaneGuard.h"

namespace {

// Caps the row span, so that a row number still fits the 32 bits it is cast to.
constexpr int64_t kLastNumber = 2147483647;

// Edges are summed in 64 bits; one past the 32-bit range stops at its end instead of wrapping to
// the other side.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The first and last row (column) a pass visits; first 0 draws no cell.
struct Span {
  // 64 bits wide, so that a loop can count one past a last number of 2147483647 and end.
  int64_t first = 0;
  int64_t last = 0;
};

}  // namespace

void VCellsPane::DrawContent(VGraphicsPort* port) {
  // Wraps rather than overflows: the stamp only has to differ from the last.
  drawStamp_ = static_cast<int32_t>(static_cast<uint32_t>(drawStamp_) + 1U);
  DrawCells(port, nullptr);
}

void VCellsPane::DrawCells(VGraphicsPort* port, VRegionShape* clip) {
  const VCellsRegion region = Region();
  if (grid_ == nullptr || region == VCellsRegion::kNone) return;
  VGridArea& grid = *grid_;
  int32_t sx = 0;
  int32_t sy = 0;
  int32_t width = 0;
  int32_t height = 0;
  GetScrollPosition(&sx, &sy);
  GetSize(&width, &height);
  const int64_t right = int64_t{sx} + width;
  const int64_t bottom = int64_t{sy} + height;
  const bool pastEnd = grid.RowsPastEnd();

  // The column header and the band keep this one row, so their loops visit each column once.
  Span rows{1, 1};
  if (region != VCellsRegion::kColumnHeader && region != VCellsRegion::kColumnBand) {
    rows.first = std::max(grid.RowAtY(sy, true), 1);
    rows.last = grid.RowAtY(Clamp32(bottom), true);
    // Row 0 means that no row lies at the bottom edge: the span then runs to the last row there
    // is.
    if (rows.last == 0) rows.last = pastEnd ? grid.RowCount() : grid.DisplayedRowCount();
    if (rows.last == 0) {
      // Without any row, a grid that goes on past its end still needs a span for its empty rows;
      // any other draws no cell.
      if (pastEnd) {
        rows.last = rows.first;
      } else {
        rows.first = 0;
      }
    }
  }
  Span columns{1, 1};
  if (region != VCellsRegion::kRowHeader) {
    columns.first = std::max(grid.ColumnAtX(sx, true), 1);
    columns.last = grid.ColumnAtX(Clamp32(right), true);
    if (columns.last == 0) columns.last = grid.DisplayedColumnCount();
    if (columns.last == 0) columns.first = 0;
  }
  const bool byColumn = grid.GetCellOrder() != 0;
  if (!byColumn && pastEnd && rows.first > 0) {
    // Empty rows of the default height down to the first pane's bottom.
    const int64_t d = grid.RowHeight(0, false);
    VGridPane* first = grid.PaneAt(1, 1);
    VScrollablePane* cells = first ? first->GetScrolledPane() : nullptr;
    if (d != 0 && cells != nullptr) {
      int32_t paneWidth = 0;
      int32_t paneHeight = 0;
      cells->GetSize(&paneWidth, &paneHeight);
      // With d 20, a pane 300 high and a last row of 5, k is (300 - 100) / 20 + 1 = 11 and the
      // span ends at row 16. The loop stops at the bottom edge if that is too many.
      const int64_t k = (paneHeight - d * rows.last) / d + 1;
      if (k > 0) rows.last = std::min(rows.last + k, kLastNumber);
    }
  }

  auto cellWidth = [&](int64_t column) {
    return region == VCellsRegion::kRowHeader ? grid.RowHeaderWidth(true)
                                              : grid.ColumnWidth(static_cast<int32_t>(column), true);
  };
  auto cellHeight = [&](int64_t row) {
    switch (region) {
      case VCellsRegion::kColumnHeader: return grid.ColumnHeaderHeight(true);
      case VCellsRegion::kColumnBand: return grid.ColumnBandHeight(true);
      default: return grid.RowHeight(static_cast<int32_t>(row), true);
    }
  };
  auto drawCell = [&](int64_t column, int64_t row, int64_t x, int64_t y, int32_t w, int32_t h,
                      int16_t pass) {
    // A row or column of size 0 draws nothing, though the loops still count it.
    if (w <= 0 || h <= 0) return;
    const VRectShape rect(Clamp32(x), Clamp32(y), w, h);
    const bool meets = clip != nullptr ? clip->Intersects(rect) : port->IsRectVisible(rect);
    if (!meets) return;
    grid.DrawRegionCell(this, port, clip, static_cast<int32_t>(column), static_cast<int32_t>(row),
                        Clamp32(x), Clamp32(y), w, h, pass, true);
  };
  // Later cells lie past the pane's edge and meet no clip: the loops stop
  // there.
  auto drawCells = [&](int16_t pass) {
    // The cell order decides which loop is the outer one. Either way the edges are added up from
    // the first cell's own edge, which may lie before the scroll position, so a cell cut by the
    // pane's edge is placed whole.
    if (byColumn) {
      int64_t x = grid.ColumnLeft(static_cast<int32_t>(columns.first), true);
      for (int64_t column = columns.first; column <= columns.last && x < right; ++column) {
        const int32_t w = cellWidth(column);
        int64_t y = grid.RowTop(static_cast<int32_t>(rows.first), true);
        for (int64_t row = rows.first; row <= rows.last && y < bottom; ++row) {
          const int32_t h = cellHeight(row);
          drawCell(column, row, x, y, w, h, pass);
          y += h;
        }
        x += w;
      }
      return;
    }
    int64_t y = grid.RowTop(static_cast<int32_t>(rows.first), true);
    for (int64_t row = rows.first; row <= rows.last && y < bottom; ++row) {
      const int32_t h = cellHeight(row);
      int64_t x = grid.ColumnLeft(static_cast<int32_t>(columns.first), true);
      for (int64_t column = columns.first; column <= columns.last && x < right; ++column) {
        const int32_t w = cellWidth(column);
        drawCell(column, row, x, y, w, h, pass);
        x += w;
      }
      y += h;
    }
  };

  // Keeps number 0 away from ColumnLeft and RowTop in drawCells.
  const bool anyCells = rows.first > 0 && columns.first > 0;
  for (int32_t count = grid.PassCount(), p = 1; p <= count; ++p) {
    const auto pass = static_cast<int16_t>(p);
    // Begin and end run for each pass, also for one outside the cell passes or without cells.
    grid.BeginRegionPass(this, port, clip, sx, sy, width, height, pass, true);
    if (anyCells && grid.FirstCellPass() <= pass && pass <= grid.LastCellPass()) drawCells(pass);
    grid.EndRegionPass(this, port, clip, sx, sy, width, height, pass, true);
  }
}

void VCellsPane::ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) {
  drawStamp_ = static_cast<int32_t>(static_cast<uint32_t>(drawStamp_) + 1U);
  VScrollablePane::ScrollContentBy(port, dx, dy);
  VRegionShape uncovered;
  // The pixels go against the scroll: 10 to the right moves them 10 to the left.
  ScrollContent(-dx, -dy, &uncovered);
  // -2 and below keep the port's look: the pane inherits it.
  port->SetLookIndex(GetAppearance());
  // Read back after the call above, and set again before each child, since drawing a cell or child
  // may change it.
  const int32_t look = port->GetLookIndex();
  // Only the uncovered part: what moved is already on the screen, and an
  // inverted highlight drawn over it again would undo itself.
  port->SaveClip(false);
  port->ClipToPaneRegion(*this, &uncovered, true);
  const VPaneGuard self(this);
  DrawCells(port, &uncovered);
  // The origins moved with the position; a child is drawn when it meets
  // what was uncovered.
  std::vector<VPaneGuard> children;
  // The list is copied into guards first: drawing one child may remove or delete others, which the
  // test below then skips.
  if (self.IsAlive()) {
    for (int32_t i = 1; i <= CountChildren(); ++i) children.emplace_back(GetChild(i));
  }
  for (const VPaneGuard& guard : children) {
    if (!self.IsAlive()) break;
    VPane* child = guard.Get();
    if (child == nullptr || child->GetParent() != this || !child->IsVisible()) continue;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    child->GetPosition(&x, &y);
    child->GetSize(&w, &h);
    if (!uncovered.Intersects(VRectShape(x, y, w, h))) continue;
    port->PushOrigin(x, y);
    port->SetLookIndex(look);
    child->Draw(port);
    port->PopOrigin();
  }
  // From here the port is put back in order even when the pane is gone; only the redraw mark needs
  // it alive.
  port->RestoreClip();
  port->Flush();
  port->EndDrawRegion(&uncovered, true);
  port->Flush();
  if (self.IsAlive()) SetRedrawMark(false);
}
