#include "grid/VCellsPane.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/collections/VSparseArray.h"
#include "grid/VGridArea.h"
#include "grid/VSplitPane.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"

namespace {

constexpr int32_t kWheelStepDelta = 120;
constexpr int32_t kWheelStepPixels = 48;
constexpr int64_t kLargestSize = INT16_MAX;

// One direction of the grid, for spreading a pane's size change.
struct Direction {
  int32_t count;
  int32_t displayed;
  bool pastEnd;  // rows past the displayed count keep their height
  int64_t total;
  VSparseArray& store;
  std::function<int32_t(int32_t)> size;  // unzoomed
  std::function<void(int32_t, int32_t&, int32_t&)> limits;
  std::function<void(int16_t, int32_t)> set;
};

// Each size takes its share of the change in proportion to its part of the
// total; the last takes what is left. No size goes below its minimum nor
// below 0, nor above its maximum or what a size can hold.
void Spread(const Direction& d, int64_t change) {
  const int64_t n = d.count;
  for (int64_t i = 1; i <= n && change != 0; ++i) {
    const auto number = static_cast<int32_t>(i);
    const int64_t size = d.size(number);
    int32_t minimum = -1;
    int32_t maximum = -1;
    d.limits(number, minimum, maximum);
    const int64_t floor = std::max(minimum, 0);
    if (i == n) {
      const int64_t last = std::clamp(size + change, floor, std::max(floor, kLargestSize));
      if (last != size) d.set(static_cast<int16_t>(last), number);
      break;
    }
    int64_t share = 0;
    if (d.total != 0) {
      share = change * size / d.total;
    } else if (i > 1) {
      share = change / (n - i + 1);
    }
    const int64_t ceiling = maximum == -1 ? kLargestSize : std::min<int64_t>(maximum, kLargestSize);
    int64_t now = size + share;
    if (now < floor) {
      now = floor;
    } else if (now > ceiling) {
      now = ceiling;
    }
    change -= now - size;
    if (now != size) {
      d.set(static_cast<int16_t>(now), number);
    } else if (share == 0 && d.store.Get(number) == nullptr) {
      // The run up to the next record (or the displayed border, where the
      // sizes change) is all alike: nothing moves in it.
      int32_t next = number + 1;
      int64_t runEnd = d.store.FindFrom(next) ? int64_t{next} - 1 : n;
      if (i <= d.displayed && !d.pastEnd) runEnd = std::min<int64_t>(runEnd, d.displayed);
      // Without a total the shares grow as fewer sizes are left: the run
      // ends before the first one that takes a pixel.
      if (d.total == 0) runEnd = std::min<int64_t>(runEnd, n - (change < 0 ? -change : change));
      i = std::clamp<int64_t>(runEnd, i, n - 1);
    }
  }
}

}  // namespace

VCellsPane::VCellsPane(VContainerPane* parent, VGridArea* grid)
    : VScrollablePane(parent), grid_(grid) {}

void VCellsPane::RemoveChild(VPane* pane) {
  VScrollablePane::RemoveChild(pane);
  if (grid_) grid_->RemoveView(pane);
}

VPane* VCellsPane::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new VCellsPane(newParent, grid_);
  copy->CopyFrom(newParent, this, argument);
  return copy;
}

VEventState VCellsPane::ContentEventIn(const VPane& pane, const VEventState& event) const {
  int32_t vx = 0;
  int32_t vy = 0;
  int32_t px = 0;
  int32_t py = 0;
  int32_t sx = 0;
  int32_t sy = 0;
  GetScreenOrigin(&vx, &vy);
  pane.GetScreenOrigin(&px, &py);
  GetScrollPosition(&sx, &sy);
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  VEventState moved(event);
  moved.Set(static_cast<int32_t>(int64_t{x} + vx - px - sx),
            static_cast<int32_t>(int64_t{y} + vy - py - sy));
  return moved;
}

void VCellsPane::ScreenToContent(int32_t screenX, int32_t screenY, int64_t* x,
                                 int64_t* y) const {
  int32_t ox = 0;
  int32_t oy = 0;
  int32_t sx = 0;
  int32_t sy = 0;
  GetScreenOrigin(&ox, &oy);
  GetScrollPosition(&sx, &sy);
  *x = int64_t{screenX} - ox + sx;
  *y = int64_t{screenY} - oy + sy;
}

