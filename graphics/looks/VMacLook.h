#pragma once

#include <cstdint>

#include "graphics/looks/VLook.h"

/// The classic Macintosh look, drawn with lines and fills.
class VMacLook : public VLook {
 public:
  VMacLook() = default;
  ~VMacLook() override = default;

  /// The standard table; the roles from code 17 on come with the look's
  /// drawing.
  uint32_t GetColor(int32_t code) const override { return StandardTableColor(code); }
};
