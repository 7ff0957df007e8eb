#pragma once

#include <cstdint>
#include <vector>

class VResourceFile;

// The plug-in's palette, 'pltt' 9000, as its resource stores it
// (big-endian; the swap procedure leaves it as it is): a 16-byte header
// whose first i16 is the entry count, then 16-byte entries whose first
// three u16 are red, green and blue. Entry k (from 1) starts at byte 16k.
// Colours are longs with red in bits 0-7, green in 8-15 and blue in 16-23.

/// The palette's resource.
constexpr uint32_t kPaletteType = 0x706C7474;  // 'pltt'
constexpr int16_t kPaletteId = 9000;

/// The palette's bytes, held while the object lives: a copy, since the
/// colour menus and the routines share the one resource and none may
/// release it under the others.
class PaletteResource {
 public:
  /// 'pltt' 9000 of the file; none when the file is null or lacks it.
  explicit PaletteResource(VResourceFile* file);

  bool IsPresent() const { return present_; }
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
  bool present_ = false;
  std::vector<uint8_t> data_;
};
