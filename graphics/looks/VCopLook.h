#pragma once

#include <cstdint>

#include "graphics/looks/VLook.h"

/// The picture-based look with its own grey and blue palette.
class VCopLook : public VLook {
 public:
  VCopLook() = default;
  ~VCopLook() override = default;

  /// The standard table; the roles from code 17 on come with the look's
  /// drawing.
  uint32_t GetColor(int32_t code) const override { return StandardTableColor(code); }
};
