/*
 * Lays out list elements in cells of one size and handles their selection, scrolling and input,
 * leaving the picture of a cell to DrawCell. Columns and rows are worked out afresh from the
 * pane's width and the list's count; only the image height is stored, through UpdateImageHeight.
 * Clicks and keys become an index for MoveSelection, which calls Select and then sends the select
 * message, while a direct Select or SelectValue sends no select message. A handler may delete the
 * pane, so code that goes on using members after a message asks a VPaneGuard first.
 */
#include "panes/VCellGridList.h"

#include <algorithm>
#include <limits>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"

namespace {

// Erases the visible band before the cells are drawn.
constexpr int32_t kBackgroundColor = 0;
// No cell, no selection.
constexpr int32_t kNone = 0;
constexpr int32_t kFirstElement = 1;

// Cell offsets are multiplied in 64 bits and stop at the int32 limits instead of wrapping: 100000
// rows of 30000 pixels make 3000000000, which becomes 2147483647.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A size a caller set to 0 or less would divide by 0 in the layout.
constexpr int16_t kMinimumCellSize = 1;

int16_t AtLeastOne(int16_t size) { return std::max(size, kMinimumCellSize); }

}  // namespace

VCellGridList::VCellGridList(VContainerPane* parent, int16_t cellWidth, int16_t cellHeight,
                             ItemList* items, int32_t selectMessage, int32_t activateMessage)
    : VScrollablePane(parent),
      cellWidth_(AtLeastOne(cellWidth)),
      cellHeight_(AtLeastOne(cellHeight)),
      selectMessage_(selectMessage),
      activateMessage_(activateMessage) {
  SetFocusable(true);
  SetFitWidth(true);
  // Lays the grid out at once, so it comes after the cell sizes are set. A new grid has no
  // selection.
  SetItems(items);
}

// --- The list and its layout ---------------------------------------------------

int32_t VCellGridList::CountItems() const { return items_ ? items_->Count() : 0; }

int32_t VCellGridList::CountColumns() const {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // Width 100 with cells of 30 gives 3 columns and 10 unused pixels. The floor of 1 also keeps the
  // divisions by the column count from dividing by 0.
  return std::max(1, width / cellWidth_);
}

int64_t VCellGridList::CountRows() const {
  const int32_t columns = CountColumns();
  // Rounds up: 7 elements in 3 columns give (7 + 2) / 3 = 3 rows, and 0 elements give 0.
  return (int64_t{CountItems()} + columns - 1) / columns;
}

// Runs after a new list, cell size or pane size. Nothing here watches the list, so elements added
// in place change the height only when one of those calls next gets this far.
void VCellGridList::UpdateImageHeight() {
  SetImageHeight(Clamp32(CountRows() * cellHeight_), true, kRedrawLater);
}

void VCellGridList::SetItems(ItemList* items) {
  ScrollTo(0, 0, true, kRedrawLater);
  items_ = items;
  UpdateImageHeight();
  // The old index would name another element of the new list, or none, so it is dropped without a
  // message.
  selected_ = kNone;
}

void VCellGridList::SetItemsAndSelect(ItemList* items) {
  SetItems(items);
  // An empty list has no element 1 to select.
  if (CountItems() < kFirstElement || !selectOnReset_) return;
  Select(kFirstElement, false);
}

void* VCellGridList::GetSelectedItem() const {
  if (!items_ || selected_ == kNone) return nullptr;
  return items_->GetAt(selected_);
}

void VCellGridList::GetCellSize(int16_t* width, int16_t* height) const {
  *width = cellWidth_;
  *height = cellHeight_;
}

void VCellGridList::SetCellSize(int16_t width, int16_t height) {
  width = AtLeastOne(width);
  height = AtLeastOne(height);
  // Compared after raising to 1, so (0, -5) on a grid of 1 by 1 cells changes nothing.
  if (width == cellWidth_ && height == cellHeight_) return;
  cellWidth_ = width;
  cellHeight_ = height;
  UpdateImageHeight();
}

void VCellGridList::GetGridSize(int32_t* rows, int32_t* columns) const {
  if (!items_) {
    *rows = 1;
    *columns = 1;
    return;
  }
  *columns = CountColumns();
  *rows = Clamp32(CountRows());
}

