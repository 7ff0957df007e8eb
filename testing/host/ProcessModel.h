#pragma once

#include <cstdint>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's processes and their scheduler.
class ProcessModel {
 public:
  explicit ProcessModel(StandInHost& host) : host_(host) {}
  ProcessModel(const ProcessModel&) = delete;
  ProcessModel& operator=(const ProcessModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t /*selector*/, BlockView /*block*/) { return false; }
  /// The running process; the test's thread is process 1.
  int32_t Current() const { return 1; }
 private:
  [[maybe_unused]] StandInHost& host_;
};

}  // namespace standin
