#pragma once

#include <cstdint>

#include "graphics/looks/VLook.h"

/// The Windows look: system colours, system metrics and fonts.
class VWinLook : public VLook {
 public:
  VWinLook() = default;
  ~VWinLook() override = default;

  /// The standard table; the roles from code 17 on come with the look's
  /// drawing.
  uint32_t GetColor(int32_t code) const override { return StandardTableColor(code); }
};
