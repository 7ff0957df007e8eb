#pragma once

#include "foundation/memory/VStreamable.h"

/// Whether the next help tip may appear at once, without waiting for the
/// tip delay: set while the user moves from one tip to the next.
class VHelpTipState : public VStreamable {
 public:
  VHelpTipState() = default;
  VHelpTipState(const VHelpTipState&) = delete;
  VHelpTipState& operator=(const VHelpTipState&) = delete;
  ~VHelpTipState() override = default;

  void SetShowNow(bool showNow) { showNow_ = showNow; }
  bool GetShowNow() const { return showNow_; }

 private:
  bool showNow_ = false;
};

/// The one help-tip state; null before start-up and after shut-down.
extern VHelpTipState* gHelpTipState;
