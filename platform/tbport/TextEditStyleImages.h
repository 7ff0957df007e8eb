#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/tbport/ToolboxTypes.h"

// The style images of a styled text-edit record. They are byte layouts, not
// structs: the packed help-text form carries the style record and the style
// table as they stand, and help texts, the scrap and 'styl' resources carry
// the style scrap. Every integer is little-endian (the host's order).
//
// Style record (the record's style-record handle):
//   @0  i16  n, the run count
//   @2  i16  style count: entries of the style table in use
//   @4  u32  style-table handle
//   @8  u32  line-height-table handle
//   @12 u32  null-style handle
//   @16 n + 1 entries of 6 bytes {i32 start, i16 style index}; the last
//       entry closes the runs: its start is the text length, its index 0.
//
// Style table (the style-table handle): entries of 20 bytes
//   @0 i32 use count (runs that use the entry)   @4 i16 line height
//   @6 i16 ascent   @8 i16 font   @10 u8 face   @11 u8 pad (0)
//   @12 i16 size   @14 u16 red   @16 u16 green   @18 u16 blue
//
// Style scrap (GetStyleScrap's handle, the scrap's 'styl', help texts):
//   @0 i16 count, then count runs of 20 bytes
//   @0 i32 start   @4 i16 line height   @6 i16 ascent   @8 i16 font
//   @10 u8 face   @11 u8 spare   @12 i16 size   @14 u16 red, green, blue
//
// Line-height table (the line-height-table handle): one entry of 4 bytes,
//   @0 i16 height   @2 i16 ascent: the fixed line height SetLineHeight gave,
//   0 and 0 while the styles decide.
//
// Null style (the null-style handle): one entry of the style table's
// layout, its use count 1 while the style waits for the next insertion and 0
// otherwise.
//
// A 'styl' resource is a style scrap stored big-endian; the resource layer
// turns it to the host's order on reading and back on writing.
//
// Every decoder validates and answers none rather than reading a byte past
// the data: counts must be non-negative and their entries lie within the
// data, style indexes below the style count, and run starts ascend and
// stay below the text length (an empty text has its one run at 0). The style
// record's first run starts at 0; a scrap's first run may start later, and
// then styles the text before it too. The handle references of an image are
// only reported: the record keeps its own handles.
namespace tbport {

/// 'styl'.
constexpr uint32_t kStyleScrapType = 0x7374796C;

/// Sizes of the images' parts.
enum StyleImageSize : int32_t {
  kStyleRecordHeaderBytes = 16,
  kStyleRunEntryBytes = 6,
  kStyleTableEntryBytes = 20,
  kStyleScrapHeaderBytes = 2,
  kStyleScrapRunBytes = 20,
};

/// One run of a style scrap.
struct StyleScrapRun {
  int32_t start = 0;
  int16_t lineHeight = 0;
  int16_t ascent = 0;
  int16_t font = 0;
  uint8_t face = 0;
  uint8_t spare = 0;
  int16_t size = 0;
  ToolboxRgbColor color;
  friend bool operator==(const StyleScrapRun&, const StyleScrapRun&) = default;
};

/// One entry of the style table.
struct StyleTableEntry {
  int32_t useCount = 0;
  int16_t lineHeight = 0;
  int16_t ascent = 0;
  int16_t font = 0;
  uint8_t face = 0;
  int16_t size = 0;
  ToolboxRgbColor color;
  friend bool operator==(const StyleTableEntry&, const StyleTableEntry&) = default;
};

/// One run of the style record: where it starts and its style-table entry.
struct StyleRunEntry {
  int32_t start = 0;
  int16_t styleIndex = 0;
  friend bool operator==(const StyleRunEntry&, const StyleRunEntry&) = default;
};

/// The style record, its closing entry left out (it is the text length).
struct StyleRecordImage {
  int16_t styleCount = 0;
  ToolboxHandle styleTable = 0;
  ToolboxHandle lineHeights = 0;
  ToolboxHandle nullStyle = 0;
  std::vector<StyleRunEntry> runs;
  friend bool operator==(const StyleRecordImage&, const StyleRecordImage&) = default;
};

std::vector<uint8_t> EncodeStyleScrap(const std::vector<StyleScrapRun>& runs);
/// The runs of a style scrap for a text of the length; none when invalid.
std::optional<std::vector<StyleScrapRun>> DecodeStyleScrap(const uint8_t* data, int32_t size,
                                                          int32_t textLength);

std::vector<uint8_t> EncodeStyleTable(const std::vector<StyleTableEntry>& entries);
/// The first `count` entries of a style table; none when they do not fit.
std::optional<std::vector<StyleTableEntry>> DecodeStyleTable(const uint8_t* data, int32_t size,
                                                            int32_t count);

std::vector<uint8_t> EncodeStyleRecord(const StyleRecordImage& image, int32_t textLength);
/// The style record of a text of the length; none when invalid.
std::optional<StyleRecordImage> DecodeStyleRecord(const uint8_t* data, int32_t size,
                                                  int32_t textLength);
/// The three handle references of a style-record image (style table, line
/// heights, null style) written in place; false when the data is too short.
bool WriteStyleRecordHandles(uint8_t* data, int32_t size, ToolboxHandle styleTable,
                             ToolboxHandle lineHeights, ToolboxHandle nullStyle);

/// A stored (big-endian) 'styl' to the host's order, in place. The count is
/// turned first; then the runs that lie whole inside the data, when it is
/// not negative. Bytes past them are left alone.
void StyleScrapToNative(uint8_t* data, int32_t size);
/// The host's order to stored (big-endian), in place; the reverse of
/// StyleScrapToNative on any data.
void StyleScrapToStored(uint8_t* data, int32_t size);

}  // namespace tbport
