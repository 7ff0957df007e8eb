/*
 * Searches a sheet for cells by text, by format or by both. A text search walks the stored cells
 * first, then the cells shown from the table link, and tests them with FindMatches; a format given
 * along with it narrows the result. A format without a text looks only at the rectangles in
 * rangeAttributes_. FindAllCells collects its matches in lists, while FindNextCell moves a
 * position to the next match and leaves it alone when there is none.
 */
#include <algorithm>
#include <memory>

#include "cells/CellContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "grid/CellRangeIterator.h"
#include "grid/VCellRange.h"
#include "grid/VGridItem.h"
#include "sheet/FindCriteria.h"
#include "sheet/SheetArea.h"

namespace {

constexpr int32_t kOpenEnd = VCellRange::kOpenEnd;

bool IsEven(int64_t row) { return row % 2 == 0; }

bool Holds(const CellRect& rect, int64_t column, int64_t row) {
  return column >= rect.firstColumn && column <= rect.lastColumn && row >= rect.firstRow &&
         row <= rect.lastRow;
}

}  // namespace

// False means that the cell cannot match at all: in formulas, when it holds none; in values, when
// it has no value.
bool SheetArea::GetFindText(FindCriteria& text, int32_t column, int32_t row, VString& out) {
  out.SetEmpty(false);
  if (text.InFormulas()) {
    VGridItem* item = GetCell(column, row);
    CellContent* content = item ? item->AsContent() : nullptr;
    if (content == nullptr || !content->IsFormula()) return false;
    content->GetText(out, *this, column, row);
    return true;
  }
  // An empty cell never matches, not even a lone wildcard.
  const std::unique_ptr<VValue> value(GetCellValue(column, row));
  if (!value) return false;
  value->GetText(out, nullptr);
  return true;
}

// The text is tested first, so attributes are fetched only for cells whose text matches. Format
// criteria may differ between even and odd rows, hence the row's parity.
bool SheetArea::FindMatches(FindCriteria& text, FormatCriteria* format, int32_t column,
                            int32_t row) {
  VUniHandleString cellText;
  if (!GetFindText(text, column, row, cellText) || !text.Matches(cellText)) return false;
  if (format == nullptr) return true;
  CellAttributes attributes;
  GetCellAttributes(attributes, column, row, true);
  return format->Matches(attributes, IsEven(row));
}

// With a list, every match in the range is appended and column and row stay as they were; without
// one, the first match is written to them and ends the walk.
bool SheetArea::FindInCells(FindCriteria& text, FormatCriteria* format, const VCellRange& range,
                            CellPositionList* all, int32_t& column, int32_t& row) {
  bool found = false;
  CellRangeIterator cells(*this, range);
  for (VGridItem* item = cells.First(); item != nullptr; item = cells.Next()) {
    const int32_t c = cells.CurrentColumn();
    const int32_t r = cells.CurrentRow();
    if (!FindMatches(text, format, c, r)) continue;
    found = true;
    if (all == nullptr) {
      column = c;
      row = r;
      return true;
    }
    all->Append({c, r});
  }
  return found;
}

// Runs through the rest of the column, then through the later columns from row 1. From (3, 10)
// that is column 3 from row 11, then column 4 onwards. The kOpenEnd tests keep row + 1 and column
// + 1 from passing the open end.
bool SheetArea::FindCellAfter(FindCriteria& text, FormatCriteria* format, int32_t& column,
                              int32_t& row) {
  if (row < kOpenEnd &&
      FindInCells(text, format, VCellRange(column, row + 1, column, kOpenEnd), nullptr, column,
                  row)) {
    return true;
  }
  return column < kOpenEnd &&
         FindInCells(text, format, VCellRange(column + 1, 1, kOpenEnd, kOpenEnd), nullptr,
                     column, row);
}

bool SheetArea::FindInLinkedCells(FindCriteria& text, FormatCriteria* format,
                                  CellPositionList* all, int32_t& column, int32_t& row) {
  if (!tableLink_ || text.InFormulas()) return false;
  const int64_t firstRow = tableLink_->GetFirstRow();
  // A link from row 3 with 3 records covers rows 3 to 5; 64-bit arithmetic keeps the sum from
  // overflowing.
  const int64_t lastRow = firstRow + tableLink_->GetRowCount() - 1;
  bool found = false;
  for (int64_t c = tableLink_->FirstColumn(); c <= tableLink_->LastColumn(); ++c) {
    if (!IsLinkedColumn(static_cast<int32_t>(c))) continue;
    for (int64_t r = std::max<int64_t>(firstRow, 1); r <= lastRow; ++r) {
      if (!FindMatches(text, format, static_cast<int32_t>(c), static_cast<int32_t>(r))) continue;
      found = true;
      if (all == nullptr) {
        column = static_cast<int32_t>(c);
        row = static_cast<int32_t>(r);
        return true;
      }
      all->Append({static_cast<int32_t>(c), static_cast<int32_t>(r)});
    }
  }
  return found;
}

