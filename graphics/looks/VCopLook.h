#pragma once

#include "graphics/looks/VLook.h"

/// The picture-based look with its own grey and blue palette.
class VCopLook : public VLook {
 public:
  VCopLook() = default;
  ~VCopLook() override = default;
};
