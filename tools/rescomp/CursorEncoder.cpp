/*
 * Turns the drawn rows of a cursor into its fixed 68-byte binary form. EncodeCursor appends the
 * image, the mask and the hot spot to one buffer, and EncodeRows serves both pictures. Errors go
 * to diagnostics without stopping the work, so one run can report problems in both pictures and
 * the hot spot, and the size stays the same even for bad input.
 */
#include "tools/rescomp/CursorEncoder.h"

#include "tools/rescomp/BigEndian.h"

namespace rescomp {
namespace {

constexpr size_t kCursorSide = 16;
constexpr int32_t kRowBytes = 2;
constexpr int32_t kCoordinateBytes = 2;
constexpr char kSet = '#';
constexpr char kClear = '.';

/// Appends the rows as 16-bit words; reports a wrong count, width or
/// character.
void EncodeRows(const std::vector<LocatedText>& rows, const char* section,
                const SourceLocation& location, Diagnostics* diagnostics,
                std::vector<uint8_t>* data) {
  if (rows.size() != kCursorSide) {
    diagnostics->Error(location, std::string("the cursor's ") + section + " has " +
                                     std::to_string(rows.size()) + " rows, not 16");
  }
  // Counts to 16 whatever the source holds: missing rows become zero words and extra rows are
  // dropped, so the parts that follow keep their offsets.
  for (size_t r = 0; r < kCursorSide; ++r) {
    uint32_t word = 0;
    if (r < rows.size()) {
      const LocatedText& row = rows[r];
      if (row.bytes.size() != kCursorSide) {
        diagnostics->Error(row.location, std::string("a row of the cursor's ") + section +
                                             " has " + std::to_string(row.bytes.size()) +
                                             " pixels, not 16");
      }
      for (size_t c = 0; c < row.bytes.size() && c < kCursorSide; ++c) {
        const char pixel = row.bytes[c];
        if (pixel != kSet && pixel != kClear) {
          diagnostics->Error(row.location, std::string("the cursor's ") + section +
                                               " holds a character other than '#' and '.'");
          // One report per row is enough; the bits set so far are kept.
          break;
        }
        // Column 0 is the high bit: '#' in columns 0 and 15 gives 0x8000 | 0x0001 = 0x8001.
        if (pixel == kSet) word |= 0x8000u >> c;
      }
    }
    AppendBigEndian(word, kRowBytes, data);
  }
}

}  // namespace

std::vector<uint8_t> EncodeCursor(const CursorSource& cursor, const SourceLocation& location,
                                  const CoordinateResolver& resolve, Diagnostics* diagnostics) {
  std::vector<uint8_t> data;
  EncodeRows(cursor.image, "image", location, diagnostics, &data);
  EncodeRows(cursor.mask, "mask", location, diagnostics, &data);
  // A missing or unresolved coordinate is stored as 0.
  const int64_t column = cursor.hasHotSpot ? resolve(cursor.hotColumn).value_or(0) : 0;
  const int64_t row = cursor.hasHotSpot ? resolve(cursor.hotRow).value_or(0) : 0;
  AppendBigEndian(static_cast<uint64_t>(row), kCoordinateBytes, &data);
  AppendBigEndian(static_cast<uint64_t>(column), kCoordinateBytes, &data);
  return data;
}

}  // namespace rescomp
