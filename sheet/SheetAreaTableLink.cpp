#include <cstdint>

#include "cells/HostWatcher.h"
#include "host/VHostWatchOwner.h"
#include "sheet/ColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "sheet/UndoManager.h"

// --- Sources --------------------------------------------------------------------------

bool SheetArea::SetColumnSource(ColumnSource* source) {
  // Without a link nothing would read the source or stop its watch: the
  // document reader always makes the link first.
  if (source == nullptr || !tableLink_) return false;
  auto* item = dynamic_cast<ColumnInfo*>(GetOrCreateColumnItem(source->GetColumn()));
  if (item == nullptr) return false;
  // Installed already: adding it again would list it twice in the link.
  if (item->LinkSource() == source) return true;
  if (ColumnSource* old = item->LinkSource()) DetachColumnSource(*old);
  tableLink_->AddSource(source);
  item->SetLinkSource(source, true);
  WatchColumnSource(*source);
  documentModified_ = 1;
  return true;
}

void SheetArea::DetachColumnSource(ColumnSource& source) {
  if (IsWatchedReference(&source)) {
    source.StopWatching(GetWatchId());
    RemoveWatchedReference(&source);
  }
  if (!tableLink_) return;
  source.LeftLink(*tableLink_);
  tableLink_->RemoveSource(&source);
}

void SheetArea::WatchColumnSource(ColumnSource& source) {
  source.StartWatching(GetWatchId(), VHostWatchOwner::GetCallBackToken());
  AddWatchedReference(&source);
}

// --- Following the host ---------------------------------------------------------------

void SheetArea::RefreshTableLink() {
  // The rows the refresh inserts or deletes follow the host: nothing of it
  // is a step to undo.
  const UndoManager::ReplayScope replay(undo_);
  const int64_t oldFirst = tableLink_ ? tableLink_->GetFirstRow() : 0;
  const int64_t oldCount = tableLink_ ? tableLink_->GetRowCount() : 0;
  if (tableLink_ && tableLink_->IsEmpty()) {
    DropTableLink();
  } else if (tableLink_) {
    tableLink_->Update(*this);
  }
  const int64_t newFirst = tableLink_ ? tableLink_->GetFirstRow() : 0;
  const int64_t newCount = tableLink_ ? tableLink_->GetRowCount() : 0;

  if (newCount < oldCount) {
    const int64_t position = oldFirst + newCount;
    if (position >= 1 && position <= INT32_MAX) {
      DeleteRows(static_cast<int32_t>(position), static_cast<int32_t>(oldCount - newCount), true,
                 true);
    }
    return;
  }
  if (newCount == oldCount) {
    SetModified();
    return;
  }
  const int64_t position = newFirst + oldCount;
  if (position < 1 || position > INT32_MAX) return;
  const auto added = static_cast<int32_t>(newCount - oldCount);
  if (oldCount > 0) {
    AppendLinkedRows(static_cast<int32_t>(position), added, true);
  } else {
    InsertRows(static_cast<int32_t>(position), added, true);
  }
}

void SheetArea::ApplyLinkChanges(HostWatcher* const* changes, int32_t count) {
  for (int32_t i = count - 1; i >= 0; --i) changes[i]->OnHostChange(*this);
  RefreshTableLink();
  documentModified_ = 1;
}

// --- Letting the link go --------------------------------------------------------------

void SheetArea::DropTableLink() {
  if (!tableLink_) return;
  tableLink_->Release(*this);
  tableLink_.reset();
}
