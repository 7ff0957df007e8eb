#pragma once

#include <cstdint>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's watches of variables, fields and selections (500 to 503).
class WatchModel {
 public:
  explicit WatchModel(StandInHost& host) : host_(host) {}
  WatchModel(const WatchModel&) = delete;
  WatchModel& operator=(const WatchModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t /*selector*/, BlockView /*block*/) { return false; }
  /// Runs the call-backs waiting for the process to yield (a change made
  /// while another process was running).
  void DeliverPending(int32_t /*process*/) {}
 private:
  [[maybe_unused]] StandInHost& host_;
};

}  // namespace standin
