#pragma once

#include <cstdint>

class VCellRange;
class VStream;

/// The last column or row of a rectangle that reaches to the sheet's end.
constexpr int32_t kCellRectOpenEnd = 2147483647;

/// A plain rectangle of cells kept by value in the stores of an area:
/// first column, first row, last column, last row, 1-based and inclusive.
/// Empty when a last coordinate is 0 or below its first; the operations
/// that empty a rectangle leave all four fields 0. An open end never moves
/// when bands of cells are inserted or deleted.
struct CellRect {
  CellRect() = default;
  CellRect(int32_t c1, int32_t r1, int32_t c2, int32_t r2)
      : firstColumn(c1), firstRow(r1), lastColumn(c2), lastRow(r2) {}
  /// Reads a rectangle as Read does.
  explicit CellRect(VStream& stream) { Read(stream); }

  /// True when the two share at least one cell.
  bool Intersects(const CellRect& other) const;
  bool IntersectsRange(const VCellRange& range) const;
  bool IsEmpty() const;
  /// Becomes the cells both hold; all zero when they share none.
  void IntersectWith(const CellRect& other);
  VCellRange& ToCellRange(VCellRange& range) const;

  /// Follows count columns inserted at position: a rectangle after it
  /// moves, one reaching it grows.
  void InsertColumns(int32_t position, int32_t count);
  void InsertRows(int32_t position, int32_t count);
  /// Follows the columns position .. position + count - 1 being deleted; a
  /// rectangle wholly inside them becomes all zero.
  void DeleteColumns(int32_t position, int32_t count);
  void DeleteRows(int32_t position, int32_t count);

  /// Four 32-bit integers in field order, in the stream's byte order.
  void Read(VStream& stream);
  void Write(VStream& stream) const;

  bool operator==(const CellRect& other) const = default;

  int32_t firstColumn = 0;
  int32_t firstRow = 0;
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
};

static_assert(sizeof(CellRect) == 16, "a rectangle is kept and listed by value as 16 bytes");

/// Bytes of one rectangle in a stream.
constexpr int32_t kCellRectStreamSize = 16;
