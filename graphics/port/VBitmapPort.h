#pragma once

#include "graphics/port/VGraphicsPort.h"

/// A port on a memory DC holding a 1 x 1 bitmap of the screen's format, for
/// wherever a port is needed only to measure text or to hold state.
class VBitmapPort : public VGraphicsPort {
 public:
  VBitmapPort();
  /// Puts the DC's own bitmap and palette back and deletes the DC.
  ~VBitmapPort() override;

 private:
  w32::HGDIOBJ oldBitmap_;
  w32::HPALETTE oldPalette_;
};
