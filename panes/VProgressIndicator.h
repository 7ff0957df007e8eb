#pragma once

#include <cstdint>

#include "foundation/strings/VUniStr.h"
#include "panes/VControl.h"

class VGraphicsPort;
class VResourceFile;

/// The status bar's progress bar: a sunken track 160 pixels long with a bar
/// that fills it as the work advances, and a label after it. The bar only
/// redraws when its filled width grows by a pixel, so a long run of small
/// steps costs no more drawing than the track has pixels.
class VProgressIndicator : public VControl {
 public:
  /// The filled width of a finished bar.
  static constexpr int32_t kTrackLength = 158;

  /// The label is item `index` of STR# `listId` in the file; the indicator
  /// is as wide as the label plus the track, and keeps a new pane's height.
  VProgressIndicator(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                     int16_t listId, int16_t index, int32_t maximum);

  void DrawContent(VGraphicsPort* port) override;

  /// Moves the current value on; redraws at once when the bar grew.
  void Advance(int32_t delta);
  /// Fills the bar and redraws at once.
  void SetComplete();

  int32_t GetCurrent() const { return current_; }
  int32_t GetFilledWidth() const { return filled_; }
  int32_t GetMaximum() const { return maximum_; }
  VString& GetLabel() { return label_; }

 private:
  void RedrawNow();

  int32_t current_ = 0;
  int32_t threshold_ = 0;
  int32_t filled_ = 0;
  int32_t maximum_ = 0;
  VUniStr255 label_;
};
