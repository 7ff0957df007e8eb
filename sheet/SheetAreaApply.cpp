/*
 * Reads, sets, clears, captures and restores cell attributes, which live in two layers: range
 * entries in rangeAttributes_, and holders attached to single cells, which may be shared between
 * them. defaultAttributes_ stands beneath both. An apply call goes through ApplyAttributeHolder,
 * which by cell count either visits the cells with ApplyToCell or records one range entry and then
 * strips the cells' own overlapping fields with UnsetOwnUnderRange. Holders are reference counted,
 * so a creator releases its reference once the cells have been given theirs. Code that may compact
 * cells first gathers positions and then looks each cell up again. Changes made through the
 * selection end by refreshing the formula bar's lock.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellPositionList.h"
#include "cells/CellRect.h"
#include "cells/EmptyContent.h"
#include "cells/SharedAttributes.h"
#include "grid/CellRangeIterator.h"
#include "grid/VCellRange.h"
#include "sheet/CellAttributesList.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetFormulaBar.h"

namespace {

// The selection mode a Talo document edits its cells in.
constexpr int16_t kTaloEditingSelectionMode = 9;

// Every field of the range attributes.
constexpr uint16_t kAllFields = 0xFFFF;

// From this many cells on, attributes go into one range rectangle rather
// than into every cell: formatting a column or the sheet stays one entry.
constexpr int64_t kFewestRangeCells = 7;

CellRect RectOf(const VCellRange& range) {
  return CellRect(range.firstColumn, range.firstRow, range.lastColumn, range.lastRow);
}

// Null covers both a position with no item and an item that is not content, so callers need one
// test only.
CellContent* ContentOf(VGridItem* item) { return item != nullptr ? item->AsContent() : nullptr; }

// The cells of the rectangle that have attributes of their own, column by
// column, found before any of them changes: dropping a cell may drop its
// column record under a walk.
std::vector<CellPosition> CellsWithOwnAttributes(VGridArea& area, const CellRect& rect) {
  std::vector<CellPosition> found;
  CellRangeIterator cells(area, VCellRange(rect.firstColumn, rect.firstRow, rect.lastColumn,
                                           rect.lastRow));
  for (VGridItem* item = cells.First(); item != nullptr; item = cells.Next()) {
    const CellContent* content = ContentOf(item);
    if (content != nullptr && content->GetAttributes() != nullptr) {
      found.push_back({cells.CurrentColumn(), cells.CurrentRow()});
    }
  }
  return found;
}

}  // namespace

// --- Common attributes ------------------------------------------------------------

bool SheetArea::QueryRangeAttributes(const CellRect& rect, CellAttributes& accumulated,
                                     bool& first, bool withDefaults) {
  return rangeAttributes_.Query(*this, rect, accumulated, first, withDefaults);
}

void SheetArea::GetSelectionAttributes(CellAttributes& out, bool withDefaults) {
  out.SetUnset();
  bool first = true;
  VCellRange range;
  // Selection ranges are numbered from 1, and the first number without a range ends the loop.
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
    // The same accumulator and first flag go through all the ranges, so a later range is combined
    // with the earlier ones instead of starting over. A true result ends the walk early.
    if (QueryRangeAttributes(RectOf(range), out, first, withDefaults)) return;
  }
}

// Defaults are included so that cells without attributes still contribute a locked value. Only a
// combined value of exactly 0 counts as editable. In a Talo area any mode but 9 answers false
// before attributes are read.
bool SheetArea::IsSelectionEditable() {
  if (IsTaloArea() && GetSelectionMode() != kTaloEditingSelectionMode) return false;
  CellAttributes common;
  GetSelectionAttributes(common, true);
  return common.locked == 0;
}

// --- Range attributes and the cells' own ------------------------------------------

bool SheetArea::GetRangeAttributesAt(CellAttributes& out, int32_t column, int32_t row,
                                     bool withDefaults) {
  // Without defaults, a position outside the range entries returns false and leaves out unset.
  // With defaults the result is always true. A cell's own attributes are not consulted here.
  out.SetUnset();
  if (const RangeEntry* entry = rangeAttributes_.Lookup(column, row)) {
    out.CopyFrom(entry->attributes);
    // A successful lookup is paired with this unlock, and the attributes are copied out first
    // because the entry pointer should not be used after it.
    rangeAttributes_.UnlockEntries();
    if (withDefaults) out.InheritFrom(defaultAttributes_, false);
    return true;
  }
  if (!withDefaults) return false;
  out.CopyFrom(defaultAttributes_);
  return true;
}

void SheetArea::ClearRangeAttributesInRect(const CellRect& rect, uint16_t mask) {
  rangeAttributes_.ClearFields(defaultAttributes_, rect, mask);
}

void SheetArea::ClearRangeAttributes() {
  VCellRange range;
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
    const CellRect rect = RectOf(range);
    // Both layers have to go: clearing the range entries alone would leave the cells' own
    // attributes in force, and the reverse would let the range show through.
    ClearRangeAttributesInRect(rect, kAllFields);
    for (const CellPosition& cell : CellsWithOwnAttributes(*this, rect)) {
      DropOwnAttributes(cell.column, cell.row);
    }
  }
  LockFormulaBarByCurrentCell();
}

void SheetArea::CaptureCellAttributes(CellAttributesList& list, const VCellRange* range) {
  // A null range means the whole area, here and in RestoreCellAttributes.
  CellRangeIterator cells = range != nullptr ? CellRangeIterator(*this, *range)
                                             : CellRangeIterator(*this);
  for (VGridItem* item = cells.First(); item != nullptr; item = cells.Next()) {
    const CellContent* content = ContentOf(item);
    // Cells without attributes leave no entry. On restore that absence is what tells a cell to
    // lose the attributes it has gained since.
    if (content == nullptr || content->GetAttributes() == nullptr) continue;
    list.Append(cells.CurrentColumn(), cells.CurrentRow(), content->GetAttributes());
  }
}

void SheetArea::RestoreCellAttributes(const CellAttributesList& list, const VCellRange* range) {
  // The entries by position; each is used once, and those no cell took are
  // stored as cells of their own afterwards.
  std::vector<const CellAttributesList::Entry*> entries;
  entries.reserve(list.Entries().size());
  for (const CellAttributesList::Entry& entry : list.Entries()) {
    if (range == nullptr || range->ContainsCell(entry.column, entry.row)) entries.push_back(&entry);
  }
  // Column first, then row. The sort and the binary search below must use this same order.
  auto before = [](const CellAttributesList::Entry* a, const CellAttributesList::Entry* b) {
    return a->column != b->column ? a->column < b->column : a->row < b->row;
  };
  std::stable_sort(entries.begin(), entries.end(), before);
  std::vector<bool> used(entries.size(), false);

  // Positions are gathered before anything changes, since DropOwnAttributes compacts cells and
  // could disturb a running walk.
  std::vector<CellPosition> cells;
  CellRangeIterator walk = range != nullptr ? CellRangeIterator(*this, *range)
                                            : CellRangeIterator(*this);
  for (VGridItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (ContentOf(item) != nullptr) cells.push_back({walk.CurrentColumn(), walk.CurrentRow()});
  }
  for (const CellPosition& cell : cells) {
    const CellAttributesList::Entry key{cell.column, cell.row, nullptr};
    // The search yields the first entry not before the cell, which need not be at the cell. With
    // entries at (2,5) and (3,1), cell (2,7) lands on (3,1), fails the position test and loses its
    // own attributes.
    const auto at = std::lower_bound(entries.begin(), entries.end(), &key, before);
    const bool found = at != entries.end() && (*at)->column == cell.column &&
                       (*at)->row == cell.row;
    if (!found) {
      DropOwnAttributes(cell.column, cell.row);
      continue;
    }
    used[static_cast<size_t>(at - entries.begin())] = true;
    ContentOf(GetCell(cell.column, cell.row))->SetAttributes((*at)->holder);
  }
  // Entries left over belong to positions that had no content during the walk, so an empty content
  // is created to carry the holder.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (used[i]) continue;
    SetCellContent(entries[i]->column, entries[i]->row, new EmptyContent(entries[i]->holder),
                   true);
  }
}

void SheetArea::DropOwnAttributes(int32_t column, int32_t row) {
  CellContent* content = ContentOf(GetCell(column, row));
  if (content == nullptr) return;
  // The attributes are cleared before compacting, so that CompactCell sees the cell without them.
  // Content pointers fetched earlier should not be used after this call.
  content->SetAttributes(nullptr);
  CompactCell(column, row);
}

void SheetArea::LockFormulaBarByCurrentCell() {
  SheetFormulaBar* bar = GetFormulaField();
  // While a routine runs, or when the field is absent or hidden, the lock keeps its previous
  // state.
  if (bar == nullptr || !bar->IsFieldShown() || IsRoutineRunning()) return;
  bar->SetLocked(!CurrentCellEditable());
}

// --- Applying attributes ------------------------------------------------------------

void SheetArea::ApplyAttributesToSelection(const CellAttributes& attributes) {
  // One holder serves all the selected ranges. The reference held here keeps it alive across the
  // loop and is given up afterwards.
  auto* holder = new SharedAttributes(attributes);
  VCellRange range;
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
    ApplyAttributeHolder(RectOf(range), holder, false);
  }
  SharedAttributes::Release(holder);
  LockFormulaBarByCurrentCell();
}

void SheetArea::ApplyAttributesToRect(const CellRect& rect, const CellAttributes& attributes) {
  auto* holder = new SharedAttributes(attributes);
  ApplyAttributeHolder(rect, holder, false);
  SharedAttributes::Release(holder);
}

void SheetArea::ApplyAttributeHolder(const CellRect& rect, SharedAttributes* holder,
                                     bool rangeOnly) {
  if (holder == nullptr || rect.IsEmpty()) return;
  // Widened to 64 bits before subtracting, so a huge rectangle cannot overflow. Columns 2 to 3 by
  // rows 1 to 3 give 2 * 3 = 6, which goes cell by cell; one column of 7 rows goes into a range
  // entry.
  const int64_t cellCount = (int64_t{rect.lastColumn} - rect.firstColumn + 1) *
                            (int64_t{rect.lastRow} - rect.firstRow + 1);
  if (cellCount < kFewestRangeCells) {
    SharedAttributes* current = holder;
    // ApplyToCell may release current when it switches to another holder. The extra reference
    // keeps the caller's holder alive, as its attributes are read again for each cell.
    SharedAttributes::Retain(current);
    // 64-bit counters let the loops end even when the last column or row is the largest 32-bit
    // value.
    for (int64_t column = rect.firstColumn; column <= rect.lastColumn; ++column) {
      for (int64_t row = rect.firstRow; row <= rect.lastRow; ++row) {
        current = ApplyToCell(static_cast<int32_t>(column), static_cast<int32_t>(row),
                              holder->GetAttributes(), current, rangeOnly);
      }
    }
    SharedAttributes::Release(current);
    return;
  }
  const CellAttributes record = KnownStyleRecord(holder->GetAttributes());
  rangeAttributes_.Apply(defaultAttributes_, rect, record);
  // With rangeOnly set, the cells' own attributes stay as they are.
  if (!rangeOnly) UnsetOwnUnderRange(rect, record);
}

CellAttributes SheetArea::KnownStyleRecord(const CellAttributes& record) {
  CellAttributes known = record;
  // A style id that styles_ does not know becomes unset, so the record then acts as a plain change
  // of fields and does not replace what a cell had.
  if (known.style != CellAttributes::kUnsetWord && !styles_.FindById(known.style)) {
    known.style = CellAttributes::kUnsetWord;
  }
  return known;
}

SharedAttributes* SheetArea::ApplyToCell(int32_t column, int32_t row,
                                         const CellAttributes& applied,
                                         SharedAttributes* current, bool rangeOnly) {
  // Takes over the caller's reference to current and returns the holder whose reference the caller
  // now owns, either the same one or a replacement. The caller must carry the result into the next
  // cell and release the last one.
  CellAttributes record = KnownStyleRecord(applied);
  CellContent* content = ContentOf(GetCell(column, row));
  const SharedAttributes* own = content != nullptr ? content->GetAttributes() : nullptr;
  // Setting one field keeps the others the cell had; a style replaces them.
  if (own != nullptr && record.style == CellAttributes::kUnsetWord) {
    record.InheritFrom(own->GetAttributes(), false);
  }
  CellAttributes base;
  const bool inRange = GetRangeAttributesAt(base, column, row, false);
  // The comparison below is then made against the defaults instead of the range entry, while
  // inRange still tells whether an entry covers the cell.
  if (rangeOnly) base.CopyFrom(defaultAttributes_);
  // Attributes that add nothing to what lies beneath are not stored on the cell; any it had are
  // dropped.
  if (record.Matches(base)) {
    DropOwnAttributes(column, row);
    return current;
  }
  // A style replaces all earlier fields, so the range entry must stop contributing at this one
  // cell.
  if (inRange && record.style != CellAttributes::kUnsetWord) {
    ClearRangeAttributesInRect(CellRect(column, row, column, row), kAllFields);
  }
  if (own != nullptr && own->GetAttributes().Equals(record)) return current;
  // The holder changes only when the merged record differs, so a run of cells with equal results
  // shares one. Cells that had different attributes of their own may each need a new one.
  if (!current->GetAttributes().Equals(record)) {
    SharedAttributes::Release(current);
    current = new SharedAttributes(record);
  }
  if (content != nullptr) {
    content->SetAttributes(current);
  } else {
    SetCellContent(column, row, new EmptyContent(current), true);
  }
  return current;
}

void SheetArea::UnsetOwnUnderRange(const CellRect& rect, const CellAttributes& record) {
  const bool style = record.style != CellAttributes::kUnsetWord;
  CellRect clipped = rect;
  // A rectangle may reach past the area, as when whole columns are formatted, so the walk is
  // limited to the existing columns and rows.
  clipped.lastColumn = std::min(clipped.lastColumn, ColumnCount());
  clipped.lastRow = std::min(clipped.lastRow, RowCount());
  if (clipped.IsEmpty()) return;
  // Cells whose result equals the first result share its holder.
  SharedAttributes* shared = nullptr;
  const std::vector<CellPosition> cells = CellsWithOwnAttributes(*this, clipped);
  for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
    CellContent* content = ContentOf(GetCell(cell->column, cell->row));
    CellAttributes rest;
    // With a style in the record, the cell's own values are not copied in, so none of them
    // survive.
    if (!style) rest.CopyFrom(content->GetAttributes()->GetAttributes());
    // Fields the record sets are removed from the cell so that the new range value shows through;
    // the others stay. A cell with nothing left is dropped.
    rest.ClearWhereSet(record);
    if (rest.IsAllUnset()) {
      DropOwnAttributes(cell->column, cell->row);
    } else if (shared == nullptr) {
      // Only the first result is kept for sharing. For results A, B, A the third cell reuses the
      // first holder, while B gets its own, which is released at once because the cell keeps it.
      shared = new SharedAttributes(rest);
      content->SetAttributes(shared);
    } else if (shared->GetAttributes().Equals(rest)) {
      content->SetAttributes(shared);
    } else {
      auto* own = new SharedAttributes(rest);
      content->SetAttributes(own);
      SharedAttributes::Release(own);
    }
  }
  SharedAttributes::Release(shared);
}
