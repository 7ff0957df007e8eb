#include "cells/CellContent.h"
#include "cells/SharedAttributes.h"
#include "grid/CellRangeIterator.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"

namespace {

// Rows and columns that stand for headings rather than cells.
enum HeadingIndex : int32_t {
  kHeading = -1,    // row -1: a column's heading; column -1: a row's
  kColumnBand = -2, // row -2: a column's band cell
};

// A layer fills what is still unset; answers whether nothing is left unset.
bool Inherit(CellAttributes& out, const SharedAttributes* holder) {
  if (holder != nullptr) out.InheritFrom(holder->GetAttributes(), false);
  return out.IsComplete();
}

// The first record is copied in; later ones keep only what they agree on.
// True when nothing is left in common.
bool Fold(const CellAttributes& record, CellAttributes& accumulated, bool& first) {
  if (first) {
    first = false;
    accumulated.CopyFrom(record);
    return false;
  }
  return accumulated.IntersectWith(record);
}

const SharedAttributes* OwnAttributes(VGridItem* item) {
  const CellContent* content = item == nullptr ? nullptr : item->AsContent();
  return content == nullptr ? nullptr : content->GetAttributes();
}

}  // namespace

void SheetArea::GetCellAttributes(CellAttributes& out, int32_t column, int32_t row,
                                  bool complete) {
  out.SetUnset();
  if (column >= 1 && row >= 1 && Inherit(out, OwnAttributes(GetCell(column, row)))) return;
  InheritCellLayers(out, column, row, complete);
}

// Row attributes come before column attributes and both before the range
// attributes: that is the order users have always seen, surprising or not.
void SheetArea::DisplayAttributes(CellAttributes& out, VGridItem* item, int32_t column,
                                  int32_t row) {
  out.SetUnset();
  if (column >= 1 && row >= 1 && Inherit(out, OwnAttributes(item))) return;
  InheritCellLayers(out, column, row, true, false);
}

void SheetArea::InheritCellLayers(CellAttributes& out, int32_t column, int32_t row,
                                  bool complete, bool askWindow) {
  if (column >= 1 && row >= 1) {
    if (Inherit(out, rowAttributes_.Find(row))) return;
    if (Inherit(out, columnAttributes_.Find(column))) return;
  } else if (row == kHeading) {
    if (Inherit(out, columnHeaderAttributes_.Find(column))) return;
  } else if (row == kColumnBand) {
    if (Inherit(out, columnBandAttributes_.Find(column))) return;
  }
  if (const RangeEntry* entry = rangeAttributes_.Lookup(column, row)) {
    out.InheritFrom(entry->attributes, false);
    rangeAttributes_.UnlockEntries();
    if (out.IsComplete()) return;
  }
  InheritLastLayers(out, column, row, complete, askWindow);
}

void SheetArea::InheritLastLayers(CellAttributes& out, int32_t column, int32_t row,
                                  bool complete, bool askWindow) {
  if (out.style != CellAttributes::kUnsetWord) {
    out.InheritFrom(CellAttributes::StyleLayer(styles_, out.style), false);
    if (out.IsComplete()) return;
  }
  if (!complete) return;
  if (column == kHeading || row == kHeading) {
    out.InheritFrom(headerAttributes_, false);
    return;
  }
  // A Talo area keeps the alignment its values ask for.
  out.InheritFrom(defaultAttributes_, askWindow && IsTaloArea());
}

bool SheetArea::CollectCellAttributes(const CellRect& rect, const CellAttributes* base,
                                      CellAttributes& accumulated, bool& first,
                                      bool withDefaults) {
  if (rect.IsEmpty()) return false;
  int64_t folded = 0;
  CellRangeIterator cells(*this,
                          VCellRange(rect.firstColumn, rect.firstRow, rect.lastColumn,
                                     rect.lastRow));
  for (VGridItem* item = cells.First(); item != nullptr; item = cells.Next()) {
    const SharedAttributes* own = OwnAttributes(item);
    if (own == nullptr) continue;
    CellAttributes record = own->GetAttributes();
    if (base != nullptr) record.InheritFrom(*base, false);
    InheritCellLayers(record, cells.CurrentColumn(), cells.CurrentRow(), withDefaults);
    ++folded;
    if (Fold(record, accumulated, first)) return true;
  }
  const int64_t cellCount = (int64_t{rect.lastColumn} - rect.firstColumn + 1) *
                            (int64_t{rect.lastRow} - rect.firstRow + 1);
  if (folded >= cellCount) return false;
  // The cells without attributes of their own, once for all of them.
  CellAttributes rest;
  if (base != nullptr) {
    rest = *base;
  } else if (withDefaults) {
    rest = defaultAttributes_;
  } else {
    return false;
  }
  InheritLastLayers(rest, rect.firstColumn, rect.firstRow, withDefaults);
  return Fold(rest, accumulated, first);
}
