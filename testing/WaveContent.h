#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "cells/CellArea.h"
#include "cells/CellContent.h"

namespace wavetest {

/// A change notice as a content heard it: handled is false for one that
/// carried the stamp the content already held.
struct Heard {
  CellArea* area;
  int32_t column;
  int32_t row;
  int64_t stamp;
  bool handled;
  bool operator==(const Heard&) const = default;
};

/// What a content's own notice throws.
struct NoticeFailure : std::runtime_error {
  NoticeFailure() : std::runtime_error("notice failed") {}
};

/// A formula stand-in for the change wave: it ignores a notice with the
/// stamp it holds; otherwise it keeps the new stamp and announces its own
/// cell, as a formula does once it has computed again. It can throw
/// instead of announcing, or after announcing. Every notice goes to the
/// log, when there is one.
class WaveContent : public CellContent {
 public:
  enum class Mode : uint8_t { kAnnounce = 0, kThrowBefore = 1, kThrowAfter = 2 };

  explicit WaveContent(std::vector<Heard>* log = nullptr, Mode mode = Mode::kAnnounce)
      : log_(log), mode_(mode) {}
  WaveContent(const WaveContent& other) = default;

  CellContent* Clone() override { return new WaveContent(*this); }

  void DependencyNotice(CellArea& area, int32_t column, int32_t row, int64_t stamp) override {
    const bool handled = stamp != stamp_;
    if (log_) log_->push_back(Heard{&area, column, row, stamp, handled});
    if (!handled) return;
    stamp_ = stamp;
    if (mode_ == Mode::kThrowBefore) throw NoticeFailure();
    answers_.push_back(area.NotifyCellChanged(column, row, stamp));
    if (mode_ == Mode::kThrowAfter) throw NoticeFailure();
  }

  int64_t Stamp() const { return stamp_; }
  void SetMode(Mode mode) { mode_ = mode; }
  /// What the announcements answered.
  const std::vector<bool>& Answers() const { return answers_; }

 private:
  std::vector<Heard>* log_;
  Mode mode_;
  int64_t stamp_ = 0;
  std::vector<bool> answers_;
};

}  // namespace wavetest
