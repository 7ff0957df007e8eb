#pragma once

#include <cstdint>
#include <map>

#include "foundation/collections/PointerList.h"
#include "foundation/collections/VSparseArray.h"
#include "grid/VPaneContainer.h"
#include "grid/VSizeIndex.h"

class CellArea;
class VCellRange;
class VCellsPane;
class VEventState;
class VGraphicsPort;
class VGridColumn;
class VGridItem;
class VGridPane;
class VGridRow;
class VPoint;
class VRectShape;
class VRegionShape;
class VValueArray;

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

  /// The grid as the area its cell contents belong to, null for a bare
  /// grid: contents ask on every store, too often for a type search.
  virtual CellArea* AsCellArea() { return nullptr; }

  /// Releases every item once: per column the cells by increasing row, the
  /// band item, the column item; then the row items. The views stay with
  /// their panes, which the container then closes and deletes. The stores
  /// are left empty; nothing but the destructor may follow.
  void Close() override;
  bool IsClosed() const { return closed_; }

  int32_t ColumnCount() const { return columnCount_; }
  int32_t RowCount() const { return rowCount_; }
  /// More columns are appended, fewer are deleted from the end (removeViews
  /// as for DeleteColumns); both adjust the selection. A count below 0 does
  /// nothing.
  void SetColumnCount(int32_t count, bool removeViews);
  void SetRowCount(int32_t count, bool removeViews);
  int32_t DisplayedColumnCount() const { return displayedColumnCount_; }
  int32_t DisplayedRowCount() const { return displayedRowCount_; }
  void SetKeepDisplayedCounts(bool keep) { keepDisplayedCounts_ = keep; }
  /// Stores the counts as they are; callers update the extents.
  void SetDisplayedCounts(int32_t columns, int32_t rows) {
    displayedColumnCount_ = columns;
    displayedRowCount_ = rows;
  }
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

  // --- Deleting columns and rows (VGridDeletion.cpp) ---

  /// Deletes columns position ... position + count - 1 (cut at the end)
  /// with their items; later columns move down. With removeViews the views
  /// of their cells, column and band cells are closed and deleted, else
  /// they stay in their panes, forgotten. With adjust the selection and the
  /// current cell follow; a current cell deleted is cleared. Nothing for a
  /// count or position below 1 or a position past the count.
  virtual void DeleteColumns(int32_t position, int32_t count, bool removeViews,
                             bool adjustSelection);
  /// The row twin: every column's cells in the rows go with their views;
  /// without removeViews only the row items' views stay.
  virtual void DeleteRows(int32_t position, int32_t count, bool removeViews,
                          bool adjustSelection);
  void DeleteColumn(int32_t position, bool removeViews, bool adjustSelection);
  void DeleteRow(int32_t position, bool removeViews, bool adjustSelection);

 private:
  /// The view table after count numbers from position were deleted.
  void ShiftViewPlaces(bool columns, int32_t position, int32_t count);
  void ShiftSelectionForDeleted(bool columns, int32_t position, int32_t count);

 public:
  // --- End of deleting ---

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
  /// pane (mode 0 nothing, 1 invalidate, 2 draw at once): its zoomed
  /// rectangle in the cells views.
  void InvalidateCell(int32_t column, int32_t row, bool currentPaneOnly, int16_t mode);

  // --- Views in cells (VGridCellViews.cpp) ---

  /// Places the view over the cell, zoomed, in the current pane's cells
  /// view (the pane at (1, 1) without a current pane) or in every pane's:
  /// the first pane gets the view, each further one a clone. Null takes
  /// the cell's view out of those panes. A view replaced or taken out is
  /// closed and deleted with disposeOld, else hidden and detached. A view
  /// already in the cell is left alone.
  void PlaceViewInCell(int32_t column, int32_t row, VPane* view, bool currentPaneOnly,
                       bool disposeOld);
  /// The same in one cells view. Nothing for a cell outside the stores.
  void PlaceViewInCellOfPane(VCellsPane* cellsView, int32_t column, int32_t row, VPane* view,
                             bool disposeOld);
  /// The view placed in the cell in that cells view (null: the current
  /// pane's), or null.
  VPane* GetCellView(int32_t column, int32_t row, VCellsPane* cellsView);
  /// As PlaceViewInCellOfPane for a header or band cell of that region
  /// view: the row, column or band item holds the view, which covers the
  /// header or band cell.
  void PlaceViewInRowHeaderCell(VCellsPane* regionView, int32_t row, VPane* view,
                                bool disposeOld);
  void PlaceViewInColumnHeaderCell(VCellsPane* regionView, int32_t column, VPane* view,
                                   bool disposeOld);
  void PlaceViewInColumnBandCell(VCellsPane* regionView, int32_t column, VPane* view,
                                 bool disposeOld);
  /// The same in every pane that has that region view: the first gets the
  /// view, each further one a clone.
  void PlaceViewInRowHeaders(int32_t row, VPane* view, bool disposeOld);
  void PlaceViewInColumnHeaders(int32_t column, VPane* view, bool disposeOld);
  void PlaceViewInColumnBands(int32_t column, VPane* view, bool disposeOld);
  /// The view placed in the header or band cell in that region view (null:
  /// the current pane's), or null.
  VPane* GetRowHeaderCellView(int32_t row, VCellsPane* regionView);
  VPane* GetColumnHeaderCellView(int32_t column, VCellsPane* regionView);
  VPane* GetColumnBandCellView(int32_t column, VCellsPane* regionView);

 private:
  /// The region view of a pane where views of one kind of place go.
  using RegionOf = VCellsPane* (*)(VGridPane* pane);
  /// The core of the placing operations; the place is RecordView's.
  void PlaceViewAt(VCellsPane* region, int32_t column, int32_t row, VPane* view,
                   bool disposeOld);
  void PlaceViewInEveryPane(RegionOf regionOf, int32_t column, int32_t row, VPane* view,
                            bool disposeOld);
  VPane* PlacedViewAt(RegionOf regionOf, VCellsPane* region, int32_t column, int32_t row);
  /// The place has an item in the stores, or could have one.
  bool IsViewPlace(int32_t column, int32_t row) const;
  /// The current pane, or the pane at (1, 1) without one.
  VGridPane* CurrentOrFirstPane() const;

 public:
  // --- End of views in cells ---

  // --- Click dispatch (VGridClicks.cpp) ---

  /// Pane by pane in the container's order, each pane's children from the
  /// front: a button-down in the cells of a pane that is not current makes
  /// it current first; a header, band or cells view that scrolls is asked
  /// through its intercept before it gets the click. When no child takes
  /// it, the area's other children and the area itself get it, the panes
  /// only their own handling: their children had their chance. Nothing is
  /// touched once a call out has deleted the area.
  bool HandleClick(VEventState& event) override;
  /// Asked before the view gets a click, the point in the view's content
  /// coordinates (plus its scroll position). True keeps the click from the
  /// view and the search goes on with the next child. Defaults false.
  virtual bool InterceptCellsClick(VPane* view, VEventState& event);
  virtual bool InterceptColumnHeaderClick(VPane* view, VEventState& event);
  virtual bool InterceptRowHeaderClick(VPane* view, VEventState& event);
  virtual bool InterceptColumnBandClick(VPane* view, VEventState& event);
  /// The cell under an area point (zoomed), found in the first visible
  /// child under it as clicks are searched: the cells give the column and
  /// the row, a column header the column, a band the column and the row at
  /// its y, a row header the row. Both 0 first, and for a header or band
  /// that does not scroll and for every other child.
  void CellUnderPoint(int32_t x, int32_t y, int32_t& column, int32_t& row);

 private:
  /// A child of the pane tried with the click (point in the child's
  /// coordinates): its answer, false when intercepted. The area may be
  /// gone after.
  bool ClickPaneChild(VGridPane& pane, VPane& child, VEventState& event);
  /// No child of a pane took the click.
  bool ClickUnclaimed(VEventState& event);

 public:
  // --- End of click dispatch ---

  // --- Mouse by region (VGridMouse.cpp) ---

  /// Over a column (row) border in the header that a drag can move.
  static constexpr int32_t kColumnResizeCursor = 9008;
  static constexpr int32_t kRowResizeCursor = 9009;

  /// A click in a region view that no view placed in a cell took, with the
  /// cell under it (zoomed, content point). The defaults do nothing; an
  /// override may close the area.
  virtual void ClickInCell(VCellsPane* view, int32_t column, int32_t row, VEventState& event);
  virtual void ClickInColumnHeader(VCellsPane* view, int32_t column, int32_t row,
                                   VEventState& event);
  virtual void ClickInRowHeader(VCellsPane* view, int32_t column, int32_t row,
                                VEventState& event);
  virtual void ClickInColumnBand(VCellsPane* view, int32_t column, int32_t row,
                                 VEventState& event);
  /// The mouse moved over a region view (content point). Defaults nothing.
  virtual void MouseMovedInCells(VCellsPane* view, VEventState& event);
  virtual void MouseMovedInColumnHeader(VCellsPane* view, VEventState& event);
  virtual void MouseMovedInRowHeader(VCellsPane* view, VEventState& event);
  virtual void MouseMovedInColumnBand(VCellsPane* view, VEventState& event);
  /// The cursor over a region view at the content point: 0 is the arrow.
  /// The cells and the band have none of their own.
  virtual int32_t CursorInCells(VCellsPane* view, const VPoint& point);
  /// The resize cursor within 3 pixels of a border that a drag can move:
  /// the left edge of a column after the first, or a right edge, but not
  /// the last column's while the total width is kept.
  virtual int32_t CursorInColumnHeader(VCellsPane* view, const VPoint& point);
  virtual int32_t CursorInRowHeader(VCellsPane* view, const VPoint& point);
  virtual int32_t CursorInColumnBand(VCellsPane* view, const VPoint& point);
  /// To the operation of the view's region; a view of no region gets
  /// nothing (cursor 0).
  void RouteMouseMoved(VCellsPane* view, VEventState& event);
  int32_t RouteCursor(VCellsPane* view, const VPoint& point);

  // --- Resizing by mouse (VGridResizing.cpp) ---

  /// A click in the column header view (content point, zoomed): on a
  /// column border, within 3 pixels, the border is dragged until the
  /// button goes up, and the answer is true with the column and its new
  /// unzoomed width, 0 ... 32767, or -1 (the default) for a double click.
  /// Inside a column a double click answers the fitting width when the
  /// area fits on double clicks. The caller applies the width. False, with
  /// width 0, for anything else or when the drag closed the area.
  bool TrackColumnResize(VCellsPane* view, VEventState& event, int32_t& column, int16_t& width);
  /// The row twin in the row header view.
  bool TrackRowResize(VCellsPane* view, VEventState& event, int32_t& row, int16_t& height);
  void SetDoubleClickFitsColumn(bool on) { doubleClickFitsColumn_ = on ? 1 : 0; }
  void SetDoubleClickFitsRow(bool on) { doubleClickFitsRow_ = on ? 1 : 0; }
  bool DoubleClickFitsColumn() const { return doubleClickFitsColumn_ != 0; }
  bool DoubleClickFitsRow() const { return doubleClickFitsRow_ != 0; }

 private:
  struct ResizeAxis;
  bool TrackResize(const ResizeAxis& axis, VCellsPane* view, VEventState& event, int32_t& index,
                   int16_t& size);

 public:
  // --- End of resizing by mouse ---

  // --- Drawing by passes (VGridDrawing.cpp) ---

  /// The cells view asks for each pass, each visible cell and the end of
  /// each pass; these hand the call to the operation of the view's region
  /// (rectangles zoomed, in the view's content coordinates; update null
  /// draws unclipped). A view that shows no region draws nothing.
  void BeginRegionPass(VCellsPane* view, VGraphicsPort* port, VRegionShape* update, int32_t left,
                       int32_t top, int32_t width, int32_t height, int16_t pass, bool zoomed);
  void DrawRegionCell(VCellsPane* view, VGraphicsPort* port, VRegionShape* update, int32_t column,
                      int32_t row, int32_t left, int32_t top, int32_t width, int32_t height,
                      int16_t pass, bool zoomed);
  void EndRegionPass(VCellsPane* view, VGraphicsPort* port, VRegionShape* update, int32_t left,
                     int32_t top, int32_t width, int32_t height, int16_t pass, bool zoomed);

  /// The pen of the grid lines: back colour 0, dotted pattern 3, colour
  /// 10, width 1.
  virtual void DrawCellAreaPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                int32_t left, int32_t top, int32_t width, int32_t height,
                                int16_t pass, bool zoomed);
  /// The bands draw nothing of their own before or after their cells.
  virtual void DrawColumnHeaderPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                    int32_t left, int32_t top, int32_t width, int32_t height,
                                    int16_t pass, bool zoomed);
  virtual void DrawColumnBandPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                  int32_t left, int32_t top, int32_t width, int32_t height,
                                  int16_t pass, bool zoomed);
  virtual void DrawRowHeaderPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                 int32_t left, int32_t top, int32_t width, int32_t height,
                                 int16_t pass, bool zoomed);
  virtual void DrawColumnHeaderOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                       int32_t left, int32_t top, int32_t width, int32_t height,
                                       int16_t pass, bool zoomed);
  virtual void DrawColumnBandOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                     int32_t left, int32_t top, int32_t width, int32_t height,
                                     int16_t pass, bool zoomed);
  virtual void DrawRowHeaderOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                    int32_t left, int32_t top, int32_t width, int32_t height,
                                    int16_t pass, bool zoomed);
  /// Erases the cell, then its bottom and right edges inside it with the
  /// pass's pen.
  virtual void DrawCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t column,
                        int32_t row, int32_t left, int32_t top, int32_t width, int32_t height,
                        bool currentPane, int16_t pass, bool zoomed);
  /// The look's header cell (element 9) titled with the column's letters;
  /// the height is the header view's.
  virtual void DrawColumnHeaderCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                    int32_t column, int32_t left, int32_t top, int32_t width,
                                    int32_t height, int16_t pass, bool zoomed);
  /// The look's element 4, untitled; the height is the band view's.
  virtual void DrawColumnBandCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                  int32_t column, int32_t left, int32_t top, int32_t width,
                                  int32_t height, int16_t pass, bool zoomed);
  /// The header cell titled with the row number; the width is the header
  /// view's.
  virtual void DrawRowHeaderCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                 int32_t row, int32_t left, int32_t top, int32_t width,
                                 int32_t height, int16_t pass, bool zoomed);

  /// 0 visits a pass's cells row by row, anything else column by column.
  void SetCellOrder(int16_t order) { cellOrder_ = order; }
  int16_t GetCellOrder() const { return cellOrder_; }
  /// Passes per drawing; cells are drawn in the passes first ... last.
  void SetPassCount(int16_t count) { passCount_ = count; }
  void SetCellPasses(int16_t first, int16_t last) {
    firstCellPass_ = first;
    lastCellPass_ = last;
  }
  int16_t PassCount() const { return passCount_; }
  int16_t FirstCellPass() const { return firstCellPass_; }
  int16_t LastCellPass() const { return lastCellPass_; }

  // --- End of drawing by passes ---

  // --- Selection and current cell (VGridSelection.cpp) ---

  /// What Select and its kin do with the range.
  enum SelectMode : int16_t { kSelectReplace = 0, kSelectAdd = 1, kSelectRemove = 2 };
  /// (-1, -1) as the current cell: keep it when still selected, else the
  /// top-left cell of the range nearest the sheet's corner.
  static constexpr int32_t kAutomatic = -1;

  /// What a click or key selects: 0 nothing, 1 to 3 rows, 4 to 6 columns,
  /// 7 to 10 cells.
  int16_t GetSelectionMode() const { return selectionMode_; }
  void SetSelectionMode(int16_t mode) { selectionMode_ = mode; }
  bool IsSelectionShown() const { return selectionShown_ != 0; }
  bool IsCurrentCellShown() const { return currentCellShown_ != 0; }

  /// Changes the selection by the range in the mode, then makes (column,
  /// row) current. An empty range adds and removes nothing; replacing
  /// still clears. The selection is clamped to the grid after each change.
  virtual void Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row, bool redraw);
  /// Every range of the list in list order; replacing clears first.
  virtual void SelectRanges(PointerList& ranges, int16_t mode, int32_t column, int32_t row, bool redraw);
  void SelectCell(int32_t column, int32_t row, int16_t mode, int32_t currentColumn, int32_t currentRow,
                  bool redraw);
  void SelectRows(int32_t firstRow, int32_t count, int16_t mode, int32_t currentColumn, int32_t currentRow,
                  bool redraw);
  void SelectColumns(int32_t firstColumn, int32_t count, int16_t mode, int32_t currentColumn,
                     int32_t currentRow, bool redraw);
  void SelectBlock(int32_t firstColumn, int32_t columnCount, int32_t firstRow, int32_t rowCount, int16_t mode,
                   int32_t currentColumn, int32_t currentRow, bool redraw);
  void SelectAll(int32_t currentColumn, int32_t currentRow, bool redraw);
  void ClearSelection(int32_t currentColumn, int32_t currentRow, bool redraw);

  /// Stores the current cell and nothing else; a derived area follows it.
  virtual void SetCurrentCellRaw(int32_t column, int32_t row);
  /// Resolves (-1, -1); draws nothing.
  void MoveCurrentCellTo(int32_t column, int32_t row);
  /// Moves the current cell: into the selection it moves only the frame,
  /// outside it the cell replaces the selection. With scroll the cell is
  /// then brought into view, also when it did not change; the answer is
  /// ScrollToCurrentCell's (false without scroll).
  bool SetCurrentCell(int32_t column, int32_t row, bool scroll, int16_t redrawMode);
  bool IsCurrentCell(int32_t column, int32_t row) const {
    return column == currentColumn_ && row == currentRow_;
  }
  void ShowCurrentCell(bool shown);
  void ShowSelection(bool shown);

  bool IsRangeSelected(const VCellRange& range);
  bool IsCellSelected(int32_t column, int32_t row);
  bool IsColumnSelected(int32_t column);
  bool IsRowSelected(int32_t row);
  bool IsSingleCellSelected();
  /// The n-th range, from 1; false outside 1 ... the range count.
  bool GetSelectionRange(VCellRange& range, int32_t n);
  /// The range holding the current cell (the cell alone with an empty
  /// selection); false without a current cell or when no range holds it.
  bool GetCurrentSelectionRange(VCellRange& range);
  /// Appends a copy of every range, in order.
  void CopySelection(PointerList& ranges);
  /// The first range goes to the last index, the last to index 1.
  void GetSelectionArrays(VValueArray& firstColumns, VValueArray& firstRows, VValueArray& lastColumns,
                          VValueArray& lastRows);
  int32_t SelectionFirstColumn();
  int32_t SelectionFirstRow();
  /// An open end answers the column (row) count.
  int32_t SelectionLastColumn();
  int32_t SelectionLastRow();
  bool SelectionIsWholeColumns();
  bool SelectionIsWholeRows();
  bool SelectionReachesLastRow();
  bool SelectionReachesLastColumn();
  /// 0 nothing; one range: 10 the sheet, 4 a column, 5 columns, 1 a row,
  /// 2 rows, 7 a cell, 8 a block; several: 6 columns, 3 rows, 9 mixed.
  int16_t SelectionKind();
  bool IsRangeInGrid(const VCellRange& range) const;
  /// The selection as the cells view shows it, in window coordinates; null
  /// when nothing of it shows. The caller deletes it.
  VRegionShape* SelectionRegionInWindow(VCellsPane* view);
  /// Inverts the changed cells in every pane's cells view and, in the
  /// current pane, the old and the new frame when the current cell moved.
  /// Nothing while the selection is hidden.
  void RedrawSelectionChange(PointerList& changed, int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                             int32_t newRow);
  /// Scrolls the current pane, with the panes of its pane row and column,
  /// so that the current cell shows: placement 0 just far enough, 1 to the
  /// top-left, 2 centred. True when the panes scrolled.
  bool ScrollToCurrentCell(int16_t placement, bool force, int16_t redrawMode);

 private:
  void ClampSelection();
  /// Takes every range out and adds it back, merging neighbours.
  void NormaliseSelection();
  /// The current cell moves with its frame when both are shown.
  void MoveCurrentCellWithFrame(int32_t column, int32_t row);

 public:
  // --- End of selection and current cell ---

  // --- Current-cell navigation (VGridNavigation.cpp) ---

  /// Tab (across) or Return (down): the next cell of the selection becomes
  /// current, wrapping inside a range and from range to range; the whole
  /// grid when only the current cell is selected. With nothing selected
  /// the selection mode picks the first row, column or cell. The redraw
  /// mode is SetCurrentCell's; mode 2 also redraws what is selected here.
  void MoveToNextCell(bool across, bool scroll, bool skipHidden, int16_t redrawMode);
  /// Shift-Tab and Shift-Return: the same backwards, from the last cell.
  void MoveToPreviousCell(bool across, bool scroll, bool skipHidden, int16_t redrawMode);

 private:
  /// The column (row) after or before i, passing hidden ones with skip
  /// hidden; the walk stops past the displayed count and at 0.
  int32_t NextVisibleColumn(int32_t column, bool skipHidden);
  int32_t NextVisibleRow(int32_t row, bool skipHidden);
  int32_t PreviousVisibleColumn(int32_t column, bool skipHidden);
  int32_t PreviousVisibleRow(int32_t row, bool skipHidden);

 public:
  // --- End of current-cell navigation ---

  // --- Drag selection (VGridTracking.cpp) ---

  /// From a button-down in a region view (event point in the view's
  /// content) until the button goes up: selects by the selection mode and
  /// the event's Shift and Command flags. Nothing without columns or rows,
  /// or in the column band. The area may be gone when this returns.
  void TrackSelection(VCellsPane* view, const VEventState& event);
  /// Inverts a frame t pixels thick straddling the range's edge in every
  /// pane's cells view: (t + 1) / 2 outside, the rest inside. Drawn again,
  /// it is gone. An open end lies one pixel past the right (bottom) edge of
  /// the visible last column (row): outside a view the cells fill.
  void DrawRangeFrame(const VCellRange& range, int32_t thickness, bool zoomed);
  /// Whether a removing drag frames the cells it removes.
  void SetDragFrameShown(bool shown) { dragFrameShown_ = shown ? 1 : 0; }
  /// Whether a Command click on a selected row deselects it (mode 1).
  bool ClickDeselectsRow() const { return clickDeselectsRow_ != 0; }
  void SetClickDeselectsRow(bool on) { clickDeselectsRow_ = on ? 1 : 0; }

  // --- End of drag selection ---

  // --- Selection drawing (VGridOverlay.cpp) ---

  /// Ends every pass of the cells view: the line pattern back to solid,
  /// and on the last pass the highlight and, in the current pane only, the
  /// current cell's frame. Both are drawn by inversion, so they come once
  /// per update, after everything else.
  virtual void DrawCellAreaOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t left,
                                   int32_t top, int32_t width, int32_t height, int16_t pass, bool zoomed);
  /// Empties the region, then adds the visible part of every range of the
  /// list the cells view shows, in its content coordinates: open ends stop
  /// at the view's edge.
  void SelectionRegion(VCellsPane* view, PointerList& ranges, VRegionShape& region);
  /// The cell's rectangle when the selection is shown, the cell is real and
  /// lies in the view's visible range; otherwise empty.
  void GetCurrentCellRect(VCellsPane* view, int32_t column, int32_t row, VRectShape& rect, bool zoomed);
  /// Draws (or, drawn again, erases) the highlight of the ranges: inverts
  /// the region.
  virtual void DrawSelection(VCellsPane* view, PointerList& ranges, VGraphicsPort* port, VRegionShape& region);
  /// Draws (or erases) the frame: inverts a band 2 pixels wide just inside
  /// the rectangle.
  virtual void DrawCurrentCellFrame(VGraphicsPort* port, int32_t column, int32_t row, const VRectShape& rect);

  // --- End of selection drawing ---

  // --- Geometry: sizes, positions, zoom and extents (VGridGeometry.cpp) ---

  /// The zoom factor; 1.0 unzoomed.
  double GetZoom() const { return zoom_; }
  /// Stores the factor; callers update the sizes that depend on it. A zoom
  /// that is not finite or not above 0 is ignored: sizes get divided by it.
  void SetZoom(double zoom);

  /// Column 0 answers the default width; a column past the displayed count
  /// 0; a hidden column 0. A zoomed size is trunc(size x zoom), saturated
  /// to the 32-bit range: nothing zoomed is stored, so nothing is cut.
  int32_t ColumnWidth(int32_t column, bool zoomed);
  /// Rows past the displayed count are 0 high unless rows past the end are on.
  int32_t RowHeight(int32_t row, bool zoomed);
  int32_t ColumnHeaderHeight(bool zoomed) const;
  int32_t RowHeaderWidth(bool zoomed) const;
  int32_t ColumnBandHeight(bool zoomed) const;
  /// The record's limits, or the area's without a record (and for 0); -1
  /// is unset. Zoomed maxima are limited to 32000, minima are not.
  void GetColumnSizeLimits(int32_t& minimum, int32_t& maximum, int32_t column, bool zoomed);
  void GetRowSizeLimits(int32_t& minimum, int32_t& maximum, int32_t row, bool zoomed);
  /// The size that fits the contents; the grid knows none and answers the
  /// default.
  virtual int16_t FitColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow);
  virtual int16_t FitRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn);

  /// Column 0 sets the default width. A record made default by the change
  /// is removed; -1 or the default on a column without a record changes
  /// nothing, not even the extent. With the total kept, the difference is
  /// taken from the columns after it.
  void SetColumnWidth(int16_t width, int32_t column, int16_t redrawMode);
  void SetRowHeight(int16_t height, int32_t row, int16_t redrawMode);
  /// A hidden column keeps its width but is 0 wide everywhere.
  void SetColumnVisible(int32_t column, bool visible, int16_t redrawMode);
  void SetRowVisible(int32_t row, bool visible, int16_t redrawMode);
  bool IsColumnVisible(int32_t column);
  bool IsRowVisible(int32_t row);
  /// 1 when first..last are all visible, 0 when all hidden, 2 when mixed.
  int16_t ColumnsVisibility(int32_t first, int32_t last);
  int16_t RowsVisibility(int32_t first, int32_t last);
  /// Column 0 sets the area's limits.
  void SetColumnSizeLimits(int16_t minimum, int16_t maximum, int32_t column);
  void SetRowSizeLimits(int16_t minimum, int16_t maximum, int32_t row);
  /// Stores the size and gives it to every pane's header (band) view as
  /// it is, not zoomed, keeping the view's other dimension.
  void SetColumnHeaderHeight(int16_t height);
  void SetRowHeaderWidth(int16_t width);
  void SetColumnBandHeight(int16_t height);
  void SetColumnsResizable(bool on) { columnsResizable_ = on; }
  void SetRowsResizable(bool on) { rowsResizable_ = on; }
  bool ColumnsResizable() const { return columnsResizable_; }
  bool RowsResizable() const { return rowsResizable_; }
  void SetKeepTotalWidth(bool on) { keepTotalWidth_ = on ? 1 : 0; }
  void SetKeepTotalHeight(bool on) { keepTotalHeight_ = on ? 1 : 0; }
  bool KeepsTotalWidth() const { return keepTotalWidth_ > 0; }
  bool KeepsTotalHeight() const { return keepTotalHeight_ > 0; }
  void SetSnapColumns(bool on) { snapColumns_ = on; }
  void SetSnapRows(bool on) { snapRows_ = on; }
  bool SnapsColumns() const { return snapColumns_; }
  bool SnapsRows() const { return snapRows_; }
  /// Rows past the displayed count still have a height.
  void SetRowsPastEnd(bool on) { rowsPastEnd_ = on; }
  /// While suspended, size and visibility changes leave the extents alone;
  /// bulk changes suspend, change, resume and update the extents once.
  VGridArea& SuspendUpdates();
  VGridArea& ResumeUpdates();
  /// The row store, for walks over the existing records.
  VSparseArray& RowStore() { return rowStore_; }
  /// The unzoomed sizes of all columns (rows) added up, unsaturated.
  int64_t TotalColumnWidth();
  int64_t TotalRowHeight();

  /// 0 for a negative column or one past the displayed count; column 0 is
  /// a default column just before column 1. Saturated to the 32-bit range.
  int32_t ColumnLeft(int32_t column, bool zoomed);
  int32_t RowTop(int32_t row, bool zoomed);
  int32_t ColumnRight(int32_t column, bool zoomed);
  int32_t RowBottom(int32_t row, bool zoomed);
  /// The column under x; a right edge belongs to the next column. 0 for a
  /// negative x, without columns, past the displayed count, or when the
  /// default width is 0 and x lies after the last record.
  int32_t ColumnAtX(int32_t x, bool zoomed);
  int32_t RowAtY(int32_t y, bool zoomed);
  void CellAtPoint(int32_t x, int32_t y, int32_t& column, int32_t& row, bool zoomed);
  /// As CellAtPoint, but a point outside the cells gives the last column
  /// (row) after them and the first before them.
  void CellAtPointClamped(int32_t x, int32_t y, int32_t& column, int32_t& row, bool zoomed);
  void GetCellRect(int32_t column, int32_t row, VRectShape& rect, bool zoomed);

  /// The cells the pane shows; an end past the cells is the displayed count.
  void VisibleRange(VCellsPane* pane, VCellRange& range);
  /// Of the cells view of pane (paneColumn, 1) or (1, paneRow); 0 without
  /// that pane.
  int32_t FirstVisibleColumn(int32_t paneColumn);
  int32_t LastVisibleColumn(int32_t paneColumn);
  int32_t FirstVisibleRow(int32_t paneRow);
  int32_t LastVisibleRow(int32_t paneRow);

  /// Hands the right edge of the last displayed column (with snapping, so
  /// far that the furthest scroll starts at a column edge) to every cells
  /// view as its image width, moves and sizes the views items hold to
  /// their columns, and invalidates the area with the mode.
  virtual void UpdateColumnExtent(int16_t redrawMode);
  /// The row twin; the image and the views always redraw, the mode is for
  /// the last invalidation only.
  virtual void UpdateRowExtent(int16_t redrawMode);
  /// How far a scroll by pixels goes: whole columns (rows), at least as far
  /// as asked.
  virtual int32_t ScrollAmountForColumns(VCellsPane* pane, int32_t pixels);
  virtual int32_t ScrollAmountForRows(VCellsPane* pane, int32_t pixels);
  /// The container's margins, the first pane column (row) with room for the
  /// row (column) headers, unzoomed.
  void GetPaneMargins(int32_t column, int32_t row, int32_t* left, int32_t* top, int32_t* right,
                      int32_t* bottom) override;
  void InvalidateCurrentCell(bool currentPaneOnly, int16_t mode);
  /// The whole column, from the top to the bottom of the last row (the row
  /// twin to the right edge of the last column), zoomed.
  void InvalidateColumn(int32_t column, bool currentPaneOnly, int16_t mode);
  void InvalidateRow(int32_t row, bool currentPaneOnly, int16_t mode);

  /// Every path that adds, removes, takes, puts or changes a column (row)
  /// record outside the geometry calls this with its number, so that the
  /// size index stays exact.
  void ColumnRecordChanged(int32_t column);
  void RowRecordChanged(int32_t row);
  /// After the keys of the column (row) store moved: insertion, deletion,
  /// a new capacity, closing.
  void ColumnKeysShifted();
  void RowKeysShifted();

 private:
  /// Limits given to the walks; the rules of one direction.
  struct Axis;
  Axis Columns();
  Axis Rows();
  int32_t Zoomed(int32_t size, bool zoomed) const;
  /// The walk's position of a number's leading edge.
  int64_t Before(Axis& axis, int64_t number, bool zoomed);
  /// The unzoomed sizes of first..last.
  int64_t SizesOf(Axis& axis, int64_t first, int64_t last);
  int32_t AtPosition(Axis& axis, int32_t position, bool zoomed);
  /// The walk of every record, for sizes that make positions fall.
  int32_t WalkToPosition(Axis& axis, int32_t position, bool zoomed);
  int16_t Visibility(Axis& axis, int32_t first, int32_t last);
  int64_t SnappedExtent(Axis& axis, int64_t extent);
  void PlaceHeldViews(bool columns, int32_t redrawMode);
  int32_t ScrollAmount(Axis& axis, VCellsPane* pane, int32_t pixels);
  void InvalidateArea(int64_t x, int64_t y, int64_t width, int64_t height, bool currentPaneOnly, int16_t mode);
  int32_t VisibleEdge(bool columns, int32_t index, bool last);
  void SizeStrips(VPane* (VGridPane::*strip)() const, bool across, int32_t size);
  void TakeWidthFromFollowing(int32_t column, int32_t oldWidth, int32_t newWidth);
  void TakeHeightFromFollowing(int32_t row, int32_t oldHeight, int32_t newHeight);

  VSizeIndex columnSizes_;
  VSizeIndex rowSizes_;

 public:
  /// The largest size limit, zoomed or not.
  static constexpr int16_t kLargestLimit = 32000;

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
