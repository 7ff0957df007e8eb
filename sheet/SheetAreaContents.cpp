#include <vector>

#include "cells/EmptyContent.h"
#include "cells/HostWatcher.h"
#include "sheet/ColumnSource.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"

SheetArea::~SheetArea() {
  // The contents stop their watches and leave the list while the area is
  // still whole.
  Close();
  // Bound pictures give their tokens back to the host.
  pictures_.RemoveAll();
  LeaveOpenAreas();
  // The table frees only its storage: its entries go here.
  namedCells_.RemoveAll(false);
}

VGridItem* SheetArea::NewCellItem() { return new EmptyContent(); }

void SheetArea::HostChangeCallback(VHostWatcher* const* watchers, int32_t count) {
  // The link's watchers are told together, so that the link is refreshed
  // once for the whole report.
  std::vector<HostWatcher*> linkChanges;
  for (int32_t i = 0; i < count; ++i) {
    // Only watchers the area still lists: a report may come for one that
    // has left its cell in the meantime.
    auto* watcher = dynamic_cast<HostWatcher*>(watchers[i]);
    if (!watcher || !IsWatchedReference(watcher)) continue;
    if (dynamic_cast<ColumnSource*>(watcher) || dynamic_cast<TableSelectionWatcher*>(watcher)) {
      linkChanges.push_back(watcher);
      continue;
    }
    watcher->OnHostChange(*this);
  }
  if (!linkChanges.empty()) {
    ApplyLinkChanges(linkChanges.data(), static_cast<int32_t>(linkChanges.size()));
  }
}

void SheetArea::AddWatchedReference(HostWatcher* watcher) {
  if (IsWatchedReference(watcher)) return;
  watchedReferences_.Append(watcher);
}

void SheetArea::RemoveWatchedReference(HostWatcher* watcher) {
  watchedReferences_.Remove(watcher, true);
}

bool SheetArea::IsWatchedReference(HostWatcher* watcher) {
  return watchedReferences_.IndexOf(watcher) > 0;
}
