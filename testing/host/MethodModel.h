#pragma once

#include <cstdint>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's methods, as the stand-in plays them.
class MethodModel {
 public:
  explicit MethodModel(StandInHost& host) : host_(host) {}
  MethodModel(const MethodModel&) = delete;
  MethodModel& operator=(const MethodModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

 private:
  StandInHost& host_;
};

}  // namespace standin
