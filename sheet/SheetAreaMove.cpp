#include <algorithm>
#include <cstdint>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/RangeAttributeStore.h"
#include "cells/SharedAttributes.h"
#include "grid/VCellRange.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "sheet/BordersUndoAction.h"
#include "sheet/CellContentUndoAction.h"
#include "sheet/NamedCellsUndoAction.h"
#include "sheet/RangeAttributesUndoAction.h"
#include "sheet/SelectionUndoAction.h"
#include "sheet/SheetArea.h"
#include "sheet/UndoManager.h"

namespace {

// Every field of the range attributes.
constexpr uint16_t kAllFields = 0xFFFF;

// A move takes one or two selected ranges.
constexpr int32_t kMostMovedRanges = 2;

CellContent* ContentOf(VGridItem* item) { return item != nullptr ? item->AsContent() : nullptr; }

// The last cell of the column within first..last, or 0.
int32_t LastCellRowWithin(VGridColumn& record, int32_t first, int32_t last) {
  int32_t row = last;
  if (record.GetCell(last) == nullptr && record.PreviousCell(last, &row) == nullptr) return 0;
  return row >= first ? row : 0;
}

/// One move of a rectangle of cells: the walk, the cells it carries and
/// the runs of attributes it lays down behind them.
class RangeMove {
 public:
  RangeMove(SheetArea& area, const VCellRange& walked, int64_t columnShift, int64_t rowShift,
            int32_t kind)
      : area_(area),
        walked_(walked),
        columnShift_(columnShift),
        rowShift_(rowShift),
        kind_(kind) {}

  /// Columns are the outer loop; left to right unless the target lies to
  /// the right over the source, top to bottom unless it lies below.
  void Walk(const VCellRange& source) {
    const VCellRange target = Target(walked_);
    bool rightToLeft = false;
    bool bottomToTop = false;
    if (target.Intersects(source) &&
        !target.ContainsCell(walked_.firstColumn, walked_.firstRow)) {
      bottomToTop = true;
      rightToLeft = !target.ContainsCell(walked_.firstColumn, walked_.lastRow);
    }
    const int32_t columnStep = rightToLeft ? -1 : 1;
    const int32_t rowStep = bottomToTop ? -1 : 1;
    const int32_t firstColumn = rightToLeft ? walked_.lastColumn : walked_.firstColumn;
    const int32_t firstRow = bottomToTop ? walked_.lastRow : walked_.firstRow;
    const int64_t columns = int64_t{walked_.lastColumn} - walked_.firstColumn + 1;
    const int64_t rows = int64_t{walked_.lastRow} - walked_.firstRow + 1;
    for (int64_t i = 0; i < columns; ++i) {
      const auto column = static_cast<int32_t>(firstColumn + i * columnStep);
      for (int64_t j = 0; j < rows; ++j) {
        MoveCell(column, static_cast<int32_t>(firstRow + j * rowStep), j == 0);
      }
      ApplyRun();
    }
  }

 private:
  VCellRange Target(const VCellRange& range) const {
    return VCellRange(static_cast<int32_t>(range.firstColumn + columnShift_),
                      static_cast<int32_t>(range.firstRow + rowShift_),
                      static_cast<int32_t>(range.lastColumn + columnShift_),
                      static_cast<int32_t>(range.lastRow + rowShift_));
  }

  void MoveCell(int32_t column, int32_t row, bool firstOfColumn) {
    const auto toColumn = static_cast<int32_t>(column + columnShift_);
    const auto toRow = static_cast<int32_t>(row + rowShift_);
    UndoManager& undo = area_.GetUndoManager();
    CellAttributes carried;
    if (CellContent* source = ContentOf(area_.GetCell(column, row))) {
      if (const SharedAttributes* own = source->GetAttributes()) {
        carried.CopyFrom(own->GetAttributes());
      }
      if (undo.IsRecording()) {
        undo.AddAction(area_, new CellContentUndoAction(area_, column, row, true));
        undo.AddAction(area_, new CellContentUndoAction(area_, toColumn, toRow, true));
      }
      // Taken out whole, so that a formula keeps its compiled self; the
      // column record may go with it, so nothing of it is held.
      area_.SetCell(column, row, nullptr, false);
      area_.CompactColumn(column);
      area_.SetCellContent(toColumn, toRow, source, true);
      area_.SetModified();
    } else if (area_.GetCell(toColumn, toRow) != nullptr) {
      if (undo.IsRecording()) {
        undo.AddAction(area_, new CellContentUndoAction(area_, toColumn, toRow, true));
      }
      area_.SetCellContent(toColumn, toRow, nullptr, true);
      area_.SetModified();
    }
    CellAttributes ranged;
    if (area_.GetRangeAttributesAt(ranged, column, row, false)) {
      carried.InheritFrom(ranged, false);
      area_.ClearRangeAttributesInRect(CellRect(column, row, column, row), kAllFields);
    }
    Extend(toColumn, toRow, carried, firstOfColumn);
  }

  // Runs along a column are laid down as one rectangle only when closing
  // up rows; otherwise every cell is laid down on its own.
  void Extend(int32_t column, int32_t row, const CellAttributes& carried, bool firstOfColumn) {
    if (!firstOfColumn && kind_ == SheetArea::kMoveShiftUp && carried.Equals(run_)) {
      runRect_.firstRow = std::min(runRect_.firstRow, row);
      runRect_.lastRow = std::max(runRect_.lastRow, row);
      return;
    }
    if (!firstOfColumn) ApplyRun();
    run_ = carried;
    runRect_ = CellRect(column, row, column, row);
  }

