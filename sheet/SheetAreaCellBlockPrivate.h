#pragma once

// The cell block: a set of ranges of one area with their cells, range
// attributes, borders and the named styles these refer to, as the clipboard
// carries it between areas and processes and the sort undo keeps it.
//
// Written by a handle stream at its default byte-order codes, so every long,
// short and tag is little-endian whatever the area's documents use. Offsets
// are absolute from the tag at 0.
//
//   head     'LUMD', version 9, range count N, N x (c1, r1, c2, r2) less the
//            block's origin (an open end less the origin too)
//   'SPOS'   absolute offset of the 'SYSH' body
//   'STYL'   count x (rectangle, attributes without version): the range
//            attributes inside the ranges
//   'DATA'   count x cell record: column, row, the content's own stream
//            form, an attribute flag (0 none, 1 a record with version
//            follows, 2 the last record of this section again)
//   'REDG'   count x (rectangle, border line): horizontal lines
//   'CEDG'   the same for vertical lines
//   'SYSH'   end offset, M, then the styles for index M down to 1 (id, name
//            buffer, attributes without version)
//
// The style field of every attribute record in a block holds the 1-based
// index of the style in the 'SYSH' list (0xFFFF: none), not a style id.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/StyleTable.h"
#include "foundation/collections/PointerList.h"
#include "grid/VCellRange.h"

namespace cell_block {

constexpr int32_t kVersion = 9;

enum Tag : uint32_t {
  kBlockTag = 0x4C554D44,          // 'LUMD'
  kStylePositionTag = 0x53504F53,  // 'SPOS'
  kRangeStylesTag = 0x5354594C,    // 'STYL'
  kCellsTag = 0x44415441,          // 'DATA'
  kRowEdgesTag = 0x52454447,       // 'REDG'
  kColumnEdgesTag = 0x43454447,    // 'CEDG'
  kStyleListTag = 0x53595348,      // 'SYSH'
};

enum AttributeFlag : uint8_t {
  kNoAttributes = 0,
  kRecordFollows = 1,
  kSameAsLast = 2,
};

// The fewest bytes each counted entry takes: a count the bytes left cannot
// hold marks a damaged block.
constexpr int32_t kRangeSize = kCellRectStreamSize;
constexpr int32_t kRangeStyleSize = kCellRectStreamSize + CellAttributes::kStreamSize;
// Column, row, a tag and the flag; the content's body may be empty.
constexpr int32_t kCellRecordSize = 4 + 4 + 4 + 1;
constexpr int32_t kEdgeSize = kCellRectStreamSize + 4;
constexpr int32_t kStyleEntrySize = StyleEntry::kStreamSize;

static_assert(kRangeStyleSize == 78 && kEdgeSize == 20 && kStyleEntrySize == 148);

/// A coordinate summed in 64 bits, held within the 32-bit range: a sum
/// past the top is the open end.
inline int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

struct Origin {
  int32_t column;
  int32_t row;
};

/// The top-left corner of the ranges, never past the counts, so that a
/// block of ranges beyond them still starts inside the grid it is pasted
/// into.
inline Origin TopLeft(PointerList& ranges, int32_t columnCount, int32_t rowCount) {
  Origin origin{columnCount, rowCount};
  for (int32_t i = 1; i <= ranges.Count(); ++i) {
    const auto* range = static_cast<const VCellRange*>(ranges.GetAt(i));
    origin.column = std::min(origin.column, range->firstColumn);
    origin.row = std::min(origin.row, range->firstRow);
  }
  return origin;
}

/// A list of ranges the list owns, disposed of with it.
struct RangeList {
  RangeList() = default;
  RangeList(const RangeList&) = delete;
  RangeList& operator=(const RangeList&) = delete;
  ~RangeList() { list.RemoveAll(false); }

  PointerList list;
};

}  // namespace cell_block