VCellsRegion VCellsPane::Region() const {
  const auto* pane = dynamic_cast<const VSplitPane*>(GetParent());
  if (pane == nullptr) return VCellsRegion::kNone;
  if (pane->GetScrolledPane() == this) return VCellsRegion::kCells;
  if (pane->ColumnHeaderView() == this) return VCellsRegion::kColumnHeader;
  if (pane->ColumnBandView() == this) return VCellsRegion::kColumnBand;
  if (pane->RowHeaderView() == this) return VCellsRegion::kRowHeader;
  return VCellsRegion::kNone;
}

bool VCellsPane::HandleClick(VEventState& event) {
  int32_t sx = 0;
  int32_t sy = 0;
  GetScrollPosition(&sx, &sy);
  event.Offset(sx, sy);
  for (int32_t i = CountChildren(); i >= 1; --i) {
    VPane* child = GetChild(i);
    if (!child->AcceptsClicks() || !child->IsVisible() || !child->ContainsPoint(event)) continue;
    int32_t cx = 0;
    int32_t cy = 0;
    child->GetPosition(&cx, &cy);
    event.Offset(-cx, -cy);
    // The view may close the pane or the area: nothing is touched after.
    return child->HandleClick(event);
  }
  if (grid_ == nullptr) return true;
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  int32_t column = 0;
  int32_t row = 0;
  grid_->CellAtPoint(x, y, column, row, true);
  switch (Region()) {
    case VCellsRegion::kCells: grid_->ClickInCell(this, column, row, event); break;
    case VCellsRegion::kColumnHeader: grid_->ClickInColumnHeader(this, column, row, event); break;
    case VCellsRegion::kRowHeader: grid_->ClickInRowHeader(this, column, row, event); break;
    case VCellsRegion::kColumnBand: grid_->ClickInColumnBand(this, column, row, event); break;
    case VCellsRegion::kNone: break;
  }
  return true;
}

void VCellsPane::MouseMoved(VEventState& event) {
  if (grid_) grid_->RouteMouseMoved(this, event);
}

int32_t VCellsPane::GetCursorAt(VEventState& event) {
  return grid_ ? grid_->RouteCursor(this, event) : 0;
}

// --- Sizing, steps and copying -----------------------------------------------------

void VCellsPane::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  int32_t oldWidth = 0;
  int32_t oldHeight = 0;
  GetSize(&oldWidth, &oldHeight);
  const int64_t dw = int64_t{width} - oldWidth;
  const int64_t dh = int64_t{height} - oldHeight;
  VPaneGuard self(this);
  VScrollablePane::SetSize(width, height, redrawMode);
  // The header and band strips resize with their cells view: spreading
  // their changes too would count the change twice.
  if (!self.IsAlive() || grid_ == nullptr || Region() != VCellsRegion::kCells) return;
  VGridArea& g = *grid_;
  const auto mode = static_cast<int16_t>(redrawMode);
  if (dw != 0) {
    if (g.KeepsTotalWidth() && g.ColumnCount() >= 1) {
      g.SuspendUpdates();
      g.SetKeepTotalWidth(false);
      Spread({g.ColumnCount(), g.DisplayedColumnCount(), false, g.TotalColumnWidth(), g.ColumnStore(),
              [&g](int32_t c) { return g.ColumnWidth(c, false); },
              [&g](int32_t c, int32_t& lo, int32_t& hi) { g.GetColumnSizeLimits(lo, hi, c, false); },
              [&g](int16_t w, int32_t c) { g.SetColumnWidth(w, c, kRedrawNone); }},
             dw);
      g.ResumeUpdates();
      g.SetKeepTotalWidth(true);
      g.UpdateColumnExtent(mode);
    } else if (g.SnapsColumns()) {
      g.UpdateColumnExtent(mode);
    }
  }
  if (dh != 0) {
    if (g.KeepsTotalHeight() && g.RowCount() >= 1) {
      g.SuspendUpdates();
      g.SetKeepTotalHeight(false);
      Spread({g.RowCount(), g.DisplayedRowCount(), g.RowsPastEnd(), g.TotalRowHeight(), g.RowStore(),
              [&g](int32_t r) { return g.RowHeight(r, false); },
              [&g](int32_t r, int32_t& lo, int32_t& hi) { g.GetRowSizeLimits(lo, hi, r, false); },
              [&g](int16_t h, int32_t r) { g.SetRowHeight(h, r, kRedrawNone); }},
             dh);
      g.ResumeUpdates();
      g.SetKeepTotalHeight(true);
      g.UpdateRowExtent(mode);
    } else if (g.SnapsRows()) {
      g.UpdateRowExtent(mode);
    }
  }
}

