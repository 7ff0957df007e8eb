#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/BandAttributeMap.h"
#include "cells/BorderStore.h"
#include "cells/CellArea.h"
#include "cells/CellAttributes.h"
#include "cells/CellPositionList.h"
#include "cells/CellRectList.h"
#include "cells/DependencyIndex.h"
#include "cells/FormulaImage.h"
#include "cells/DisplayFormatTable.h"
#include "cells/FontTable.h"
#include "cells/NamedCellTable.h"
#include "cells/RangeAttributeStore.h"
#include "cells/StyleTable.h"
#include "foundation/collections/PointerList.h"
#include "foundation/strings/VUniStr.h"
#include "grid/VGridArea.h"
#include "panes/VPaneGuard.h"
#include "plugin/VTextServiceBridge.h"
#include "host/VHostWatchOwner.h"
#include "sheet/AreaSettings.h"
#include "sheet/IdNameTable.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetDragRecord.h"
#include "cells/PictureObject.h"
#include "sheet/TableLink.h"
#include "sheet/UndoManager.h"
#include "services/VFileItem.h"
#include "services/VWinPrintRecord.h"
#include "host/VHostReport.h"

class CellAttributesList;
class FindCriteria;
class FormatCriteria;
class CellContent;
class CellEditorValue;
class CellTextEditor;
class SheetFormulaBar;
class SharedAttributes;
class PrintJob;
class ColumnSource;
class HostWatcher;
struct FormulaRef;

class VCellRange;
class VCellsPane;
class VDragTypeList;
class VGridPane;
class VEventState;
class VGraphicsPort;
class VHostFieldRef;
class VKeyStroke;
class VLongArray;
class VPane;
class VPictureData;
class VPictureShape;
class VTextEditPane;
class VPoint;
class VRealArray;
class VRectShape;
class VStream;
class VString;
class VTextArray;
class VValue;
class VValueArray;

/// A spreadsheet area. For now it owns the document tables and the default
/// records that the cell model resolves against. It is the area its cells
/// and formulas see (CellArea); the overrides that no test area records are
/// final, so that the area's own calls stay direct.
class SheetArea : public VGridArea, public CellArea {
 public:
  /// The window identifier of a Talo area's window.
  static constexpr int32_t kTaloWindowId = 1;

  /// The area is its parent's child; its window is the nearest document
  /// window up the parent chain. identifier is the window identifier an
  /// area without a window answers. Made while a package runs, the area
  /// enters the package's registry of open areas.
  /// The grid is built without bars, columns or headers: the document
  /// window gives it the settings later.
  explicit SheetArea(VContainerPane* parent = nullptr, int32_t identifier = kTaloWindowId)
      : VGridArea(parent, false, false, false, false, 0, 0, false, false, false),
        identifier_(identifier) {
    // Cells are drawn in the second of three passes.
    SetPassCount(3);
    SetCellPasses(2, 2);
    paneMargin_ = 8;
    EnterOpenAreas();
  }

  VGridArea& GetGrid() final { return *this; }
  CellArea* AsCellArea() final { return this; }

  /// Whether the area's window is a Talo window; without a window,
  /// whether the identifier is the Talo window's.
  bool IsTaloArea() const final;
  /// The kind whose defaults the area takes: its window's id, or its own
  /// identifier without a window.
  int32_t WindowKind() const;
  bool IsTaloMode() const { return IsTaloArea(); }
  /// The window's token in the host's area slot; 0 without a window.
  uint32_t GetWindowToken() final;

  // --- Routine errors -------------------------------------------------------
  enum RoutineError : int32_t {
    kNotTaloMode = 16,
    kBadColumnArgument = 60,
    kBadRowArgument = 61,
  };
  /// The last error a routine met; 0 when none.
  int32_t LastError() const { return lastError_; }
  /// Stores the code; any code but 0 names the window to the package and
  /// throws LumoLanguageErrorKind with it.
  void SetErrorAndThrow(int32_t code);
  /// Throws 16 unless the area is a Talo area; no window is named.
  void RequireTaloMode();
  /// 1..count, or the open end; else error 60 (rows: 61).
  void CheckColumnArgument(int32_t column);
  int32_t CheckRowArgument(int32_t row);

  // --- Changed flag ---------------------------------------------------------
  /// The window redraws the whole area after the current host event; the
  /// document-modified flag stays as it is.
  void SetModified() { changed_ = 1; }
  /// The window reads and clears it.
  bool IsChanged() const { return changed_ != 0; }
  void ClearChanged() { changed_ = 0; }
  /// Set by every change of the document, cleared when it is saved.
  bool IsDocumentModified() const { return documentModified_ != 0; }
  void SetDocumentModified(bool modified) final { documentModified_ = modified ? 1 : 0; }
  /// A split that succeeds changes the document; removing a pane does not.
  bool SplitRowOrColumn(bool row, int32_t index, int32_t position, bool adjust,
                        bool locked) override;
  /// Store the colour when it differs; then, with markChanged, set the
  /// changed flag.
  void SetHorizontalGridColor(uint32_t color, bool markChanged);
  void SetVerticalGridColor(uint32_t color, bool markChanged);

  /// The cell defaults and the heading defaults; all unset in a new area.
  const CellAttributes& GetDefaultAttributes() const final { return defaultAttributes_; }
  const CellAttributes& GetHeaderAttributes() const final { return headerAttributes_; }
  void SetDefaultAttributes(const CellAttributes& attributes) { defaultAttributes_ = attributes; }
  void SetHeaderAttributes(const CellAttributes& attributes) { headerAttributes_ = attributes; }
  PageSetup& GetPageSetup() { return pageSetup_; }
  void SetPageSetupAttributes(const CellAttributes& attributes) {
    pageSetup_.SetAttributes(attributes);
  }

  // --- Cell contents and host watching -----------------------------------
  /// Closes the grid while the area can still stop its cells' watches, then
  /// leaves the registry of open areas.
  ~SheetArea() override;
  /// A new empty content without attributes.
  VGridItem* NewCellItem() override;
  /// The id the area's contents watch host objects with (a kWatchOwner
  /// token): its window's owner, or without a window the area's own.
  uint32_t GetWatchId() const final;
  /// The host reported a change of what the watchers watch: each that is
  /// in the area's list is told.
  void HostChangeCallback(VHostWatcher* const* watchers, int32_t count);
  /// The contents and controls that watch host objects for the area.
  void AddWatchedReference(HostWatcher* watcher) final;
  void RemoveWatchedReference(HostWatcher* watcher) final;
  bool IsWatchedReference(HostWatcher* watcher);

  StyleTable& GetStyleTable() final { return styles_; }
  FontTable& GetFontTable() final { return fonts_; }
  DisplayFormatTable& GetDisplayFormatTable() final { return formats_; }

  /// The id of the font name in the area's font table, added when missing.
  uint16_t FontIdByName(VString& name) { return fonts_.AddByName(name); }

  // --- Formula services ---------------------------------------------------
  NamedCellTable& GetNamedCells() { return namedCells_; }
  /// The cell of that name in the named-cells table.
  bool FindNamedCell(VString& name, int32_t* column, int32_t* row) final;
  /// Stores the two bytes together; the window's commands follow a moment
  /// later.
  void SetRestricted(bool restricted, bool companion);
  /// The first byte: the formula compiler refuses host calls while set.
  bool IsRestricted() const final { return restricted_ != 0; }
  bool IsRestrictedCompanion() const { return restrictedCompanion_ != 0; }
  /// The commands (0 to 510) the package's flags restricted when the
  /// window last took them; the window enables again what is no longer.
  static constexpr int32_t kCommandFlagCopyCount = 511;
  uint8_t* CommandFlagCopy() { return commandFlagCopy_; }
  /// Whether the window may detach (command 20).
  void SetDetachAllowed(bool allowed) { detachAllowed_ = allowed ? 1 : 0; }
  bool IsDetachAllowed() const { return detachAllowed_ != 0; }
  /// Whether names written with a leading "_" keep it; off in a new area.
  void SetKeepUnderscore(bool keep) { keepUnderscore_ = keep ? 1 : 0; }
  bool KeepsUnderscore() const final { return keepUnderscore_ != 0; }

  // --- Cell drawing ------------------------------------------------------
  /// Draws a value in a cell's rectangle: a picture scaled into it unless
  /// raw, otherwise its text, raw or through the display formats, with the
  /// attributes' font and the colour of its sign class and row parity.
  /// zoomed sizes the font by the area's zoom.
  void DrawCellValue(VGraphicsPort& port, VValue& value, const CellAttributes& attributes,
                     int32_t column, int32_t row, const VRectShape& rect, bool raw,
                     bool zoomed) final;
  /// Grows rect over the empty neighbours of (column, row) in the allowed
  /// directions while needed pixels remain; leftwards and upwards its
  /// origin moves.
  void ExtendTextRect(int32_t column, int32_t row, VRectShape& rect, int32_t needed, bool left,
                      bool right, bool up, bool down) final;
  uint32_t GetHorizontalGridColor() const final { return horizontalGridColor_; }
  uint32_t GetVerticalGridColor() const { return verticalGridColor_; }
  /// Whether "Webdings" was installed when the area was made.
  bool HasSymbolFont() const { return symbolFont_; }

  // --- Range attributes and borders ---------------------------------------
  /// The effective attributes of a cell, each layer filling only what is
  /// still unset: the cell's own, its row's, its column's (row -1: the
  /// column heading's, row -2: the column band's), the range attributes,
  /// the named style; with complete, last the heading defaults for a
  /// heading (column or row -1), else the cell defaults, which a Talo area
  /// takes without their alignment.
  void GetCellAttributes(CellAttributes& out, int32_t column, int32_t row, bool complete);
  /// The range attributes' query hands each piece of a rectangle here: the
  /// own attributes of the rectangle's cells, filled from base (null: none),
  /// resolved through the layers, and once more base (else, withDefaults,
  /// the defaults) for the cells without own attributes, are folded into
  /// accumulated (the first record copied, when first, which it clears;
  /// later ones keep only the fields that agree). True when nothing is left
  /// in common.
  bool CollectCellAttributes(const CellRect& rect, const CellAttributes* base,
                             CellAttributes& accumulated, bool& first, bool withDefaults) override;
  RangeAttributeStore& GetRangeAttributes() { return rangeAttributes_; }
  /// Holders of whole columns, whole rows, column headings and column band
  /// cells, by column or row.
  BandAttributeMap& GetColumnAttributes() { return columnAttributes_; }
  BandAttributeMap& GetRowAttributes() { return rowAttributes_; }
  BandAttributeMap& GetColumnHeaderAttributes() { return columnHeaderAttributes_; }
  BandAttributeMap& GetColumnBandAttributes() { return columnBandAttributes_; }
  BorderStore& GetBorders() { return borders_; }
  /// The border choice last used, offered again by the border dialog.
  const BorderSet& GetLastBorderSet() const { return lastBorderSet_; }
  void SetLastBorderSet(const BorderSet& sides) { lastBorderSet_ = sides; }

  // --- Dependencies and change notification --------------------------------
  /// The name routines and other areas' formulas find the area by.
  VUniStr31& GetName() final { return name_; }
  /// Cut to 31 characters.
  void SetName(VString& name) { name_.Assign(name); }
  DependencyIndex& GetDependencyIndex() final { return dependencies_; }
  FormulaImageTable& GetFormulaImages() final { return formulaImages_; }

