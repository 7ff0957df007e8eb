#include "sheet/SheetArea.h"

#include <algorithm>
#include <limits>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VBitmapPort.h"
#include "sheet/LineInfo.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/SheetWindow.h"

bool SheetArea::FindNamedCell(VString& name, int32_t* column, int32_t* row) {
  return namedCells_.Find(name, column, row);
}

void SheetArea::SetRestricted(bool restricted, bool companion) {
  restricted_ = restricted ? 1 : 0;
  restrictedCompanion_ = companion ? 1 : 0;
  if (SheetWindow* window = SheetWindow::Of(*this)) window->UpdateCommandStates(false);
}

// --- Window and owner ---------------------------------------------------------

bool SheetArea::IsTaloArea() const { return WindowKind() == kTaloWindowId; }

int32_t SheetArea::WindowKind() const {
  const SheetWindow* window = SheetWindow::Of(*this);
  return window != nullptr ? window->GetWindowId() : identifier_;
}

uint32_t SheetArea::GetWindowToken() {
  const SheetWindow* window = SheetWindow::Of(*this);
  return window != nullptr ? window->GetInstanceToken() : 0;
}

uint32_t SheetArea::GetWatchId() const {
  const SheetWindow* window = SheetWindow::Of(*this);
  return window != nullptr ? window->GetAreaWatchToken() : watchOwner_.GetWatchToken();
}

// --- Routine errors -------------------------------------------------------------

void SheetArea::SetErrorAndThrow(int32_t code) {
  lastError_ = code;
  if (code == 0) return;
  const SheetWindow* window = SheetWindow::Of(*this);
  OpenSheetAreas* package = OpenSheetAreas::GetRunning();
  if (window != nullptr && package != nullptr) package->SetErrorWindow(window->GetInstanceToken());
  throw LumoLanguageErrorKind{code};
}

void SheetArea::RequireTaloMode() {
  if (IsTaloArea()) return;
  lastError_ = kNotTaloMode;
  throw LumoLanguageErrorKind{kNotTaloMode};
}

namespace {

// An open end passes whatever the count.
bool IsValidArgument(int32_t value, int32_t count) {
  return value >= 1 && (value == std::numeric_limits<int32_t>::max() || value <= count);
}

}  // namespace

void SheetArea::CheckColumnArgument(int32_t column) {
  if (!IsValidArgument(column, ColumnCount())) SetErrorAndThrow(kBadColumnArgument);
}

int32_t SheetArea::CheckRowArgument(int32_t row) {
  if (!IsValidArgument(row, RowCount())) SetErrorAndThrow(kBadRowArgument);
  return row;
}

// --- Changed flag -----------------------------------------------------------------

bool SheetArea::SplitRowOrColumn(bool row, int32_t index, int32_t position, bool adjust,
                                 bool locked) {
  EndEditing(false);
  if (!VGridArea::SplitRowOrColumn(row, index, position, adjust, locked)) return false;
  SetModified();
  documentModified_ = 1;
  return true;
}

void SheetArea::SetHorizontalGridColor(uint32_t color, bool markChanged) {
  if (horizontalGridColor_ == color) return;
  horizontalGridColor_ = color;
  if (markChanged) SetModified();
}

void SheetArea::SetVerticalGridColor(uint32_t color, bool markChanged) {
  if (verticalGridColor_ == color) return;
  verticalGridColor_ = color;
  if (markChanged) SetModified();
}

// --- Row and column items, zoom and displayed size ---

VGridItem* SheetArea::NewRowItem() { return new LineInfo(); }

VGridItem* SheetArea::NewColumnItem() { return new ColumnInfo(); }

namespace {

// A header size the grid can store; a huge heading font must not wrap it.
int16_t HeaderSize(double size) {
  return static_cast<int16_t>(std::clamp(size, 0.0, 32767.0));
}

}  // namespace

void SheetArea::SetZoomPercent(int32_t percent) {
  SetZoom(std::clamp(percent, 25, 1000) * 0.01);
  VBitmapPort port;
  headerAttributes_.ApplyFontToPortScaled(*this, port, true);
  SetColumnHeaderHeight(HeaderSize(port.GetLineHeight() + 4.0));
  VUniStr255 widest;
  widest.SetFromWinCString("99999999");
  SetRowHeaderWidth(HeaderSize(static_cast<double>(port.TextWidth(widest)) + 4.0));
  UpdateColumnExtent(kRedrawLater);
  UpdateRowExtent(kRedrawLater);
}

namespace {

/// Calls visit (number) for every record of the store past the count;
/// each step looks for the next one, so the visit may drop the record.
template <typename Visit>
void ForEachRecordAfter(VSparseArray& store, int32_t count, Visit visit) {
  if (count == std::numeric_limits<int32_t>::max()) return;
  for (int32_t number = std::max(count, 0) + 1; store.FindFrom(number) != nullptr; ++number) {
    visit(number);
    if (number == std::numeric_limits<int32_t>::max()) break;
  }
}

}  // namespace

void SheetArea::SetDisplayedSize(int32_t columns, int32_t rows) {
  const int32_t oldColumns = DisplayedColumnCount();
  const int32_t oldRows = DisplayedRowCount();
  // Stored first: the edges below are 0 past the displayed counts.
  SetDisplayedCounts(columns, rows);
  if (IsTaloArea()) {
    SuspendUpdates();
    // What the old counts hid comes back; records left default go.
    ForEachRecordAfter(ColumnStore(), oldColumns,
                       [&](int32_t c) { SetColumnVisible(c, true, kRedrawNone); });
    ForEachRecordAfter(RowStore(), oldRows,
                       [&](int32_t r) { SetRowVisible(r, true, kRedrawNone); });
    // Past the counts the grid shows nothing that has no record: only the
    // stored records need hiding, so a document declaring many columns or
    // rows costs what it stores, not what it declares.
    ForEachRecordAfter(ColumnStore(), columns,
                       [&](int32_t c) { SetColumnVisible(c, false, kRedrawNone); });
    ForEachRecordAfter(RowStore(), rows,
                       [&](int32_t r) { SetRowVisible(r, false, kRedrawNone); });
    ResumeUpdates();
    if (CurrentColumn() > columns || CurrentRow() > rows) SetCurrentCell(1, 1, false, kRedrawNone);
    displayedExtentRight_ = ColumnRight(columns, true);
    displayedExtentBottom_ = RowBottom(rows, true);
  }
  UpdateColumnExtent(kRedrawLater);
  UpdateRowExtent(kRedrawLater);
}

// --- End of row and column items ---
