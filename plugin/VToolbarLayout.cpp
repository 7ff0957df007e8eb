// The measures of a bar and the layout of its items at each edge.
#include <algorithm>
#include <vector>

#include "panes/BarItems.h"
#include "panes/VToolbarSeparator.h"
#include "plugin/VToolbar.h"

namespace {

constexpr int32_t kStart = 2;
// Both margins together: the 2 before the first item, kStart, and as much after the last.
constexpr int32_t kBorder = 4;
constexpr int32_t kGripExtent = 10;
constexpr int32_t kSeparatorExtent = 8;
constexpr int32_t kSeparatorHeight = 22;
constexpr int32_t kLeastColumnWidth = 24;
constexpr int32_t kLeastRowHeight = 16;
constexpr int32_t kLeastWrappedHeight = 24;
constexpr int32_t kRowGap = 2;
// Where a draggable bar's later rows start, past the room of its grip.
constexpr int32_t kDraggableRowStart = 14;
constexpr int32_t kWrappedTop = 4;
// Out of sight: where separators that would lead a row go.
constexpr int32_t kOutOfSight = 1000;

bool IsSeparator(const VPane* pane) { return pane->GetKind() == VToolbarSeparator::kKind; }

}  // namespace

// --- Measures ----------------------------------------------------------------------

int32_t VToolbar::Measure(bool widths, bool largest) {
  // For a draggable bar with a grip, a separator, a button 20 wide, a separator and a button 30
  // wide, the widths add up to 10 + 0 + 20 + 8 + 30 = 68, and the largest is 30. While a grip is
  // pending GetGrip answers null, and a grip already among the children is then measured like any
  // other item.
  const VPane* grip = GetGrip();
  int32_t result = 0;
  bool leading = true;
  for (const VPane* item : Items()) {
    int32_t extent = 0;
    if (item == grip) {
      // The largest item never counts the grip.
      if (!draggable_ || largest) continue;
      extent = kGripExtent;
    } else if (IsSeparator(item)) {
      if (leading) continue;
      extent = kSeparatorExtent;
    } else {
      leading = false;
      extent = widths ? ItemWidth(item) : ItemHeight(item);
    }
    result = largest ? std::max(result, extent) : result + extent;
  }
  return result;
}

int32_t VToolbar::SingleRowWidth() { return kBorder + Measure(true, false); }

int32_t VToolbar::SingleColumnHeight() { return kBorder + Measure(false, false); }

int32_t VToolbar::DockedColumnWidth() {
  // A widest item of 30 gives 34; one of 10 would give 14 and is raised to 24.
  return std::max(Measure(true, true) + kBorder, kLeastColumnWidth);
}

int32_t VToolbar::DockedRowHeight() {
  return std::max(Measure(false, true) + kBorder, kLeastRowHeight);
}

int32_t VToolbar::HeightForWidth(int32_t limit) {
  const VPane* grip = GetGrip();
  int32_t x = kStart;
  // Starts at 4 where LayOutWrapped starts at 2, so the result already holds the margin below the
  // last row.
  int32_t y = kWrappedTop;
  int32_t rowHeight = 0;
  bool leading = true;
  for (VPane* item : Items()) {
    if (item == grip) {
      if (draggable_) x += kGripExtent;
      continue;
    }
    if (IsSeparator(item)) {
      item->SetSize(kSeparatorExtent, kSeparatorHeight, kRedrawNone);
      if (leading) continue;
    }
    leading = false;
    const int32_t width = ItemWidth(item);
    // With a limit of 100, no grip and three items 40 wide and 20, 24 and 22 high, the third would
    // need 82 + 40 + 4 = 126 and wraps. y becomes 4 + 24 + 2 = 30, and the height is 30 + 22 = 52.
    // An item wider than the limit still gets a row.
    if (x + width + kBorder > limit) {
      y += rowHeight + kRowGap;
      x = draggable_ ? kDraggableRowStart : kStart;
      rowHeight = 0;
    }
    rowHeight = std::max(rowHeight, ItemHeight(item));
    x += width;
  }
  return std::max(y + rowHeight, kLeastWrappedHeight);
}

// --- Layout ------------------------------------------------------------------------

void VToolbar::LayoutItems() {
  // Comes first so that the grip exists and has its place and size for the edge before the items
  // are set out around it.
  CreateGrip();
  switch (GetEdge()) {
    case kEdgeLeft:
    case kEdgeRight: LayOutColumn(); return;
    case kEdgeTop:
    case kEdgeBottom: LayOutRow(); return;
    default: LayOutWrapped(); return;
  }
}

