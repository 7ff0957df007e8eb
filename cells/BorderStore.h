#pragma once

#include <cstdint>
#include <memory>

#include "cells/BorderSpec.h"
#include "cells/CellRect.h"
#include "cells/RangeIndex.h"
#include "foundation/collections/VValueList.h"
#include "foundation/memory/VStreamable.h"

class VCellRange;
class VGraphicsPort;
class VGridArea;
class VShape;
class VStream;

/// The lines met at the two ends of a piece of border. For a horizontal
/// piece "near" is above and "far" below, the ends being left (start) and
/// right (end); for a vertical piece near is left and far right, the ends
/// being top and bottom. `start` and `end` continue the piece's own line.
struct BorderJoins {
  BorderSpec startNear, startFar, start;
  BorderSpec endNear, endFar, end;
};

/// Segments by value, 1-based.
using BorderSegmentArray = VValueList<BorderSegment>;

/// The drawn lines of a sheet: one array of horizontal and one of vertical
/// segments. Within an array no two segments overlap and none has kind 0.
/// Lookups go through an index built on demand and thrown away on every
/// change of its array.
///
/// Stream form, in the stream's byte order: 16-bit version 1, 32-bit count of
/// horizontal segments, the segments, 32-bit count of vertical segments, the
/// segments; a segment is its line's four bytes and four 32-bit coordinates.
class BorderStore : public VStreamable {
 public:
  enum : int16_t { kStreamVersion = 1 };

  BorderStore() = default;
  BorderStore(const BorderStore&) = delete;
  BorderStore& operator=(const BorderStore&) = delete;
  ~BorderStore() override;

  /// The line of the segment holding the horizontal line position (column,
  /// row boundary row), or kind 255 in the default colour.
  BorderSpec GetHorizontal(int32_t column, int32_t row);
  /// The same for the vertical position (column boundary column, row).
  BorderSpec GetVertical(int32_t column, int32_t row);
  /// The top and left lines of a cell.
  void GetCellBorders(int32_t column, int32_t row, BorderSpec& top, BorderSpec& left);

  /// Cuts what the block covers out of the array's segments and stores
  /// (line, block) unless the kind is 0. An empty block sets nothing.
  void SetHorizontalRange(const CellRect& block, const BorderSpec& spec);
  void SetVerticalRange(const CellRect& block, const BorderSpec& spec);
  /// Sets the six sides of a cell rectangle; a side of all 255 is left as
  /// it is. An empty rectangle sets nothing.
  void SetRectBorder(const CellRect& cells, const BorderSet& sides);

  void AddHorizontal(const BorderSegment& segment);
  void AddVertical(const BorderSegment& segment);
  void RemoveHorizontalAt(int32_t position);
  void RemoveVerticalAt(int32_t position);
  int32_t CountHorizontal() { return horizontal_.segments.Count(); }
  int32_t CountVertical() { return vertical_.segments.Count(); }
  BorderSegment GetHorizontalAt(int32_t position) { return horizontal_.segments.GetAt(position); }
  BorderSegment GetVerticalAt(int32_t position) { return vertical_.segments.GetAt(position); }
  void InvalidateHorizontalIndex() { horizontal_.index.reset(); }
  void InvalidateVerticalIndex() { vertical_.index.reset(); }

  void Clear();
  /// Both arrays become copies of the other store's.
  void CopyFrom(const BorderStore& other);

  /// Follow the grid: count columns or rows inserted or deleted at position.
  void InsertColumns(int32_t position, int32_t count);
  void InsertRows(int32_t position, int32_t count);
  void DeleteColumns(int32_t position, int32_t count);
  void DeleteRows(int32_t position, int32_t count);

  /// Merges the lines of a cell rectangle into sides, a vertical group (left,
  /// inner vertical, right) and a horizontal one (top, inner horizontal,
  /// bottom). Called once per range of a selection with one set that starts
  /// as none and a first flag that starts true; the first flag ends false. A
  /// group keeps its first contribution while all agree in kind (kind 255
  /// agrees with anything) and becomes kind 255 in the default colour
  /// otherwise. True when all six sides have become kind 255.
  bool GetRangeBorders(const CellRect& cells, BorderSet& sides, bool& first);

  /// Raises lastColumn and lastRow to cover the lines inside range (null:
  /// the area's columns and rows), each at most the range's last - 1.
  void GetUsedExtent(const VGridArea& area, int32_t& lastColumn, int32_t& lastRow,
                     const VCellRange* range);

  /// Applies every segment read as if set one after the other, so
  /// overlapping ones are cut and kind-0 ones dropped. A version newer than
  /// 1 throws LumoLanguageErrorKind 24 before anything changes; a count the
  /// bytes left cannot hold keeps the whole segments there are and ends the
  /// stream with kStreamEndOfData.
  void Read(VStream& stream);
  void Write(VStream& stream);

  /// Draws the lines of the area's pixels x, y, width, height: the
  /// horizontal ones first, so the vertical ones lie on top where they
  /// cross. Positions whose cell, grown by 4 pixels, misses the clip (or,
  /// without one, the port's visible part) are left out.
  void Draw(VGridArea& area, VGraphicsPort& port, const VShape* clip, int32_t x, int32_t y,
            int32_t width, int32_t height, bool zoomed);
  void DrawHorizontal(VGridArea& area, VGraphicsPort& port, const VShape* clip, int32_t x,
                      int32_t y, int32_t width, int32_t height, bool zoomed);
  void DrawVertical(VGridArea& area, VGraphicsPort& port, const VShape* clip, int32_t x,
                    int32_t y, int32_t width, int32_t height, bool zoomed);
  /// One piece at y = (y1 + y2) / 2 from x1 towards x2, its ends fitted to
  /// the lines it meets.
  static void DrawHorizontalSegment(const BorderSpec& spec, VGraphicsPort& port, int32_t x1,
                                    int32_t y1, int32_t x2, int32_t y2, const BorderJoins& joins);
  /// One piece at x = (x1 + x2) / 2 from y1 towards y2.
  static void DrawVerticalSegment(const BorderSpec& spec, VGraphicsPort& port, int32_t x1,
                                  int32_t y1, int32_t x2, int32_t y2, const BorderJoins& joins);

 private:
  struct Lines {
    BorderSegmentArray segments;
    std::unique_ptr<RangeIndex> index;
  };

  static BorderSpec Lookup(Lines& lines, int32_t column, int32_t row);
  static void SetRange(Lines& lines, const CellRect& block, const BorderSpec& spec);
  static void Append(Lines& lines, const BorderSegment& segment);
  static void RemoveAt(Lines& lines, int32_t position);
  static void RemoveEmpty(Lines& lines);

  Lines horizontal_;
  Lines vertical_;
};
