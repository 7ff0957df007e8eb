#pragma once

#include <cstdint>

#include "panes/menus/VGridMenu.h"

/// The colour grid: a palette of cells and, below it, named colours from
/// the command's value provider. The palette and its cells come later; the
/// menu pops up as an empty grid for now.
class VColorMenu : public VGridMenu {
 public:
  /// The port is not used.
  VColorMenu(VPane* owner, VGraphicsPort* port, int32_t commandId);
  VColorMenu(VMenu* parent, VGraphicsPort* port, int32_t commandId);
};
