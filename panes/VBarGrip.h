#pragma once

#include <cstdint>

#include "panes/VControl.h"

/// The grip at the head of a tool bar: a press on it asks the chain (the
/// dock host) to drag the bar, with the press as the argument of -992.
class VBarGrip : public VControl {
 public:
  /// The move cursor of the plug-in's resources.
  static constexpr int32_t kCursorId = 9001;

  explicit VBarGrip(VContainerPane* parent);

  void DrawContent(VGraphicsPort* port) override;
  /// Sends -992 with the event; always true.
  bool MouseDown(VEventState& event) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
};