void VCellsPane::MouseWheel(VEventState& event) {
  const int32_t steps = event.GetWheelDelta() / kWheelStepDelta;
  HandleMessage(this, kMsgScrollV, -kWheelStepPixels * steps);
}

int32_t VCellsPane::GetHorizontalLineStep(bool backwards) {
  if (grid_ == nullptr || !grid_->SnapsColumns()) return VScrollablePane::GetHorizontalLineStep(backwards);
  int32_t sx = 0;
  int32_t sy = 0;
  GetScrollPosition(&sx, &sy);
  // The scroll position is never negative. Column 0 (none found) answers
  // the default width.
  return grid_->ColumnWidth(grid_->ColumnAtX(backwards ? sx - 1 : sx, false), false);
}

int32_t VCellsPane::GetVerticalLineStep(bool backwards) {
  if (grid_ == nullptr || !grid_->SnapsRows()) return VScrollablePane::GetVerticalLineStep(backwards);
  int32_t sx = 0;
  int32_t sy = 0;
  GetScrollPosition(&sx, &sy);
  return grid_->RowHeight(grid_->RowAtY(backwards ? sy - 1 : sy, false), false);
}

// Only a snapping grid scrolls by whole columns (rows): the others keep
// the wheel's 48 pixels and a current cell placed to the pixel.
int32_t VCellsPane::AdjustScrollDeltaX(int32_t dx) {
  return grid_ && grid_->SnapsColumns() ? grid_->ScrollAmountForColumns(this, dx) : dx;
}

int32_t VCellsPane::AdjustScrollDeltaY(int32_t dy) {
  return grid_ && grid_->SnapsRows() ? grid_->ScrollAmountForRows(this, dy) : dy;
}

void VCellsPane::GetHorizontalBarRange(int32_t* value, int32_t* maximum, int32_t* page) {
  if (grid_ == nullptr || firstScrollColumn_ < 2) {
    VScrollablePane::GetHorizontalBarRange(value, maximum, page);
    return;
  }
  const int64_t left = grid_->ColumnLeft(firstScrollColumn_, false);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  GetImageSize(&imageWidth, &imageHeight);
  int32_t sx = 0;
  int32_t sy = 0;
  GetScrollPosition(&sx, &sy);
  int64_t position = sx;
  if (IsFitWidth()) {
    SetImageWidth(width, false, true);
    GetImageSize(&imageWidth, &imageHeight);
    position = 0;
  }
  // The columns before the first scroll column stay out of the range.
  const int64_t end = int64_t{imageWidth} - left - 2;
  position = std::max(std::min(position, end - width), left);
  const auto clamp32 = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  ScrollToX(clamp32(position), false, kRedrawLater);
  *value = clamp32(position - left);
  *maximum = clamp32(std::max<int64_t>(end - width, 0));
  *page = width;
}

void VCellsPane::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  auto* from = dynamic_cast<VCellsPane*>(source);
  if (from == nullptr) {
    VScrollablePane::CopyFrom(newParent, source, argument);
    return;
  }
  firstScrollColumn_ = from->firstScrollColumn_;
  // The views are copied below, each with its cell: the scrollable pane's
  // copy must not clone them. The list is taken off past the pane's own
  // RemoveChild, which would take the views out of their cells.
  std::vector<VPane*> views;
  for (int32_t i = 1; i <= from->CountChildren(); ++i) views.push_back(from->GetChild(i));
  for (VPane* view : views) from->VContainerPane::RemoveChild(view);
  VPaneGuard self(this);
  VScrollablePane::CopyFrom(newParent, source, argument);
  for (VPane* view : views) from->VContainerPane::AddChild(view);
  if (!self.IsAlive()) return;
  for (VPane* view : views) {
    VPane* copy = view->Clone(this, argument);
    if (!self.IsAlive()) return;
    if (copy == nullptr || grid_ == nullptr) continue;
    int32_t column = 0;
    int32_t row = 0;
    grid_->FindCellOfView(view, &column, &row);
    if (column != 0 || row != 0) grid_->RecordView(copy, column, row);
  }
}
