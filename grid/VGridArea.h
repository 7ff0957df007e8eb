#pragma once

#include <cstdint>
#include <map>

#include "foundation/collections/PointerList.h"
#include "foundation/collections/VSparseArray.h"
#include "grid/VPaneContainer.h"

class VCellsPane;
class VGridColumn;
class VGridItem;
class VGridRow;

/// The grid of a spreadsheet area: a pane container whose grid panes show
/// one sheet of columns and rows. It keeps what is per sheet rather than
/// per pane: the column and row counts, sparse stores of the column and
/// row records that differ from the defaults (each column with its cell
/// items), an item per cell, column, band cell and row made on demand, the
/// selection, the current cell, the sizes and the zoom. The grid knows
/// nothing of cell contents: a cell is something only once an item is
/// stored.
///
/// Numbers outside 1 ... a store's capacity reach no store: look-ups answer
/// null, nothing is made and setters change nothing.
class VGridArea : public VPaneContainer {
 public:
  /// The capacity of the column and row stores.
  static constexpr int32_t kStoreCapacity = 2147483647;
  static constexpr int16_t kDefaultColumnWidth = 80;
  static constexpr int16_t kDefaultRowHeight = 20;
  /// What a zoomed size is clamped to: sizes are 16-bit.
  static constexpr int32_t kLargestSize = 32767;

  /// The first grid pane with its cells view, the bars and splitter boxes
  /// asked for, the columns and rows, and the headers and band asked for.
  /// The calls made here run the grid's own operations, never a derived
  /// area's.
  explicit VGridArea(VContainerPane* parent = nullptr, bool verticalBar = false,
                     bool horizontalBar = false, bool topBottomSplittable = false,
                     bool leftRightSplittable = false, int32_t columns = 0, int32_t rows = 0,
                     bool rowHeaders = false, bool columnHeaders = false,
                     bool columnBand = false);
  /// Closes the area, when that was not done before.
  ~VGridArea() override;
  VGridArea(const VGridArea&) = delete;
  VGridArea& operator=(const VGridArea&) = delete;

  /// Releases every item once: per column the cells by increasing row, the
  /// band item, the column item; then the row items. The views stay with
  /// their panes, which the container then closes and deletes. The stores
  /// are left empty; nothing but the destructor may follow.
  void Close() override;
  bool IsClosed() const { return closed_; }

  /// The zoom factor; 1.0 unzoomed.
  double GetZoom() const { return zoom_; }
  /// Stores the factor and nothing more: callers clamp it and update the
  /// sizes that depend on it.
  void SetZoom(double zoom) { zoom_ = zoom; }

  int32_t ColumnCount() const { return columnCount_; }
  int32_t RowCount() const { return rowCount_; }
  /// More columns are appended (adjusting the selection). Fewer come with
  /// the grid's deletion of columns and do nothing yet; removeViews is for
  /// them.
  void SetColumnCount(int32_t count, bool removeViews);
  void SetRowCount(int32_t count, bool removeViews);
  int32_t DisplayedColumnCount() const { return displayedColumnCount_; }
  int32_t DisplayedRowCount() const { return displayedRowCount_; }
  void SetKeepDisplayedCounts(bool keep) { keepDisplayedCounts_ = keep; }
  int32_t CurrentColumn() const { return currentColumn_; }
  int32_t CurrentRow() const { return currentRow_; }
  bool IsDragFrameShown() const { return dragFrameShown_ != 0; }
  bool RowsPastEnd() const { return rowsPastEnd_; }

  // --- Inserting columns and rows ---

  /// Inserts count columns before the position (past the end appends);
  /// the records, cells and views from there on move up, and with adjust
  /// the selection and the current column follow. Nothing for a count or
  /// position below 1.
  virtual void InsertColumns(int32_t position, int32_t count, bool adjustSelection);
  /// The row twin: every column's cells move too.
  virtual void InsertRows(int32_t position, int32_t count, bool adjustSelection);
  void AppendColumns(int32_t count, bool adjustSelection);
  void AppendRows(int32_t count, bool adjustSelection);
  /// A derived area that keeps views in header or band cells answers true,
  /// to have its set-up hooks called for every pane and new column (row).
  virtual bool HasColumnHeaderViews();
  virtual bool HasRowHeaderViews();
  virtual bool HasColumnBandViews();

