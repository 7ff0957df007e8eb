#pragma once

#include <cstdint>

#include "panes/menus/VGridMenu.h"

/// The pattern grid over PAT# 9000. Its cells come later; the menu pops up
/// as an empty grid for now.
class VPatternMenu : public VGridMenu {
 public:
  /// The port is not used.
  VPatternMenu(VPane* owner, VGraphicsPort* port, int32_t commandId);
  VPatternMenu(VMenu* parent, VGraphicsPort* port, int32_t commandId);
};
