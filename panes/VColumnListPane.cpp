/*
 * Lays out, draws and steers a table whose columns share a current row, which is kept in the value
 * arrays and not in the pane. Changes to the columns, the row height or the pane's size end in
 * Relayout, which fits the flexible columns or sets the image width and then sets the image
 * height. Clicks and arrow keys write the row to the sources, redraw or scroll, and then send the
 * select message. Redraws and messages may end in the pane's deletion, so code that goes on after
 * them asks a VPaneGuard first.
 */
#include "panes/VColumnListPane.h"

#include <algorithm>
#include <limits>

#include "foundation/arrays/VValueArray.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollerPane.h"

namespace {

// The list's background, behind the rows.
constexpr int32_t kBackgroundColor = 27;
constexpr int32_t kFirstRow = 1;
constexpr int32_t kFirstColumn = 1;
// Row heights below this would divide by 0 when rows are found.
constexpr int16_t kMinimumRowHeight = 1;

// Positions and sizes are worked out in 64 bits and cut to 32 here: 200,000,000 rows of 14 make
// 2,800,000,000, which becomes 2,147,483,647 instead of wrapping.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Widths live in 16 bits and never go below 0.
int16_t ClampWidth(int64_t width) {
  return static_cast<int16_t>(std::clamp<int64_t>(width, 0, std::numeric_limits<int16_t>::max()));
}

}  // namespace

VColumnListPane::VColumnListPane(VScrollerPane* scroller, int32_t selectMessage,
                                 int32_t activateMessage)
    : VScrollablePane(scroller), selectMessage_(selectMessage), activateMessage_(activateMessage) {
  SetFocusable(true);
  // With a horizontal bar the table may be wider than the pane.
  if (scroller != nullptr && scroller->GetHorizontalBar() == nullptr) SetFitWidth(true);
}

// --- Columns ----------------------------------------------------------------------

void VColumnListPane::AddColumn(VValueArray* source, int16_t width, bool flexible) {
  columns_.push_back(Column{source, ClampWidth(width), flexible});
  if (currentSource_ == nullptr) currentSource_ = source;
  Relayout();
}

void VColumnListPane::RemoveColumn(VValueArray* source) {
  // Only the first column showing the source goes; an array shown twice needs two calls.
  const auto it = std::find_if(columns_.begin(), columns_.end(),
                               [source](const Column& column) { return column.source == source; });
  if (it == columns_.end()) return;
  columns_.erase(it);
  // Looked up after the erase, so it can't find the removed column; null when no column is left.
  if (currentSource_ == source) currentSource_ = GetColumnSource(kFirstColumn);
  Relayout();
}

void VColumnListPane::RemoveAllColumns() {
  columns_.clear();
  currentSource_ = nullptr;
  Relayout();
}

VValueArray* VColumnListPane::GetColumnSource(int32_t column) const {
  if (column < 1 || column > CountColumns()) return nullptr;
  return columns_[static_cast<size_t>(column - 1)].source;
}

int16_t VColumnListPane::GetColumnWidth(int32_t column) const {
  if (column < 1 || column > CountColumns()) return 0;
  return columns_[static_cast<size_t>(column - 1)].width;
}

void VColumnListPane::BeginUpdate() { ++updateLock_; }

void VColumnListPane::EndUpdate() {
  // Calls must pair up: Relayout runs only at a count of exactly 0, so one EndUpdate too many
  // would hold back later layouts as well.
  --updateLock_;
  if (updateLock_ == 0) Relayout();
}

void VColumnListPane::SetRowHeight(int16_t height) {
  rowHeight_ = std::max(height, kMinimumRowHeight);
  Relayout();
}

void VColumnListPane::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  // The base takes the size first, because Relayout reads it back through GetSize.
  VScrollablePane::SetSize(width, height, redrawMode);
  Relayout();
}

// --- Layout -------------------------------------------------------------------------------

int32_t VColumnListPane::CountRows() const {
  int32_t rows = 0;
  for (const Column& column : columns_) {
    if (column.source != nullptr) rows = std::max(rows, column.source->Count());
  }
  return rows;
}

