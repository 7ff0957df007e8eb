#include "grid/VGridArea.h"

#include <algorithm>

#include "grid/VGridColumn.h"
#include "grid/VGridRow.h"

// Sizes, positions, zoom and extents of the grid.

int16_t VGridArea::Zoomed(int32_t size, bool zoomed) const {
  if (!zoomed) return static_cast<int16_t>(size);
  // Wide, so that a large size at a large zoom cannot wrap.
  const double scaled = static_cast<double>(size) * zoom_;
  const double clamped = std::clamp(scaled, static_cast<double>(-kLargestSize), static_cast<double>(kLargestSize));
  return static_cast<int16_t>(clamped);
}

int16_t VGridArea::ColumnWidth(int32_t column, bool zoomed) {
  if (column == 0) return Zoomed(defaultColumnWidth_, zoomed);
  if (column < 0 || column > displayedColumnCount_) return 0;
  VGridColumn* record = GetColumnRecord(column);
  if (!record) return Zoomed(defaultColumnWidth_, zoomed);
  if (!record->visible) return 0;
  const int16_t width = record->width == VGridColumn::kDefaultSize ? defaultColumnWidth_ : record->width;
  return Zoomed(width, zoomed);
}

int16_t VGridArea::RowHeight(int32_t row, bool zoomed) {
  if (row == 0) return Zoomed(defaultRowHeight_, zoomed);
  if (row < 0 || (row > displayedRowCount_ && !rowsPastEnd_)) return 0;
  VGridRow* record = GetRowRecord(row);
  if (!record) return Zoomed(defaultRowHeight_, zoomed);
  if (!record->visible) return 0;
  const int16_t height = record->height == VGridRow::kDefaultSize ? defaultRowHeight_ : record->height;
  return Zoomed(height, zoomed);
}

void VGridArea::SetColumnWidth(int16_t width, int32_t column, int16_t) {
  if (column == 0) {
    defaultColumnWidth_ = width;
    return;
  }
  if (column < 0) return;
  if (VGridColumn* record = GetColumnRecord(column)) {
    record->width = width;
    CompactColumn(column);
    return;
  }
  if (width == VGridColumn::kDefaultSize || width == defaultColumnWidth_) return;
  ColumnRecordForChange(column)->width = width;
}

void VGridArea::SetRowHeight(int16_t height, int32_t row, int16_t) {
  if (row == 0) {
    defaultRowHeight_ = height;
    return;
  }
  if (row < 0) return;
  if (VGridRow* record = GetRowRecord(row)) {
    record->height = height;
    CompactRow(row);
    return;
  }
  if (height == VGridRow::kDefaultSize || height == defaultRowHeight_) return;
  RowRecordForChange(row)->height = height;
}

void VGridArea::InvalidateCell(int32_t, int32_t, bool, int16_t) {}

void VGridArea::ColumnRecordChanged(int32_t) {}

void VGridArea::RowRecordChanged(int32_t) {}

void VGridArea::ColumnKeysShifted() {}

void VGridArea::RowKeysShifted() {}
