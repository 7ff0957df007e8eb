#pragma once

// The native document's shared constants: the tags, the version, the sizes
// of its fixed parts and the conversion of pixels to twips. The writer and
// the reader both take them from here.
//
// A document is one sequential stream in the stream's data order (written
// little-endian: the streams the document code makes keep their default
// byte-order codes). A four-character code is one long, so "LUTD" appears
// in a little-endian file as the bytes 44 54 55 4C. Positions, offsets and
// sizes are longs in the file: the streams refuse to grow past the largest
// 32-bit position, and the writer writes and patches nothing after that.

#include <cmath>
#include <cstdint>
#include <limits>

namespace native_document {

constexpr int32_t kVersion = 9;
// Column and row titles are stored from this version on.
constexpr int32_t kTitlesVersion = 2;
// The has-attributes byte of a cell record is stored from this version on.
constexpr int32_t kCellAttributesVersion = 4;

enum Tag : uint32_t {
  kLumoTag = 0x4C554D44,       // 'LUMD'
  kTaloTag = 0x4C555444,       // 'LUTD'
  kLumoTagSwapped = 0x444D554C,  // 'LUMD' read in the other byte order
  kTaloTagSwapped = 0x4454554C,  // 'LUTD' read in the other byte order
  kTableLinkTag = 0x44594E52,  // 'DYNR'
  kPrintRecordTag = 0x58505249,  // 'XPRI'
  kPaneColumnsTag = 0x56535049,  // 'VSPI'
  kPaneRowsTag = 0x48535049,     // 'HSPI'
  kColumnBreaksTag = 0x434F4C42,  // 'COLB'
  kRowBreaksTag = 0x524F5742,     // 'ROWB'
  kPreferencesTag = 0x50524653,   // 'PRFS'
};

// The long that ends the block list, then the five more the writer adds
// and the reader never reads.
constexpr int32_t kEndLongs = 1 + 5;

// The fewest bytes of the counted entries: a count the bytes left cannot
// hold marks a cut document.
constexpr int32_t kSizeEntrySize = 4 + 4 + 1;      // number, twips, visible
constexpr int32_t kTitleEntrySize = 4 + 4;         // number, empty string
constexpr int32_t kTaloCellRecordSize = 4 + 4 + 4;  // column, row, tag
constexpr int32_t kLumoCellRecordSize = 4 + kTaloCellRecordSize;  // and the size
constexpr int32_t kRangeEntrySize = 4 * 4;
constexpr int32_t kBreakEntrySize = 4;

constexpr double kTwipsPerInch = 1440.0;

/// Pixels at the resolution r as stored: trunc(px x 1440.0 / r).
inline int32_t PixelsToTwips(int64_t pixels, int32_t pixelsPerInch) {
  if (pixelsPerInch <= 0) return 0;
  const double twips = std::trunc(static_cast<double>(pixels) * kTwipsPerInch / pixelsPerInch);
  if (twips >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (twips <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(twips);
}

/// Stored twips at the resolution r as pixels: trunc(tw x r x (1 / 1440)),
/// in that order, so that a reader matches the stored sizes exactly at
/// 72, 96, 120 and 144 pixels per inch.
inline int32_t TwipsToPixels(int64_t twips, int32_t pixelsPerInch) {
  const double pixels =
      std::trunc(static_cast<double>(twips) * pixelsPerInch * (1.0 / kTwipsPerInch));
  if (pixels >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (pixels <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(pixels);
}

}  // namespace native_document