  // What the formula of cell (column, row) reads, registered with the
  // area's index.
  void AddCellDependency(int32_t column, int32_t row, const FormulaRef& reference);
  void AddRangeDependency(int32_t column, int32_t row, const FormulaRef& first,
                          const FormulaRef& second);
  void MoveCellDependency(int32_t column, int32_t row, int32_t newColumn, int32_t newRow,
                          const FormulaRef& oldReference, const FormulaRef& newReference);
  void MoveRangeDependency(int32_t column, int32_t row, int32_t newColumn, int32_t newRow,
                           const FormulaRef& oldFirst, const FormulaRef& oldSecond,
                           const FormulaRef& newFirst, const FormulaRef& newSecond);
  /// A volatile formula's key: told of every entry in the area.
  void FindOrAddDependencyKey(int32_t column, int32_t row);
  void MoveDependencyKey(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow);
  /// Every registration of the dependent cell, with area null or this
  /// area; another area's cell has none here.
  void RemoveDependencies(SheetArea* area, int32_t column, int32_t row);
  // The same for what a formula reads in the area of that name; the name
  // is looked up when a change happens, so the area may come later.
  void AddCellDependency(int32_t column, int32_t row, VString& areaName,
                         const FormulaRef& reference);
  void AddRangeDependency(int32_t column, int32_t row, VString& areaName, const FormulaRef& first,
                          const FormulaRef& second);
  void MoveCellDependency(int32_t column, int32_t row, int32_t newColumn, int32_t newRow,
                          VString& areaName, const FormulaRef& oldReference,
                          const FormulaRef& newReference);
  void MoveRangeDependency(int32_t column, int32_t row, int32_t newColumn, int32_t newRow,
                           VString& areaName, const FormulaRef& oldFirst,
                           const FormulaRef& oldSecond, const FormulaRef& newFirst,
                           const FormulaRef& newSecond);
  /// A formula that reads a named cell of that area: told of every change
  /// there.
  void FindOrAddDependencyKey(int32_t column, int32_t row, VString& areaName);
  void MoveDependencyKey(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow,
                         VString& areaName);

  /// The cell changed with the stamp's wave: its dependents are told, here
  /// and in the areas that read this one, and the answer is whether one
  /// with a content was. With automatic recalculation off the cell waits
  /// in the pending changes and the answer is false.
  bool NotifyCellChanged(int32_t column, int32_t row, int64_t stamp) override;
  // The bands and ranges are told whatever the automatic recalculation;
  // the bands with a stamp of their own, before they are deleted.
  bool NotifyRangeChanged(const VCellRange& range, int64_t stamp);
  void NotifyColumnsChanged(int32_t first, int32_t count);
  void NotifyRowsChanged(int32_t first, int32_t count);
  /// Contents changed places without being entered (a sort, a move): the
  /// formulas in the range and the dependents of its cells drop what they
  /// computed before, with one stamp.
  void NotifyCellsMoved(const VCellRange& range);
  /// Switching it on tells what waited (Recalculate with false).
  void SetAutoRecalculate(bool on);
  bool IsAutoRecalculate() const { return autoRecalculate_ != 0; }
  /// Without full: one stamp, the volatile formulas told, then every
  /// pending change in the order it came, and the list emptied; automatic
  /// recalculation is on meanwhile. Full: every formula drops its cached
  /// result, unless it holds a formula error, and the area is redrawn.
  void Recalculate(bool full);
  /// The cells waiting for the next flush.
  int32_t PendingChangeCount() { return pendingChanges_.Count(); }

  // --- Values for formulas and the table link -----------------------------
  /// A new value of the cell, owned by the caller: a linked cell's from its
  /// column source, else its content's; null for a missing or empty cell.
  VValue* GetCellValue(int32_t column, int32_t row) final;
  /// The cell's value as a real: a linked cell's source first, else its
  /// content's number; false for a missing cell and for non-numbers.
  bool GetLinkedValue(double& out, int32_t column, int32_t row) final;
  /// The text the cell shows with its complete attributes: a linked cell's
  /// from its column source, else its content's; empty for a missing cell.
  void CellDisplayText(VString& text, int32_t column, int32_t row) final;
  /// The area has a table link, the row lies in its rows and the column
  /// has a source.
  bool IsLinkedCell(int32_t column, int32_t row) final;
  /// The area has a table link and the column has a source.
  bool IsLinkedColumn(int32_t column) final;
  /// The source the column's item holds; null without a table link or
  /// without an item. The row is not looked at.
  ColumnSource* GetColumnSource(int32_t column);
  /// The link, or null; still owned by the area.
  TableLink* GetTableLink() const { return tableLink_.get(); }
  /// Takes the link over; a link the area had is released and deleted
  /// first.
  void SetTableLink(TableLink* link);
  bool GetTableRows(int32_t& firstRow, int32_t& rowCount) const final;
  // A linked column's aggregates, asked of its source.
  bool SumLinkedColumn(int32_t column, double& out, int32_t first, int32_t last) final;
  bool MinLinkedColumn(int32_t column, double& out, int32_t first, int32_t last) final;
  bool MaxLinkedColumn(int32_t column, double& out, int32_t first, int32_t last) final;
  bool AppendLinkedNumbers(int32_t column, VRealArray& values, int32_t first,
                           int32_t last) final;
  /// Formula cells show their text instead of their value. Stored when it
  /// differs, then the changed flag is set.
  void SetShowFormulas(bool show);
  bool ShowsFormulas() const final { return showFormulas_ != 0; }

 private:
  int32_t identifier_;
  int32_t lastError_ = 0;
  uint8_t changed_ = 0;
  uint8_t documentModified_ = 0;
  uint8_t restricted_ = 0;
  uint8_t restrictedCompanion_ = 0;
  uint8_t commandFlagCopy_[kCommandFlagCopyCount] = {};
  uint8_t detachAllowed_ = 0;
  uint8_t keepUnderscore_ = 0;
  NamedCellTable namedCells_;

  // Cell contents and host watching.
  class WatchOwner : public VHostWatchOwner {
   public:
    explicit WatchOwner(SheetArea& area) : area_(area) {}
    void HostChanged(VHostWatcher* const* watchers, int32_t count) override {
      area_.HostChangeCallback(watchers, count);
    }

   private:
    SheetArea& area_;
  };
  WatchOwner watchOwner_{*this};
  PointerList watchedReferences_;  // members not owned
  CellAttributes defaultAttributes_;
  CellAttributes headerAttributes_;
  PageSetup pageSetup_;
  DisplayFormatTable formats_;
  FontTable fonts_;
  StyleTable styles_;

  // Cell drawing.
  static uint32_t StandardGridColor();
  static bool FindSymbolFont();
  /// Whether overflowing text may run into the cell.
  bool IsEmptyNeighbour(int32_t column, int32_t row);
  uint32_t horizontalGridColor_ = StandardGridColor();
  uint32_t verticalGridColor_ = StandardGridColor();
  bool symbolFont_ = FindSymbolFont();

  // Range attributes and borders.
  /// The layers under a cell's own attributes, from its row on. Without
  /// askWindow the defaults' alignment is taken whatever the area's window
  /// (see InheritLastLayers).
  void InheritCellLayers(CellAttributes& out, int32_t column, int32_t row, bool complete,
                         bool askWindow = true);
  /// The style and, with complete, the defaults.
  void InheritLastLayers(CellAttributes& out, int32_t column, int32_t row, bool complete,
                         bool askWindow = true);
  /// GetCellAttributes of the cell holding item, but for the alignment,
  /// which no display text reads: the window is not asked about it.
  void DisplayAttributes(CellAttributes& out, VGridItem* item, int32_t column, int32_t row);
  RangeAttributeStore rangeAttributes_{this};
  BandAttributeMap columnAttributes_;
  BandAttributeMap rowAttributes_;
  BandAttributeMap columnHeaderAttributes_;
  BandAttributeMap columnBandAttributes_;
  BorderStore borders_;
  BorderSet lastBorderSet_;

  // Dependencies and change notification.
  /// The running package's registry of open areas, when one runs.
  void EnterOpenAreas();
  void LeaveOpenAreas();
  /// The rows of the table link, (0, 0) without one.
  void GetLinkedRows(int32_t* first, int32_t* last) const;
  VUniStr31 name_;
  DependencyIndex dependencies_{*this};
  FormulaImageTable formulaImages_;
  CellPositionList pendingChanges_;
  uint8_t autoRecalculate_ = 1;

  // Values for formulas and the table link.
  /// Every formula's cached result goes, unless it holds a formula error.
  void DropFormulaResults();
  std::unique_ptr<TableLink> tableLink_;
  uint8_t showFormulas_ = 0;

  // --- Row and column items, zoom and displayed size ---
 public:
  /// A LineInfo for a row, a ColumnInfo for a column.
  VGridItem* NewRowItem() override;
  VGridItem* NewColumnItem() override;
  /// Clamped to 25..1000 %. The headers are sized for the heading font at
  /// that zoom: a line + 4 high, "99999999" + 4 wide; then both extents.
  void SetZoomPercent(int32_t percent);
  /// The counts become the grid's displayed counts. In a Talo area the
  /// stored columns (rows) past them are hidden, those the old counts hid
  /// shown again, a current cell past them moves to (1, 1), and the
  /// displayed extent follows.
  void SetDisplayedSize(int32_t columns, int32_t rows);
  /// The zoomed right edge of the last displayed column and bottom edge of
  /// the last displayed row; (0, 0) until a Talo area sets them.
  int32_t DisplayedExtentRight() const { return displayedExtentRight_; }
  int32_t DisplayedExtentBottom() const { return displayedExtentBottom_; }

 private:
  int32_t displayedExtentRight_ = 0;
  int32_t displayedExtentBottom_ = 0;
  // --- End of row and column items ---

  // --- Undo, settings and filters ---
 public:
  /// The area's undo and redo lists, limited to 32 steps until a layout
  /// sets another limit.
  UndoManager& GetUndoManager() { return undo_; }
  /// The document properties stored with the area.
  AreaSettings& GetSettings() { return settings_; }
  /// The input filters that cell attributes name by id.
  IdNameTable& GetIdNames() { return idNames_; }

 private:
  AreaSettings settings_;
  IdNameTable idNames_;
  // --- End of undo, settings and filters ---

  // --- Cell queries ---
 public:
  /// A new empty content without attributes, as for a cell.
  VGridItem* NewColumnBandItem() override;
  /// Whether the cell may be edited: in a Talo area only in selection mode
  /// 9; a linked record not when its source reports it read-only, a cell
  /// outside the link's rows not when its content does; never when the
  /// first or second flag of its complete attributes is other than 0.
  bool IsCellEditable(int32_t column, int32_t row);
  /// The same for the current cell; false without one.
  bool CurrentCellEditable();
  /// The value kind of the cell: a linked cell's source's element kind,
  /// else its content's; 0 for a missing cell.
  int32_t CellValueKind(int32_t column, int32_t row);
  /// The last column and row of the cells that are not empty (within range
  /// when given), raised to the table link's last column and last linked
  /// row; 0 where none. True when the last row is above 0.
  bool GetUsedExtent(int32_t& lastColumn, int32_t& lastRow, const VCellRange* range);
  /// The used extent raised over the pictures and the borders. False only
  /// when nothing is used, no range is given and there is nothing to raise
  /// it over.
  bool GetContentExtent(int32_t& lastColumn, int32_t& lastRow, const VCellRange* range);
  /// The host data of the linked columns first..last changed: the
  /// formulas that read their linked rows are told with a stamp of their
  /// own, whatever the automatic recalculation.
  void NotifyLinkedColumnsChanged(int32_t firstColumn, int32_t lastColumn);
  // --- End of cell queries ---

  // --- Layout and options ---
 public:
  /// The grid area's kind, the cell block's tag.
  static constexpr uint32_t kKind = 0x4C554D44;  // 'LUMD'
  uint32_t GetKind() const override { return kKind; }

