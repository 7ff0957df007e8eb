#pragma once

#include "foundation/memory/VStreamable.h"

class VPanePlace;
class VPoint;
class VString;

/// The help tips' shared state: whether the next tip waits the full tip
/// delay, and the way to the host's tip display. The event loops set the
/// flag on every click; a control whose shown tip ends clears it, so the
/// next control the mouse enters shows its tip at once.
class VHelpTipState : public VStreamable {
 public:
  VHelpTipState() = default;
  VHelpTipState(const VHelpTipState&) = delete;
  VHelpTipState& operator=(const VHelpTipState&) = delete;
  ~VHelpTipState() override = default;

  /// Set: the next tip waits the full delay; clear: it shows at once.
  void SetDelayNextTip(bool delay) { delayNextTip_ = delay; }
  bool IsDelayNextTip() const { return delayNextTip_; }

  /// Asks the host to show the text as the tip of the pane's rectangle,
  /// pointing at `point` (pane-local) when one is given.
  void ShowTip(VString& text, VPanePlace& pane, const VPoint* point);

 private:
  bool delayNextTip_ = false;
};

/// The one help-tip state; null before start-up and after shut-down.
extern VHelpTipState* gHelpTipState;
