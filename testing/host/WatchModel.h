#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's watches of variables, fields and selections (500 to 503).
///
/// 500 watches the variable named at 10 (interprocess when byte 8 is 1),
/// 501 the field at 0 and 2, 502 the selection of the table at 0; each
/// with the owner's token (the watch id) at 266, the call-back's function
/// token at 272, the watcher's token at 276 and the process at 280. 503
/// ends every watch of the owner at 266 and the watcher at 272. A token
/// that names nothing of its kind fails the test.
///
/// When a test changes a watched variable, field or selection, the
/// call-back is called natively with the owner's token and the tokens of
/// that owner's watchers of it. A watch of the running process is told at
/// once; one of another process waits until that process yields
/// (DeliverPending).
class WatchModel {
 public:
  enum Selector : int32_t {
    kWatchVariable = 500,
    kWatchField = 501,
    kWatchSelection = 502,
    kStopWatching = 503,
  };

  /// How the host calls a watch call-back.
  using CallBack = void (*)(uint32_t owner, const uint32_t* watchers, int32_t count);

  enum class Target : int32_t { kVariable, kField, kSelection };

  struct Watch {
    uint32_t owner = 0;
    uint32_t watcher = 0;
    int32_t process = 0;
    uint32_t callBack = 0;
    Target target = Target::kVariable;
    std::string name;           // kVariable, Mac characters
    bool interprocess = false;  // kVariable
    int16_t table = 0;          // kField, kSelection
    int16_t field = 0;          // kField
  };

  explicit WatchModel(StandInHost& host) : host_(host) {}
  WatchModel(const WatchModel&) = delete;
  WatchModel& operator=(const WatchModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);
  /// Runs the call-backs waiting for the process to yield (a change made
  /// while another process was running).
  void DeliverPending(int32_t process);

  /// The watches in force, oldest first.
  const std::vector<Watch>& Watches() const { return watches_; }

  // What the models report when a test changes what they hold.
  void VariableChanged(bool interprocess, const std::string& name);
  void FieldChanged(int16_t table, int16_t field);
  void SelectionChanged(int16_t table);

 private:
  /// One call of a call-back: an owner and its watchers of what changed.
  struct Delivery {
    int32_t process = 0;
    uint32_t callBack = 0;
    uint32_t owner = 0;
    std::vector<uint32_t> watchers;
  };

  void Start(int32_t selector, BlockView block, Target target);
  void Stop(BlockView block);
  /// Groups the watches that match by call-back, owner and process, and
  /// tells or queues each group.
  template <typename Matches>
  void Changed(Matches matches);
  void Deliver(const Delivery& delivery);

  StandInHost& host_;
  std::vector<Watch> watches_;
  std::vector<Delivery> pending_;
};

}  // namespace standin
