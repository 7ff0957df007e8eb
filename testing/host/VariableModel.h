#pragma once

#include <cstdint>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's variables, as the stand-in plays them.
class VariableModel {
 public:
  explicit VariableModel(StandInHost& host) : host_(host) {}
  VariableModel(const VariableModel&) = delete;
  VariableModel& operator=(const VariableModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t selector, BlockView block);

 private:
  StandInHost& host_;
};

}  // namespace standin
