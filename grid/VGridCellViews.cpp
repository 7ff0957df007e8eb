/*
 * Places child views over the cells, header cells and band cells of a grid, and finds them again.
 * The public calls check the index and turn a header or band cell into a column and row pair, in
 * which kWholeLine or kBandRow fills the direction without an index. PlaceViewAt then does the
 * work for one region of one pane, and PlaceViewInEveryPane repeats it across the panes with
 * clones. The item that ItemAt finds for the pair is the shared record, and its FindViewIn picks
 * the view belonging to a region.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/port/VBitmapPort.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridItem.h"
#include "grid/VGridPane.h"
#include "panes/VPane.h"

namespace {

// Null comes back for a null pane and also for a view that is not a VCellsPane, so callers need
// one test for a missing region.
VCellsPane* CellsOf(VGridPane* pane) {
  return pane ? dynamic_cast<VCellsPane*>(pane->GetScrolledPane()) : nullptr;
}

VCellsPane* RowHeaderOf(VGridPane* pane) {
  return pane ? dynamic_cast<VCellsPane*>(pane->RowHeaderView()) : nullptr;
}

VCellsPane* ColumnHeaderOf(VGridPane* pane) {
  return pane ? dynamic_cast<VCellsPane*>(pane->ColumnHeaderView()) : nullptr;
}

VCellsPane* ColumnBandOf(VGridPane* pane) {
  return pane ? dynamic_cast<VCellsPane*>(pane->ColumnBandView()) : nullptr;
}

}  // namespace

VGridPane* VGridArea::CurrentOrFirstPane() const {
  VGridPane* pane = CurrentPane();
  return pane ? pane : PaneAt(1, 1);
}

// The line values pass without a store check, since they name no single column or row. The band
// cell of column 3 is (3, kBandRow), so only column 3 has to be in the store.
bool VGridArea::IsViewPlace(int32_t column, int32_t row) const {
  const bool wholeRow = column == VGridItem::kWholeLine;
  const bool wholeColumn = row == VGridItem::kWholeLine || row == VGridItem::kBandRow;
  return (wholeRow || InColumnStore(column)) && (wholeColumn || InRowStore(row));
}

void VGridArea::PlaceViewAt(VCellsPane* region, int32_t column, int32_t row, VPane* view,
                            bool disposeOld) {
  if (!region || !IsViewPlace(column, row)) return;
  const bool wholeRow = column == VGridItem::kWholeLine;

  // The view replaced or taken out leaves its item first, then its pane.
  auto dropOld = [&](VPane* old) {
    RemoveView(old);
    if (disposeOld) {
      old->Close();
      delete old;
    } else if (old->GetParent() == region) {
      old->Show(false);
      old->SetParent(nullptr);
    }
  };

  VGridItem* item = ItemAt(column, row);
  if (!view) {
    if (VPane* old = item ? item->FindViewIn(region) : nullptr) dropOld(old);
    return;
  }
  // Going on would take the view out of its item, and might drop the item, only to build the same
  // state again.
  if (item && item->HasView(view) && view->GetParent() == region) return;

  RemoveView(view);
  // Looked up again because RemoveView may have dropped this very item along with its last view,
  // which would leave the earlier pointer dangling.
  item = ItemAt(column, row);
  // Found before RecordView adds the new view, while a match in this region can only be the old
  // one.
  VPane* old = item ? item->FindViewIn(region) : nullptr;
  // Into the pane before it is recorded: leaving a cells view takes a view
  // out of the item that holds it.
  view->SetParent(region);
  RecordView(view, column, row);
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  // Across a header or band the view starts at 0 and takes the strip's full size: for the band
  // cell of column 3 that is x = ColumnLeft(3, true), y = 0 and the band height.
  if (wholeRow) {
    width = RowHeaderWidth(true);
  } else {
    x = ColumnLeft(column, true);
    width = ColumnWidth(column, true);
  }
  if (row == VGridItem::kWholeLine) {
    height = ColumnHeaderHeight(true);
  } else if (row == VGridItem::kBandRow) {
    height = ColumnBandHeight(true);
  } else {
    y = RowTop(row, true);
    height = RowHeight(row, true);
  }
  view->MoveTo(x, y, kRedrawNow);
  view->SetSize(width, height, kRedrawNow);
  // Last, so that the item already holds the new view and does not lose its only one in between.
  if (old) dropOld(old);
}

void VGridArea::PlaceViewInEveryPane(RegionOf regionOf, int32_t column, int32_t row,
                                     VPane* view, bool disposeOld) {
  std::vector<VCellsPane*> regions;
  for (VGridPane* pane : panes_) {
    if (VCellsPane* region = regionOf(pane)) regions.push_back(region);
  }
  // Checked before cloning, as PlaceViewAt would refuse the place and the clones would end up
  // without an item.
  if (regions.empty() || !IsViewPlace(column, row)) return;
  if (view) {
    // Already in the cell: new clones would only replace the old ones.
    VGridItem* item = ItemAt(column, row);
    if (item && item->HasView(view) && view->GetParent() == regions.front()) return;
  }
  // Some views measure text while they are cloned: one port for them all.
  std::unique_ptr<VBitmapPort> scratch;
  if (view && panes_.size() > 1) scratch = std::make_unique<VBitmapPort>();
  for (size_t i = 0; i < regions.size(); ++i) {
    VPane* placed = view;
    if (view && i > 0) {
      // The first region gets the view itself. A clone that comes back null skips its pane, whose
      // old view stays placed. The port dies with this call, so a view must not keep the pointer.
      placed = view->Clone(regions[i], reinterpret_cast<intptr_t>(scratch.get()));
      if (!placed) continue;
    }
    PlaceViewAt(regions[i], column, row, placed, disposeOld);
  }
}

VPane* VGridArea::PlacedViewAt(RegionOf regionOf, VCellsPane* region, int32_t column,
                               int32_t row) {
  if (!region) region = regionOf(CurrentOrFirstPane());
  if (!region) return nullptr;
  VGridItem* item = ItemAt(column, row);
  return item ? item->FindViewIn(region) : nullptr;
}

void VGridArea::PlaceViewInCell(int32_t column, int32_t row, VPane* view, bool currentPaneOnly,
                                bool disposeOld) {
  // Keeps kWholeLine and kBandRow, both below 1, from turning a cell call into a header or band
  // one.
  if (column < 1 || row < 1) return;
  if (currentPaneOnly) {
    PlaceViewAt(CellsOf(CurrentOrFirstPane()), column, row, view, disposeOld);
    return;
  }
  PlaceViewInEveryPane(CellsOf, column, row, view, disposeOld);
}

// A null cellsView places nothing here, whereas GetCellView takes null as the current pane.
void VGridArea::PlaceViewInCellOfPane(VCellsPane* cellsView, int32_t column, int32_t row,
                                      VPane* view, bool disposeOld) {
  if (column < 1 || row < 1) return;
  PlaceViewAt(cellsView, column, row, view, disposeOld);
}

VPane* VGridArea::GetCellView(int32_t column, int32_t row, VCellsPane* cellsView) {
  if (column < 1 || row < 1) return nullptr;
  return PlacedViewAt(CellsOf, cellsView, column, row);
}

void VGridArea::PlaceViewInRowHeaderCell(VCellsPane* regionView, int32_t row, VPane* view,
                                         bool disposeOld) {
  if (row < 1) return;
  PlaceViewAt(regionView, VGridItem::kWholeLine, row, view, disposeOld);
}

void VGridArea::PlaceViewInColumnHeaderCell(VCellsPane* regionView, int32_t column, VPane* view,
                                            bool disposeOld) {
  if (column < 1) return;
  PlaceViewAt(regionView, column, VGridItem::kWholeLine, view, disposeOld);
}

void VGridArea::PlaceViewInColumnBandCell(VCellsPane* regionView, int32_t column, VPane* view,
                                          bool disposeOld) {
  if (column < 1) return;
  PlaceViewAt(regionView, column, VGridItem::kBandRow, view, disposeOld);
}

void VGridArea::PlaceViewInRowHeaders(int32_t row, VPane* view, bool disposeOld) {
  if (row < 1) return;
  PlaceViewInEveryPane(RowHeaderOf, VGridItem::kWholeLine, row, view, disposeOld);
}

void VGridArea::PlaceViewInColumnHeaders(int32_t column, VPane* view, bool disposeOld) {
  if (column < 1) return;
  PlaceViewInEveryPane(ColumnHeaderOf, column, VGridItem::kWholeLine, view, disposeOld);
}

void VGridArea::PlaceViewInColumnBands(int32_t column, VPane* view, bool disposeOld) {
  if (column < 1) return;
  PlaceViewInEveryPane(ColumnBandOf, column, VGridItem::kBandRow, view, disposeOld);
}

VPane* VGridArea::GetRowHeaderCellView(int32_t row, VCellsPane* regionView) {
  if (row < 1) return nullptr;
  return PlacedViewAt(RowHeaderOf, regionView, VGridItem::kWholeLine, row);
}

VPane* VGridArea::GetColumnHeaderCellView(int32_t column, VCellsPane* regionView) {
  if (column < 1) return nullptr;
  return PlacedViewAt(ColumnHeaderOf, regionView, column, VGridItem::kWholeLine);
}

VPane* VGridArea::GetColumnBandCellView(int32_t column, VCellsPane* regionView) {
  if (column < 1) return nullptr;
  return PlacedViewAt(ColumnBandOf, regionView, column, VGridItem::kBandRow);
}
