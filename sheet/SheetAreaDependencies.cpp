/*
 * Records which cells read which others, and turns changes of cells, ranges, columns and rows into
 * notices to the readers. Registrations go on to dependencies_, with overloads for references that
 * name an area. A change goes there too, with a stamp that marks one round of notices.
 * NotifyCellChanged is the one notifier that waits: while automatic recalculation is off it fills
 * pendingChanges_, which RecalculateCells later works off under a single stamp.
 */
#include <algorithm>
#include <vector>

#include "cells/CellContent.h"
#include "cells/CellPositionList.h"
#include "cells/NextChangeStamp.h"
#include "grid/CellRangeIterator.h"
#include "grid/VCellRange.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/SheetArea.h"

namespace {

// The largest 32-bit value; its negative less one is the smallest, which LastOfBand uses as the
// lower bound.
constexpr int32_t kLargestCoordinate = 2147483647;

/// The last of count from first, kept inside 32 bits.
int32_t LastOfBand(int32_t first, int32_t count) {
  // Summed in 64 bits and then clamped. First 4 and count 3 give 6; first 2147483642 and count 100
  // would give 2147483741 and end at 2147483647. A count of 0 gives the place before first.
  const int64_t last = int64_t{first} + count - 1;
  return static_cast<int32_t>(std::clamp<int64_t>(last, -kLargestCoordinate - 1, kLargestCoordinate));
}

}  // namespace

// Without a running list of open areas this does nothing, and the area stays unlisted.
void SheetArea::EnterOpenAreas() {
  if (OpenSheetAreas* areas = OpenSheetAreas::GetRunning()) areas->AddArea(this);
}

// Asks for the running list anew, so an area that outlives the list leaves nothing.
void SheetArea::LeaveOpenAreas() {
  if (OpenSheetAreas* areas = OpenSheetAreas::GetRunning()) areas->RemoveArea(this);
}

// Gives 0 and 0 without a link. A link of 10 rows from row 5 gives 5 and 14; one without rows
// gives 5 and 0.
void SheetArea::GetLinkedRows(int32_t* first, int32_t* last) const {
  *first = 0;
  *last = 0;
  if (!tableLink_) return;
  *first = tableLink_->GetFirstRow();
  // A link without rows still names its first row.
  if (tableLink_->GetRowCount() > 0) *last = LastOfBand(*first, tableLink_->GetRowCount());
}

// The column and row are those of the reading formula; the reference is what it reads.
void SheetArea::AddCellDependency(int32_t column, int32_t row, const FormulaRef& reference) {
  dependencies_.AddCellReference(column, row, reference);
}

void SheetArea::AddRangeDependency(int32_t column, int32_t row, const FormulaRef& first,
                                   const FormulaRef& second) {
  dependencies_.AddRangeReference(column, row, first, second);
}

void SheetArea::MoveCellDependency(int32_t column, int32_t row, int32_t newColumn, int32_t newRow,
                                   const FormulaRef& oldReference,
                                   const FormulaRef& newReference) {
  dependencies_.MoveCellReference(column, row, newColumn, newRow, oldReference, newReference);
}

void SheetArea::MoveRangeDependency(int32_t column, int32_t row, int32_t newColumn,
                                    int32_t newRow, const FormulaRef& oldFirst,
                                    const FormulaRef& oldSecond, const FormulaRef& newFirst,
                                    const FormulaRef& newSecond) {
  dependencies_.MoveRangeReference(column, row, newColumn, newRow, oldFirst, oldSecond, newFirst,
                                   newSecond);
}

// Registers the cell as volatile: it is told on every NotifyAll, whichever cell has changed.
void SheetArea::FindOrAddDependencyKey(int32_t column, int32_t row) {
  dependencies_.AddVolatile(column, row);
}

void SheetArea::MoveDependencyKey(int32_t fromColumn, int32_t fromRow, int32_t toColumn,
                                  int32_t toRow) {
  dependencies_.MoveVolatile(fromColumn, fromRow, toColumn, toRow);
}

void SheetArea::RemoveDependencies(SheetArea* area, int32_t column, int32_t row) {
  // The registrations of another area's cell are that area's own.
  if (area && area != this) return;
  dependencies_.RemoveDependent(column, row);
}

// The overloads with areaName serve formulas that read another area by name. The entry is kept in
// the index of the reader's area, not in that of the area named.
void SheetArea::AddCellDependency(int32_t column, int32_t row, VString& areaName,
                                  const FormulaRef& reference) {
  dependencies_.AddCellReference(column, row, areaName, reference);
}

void SheetArea::AddRangeDependency(int32_t column, int32_t row, VString& areaName,
                                   const FormulaRef& first, const FormulaRef& second) {
  dependencies_.AddRangeReference(column, row, areaName, first, second);
}

void SheetArea::MoveCellDependency(int32_t column, int32_t row, int32_t newColumn, int32_t newRow,
                                   VString& areaName, const FormulaRef& oldReference,
                                   const FormulaRef& newReference) {
  dependencies_.MoveCellReference(column, row, newColumn, newRow, areaName, oldReference,
                                  newReference);
}

void SheetArea::MoveRangeDependency(int32_t column, int32_t row, int32_t newColumn,
                                    int32_t newRow, VString& areaName, const FormulaRef& oldFirst,
                                    const FormulaRef& oldSecond, const FormulaRef& newFirst,
                                    const FormulaRef& newSecond) {
  dependencies_.MoveRangeReference(column, row, newColumn, newRow, areaName, oldFirst, oldSecond,
                                   newFirst, newSecond);
}

// With a name the cell hears of changes anywhere in that area, not just at one reference.
void SheetArea::FindOrAddDependencyKey(int32_t column, int32_t row, VString& areaName) {
  dependencies_.AddAreaKey(column, row, areaName);
}