  // --- Header and band views ---

  /// Makes the column header views missing in the first pane row, then
  /// shows or hides them all. Nothing when unchanged and not forced; views
  /// once made stay.
  void ShowColumnHeaders(bool shown, bool force);
  /// The same for the row headers of the first pane column.
  void ShowRowHeaders(bool shown, bool force);
  /// The same for the column band of the last pane row.
  void ShowColumnBand(bool shown);
  /// The pane at (1, 1) has that view and shows it.
  bool ColumnHeadersVisible() const;
  bool RowHeadersVisible() const;
  /// The pane at (1, last pane row) has a band view and shows it.
  bool ColumnBandVisible() const;
  /// Called for every new header or band view, and per inserted column or
  /// row when asked for.
  virtual void SetUpColumnHeaderView(VCellsPane* view);
  virtual void SetUpRowHeaderView(VCellsPane* view);
  virtual void SetUpColumnBandView(VCellsPane* view);

  // --- Records and items ---

  /// The record, or null.
  VGridColumn* GetColumnRecord(int32_t column);
  VGridRow* GetRowRecord(int32_t row);
  /// Takes the record out of the store without deleting it; null when none.
  VGridColumn* TakeColumnRecord(int32_t column);
  VGridRow* TakeRowRecord(int32_t row);
  /// The store takes the record over; false (the caller keeps it) for a
  /// number outside the store.
  bool PutColumnRecord(VGridColumn* record, int32_t column);
  bool PutRowRecord(VGridRow* record, int32_t row);
  /// The column store itself, for walks over the existing records.
  VSparseArray& ColumnStore() { return columnStore_; }
  int32_t ColumnStoreCapacity() const { return columnStore_.Capacity(); }
  int32_t RowStoreCapacity() const { return rowStore_.Capacity(); }
  /// A new capacity for the store, and for the row store every cell store
  /// too; nothing changes when a record would fall outside it.
  void SetColumnStoreCapacity(int32_t capacity);
  void SetRowStoreCapacity(int32_t capacity);

  /// The cell item, or null; nothing is created.
  VGridItem* GetCell(int32_t column, int32_t row);
  VGridItem* GetColumnItem(int32_t column);
  VGridItem* GetColumnBandItem(int32_t column);
  VGridItem* GetRowItem(int32_t row);
  /// The cell item, made by NewCellItem and stored when missing (with a
  /// column record when that is missing too). Attached is not called.
  VGridItem* GetOrCreateCell(int32_t column, int32_t row);
  /// The item, made by its factory and stored when missing.
  VGridItem* GetOrCreateColumnItem(int32_t column);
  VGridItem* GetOrCreateColumnBandItem(int32_t column);
  VGridItem* GetOrCreateRowItem(int32_t row);
  /// Puts the item (or null) in the cell. The item already there is
  /// disposed and deleted with disposeOld, else detached and answered (the
  /// caller takes it over); the new item is told Attached. Storing the
  /// item that is already there does nothing and answers it; so does a
  /// cell outside the stores, where nothing is stored.
  VGridItem* SetCell(int32_t column, int32_t row, VGridItem* item, bool disposeOld);
  /// Removes and deletes the cell's item when it is disposable, then the
  /// column record when it has become default.
  void CompactCell(int32_t column, int32_t row);
  /// Removes and deletes the record when it is default.
  void CompactColumn(int32_t column);
  void CompactRow(int32_t row);
  /// The nearest cell in the row left (right) of *column, found by walking
  /// the column records; *column becomes its column. Null when none.
  VGridItem* PreviousCellInRow(int32_t* column, int32_t row);
  VGridItem* NextCellInRow(int32_t* column, int32_t row);

