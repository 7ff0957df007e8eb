#pragma once

#include <cstdint>

#include "host/VHostWatchOwner.h"

class CellArea;
class TableLink;

/// What an object that watches a host variable or field offers its area:
/// cell contents and the controls bound to host data. The host knows it by
/// its token (VHostWatcher) for its whole life.
class HostWatcher : public VHostWatcher {
 public:
  HostWatcher() = default;
  ~HostWatcher() override = default;

  /// The host reported a change of what is watched.
  virtual void OnHostChange(CellArea& area) = 0;
  /// Asks the host to watch on behalf of the id (a kWatchOwner token),
  /// calling back through callBack (a kWatchCallBack token).
  virtual void StartWatching(uint32_t watchId, uint32_t callBack) = 0;
  virtual void StopWatching(uint32_t watchId) = 0;
  /// The watcher is leaving the table link it fed; only a link's watchers
  /// (column sources) do anything.
  virtual void LeftLink(TableLink& link) { static_cast<void>(link); }
};
