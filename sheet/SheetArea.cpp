#include "sheet/SheetArea.h"

#include <limits>

#include "foundation/streams/LumoLanguageErrorKind.h"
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

bool SheetArea::IsTaloArea() const {
  const SheetWindow* window = SheetWindow::Of(*this);
  return (window != nullptr ? window->GetWindowId() : identifier_) == kTaloWindowId;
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