  /// Kind 1 lays the area out as a new document; other kinds leave it.
  void ApplyKindDefaults(int32_t kind);
  /// The layout of a new Talo document: zoom for the screen's resolution,
  /// the fonts, headers, sizes and the package's preferred extent.
  void InitNewDocument();
  /// Empties the area before a document is loaded into it; nothing of it
  /// is recorded for undo.
  void ResetToEmpty();

  /// Ends in-place editing, keeping the text unless discard. Without an
  /// editor a Talo area only disables the accept command.
  void EndEditing(bool discard);
  /// Removing a pane row or column ends editing first; no flag is set.
  void RemoveRowOrColumn(bool row, int32_t index) override;
  /// The current cell stays what it was across the change of pane.
  void SetCurrentPane(VGridPane* pane) override;

  /// Set and read back only by the routines.
  void SetRoutineValues(int16_t first, int16_t second, uint32_t color);
  void GetRoutineValues(int16_t& first, int16_t& second, uint32_t& color) const;
  /// The range attributes become a copy of the store; no flag is set.
  void SetRangeAttributes(const RangeAttributeStore& store);

  /// Each stores the flag when it differs, then sets the changed flag.
  void SetShowPictures(bool show);
  bool ShowsPictures() const final { return showPictures_ != 0; }
  /// Stores the two flags and hands the former ones back.
  void ExchangeFlags(bool& first, bool& second);
  /// The same with the grid's double-click-fits options.
  void ExchangeFitOptions(bool& columns, bool& rows);

  bool ShowsGridLines() const { return gridLines_ != 0; }
  bool ShowsHorizontalGridLines() const { return horizontalGridLines_ != 0; }
  bool ShowsVerticalGridLines() const { return verticalGridLines_ != 0; }
  void SetShowGridLines(bool shown) { gridLines_ = shown ? 1 : 0; }
  void SetShowHorizontalGridLines(bool shown) { horizontalGridLines_ = shown ? 1 : 0; }
  void SetShowVerticalGridLines(bool shown) { verticalGridLines_ = shown ? 1 : 0; }
  bool ShowsPageBreaks() const { return showPageBreaks_ != 0; }
  void SetShowPageBreaks(bool shown) { showPageBreaks_ = shown ? 1 : 0; }
  bool AsksBeforeClosing() const { return askBeforeClosing_ != 0; }
  void SetAskBeforeClosing(bool ask) { askBeforeClosing_ = ask ? 1 : 0; }
  bool DefersRedraw() const { return deferredRedraw_ != 0; }
  void SetDeferRedraw(bool defer) { deferredRedraw_ = defer ? 1 : 0; }
  uint8_t GetHorizontalGridPattern() const { return horizontalGridPattern_; }
  uint8_t GetVerticalGridPattern() const { return verticalGridPattern_; }
  void SetHorizontalGridPattern(uint8_t pattern) { horizontalGridPattern_ = pattern; }
  void SetVerticalGridPattern(uint8_t pattern) { verticalGridPattern_ = pattern; }

  uint32_t GetNavigationBits() const { return navigationBits_; }
  void SetNavigationBits(uint32_t bits) { navigationBits_ = bits; }
  uint32_t GetDragBits() const { return dragBits_; }
  void SetDragBits(uint32_t bits) { dragBits_ = bits; }
  uint32_t GetEditBits() const { return editBits_; }
  void SetEditBits(uint32_t bits) { editBits_ = bits; }
  int32_t GetLineBreakSetting() const { return lineBreakSetting_; }
  void SetLineBreakSetting(int32_t setting) { lineBreakSetting_ = setting; }
  int32_t GetArrowSetting() const { return arrowSetting_; }
  void SetArrowSetting(int32_t setting) { arrowSetting_ = setting; }
  int32_t GetKey152Action() const { return key152Action_; }
  void SetKey152Action(int32_t action) { key152Action_ = action; }

  /// The current cell before its last change.
  int32_t PreviousColumn() const { return previousColumn_; }
  int32_t PreviousRow() const { return previousRow_; }
  void SetPreviousCell(int32_t column, int32_t row) {
    previousColumn_ = column;
    previousRow_ = row;
  }
  /// The cell or header place of the last click.
  int32_t ClickColumn() const { return clickColumn_; }
  int32_t ClickRow() const { return clickRow_; }
  void SetClickAnchor(int32_t column, int32_t row) {
    clickColumn_ = column;
    clickRow_ = row;
  }

  /// The rectangles printing and export use.
  CellRectList& GetOutputRanges() { return outputRanges_; }
  bool HasNoOutputRanges() { return outputRanges_.Count() == 0; }
  /// The line the border commands apply.
  const BorderSpec& GetCurrentBorderLine() const { return currentBorderLine_; }
  void SetCurrentBorderLine(const BorderSpec& line) { currentBorderLine_ = line; }

  /// Copying cells as text: hidden cells left out unless copied, a row
  /// separator, a column separator and a quote character (0: none).
  bool CopiesHiddenCells() const { return copyHiddenCells_ != 0; }
  int16_t GetRowSeparator() const { return rowSeparator_; }
  int16_t GetColumnSeparator() const { return columnSeparator_; }
  int16_t GetQuoteCharacter() const { return quoteCharacter_; }

  /// Stored with the document for the formula compiler.
  uint8_t GetFormulaOption() const { return formulaOption_; }
  void SetFormulaOption(uint8_t option) { formulaOption_ = option; }
  uint32_t GetRedrawStampLimit() const { return redrawStampLimit_; }

 private:
  int16_t routineFirst_ = 2;
  int16_t routineSecond_ = 2;
  uint32_t routineColor_ = StandardLineColor();
  uint8_t gridLines_ = 1;
  uint8_t horizontalGridLines_ = 1;
  uint8_t verticalGridLines_ = 1;
  uint8_t showPictures_ = 1;
  uint8_t showPageBreaks_ = 0;
  uint8_t askBeforeClosing_ = 1;
  uint8_t deferredRedraw_ = 0;
  uint8_t exchangeFirst_ = 1;
  uint8_t exchangeSecond_ = 1;
  uint8_t horizontalGridPattern_ = 5;
  uint8_t verticalGridPattern_ = 5;
  uint32_t navigationBits_ = 655;
  uint32_t dragBits_ = 8;
  uint32_t editBits_ = 0;
  int32_t lineBreakSetting_ = 2;
  int32_t arrowSetting_ = 3;
  int32_t key152Action_ = 0;
  int32_t previousColumn_ = 0;
  int32_t previousRow_ = 0;
  int32_t clickColumn_ = 0;
  int32_t clickRow_ = 0;
  CellRectList outputRanges_;
  BorderSpec currentBorderLine_ = StandardBorderLine();
  uint8_t copyHiddenCells_ = 0;
  int16_t rowSeparator_ = 13;
  int16_t columnSeparator_ = 9;
  int16_t quoteCharacter_ = 0;
  uint8_t formulaOption_ = 0;
  uint32_t redrawStampLimit_ = 0x77777777;

  /// Standard colour 10, the colour of lines drawn on the sheet.
  static uint32_t StandardLineColor();
  /// Kind 1 in standard colour 10.
  static BorderSpec StandardBorderLine();
  /// The pane rows (columns) after the first go.
  void RemoveExtraPanes(bool rows);
  // --- End of layout and options ---

  // --- Cell entry ---
 public:
  /// The area events a host event may raise, by flag index; the event
  /// methods are called for them afterwards.
  static constexpr int32_t kEventFlagCount = 12;
  static constexpr int32_t kCellEnteredFlag = 9;

  /// Enters a value (usually typed text; taken over) into the cell: one
  /// undo step, then the linked source or the cell store, then the
  /// dependents with a new stamp. False, nothing notified, for a formula
  /// that does not compile; false, nothing recorded, outside the grid.
  bool EnterCell(int32_t column, int32_t row, VValue* value);
  /// Turns an entered value (taken over) into a new content: a formula, a
  /// constant of the value the text reads as, or none for null or an empty
  /// text. False, no content, for a formula that does not compile.
  bool ParseCellEntry(int32_t column, int32_t row, VValue* value, CellContent*& content);
  /// Stores the content (null: none). With keepAttributes a content
  /// without a holder takes the old one's, and the old content is deleted;
  /// without, the caller has taken the old one. A content the grid's
  /// stores cannot hold is deleted. Marks the document modified.
  void SetCellContent(int32_t column, int32_t row, CellContent* content, bool keepAttributes);
  /// A new value from which entering recreates the cell, owned by the
  /// caller: a linked cell's value, a formula's text, a content's value
  /// for editing; null for a missing cell.
  VValue* GetCellEntryValue(int32_t column, int32_t row);
  /// The cell of the last EnterCell; (0, 0) before any.
  int32_t LastEnteredColumn() const { return lastEnteredColumn_; }
  int32_t LastEnteredRow() const { return lastEnteredRow_; }

  /// Index 0..11; others are ignored (and read as clear).
  void SetEventFlag(int32_t index, bool value);
  bool GetEventFlag(int32_t index) const;
  /// Before each host event on the area's window.
  void ClearEventFlags();

 private:
  int32_t lastEnteredColumn_ = 0;
  int32_t lastEnteredRow_ = 0;
  uint8_t eventFlags_[kEventFlagCount] = {};
  // --- End of cell entry ---

  // --- Pictures ---
 public:
  /// The pictures floating over the cells, in drawing order.
  PictureObjectList& GetPictures() { return pictures_; }
  /// Leaves no current cell and no selected cell; raises flag 7.
  void DeselectAllCells();
  /// Whether an event of the type happened in the current host event, in
  /// a Talo area: 0 flag 9; 1 flag 4; 2 flags 2 or 3; 3 flag 6; 4 flags 7
  /// or 8; 5 flags 0 or 1; 6 flag 5. False for other types and areas.
  bool HasEvent(int32_t type) const;

 private:
  /// Recalculate without the pictures' update that follows it.
  void RecalculateCells(bool full);
  PictureObjectList pictures_;
  // --- End of pictures ---

  // --- Picture clicks ---
 public:
  void LeaveCellsForPicture() override;
  // --- End of picture clicks ---

  // --- Formula bar and area events ---
 public:
  /// Shows the current cell's entry in the window's formula bar, clears its
  /// changed mark and locks it over a cell that may not be edited. Nothing
  /// without a shown bar, or while a routine runs in the window.
  void UpdateFormulaBar();
  /// Draws the text typed in the formula bar into the current cell of
  /// every pane at once, as it reads.
  void EchoEntryInCell(VString& text);

  /// Area-event method types: 0 cell entered, 1 double click, 2 click, 3
  /// key, 4 selection or current cell, 5 focus, 6 scroll.
  static constexpr int32_t kAreaEventTypeCount = 7;
  /// Flags 0 to 9 are dispatched; 10 and 11 never are.
  static constexpr int32_t kDispatchedFlagCount = 10;
  /// The method type of an event flag; -1 for a flag never dispatched.
  static int32_t EventTypeOfFlag(int32_t index);
  /// Replaces the area's own method of the type (0 to 6) by a new one of
  /// the name; an empty name leaves none. Other types are ignored.
  void SetAreaEventMethod(int32_t type, VString& name);
  /// The area's own method of the type; null when it has none.
  class VHostMethod* GetAreaEventMethod(int32_t type) const;
  /// In a Talo area, after the host event: for each raised flag 0 to 9 in
  /// order, the area's method of its type, else the package's, is called
  /// with the window's token, shift, option (Alt) and control down, and the
  /// current cell (flag 9: the last entered cell; type 5: the focus and the
  /// window's activation byte). True when a method was called; the flags
  /// stay raised.
  bool DispatchEventMethods();