void VColumnListPane::Relayout() {
  if (updateLock_ != 0 || columns_.empty()) return;
  // Held for the layout's length: the image size it sets may call back in.
  ++updateLock_;
  int64_t total = 0;
  int64_t flexibleTotal = 0;
  for (const Column& column : columns_) {
    total += column.width;
    if (column.flexible) flexibleTotal += column.width;
  }
  int32_t paneWidth = 0;
  int32_t paneHeight = 0;
  GetSize(&paneWidth, &paneHeight);
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  GetImageSize(&imageWidth, &imageHeight);
  if (IsFitWidth() && total != paneWidth) {
    FitColumns(total, flexibleTotal, paneWidth);
  } else if (total != imageWidth) {
    SetImageWidth(Clamp32(total), true, kRedrawLater);
  }
  SetImageHeight(Clamp32(int64_t{CountRows()} * rowHeight_), true, kRedrawLater);
  --updateLock_;
}

// Takes both sums as they were before any change. For flexible 100, fixed 150 and flexible 10 in a
// pane of 200 the difference is -60: the first gets -60 * 100 / 110 = -54 and becomes 46, the last
// gets the other -6 and becomes 4.
void VColumnListPane::FitColumns(int64_t total, int64_t flexibleTotal, int32_t paneWidth) {
  const auto last = std::find_if(columns_.rbegin(), columns_.rend(),
                                 [](const Column& column) { return column.flexible; });
  if (last == columns_.rend()) return;
  Column* lastFlexible = &*last;
  const int64_t difference = int64_t{paneWidth} - total;
  int64_t given = 0;
  for (Column& column : columns_) {
    if (!column.flexible || &column == lastFlexible) continue;
    // Shares are taken from the widths before any of them changes.
    const int64_t share = flexibleTotal > 0 ? difference * column.width / flexibleTotal : 0;
    given += share;
    column.width = ClampWidth(column.width + share);
  }
  // Subtracting what was given away also hands over what the truncating divisions dropped. A
  // result below 0 stops at 0, and the columns then come out wider than the pane.
  lastFlexible->width = ClampWidth(lastFlexible->width + difference - given);
}

// --- Drawing --------------------------------------------------------------------------------

void VColumnListPane::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SetBackColor(kBackgroundColor);
  port->EraseRect(scrollH_, scrollV_, width, height);
  // Starts one row above the topmost visible one once the view has scrolled a row or more: a
  // scroll of 28 with rows of 14 gives 2, while row 3 is at the top.
  const int32_t firstRow = std::max(scrollV_ / rowHeight_, kFirstRow);
  // Adding a row height takes in a row cut off at the bottom: (0 + 35 + 14) / 14 = 3, where row 3
  // spans 28 to 42.
  const int32_t lastRow = Clamp32((int64_t{scrollV_} + height + rowHeight_) / rowHeight_);
  int64_t x = 0;
  for (const Column& column : columns_) {
    VValueArray* source = column.source;
    const int32_t left = Clamp32(x);
    x += column.width;
    if (source == nullptr) continue;
    const int32_t rows = std::min(lastRow, source->Count());
    const bool checks = source->ElementKind() == kBooleanKind;
    if (!checks) port->SetFontByCode(kFontMessage);
    for (int32_t row = firstRow; row <= rows; ++row) {
      const int32_t top = Clamp32(int64_t{row - 1} * rowHeight_);
      if (checks) {
        port->DrawElement(kElementCheckBox, source->GetBoolean(row) ? kStateOn : kStateOff, left,
                          top, column.width, rowHeight_, nullptr);
        continue;
      }
      VUniStr255 text;
      source->GetText(text, nullptr, row);
      // Each text column marks its own source's current row; check boxes show on or off but not
      // the current row.
      const int32_t state = row == source->GetCurrent() ? kStatePushed : kStateOff;
      port->DrawElement(kElementListItem, state, left, top, column.width, rowHeight_, &text);
    }
  }
}

// --- Input ----------------------------------------------------------------------------------

