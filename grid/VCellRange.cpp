#include "grid/VCellRange.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/collections/PointerList.h"

namespace {

// Coordinates compute in 64 bits: an open end plus one, a first column of
// -2147483648 minus one, or an end pushed by an insertion must not wrap.
// What lands past the 32-bit range is held at its edge, so an end pushed
// past the last column is the open end.
int32_t Saturated(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A part beside another range; the empty range when it has no cell, so
// that one past an open end or before -2147483648 is never held at the edge.
VCellRange Piece(int64_t c1, int64_t r1, int64_t c2, int64_t r2) {
  if (c2 < c1 || r2 < r1) return VCellRange();
  return VCellRange(Saturated(c1), Saturated(r1), Saturated(c2), Saturated(r2));
}

VCellRange* RangeAt(PointerList& list, int32_t index) {
  return static_cast<VCellRange*>(list.GetAt(index));
}

void SubtractUnlessEmpty(const VCellRange& piece, PointerList& list) {
  if (!piece.IsEmpty()) piece.SubtractFromList(list);
}

void AppendUnlessEmpty(const VCellRange& piece, PointerList& list) {
  if (!piece.IsEmpty()) list.Append(new VCellRange(piece));
}

// The shifts work on one direction's first and last number at a time.
void ShiftForInserted(int32_t& first, int32_t& last, int32_t position, int32_t count) {
  if (first >= position) {
    first = Saturated(int64_t{first} + count);
    if (last != VCellRange::kOpenEnd) last = Saturated(int64_t{last} + count);
    return;
  }
  if (last == VCellRange::kOpenEnd || last < position) return;
  last = Saturated(int64_t{last} + count);
}

void ShiftForDeleted(int32_t& first, int32_t& last, int32_t position, int32_t count) {
  const int64_t end = int64_t{position} + count;
  if (first >= end) {
    first = Saturated(int64_t{first} - count);
    if (last != VCellRange::kOpenEnd) last = Saturated(int64_t{last} - count);
    return;
  }
  if (first >= position) {
    if (last >= end) {
      first = position;
      if (last != VCellRange::kOpenEnd) last = Saturated(int64_t{last} - count);
    } else {
      first = 0;
      last = 0;
    }
    return;
  }
  if (last == VCellRange::kOpenEnd) return;
  if (last >= end) {
    last = Saturated(int64_t{last} - count);
  } else if (last >= position) {
    // first < position here, so position - 1 cannot wrap.
    last = position - 1;
  }
}

}  // namespace

VCellRange& VCellRange::IntersectWith(const VCellRange& other) {
  firstColumn = std::max(firstColumn, other.firstColumn);
  firstRow = std::max(firstRow, other.firstRow);
  lastColumn = std::min(lastColumn, other.lastColumn);
  lastRow = std::min(lastRow, other.lastRow);
  if (lastColumn < firstColumn || lastRow < firstRow) Set(0, 0, 0, 0);
  return *this;
}

void VCellRange::UnionWith(const VCellRange& other) {
  firstColumn = std::min(firstColumn, other.firstColumn);
  firstRow = std::min(firstRow, other.firstRow);
  lastColumn = std::max(lastColumn, other.lastColumn);
  lastRow = std::max(lastRow, other.lastRow);
}

void VCellRange::AddToList(PointerList& list) const {
  const VCellRange& x = *this;
  // Elements the new range covers go first, so that it can merge with what
  // lies around them.
  for (int32_t i = 1; i <= list.Count();) {
    const VCellRange* element = RangeAt(list, i);
    if (element && x.Contains(*element)) {
      list.RemoveAt(i, false);
    } else {
      ++i;
    }
  }

  for (int32_t i = 1;; ++i) {
    if (i > list.Count()) {
      list.Append(new VCellRange(x));
      return;
    }
    VCellRange* l = RangeAt(list, i);
    if (!l) continue;
    if (l->Contains(x)) return;
    // Neighbours touch when one starts right after the other ends; an open
    // end touches everything after it.
    const bool sameRows = x.firstRow == l->firstRow && x.lastRow == l->lastRow;
    if (sameRows && int64_t{x.firstColumn} <= int64_t{l->lastColumn} + 1 &&
        int64_t{l->firstColumn} - 1 <= int64_t{x.lastColumn}) {
      l->firstColumn = std::min(l->firstColumn, x.firstColumn);
      l->lastColumn = std::max(l->lastColumn, x.lastColumn);
      list.RemoveAt(i, true);
      l->AddToList(list);
      delete l;
      return;
    }
    const bool sameColumns = x.firstColumn == l->firstColumn && x.lastColumn == l->lastColumn;
    if (sameColumns && int64_t{x.firstRow} <= int64_t{l->lastRow} + 1 &&
        int64_t{l->firstRow} - 1 <= int64_t{x.lastRow}) {
      l->firstRow = std::min(l->firstRow, x.firstRow);
      l->lastRow = std::max(l->lastRow, x.lastRow);
      list.RemoveAt(i, true);
      l->AddToList(list);
      delete l;
      return;
    }
    if (!l->Intersects(x)) continue;

    // Only the cells of x outside l are left to add. The nested adds may
    // change or delete l, so its values are taken now.
    const VCellRange y = *l;
    const bool beyondLeft = x.firstColumn < y.firstColumn;
    const bool beyondRight = y.lastColumn < x.lastColumn;
    const bool beyondTop = x.firstRow < y.firstRow;
    const bool beyondBottom = y.lastRow < x.lastRow;
    if (!beyondTop && !beyondBottom && !(beyondLeft && beyondRight)) {
      if (beyondRight) {
        Piece(int64_t{y.lastColumn} + 1, x.firstRow, x.lastColumn, x.lastRow).AddToList(list);
      } else {
        Piece(x.firstColumn, x.firstRow, int64_t{y.firstColumn} - 1, x.lastRow).AddToList(list);
      }
      return;
    }
    if (!beyondLeft && !beyondRight && !(beyondTop && beyondBottom)) {
      if (beyondBottom) {
        Piece(x.firstColumn, int64_t{y.lastRow} + 1, x.lastColumn, x.lastRow).AddToList(list);
      } else {
        Piece(x.firstColumn, x.firstRow, x.lastColumn, int64_t{y.firstRow} - 1).AddToList(list);
      }
      return;
    }
    // The four parts overlap at the corners; each later add trims what an
    // earlier one already put in.
    if (beyondLeft) {
      Piece(x.firstColumn, x.firstRow, int64_t{y.firstColumn} - 1, x.lastRow).AddToList(list);
    }
    if (beyondTop) {
      Piece(x.firstColumn, x.firstRow, x.lastColumn, int64_t{y.firstRow} - 1).AddToList(list);
    }
    if (beyondRight) {
      Piece(int64_t{y.lastColumn} + 1, x.firstRow, x.lastColumn, x.lastRow).AddToList(list);
    }
    if (beyondBottom) {
      Piece(x.firstColumn, int64_t{y.lastRow} + 1, x.lastColumn, x.lastRow).AddToList(list);
    }
    return;
  }
}

void VCellRange::SubtractFromList(PointerList& list) const {
  VCellRange s(*this);
  for (int32_t i = 1; i <= list.Count(); ++i) {
    VCellRange* l = RangeAt(list, i);
    if (!l || s.IsEmpty()) return;

    if (s.Contains(*l)) {
      list.RemoveAt(i, true);
      // What s covers beside l may lie in other elements; each part walks
      // the whole list again.
      if (s.firstColumn < l->firstColumn) {
        SubtractUnlessEmpty(
            Piece(s.firstColumn, s.firstRow, int64_t{l->firstColumn} - 1, s.lastRow), list);
      }
      if (s.firstRow < l->firstRow) {
        SubtractUnlessEmpty(
            Piece(l->firstColumn, s.firstRow, l->lastColumn, int64_t{l->firstRow} - 1), list);
      }
      if (l->lastRow < s.lastRow) {
        SubtractUnlessEmpty(
            Piece(l->firstColumn, int64_t{l->lastRow} + 1, l->lastColumn, s.lastRow), list);
      }
      if (l->lastColumn < s.lastColumn) {
        SubtractUnlessEmpty(
            Piece(int64_t{l->lastColumn} + 1, s.firstRow, s.lastColumn, s.lastRow), list);
      }
      delete l;
      return;
    }

    if (l->Contains(s)) {
      list.RemoveAt(i, true);
      if (l->firstColumn < s.firstColumn) {
        AppendUnlessEmpty(
            Piece(l->firstColumn, l->firstRow, int64_t{s.firstColumn} - 1, l->lastRow), list);
      }
      if (l->firstRow < s.firstRow) {
        AppendUnlessEmpty(
            Piece(s.firstColumn, l->firstRow, s.lastColumn, int64_t{s.firstRow} - 1), list);
      }
      if (s.lastRow < l->lastRow) {
        AppendUnlessEmpty(
            Piece(s.firstColumn, int64_t{s.lastRow} + 1, s.lastColumn, l->lastRow), list);
      }
      if (s.lastColumn < l->lastColumn) {
        AppendUnlessEmpty(
            Piece(int64_t{s.lastColumn} + 1, l->firstRow, l->lastColumn, l->lastRow), list);
      }
      delete l;
      return;
    }

    if (!l->Intersects(s)) continue;

    if (s.firstRow == l->firstRow && s.lastRow == l->lastRow) {
      // Each keeps its columns outside the other.
      const int64_t oldFirst = l->firstColumn;
      const int64_t oldLast = l->lastColumn;
      if (s.firstColumn < l->firstColumn) {
        l->firstColumn = Saturated(int64_t{s.lastColumn} + 1);
        s.lastColumn = Saturated(oldFirst - 1);
      } else {
        l->lastColumn = Saturated(int64_t{s.firstColumn} - 1);
        s.firstColumn = Saturated(oldLast + 1);
      }
    } else if (s.firstColumn == l->firstColumn && s.lastColumn == l->lastColumn) {
      const int64_t oldFirst = l->firstRow;
      const int64_t oldLast = l->lastRow;
      if (s.firstRow < l->firstRow) {
        l->firstRow = Saturated(int64_t{s.lastRow} + 1);
        s.lastRow = Saturated(oldFirst - 1);
      } else {
        l->lastRow = Saturated(int64_t{s.firstRow} - 1);
        s.firstRow = Saturated(oldLast + 1);
      }
    } else {
      VCellRange q(s);
      q.IntersectWith(*l);
      q.SubtractFromList(list);
      SubtractUnlessEmpty(Piece(s.firstColumn, s.firstRow, int64_t{q.firstColumn} - 1, s.lastRow),
                          list);
      SubtractUnlessEmpty(Piece(q.firstColumn, s.firstRow, q.lastColumn, int64_t{q.firstRow} - 1),
                          list);
      SubtractUnlessEmpty(Piece(q.firstColumn, int64_t{q.lastRow} + 1, q.lastColumn, s.lastRow),
                          list);
      SubtractUnlessEmpty(Piece(int64_t{q.lastColumn} + 1, s.firstRow, s.lastColumn, s.lastRow),
                          list);
      return;
    }
    if (l->IsEmpty()) {
      // The walk goes on with the element that followed l.
      list.RemoveAt(i, false);
      --i;
    }
  }
}

void VCellRange::ShiftForInsertedColumns(int32_t position, int32_t count) {
  ShiftForInserted(firstColumn, lastColumn, position, count);
}

void VCellRange::ShiftForInsertedRows(int32_t position, int32_t count) {
  ShiftForInserted(firstRow, lastRow, position, count);
}

void VCellRange::ShiftForDeletedColumns(int32_t position, int32_t count) {
  ShiftForDeleted(firstColumn, lastColumn, position, count);
}

void VCellRange::ShiftForDeletedRows(int32_t position, int32_t count) {
  ShiftForDeleted(firstRow, lastRow, position, count);
}
