#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VResourceFile;
class VStatusBar;

/// Progress in the status bar that shows only once the work has run for a
/// while: steps before the delay are added up, the first step after it
/// shows the progress and advances it by the whole sum. The bar is known by
/// its pane token, so a bar deleted meanwhile stops the steps.
class VDelayedProgress : public VStreamable {
 public:
  /// The bar is kept only when visible. The file, list id and index name
  /// the progress text; total is the count the progress runs to.
  VDelayedProgress(VStatusBar* bar, VResourceFile* file, int16_t listId, int16_t index,
                   int32_t total, uint32_t delayTicks);
  /// Hides the progress when it was shown.
  ~VDelayedProgress() override;
  VDelayedProgress(const VDelayedProgress&) = delete;
  VDelayedProgress& operator=(const VDelayedProgress&) = delete;

  /// False, doing nothing, without a bar.
  bool Step(int32_t amount);

  bool IsShown() const { return shown_; }

 private:
  /// The bar while it lives; null when none was kept or it is gone.
  VStatusBar* Bar() const;

  uint32_t barToken_ = 0;
  VResourceFile* file_;
  int16_t listId_;
  int16_t index_;
  int32_t total_;
  uint32_t due_;
  int32_t pending_ = 0;
  bool shown_ = false;
};
