#pragma once

#include "graphics/looks/VLook.h"

/// The classic Macintosh look, drawn with lines and fills.
class VMacLook : public VLook {
 public:
  VMacLook() = default;
  ~VMacLook() override = default;
};