  /// New items for a cell, a column, a band cell and a row; the sheet makes
  /// its own.
  virtual VGridItem* NewCellItem();
  virtual VGridItem* NewColumnItem();
  virtual VGridItem* NewColumnBandItem();
  virtual VGridItem* NewRowItem();

  // --- Views held by items ---

  /// Records the view in the item of the cell (row -1 the column item, -2
  /// the band item; column -1 the row item), made when missing, after
  /// taking it out of any item that held it. The item, or null for a place
  /// outside the stores.
  VGridItem* RecordView(VPane* view, int32_t column, int32_t row);
  /// The cell whose item holds the view; both 0 when none holds it.
  void FindCellOfView(const VPane* view, int32_t* column, int32_t* row);
  /// Takes the view out of the item that holds it; an item left disposable
  /// goes, and a record left default with it. The view is left alone.
  void RemoveView(VPane* view);
  /// The area no longer finds the item's views (before they are closed or
  /// their list emptied).
  void ForgetViewsOf(VGridItem& item);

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

 private:
  /// Where a view is recorded: its item and that item's place.
  struct ViewPlace {
    VGridItem* item;
    int32_t column;
    int32_t row;
  };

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

  bool InColumnStore(int32_t column) const;
  bool InRowStore(int32_t row) const;
  /// The item at a view's place, from the stores; null when none.
  VGridItem* ItemAt(int32_t column, int32_t row);
  /// The views of the record's items are listed (forgotten) at the column.
  void ListViewsOfColumn(VGridColumn& record, int32_t column);
  void ForgetViewsOfColumn(VGridColumn& record);
  void ListViews(VGridItem* item, int32_t column, int32_t row);
  /// Column (row) extents after the counts changed, until the geometry
  /// takes them over.
  void ColumnsChanged(int32_t redrawMode);
  void RowsChanged(int32_t redrawMode);
  /// The header and band sizes the new views get.
  int32_t ZoomedColumnHeaderHeight() const;
  int32_t ZoomedRowHeaderWidth() const;

  int32_t currentColumn_ = 0;
  int32_t currentRow_ = 0;
  // The selection: disjoint ranges the list owns.
  PointerList selection_;
  int16_t cellOrder_ = 0;
  int16_t passCount_ = 1;
  int16_t firstCellPass_ = 1;
  int16_t lastCellPass_ = 1;
  int16_t minColumnWidth_ = 0;
  int16_t maxColumnWidth_ = 32000;
  uint8_t columnsResizable_ = 1;
  uint8_t doubleClickFitsColumn_ = 1;
  uint8_t snapColumns_ = 0;
  uint8_t columnHeadersShown_ = 0;
  uint8_t columnBandShown_ = 0;
  int16_t keepTotalWidth_ = 0;
  int16_t columnHeaderHeight_ = 20;
  int16_t columnBandHeight_ = 20;
  int16_t minRowHeight_ = 0;
  int16_t maxRowHeight_ = 32000;
  uint8_t rowsResizable_ = 1;
  uint8_t doubleClickFitsRow_ = 1;
  uint8_t snapRows_ = 0;
  uint8_t rowHeadersShown_ = 0;
  int16_t keepTotalHeight_ = 0;
  int16_t rowHeaderWidth_ = 50;
  int16_t selectionMode_ = 0;
  uint8_t clickDeselectsRow_ = 1;
  uint8_t selectionShown_ = 0;
  uint8_t currentCellShown_ = 0;
  int16_t updateSuspension_ = 0;
  uint8_t dragFrameShown_ = 1;
  bool closed_ = false;
  // The capacity the cell stores are made with: the row store's.
  int32_t cellCapacity_ = kStoreCapacity;
  // Every recorded view with the item holding it, so that finding or
  // removing a view walks no cells. An entry counts only while the stores
  // still hold that item at that place and it still lists the view.
  std::map<const VPane*, ViewPlace> viewPlaces_;
};
