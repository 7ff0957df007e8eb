#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/VHostBridge.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/StubColumnSource.h"

/// A column source for tests of the link's protocol: it watches a host
/// field (501) while it watches, stops with 503, and writes what it is told
/// ("start", "stop", "left", "changed", "deleted", each followed by its
/// name) into a journal the test keeps, which outlives it. A host change
/// sets the link's recount flag, as every kind of source does. It takes
/// part in the link's request as a field; its count stands for an array's
/// element count.
class WatchingColumnSource : public StubColumnSource {
 public:
  WatchingColumnSource(std::vector<std::string>& journal, std::string name, int32_t column,
                       int16_t table = 1, int16_t field = 1)
      : StubColumnSource(column),
        journal_(journal),
        name_(std::move(name)),
        table_(table),
        field_(field) {}
  ~WatchingColumnSource() override { journal_.push_back("deleted " + name_); }

  void StartWatching(uint32_t watchId, uint32_t callBack) override {
    journal_.push_back("start " + name_);
    VHostBridge::WatchField(watchId, GetWatchToken(), VHostBridge::GetCurrentProcess(), callBack,
                            table_, field_);
  }
  void StopWatching(uint32_t watchId) override {
    journal_.push_back("stop " + name_);
    VHostBridge::StopWatching(watchId, GetWatchToken());
  }
  void LeftLink(TableLink&) override { journal_.push_back("left " + name_); }
  void OnHostChange(CellArea& area) override {
    journal_.push_back("changed " + name_);
    if (auto* sheet = dynamic_cast<SheetArea*>(&area); sheet && sheet->GetTableLink()) {
      sheet->GetTableLink()->SetRecount();
    }
  }
  int32_t GetCount() override { return count; }
  // Counted as a field of the link's table, so that the link counts the
  // table's selection.
  bool IsFieldSource() const override { return true; }
  void Register(TableLink& link) override { link.GetRequest().AddField(table_, field_); }

  /// The values the source has on its own.
  int32_t count = 0;

 private:
  std::vector<std::string>& journal_;
  std::string name_;
  int16_t table_;
  int16_t field_;
};
