#include "grid/VGridItem.h"

#include <new>

#include "foundation/memory/VBlockHeap.h"

VGridItem::~VGridItem() { delete views_; }

bool VGridItem::IsDisposable() { return !views_ || views_->IsEmpty(); }

void VGridItem::AddView(void* view) {
  if (!views_) {
    // Without room the view is not listed, as when its node finds none.
    void* block = gBlockHeap ? gBlockHeap->Allocate(static_cast<int32_t>(sizeof(PointerList)), 1)
                             : nullptr;
    if (!block) return;
    views_ = ::new (block) PointerList();
  }
  views_->Append(view);
}

void VGridItem::ReleaseViews() {
  delete views_;
  views_ = nullptr;
}

void VGridItem::Attached(VGridArea&, int32_t, int32_t) {}

void VGridItem::Detached(VGridArea&, int32_t, int32_t) {}

void VGridItem::Disposing(VGridArea&, int32_t, int32_t) {}

void VGridItem::Dispose(VGridArea& area, int32_t column, int32_t row) {
  Detached(area, column, row);
  Disposing(area, column, row);
  ReleaseViews();
}
