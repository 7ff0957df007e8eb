#include "grid/VGridItem.h"

bool VGridItem::IsDisposable() { return views_.IsEmpty(); }

void VGridItem::Attached(VGridArea&, int32_t, int32_t) {}

void VGridItem::Detached(VGridArea&, int32_t, int32_t) {}

void VGridItem::Disposing(VGridArea&, int32_t, int32_t) {}

void VGridItem::Dispose(VGridArea& area, int32_t column, int32_t row) {
  Detached(area, column, row);
  Disposing(area, column, row);
  ReleaseViews();
}
