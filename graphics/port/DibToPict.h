#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"

class VPictData;

/// What the PICT conversion reads of a DIB port.
struct DibPictSource {
  /// The device context the section is selected into; its colour table
  /// stands in for a missing palette.
  w32::HDC dc;
  /// The DIB section, top-down.
  w32::HBITMAP bitmap;
  /// The palette whose entries colour an indexed image; null for none.
  w32::HPALETTE palette;
  /// The size the port was asked for: the picture's frame. The section may
  /// be larger (at least 8 wide and 1 high).
  int32_t pixelWidth = 0;
  int32_t pixelHeight = 0;
};

/// The section as a new PICT version 2 picture value, the caller's: its head
/// in host order, its opcodes big-endian. Indexed sections of 2, 4 and 8 bits
/// become one PackBitsRect with a colour table, 16-bit ones an unpacked
/// DirectBitsRect, 24- and 32-bit ones a DirectBitsRect packed by component;
/// a 1-bit section gives a picture without an image. Null for another depth,
/// for a section or frame larger than PICT can describe, or when GDI or
/// memory fails.
VPictData* ConvertDibToPict(const DibPictSource& source);
