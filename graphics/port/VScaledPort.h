#pragma once

#include "graphics/port/VGraphicsPort.h"

/// A port with a scale of its own, for drawing at another resolution (pages
/// are printed through it). It counts as scaled whatever its factors are;
/// only factors other than exactly 1.0 change the drawing.
class VScaledPort : public VGraphicsPort {
 public:
  /// Scale 1.0 both ways.
  explicit VScaledPort(w32::HDC dc);
  VScaledPort(w32::HDC dc, double scaleX, double scaleY);
  ~VScaledPort() override = default;

  void SetScale(double scaleX, double scaleY) { SetPortScale(scaleX, scaleY); }
  bool IsScaled() const override { return true; }
};