void SheetArea::MoveDependencyKey(int32_t fromColumn, int32_t fromRow, int32_t toColumn,
                                  int32_t toRow, VString& areaName) {
  dependencies_.MoveAreaKey(fromColumn, fromRow, toColumn, toRow, areaName);
}

// A false result may mean that the change only waits. The stamp given is then dropped, since the
// flush draws its own, and a cell that changes twice is queued twice.
bool SheetArea::NotifyCellChanged(int32_t column, int32_t row, int64_t stamp) {
  if (!autoRecalculate_) {
    pendingChanges_.Append(CellPosition{column, row});
    return false;
  }
  int32_t firstLinked = 0;
  int32_t lastLinked = 0;
  GetLinkedRows(&firstLinked, &lastLinked);
  return dependencies_.NotifyCellChanged(column, row, firstLinked, lastLinked, stamp);
}

// Does not look at autoRecalculate_, so ranges are told at once even while single cells wait.
bool SheetArea::NotifyRangeChanged(const VCellRange& range, int64_t stamp) {
  int32_t firstLinked = 0;
  int32_t lastLinked = 0;
  GetLinkedRows(&firstLinked, &lastLinked);
  return dependencies_.NotifyRangeChanged(range, firstLinked, lastLinked, stamp);
}

void SheetArea::NotifyCellsMoved(const VCellRange& range) {
  // Cut to the sheet first, so that the walk stays within existing columns and rows.
  VCellRange cells = range;
  cells.firstColumn = std::max(cells.firstColumn, 1);
  cells.firstRow = std::max(cells.firstRow, 1);
  cells.lastColumn = std::min(cells.lastColumn, ColumnCount());
  cells.lastRow = std::min(cells.lastRow, RowCount());
  if (cells.IsEmpty()) return;
  // Collected first: a notice may reach formulas anywhere.
  std::vector<CellPosition> formulas;
  CellRangeIterator walk(*this, cells);
  for (VGridItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    CellContent* content = item->AsContent();
    if (content != nullptr && content->IsFormula()) {
      formulas.push_back({walk.CurrentColumn(), walk.CurrentRow()});
    }
  }
  // One stamp serves both the moved formulas and the readers of the range, so a formula reached
  // both ways can tell the second notice as a repeat.
  const int64_t stamp = NextChangeStamp();
  for (const CellPosition& at : formulas) {
    // Looked up again, because an earlier notice may have emptied or replaced the cell since the
    // walk.
    VGridItem* item = GetCell(at.column, at.row);
    if (CellContent* content = item ? item->AsContent() : nullptr) {
      content->DependencyNotice(*this, at.column, at.row, stamp);
    }
  }
  NotifyRangeChanged(cells, stamp);
}

void SheetArea::NotifyColumnsChanged(int32_t first, int32_t count) {
  int32_t firstLinked = 0;
  int32_t lastLinked = 0;
  GetLinkedRows(&firstLinked, &lastLinked);
  dependencies_.NotifyColumnsChanged(first, LastOfBand(first, count), firstLinked, lastLinked,
                                     NextChangeStamp());
}

void SheetArea::NotifyRowsChanged(int32_t first, int32_t count) {
  dependencies_.NotifyRowsChanged(first, LastOfBand(first, count), NextChangeStamp());
}

void SheetArea::NotifyLinkedColumnsChanged(int32_t firstColumn, int32_t lastColumn) {
  int32_t firstLinked = 0;
  int32_t lastLinked = 0;
  GetLinkedRows(&firstLinked, &lastLinked);
  dependencies_.NotifyBlockChanged(firstColumn, lastColumn, firstLinked, lastLinked,
                                   NextChangeStamp());
}

// Setting the same state again returns early, without a flush. Switching off only sets the flag;
// switching on delivers what has waited.
void SheetArea::SetAutoRecalculate(bool on) {
  const uint8_t flag = on ? 1 : 0;
  if (flag == autoRecalculate_) return;
  autoRecalculate_ = flag;
  if (on) Recalculate(false);
}

// The pictures come last, after the cells have been dealt with.
void SheetArea::Recalculate(bool full) {
  RecalculateCells(full);
  pictures_.RefreshAll();
}

void SheetArea::RecalculateCells(bool full) {
  if (full) {
    DropFormulaResults();
    Invalidate(kRedrawLater);
    return;
  }
  // The switch comes back as it was, even when a notice throws.
  struct Restore {
    // Refers to the member itself, while saved keeps its value from before it is set to 1 below.
    uint8_t& flag;
    uint8_t saved;
    ~Restore() { flag = saved; }
  } restore{autoRecalculate_, autoRecalculate_};
  // Must be on for the flush: otherwise NotifyCellChanged would queue each waiting cell again
  // instead of telling its readers.
  autoRecalculate_ = 1;
  const int64_t stamp = NextChangeStamp();
  dependencies_.NotifyAll(stamp);
  // Fixed before the loop, so cells queued by a notice during the flush are not told in this
  // round.
  const int32_t count = pendingChanges_.Count();
  for (int32_t i = 1; i <= count; ++i) {
    const CellPosition cell = pendingChanges_.GetAt(i);
    NotifyCellChanged(cell.column, cell.row, stamp);
  }
  // A notice that switched the recalculation off meanwhile queued cells of
  // a later flush.
  if (pendingChanges_.Count() == count) {
    pendingChanges_.RemoveAll(true);
    return;
  }
  // Takes the told entries off the front. If 3 were told and 2 came in meanwhile, three removals
  // of entry 1 leave those 2.
  for (int32_t i = 0; i < count; ++i) pendingChanges_.RemoveAt(1, true);
}
