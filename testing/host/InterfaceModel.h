#pragma once

#include <cstdint>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's user interface, windows, folders and named documents.
class InterfaceModel {
 public:
  explicit InterfaceModel(StandInHost& host) : host_(host) {}
  InterfaceModel(const InterfaceModel&) = delete;
  InterfaceModel& operator=(const InterfaceModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t /*selector*/, BlockView /*block*/) { return false; }

 private:
  [[maybe_unused]] StandInHost& host_;
};

}  // namespace standin
