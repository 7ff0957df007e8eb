#pragma once

#include <cstdint>

namespace standin {

/// Failures a test plans for a stand-in, counted in attempts: a run that
/// starts some attempts from now and lasts a number of them, or for good.
class FailurePlan {
 public:
  /// Fails from the `nth` attempt after now for `count` attempts (negative:
  /// with no end); `nth` <= 0 or `count` 0 clears the plan.
  void Plan(int32_t nth, int32_t count) {
    if (nth <= 0 || count == 0) {
      Clear();
      return;
    }
    from_ = attempts_ + static_cast<uint64_t>(nth);
    until_ = count < 0 ? 0 : from_ + static_cast<uint64_t>(count);
  }

  void Clear() { from_ = until_ = 0; }

  /// Counts one attempt and answers whether the plan lets it succeed.
  bool Allow() {
    const uint64_t attempt = ++attempts_;
    if (from_ == 0 || attempt < from_) return true;
    return until_ != 0 && attempt >= until_;
  }

  uint64_t Attempts() const { return attempts_; }

 private:
  uint64_t attempts_ = 0;
  uint64_t from_ = 0;   // attempt number of the first failure; 0 = none
  uint64_t until_ = 0;  // one past the last failing attempt; 0 = no end
};

}  // namespace standin
