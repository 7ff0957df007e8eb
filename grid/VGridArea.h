#pragma once

#include <cstdint>

#include "foundation/collections/VSparseArray.h"

class VGridColumn;
class VGridItem;
class VGridRow;

/// The grid of a spreadsheet area: the column and row counts, sparse
/// stores of the column and row records that differ from the defaults
/// (each column with its cell items), the sizes and the zoom. The panes,
/// selection and drawing come with the grid itself; the grid knows nothing
/// of cell contents, a cell is something only once an item is stored.
class VGridArea {
 public:
  /// The capacity of the column and row stores.
  static constexpr int32_t kStoreCapacity = 2147483647;
  static constexpr int16_t kDefaultColumnWidth = 80;
  static constexpr int16_t kDefaultRowHeight = 20;
  /// What a zoomed size is clamped to: sizes are 16-bit.
  static constexpr int32_t kLargestSize = 32767;

  VGridArea();
  /// Releases every item as closing does: the cells of each column in
  /// increasing row order, its band and column items, then the row items.
  virtual ~VGridArea();
  VGridArea(const VGridArea&) = delete;
  VGridArea& operator=(const VGridArea&) = delete;

  /// The zoom factor; 1.0 unzoomed.
  double GetZoom() const { return zoom_; }
  /// Stores the factor and nothing more: callers clamp it and update the
  /// sizes that depend on it.
  void SetZoom(double zoom) { zoom_ = zoom; }

  int32_t ColumnCount() const { return columnCount_; }
  int32_t RowCount() const { return rowCount_; }
  /// Growing only: stores the count, and the displayed count with it unless
  /// the displayed counts are kept. Shrinking comes with the grid's
  /// deletion of columns and does nothing yet.
  void SetColumnCount(int32_t count);
  void SetRowCount(int32_t count);
  int32_t DisplayedColumnCount() const { return displayedColumnCount_; }
  int32_t DisplayedRowCount() const { return displayedRowCount_; }
  void SetKeepDisplayedCounts(bool keep) { keepDisplayedCounts_ = keep; }

  /// The record, or null.
  VGridColumn* GetColumnRecord(int32_t column);
  VGridRow* GetRowRecord(int32_t row);
  /// The column store itself, for walks over the existing records.
  VSparseArray& ColumnStore() { return columnStore_; }

  /// The cell item, or null; nothing is created.
  VGridItem* GetCell(int32_t column, int32_t row);
  /// The cell item, made by NewCellItem and stored when missing (with a
  /// column record when that is missing too). Attached is not called.
  VGridItem* GetOrCreateCell(int32_t column, int32_t row);
  /// Puts the item (or null) in the cell. The item already there is
  /// disposed and deleted with disposeOld, else detached and answered (the
  /// caller takes it over); the new item is told Attached. Storing the
  /// item that is already there does nothing and answers it.
  VGridItem* SetCell(int32_t column, int32_t row, VGridItem* item, bool disposeOld);
  /// Removes and deletes the cell's item when it is disposable, then the
  /// column record when it has become default.
  void CompactCell(int32_t column, int32_t row);
  /// Removes and deletes the record when it is default.
  void CompactColumn(int32_t column);
  void CompactRow(int32_t row);

  /// A new item for a cell; the sheet makes contents.
  virtual VGridItem* NewCellItem();

  /// Marks the cell for redrawing in the current pane only or in every
  /// pane (mode 0 nothing, 1 invalidate, 2 draw at once). Until the panes
  /// exist there is nothing to invalidate.
  void InvalidateCell(int32_t column, int32_t row, bool currentPaneOnly, int16_t mode);

  // --- Geometry: sizes, positions, zoom and extents (VGridGeometry.cpp) ---

  /// Column 0 answers the default width; a column past the displayed count
  /// 0; a hidden column 0. Zoomed sizes are computed wide, truncated and
  /// clamped to 32767.
  int16_t ColumnWidth(int32_t column, bool zoomed);
  int16_t RowHeight(int32_t row, bool zoomed);
  /// Column 0 sets the default width. A record made default by the change
  /// is removed; a size equal to the default makes no record. Extents and
  /// redraws come with the panes; redrawMode is kept for them.
  void SetColumnWidth(int16_t width, int32_t column, int16_t redrawMode);
  void SetRowHeight(int16_t height, int32_t row, int16_t redrawMode);
  /// Rows past the displayed count still have a height.
  void SetRowsPastEnd(bool on) { rowsPastEnd_ = on; }

  /// Every path that adds, removes, takes, puts or changes a column (row)
  /// record outside the geometry calls this with its number, so that the
  /// geometry's own bookkeeping stays exact.
  void ColumnRecordChanged(int32_t column);
  void RowRecordChanged(int32_t row);
  /// After the keys of the column (row) store moved: insertion, deletion,
  /// a new capacity, closing.
  void ColumnKeysShifted();
  void RowKeysShifted();

  // --- End of geometry ---

 protected:
  /// Disposes and deletes every item and record. A derived area whose
  /// items need it while they are disposed calls this in its destructor.
  void ReleaseAll();

 private:
  /// The record, made with every default and stored when missing.
  VGridColumn* ColumnRecordForChange(int32_t column);
  VGridRow* RowRecordForChange(int32_t row);
  int16_t Zoomed(int32_t size, bool zoomed) const;

  double zoom_ = 1.0;
  int32_t columnCount_ = 0;
  int32_t rowCount_ = 0;
  VSparseArray columnStore_{kStoreCapacity};
  VSparseArray rowStore_{kStoreCapacity};
  int16_t defaultColumnWidth_ = kDefaultColumnWidth;
  int16_t defaultRowHeight_ = kDefaultRowHeight;
  bool rowsPastEnd_ = false;
  int32_t displayedColumnCount_ = 0;
  int32_t displayedRowCount_ = 0;
  bool keepDisplayedCounts_ = false;
};
