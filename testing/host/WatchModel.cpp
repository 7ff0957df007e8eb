/*
 * Keeps the list of watches a plug-in has started and calls its call-backs when a test changes
 * what they watch. A start selector becomes an entry in the list once its three tokens prove live,
 * and a stop selector removes entries by owner and watcher. A reported change is matched against
 * the list, and the matches are grouped into one call for each call-back, owner and process.
 * Groups of the running process are called at once; the others queue until DeliverPending is
 * called for their process.
 */
#include "testing/host/WatchModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/core/TokenRegistry.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// Fields of the block the watch selectors use.
enum WatchOffset : int32_t {
  kTable = 0,
  kField = 2,
  kInterprocessFlag = 8,
  kName = 10,
  kOwner = 266,
  kCallBack = 272,
  kWatcher = 276,
  kProcess = 280,
  // The same place as kCallBack: a start has the call-back's token at 272, a stop has the
  // watcher's.
  kStoppedWatcher = 272,
};

constexpr uint8_t kInterprocess = 1;

}  // namespace

// True means that the selector belongs to this model, not that the call succeeded. A start with
// bad tokens also returns true and reports its failure in the block.
bool WatchModel::Answer(int32_t selector, BlockView block) {
  switch (selector) {
    case kWatchVariable: Start(selector, block, Target::kVariable); return true;
    case kWatchField: Start(selector, block, Target::kField); return true;
    case kWatchSelection: Start(selector, block, Target::kSelection); return true;
    case kStopWatching: Stop(block); return true;
    default: return false;
  }
}

void WatchModel::Start(int32_t selector, BlockView block, Target target) {
  Watch watch;
  watch.owner = block.U32(kOwner);
  watch.watcher = block.U32(kWatcher);
  watch.process = block.I32(kProcess);
  watch.callBack = block.U32(kCallBack);
  watch.target = target;
  // Resolve is asked for a particular kind, so a live token in the wrong field is refused just
  // like a stale one.
  const bool live = Tokens().Resolve(watch.owner, TokenKind::kWatchOwner) &&
                    Tokens().Resolve(watch.watcher, TokenKind::kWatchObject) &&
                    Tokens().Resolve(watch.callBack, TokenKind::kWatchCallBack);
  if (!live) {
    ADD_FAILURE() << "a watch needs live owner, watcher and call-back tokens at 266, 276 and 272\n"
                  << DumpBlock(selector, block.Bytes());
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  // Only the fields that belong to the target are read; the rest keep their defaults. Starting the
  // same watch twice adds two entries, and its watcher is then named twice in a call.
  switch (target) {
    case Target::kVariable:
      watch.name = block.Text(kName);
      watch.interprocess = block.U8(kInterprocessFlag) == kInterprocess;
      break;
    case Target::kField:
      watch.table = block.I16(kTable);
      watch.field = block.I16(kField);
      break;
    case Target::kSelection: watch.table = block.I16(kTable); break;
  }
  watches_.push_back(std::move(watch));
}

void WatchModel::Stop(BlockView block) {
  const uint32_t owner = block.U32(kOwner);
  const uint32_t watcher = block.U32(kStoppedWatcher);
  // Removes each entry of the pair, whatever its target or process. A pair that matches nothing
  // leaves the list as it is.
  std::erase_if(watches_, [&](const Watch& watch) {
    return watch.owner == owner && watch.watcher == watcher;
  });
}

void WatchModel::VariableChanged(bool interprocess, const std::string& name) {
  Changed([&](const Watch& watch) {
    return watch.target == Target::kVariable && watch.interprocess == interprocess &&
           watch.name == name;
  });
}

void WatchModel::FieldChanged(int16_t table, int16_t field) {
  Changed([&](const Watch& watch) {
    return watch.target == Target::kField && watch.table == table && watch.field == field;
  });
}

void WatchModel::SelectionChanged(int16_t table) {
  Changed([&](const Watch& watch) {
    return watch.target == Target::kSelection && watch.table == table;
  });
}

template <typename Matches>
void WatchModel::Changed(Matches matches) {
  std::vector<Delivery> deliveries;
  for (const Watch& watch : watches_) {
    if (!matches(watch)) continue;
    // A linear search keeps the groups in the order of their oldest watch. Two watchers with the
    // same owner, call-back and process share one call; a second owner gets its own.
    auto group = std::find_if(deliveries.begin(), deliveries.end(), [&](const Delivery& d) {
      return d.callBack == watch.callBack && d.owner == watch.owner && d.process == watch.process;
    });
    if (group == deliveries.end()) {
      deliveries.push_back({watch.process, watch.callBack, watch.owner, {}});
      // push_back may have moved the storage, so the iterator is taken afresh.
      group = deliveries.end() - 1;
    }
    group->watchers.push_back(watch.watcher);
  }
  // The call-backs may start and stop watches: the groups are made first.
  for (Delivery& delivery : deliveries) {
    if (delivery.process == host_.Processes().Current())
      Deliver(delivery);
    else
      pending_.push_back(std::move(delivery));
  }
}

void WatchModel::DeliverPending(int32_t process) {
  std::vector<Delivery> due;
  // The due deliveries go to the back and both parts keep their order: with processes 2, 3, 2
  // queued and 2 yielding, the queue becomes 3, 2, 2 and waiting points at the first 2.
  auto waiting = std::stable_partition(pending_.begin(), pending_.end(), [&](const Delivery& d) {
    return d.process != process;
  });
  std::move(waiting, pending_.end(), std::back_inserter(due));
  // The queue is cut before any call-back runs. A call-back that causes another change may add to
  // pending_, which would upset a loop over it; what it adds waits for a later yield.
  pending_.erase(waiting, pending_.end());
  for (const Delivery& delivery : due) Deliver(delivery);
}

void WatchModel::Deliver(const Delivery& delivery) {
  // The token is resolved at the time of the call, since a queued delivery can outlive the
  // call-back it names.
  auto callBack =
      reinterpret_cast<CallBack>(Tokens().Resolve(delivery.callBack, TokenKind::kWatchCallBack));
  if (!callBack) {
    ADD_FAILURE() << "the call-back token " << delivery.callBack << " of a watch names nothing";
    return;
  }
  // The array belongs to the delivery and lasts for this call, so a call-back that needs the
  // tokens later has to copy them.
  callBack(delivery.owner, delivery.watchers.data(), static_cast<int32_t>(delivery.watchers.size()));
}

}  // namespace standin