void VCellGridList::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  int32_t oldWidth = 0;
  int32_t oldHeight = 0;
  GetSize(&oldWidth, &oldHeight);
  if (width == oldWidth && height == oldHeight) return;
  // The base takes the new width first, because the row count below reads it back through GetSize.
  VScrollablePane::SetSize(width, height, redrawMode);
  UpdateImageHeight();
}

// --- Selection -------------------------------------------------------------------------

void VCellGridList::Select(int32_t index, bool scroll) {
  if (!items_ || index == selected_) return;
  if (scroll && index != kNone) {
    const int32_t columns = CountColumns();
    // Element 10 in 3 columns of height 20: row 9 / 3 = 3, top 60.
    const int64_t top = int64_t{(index - 1) / columns} * cellHeight_;
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    // The smallest move that shows the cell: up to its top, or down to its bottom. With top 60,
    // height 20 and a view of 40 at 0, that is 60 + 20 - 0 - 40 = 40.
    int64_t delta = 0;
    if (top < scrollV_) {
      delta = top - scrollV_;
    } else if (top + cellHeight_ > int64_t{scrollV_} + height) {
      delta = top + cellHeight_ - scrollV_ - height;
    }
    if (delta != 0) {
      VPaneGuard self(this);
      HandleMessage(this, kMsgScrollV, Clamp32(delta));
      if (!self.IsAlive()) return;
    }
  }
  // Read after the scroll message, whose handler may itself have changed the selection.
  const int32_t old = selected_;
  if (!IsVisible()) {
    selected_ = index;
    return;
  }
  VGraphicsPort* port = GetPort();
  if (!port) {
    // Nothing to draw on now: the next update shows the new selection.
    selected_ = index;
    Invalidate(kRedrawLater);
    return;
  }
  VRegionShape visible;
  GetVisibleRegion(&visible);
  // This drawing happens outside DrawContent, so the clip is narrowed to the pane's visible part
  // and restored afterwards.
  port->SaveClip(false);
  port->SetClipRegion(visible, false);
  RedrawCell(port, old, false);
  selected_ = index;
  RedrawCell(port, index, true);
  port->RestoreClip();
  Flush();
}

void VCellGridList::RedrawCell(VGraphicsPort* port, int32_t index, bool selected) {
  // Index 0, no selection, ends here, so Select can pass the old and the new index without a test
  // of its own.
  if (index < kFirstElement || index > CountItems()) return;
  void* element = items_->GetAt(index);
  if (!element) return;
  const int32_t columns = CountColumns();
  const int32_t x = Clamp32(int64_t{(index - 1) % columns} * cellWidth_);
  const int32_t y = Clamp32(int64_t{(index - 1) / columns} * cellHeight_);
  port->PushOrigin(x, y);
  DrawCell(port, element, selected, true);
  port->PopOrigin();
}

void VCellGridList::SelectValue(void* element, bool scroll) {
  if (!items_) return;
  // An absent element comes back as 0, which Select takes as no selection.
  Select(items_->IndexOf(element), scroll);
}

bool VCellGridList::Send(int32_t code) {
  // Nothing was sent, so the pane counts as alive.
  if (code == 0) return true;
  VPaneGuard self(this);
  HandleMessage(this, code, selected_);
  return self.IsAlive();
}

bool VCellGridList::MoveSelection(int32_t index) {
  const int32_t before = selected_;
  VPaneGuard self(this);
  Select(index, true);
  if (!self.IsAlive()) return false;
  // Select ignores an index that is already selected; no move, no message.
  if (selected_ == before) return true;
  return Send(selectMessage_);
}

// --- Drawing ------------------------------------------------------------------------------

