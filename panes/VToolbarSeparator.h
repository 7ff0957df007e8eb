#pragma once

#include <cstdint>

#include "panes/VPane.h"

/// The gap between groups of a bar's items: drawn as an etched line
/// ("XSPC") or left blank as a spacer ("XTSP"). Both answer the kind
/// "XSPC", which is how the bars' layouts know a separator.
class VToolbarSeparator : public VPane {
 public:
  static constexpr uint32_t kKind = 0x58535043;  // XSPC

  /// 8 x 8 at (0, 0).
  VToolbarSeparator(VContainerPane* parent, bool drawn);

  uint32_t GetKind() const override { return kKind; }
  /// The etched line, upright when the separator is narrower than it is
  /// tall; nothing for a spacer.
  void DrawContent(VGraphicsPort* port) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;

  bool IsDrawn() const { return drawn_; }

 private:
  bool drawn_;
};
