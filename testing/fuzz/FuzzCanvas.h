#pragma once

#include <cstdint>

#include "platform/win32/Gdi.h"

namespace fuzzing {

/// A small memory device context on a 32-bit DIB section, for targets that
/// draw what they read; everything it made goes with it.
class FuzzCanvas {
 public:
  static constexpr int32_t kSide = 64;

  FuzzCanvas();
  ~FuzzCanvas();
  FuzzCanvas(const FuzzCanvas&) = delete;
  FuzzCanvas& operator=(const FuzzCanvas&) = delete;

  w32::HDC dc() const { return dc_; }

 private:
  w32::HDC dc_;
  w32::HBITMAP bitmap_;
  w32::HGDIOBJ previous_;
};

}  // namespace fuzzing
