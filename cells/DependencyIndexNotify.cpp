#include <utility>

#include "cells/CellArea.h"
#include "cells/DependencyIndex.h"
#include "cells/DependencyWave.h"
#include "cells/OpenAreas.h"
#include "grid/VCellRange.h"

// The notifications: the index's own matches, then, for a change of cells
// or bands, the matches every open area holds under this area's name (this
// one too: a formula may name its own area), all told as one scan of the
// change wave.

namespace {

DependencyScan ScanOf(const DependencyIndex& index, int64_t stamp) {
  DependencyScan scan = DependencyWave::NewScan();
  scan.indexes.push_back(&index);
  scan.stamp = stamp;
  return scan;
}

/// The areas are asked in the order they were opened; their names are
/// matched now, so an area named or opened after the formula was written
/// is found all the same.
void CollectFromOpenAreas(const DependencyIndex& index, const DependencyChange& change,
                          DependencyScan& scan) {
  OpenAreas* areas = OpenAreas::GetRunning();
  if (!areas) return;
  VUniStr31& name = index.GetArea().GetName();
  const int32_t count = areas->CountAreas();
  for (int32_t i = 1; i <= count; ++i) {
    CellArea* area = areas->GetAreaAt(i);
    if (!area) continue;
    const DependencyIndex& other = area->GetDependencyIndex();
    if (&other != &index) scan.indexes.push_back(&other);
    other.CollectForeign(name, change, scan.dependents);
  }
}

bool NotifyChange(const DependencyIndex& index, const DependencyChange& change, int64_t stamp) {
  DependencyScan scan = ScanOf(index, stamp);
  index.Collect(change, scan.dependents);
  CollectFromOpenAreas(index, change, scan);
  return DependencyWave::Run(std::move(scan));
}

}  // namespace

bool DependencyIndex::NotifyAll(int64_t stamp) {
  DependencyScan scan = ScanOf(*this, stamp);
  scan.notifyAll = true;
  CollectVolatile(scan.dependents);
  return DependencyWave::Run(std::move(scan));
}

bool DependencyIndex::NotifyCellChanged(int32_t column, int32_t row, int32_t firstLinkedRow,
                                        int32_t lastLinkedRow, int64_t stamp) {
  return NotifyChange(*this, DependencyChange::Cell(column, row, firstLinkedRow, lastLinkedRow),
                      stamp);
}

bool DependencyIndex::NotifyBlockChanged(int32_t firstColumn, int32_t lastColumn,
                                         int32_t firstRow, int32_t lastRow, int64_t stamp) {
  return NotifyChange(*this, DependencyChange::Block(firstColumn, lastColumn, firstRow, lastRow),
                      stamp);
}

bool DependencyIndex::NotifyRangeChanged(const VCellRange& range, int32_t firstLinkedRow,
                                         int32_t lastLinkedRow, int64_t stamp) {
  return NotifyChange(*this, DependencyChange::Range(range, firstLinkedRow, lastLinkedRow), stamp);
}

bool DependencyIndex::NotifyColumnsChanged(int32_t firstColumn, int32_t lastColumn,
                                           int32_t firstLinkedRow, int32_t lastLinkedRow,
                                           int64_t stamp) {
  return NotifyChange(
      *this, DependencyChange::Columns(firstColumn, lastColumn, firstLinkedRow, lastLinkedRow),
      stamp);
}

bool DependencyIndex::NotifyRowsChanged(int32_t firstRow, int32_t lastRow, int64_t stamp) {
  return NotifyChange(*this, DependencyChange::Rows(firstRow, lastRow), stamp);
}
