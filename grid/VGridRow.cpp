/*
 * Manages the row item a row record owns: replacing it, dropping its views, and deleting it.
 */
#include "grid/VGridRow.h"

#include "grid/VGridArea.h"
#include "grid/VGridItem.h"

void VGridRow::SetItem(VGridItem* item) {
  if (item == rowItem) return;
  delete rowItem;
  rowItem = item;
}

bool VGridRow::IsDefault() const {
  return visible && !rowItem && height == kDefaultSize && minHeight == kDefaultSize &&
         maxHeight == kDefaultSize;
}

void VGridRow::RemoveView(const VPane* view) {
  if (!rowItem) return;
  rowItem->RemoveView(view);
  if (!rowItem->IsDisposable()) return;
  delete rowItem;
  rowItem = nullptr;
}

void VGridRow::CloseViews(VGridArea& area) {
  if (!rowItem || rowItem->ViewCount() == 0) return;
  area.ForgetViewsOf(*rowItem);
  rowItem->ClearViews();
}

void VGridRow::ReleaseItem(VGridArea& area, int32_t row) {
  if (!rowItem) return;
  VGridItem* item = rowItem;
  // Detached before Dispose, so code reached from there finds the row without an item instead of
  // one half torn down.
  rowItem = nullptr;
  item->Dispose(area, VGridItem::kWholeLine, row);
  delete item;
}