void SheetArea::FindAllCells(FindCriteria* text, FormatCriteria* format,
                             CellPositionList& positions, CellRectList& rectangles) {
  if (text != nullptr) {
    text->PrepareForSearch();
    int32_t column = 0;
    int32_t row = 0;
    FindInCells(*text, format, VCellRange(1, 1, kOpenEnd, kOpenEnd), &positions, column, row);
    FindInLinkedCells(*text, format, &positions, column, row);
    return;
  }
  if (format == nullptr) return;
  // Only the rectangles' own records count: a cell's own attributes never
  // make it found here.
  const int32_t count = rangeAttributes_.Count();
  for (int32_t i = 1; i <= count; ++i) {
    const RangeEntry entry = rangeAttributes_.GetAt(i);
    const CellRect& rect = entry.rect;
    if (rect.IsEmpty()) continue;
    const bool even = format->Matches(entry.attributes, true);
    const bool odd = format->Matches(entry.attributes, false);
    if (even && odd) {
      rectangles.Append(rect);
      continue;
    }
    if (!even && !odd) continue;
    // Row by row; a rectangle open downwards stops at the row count.
    const int64_t last = std::min<int64_t>(rect.lastRow, RowCount());
    int64_t r = rect.firstRow;
    // For a rectangle from row 25 whose even rows match, r moves to 26 and then steps 26, 28, 30;
    // when the odd rows match, 25 is already right.
    if (IsEven(r) != even) ++r;
    for (; r <= last; r += 2) {
      const auto oneRow = static_cast<int32_t>(r);
      rectangles.Append(CellRect(rect.firstColumn, oneRow, rect.lastColumn, oneRow));
    }
  }
}

// Looks for the next fitting cell of one rectangle and writes the position only on success. In
// columns 3 to 10 and rows 5 to 20 with only even rows fitting, (4, 6) leads to (5, 6), (4, 7) to
// (4, 8), and (1, 1) to (3, 6), because row 5 is odd.
bool SheetArea::FormatCandidate(const CellRect& rect, bool even, bool odd, int32_t& column,
                                int32_t& row) {
  auto fits = [&](int64_t r) { return IsEven(r) ? even : odd; };
  const int64_t g = std::max(column, rect.firstColumn);
  const int64_t i = std::max(row, rect.firstRow);
  auto take = [&](int64_t c, int64_t r) {
    column = static_cast<int32_t>(c);
    row = static_cast<int32_t>(r);
    return true;
  };
  if (!Holds(rect, column, row)) {
    // From outside, the rectangle's first cell after the position counts
    // too, its first column included.
    if (fits(i)) return take(g, i);
  } else if (Holds(rect, g + 1, i) && fits(i)) {
    return take(g + 1, i);
  }
  if (Holds(rect, g, i + 1) && fits(i + 1)) return take(g, i + 1);
  return false;
}

bool SheetArea::FindNextCell(FindCriteria* text, FormatCriteria* format, int32_t& column,
                             int32_t& row, bool wrap) {
  // The search works on copies, so the caller's position survives a search that finds nothing.
  int32_t c = column;
  int32_t r = row;
  bool found = false;
  if (text != nullptr) {
    text->PrepareForSearch();
    found = FindCellAfter(*text, format, c, r);
    if (!found && wrap) {
      // Starting from -1 covers the whole sheet, the starting cell included, so a lone match at
      // the position is found again.
      c = -1;
      r = -1;
      found = FindCellAfter(*text, format, c, r);
    }
    // Linked cells come last, from the top of the link whatever the
    // position.
    if (!found) found = FindInLinkedCells(*text, format, nullptr, c, r);
  } else if (format != nullptr) {
    const int32_t count = rangeAttributes_.Count();
    // The first rectangle in store order with a candidate wins, even when a later one has a nearer
    // cell.
    for (int32_t k = 1; k <= count && !found; ++k) {
      const RangeEntry entry = rangeAttributes_.GetAt(k);
      if (entry.rect.IsEmpty() || entry.rect.lastRow < row || entry.rect.lastColumn < column) {
        continue;
      }
      const bool even = format->Matches(entry.attributes, true);
      const bool odd = format->Matches(entry.attributes, false);
      if (!even && !odd) continue;
      c = column;
      r = row;
      found = FormatCandidate(entry.rect, even, odd, c, r);
    }
  }
  if (!found) return false;
  column = c;
  row = r;
  return true;
}
