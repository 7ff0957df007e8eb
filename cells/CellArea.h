#pragma once

#include <cstdint>

#include "foundation/strings/VUniStr.h"

class CellAttributes;
struct CellRect;
class DependencyIndex;
class DisplayFormatTable;
class FontTable;
class FormulaImageTable;
class HostWatcher;
class StyleTable;
class VGraphicsPort;
class VGridArea;
class VRealArray;
class VRectShape;
class VString;
class VValue;

/// What the cell contents and the formula language need of the area that
/// holds them. The sheet's area answers it; the cells and formulas never
/// see more of it than this.
class CellArea {
 public:
  /// The grid whose stores hold the area's cells.
  virtual VGridArea& GetGrid() = 0;
  /// Whether the area's window is a Talo window.
  virtual bool IsTaloArea() const = 0;
  /// The name other areas' formulas find the area by.
  virtual VUniStr31& GetName() = 0;

  // --- Attributes and tables -------------------------------------------------
  virtual const CellAttributes& GetDefaultAttributes() const = 0;
  virtual const CellAttributes& GetHeaderAttributes() const = 0;
  virtual StyleTable& GetStyleTable() = 0;
  virtual FontTable& GetFontTable() = 0;
  virtual DisplayFormatTable& GetDisplayFormatTable() = 0;
  /// The range attributes' query hands each piece of a rectangle here (see
  /// RangeAttributeStore::Query); true when nothing is left in common.
  virtual bool CollectCellAttributes(const CellRect& rect, const CellAttributes* base,
                                     CellAttributes& accumulated, bool& first,
                                     bool withDefaults) = 0;

  // --- Drawing ------------------------------------------------------------
  /// Draws a value in a cell's rectangle, raw or through the display
  /// formats; zoomed sizes the font by the area's zoom.
  virtual void DrawCellValue(VGraphicsPort& port, VValue& value, const CellAttributes& attributes,
                             int32_t column, int32_t row, const VRectShape& rect, bool raw,
                             bool zoomed) = 0;
  /// Grows rect over the empty neighbours of (column, row) in the allowed
  /// directions while needed pixels remain.
  virtual void ExtendTextRect(int32_t column, int32_t row, VRectShape& rect, int32_t needed,
                              bool left, bool right, bool up, bool down) = 0;
  virtual uint32_t GetHorizontalGridColor() const = 0;
  /// Formula cells show their text instead of their value.
  virtual bool ShowsFormulas() const = 0;
  /// The pictures over the cells are drawn.
  virtual bool ShowsPictures() const = 0;
  /// Set by every change of the document, cleared when it is saved.
  virtual void SetDocumentModified(bool modified) = 0;
  /// A click taken by a picture: in-place editing ends, and no cell stays
  /// current or selected.
  virtual void LeaveCellsForPicture() = 0;

  // --- Host watching ------------------------------------------------------
  /// The id the area's contents watch host objects with.
  virtual uint32_t GetWatchId() const = 0;
  /// The token of the area's window in the host's area slot; 0 without.
  virtual uint32_t GetWindowToken() { return 0; }
  virtual void AddWatchedReference(HostWatcher* watcher) = 0;
  virtual void RemoveWatchedReference(HostWatcher* watcher) = 0;

  // --- Dependencies ---------------------------------------------------------
  virtual DependencyIndex& GetDependencyIndex() = 0;
  /// The images of the area's formula cells, shared between cells with the
  /// same compiled block.
  virtual FormulaImageTable& GetFormulaImages() = 0;
  /// The cell changed with the stamp's wave: its dependents are told; the
  /// answer is whether one with a content was.
  virtual bool NotifyCellChanged(int32_t column, int32_t row, int64_t stamp) = 0;

  // --- Formula services -----------------------------------------------------
  /// The cell of that name in the area's named cells.
  virtual bool FindNamedCell(VString& name, int32_t* column, int32_t* row) = 0;
  /// The formula compiler refuses host calls in a restricted area.
  virtual bool IsRestricted() const = 0;
  /// Whether names written with a leading "_" keep it.
  virtual bool KeepsUnderscore() const = 0;

  // --- Values ---------------------------------------------------------------
  /// A new value of the cell, owned by the caller; null for a missing or
  /// empty cell.
  virtual VValue* GetCellValue(int32_t column, int32_t row) = 0;
  /// The cell's value as a real; false for a missing cell and for
  /// non-numbers.
  virtual bool GetLinkedValue(double& out, int32_t column, int32_t row) = 0;
  /// The text the cell shows with its complete attributes.
  virtual void CellDisplayText(VString& text, int32_t column, int32_t row) = 0;

  // --- Table link -----------------------------------------------------------
  /// The table link's first row and its number of rows; false without a
  /// link.
  virtual bool GetTableRows(int32_t& firstRow, int32_t& rowCount) const = 0;
  /// The cell's value comes from its column's source.
  virtual bool IsLinkedCell(int32_t column, int32_t row) = 0;
  /// The column has a source.
  virtual bool IsLinkedColumn(int32_t column) = 0;
  // The linked column's aggregates over its records first..last, through its
  // source; false when the source has none to give.
  virtual bool SumLinkedColumn(int32_t column, double& out, int32_t first, int32_t last) = 0;
  virtual bool MinLinkedColumn(int32_t column, double& out, int32_t first, int32_t last) = 0;
  virtual bool MaxLinkedColumn(int32_t column, double& out, int32_t first, int32_t last) = 0;
  /// Appends the linked column's records first..last as reals.
  virtual bool AppendLinkedNumbers(int32_t column, VRealArray& values, int32_t first,
                                   int32_t last) = 0;

 protected:
  CellArea() = default;
  CellArea(const CellArea&) = default;
  CellArea& operator=(const CellArea&) = default;
  // Not deleted through the interface: the area's owner deletes the area.
  ~CellArea() = default;
};
