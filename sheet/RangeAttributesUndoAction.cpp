/*
 * Holds the range attribute store and the cells' own holders as one state and, on Undo or Redo,
 * trades it for the state the area has at that moment. Capture gathers the cells during
 * construction and again in Exchange, over the same ranges, so a record has to be built before the
 * formats change.
 */
#include "sheet/RangeAttributesUndoAction.h"

#include <utility>

#include "sheet/SheetArea.h"

RangeAttributesUndoAction::RangeAttributesUndoAction(SheetArea& area)
    : UndoAction(kKind), store_(std::make_unique<RangeAttributeStore>(&area)) {
  store_->CopyFrom(area.GetRangeAttributes());
  Capture(area, cells_);
}

RangeAttributesUndoAction::RangeAttributesUndoAction(SheetArea& area,
                                                     std::vector<VCellRange> ranges)
    : UndoAction(kKind),
      store_(std::make_unique<RangeAttributeStore>(&area)),
      ranges_(std::move(ranges)),
      wholeArea_(false) {
  store_->CopyFrom(area.GetRangeAttributes());
  // Capture reads ranges_ and wholeArea_, which the initializers above have already set.
  Capture(area, cells_);
}

RangeAttributesUndoAction* RangeAttributesUndoAction::OverSelection(SheetArea& area) {
  std::vector<VCellRange> ranges;
  VCellRange range;
  // Selection ranges are numbered from 1. With nothing selected the vector stays empty and the
  // record lists no cells.
  for (int32_t n = 1; area.GetSelectionRange(range, n); ++n) ranges.push_back(range);
  return new RangeAttributesUndoAction(area, std::move(ranges));
}

void RangeAttributesUndoAction::Capture(SheetArea& area, CellAttributesList& list) const {
  if (wholeArea_) {
    area.CaptureCellAttributes(list);
    return;
  }
  for (size_t k = 0; k < ranges_.size(); ++k) {
    CellAttributesList inRange;
    area.CaptureCellAttributes(inRange, &ranges_[k]);
    for (const CellAttributesList::Entry& entry : inRange.Entries()) {
      bool listed = false;
      // With A1:B2 and B2:C3, B2 is appended for k = 0 and passed over for k = 1.
      for (size_t earlier = 0; earlier < k && !listed; ++earlier) {
        listed = ranges_[earlier].ContainsCell(entry.column, entry.row);
      }
      if (!listed) list.Append(entry.column, entry.row, entry.holder);
    }
  }
}

void RangeAttributesUndoAction::Exchange(SheetArea& area) {
  // The present state is copied first, because the restoring calls below overwrite it.
  auto present = std::make_unique<RangeAttributeStore>(&area);
  present->CopyFrom(area.GetRangeAttributes());
  CellAttributesList presentCells;
  Capture(area, presentCells);
  area.SetRangeAttributes(*store_);
  if (wholeArea_) {
    area.RestoreCellAttributes(cells_);
  } else {
    for (const VCellRange& range : ranges_) area.RestoreCellAttributes(cells_, &range);
  }
  store_ = std::move(present);
  // The list held before lets its holders go with presentCells.
  cells_.Swap(presentCells);
  area.SetModified();
}
