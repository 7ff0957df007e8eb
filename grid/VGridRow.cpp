#include "grid/VGridRow.h"

#include "grid/VGridItem.h"

bool VGridRow::IsDefault() const {
  return visible && !rowItem && height == kDefaultSize && minHeight == kDefaultSize &&
         maxHeight == kDefaultSize;
}

void VGridRow::ReleaseItem(VGridArea& area, int32_t row) {
  if (!rowItem) return;
  VGridItem* item = rowItem;
  rowItem = nullptr;
  item->Dispose(area, VGridItem::kWholeLine, row);
  delete item;
}