 private:
  /// The area's own methods, owned.
  struct EventMethods {
    EventMethods() = default;
    EventMethods(const EventMethods&) = delete;
    EventMethods& operator=(const EventMethods&) = delete;
    ~EventMethods();
    class VHostMethod* byType[kAreaEventTypeCount] = {};
  };
  EventMethods eventMethods_;
  // --- End of formula bar and area events ---
  // --- In-place editing ---
 public:
  /// Accepts the typed entry; enabled in a Talo area while a formula is
  /// typed.
  static constexpr int32_t kAcceptEntryCommand = 209;

  /// Makes the current row's linked record the host's current record,
  /// then BeginEditing.
  bool StartCellEditor(bool keepContent);
  /// With a link to a host table, the record of the current row's link row
  /// becomes the host's current record; nothing for a row outside the
  /// link's rows.
  void GotoCurrentLinkedRecord();
  /// Scrolls the current cell into view and opens its editor, with the
  /// entry value as its text only when keepContent; the editor takes the
  /// focus. Whether the cell had an entry value.
  bool BeginEditing(bool keepContent);
  /// Builds the editor of the cell and places it there: a picture editor
  /// for a picture cell, else a text editor in a frame sized to the entry
  /// value's text. Takes initialValue over; the caller keeps entryValue.
  CellEditorValue* StartEditing(int32_t column, int32_t row, VValue* initialValue,
                                VValue* entryValue);
  /// EnterCell at the current cell.
  bool EnterCurrentCell(VValue* value);
  /// Ends editing; an editable cell is edited with its content and the
  /// click goes on to the editor, so that the caret lands there.
  void EditCellAtClick(int32_t column, int32_t row, VPane* pane, VEventState& event);
  /// Ends editing; an editable cell is edited, with its content only for
  /// key 152, and a key with a character is typed into it.
  void EditCellByKey(int32_t column, int32_t row, VKeyStroke& key);

  /// The editor open in the current cell, or null.
  CellEditorValue* GetActiveEditor() const { return activeEditor_; }
  /// The text editor while it is open, or null.
  CellTextEditor* GetActiveTextEditor() const { return activeTextEditor_; }
  void SetActiveTextEditor(CellTextEditor* editor) { activeTextEditor_ = editor; }
  /// An editor that goes leaves no trace in the area.
  void ForgetEditor(CellEditorValue* editor);
  /// The text being edited starts with "=".
  bool IsFormulaTyping() const { return formulaTyping_ != 0; }
  void SetFormulaTyping(bool typing) { formulaTyping_ = typing ? 1 : 0; }
  /// The grid closes, an open editor is thrown away, the formula field is
  /// cleared and forgotten, the table link deleted, and a named area leaves
  /// the registry of open areas.
  void Close() override;
  /// The window's formula bar, or null.
  SheetFormulaBar* GetFormulaField();
  /// The "$" markers of the reference at the formula bar's caret move on
  /// to their next form; nothing without a formula bar.
  void CycleReferenceInFormulaBar();

 private:
  /// The view placed in the cell: the frame, or the picture editor.
  void RemoveEditorView();
  /// A cell whose fourth flag is set has the host's text service look
  /// through the pane's whole text.
  void CheckEditedText(VTextEditPane& pane);
  CellEditorValue* activeEditor_ = nullptr;      // a view of the current pane
  CellTextEditor* activeTextEditor_ = nullptr;   // a view of the current pane
  VPaneGuard editorView_{nullptr};
  std::unique_ptr<VTextServiceBridge> textService_;  // made at the first use
  uint8_t formulaTyping_ = 0;
  // --- End of in-place editing ---

  // --- Keys, mouse and focus ---
 public:
  /// The cursor over the cells.
  static constexpr int32_t kCellsCursor = 12256;

  /// The navigation setting lets the key move the current cell: the
  /// arrows (0x1), Tab (0x2), Return (0x4).
  bool IsNavigationKey(const VKeyStroke& key) const;
  /// The edit setting lets the key start editing: a character (0x1), key
  /// 152 (0x2); never with the command key.
  bool IsEditKey(const VKeyStroke& key) const;
  /// The click's kind is in the navigation (edit) setting; a button-up
  /// never, and a control click never edits.
  bool ClickSelects(const VEventState& event) const;
  bool ClickEdits(const VEventState& event) const;

  /// Taking the focus back from a pane of another kind clears the focus
  /// flag and nothing else; otherwise flag 0 is raised.
  void TakeFocus() override;
  /// To a pane of another kind the edit stays open under the focus flag;
  /// otherwise editing ends and flag 1 is raised.
  void LoseFocus(VPane* newFocus) override;
  void FocusChanged(VPane* oldFocus, VPane* newFocus) override;
  /// Flag 0 on activation, 1 on deactivation.
  void OnActivate(bool active) override;
  /// The area still counts as focused while a pane of another kind (its
  /// editor, the formula bar) has the focus.
  bool HasFocusFlag() const { return focusFlag_ != 0; }

