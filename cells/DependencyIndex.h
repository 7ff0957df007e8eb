#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/memory/VStreamable.h"

class CellArea;
class VCellRange;
class VString;
struct FormulaRef;

/// A formula cell to tell of a change: its area and position.
struct DependentCell {
  CellArea* area = nullptr;
  int32_t column = 0;
  int32_t row = 0;
  bool operator==(const DependentCell&) const = default;
};

/// A change as the notifications describe it. A cell is a block of one;
/// columns leave the rows unused and rows the columns. The linked rows are
/// those of the changed area, (0, 0) without a table link.
struct DependencyChange {
  enum Kind : uint8_t { kCell = 0, kBlock = 1, kRange = 2, kColumns = 3, kRows = 4 };
  Kind kind = kCell;
  int32_t firstColumn = 0;
  int32_t lastColumn = 0;
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  int32_t firstLinkedRow = 0;
  int32_t lastLinkedRow = 0;

  static DependencyChange Cell(int32_t column, int32_t row, int32_t firstLinked, int32_t lastLinked);
  static DependencyChange Block(int32_t firstColumn, int32_t lastColumn, int32_t firstRow,
                                int32_t lastRow);
  static DependencyChange Range(const VCellRange& range, int32_t firstLinked, int32_t lastLinked);
  static DependencyChange Columns(int32_t firstColumn, int32_t lastColumn, int32_t firstLinked,
                                  int32_t lastLinked);
  static DependencyChange Rows(int32_t firstRow, int32_t lastRow);
};

/// Which formula cells of an area read which cells: the volatile keys, the
/// cell, column-index and block references into the area itself, and the
/// references and keys into other areas, kept under the area name they give.
/// Registration and removal are logarithmic; a notification costs time in
/// proportion to the entries it matches. Dependents are told through the
/// process's change wave, in list order (cell, block, then column-index
/// entries, each ascending by dependent, repeats kept), then the matches
/// that other registered areas hold for this area's name.
class DependencyIndex : public VStreamable {
 public:
  explicit DependencyIndex(CellArea& area);
  DependencyIndex(const DependencyIndex&) = delete;
  DependencyIndex& operator=(const DependencyIndex&) = delete;
  ~DependencyIndex() override;

  CellArea& GetArea() const { return area_; }

  // --- Registration: references into the index's own area -----------------
  void AddVolatile(int32_t column, int32_t row);
  void MoveVolatile(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow);
  void AddCellReference(int32_t column, int32_t row, const FormulaRef& reference);
  void AddRangeReference(int32_t column, int32_t row, const FormulaRef& first,
                         const FormulaRef& second);
  void MoveCellReference(int32_t oldColumn, int32_t oldRow, int32_t newColumn, int32_t newRow,
                         const FormulaRef& oldReference, const FormulaRef& newReference);
  void MoveRangeReference(int32_t oldColumn, int32_t oldRow, int32_t newColumn, int32_t newRow,
                          const FormulaRef& oldFirst, const FormulaRef& oldSecond,
                          const FormulaRef& newFirst, const FormulaRef& newSecond);

  // --- Registration: references into the area of that name -----------------
  void AddCellReference(int32_t column, int32_t row, VString& areaName,
                        const FormulaRef& reference);
  void AddRangeReference(int32_t column, int32_t row, VString& areaName, const FormulaRef& first,
                         const FormulaRef& second);
  void MoveCellReference(int32_t oldColumn, int32_t oldRow, int32_t newColumn, int32_t newRow,
                         VString& areaName, const FormulaRef& oldReference,
                         const FormulaRef& newReference);
  void MoveRangeReference(int32_t oldColumn, int32_t oldRow, int32_t newColumn, int32_t newRow,
                          VString& areaName, const FormulaRef& oldFirst,
                          const FormulaRef& oldSecond, const FormulaRef& newFirst,
                          const FormulaRef& newSecond);
  /// A formula that reads a named cell of that area: told of every change
  /// of it. Kept once per dependent and name.
  void AddAreaKey(int32_t column, int32_t row, VString& areaName);
  void MoveAreaKey(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow,
                   VString& areaName);

  /// Every entry of the dependent, of its own area and of others.
  void RemoveDependent(int32_t column, int32_t row);
  void Clear();

  // --- Matching: appends the dependents in notification order --------------
  void CollectVolatile(std::vector<DependentCell>& out) const;
  /// The references into the own area that the change meets.
  void Collect(const DependencyChange& change, std::vector<DependentCell>& out) const;
  /// The references into the area named areaName that the change meets,
  /// then the keys under that name. Names compare as the package's area
  /// registry compares them.
  void CollectForeign(VString& areaName, const DependencyChange& change,
                      std::vector<DependentCell>& out) const;

  // --- Notification through the change wave --------------------------------
  // Each answers whether a dependent with a content was told. Called while a
  // wave runs, it queues its scan on the wave and answers false.
  bool NotifyAll(int64_t stamp);
  bool NotifyCellChanged(int32_t column, int32_t row, int32_t firstLinkedRow,
                         int32_t lastLinkedRow, int64_t stamp);
  bool NotifyBlockChanged(int32_t firstColumn, int32_t lastColumn, int32_t firstRow,
                          int32_t lastRow, int64_t stamp);
  bool NotifyRangeChanged(const VCellRange& range, int32_t firstLinkedRow, int32_t lastLinkedRow,
                          int64_t stamp);
  bool NotifyColumnsChanged(int32_t firstColumn, int32_t lastColumn, int32_t firstLinkedRow,
                            int32_t lastLinkedRow, int64_t stamp);
  bool NotifyRowsChanged(int32_t firstRow, int32_t lastRow, int64_t stamp);

  /// Scans over the index are open: changing its entries then is a fault
  /// and fails loudly.
  void BeginScan() const { ++openScans_; }
  void EndScan() const { --openScans_; }
  bool HasOpenScans() const { return openScans_ > 0; }

 private:
  struct Entries;

  CellArea& area_;
  std::unique_ptr<Entries> entries_;
  mutable int32_t openScans_ = 0;
};
