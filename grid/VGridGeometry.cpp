/*
 * Answers where the columns and rows of a grid lie and how large they are, and changes those
 * sizes. A setter writes the record, brings the size index in line, passes the difference on to
 * the following columns or rows when the total is to be kept, and refreshes the extents unless
 * updates are suspended. Position queries combine the index with the default size, so they hold
 * only while the index matches the records. Much of the work is shared by both directions through
 * an Axis value. The later part carries the results to the panes as image sizes, view places,
 * scroll steps and redraw areas.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include <vector>

#include "graphics/shapes/VRectShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridPane.h"
#include "grid/VGridRow.h"

// Sizes, positions, zoom and extents of the grid. Positions come from the
// size index beside each store rather than from a walk of the records; the
// answers are the walk's, term for term.

namespace {

int16_t OwnSize(const VGridColumn& record) { return record.width; }
int16_t OwnSize(const VGridRow& record) { return record.height; }

// Positions are summed in 64 bits and handed out in 32: a sum past the range stops at the limit
// instead of wrapping to the other sign.
int32_t Saturated(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

/// A size set by redistribution, kept in the 16 bits a record holds.
int16_t Stored(int64_t size) {
  // Going through 64 bits first means that 40000 is kept as 32767 rather than as a negative
  // number.
  return static_cast<int16_t>(std::clamp<int64_t>(size, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

/// Brings the index entry of one number in line with its record: an entry
/// for a hidden record (size 0) or one with its own size, none otherwise.
template <typename Record>
void Sync(VSizeIndex& index, VSparseArray& store, int32_t number) {
  auto* record = static_cast<Record*>(store.Get(number));
  // A visible record with the default size needs no entry: it counts among the defaults, so a
  // later change of the default reaches it without touching the index.
  if (!record || (record->visible && OwnSize(*record) == Record::kDefaultSize)) {
    index.Erase(number);
    return;
  }
  // A hidden record is entered as 0 whatever its own size; without the entry it would be counted
  // with the default size.
  index.Put(number, record->visible ? OwnSize(*record) : 0);
}

// Fills the index anew from the records in key order, for when the keys themselves have moved and
// single entries can no longer be matched.
template <typename Record>
void Rebuild(VSizeIndex& index, VSparseArray& store) {
  index.Clear();
  int32_t number = 1;
  // FindFrom moves number forward to the key of the record it finds, so the loop visits records
  // only and not the numbers between them.
  while (store.FindFrom(number)) {
    Sync<Record>(index, store, number);
    // Leaves before the increment would overflow on the largest key.
    if (number == std::numeric_limits<int32_t>::max()) break;
    ++number;
  }
}

}  // namespace

/// One direction: its store, index and the area's values for it.
struct VGridArea::Axis {
  VSparseArray& store;
  VSizeIndex& index;
  bool columns;
  // The counts and the default size are copies, while store and index are references: an Axis
  // built before one of these values changes goes on working with the old one.
  int32_t count;
  int32_t displayed;
  int16_t defaultSize;
  // True only for rows, when rows past the displayed count still have a height.
  bool pastEnd;
};

VGridArea::Axis VGridArea::Columns() {
  return {columnStore_, columnSizes_, true, columnCount_, displayedColumnCount_, defaultColumnWidth_, false};
}

VGridArea::Axis VGridArea::Rows() {
  return {rowStore_, rowSizes_, false, rowCount_, displayedRowCount_, defaultRowHeight_, rowsPastEnd_};
}

// Zero, negative, infinite and NaN factors are ignored and leave the old zoom in place. Both
// indexes must get the same factor as zoom_, since zoomed sums mix index entries with a default
// scaled here. The extents are not refreshed by this call.
void VGridArea::SetZoom(double zoom) {
  if (!std::isfinite(zoom) || zoom <= 0) return;
  zoom_ = zoom;
  columnSizes_.SetZoom(zoom);
  rowSizes_.SetZoom(zoom);
}

int32_t VGridArea::Zoomed(int32_t size, bool zoomed) const {
  return zoomed ? VSizeIndex::Scaled(size, zoom_) : size;
}

// Column 0 stands for the default width. A column past the displayed count or a hidden one gives
// 0, and a record holding kDefaultSize follows the current default.
int32_t VGridArea::ColumnWidth(int32_t column, bool zoomed) {
  if (column == 0) return Zoomed(defaultColumnWidth_, zoomed);
  if (column < 0 || column > displayedColumnCount_) return 0;
  VGridColumn* record = GetColumnRecord(column);
  if (!record) return Zoomed(defaultColumnWidth_, zoomed);
  if (!record->visible) return 0;
  const int16_t width = record->width == VGridColumn::kDefaultSize ? defaultColumnWidth_ : record->width;
  return Zoomed(width, zoomed);
}

int32_t VGridArea::RowHeight(int32_t row, bool zoomed) {
  if (row == 0) return Zoomed(defaultRowHeight_, zoomed);
  // Unlike columns, rows past the displayed count keep their height while rowsPastEnd_ is set.
  if (row < 0 || (row > displayedRowCount_ && !rowsPastEnd_)) return 0;
  VGridRow* record = GetRowRecord(row);
  if (!record) return Zoomed(defaultRowHeight_, zoomed);
  if (!record->visible) return 0;
  const int16_t height = record->height == VGridRow::kDefaultSize ? defaultRowHeight_ : record->height;
  return Zoomed(height, zoomed);
}

int32_t VGridArea::ColumnHeaderHeight(bool zoomed) const { return Zoomed(columnHeaderHeight_, zoomed); }

int32_t VGridArea::RowHeaderWidth(bool zoomed) const { return Zoomed(rowHeaderWidth_, zoomed); }

int32_t VGridArea::ColumnBandHeight(bool zoomed) const { return Zoomed(columnBandHeight_, zoomed); }

namespace {

// A limit of -1 means that there is none, so it must pass unscaled to stay recognizable. Only the
// maximum is capped after scaling.
void ZoomLimits(int32_t& minimum, int32_t& maximum, double zoom) {
  if (minimum != -1) minimum = VSizeIndex::Scaled(minimum, zoom);
  if (maximum != -1) maximum = std::min<int32_t>(VSizeIndex::Scaled(maximum, zoom), VGridArea::kLargestLimit);
}

}  // namespace

void VGridArea::GetColumnSizeLimits(int32_t& minimum, int32_t& maximum, int32_t column, bool zoomed) {
  minimum = minColumnWidth_;
  maximum = maxColumnWidth_;
  // The limits of a record replace both of the area's, even where the record holds -1; the two
  // sources are not mixed.
  if (VGridColumn* record = GetColumnRecord(column)) {
    minimum = record->minWidth;
    maximum = record->maxWidth;
  }
  if (zoomed) ZoomLimits(minimum, maximum, zoom_);
}

void VGridArea::GetRowSizeLimits(int32_t& minimum, int32_t& maximum, int32_t row, bool zoomed) {
  minimum = minRowHeight_;
  maximum = maxRowHeight_;
  if (VGridRow* record = GetRowRecord(row)) {
    minimum = record->minHeight;
    maximum = record->maxHeight;
  }
  if (zoomed) ZoomLimits(minimum, maximum, zoom_);
}

int16_t VGridArea::FitColumnWidth(int32_t, int32_t, int32_t) { return defaultColumnWidth_; }

int16_t VGridArea::FitRowHeight(int32_t, int32_t, int32_t) { return defaultRowHeight_; }

// Column 0 sets the default width. Other columns are checked against the capacity of the store,
// not the column count, so a width can be set before the column exists.
void VGridArea::SetColumnWidth(int16_t width, int32_t column, int16_t redrawMode) {
  if (column < 0 || column > columnStore_.Capacity()) return;
  if (column == 0) {
    defaultColumnWidth_ = width;
  } else {
    // Has to be read before the record changes; the difference to the width shown afterwards is
    // what the following columns take over.
    const int32_t old = keepTotalWidth_ > 0 ? ColumnWidth(column, false) : 0;
    if (VGridColumn* record = GetColumnRecord(column)) {
      record->width = width;
      CompactColumn(column);
    } else {
      // No record is made for a width equal to the default, so the column goes on following it:
      // with a default of 64, asking for 64 here and then changing the default to 80 shows the
      // column at 80.
      if (width == VGridColumn::kDefaultSize || width == defaultColumnWidth_) return;
      ColumnRecordForChange(column)->width = width;
    }
    // Comes after CompactColumn and looks the record up anew, so the index is right whether or not
    // a record is left. It must also come before the redistribution, which sums widths from the
    // index.
    ColumnRecordChanged(column);
    // The width the column now shows, not the one passed: -1 shows the
    // default, a hidden column shows nothing whatever its width.
    const int32_t now = ColumnWidth(column, false);
    // The last column has none after it to take the difference, so a change there does change the
    // total.
    if (keepTotalWidth_ > 0 && now != old && column < columnCount_) TakeWidthFromFollowing(column, old, now);
  }
  if (updateSuspension_ <= 0) UpdateColumnExtent(redrawMode);
}

// Same course as SetColumnWidth: old height, record, index, redistribution, extent. A change to
// one of the two usually belongs in the other as well.
void VGridArea::SetRowHeight(int16_t height, int32_t row, int16_t redrawMode) {
  if (row < 0 || row > rowStore_.Capacity()) return;
  if (row == 0) {
    defaultRowHeight_ = height;
  } else {
    const int32_t old = keepTotalHeight_ > 0 ? RowHeight(row, false) : 0;
    if (VGridRow* record = GetRowRecord(row)) {
      record->height = height;
      CompactRow(row);
    } else {
      if (height == VGridRow::kDefaultSize || height == defaultRowHeight_) return;
      RowRecordForChange(row)->height = height;
    }
    RowRecordChanged(row);
    const int32_t now = RowHeight(row, false);
    if (keepTotalHeight_ > 0 && now != old && row < rowCount_) TakeHeightFromFollowing(row, old, now);
  }
  if (updateSuspension_ <= 0) UpdateRowExtent(redrawMode);
}

// Hiding leaves the width in the record untouched, so the column comes back at the width it had.
// Column 0 is refused because the default has no visibility of its own.
void VGridArea::SetColumnVisible(int32_t column, bool visible, int16_t redrawMode) {
  if (column < 1 || column > columnStore_.Capacity()) return;
  const int32_t old = keepTotalWidth_ > 0 ? ColumnWidth(column, false) : 0;
  if (VGridColumn* record = GetColumnRecord(column)) {
    record->visible = visible ? 1 : 0;
    CompactColumn(column);
  } else {
    // A column without a record already counts as visible, so there is nothing to store or redraw.
    if (visible) return;
    ColumnRecordForChange(column)->visible = 0;
  }
  ColumnRecordChanged(column);
  const int32_t now = ColumnWidth(column, false);
  if (keepTotalWidth_ > 0 && now != old && column < columnCount_) TakeWidthFromFollowing(column, old, now);
  if (updateSuspension_ <= 0) UpdateColumnExtent(redrawMode);
}

void VGridArea::SetRowVisible(int32_t row, bool visible, int16_t redrawMode) {
  if (row < 1 || row > rowStore_.Capacity()) return;
  const int32_t old = keepTotalHeight_ > 0 ? RowHeight(row, false) : 0;
  if (VGridRow* record = GetRowRecord(row)) {
    record->visible = visible ? 1 : 0;
    CompactRow(row);
  } else {
    if (visible) return;
    RowRecordForChange(row)->visible = 0;
  }
  RowRecordChanged(row);
  const int32_t now = RowHeight(row, false);
  if (keepTotalHeight_ > 0 && now != old && row < rowCount_) TakeHeightFromFollowing(row, old, now);
  if (updateSuspension_ <= 0) UpdateRowExtent(redrawMode);
}

bool VGridArea::IsColumnVisible(int32_t column) {
  if (column > displayedColumnCount_) return false;
  VGridColumn* record = GetColumnRecord(column);
  return !record || record->visible;
}

bool VGridArea::IsRowVisible(int32_t row) {
  // Goes by the displayed count alone, while RowHeight also heeds rowsPastEnd_: a row past the end
  // can have a height and still be reported as not visible.
  if (row > displayedRowCount_) return false;
  VGridRow* record = GetRowRecord(row);
  return !record || record->visible;
}

// Gives 1 if the whole range is visible, 0 if it is hidden and 2 if it is mixed. The first number
// sets the state, and the search ends at the first one that differs.
int16_t VGridArea::Visibility(Axis& axis, int32_t first, int32_t last) {
  auto visibleAt = [&](int32_t number) {
    return axis.columns ? IsColumnVisible(number) : IsRowVisible(number);
  };
  const bool visible = visibleAt(first);
  // Without a record a number is visible up to the displayed count and
  // hidden after it: only the records and that border can differ.
  const int32_t shownLast = std::min(last, axis.displayed);
  if (last > first && last > shownLast && visible) return 2;
  // The lowest number not yet accounted for. If the next record lies beyond it, the numbers
  // between have no record and are therefore visible.
  int64_t expected = int64_t{first} + 1;
  int32_t number = static_cast<int32_t>(std::max<int64_t>(expected, 1));
  while (number <= shownLast) {
    const bool found = axis.store.FindFrom(number) != nullptr;
    if (!found || number > shownLast) {
      // No record is left in the range, so the remaining numbers up to shownLast are visible,
      // which contradicts a hidden start.
      if (!visible && expected <= shownLast) return 2;
      break;
    }
    // With 3 and 5 hidden and 4 without a record, a range from 3 to 6 finds record 5 while
    // expecting 4: column 4 is visible, so the answer is 2.
    if (!visible && number > expected) return 2;
    if (visibleAt(number) != visible) return 2;
    expected = int64_t{number} + 1;
    if (number == std::numeric_limits<int32_t>::max()) break;
    ++number;
  }
  return visible ? 1 : 0;
}

int16_t VGridArea::ColumnsVisibility(int32_t first, int32_t last) {
  Axis axis = Columns();
  return Visibility(axis, first, last);
}

int16_t VGridArea::RowsVisibility(int32_t first, int32_t last) {
  Axis axis = Rows();
  return Visibility(axis, first, last);
}

// Stores the limits without fitting the present width to them; here they are read when widths are
// redistributed. That is also why no extent is refreshed.
void VGridArea::SetColumnSizeLimits(int16_t minimum, int16_t maximum, int32_t column) {
  if (column < 0 || column > columnStore_.Capacity()) return;
  if (column == 0) {
    minColumnWidth_ = minimum;
    maxColumnWidth_ = maximum;
    return;
  }
  VGridColumn* record = GetColumnRecord(column);
  if (!record) {
    if (minimum == VGridColumn::kDefaultSize && maximum == VGridColumn::kDefaultSize) return;
    record = ColumnRecordForChange(column);
  }
  record->minWidth = minimum;
  record->maxWidth = maximum;
  CompactColumn(column);
  ColumnRecordChanged(column);
}

void VGridArea::SetRowSizeLimits(int16_t minimum, int16_t maximum, int32_t row) {
  if (row < 0 || row > rowStore_.Capacity()) return;
  if (row == 0) {
    minRowHeight_ = minimum;
    maxRowHeight_ = maximum;
    return;
  }
  VGridRow* record = GetRowRecord(row);
  if (!record) {
    if (minimum == VGridRow::kDefaultSize && maximum == VGridRow::kDefaultSize) return;
    record = RowRecordForChange(row);
  }
  record->minHeight = minimum;
  record->maxHeight = maximum;
  CompactRow(row);
  RowRecordChanged(row);
}

// Suspensions nest: the setters refresh the extents again once as many resumes as suspends have
// been made.
VGridArea& VGridArea::SuspendUpdates() {
  ++updateSuspension_;
  return *this;
}

// Only lowers the counter. Changes made in the meantime reach the panes with the next extent
// update, which the caller has to bring about.
VGridArea& VGridArea::ResumeUpdates() {
  --updateSuspension_;
  return *this;
}

int64_t VGridArea::TotalColumnWidth() {
  Axis axis = Columns();
  return SizesOf(axis, 1, columnCount_);
}

int64_t VGridArea::TotalRowHeight() {
  Axis axis = Rows();
  return SizesOf(axis, 1, rowCount_);
}

// Spreads the difference over the columns to the right in proportion to their widths. If a column
// shrinks from 100 to 70 before columns of 50, 50 and 100, remaining is 30 and total 200: the
// first gets 30*50/200 = 7, the second 23*50/200 = 5, and the last the remaining 18, giving 57, 55
// and 118.
void VGridArea::TakeWidthFromFollowing(int32_t column, int32_t oldWidth, int32_t newWidth) {
  // With the counter at 1, the nested SetColumnWidth calls see 0 and do not redistribute in turn;
  // the raised suspension spares an extent update per column. Both are put back at the end, so the
  // loop must not return early.
  --keepTotalWidth_;
  ++updateSuspension_;
  Axis axis = Columns();
  // Measured once before the widths change and not lowered along the way, while remaining shrinks;
  // the last column makes up for the resulting shortfall and the rounding.
  const int64_t total = SizesOf(axis, int64_t{column} + 1, columnCount_);
  int64_t remaining = int64_t{oldWidth} - newWidth;
  for (int32_t i = column + 1; i <= columnCount_ && remaining != 0; ++i) {
    const int64_t width = ColumnWidth(i, false);
    int32_t minimum;
    int32_t maximum;
    GetColumnSizeLimits(minimum, maximum, i, false);
    if (i == columnCount_) {
      // A rest past what the column has would leave it negative, and -1
      // would even read as the default: it stops at its minimum and the
      // total is then not kept.
      const int64_t last = std::clamp<int64_t>(width + remaining, std::max(minimum, 0), INT16_MAX);
      SetColumnWidth(static_cast<int16_t>(last), i, 0);
      break;
    }
    const int64_t share = total == 0 ? 0 : remaining * width / total;
    if (minimum != -1 && width + share < minimum) {
      SetColumnWidth(Stored(minimum), i, 0);
      // Only what the column really took is deducted. With -30 to spread over a total of 200, a
      // column of 50 with a minimum of 48 gives up 2 rather than 7, and -28 goes on to the rest.
      remaining -= minimum - width;
    } else if (maximum != -1 && width + share > maximum) {
      SetColumnWidth(Stored(maximum), i, 0);
      remaining -= maximum - width;
    } else if (share == 0 && width == defaultColumnWidth_ && !GetColumnRecord(i)) {
      // Setting the default on a column without a record changes nothing,
      // and so it goes for the whole run up to the next record, the
      // displayed border or the last column: pass it at once.
      int32_t next = i + 1;
      int64_t runEnd = columnStore_.FindFrom(next) ? int64_t{next} - 1 : columnCount_;
      // Past the displayed border a column has width 0 instead of the default, so the reasoning
      // for the run ends there.
      if (i <= displayedColumnCount_) runEnd = std::min<int64_t>(runEnd, displayedColumnCount_);
      // Stops one short of the last column at the latest, so that the increment still brings the
      // loop to the branch that places the rest.
      i = static_cast<int32_t>(std::clamp<int64_t>(runEnd, i, int64_t{columnCount_} - 1));
    } else {
      SetColumnWidth(Stored(width + share), i, 0);
      remaining -= share;
    }
  }
  ++keepTotalWidth_;
  --updateSuspension_;
}

// The counterpart of TakeWidthFromFollowing for rows, with the same shares, limits and treatment
// of the last one.
void VGridArea::TakeHeightFromFollowing(int32_t row, int32_t oldHeight, int32_t newHeight) {
  --keepTotalHeight_;
  ++updateSuspension_;
  Axis axis = Rows();
  const int64_t total = SizesOf(axis, int64_t{row} + 1, rowCount_);
  int64_t remaining = int64_t{oldHeight} - newHeight;
  for (int32_t i = row + 1; i <= rowCount_ && remaining != 0; ++i) {
    const int64_t height = RowHeight(i, false);
    int32_t minimum;
    int32_t maximum;
    GetRowSizeLimits(minimum, maximum, i, false);
    if (i == rowCount_) {
      const int64_t last = std::clamp<int64_t>(height + remaining, std::max(minimum, 0), INT16_MAX);
      SetRowHeight(static_cast<int16_t>(last), i, 0);
      break;
    }
    const int64_t share = total == 0 ? 0 : remaining * height / total;
    if (minimum != -1 && height + share < minimum) {
      SetRowHeight(Stored(minimum), i, 0);
      remaining -= minimum - height;
    } else if (maximum != -1 && height + share > maximum) {
      SetRowHeight(Stored(maximum), i, 0);
      remaining -= maximum - height;
    } else if (share == 0 && height == defaultRowHeight_ && !GetRowRecord(i)) {
      int32_t next = i + 1;
      int64_t runEnd = rowStore_.FindFrom(next) ? int64_t{next} - 1 : rowCount_;
      // With rowsPastEnd_ set, rows after the displayed count have their usual height, so the
      // border does not end the run.
      if (i <= displayedRowCount_ && !rowsPastEnd_) runEnd = std::min<int64_t>(runEnd, displayedRowCount_);
      i = static_cast<int32_t>(std::clamp<int64_t>(runEnd, i, int64_t{rowCount_} - 1));
    } else {
      SetRowHeight(Stored(height + share), i, 0);
      remaining -= share;
    }
  }
  ++keepTotalHeight_;
  --updateSuspension_;
}

// Sum of the sizes of the numbers below the given one: index entries count with their own size,
// the rest with the default. With a default of 64, column 2 at 100 and column 3 hidden, column 5
// starts at 100 + (5 - 1 - 2) * 64 = 228. The displayed count is not checked here, so callers must
// do that.
int64_t VGridArea::Before(Axis& axis, int64_t number, bool zoomed) {
  // The default is scaled first and multiplied afterwards, so the rounding matches that of the
  // single widths; scaling the finished sum could drift from them.
  const int64_t d = Zoomed(axis.defaultSize, zoomed);
  const VSizeIndex::Sums sums = axis.index.Below(number, zoomed);
  return sums.size + (number - 1 - sums.count) * d;
}

// Unzoomed sum over first to last, both included, as the difference of two starts. An empty range
// gives 0.
int64_t VGridArea::SizesOf(Axis& axis, int64_t first, int64_t last) {
  // Past the displayed count sizes are 0, rows past the end aside.
  const int64_t upTo = axis.pastEnd ? last : std::min<int64_t>(last, axis.displayed);
  if (upTo < first) return 0;
  return Before(axis, upTo + 1, false) - Before(axis, first, false);
}

// A column past the displayed count gives 0, the same as the first column, so the answer alone
// does not tell them apart. Column 0 lies one default width left of the origin, which makes
// ColumnRight(0) come to 0.
int32_t VGridArea::ColumnLeft(int32_t column, bool zoomed) {
  if (column < 0 || column > displayedColumnCount_) return 0;
  Axis axis = Columns();
  return Saturated(Before(axis, column, zoomed));
}

int32_t VGridArea::RowTop(int32_t row, bool zoomed) {
  if (row < 0 || row > displayedRowCount_) return 0;
  Axis axis = Rows();
  return Saturated(Before(axis, row, zoomed));
}

int32_t VGridArea::ColumnRight(int32_t column, bool zoomed) {
  return Saturated(int64_t{ColumnLeft(column, zoomed)} + ColumnWidth(column, zoomed));
}

int32_t VGridArea::RowBottom(int32_t row, bool zoomed) {
  return Saturated(int64_t{RowTop(row, zoomed)} + RowHeight(row, zoomed));
}

// Finds the number that covers a position, or 0 if none does. A size covers its start but not its
// end: with widths of 64, position 63 is column 1 and position 64 is column 2.
int32_t VGridArea::AtPosition(Axis& axis, int32_t position, bool zoomed) {
  if (position < 0 || axis.count < 1) return 0;
  const int64_t d = Zoomed(axis.defaultSize, zoomed);
  // The index search needs ends that never step back. A negative default or entry breaks that, so
  // the records are walked instead.
  if (d < 0 || axis.index.HasNegative()) return WalkToPosition(axis, position, zoomed);
  // Ends only grow, so the first record whose end passes the position is
  // where the walk would stop: in the run of defaults before it, or in it.
  const VSizeIndex::Hit hit = axis.index.FirstEndAbove(position, d, zoomed);
  int64_t number;
  if (!hit.found) {
    if (d == 0) return 0;
    // Counts whole defaults after the last entry. With a default of 64 and only column 3 set to
    // 100, that column ends at 228, so position 300 gives 3 + 1 + 72 / 64 = 5.
    number = hit.previousNumber + 1 + (position - hit.previousEnd) / d;
  } else if (d != 0 && position < hit.end - hit.size) {
    number = hit.previousNumber + 1 + (position - hit.previousEnd) / d;
  } else {
    number = hit.number;
  }
  // The run of defaults has no end of its own, so a position beyond the last displayed number is
  // caught here.
  return number > axis.displayed ? 0 : static_cast<int32_t>(number);
}

// Visits the records in key order and adds each gap of defaults in one step. Between rounds, at is
// the end of number. The search stops at the first end past the position, even if negative sizes
// later lead back.
int32_t VGridArea::WalkToPosition(Axis& axis, int32_t position, bool zoomed) {
  const int64_t d = Zoomed(axis.defaultSize, zoomed);
  int64_t number = 0;
  int64_t at = 0;
  int32_t key = 1;
  bool ended = false;
  while (VStreamable* found = axis.store.FindFrom(key)) {
    const int64_t gap = (key - number - 1) * d;
    if (d != 0 && position < at + gap) {
      number += 1 + (position - at) / d;
      ended = true;
      break;
    }
    at += gap;
    number = key;
    int32_t size;
    bool visible;
    if (axis.columns) {
      auto* record = static_cast<VGridColumn*>(found);
      size = record->width;
      visible = record->visible;
    } else {
      auto* record = static_cast<VGridRow*>(found);
      size = record->height;
      visible = record->visible;
    }
    if (visible) at += size == -1 ? d : Zoomed(size, zoomed);
    if (at > position) {
      ended = true;
      break;
    }
    if (key == std::numeric_limits<int32_t>::max()) break;
    ++key;
  }
  if (!ended) {
    if (d == 0) return 0;
    number += 1 + (position - at) / d;
  }
  // A negative default can make the division yield a number below 1, which must not be handed out
  // as a column or row.
  return number > axis.displayed || number < 0 ? 0 : static_cast<int32_t>(number);
}

int32_t VGridArea::ColumnAtX(int32_t x, bool zoomed) {
  Axis axis = Columns();
  return AtPosition(axis, x, zoomed);
}

int32_t VGridArea::RowAtY(int32_t y, bool zoomed) {
  Axis axis = Rows();
  return AtPosition(axis, y, zoomed);
}

void VGridArea::CellAtPoint(int32_t x, int32_t y, int32_t& column, int32_t& row, bool zoomed) {
  column = ColumnAtX(x, zoomed);
  row = RowAtY(y, zoomed);
}

// A 0 from CellAtPoint can mean either side of the grid; the sign of the coordinate decides.
// Beyond the far edge the last displayed number is taken, at or before the origin the first.
void VGridArea::CellAtPointClamped(int32_t x, int32_t y, int32_t& column, int32_t& row, bool zoomed) {
  CellAtPoint(x, y, column, row, zoomed);
  if (column == 0) column = x > 0 ? displayedColumnCount_ : 1;
  if (row == 0) row = y > 0 ? displayedRowCount_ : 1;
}

void VGridArea::GetCellRect(int32_t column, int32_t row, VRectShape& rect, bool zoomed) {
  rect = VRectShape(ColumnLeft(column, zoomed), RowTop(row, zoomed), ColumnWidth(column, zoomed),
                    RowHeight(row, zoomed));
}

// ---- Extents, scrolling, margins and invalidation: over the panes ----

namespace {

// Passes a null pane through as a null view, so callers need a single check for both.
VScrollablePane* CellsView(VGridPane* pane) { return pane ? pane->GetScrolledPane() : nullptr; }

}  // namespace

// Enlarges the extent so that the furthest scroll, extent minus room, falls on a column or row
// edge. Ten columns of 100 in a pane of 250 would end at scroll 750, inside column 8; the 200
// after it give 1000 + 250 - 200 = 1050, so the scroll ends at 800, where column 9 starts.
int64_t VGridArea::SnappedExtent(Axis& axis, int64_t extent) {
  VScrollablePane* first = CellsView(PaneAt(1, 1));
  int32_t width = 0;
  int32_t height = 0;
  if (first) first->GetSize(&width, &height);
  const int64_t room = axis.columns ? width : height;
  const int32_t start = Saturated(extent - room);
  // If everything fits, start is negative and k is 0. Three columns of 100 in a pane of 450 then
  // give 300 + 450 - 300 = 450, just the pane's width, with nothing to scroll.
  const int32_t k = AtPosition(axis, start, true);
  const int64_t leading = k <= axis.displayed ? Before(axis, k, true) : 0;
  if (k >= 0 && leading == extent - room) return extent;
  // The columns after k: the furthest scroll then puts column k + 1 at the
  // pane's left edge.
  const int64_t after = k < axis.displayed ? Before(axis, int64_t{axis.displayed} + 1, true) - Before(axis, int64_t{k} + 1, true) : 0;
  return extent + room - after;
}

void VGridArea::UpdateColumnExtent(int16_t redrawMode) {
  Axis axis = Columns();
  int64_t extent = displayedColumnCount_ > 0 ? ColumnRight(displayedColumnCount_, true) : 0;
  if (snapColumns_) extent = SnappedExtent(axis, extent);
  // Loops over a copy, so a change to panes_ set off by one of the calls cannot invalidate the
  // iteration.
  for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
    if (VScrollablePane* view = CellsView(pane)) view->SetImageWidth(Saturated(extent), true, redrawMode);
  }
  PlaceHeldViews(true, redrawMode);
  Invalidate(redrawMode);
}

void VGridArea::UpdateRowExtent(int16_t redrawMode) {
  Axis axis = Rows();
  int64_t extent = displayedRowCount_ > 0 ? RowBottom(displayedRowCount_, true) : 0;
  if (snapRows_) extent = SnappedExtent(axis, extent);
  // Unlike the columns, the image and the views always redraw; only the
  // last invalidation takes the mode.
  for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
    if (VScrollablePane* view = CellsView(pane)) view->SetImageHeight(Saturated(extent), true, kRedrawNow);
  }
  PlaceHeldViews(false, kRedrawNow);
  Invalidate(redrawMode);
}

// Moves and sizes the views held in cells along one direction and keeps their place in the other.
// It walks viewPlaces_ itself, so nothing set off by MoveTo or SetSize may remove the entry being
// handled.
void VGridArea::PlaceHeldViews(bool columns, int32_t redrawMode) {
  for (auto& [key, place] : viewPlaces_) {
    auto* view = const_cast<VPane*>(key);
    if (!place.item->HasView(view)) continue;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    view->GetPosition(&x, &y);
    view->GetSize(&width, &height);
    if (columns) {
      if (place.column < 1) continue;  // a row item's views span no column
      view->MoveTo(ColumnLeft(place.column, true), y, redrawMode);
      view->SetSize(ColumnWidth(place.column, true), height, redrawMode);
    } else {
      if (place.row < 1) continue;  // column and band items span no row
      view->MoveTo(x, RowTop(place.row, true), redrawMode);
      view->SetSize(width, RowHeight(place.row, true), redrawMode);
    }
  }
}

// Turns a distance in pixels into one made of whole columns or rows, at least as long if enough of
// them are left. With widths of 100 and a scroll of 100, 150 pixels become 200: columns 2 and 3
// pass.
int32_t VGridArea::ScrollAmount(Axis& axis, VCellsPane* pane, int32_t pixels) {
  int32_t sx = 0;
  int32_t sy = 0;
  pane->GetScrollPosition(&sx, &sy);
  const int32_t scroll = axis.columns ? sx : sy;
  auto size = [&](int32_t number) {
    return axis.columns ? ColumnWidth(number, true) : RowHeight(number, true);
  };
  int64_t amount = 0;
  int64_t left = pixels;
  // With a default size of 0, a run of columns without records moves
  // nothing: it is passed at once rather than column by column.
  const bool emptyDefault = Zoomed(axis.defaultSize, true) == 0;
  if (pixels >= 1) {
    for (int64_t i = AtPosition(axis, scroll, true); left > 0 && i <= axis.displayed; ++i) {
      const int32_t step = size(static_cast<int32_t>(i));
      if (step == 0 && emptyDefault && i >= 1 && !axis.store.Get(static_cast<int32_t>(i))) {
        int32_t next = static_cast<int32_t>(i);
        if (!axis.store.FindFrom(next)) break;
        // One before the next record, since the loop's increment then lands on the record itself.
        i = int64_t{next} - 1;
        continue;
      }
      amount += step;
      left -= step;
    }
  } else {
    // Going back, the first column to pass is the one ending at the scroll position, hence the
    // pixel before it: from scroll 200, -150 starts at column 2 and gives -200. The lowest value
    // is left alone because subtracting would overflow.
    const int32_t before = scroll == INT32_MIN ? scroll : scroll - 1;
    for (int32_t i = AtPosition(axis, before, true); left < 0 && i != 0; --i) {
      const int32_t step = size(i);
      if (step == 0 && emptyDefault && i >= 1 && !axis.store.Get(i)) {
        int32_t previous = i;
        if (!axis.store.FindBefore(previous)) break;
        // One after the record found, so that the decrement lands on it.
        i = previous + 1;
        continue;
      }
      amount -= step;
      left += step;
    }
  }
  return Saturated(amount);
}

int32_t VGridArea::ScrollAmountForColumns(VCellsPane* pane, int32_t pixels) {
  Axis axis = Columns();
  return ScrollAmount(axis, pane, pixels);
}

int32_t VGridArea::ScrollAmountForRows(VCellsPane* pane, int32_t pixels) {
  Axis axis = Rows();
  return ScrollAmount(axis, pane, pixels);
}

void VGridArea::GetPaneMargins(int32_t column, int32_t row, int32_t* left, int32_t* top, int32_t* right,
                               int32_t* bottom) {
  // The container adds the bars; the headers sit in the margins of the
  // first pane column and row, unzoomed.
  VPaneContainer::GetPaneMargins(column, row, left, top, right, bottom);
  if (column == 1 && rowHeadersShown_) *left += rowHeaderWidth_;
  if (row == 1 && columnHeadersShown_) *top += columnHeaderHeight_;
}

// Takes zoomed coordinates within the scrolled image, not within the pane. They are 64 bits wide
// and limited only when handed to a view.
void VGridArea::InvalidateArea(int64_t x, int64_t y, int64_t width, int64_t height, bool currentPaneOnly,
                               int16_t mode) {
  if (mode == kRedrawNone) return;
  auto invalidate = [&](VGridPane* pane) {
    if (VScrollablePane* view = CellsView(pane)) {
      view->InvalidateRect(Saturated(x), Saturated(y), Saturated(width), Saturated(height), mode);
    }
  };
  if (currentPaneOnly) {
    invalidate(CurrentPane());
    return;
  }
  for (VGridPane* pane : std::vector<VGridPane*>(panes_)) invalidate(pane);
}

void VGridArea::InvalidateCell(int32_t column, int32_t row, bool currentPaneOnly, int16_t mode) {
  InvalidateArea(ColumnLeft(column, true), RowTop(row, true), ColumnWidth(column, true), RowHeight(row, true),
                 currentPaneOnly, mode);
}

void VGridArea::InvalidateCurrentCell(bool currentPaneOnly, int16_t mode) {
  // Below 1 there is no current cell; the size functions would take 0 for the default and give an
  // area outside the grid.
  if (currentColumn_ < 1 || currentRow_ < 1) return;
  InvalidateCell(currentColumn_, currentRow_, currentPaneOnly, mode);
}

void VGridArea::InvalidateColumn(int32_t column, bool currentPaneOnly, int16_t mode) {
  InvalidateArea(ColumnLeft(column, true), 0, ColumnWidth(column, true), RowBottom(displayedRowCount_, true),
                 currentPaneOnly, mode);
}

void VGridArea::InvalidateRow(int32_t row, bool currentPaneOnly, int16_t mode) {
  InvalidateArea(0, RowTop(row, true), ColumnRight(displayedColumnCount_, true), RowHeight(row, true),
                 currentPaneOnly, mode);
}

// The far edge is looked up at scroll plus pane size, so a column starting exactly there is
// included.
void VGridArea::VisibleRange(VCellsPane* pane, VCellRange& range) {
  int32_t sx = 0;
  int32_t sy = 0;
  int32_t width = 0;
  int32_t height = 0;
  pane->GetScrollPosition(&sx, &sy);
  pane->GetSize(&width, &height);
  const int32_t lastColumn = ColumnAtX(Saturated(int64_t{sx} + width), true);
  const int32_t lastRow = RowAtY(Saturated(int64_t{sy} + height), true);
  // A 0 at the far edge means that the pane reaches past the last column or row, so the range ends
  // at the displayed count. The near edge is passed on as found.
  range.Set(ColumnAtX(sx, true), RowAtY(sy, true), lastColumn ? lastColumn : displayedColumnCount_,
            lastRow ? lastRow : displayedRowCount_);
}

// Columns are read from the first row of panes and rows from the first column of panes. Unlike
// VisibleRange, a far edge past the last number stays 0, as does the answer for a pane without a
// view.
int32_t VGridArea::VisibleEdge(bool columns, int32_t index, bool last) {
  VGridPane* pane = columns ? PaneAt(index, 1) : PaneAt(1, index);
  VScrollablePane* view = CellsView(pane);
  if (!view) return 0;
  int32_t sx = 0;
  int32_t sy = 0;
  int32_t width = 0;
  int32_t height = 0;
  view->GetScrollPosition(&sx, &sy);
  view->GetSize(&width, &height);
  if (columns) return ColumnAtX(last ? Saturated(int64_t{sx} + width) : sx, true);
  return RowAtY(last ? Saturated(int64_t{sy} + height) : sy, true);
}

int32_t VGridArea::FirstVisibleColumn(int32_t paneColumn) { return VisibleEdge(true, paneColumn, false); }
int32_t VGridArea::LastVisibleColumn(int32_t paneColumn) { return VisibleEdge(true, paneColumn, true); }
int32_t VGridArea::FirstVisibleRow(int32_t paneRow) { return VisibleEdge(false, paneRow, false); }
int32_t VGridArea::LastVisibleRow(int32_t paneRow) { return VisibleEdge(false, paneRow, true); }

// The member pointer picks which strip of each pane is resized. With across set the height changes
// and the width is kept, otherwise the reverse.
void VGridArea::SizeStrips(VPane* (VGridPane::*strip)() const, bool across, int32_t size) {
  // The value as given, not zoomed: the caller sizes for the zoom.
  for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
    VPane* view = (pane->*strip)();
    if (!view) continue;
    int32_t width = 0;
    int32_t height = 0;
    view->GetSize(&width, &height);
    if (across) {
      view->SetSize(width, size, kRedrawLater);
    } else {
      view->SetSize(size, height, kRedrawLater);
    }
  }
}

void VGridArea::SetColumnHeaderHeight(int16_t height) {
  columnHeaderHeight_ = height;
  SizeStrips(&VGridPane::ColumnHeaderView, true, height);
}

void VGridArea::SetRowHeaderWidth(int16_t width) {
  rowHeaderWidth_ = width;
  SizeStrips(&VGridPane::RowHeaderView, false, width);
}

void VGridArea::SetColumnBandHeight(int16_t height) {
  columnBandHeight_ = height;
  SizeStrips(&VGridPane::ColumnBandView, true, height);
}

// Must follow each change to a column's width or visibility, including the removal of its record;
// otherwise ColumnWidth shows the new state while ColumnLeft and ColumnAtX still use the old one.
void VGridArea::ColumnRecordChanged(int32_t column) { Sync<VGridColumn>(columnSizes_, columnStore_, column); }

void VGridArea::RowRecordChanged(int32_t row) { Sync<VGridRow>(rowSizes_, rowStore_, row); }

// For changes that renumber records, where entries would stay under their old numbers. The cost
// grows with the number of records, so a change to one record should use ColumnRecordChanged.
void VGridArea::ColumnKeysShifted() { Rebuild<VGridColumn>(columnSizes_, columnStore_); }

void VGridArea::RowKeysShifted() { Rebuild<VGridRow>(rowSizes_, rowStore_); }
