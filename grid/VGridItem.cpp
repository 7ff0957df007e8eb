/*
 * Keeps the views that belong to a grid item in a list made when the first one is added. Until
 * then the item counts as having none, and removing does nothing. Dispose runs the Detached and
 * Disposing hooks first, then has the area forget the views, and last closes and deletes them.
 */
#include "grid/VGridItem.h"

#include <new>

#include "foundation/memory/VBlockHeap.h"
#include "grid/VGridArea.h"
#include "panes/VPane.h"

VGridItem::~VGridItem() { delete views_; }

bool VGridItem::IsDisposable() { return !views_ || views_->IsEmpty(); }

void VGridItem::AddView(VPane* view) {
  if (!views_) {
    // Without room the view is not listed, as when its node finds none.
    void* block = gBlockHeap ? gBlockHeap->Allocate(static_cast<int32_t>(sizeof(PointerList)), 1)
                             : nullptr;
    if (!block) return;
    views_ = ::new (block) PointerList();
  }
  views_->Append(view);
}

bool VGridItem::HasView(const VPane* view) {
  void* const key = const_cast<VPane*>(view);
  // Indexes start at 1, so 0 means not listed.
  return views_ && views_->IndexOf(key) > 0;
}

VPane* VGridItem::FindViewIn(const VContainerPane* pane) {
  for (int32_t i = 1; i <= ViewCount(); ++i) {
    VPane* view = ViewAt(i);
    if (view && view->GetParent() == pane) return view;
  }
  return nullptr;
}

VPane* VGridItem::ViewAt(int32_t index) {
  return views_ ? static_cast<VPane*>(views_->GetAt(index)) : nullptr;
}

void VGridItem::RemoveView(const VPane* view) {
  if (!views_) return;
  void* const key = const_cast<VPane*>(view);
  views_->Remove(key, true);
}

void VGridItem::ClearViews() {
  delete views_;
  // Cleared so that a later AddView makes a new list.
  views_ = nullptr;
}

void VGridItem::ReleaseViews() {
  while (ViewCount() > 0) {
    VPane* view = ViewAt(1);
    // Each pass removes the first entry, null or not, so the loop ends.
    views_->RemoveAt(1, true);
    if (!view) continue;
    view->Close();
    delete view;
  }
  ClearViews();
}

void VGridItem::Attached(VGridArea&, int32_t, int32_t) {}

void VGridItem::Detached(VGridArea&, int32_t, int32_t) {}

void VGridItem::Disposing(VGridArea&, int32_t, int32_t) {}

void VGridItem::Dispose(VGridArea& area, int32_t column, int32_t row) {
  Detached(area, column, row);
  Disposing(area, column, row);
  area.ForgetViewsOf(*this);
  ReleaseViews();
}
