#pragma once

#include <cstdint>

// Mac bit maps and pixel maps as the bitmap makers of the port read them.
// The stored records carry 32-bit addresses (the base address, the colour
// table reference), which cannot hold a pointer here: callers parse the
// stored fields into these views and put real pointers, with the lengths
// behind them, in place of the addresses.

/// A one-bit Mac bit map: a set bit is black.
struct MacBitMapView {
  /// rowBytes x (bottom - top) bytes, row 0 first.
  const uint8_t* bits = nullptr;
  /// The top bit is a flag and is masked off.
  uint16_t rowBytes = 0;
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
};

/// A Mac pixel map with its colour table.
struct MacPixMapView {
  /// The pixel rows, as stored (packed or not); bitsLength bytes.
  const uint8_t* bits = nullptr;
  int32_t bitsLength = 0;
  /// The top bit is a flag and is masked off.
  uint16_t rowBytes = 0;
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
  int16_t version = 0;
  int16_t packType = 0;
  int32_t packSize = 0;
  int32_t hRes = 0;
  int32_t vRes = 0;
  /// 16 for direct RGB, anything else indexed.
  int16_t pixelType = 0;
  int16_t pixelSize = 0;
  int16_t componentCount = 0;
  int16_t componentSize = 0;
  int32_t planeBytes = 0;
  /// The colour table as stored (seed 4, flags 2, size 2, then entries of
  /// value, red, green, blue, 2 bytes each) in the machine's order;
  /// colorTableLength bytes. Null for none.
  const uint8_t* colorTable = nullptr;
  int32_t colorTableLength = 0;
};

/// Masks the flag off the stored row width of a bit map or pixel map.
constexpr uint16_t kMacRowBytesMask = 0x7FFF;

/// The pixel type of direct RGB pixel maps.
constexpr int16_t kMacDirectPixelType = 16;
