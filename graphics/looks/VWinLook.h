#pragma once

#include "graphics/looks/VLook.h"

/// The Windows look: system colours, system metrics and fonts.
class VWinLook : public VLook {
 public:
  VWinLook() = default;
  ~VWinLook() override = default;
};
