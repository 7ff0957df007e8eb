#include "cells/CellRect.h"

#include <algorithm>

#include "foundation/streams/VStream.h"
#include "grid/VCellRange.h"

namespace {

// Shifts work in 64 bits so that coordinates from a damaged document cannot
// overflow; whatever lands beyond the largest coordinate is the open end.
int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, kCellRectOpenEnd));
}

int32_t Moved(int32_t coordinate, int64_t by) {
  if (coordinate == kCellRectOpenEnd) return coordinate;
  return Clamped(coordinate + by);
}

// One axis of an insertion: first and last are the rectangle's first and
// last column (or row).
void InsertBand(int32_t& first, int32_t& last, int32_t position, int32_t count) {
  if (first > position) {
    first = Clamped(int64_t{first} + count);
    last = Moved(last, count);
    return;
  }
  if (last >= position) last = Moved(last, count);
}

// One axis of a deletion of position .. end. Returns false when the
// rectangle lay wholly inside the band.
bool DeleteBand(int32_t& first, int32_t& last, int32_t position, int32_t count) {
  const int64_t end = int64_t{position} + count - 1;
  if (first > end) {
    first = Clamped(int64_t{first} - count);
    last = Moved(last, -int64_t{count});
    return true;
  }
  if (last > end) {
    // Starts inside or before the band and ends after it.
    last = Moved(last, -int64_t{count});
    if (first >= position) first = position;
    return true;
  }
  if (last < position) return true;
  if (first < position) {
    last = position - 1;
    return true;
  }
  return false;
}

}  // namespace

bool CellRect::Intersects(const CellRect& other) const {
  return !(other.lastColumn < firstColumn || other.lastRow < firstRow ||
           lastColumn < other.firstColumn || lastRow < other.firstRow);
}

bool CellRect::IntersectsRange(const VCellRange& range) const {
  return Intersects(CellRect(range.firstColumn, range.firstRow, range.lastColumn, range.lastRow));
}

bool CellRect::IsEmpty() const {
  return lastColumn == 0 || lastRow == 0 || lastColumn < firstColumn || lastRow < firstRow;
}

void CellRect::IntersectWith(const CellRect& other) {
  firstColumn = std::max(firstColumn, other.firstColumn);
  firstRow = std::max(firstRow, other.firstRow);
  lastColumn = std::min(lastColumn, other.lastColumn);
  lastRow = std::min(lastRow, other.lastRow);
  if (lastColumn < firstColumn || lastRow < firstRow) *this = CellRect();
}

VCellRange& CellRect::ToCellRange(VCellRange& range) const {
  return range.Set(firstColumn, firstRow, lastColumn, lastRow);
}

void CellRect::InsertColumns(int32_t position, int32_t count) {
  InsertBand(firstColumn, lastColumn, position, count);
}

void CellRect::InsertRows(int32_t position, int32_t count) {
  InsertBand(firstRow, lastRow, position, count);
}

void CellRect::DeleteColumns(int32_t position, int32_t count) {
  if (!DeleteBand(firstColumn, lastColumn, position, count)) *this = CellRect();
}

void CellRect::DeleteRows(int32_t position, int32_t count) {
  if (!DeleteBand(firstRow, lastRow, position, count)) *this = CellRect();
}

void CellRect::Read(VStream& stream) {
  firstColumn = stream.GetLong();
  firstRow = stream.GetLong();
  lastColumn = stream.GetLong();
  lastRow = stream.GetLong();
}

void CellRect::Write(VStream& stream) const {
  stream.PutLong(firstColumn);
  stream.PutLong(firstRow);
  stream.PutLong(lastColumn);
  stream.PutLong(lastRow);
}