void VCellGridList::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SetBackColor(kBackgroundColor);
  port->EraseRect(scrollH_, scrollV_, width, height);
  const int32_t count = CountItems();
  if (count == 0) return;
  const int32_t columns = CountColumns();
  const int64_t bandTop = scrollV_;
  const int64_t bandBottom = bandTop + height;
  // first is the first element of a row: 1, 4, 7 with 3 columns.
  for (int32_t first = 1; first <= count; first += columns) {
    const int64_t top = int64_t{(first - 1) / columns} * cellHeight_;
    // A row partly in the band is still drawn. Tops only grow, so the first row below the band
    // ends the loop.
    if (top + cellHeight_ <= bandTop) continue;
    if (top >= bandBottom) break;
    for (int32_t column = 0; column < columns && first + column <= count; ++column) {
      const int32_t index = first + column;
      port->PushOrigin(Clamp32(int64_t{column} * cellWidth_), Clamp32(top));
      // A null element is passed on here, while RedrawCell skips it, so DrawCell must cope with
      // null.
      DrawCell(port, items_->GetAt(index), index == selected_, false);
      port->PopOrigin();
    }
  }
}

// --- Input --------------------------------------------------------------------------------

bool VCellGridList::MouseDown(VEventState& event) {
  if (!items_) return true;
  // Activates what is already selected, wherever the pointer is. Without an activate message or a
  // selection it counts as a plain click.
  if (event.IsDoubleClick() && activateMessage_ != 0 && selected_ != kNone) {
    Send(activateMessage_);
    return true;
  }
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  const int32_t columns = CountColumns();
  const int32_t column = x / cellWidth_;
  // With 3 columns of 30 by 20 cells, (35, 25) is column 1, row 1: 1 + 1 + 1 * 3 = 5.
  const int64_t index = int64_t{column} + 1 + int64_t{y / cellHeight_} * columns;
  // x = 95 gives column 3, which would otherwise pass for the first cell of the next row. Negative
  // values need their own test, since -5 / 30 is 0.
  const bool inCell = x >= 0 && y >= 0 && column < columns && index <= CountItems();
  const int32_t clicked = inCell ? static_cast<int32_t>(index) : kNone;
  if (clicked == selected_) return true;
  if (clicked == kNone && !selectOnReset_) return true;
  MoveSelection(clicked);
  return true;
}

int32_t VCellGridList::KeyDown(VKeyStroke& key) {
  if (!items_) return kKeyHandled;
  const int32_t count = CountItems();
  const int32_t columns = CountColumns();
  int32_t target = kNone;
  switch (key.GetKeyCode()) {
    case kKeyCodeTab:
      target = (key.GetModifiers() & kKeyModShift) ? selected_ - 1 : selected_ + 1;
      break;
    case kKeyCodeReturn:
    case kKeyCodeEnter:
      if (activateMessage_ == 0) return kKeyNotHandled;
      if (selected_ != kNone) Send(activateMessage_);
      return kKeyHandled;
    case kKeyCodePageUp:
      target = kFirstElement;
      break;
    case kKeyCodePageDown:
      // In an empty list this is 0 and fails the range check below.
      target = count;
      break;
    case kKeyCodeLeftArrow:
      target = selected_ - 1;
      break;
    case kKeyCodeRightArrow:
      target = selected_ + 1;
      break;
    case kKeyCodeUpArrow:
      // In the first row there is nothing above; kNone makes the key handled without a move.
      target = selected_ > columns ? selected_ - columns : kNone;
      break;
    case kKeyCodeDownArrow:
      target = Clamp32(int64_t{selected_} + columns);
      break;
    default:
      return kKeyNotHandled;
  }
  if (target < kFirstElement || target > count) {
    // Tab past either end leaves the list to the window's Tab walk; other
    // keys with nowhere to go are still the list's.
    return key.GetKeyCode() == kKeyCodeTab ? kKeyNotHandled : kKeyHandled;
  }
  MoveSelection(target);
  return kKeyHandled;
}

// --- Scroll steps -------------------------------------------------------------------------

int32_t VCellGridList::GetVerticalLineStep(bool) { return cellHeight_; }

int32_t VCellGridList::GetVerticalPageStep(bool) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // Height 50 with cells of 20 gives (50 + 19) / 20 = 3 cells, a step of 60, so a page from one
  // row's top ends on another's.
  const int64_t cells = (int64_t{std::max(height, 0)} + cellHeight_ - 1) / cellHeight_;
  return Clamp32(cells * cellHeight_);
}
