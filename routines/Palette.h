#pragma once

#include <cstdint>

#include "foundation/resources/VResourceFile.h"

// The plug-in's palette, 'pltt' 9000, as its resource stores it
// (big-endian; the swap procedure leaves it as it is): a 16-byte header
// whose first i16 is the entry count, then 16-byte entries whose first
// three u16 are red, green and blue. Entry k (from 1) starts at byte 16k.
// Colours are longs with red in bits 0-7, green in 8-15 and blue in 16-23.

/// The palette's resource.
constexpr uint32_t kPaletteType = 0x706C7474;  // 'pltt'
constexpr int16_t kPaletteId = 9000;

/// The palette's bytes, held while the object lives.
class PaletteResource {
 public:
  /// 'pltt' 9000 of the file; none when the file is null or lacks it.
  explicit PaletteResource(VResourceFile* file);
  ~PaletteResource();
  PaletteResource(const PaletteResource&) = delete;
  PaletteResource& operator=(const PaletteResource&) = delete;

  bool IsPresent() const { return data_ != nullptr; }
  /// The entries the data holds: the count, but no more than its size has
  /// room for; 0 without a palette.
  int32_t EntryCount() const;
  /// The high bytes of the entry's red, green and blue as a colour; false
  /// for an entry (from 1) that the data does not hold.
  bool ColorAt(int32_t entry, uint32_t* colour) const;
  /// The first entry whose components lie nearest the colour's (its bytes
  /// times 257), by the sum of the absolute differences; 1 without entries.
  int32_t NearestEntry(uint32_t colour) const;

 private:
  VResourceFile* file_;
  ResHandle resource_ = kNoResHandle;
  const uint8_t* data_ = nullptr;
  int32_t size_ = 0;
};

/// The entry a palette index names: ((index - 1) mod 256) + 1, the modulo
/// never negative (0 names 256, -1 names 255).
int32_t PaletteEntryOfIndex(int32_t index);
