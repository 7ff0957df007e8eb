/*
 * Draws, copies and reads cell borders for an area's selection, answers two questions about the
 * shape of that selection, and appends pictures. The selection walks ask GetSelectionRange for
 * range 1, 2, 3 and so on until it returns false. Border changes end in the shared border store
 * and then mark both the document and the area as modified; the two ways to add a picture meet in
 * AppendPicture, which marks them too.
 */
#include <algorithm>

#include "cells/PictureObject.h"
#include "grid/VCellRange.h"
#include "sheet/BordersUndoAction.h"
#include "sheet/SheetArea.h"

namespace {

// A range as the stores keep it.
CellRect RectOf(const VCellRange& range) {
  return CellRect(range.firstColumn, range.firstRow, range.lastColumn, range.lastRow);
}

}  // namespace

void SheetArea::SetRangeBorders(const VCellRange& range, const BorderSet& sides) {
  CellRect rect = RectOf(range);
  // The store would otherwise keep lines reaching to the sheet's end.
  if (rect.lastColumn == VCellRange::kOpenEnd) rect.lastColumn = ColumnCount();
  if (rect.lastRow == VCellRange::kOpenEnd) rect.lastRow = RowCount();
  borders_.SetRectBorder(rect, sides);
  SetDocumentModified(true);
  SetModified();
}

void SheetArea::SetBorderScheme(const BorderSet& sides, bool recordUndo) {
  lastBorderSet_ = sides;
  // Built before the first range is drawn, because the action captures the borders that an undo
  // brings back.
  if (recordUndo) undo_.AddAction(*this, new BordersUndoAction(*this));
  VCellRange range;
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) SetRangeBorders(range, sides);
  SetDocumentModified(true);
  SetModified();
}

void SheetArea::SetBorderStore(const BorderStore& store) {
  borders_.CopyFrom(store);
  SetDocumentModified(true);
  SetModified();
}

void SheetArea::GetSelectionBorders(BorderSet& sides) {
  sides.SetNone();
  bool first = true;
  VCellRange range;
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
    if (borders_.GetRangeBorders(RectOf(range), sides, first)) return;
  }
}

void SheetArea::GetCellBorderLines(int32_t column, int32_t row, BorderSpec& top,
                                   BorderSpec& left) {
  borders_.GetCellBorders(column, row, top, left);
}

void SheetArea::SelectionSpans(bool& severalColumns, bool& severalRows) {
  severalColumns = false;
  severalRows = false;
  VCellRange range;
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
    // Overwritten for each range, not accumulated, so both flags describe the first range that
    // spans anything.
    severalColumns = range.lastColumn > range.firstColumn;
    severalRows = range.lastRow > range.firstRow;
    if (severalColumns || severalRows) return;
  }
}

bool SheetArea::SelectionCoversLinkedRows() {
  if (!tableLink_) return false;
  int32_t firstLinked = 0;
  int32_t lastLinked = 0;
  GetLinkedRows(&firstLinked, &lastLinked);
  const VCellRange block(1, firstLinked, ColumnCount(), lastLinked);
  int32_t singleHits = 0;
  int32_t rangeCount = 0;
  VCellRange range;
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
    ++rangeCount;
    if (block.IsEmpty() || !range.Intersects(block)) continue;
    if (range.lastColumn > range.firstColumn || range.lastRow > range.firstRow) return true;
    ++singleHits;
  }
  // One linked cell alone is not enough, but with any second range it is, even an unlinked one:
  // with rows 3 to 5 linked, cells in rows 4 and 6 give one hit in two ranges, so true.
  return singleHits > 0 && rangeCount > 1;
}

PictureObject* SheetArea::AddPicture(int32_t column, int32_t row, VHostFieldRef* object) {
  return AppendPicture(new PictureObject(column, row, object));
}

PictureObject* SheetArea::AddPictureObject(int32_t column, int32_t row, VPictureData* picture) {
  return AppendPicture(new PictureObject(column, row, picture));
}

PictureObject* SheetArea::AppendPicture(PictureObject* picture) {
  // Clicks do not select a Talo area's pictures.
  if (IsTaloArea()) picture->SetLocked(true);
  pictures_.Append(picture);
  SetDocumentModified(true);
  SetModified();
  return picture;
}