  /// Selected pictures are deselected first; flag 7 follows.
  void Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row,
              bool redraw) override;
  void SelectRanges(PointerList& ranges, int16_t mode, int32_t column, int32_t row,
                    bool redraw) override;
  /// The old current cell becomes the previous one; flag 8.
  void SetCurrentCellRaw(int32_t column, int32_t row) override;
  /// Inside the window's scrolling count; flag 5.
  void ScrollPanes(int32_t dx, int32_t dy, int32_t column, int32_t row, int32_t mode) override;
  /// Over a picture the picture's cursor, over the cells the cells cursor,
  /// beyond the last column or row (a Talo area: beyond the displayed
  /// extent) none.
  int32_t CursorInCells(VCellsPane* view, const VPoint& point) override;

  /// How far a drop type reaches past the cells views' edges.
  struct DropMargins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
  };
  /// Whether a drop at the point (area coordinates) lands in the area: in
  /// a cells view; unless enlarged, in a column header of the first pane
  /// row (when the mask has a bit of 0x380) or a row header of the first
  /// pane column (0x70); failing those, in a cells view grown by the
  /// margins.
  bool AcceptsDropAt(VPane* source, uint32_t typeMask, const DropMargins& margins,
                     const VPoint& point, bool enlarged);
  /// Inverts the range's cells in every pane; twice restores the screen.
  void InvertRangeInPanes(const VCellRange& range);

  /// A VKeyAnswer. Selected pictures take the keys first; then key 152
  /// ends an open edit, the scrolling keys scroll, Escape drops the edit,
  /// navigation keys move the current cell as the selection mode allows
  /// (one undo step each, the edit accepted first), and the others clear
  /// the cell or start editing as the settings say. Command-"=" then
  /// recalculates everything while the window allows it.
  int32_t KeyDown(VKeyStroke& key) override;
  /// Pictures first; while a formula is typed the click picks a reference;
  /// else it edits or selects as the settings say.
  void ClickInCell(VCellsPane* view, int32_t column, int32_t row, VEventState& event) override;
  /// After the current cell moved (key: the key that moved it, or null):
  /// the host's current record follows a linked row; with the edit
  /// setting's 0x4, editing starts with the cell's content.
  void AfterMove(const VKeyStroke* key);

 private:
  /// Only a Talo area raises event flags.
  void RaiseEventFlag(int32_t index);
  int32_t PictureKeyDown(VKeyStroke& key);
  /// Keys 138 to 141 in the current pane.
  void ScrollByKey(int16_t code);
  /// A navigation key; moved tells whether the current cell changed.
  int32_t MoveByKey(VKeyStroke& key, bool& moved);
  /// Tracks the reference and puts it into the text being typed.
  void PickReference(VCellsPane* view, VEventState& event);
  uint8_t focusFlag_ = 0;
  // --- End of keys, mouse and focus ---
  // --- Drawing the sheet ---
 public:
  /// Pass 1 builds the range index, erases, draws the pictures behind the
  /// cells and paints the backgrounds; pass 3 the page breaks, the borders
  /// and the other pictures.
  void DrawCellAreaPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t left,
                        int32_t top, int32_t width, int32_t height, int16_t pass,
                        bool zoomed) override;
  /// Pass 2 puts the text angle back; pass 3 draws the selection and the
  /// current-cell frame.
  void DrawCellAreaOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                           int32_t left, int32_t top, int32_t width, int32_t height, int16_t pass,
                           bool zoomed) override;
  /// On passes 1 and 2: the parity background (pass 1), the colour of rows
  /// past the count, grid lines, then the content, a linked record, or for
  /// an empty position its stored neighbours, each cell once per cycle.
  void DrawCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t column,
                int32_t row, int32_t left, int32_t top, int32_t width, int32_t height,
                bool currentPane, int16_t pass, bool zoomed) override;
  // The header and band passes erase on pass 2.
  void DrawColumnHeaderPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                            int32_t left, int32_t top, int32_t width, int32_t height, int16_t pass,
                            bool zoomed) override;
  void DrawColumnBandPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                          int32_t left, int32_t top, int32_t width, int32_t height, int16_t pass,
                          bool zoomed) override;
  void DrawRowHeaderPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t left,
                         int32_t top, int32_t width, int32_t height, int16_t pass,
                         bool zoomed) override;
  /// Pass 2: the title (else the letters, the number) with the header's
  /// attributes; a Talo area erases in its colour and frames it in colour
  /// 10, others draw the look's header element.
  void DrawColumnHeaderCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                            int32_t column, int32_t left, int32_t top, int32_t width,
                            int32_t height, int16_t pass, bool zoomed) override;
  void DrawRowHeaderCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t row,
                         int32_t left, int32_t top, int32_t width, int32_t height, int16_t pass,
                         bool zoomed) override;
  /// Nothing while a picture is selected; cells on the standard background
  /// are inverted as a region, the others one by one.
  void DrawSelection(VCellsPane* view, PointerList& ranges, VGraphicsPort* port,
                     VRegionShape& region) override;
  /// Only with the focus or the focus flag, and no picture selected: the
  /// whole cell while an editor is in it, else an inner frame with the
  /// cell's bottom and right lines.
  void DrawCurrentCellFrame(VGraphicsPort* port, int32_t column, int32_t row,
                            const VRectShape& rect) override;
  /// The defaults' and range attributes' row colours, then the cells' own,
  /// over the visible block at the rectangle (area coordinates).
  void PaintBackgrounds(VGraphicsPort& port, const VRectShape& rect, bool zoomed);
  /// The cell's colour by row parity unless it is 0xFFFFFF; one pixel less
  /// each way unless the port draws at full size.
  void PaintCellBackground(VGraphicsPort& port, int32_t column, int32_t row,
                           const VRectShape& rect);
  /// Shows the value in the current cell of every pane at once (the formula
  /// bar's preview).
  void DrawValueInCurrentCell(VValue& value);
  /// The page-break lines over the visible cells (area coordinates, zoomed
  /// when asked), as the printed pages would break; nothing while the
  /// show-page-breaks option is off.
  void DrawPageBreaks(VGraphicsPort& port, int32_t left, int32_t top, int32_t width,
                      int32_t height, bool zoomed);
  /// Sets the flag HasFocusFlag answers.
  void SetFocusFlag(bool on) { focusFlag_ = on ? 1 : 0; }

 private:
  /// The stamp of one drawing cycle: the cells view's, else the limit on
  /// pass 1, else the print job's, else the next of the area's counter.
  uint32_t CycleStamp(VGridPane* pane, int16_t pass);
  /// The stored neighbours of an empty position, each drawn once per cycle.
  void DrawNeighbours(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t column,
                      int32_t row, int32_t left, int32_t top, bool currentPane, uint32_t stamp,
                      bool zoomed);
  void DrawGridLines(VGraphicsPort& port, const CellAttributes& attributes, int32_t column,
                     int32_t row, int32_t left, int32_t top, int32_t width, int32_t height);
  /// The background the selection sees: defaults, differing range
  /// entries, the cell's own colour.
  uint32_t SelectionBackground(int32_t column, int32_t row);
  bool IsStandardBackground(int32_t column, int32_t row);
  void DrawHeaderCell(VGraphicsPort& port, VString& title, const CellAttributes& attributes,
                      int32_t column, int32_t row, int32_t left, int32_t top, int32_t width,
                      int32_t height, bool zoomed);
  // Wraps; an int32_t would overflow after 2^31 drawings.
  uint32_t drawCounter_ = 0;
  // --- End of drawing the sheet ---
  // --- Row and column sizes ---
 public:
  /// A value or a true flag makes the column item when missing and gives it
  /// the title (taken over with adopt, else copied) and the flag. Neither
  /// clears both, and the item goes when nothing else holds it.
  void SetColumnTitle(int32_t column, VValue* value, bool adopt, bool flag);
  /// The row twin, without a flag.
  void SetRowTitle(int32_t row, VValue* value, bool adopt);
  /// The title and its flag; without one the column's letters, flag false.
  void GetColumnTitle(int32_t column, VString& text, bool& flag);
  /// The title; without one the row's number.
  void GetRowTitle(int32_t row, VString& text);

  /// 108 for a column the store has no record of; else the widest of its
  /// cells in the rows (-1 when none), unless the column item measures
  /// more (its 0 counting as 40).
  int16_t FitColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow) override;
  /// One column: row -1 the item's measure; a linked column its value's
  /// block (a picture's height; upright text the block's width + 5, other
  /// text its height + 3, no text -1); any other the cell's height, the
  /// default for an empty cell. Several columns: the tallest of the stored
  /// columns, the default when none was measured.
  int16_t FitRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn) override;
  /// From the last to the first, every one fits over all rows (columns)
  /// plus extra, the updates held; the extent follows once.
  void FitColumnWidths(int32_t first, int32_t count, int32_t extra);
  void FitRowHeights(int32_t first, int32_t count, int32_t extra);
  /// The rows of the selected cells grow to fit them, never shrink; each
  /// change is recorded.
  void FitSelectedRowHeights();

  /// Ends editing; a divider dragged or double-clicked sizes its column
  /// (row), or every selected whole column (row), with undo; any other
  /// click selects from the header.
  void ClickInColumnHeader(VCellsPane* view, int32_t column, int32_t row,
                           VEventState& event) override;
  void ClickInRowHeader(VCellsPane* view, int32_t column, int32_t row,
                        VEventState& event) override;
  /// One undo step for the selected columns (rows): every stored one and
  /// the default when the selection runs to the last, else each selected.
  void SetSelectedColumnWidths(int16_t width);
  void SetSelectedRowHeights(int16_t height);

  /// A Talo area's name box at the left of the first pane's horizontal
  /// bar, made or removed.
  void ShowCellNameBox(bool show);
  /// With showSize and several cells selected, "rows R x columns C";
  /// otherwise the current cell's name, or its letters and row. Cut to 63
  /// characters, it becomes the name box command's value.
  void UpdateCellNameBox(bool showSize);

 private:
  void HeaderClick(bool rows, VCellsPane* view, int32_t column, int32_t row, VEventState& event);
  /// -1 for an empty or missing cell.
  int32_t CellHeight(int32_t column, int32_t row, VGraphicsPort& port);
  int32_t LinkedCellHeight(int32_t column, int32_t row, VGraphicsPort& port);
  void NameBoxText(bool showSize, VString& text);

 public:
  // --- End of row and column sizes ---

  // --- Edit commands and clipboard ---
 public:
  /// The clipboard's flavours besides the cell block (kKind).
  static constexpr uint32_t kTextType = 0x54455854;  // 'TEXT'
  static constexpr uint32_t kPictType = 0x50494354;  // 'PICT'
  /// The window's commands Clear asks for: the clear dialog in a Talo
  /// window, the other windows' own clear.
  static constexpr int32_t kClearDialogCommand = 206;
  static constexpr int32_t kOtherClearCommand = 235;
  /// Copied text stops after the cell or row that takes it past this.
  static constexpr int32_t kCopiedTextLimit = 100000;

  /// The Edit commands 1 to 7: an open editor answers them; in a Talo area
  /// a host method installed for the command runs through the window;
  /// otherwise the area carries them out. Other codes go up as usual.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// 'PICT', 'LUMD' and 'TEXT'.
  bool AcceptsScrapType(uint32_t type) override;
  /// Selected pictures 124; no selected range 16; a selection reaching
  /// into linked rows with more than one cell 88; else 124. Plus 1 and 2
  /// while undo and redo steps wait.
  int32_t GetEditFlags() override;
  /// An area always counts as modified for the Edit menu.
  bool IsModified() override { return true; }
  void GetUndoText(VString& text) override;
  void GetRedoText(VString& text) override;

  /// Undo refreshes the formula bar; both set the changed flag.
  void UndoCommand();
  void RedoCommand();
  /// Empties the clipboard, then puts the first selected picture alone;
  /// otherwise, for a single range cut to the used cells, its text and
  /// its picture as asked; and for any selection the cell block.
  void CopyToClipboard(bool text, bool picture);
  /// Selected pictures are copied and deleted; otherwise the selection is
  /// copied and cleared, with Shift of the parts the dialog chooses.
  void CutCommand();
  void CutSelection(bool values, bool formulas, bool formats, bool borders);
  /// With Shift and a cell block on the clipboard the dialog chooses the
  /// parts; otherwise values, formulas and formats, and borders except in
  /// a Talo area.
  void PasteCommand();
  void PasteWithOptions();
  /// The clear form of the clipboard options dialog; accepted, the chosen
  /// parts of the selection are cleared.
  void ClearWithOptions();
  /// At the current cell: a cell block, else text, else a picture.
  void PasteFromClipboard(bool values, bool formulas, bool formats, bool borders);
  /// Selected pictures are deleted; otherwise the window's clear command.
  void ClearCommand();
  /// The selected pictures' all, or the whole sheet.
  void SelectAllCommand();
  /// Clears the parts of every selected range, as one undo step. Values of
  /// a selection that may not be edited are refused with an alert, unless
  /// a routine runs; false then, and nothing changes.
  bool ClearSelection(bool values, bool formulas, bool formats, bool borders);
  /// The grid's: no cell selected, the current cell as given.
  using VGridArea::ClearSelection;
  /// The package's texts, where the alerts and questions are.
  static constexpr int16_t kPackageTexts = 12260;
  /// A language routine runs in the area's window: no alert, no question.
  bool IsRoutineRunning();
  /// A dialog's answer, which a running routine also gets as its OK
  /// variable; answers it.
  bool AnswerRoutine(bool accepted);
  /// Alert item of STR# 12260, except while a routine runs.
  void AlertPackageText(int16_t item);

 private:
  /// The alert of locked cells.
  static constexpr int16_t kLockedCellsItem = 48;
  /// The prompts of the clipboard options dialog.
  static constexpr int16_t kCutPrompt = 22;
  static constexpr int16_t kPastePrompt = 23;
  static constexpr int16_t kClearPrompt = 24;

  /// The cut (paste) form of the clipboard options dialog; while a routine
  /// runs its answer is the host's success value too.
  bool AskClipboardOptions(int16_t promptItem, bool& values, bool& formulas, bool& formats,
                           bool& borders);
  /// The selection as a cell block on the clipboard, unless it cannot be
  /// written.
  void CopyCellBlock();
  /// The clipboard's cell block pasted at the selection with the parts.
  void PasteCellBlockFromClipboard(bool values, bool formulas, bool formats, bool borders);
  /// The text of one range, row by row.
  void CopyRangeText(const VCellRange& range, VString& text);
  /// Enters the lines and fields of the text from the origin on; stops at
  /// the first cell that may not be edited and takes back what it entered.
  void PasteText(VString& text, int32_t originColumn, int32_t originRow);
  /// Clears the stored cells of the range whose content the parts take:
  /// values the constants, formulas every other content.
  void ClearCellsIn(const VCellRange& range, bool values, bool formulas);
  /// The linked values of the range's columns that have a source go to
  /// none; true when one did.
  bool ClearLinkedValuesIn(const VCellRange& range);
  /// An Edit command passed on to the open editor: one that comes back up
  /// is not sent again.
  uint8_t forwardingToEditor_ = 0;
  /// Close forgets the window's formula field.
  uint8_t formulaFieldForgotten_ = 0;

 public:
  // --- End of edit commands and clipboard ---


  // --- Document tables and rendering ---
 public:
  /// The styles' names and ids in id order, for the style dialogs.
  void ExportStyleNames(VTextArray& names, VLongArray* ids);
  /// The area's styles become a copy of the table (entries and next id);
  /// the document is modified.
  void SetStyleTable(StyleTable& table);

  /// The id of the custom format with the text, added with the table's
  /// next id when missing.
  uint16_t FindDisplayFormat(VString& text);
  /// The id of the custom format with the text; 0 when none, nothing added.
  uint16_t FindDisplayFormatByText(VString& text);
  /// The text of the id; false, the text unchanged, when there is none.
  bool GetDisplayFormat(uint16_t id, VString& text);
  /// As GetDisplayFormat, the text emptied first.
  bool GetDisplayFormatText(uint16_t id, VString& text);
  /// Both lists get one element per format, in table order.
  void ListDisplayFormats(VTextArray& texts, VLongArray* ids);
  /// Removing an existing format modifies the document; a missing id
  /// changes nothing.
  void DeleteDisplayFormat(uint16_t id);
  void SetDisplayFormatTable(DisplayFormatTable& table);

  /// The id of the font with the name (case-blind); 0 when none.
  uint16_t FindFontByName(VString& name) { return fonts_.FindByName(name); }
  /// The id of the system font number, its name added when missing.
  uint16_t FontIdForSystemFont(uint16_t number) { return fonts_.IdForSystemFont(number); }
  /// The name of the id and the porting layer's number of that face (0
  /// when it is no face); false, both unchanged, when there is no such id.
  bool GetFont(uint16_t id, VString& name, int16_t& number);
  /// The name of the id, emptied first; false when there is none.
  bool GetFontName(uint16_t id, VString& name);
  void ListFonts(VTextArray& names, VLongArray* ids);
  void SetFontTable(FontTable& table);

  /// The id of the filter text, added with the next id when missing.
  uint16_t AddIdName(VString& name) { return idNames_.AddByName(name); }
  uint16_t FindIdName(VString& name) { return idNames_.FindIdByName(name); }
  bool LookupIdName(uint16_t id, VString& name) { return idNames_.LookupName(id, name); }
  void ListIdNames(VTextArray& names, VLongArray* ids) { idNames_.ListInto(names, ids); }
  /// Nothing when there is no entry with the id.
  void RemoveIdName(uint16_t id) { idNames_.RemoveById(id); }
  void SetIdNameTable(const IdNameTable& table);

  /// A routine's cell: a column outside 1..count throws error 60, then a
  /// row outside 1..count error 61. The open end is refused too.
  void CheckCellArgument(int32_t column, int32_t row);

  /// A new picture of the range, the caller's: the range cut to the column
  /// and row counts, then to the columns (rows) up to the one that takes
  /// the unzoomed width (height) past 12000 pixels, drawn with a 3-pixel
  /// margin.
  VPictureData* RenderRangeToPicture(const VCellRange& range);

 private:
  /// The edge lines of a rendered range above and left of its first cell.
  void DrawRenderedEdges(VGraphicsPort& port, int32_t left, int32_t top, int32_t width,
                         int32_t height);
  /// The changes of every table setter but the named cells'.
  void MarkTablesChanged();
  // --- End of Document tables and rendering ---
  // --- Cell-block stream ---
 public:
  /// PasteCellBlock's answer for a stream that does not start with a cell
  /// block's tag.
  static constexpr int32_t kNotACellBlock = 208;

  /// Writes the ranges (null: the selection) as a cell block: their cells,
  /// range attributes, borders and the styles these name, relative to the
  /// ranges' top-left corner. Opens the stream for writing and closes it
  /// with its size set; the closing status, 0 on success.
  int32_t WriteCellBlock(VStream& stream, PointerList* ranges);
  /// Pastes a cell block at the selection: once at its top-left cell,
  /// tiled over one range that holds it a whole number of times, or once
  /// over a selection of exactly its cells; otherwise refused with an
  /// alert. The flags choose what is pasted. A paste of 300 cells or more
  /// asks first and cannot be undone. A block from elsewhere is checked as
  /// it is read: a damaged part ends the reading, the cells before it
  /// staying pasted. The stream's status, kNotACellBlock for another tag.
  int32_t PasteCellBlock(VStream& stream, bool values, bool formulas, bool formats,
                         bool borders);

  /// The id of the named style, or 0xFFFF.
  uint16_t FindStyleByName(VString& name);
  /// The id of the style of that name, made all unset when missing.
  uint16_t AddStyle(VString& name);
  /// The style list of the Edit menu belongs to the other edition.
  void RefreshStyleCommand() {}
  /// Id -1 the cell defaults, -2 the heading defaults, -3 the page set-up's
  /// record, else the named style's; nothing for another id.
  void SetStyleAttributes(int32_t id, const CellAttributes& attributes);
  /// False, the name unchanged, without such a style.
  bool GetStyleName(uint16_t id, VString& name);
  // --- End of cell-block stream ---
  // --- Selection borders, names and ranges ---
 public:
  /// The set applied to the range, its open ends cut at the column and row
  /// counts; the document is modified and the changed flag set.
  void SetRangeBorders(const VCellRange& range, const BorderSet& sides);
  /// The set becomes the border choice and goes to every selected range in
  /// order, after the borders went to the undo list when recordUndo.
  void SetBorderScheme(const BorderSet& sides, bool recordUndo);
  /// The borders become a copy of the store; modified and changed.
  void SetBorderStore(const BorderStore& store);
  /// The lines the selected ranges have in common, sides that differ
  /// mixed; all kind 255 for no selection.
  void GetSelectionBorders(BorderSet& sides);
  /// The line along the cell's top edge and the one along its left edge;
  /// kind 255 where there is none.
  void GetCellBorderLines(int32_t column, int32_t row, BorderSpec& top, BorderSpec& left);
  /// Whether a selected range spans several columns (rows); the walk stops
  /// at the first range that spans either way.
  void SelectionSpans(bool& severalColumns, bool& severalRows);
  /// With a table link: a selected range of several cells in the linked
  /// rows, or single linked cells in a selection of several ranges.
  bool SelectionCoversLinkedRows();

  /// A picture of the host object's value (the object taken; a value that
  /// is not a picture shows none) or of the picture (taken), hung on the
  /// cell and appended; locked in a Talo area. Modified and changed.
  PictureObject* AddPicture(int32_t column, int32_t row, VHostFieldRef* object);
  PictureObject* AddPictureObject(int32_t column, int32_t row, VPictureData* picture);

  /// One undo step, then the cell's names go; a name no other cell holds
  /// is given to it. The cell's dependents are told with a new stamp.
  void SetCellName(int32_t column, int32_t row, VString& name);
  /// The cell's first name; empty when it has none.
  void GetCellName(int32_t column, int32_t row, VString& name);
  void ExportNamedCells(VValueArray& names, VValueArray& columns, VValueArray& rows);
  /// Deletes the entry at the 1-based index; nothing outside the table.
  void RemoveNamedCell(int32_t index);
  /// The named cells become copies of the table's entries, with its
  /// settings; no flag is set.
  void SetNamedCellTable(NamedCellTable& table);

  /// The print (output) ranges become the selected ranges, in order.
  void SetPrintRangesFromSelection();
  void SetOutputRangesFromSelection();
  /// No selection and no current cell, then each range of the list added
  /// in order and the current cell scrolled into view.
  void SelectPrintRanges();
  void SelectOutputRanges();
  bool HasNoPrintRanges() { return pageSetup_.GetPrintRanges().Count() == 0; }

  /// The values of the fields (each of the table of the same position in
  /// fieldTables) in the table's selected records fill a column each from
  /// the current cell down, from (1, 1) without one; a field after the
  /// last column is left out, a field whose values cannot be taken is told
  /// with an alert. Nothing without selected records.
  void ImportSelectedRecords(int16_t table, const std::vector<int16_t>& fields,
                             const std::vector<int16_t>& fieldTables);

 private:
  PictureObject* AppendPicture(PictureObject* picture);
  void SelectRectList(CellRectList& list);
  void CopySelectionInto(CellRectList& list);

 public:
  // --- End of selection borders, names and ranges ---

  // --- Applying attributes and filling ---
 public:
  /// The range attributes' query over the rectangle (Collect for each of
  /// its pieces, with the covering entry's record as base); true when
  /// nothing is left in common.
  bool QueryRangeAttributes(const CellRect& rect, CellAttributes& accumulated, bool& first,
                            bool withDefaults);
  /// The attributes every selected cell agrees on, the others unset; all
  /// unset for an empty selection.
  void GetSelectionAttributes(CellAttributes& out, bool withDefaults);
  /// False in a Talo area outside selection mode 9; otherwise whether the
  /// selection's common locked flag is off.
  bool IsSelectionEditable();

  /// The range attributes of the cell, completed from the defaults when
  /// asked; true when a range rectangle holds the cell or defaults were
  /// asked, else false with out all unset.
  bool GetRangeAttributesAt(CellAttributes& out, int32_t column, int32_t row, bool withDefaults);
  /// Unsets the masked fields (CellAttributes::ClearMask, 0xFFFF all) of
  /// the range attributes over the rectangle.
  void ClearRangeAttributesInRect(const CellRect& rect, uint16_t mask);
  /// Every selected range loses its range attributes and its cells their
  /// own; cells left empty and plain go.
  void ClearRangeAttributes();
  /// Every existing cell's own holder, column by column and down each,
  /// one reference taken on each; with a range, only the cells inside it.
  void CaptureCellAttributes(CellAttributesList& list, const VCellRange* range = nullptr);
  /// Every existing cell takes its entry's holder, or without one loses
  /// its own (going when it is then empty and plain); an entry whose cell
  /// is gone becomes an empty cell carrying the holder. With a range, only
  /// the cells and entries inside it.
  void RestoreCellAttributes(const CellAttributesList& list, const VCellRange* range = nullptr);

  /// One holder with the record for every selected range in order (not
  /// range only); then a shown formula bar, while no routine runs, is
  /// locked over a current cell that may not be edited. Nothing is
  /// recorded for undo.
  void ApplyAttributesToSelection(const CellAttributes& attributes);
  /// One holder with the record for the rectangle.
  void ApplyAttributesToRect(const CellRect& rect, const CellAttributes& attributes);
  /// Fewer than 7 cells go into each cell's own attributes, merged with
  /// what each had; more become one range rectangle, and the cells' own
  /// attributes lose what the record sets (with rangeOnly the rectangle
  /// alone). A style the area does not have applies as none.
  void ApplyAttributeHolder(const CellRect& rect, SharedAttributes* holder, bool rangeOnly);

  /// Writes the array's elements into the cells from (column, row) on,
  /// across the row or down the column, keeping their attributes: as
  /// constants, or entered like typed text (a formula compiles; one that
  /// does not leaves its cell as it was). Text and picture elements are
  /// taken out of the array with take, else copied; time elements and
  /// other kinds empty their cells. Cells outside the grid are skipped.
  /// One stamp for all; the dependents are told afterwards. Nothing is
  /// recorded for undo.
  void FillRange(int32_t column, int32_t row, VValueArray& array, bool across, bool asConstants,
                 bool take);

 private:
  /// One cell of FillRange; element (taken over) null for no value.
  void FillCell(int32_t column, int32_t row, VValue* element, bool asConstants, int64_t stamp);
  /// The record, its style dropped when the style table has none such.
  CellAttributes KnownStyleRecord(const CellAttributes& record);
  /// One cell of the cell by cell path: answers the holder to go on with,
  /// current or a new one that replaced it.
  SharedAttributes* ApplyToCell(int32_t column, int32_t row, const CellAttributes& record,
                                SharedAttributes* current, bool rangeOnly);
  /// The cells' own attributes under a new range rectangle.
  void UnsetOwnUnderRange(const CellRect& rect, const CellAttributes& record);
  /// Takes the cell's own attributes away; a cell left empty and plain goes.
  void DropOwnAttributes(int32_t column, int32_t row);
  /// A shown formula bar, while no routine runs, is locked over a current
  /// cell that may not be edited.
  void LockFormulaBarByCurrentCell();
  // --- End of Applying attributes and filling ---

  // --- Moving cell ranges ---
 public:
  /// How MoveRange treats the range: a plain move, or closing the gap left
  /// by cells deleted to the left of (above) it.
  enum MoveKind : int32_t { kMovePlain = 0, kMoveShiftLeft = 1, kMoveShiftUp = 2 };
  /// The undo step a move records in.
  static constexpr int32_t kMoveUndoKind = 3;

  /// Moves the contents and attributes of the range's cells so that its
  /// first cell lands on (column, row), in an order that never overwrites
  /// a cell before it moved. Open ends stop at the counts; a shift moves
  /// only the used part. Cells whose target would fall outside the grid
  /// stay where they are. Each cell moved or emptied is recorded (into
  /// the caller's group) when the undo list records. Borders, names and
  /// pictures stay.
  void MoveRange(const VCellRange& source, int32_t column, int32_t row, int32_t kind);
  /// With one or two selected ranges, one undo step: the first range, or
  /// the second when the first holds the current cell, moves to the
  /// current cell. Nothing for another number of ranges.
  void MoveSelection();
  // --- End of Moving cell ranges ---

  // --- Finding cells ---
 public:
  /// Every matching cell. With a text criterion (its text prepared first)
  /// the existing cells column by column and down each, then, searching
  /// values, the table link's linked cells; the format criterion, when
  /// given, must hold for a cell's complete attributes. With only a format
  /// criterion the range-attribute rectangles that match: whole for both
  /// row parities, else row by row for the one that fits, down to the row
  /// count at most.
  void FindAllCells(FindCriteria* text, FormatCriteria* format, CellPositionList& positions,
                    CellRectList& rectangles);
  /// The first matching cell after (column, row), which it becomes; false,
  /// the position unchanged, when none. With a text criterion: after the
  /// row in the column, then the later columns; with wrap, again from the
  /// start of the sheet; last the linked cells from the link's first row.
  /// With only a format criterion: the first range-attribute rectangle
  /// that matches and has a fitting cell at or after the position.
  bool FindNextCell(FindCriteria* text, FormatCriteria* format, int32_t& column, int32_t& row,
                    bool wrap);

 private:
  /// The cell's text for the criterion: a formula cell's formula text in
  /// formula mode, else its value's text; false when the cell takes no part.
  bool GetFindText(FindCriteria& text, int32_t column, int32_t row, VString& out);
  bool FindMatches(FindCriteria& text, FormatCriteria* format, int32_t column, int32_t row);
  /// The matches among the existing cells of the range, column by column
  /// and down each: with all, each appended there; without, the first
  /// becomes (column, row) and ends the walk. True when one matched.
  bool FindInCells(FindCriteria& text, FormatCriteria* format, const VCellRange& range,
                   CellPositionList* all, int32_t& column, int32_t& row);
  /// The first match after (column, row) in the column, then in the later
  /// columns from their first cell.
  bool FindCellAfter(FindCriteria& text, FormatCriteria* format, int32_t& column, int32_t& row);
  /// The same over the table link's linked cells, column by column from
  /// the link's first row; nothing without a link.
  bool FindInLinkedCells(FindCriteria& text, FormatCriteria* format, CellPositionList* all,
                         int32_t& column, int32_t& row);
  /// A rectangle's candidate after (column, row) for a format criterion
  /// that holds on its even (odd) rows.
  static bool FormatCandidate(const CellRect& rect, bool even, bool odd, int32_t& column,
                              int32_t& row);
  // --- End of Finding cells ---

  // --- Sorting ---
 public:
  /// Sorts the rows of the range by the key columns (a list ended by 0),
  /// each ascending when its order byte is not 0. The range is cut to the
  /// counts and to its used part; nothing happens when the first key lies
  /// outside its columns or it has one row. Rows of equal keys are sorted
  /// further by the next key. Contents move; formatting stays in place. The
  /// sort is one undo step holding a snapshot of every range it sorted.
  void SortRows(const VCellRange& range, const int32_t* keys, const uint8_t* orders);
  /// The same for the columns of the range by the key rows; nothing is
  /// recorded for undo.
  void SortColumns(const VCellRange& range, const int32_t* keys, const uint8_t* orders);
  /// Exchanges the two cells' contents (each with its own holder); then
  /// each position takes the complete attributes the other showed, so the
  /// formatting stays with the positions. The changed flag is set.
  void SwapCells(int32_t column1, int32_t row1, int32_t column2, int32_t row2);
  /// Sorts the values (null for none) in place, order +1 ascending or -1
  /// descending, moving the permutation's entries with them. Not stable:
  /// equal values come out in the order this quicksort leaves them.
  static void SortValues(VValue** values, int32_t* permutation, int32_t count, int32_t order);

  /// The range as a cell block for a sort's undo, with the hidden rows,
  /// hidden columns and hidden cells that a copy leaves out. The closing
  /// status, 0 on success.
  int32_t WriteSortSnapshot(VStream& stream, const VCellRange& range);
  /// Pastes such a block at the selection with values, formulas and
  /// formats: without asking however many cells it covers, and over locked
  /// cells, since sorting moved their contents too. The stream's status.
  int32_t PasteSortSnapshot(VStream& stream);
  /// ClearSelection without the refusal over cells that may not be edited.
  void ClearSelectedParts(bool values, bool formulas, bool formats, bool borders);

 private:
  /// One level of SortRows (SortColumns with byColumns): each further key
  /// sorts the runs of equal values of this one.
  void SortLevel(VCellRange range, const int32_t* keys, const uint8_t* orders, bool byColumns);
  // --- End of Sorting ---

  // --- Drop feedback ---
 public:
  /// Where a drop would go, as the feedback shows it. A bar is 4 pixels
  /// thick and starts 2 pixels before the border it marks.
  enum DropMode : int32_t {
    kDropNowhere = 0,
    kDropOnPane = 1,            // a frame 3 pixels thick inside the pane
    kDropBetweenRowsInColumn = 2,
    kDropBetweenColumnsInRow = 3,
    kDropOnCell = 4,
    kDropBetweenRows = 5,       // across the pane
    kDropOnRow = 6,
    kDropBetweenColumns = 7,    // down the pane
    kDropOnColumn = 8,
  };
  /// The phases of a feedback: a new one, erasing it, moving it.
  enum DropPhase : int32_t {
    kDropPhaseStart = 0,
    kDropPhaseErase = 1,
    kDropPhaseMove = 2,
  };
  /// How a drop over a row, column or cell is taken.
  enum InsertionPreference : int32_t {
    kInsertByPosition = 0,
    kAlwaysInsert = 1,   // bars
    kAlwaysReplace = 2,  // the row, column or cell itself
  };

  /// The window's drop feedback at the point (area coordinates): the kind
  /// is the highest bit of 1024 down to 1 that both the drag's kinds and
  /// the drop types accept. The panes are tried column by column, each
  /// column row by row: the first whose cells view (or, for the column and
  /// row kinds and 1024, its header on the first pane row or column) holds
  /// the point shows where the drop would go, and its rectangle goes out.
  /// When none does and the drop types have margins, a second pass scrolls
  /// the panes 20 pixels towards a point just outside a pane, which is
  /// then the rectangle out. Phase 0 starts afresh.
  void DrawDropFeedback(int32_t dragKinds, const VPoint& point, const VDragTypeList* dropTypes,
                        VRectShape* feedback, int32_t phase, bool secondPass);
  using VGridArea::DrawDropFeedback;
  /// Stores the cell and mode for the window and, unless a move finds the
  /// rectangle and mode unchanged, inverts the previous feedback (a move)
  /// and then the new one. Erasing keeps the previous feedback stored.
  void ShowDropFeedback(int32_t mode, int32_t phase, const VRectShape& rect, int32_t column,
                        int32_t row);
  /// A drag entered the area: its type, description and values are kept.
  /// When its source is another open area, that area's drag source, values,
  /// start point and feedback come over and it is given this description;
  /// otherwise the source comes from the record and the feedback
  /// rectangle is reset. A record shorter than its layout is refused.
  bool TakeDragSource(const uint8_t* record, size_t length);
  const SheetDragState& GetDragState() const { return dragState_; }
  /// kAlwaysInsert, kAlwaysReplace or anything else for by position.
  int32_t GetInsertionPreference() const { return insertionPreference_; }
  void SetInsertionPreference(int32_t preference) { insertionPreference_ = preference; }

 private:
  struct DropTarget;
  /// The target in a view of a pane, the point in the area's coordinates;
  /// false when the kind does not count there.
  bool DropTargetIn(VPane& view, bool cells, int32_t kind, int32_t x, int32_t y,
                      DropTarget& target);
  /// The second pass over one pane: true when it scrolled towards the point.
  bool ScrollTowardsDrop(VGridPane& pane, const VDragTypeList& dropTypes, int32_t x, int32_t y,
                         VRectShape* feedback);
  SheetDragState dragState_;
  int32_t insertionPreference_ = kInsertByPosition;
  // --- End of Drop feedback ---

  // --- Inserting and deleting columns and rows ---
 public:
  /// The grid's insertion, with everything the sheet keeps by position
  /// following the cells: the queued changes are told first; the names,
  /// borders, range attributes and pictures shift; every content hears of
  /// the band; each new column (row) takes the attributes of the cells of
  /// the one that stood at the position. Nothing is recorded for undo.
  /// Nothing for a position or count below 1.
  void InsertColumns(int32_t position, int32_t count, bool adjustSelection) override;
  void InsertRows(int32_t position, int32_t count, bool adjustSelection) override;
  /// The grid's deletion, the stores following as for an insertion; the
  /// column (row) attribute entries of the band go, the others keep their
  /// numbers. While undo records, one step brings everything back. A Talo
  /// area shows the columns (rows) that moved into its displayed size.
  /// Nothing, and nothing recorded, for a position or count below 1 or a
  /// position past the count.
  void DeleteColumns(int32_t position, int32_t count, bool removeViews,
                     bool adjustSelection) override;
  void DeleteRows(int32_t position, int32_t count, bool removeViews,
                  bool adjustSelection) override;
  /// Rows added at the end of the linked rows: as InsertRows, but what lies
  /// on the row above (borders, range attributes, the cells' own
  /// attributes) spreads over the new rows. Nothing below position 2.
  void AppendLinkedRows(int32_t position, int32_t count, bool adjustSelection);
  /// After a deletion is undone: every formula whose references into the
  /// band were cut points at the re-inserted columns (rows) again.
  void RestoreColumnReferences(int32_t position, int32_t count);
  void RestoreRowReferences(int32_t position, int32_t count);
  /// With a column flag and a first column below the displayed count, the
  /// hidden stored columns from it to the displayed count are shown (their
  /// records going when left default); the same for rows.
  void UnhideWithinDisplayedSize(int32_t firstColumn, int32_t columnFlag, int32_t firstRow,
                                 int32_t rowFlag);

 private:
  /// InsertRows and AppendLinkedRows: the borders and range attributes
  /// shift at storesAt; the cells of sourceRow (after the grid's insertion)
  /// lend their attributes to the rows first .. last of their column.
  void InsertRowsWith(int32_t position, int32_t count, bool adjustSelection, int32_t storesAt,
                      int32_t sourceRow, int32_t first, int32_t last);
  /// Tells every content of the sheet that the band first .. last was
  /// inserted or deleted.
  void TellContentsOfBand(bool columns, bool inserted, int32_t first, int32_t last);
  /// DeleteColumns and DeleteRows.
  void DeleteBand(bool columns, int32_t position, int32_t count, bool removeViews,
                  bool adjustSelection);
  void RestoreReferences(bool columns, int32_t position, int32_t count);
  // --- End of Inserting and deleting columns and rows ---

  // --- Table link ---
 public:
  /// Installs the source in the item of its column (made when missing) and
  /// in the link, watching the host for the area; a source the item had
  /// stops watching, leaves the link and is deleted. False without a link
  /// or a source: the caller then keeps the source.
  bool SetColumnSource(ColumnSource* source);
  /// Follows the link's host table with the replay depth raised: an empty
  /// link goes, any other is updated; the linked rows are deleted,
  /// appended or inserted to the new count.
  void RefreshTableLink();
  /// The host reported changes of the link's watchers: each is told, the
  /// last first, then the link is refreshed once.
  void ApplyLinkChanges(HostWatcher* const* changes, int32_t count);
  /// The source is leaving its column: it stops watching for the area,
  /// leaves the watched list and the link. Its owner keeps it.
  void DetachColumnSource(ColumnSource& source);

 private:
  /// Starts the source's watch for the area and lists it.
  void WatchColumnSource(ColumnSource& source);
  /// Releases the link (its watch stops, its blocks go), deletes and
  /// forgets it.
  void DropTableLink();
  // --- End of Table link ---


  // --- Documents ---
 public:
  /// Writes the whole area as a native document at the stream's position:
  /// the Talo form ("LUTD") or the Lumo form ("LUMD"), in the stream's byte
  /// order. Counts, sizes and block ends are patched afterwards, so the
  /// stream must reposition. Failures stay in the stream's status; the
  /// only change to the area is its settings' modification stamp.
  void WriteNativeDocument(VStream& stream, bool talo);
  /// Replaces the area by the native document at the stream's position,
  /// in either byte order. Throws LumoLanguageErrorKind: 20, 21 and 24
  /// from the head leave the area untouched; a later failure leaves what
  /// was read.
  void ReadNativeDocument(VStream& stream);
  /// Loads the template named after the area's document into the area,
  /// through the host or from disk; its failures are silent.
  void LoadTemplate();
  /// The print record; null until one is made or read.
  VWinPrintRecord* GetPrintRecord() const { return printRecord_.get(); }
  /// Takes the record (null for none); the one kept before is deleted.
  void SetPrintRecord(VWinPrintRecord* record);
  /// Copies the page setup and sets the changed flag, so the window
  /// redraws the area.
  void SetPageSetup(const PageSetup& setup);

 private:
  std::unique_ptr<VWinPrintRecord> printRecord_;
  // --- End of Documents ---

  // --- Printing ---
 public:
  /// Prints the print ranges (else the used content) in pages. Page 0: every
  /// page, or those chosen in the print dialog; page n alone without a
  /// picture; with one, page n drawn into a new metafile picture stored
  /// there. Cancelled dialogs end the job quietly. Throws
  /// LumoLanguageErrorKind 81 when nothing can be printed.
  void Print(bool askPageSetup, bool askPrintDialog, int32_t pageNumber,
             std::unique_ptr<VPictureShape>* outPicture, bool drawCells);
  /// The print record, made on first use.
  VWinPrintRecord& PrintRecord();
  /// The pages the last job counted; kUncountedPages when it counted none.
  int32_t LastPageCount() const { return lastPageCount_; }
  /// Raised once by every print job.
  uint32_t PrintStamp() const { return printStamp_; }
  /// Prints the formula cells column by column, then the named cells.
  void PrintCellListing();
  /// Inverts the show-page-breaks option; the window redraws.
  void TogglePageBreaks();
  /// The record's paper in screen pixels.
  void PaperSizeInPixels(int32_t& width, int32_t& height);
  /// The paper less the larger margins and the headings, less 6 each way.
  void PrintableSizeInPixels(int32_t& width, int32_t& height);
  /// One page of the host's printing: the used columns and the rows given,
  /// at (3, 3), without margins, header or footer.
  void DrawPrintPage(VGraphicsPort& port, int32_t firstRow, int32_t lastRow);

 private:
  friend class PrintJob;
  int32_t lastPageCount_ = PageSetup::kUncountedPages;
  uint32_t printStamp_ = 0;
  /// While a job draws its pages, the stamp of the cells drawn without a
  /// pane (0 otherwise): above the redraw limit, so that every page draws
  /// its own cells, title rows included, while a neighbour's text that
  /// runs over is drawn once.
  uint32_t printCycleStamp_ = 0;
  // --- End of Printing ---

  // --- SYLK exchange ---
 public:
  /// Imports SYLK text from the stream's position. Record numbers add the
  /// offsets; formats off leaves attributes, options and defaults as they
  /// are (column widths still apply); resetFirst applies the window kind's
  /// defaults first. Throws LumoLanguageErrorKind 22 when the first record
  /// is not "ID"; cells placed before a failure stay.
  void ReadSylk(VStream& stream, int32_t columnOffset, int32_t rowOffset, bool applyFormats,
                bool resetFirst);
  /// The rectangle a SYLK text covers, from (columnOffset + 1, rowOffset + 1)
  /// on, clipped to the grid. Reads up to "E"; nothing when the first record
  /// is not "ID". The stream is left where the pass stopped.
  void SylkExtent(VStream& stream, CellRect& extent, int32_t columnOffset, int32_t rowOffset);
  /// Writes the values of the output ranges (when asked and there are
  /// some) or of (1, 1) to the used extent as SYLK. Failures stay in the
  /// stream's status.
  void WriteSylk(VStream& stream, bool outputRangesOnly);
  /// A SYLK colour number as a standard colour index (0 for unknown ones).
  static int16_t SylkColorIndex(int32_t number);
  /// A "P" format number of programs 2 and 3 (A) or 6 (B) into the first
  /// or fourth display-format short; other numbers change nothing.
  static void MapSylkFormatA(int32_t number, CellAttributes& attributes);
  static void MapSylkFormatB(int32_t number, CellAttributes& attributes);
  /// The default column width becomes width times the width of "M" in the
  /// default cell font; nothing when width < 1.
  void SetDefaultWidthInChars(int32_t width);

 private:
  /// What an import keeps from record to record, with the record at hand.
  struct SylkImport;
  // The record handlers, one per record type.
  void ReadSylkCell(SylkImport& import);
  void ReadSylkFormat(SylkImport& import);
  void ReadSylkFont(SylkImport& import);
  void ReadSylkOptions(SylkImport& import);
  void ReadSylkName(SylkImport& import);
  // --- End of SYLK exchange ---

  // --- Text and host report exchange ---
 public:
  /// Imports tab-delimited text: "MTXT" reads the Mac character set,
  /// "????" reads text starting with "ID;" as SYLK, anything else Windows
  /// text. The window kind's defaults come first; the area is not emptied.
  void ImportText(VStream& stream, uint32_t type);
  /// Writes the display texts of the output ranges (when asked and there
  /// are some) or of (1, 1) to the used extent, TAB after every cell, CR LF
  /// after every row; nothing when no cell is used.
  void WriteText(VStream& stream, bool outputRangesOnly);
  /// Asks for a table, has the host run the report definition held in the
  /// rest of the stream and pastes its SYLK answer at the current cell.
  /// Throws LumoLanguageErrorKind 23 when the host refuses the definition.
  void ImportHostReport(VStream& stream);
  /// Pastes SYLK text so that its cell (1, 1) lands on (column, row),
  /// clearing what it covers first and inserting rows when asked. Answers
  /// 0, the kind of a LumoLanguageErrorKind raised while reading, or 1 for
  /// any other failure; never throws.
  int32_t PasteSylk(VStream& stream, int32_t column, int32_t row, bool applyFormats,
                    bool insertRows);
  /// Runs the area's host report request and reads its SYLK answer at the
  /// current cell. Error kinds are dropped.
  void ImportHostReportData();
  /// The area's host report request, or null.
  VHostReport* HostReportRequest() const { return hostReportRequest_.get(); }
  /// Takes the request; the one held before is deleted unless it is the
  /// same object.
  void SetHostReportRequest(VHostReport* request);

 private:
  /// What the writers walk: the output ranges when asked and there are
  /// some, else (1, 1) to the used extent (with drawings: to the extent
  /// of cells, pictures and lines); empty when nothing is there.
  CellRectList ExportRanges(bool outputRangesOnly, bool withDrawings = false);
  std::unique_ptr<VHostReport> hostReportRequest_;
  // --- End of Text and host report exchange ---

  // --- Legacy documents ---
 public:
  /// Replaces the area by the older chunked document ("NVss", either byte
  /// order) at the stream's position. Throws LumoLanguageErrorKind: 21 from
  /// the signature leaves the area untouched; 25 and 18 later leave what
  /// was rebuilt so far.
  void ReadLegacyDocument(VStream& stream);

 private:
  /// What a legacy read keeps from chunk to chunk.
  struct LegacyImport;
  // The parts of the document, in the order it holds them.
  void ReadLegacyHeader(LegacyImport& import);
  void ReadLegacySizes(LegacyImport& import);
  void ReadLegacyRanges(LegacyImport& import);
  void ReadLegacyStyles(LegacyImport& import);
  void ReadLegacyCells(LegacyImport& import);
  void ApplyLegacyStyleRects(LegacyImport& import);
  void ReadLegacyNames(LegacyImport& import);
  void ReadLegacyObjects(LegacyImport& import);
  void ReadLegacyPicture(LegacyImport& import, const CellRect& stated);
  void ReadLegacyPageParts(LegacyImport& import);
  void ReadLegacyPrintPreferences(LegacyImport& import);
  /// One content of "DATA" for the cell; null for an entry that gives
  /// none.
  CellContent* LegacyCellContent(LegacyImport& import, const std::vector<uint8_t>& pool,
                                 int32_t reference, int32_t column, int32_t row);
  /// The attributes of a packed style (20 bytes in the machine's order),
  /// its format code resolved against the custom format texts (Mac bytes),
  /// adding the text to the area's formats when missing.
  CellAttributes LegacyStyleAttributes(const uint8_t (&packed)[CellAttributes::kLegacyStyleSize],
                                       const std::vector<std::string>& formatTexts);
  // --- End of Legacy documents ---

  // --- HTML export ---
 public:
  /// Writes the area as an HTML page, one table per range: the output
  /// ranges when asked and there are some, else (1, 1) to the content
  /// extent. Failures stay in the stream's status.
  void WriteHtml(VStream& stream, bool outputRangesOnly);
  /// Appends the CSS value of one line: "k solid " or "double ", its
  /// colour, ";".
  void WriteBorderCss(const BorderSpec& border, VString& text);
  // --- End of HTML export ---

  // --- Document files ---
 public:
  /// Takes the file and loads or imports it by type; a native document
  /// adopts the file unless keepFile. Throws LumoLanguageErrorKind (19 the
  /// file cannot be read, 23 a type it does not read, the readers' kinds);
  /// the area stays empty after a failure in opening.
  void OpenDocumentByType(VFileItem* file, uint32_t type, bool keepFile);
  /// Reads an open stream by type; unknown types do nothing.
  void OpenStreamByType(VStream& stream, uint32_t type);
  /// Writes the area into the file (kept by the caller) by type; 0 takes
  /// the file's own type. False when nothing was written.
  bool ExportByType(VFileItem& file, uint32_t type);
  /// Asks for a file and writes the area; false when cancelled or nothing
  /// was written.
  bool SaveDocumentAs(bool html, bool asTemplate);
  /// Saves into the document file, asking for one when there is none;
  /// false when nothing was written.
  bool SaveDocument();
  /// Offers to save unsaved changes, then empties the area with the window
  /// kind's defaults; false when cancelled or the save failed.
  bool CloseDocument(int32_t windowKind);
  /// 0 save, 1 cancel, anything else discard; 2 without asking when the
  /// ask-before-closing option is off.
  int16_t AskSaveChanges(int16_t mode);
  /// Stores the area as the template named after the document.
  void SaveTemplate();
  /// The window's open command: a document chosen in the open dialog
  /// replaces the area's, after the changes are saved or given up. A file
  /// of a type the area adopts must open for writing. A document that
  /// cannot be read leaves the area empty with its kind's layout. False
  /// when cancelled before anything was read.
  bool OpenDocumentCommand();
  /// The area's document file, or null.
  VFileItem* GetDocumentFile() const { return documentFile_.get(); }

 private:
  /// The save dialog of the id proposing the document's name with the
  /// type; tells a running routine the path chosen. The file (the
  /// caller's) carries the chosen type and the creator of our documents.
  VFileItem* RunDocumentSaveDialog(int16_t id, uint32_t type);
  /// Makes the saved file the document file, open, with the window titled
  /// by its name and the changes saved.
  void AdoptSavedFile(std::unique_ptr<VFileItem> file);
  /// Reopens the document file after it was closed for a save.
  void ReopenDocumentFile();

  std::unique_ptr<VFileItem> documentFile_;
  // --- End of Document files ---

  // --- Native reading ---
 public:
  /// The table link's place in a document: a long, and after "DYNR" a link
  /// read into a temporary one whose table and first row (not its stored
  /// row count) the area's new link takes, whose sources go into their
  /// columns, and then the refresh from the host table. Any other long
  /// reads nothing more. Raises what the link's reader raises.
  void ReadTableLinkPart(VStream& stream);

 private:
  /// The column (rows: row) size entries and, from the version that has
  /// them, the titles; a number below 1 is dropped.
  void ReadDocumentSizes(VStream& stream, bool rows, int32_t pixelsPerInch);
  void ReadDocumentTitles(VStream& stream, bool rows);
  /// The cell records; a cut inside them raises 25.
  void ReadDocumentCells(VStream& stream, bool lumo, uint32_t version);
  void ReadDocumentCell(VStream& stream, bool lumo, uint32_t version, FormulaImageRef& lastBlock);
  void ReadDocumentDisplayOptions(VStream& stream);
  void ReadDocumentSelection(VStream& stream);
  /// The tagged blocks up to the long 0.
  void ReadDocumentBlocks(VStream& stream);
  void ReadPaneBlock(VStream& stream, bool rows);
  void ReadBreakBlock(VStream& stream, bool rows);
  void ReadPreferencesBlock(VStream& stream);
  /// The cells the column stores still hold once the counts are 0.
  void RemoveCellsPastCounts();
  // --- End of Native reading ---

 private:
  // Last, so that the steps go before the tables and lists they may name.
  UndoManager undo_;
};
