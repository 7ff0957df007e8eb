#pragma once

#include <cstdint>

#include "testing/host/BlockView.h"

namespace standin {

class StandInHost;

/// The host's language: tokens of expressions, their evaluation and the
/// names of the language's elements.
class LanguageModel {
 public:
  explicit LanguageModel(StandInHost& host) : host_(host) {}
  LanguageModel(const LanguageModel&) = delete;
  LanguageModel& operator=(const LanguageModel&) = delete;

  /// Answers the selector when it is one of the model's; false otherwise.
  bool Answer(int32_t /*selector*/, BlockView /*block*/) { return false; }

 private:
  [[maybe_unused]] StandInHost& host_;
};

}  // namespace standin