bool VColumnListPane::Send(int32_t code, VValueArray* source) {
  if (code == 0) return true;
  // The handler may delete this pane, so the guard is set before the call and answers afterwards
  // without reading a member.
  VPaneGuard self(this);
  HandleMessage(this, code, reinterpret_cast<intptr_t>(source));
  return self.IsAlive();
}

void VColumnListPane::ShowChange(VValueArray* source) {
  VPaneGuard self(this);
  Invalidate(kRedrawNow);
  if (!self.IsAlive()) return;
  Send(selectMessage_, source);
}

bool VColumnListPane::MouseDown(VEventState& event) {
  if (columns_.empty()) return true;
  // A double click leaves the row and the current source as they are; without an activate message
  // it counts as a plain click.
  if (event.IsDoubleClick() && activateMessage_ != 0) {
    Send(activateMessage_, currentSource_);
    return true;
  }
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  const int32_t row = y / rowHeight_ + 1;
  VValueArray* clicked = nullptr;
  int64_t left = 0;
  for (const Column& column : columns_) {
    if (x >= left && x < left + column.width) {
      clicked = column.source;
      break;
    }
    left += column.width;
  }
  // Both are read before the loop below moves the rows, as ClickCell needs the state from before
  // the click.
  VValueArray* previousSource = currentSource_;
  const int32_t previousRow = previousSource != nullptr ? previousSource->GetCurrent() : 0;
  currentSource_ = clicked;
  bool changed = false;
  for (const Column& column : columns_) {
    if (column.source == nullptr) continue;
    const int32_t before = column.source->GetCurrent();
    column.source->SetCurrent(row);
    // Below a source's last row its current row stays the last: no change.
    if (column.source->GetCurrent() != before) changed = true;
  }
  if (clicked != nullptr) {
    VPaneGuard self(this);
    // Called whether or not the row moved, so an override can act on the cell in both cases.
    const bool cellChanged = ClickCell(clicked, row, previousSource, previousRow);
    if (!self.IsAlive()) return true;
    changed = changed || cellChanged;
  }
  if (changed) ShowChange(currentSource_);
  return true;
}

int32_t VColumnListPane::KeyDown(VKeyStroke& key) {
  switch (key.GetKeyCode()) {
    case kKeyCodeReturn:
    case kKeyCodeEnter:
      if (activateMessage_ == 0) return kKeyNotHandled;
      Send(activateMessage_, currentSource_);
      return kKeyHandled;
    case kKeyCodeDownArrow:
    case kKeyCodeUpArrow:
      break;
    default:
      return kKeyNotHandled;
  }
  VValueArray* first = GetColumnSource(kFirstColumn);
  if (first == nullptr) return kKeyHandled;
  const int32_t current = first->GetCurrent();
  const bool down = key.GetKeyCode() == kKeyCodeDownArrow;
  if (down && current >= CountRows()) return kKeyHandled;
  if (!down && current <= kFirstRow) return kKeyHandled;
  VPaneGuard self(this);
  SelectRow(down ? current + 1 : current - 1);
  if (!self.IsAlive()) return kKeyHandled;
  Send(selectMessage_, currentSource_);
  return kKeyHandled;
}

void VColumnListPane::SelectRow(int32_t row) {
  for (const Column& column : columns_) {
    if (column.source != nullptr) column.source->SetCurrent(row);
  }
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const int64_t top = int64_t{row - 1} * rowHeight_;
  const int64_t bottom = int64_t{row} * rowHeight_;
  // A row shown in part counts as out of view. In a view of 42 at scroll 0, row 4 spans 42 to 56,
  // so the target is 56 - 42 = 14.
  if (top >= scrollV_ && bottom <= int64_t{scrollV_} + height) {
    Invalidate(kRedrawNow);
    return;
  }
  // A row above the view comes in at its top, one below at its bottom.
  const int64_t target = top < scrollV_ ? top : bottom - height;
  ScrollTo(scrollH_, Clamp32(std::max<int64_t>(target, 0)), true, kRedrawLater);
}

// Plain cells hold nothing a click could change, so by default only a moved row leads to the
// select message.
bool VColumnListPane::ClickCell(VValueArray*, int32_t, VValueArray*, int32_t) { return false; }