void VToolbar::LayOutColumn() {
  const VPane* grip = GetGrip();
  int32_t y = kStart;
  bool leading = true;
  for (VPane* item : Items()) {
    if (item == grip && !draggable_) continue;
    if (IsSeparator(item)) {
      if (leading) {
        item->MoveTo(kOutOfSight, kOutOfSight, kRedrawLater);
        continue;
      }
      // Spans the widest item: with one of 30 the column is 34 wide and the separator 34 - 4 = 30.
      item->SetSize(DockedColumnWidth() - kBorder, kSeparatorExtent, kRedrawLater);
    }
    item->MoveTo(kStart, y, kRedrawLater);
    y += ItemHeight(item);
    // The grip does not count as an item before a separator, so a separator right after it still
    // goes out of sight.
    if (item != grip) leading = false;
  }
}

void VToolbar::LayOutRow() {
  const VPane* grip = GetGrip();
  // The tallest item has to be known before anything is placed, since separators are stretched to
  // it and the others centred on it. Grip and separators are left out because their heights follow
  // from the bar.
  int32_t rowHeight = 0;
  for (const VPane* item : Items()) {
    if (item != grip && !IsSeparator(item)) rowHeight = std::max(rowHeight, ItemHeight(item));
  }
  int32_t x = kStart;
  bool leading = true;
  for (VPane* item : Items()) {
    if (item == grip && !draggable_) continue;
    if (IsSeparator(item)) {
      if (leading) {
        item->MoveTo(kOutOfSight, kOutOfSight, kRedrawLater);
        continue;
      }
      item->SetSize(kSeparatorExtent, rowHeight, kRedrawLater);
    }
    // In a row 24 high an item 20 high goes to y 2 + (24 - 20) / 2 = 4.
    item->MoveTo(x, kStart + (rowHeight - ItemHeight(item)) / 2, kRedrawLater);
    x += ItemWidth(item);
    if (item != grip) leading = false;
  }
}

void VToolbar::LayOutWrapped() {
  const VPane* grip = GetGrip();
  int32_t barWidth = 0;
  int32_t barHeight = 0;
  GetSize(&barWidth, &barHeight);
  std::vector<VPane*> items;
  for (VPane* item : Items()) {
    // The grip is left out: at this edge CreateGrip has already moved it out of sight.
    if (item != grip) items.push_back(item);
  }
  const auto wraps = [barWidth](int32_t x, const VPane* item) {
    // In a bar 100 wide, items 40 wide go to x 2 and 42; the third would need 82 + 40 + 2 = 124
    // and starts a new row. Both passes use this one test, because the second looks up heights by
    // the rows the first one found.
    return x + ItemWidth(item) + kRowGap > barWidth;
  };

  // As many rows as the items need, each as tall as its tallest item.
  std::vector<int32_t> rowHeights(1, 0);
  int32_t x = kStart;
  bool rowStart = true;
  for (VPane* item : items) {
    const bool separator = IsSeparator(item);
    // The width is set before the wrap test, which depends on it.
    if (separator) item->SetSize(kSeparatorExtent, ItemHeight(item), kRedrawLater);
    if (wraps(x, item)) {
      x = kStart;
      rowHeights.push_back(0);
      rowStart = true;
    }
    if (separator && rowStart) continue;
    rowHeights.back() = std::max(rowHeights.back(), ItemHeight(item));
    x += ItemWidth(item);
    rowStart = false;
  }

  x = kStart;
  int32_t y = kStart;
  size_t row = 0;
  rowStart = true;
  for (VPane* item : items) {
    if (wraps(x, item)) {
      y += rowHeights[row] + kRowGap;
      // Keeps the index inside the vector even if this pass breaks rows more often than the first
      // did.
      row = std::min(row + 1, rowHeights.size() - 1);
      x = kStart;
      rowStart = true;
    }
    if (IsSeparator(item)) {
      if (rowStart) {
        item->MoveTo(kOutOfSight, kOutOfSight, kRedrawLater);
        rowStart = false;
        continue;
      }
      // Stretching has to wait for this pass, since the height of a row is known only once all its
      // items have been seen.
      item->SetSize(ItemWidth(item), rowHeights[row], kRedrawLater);
    }
    item->MoveTo(x, y + (rowHeights[row] - ItemHeight(item)) / 2, kRedrawLater);
    x += ItemWidth(item);
    rowStart = false;
  }
}
