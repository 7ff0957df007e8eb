#include "grid/VCellsPane.h"

#include "grid/VGridArea.h"
#include "grid/VSplitPane.h"
#include "panes/VEventState.h"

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