  // A run that only repeats the defaults is not laid down.
  void ApplyRun() {
    if (run_.Matches(area_.GetDefaultAttributes())) return;
    area_.ApplyAttributesToRect(runRect_, run_);
  }

  SheetArea& area_;
  VCellRange walked_;
  int64_t columnShift_;
  int64_t rowShift_;
  int32_t kind_;
  CellAttributes run_;
  CellRect runRect_;
};

}  // namespace

void SheetArea::MoveRange(const VCellRange& source, int32_t column, int32_t row, int32_t kind) {
  VCellRange moved = source;
  moved.lastColumn = std::min(moved.lastColumn, ColumnCount());
  moved.lastRow = std::min(moved.lastRow, RowCount());
  if (moved.IsEmpty()) return;

  if (kind == kMoveShiftLeft || kind == kMoveShiftUp) {
    // Only the used part closes up: the last stored cell, raised over the
    // range rectangles that reach into the range.
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    for (int32_t at = std::max(moved.firstColumn, 1); at <= moved.lastColumn; ++at) {
      auto* record = static_cast<VGridColumn*>(ColumnStore().FindFrom(at));
      if (record == nullptr || at > moved.lastColumn) break;
      lastColumn = at;
      lastRow = std::max(lastRow, LastCellRowWithin(*record, moved.firstRow, moved.lastRow));
      if (at == moved.lastColumn) break;
    }
    const CellRect movedRect(moved.firstColumn, moved.firstRow, moved.lastColumn, moved.lastRow);
    for (int32_t i = 1; i <= rangeAttributes_.Count(); ++i) {
      const CellRect rect = rangeAttributes_.GetAt(i).rect;
      if (!rect.Intersects(movedRect)) continue;
      lastColumn = std::max(lastColumn, std::min(rect.lastColumn, moved.lastColumn));
      lastRow = std::max(lastRow, std::min(rect.lastRow, moved.lastRow));
    }
    // Never short of the gap closed: the cells deleted that no moved cell
    // reaches are emptied by the walk too.
    const int64_t gapColumns = int64_t{moved.firstColumn} - column;
    const int64_t gapRows = int64_t{moved.firstRow} - row;
    if (gapColumns > 0) {
      lastColumn = static_cast<int32_t>(std::max<int64_t>(
          lastColumn, std::min<int64_t>(moved.firstColumn + gapColumns - 1, moved.lastColumn)));
    }
    if (gapRows > 0) {
      lastRow = static_cast<int32_t>(std::max<int64_t>(
          lastRow, std::min<int64_t>(moved.firstRow + gapRows - 1, moved.lastRow)));
    }
    if (kind == kMoveShiftLeft && lastColumn != 0) moved.lastColumn = lastColumn;
    if (kind == kMoveShiftUp && lastRow != 0) moved.lastRow = lastRow;
  }

  // Only cells of the grid move, and only to cells of the grid: the others
  // stay where they are.
  const int64_t columnShift = int64_t{column} - moved.firstColumn;
  const int64_t rowShift = int64_t{row} - moved.firstRow;
  const int64_t firstColumn = std::max<int64_t>({moved.firstColumn, 1, 1 - columnShift});
  const int64_t lastColumn = std::min<int64_t>(moved.lastColumn, ColumnCount() - columnShift);
  const int64_t firstRow = std::max<int64_t>({moved.firstRow, 1, 1 - rowShift});
  const int64_t lastRow = std::min<int64_t>(moved.lastRow, RowCount() - rowShift);
  if (firstColumn > lastColumn || firstRow > lastRow) return;
  const VCellRange walked(static_cast<int32_t>(firstColumn), static_cast<int32_t>(firstRow),
                          static_cast<int32_t>(lastColumn), static_cast<int32_t>(lastRow));

  RangeMove(*this, walked, columnShift, rowShift, kind).Walk(source);

  // The cells left behind by closing up lose their range attributes.
  if (kind == kMoveShiftUp) {
    const int64_t vacated = std::max<int64_t>(lastRow + rowShift + 1, 1);
    if (vacated <= lastRow) {
      ClearRangeAttributesInRect(CellRect(walked.firstColumn, static_cast<int32_t>(vacated),
                                          walked.lastColumn, walked.lastRow),
                                 kAllFields);
    }
  } else if (kind == kMoveShiftLeft) {
    const int64_t vacated = std::max<int64_t>(lastColumn + columnShift + 1, 1);
    if (vacated <= lastColumn) {
      ClearRangeAttributesInRect(CellRect(static_cast<int32_t>(vacated), walked.firstRow,
                                          walked.lastColumn, walked.lastRow),
                                 kAllFields);
    }
  }
}

void SheetArea::MoveSelection() {
  VCellRange moved;
  VCellRange probe;
  if (!GetSelectionRange(moved, 1) || GetSelectionRange(probe, kMostMovedRanges + 1)) return;
  if (GetSelectionRange(probe, 2) && moved.ContainsCell(CurrentColumn(), CurrentRow())) {
    moved = probe;
  }
  {
    UndoManager::GroupScope group(undo_, *this, kMoveUndoKind);
    if (undo_.IsRecording()) {
      undo_.AddAction(*this, new RangeAttributesUndoAction(*this));
      undo_.AddAction(*this, new BordersUndoAction(*this));
      undo_.AddAction(*this, new NamedCellsUndoAction(*this));
      undo_.AddAction(*this,
                      new SelectionUndoAction(*this, SelectionUndoAction::kSelectionKind));
    }
    MoveRange(moved, CurrentColumn(), CurrentRow(), kMovePlain);
  }
  SetModified();
}
