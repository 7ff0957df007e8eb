#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "graphics/port/VGraphicsPort.h"

class VPictureData;

/// A port drawing into a DIB section of its own, top-down, of any depth.
/// The section is at least 8 pixels wide and 1 high; the port still answers
/// the size it was asked for.
class VDibPort : public VGraphicsPort {
 public:
  /// Depth in bits per pixel; 0 takes the screen's. Without a device context
  /// or a section the port has no context and draws nothing.
  VDibPort(int32_t width, int32_t height, int32_t depth);
  /// Puts the context back as it was and deletes the section and the DC.
  ~VDibPort() override;

  int32_t PixelWidth() const override { return pixelWidth_; }
  int32_t PixelHeight() const override { return pixelHeight_; }

  /// Draws a Windows icon (an HICON number) at (0, 0) on white and answers
  /// the PICT data of the section in a new memory handle, the caller's; 0
  /// when drawing or the conversion fails.
  VMemoryHandle DrawIconAsPict(uint32_t icon);
  /// The section as a new PICT version 2 picture value, the caller's; null
  /// for a depth PICT cannot hold or when memory runs out.
  VPictureData* ConvertToPict();

  /// The section's pixels, top-down rows padded to 32 bits; null without a
  /// section.
  const void* GetBits() const { return dibBits_; }
  w32::HBITMAP GetBitmap() const { return dibBitmap_; }

  /// The colour table an indexed section of 4, 16 or 256 colours gets when
  /// the porting layer has no palette: 0x00BBGGRR entries. 4 colours: white,
  /// light grey, dark grey, black; 16: the standard colours 0 to 15; 256:
  /// those 16, a 6 x 6 x 6 cube, then 24 greys from black to white.
  static uint32_t DefaultTableColor(int32_t colors, int32_t index);

 protected:
  void* dibBits_ = nullptr;
  w32::HBITMAP dibBitmap_;  // owned
  w32::HPALETTE dibPalette_;
  w32::HGDIOBJ oldBitmap_;
  w32::HPALETTE oldPalette_;
  int32_t pixelWidth_ = 0;
  int32_t pixelHeight_ = 0;

 private:
  void MakeSection(w32::HDC dc, int32_t width, int32_t height, int32_t depth);
};
