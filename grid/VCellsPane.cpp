#include "grid/VCellsPane.h"

#include "grid/VGridArea.h"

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
