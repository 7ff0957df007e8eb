/*
 * Finds what a drag over the area would hit, marks it on screen and keeps the result in
 * dragState_. DrawDropFeedback walks the grid's panes, DropTargetIn turns the point into a
 * DropTarget, and ShowDropFeedback paints that target. The painting inverts pixels, so painting a
 * mark a second time removes it; this works because dragState_ remembers the last mode and
 * rectangle between calls. A drag therefore has to begin with the start phase, which resets that
 * memory. Near a pane's edge ScrollTowardsDrop scrolls instead of marking. TakeDragSource fills
 * the same state from a drag record or from the area the record names.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/geometry/VPoint.h"
#include "foundation/streams/ByteOrder.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "panes/VDragTypeList.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaDropGeometry.h"
#include "sheet/SheetDragRecord.h"

// Where a drag over the area would drop, drawn as inverted bars and
// frames, and the drag state taken over from the area a drag came from.

namespace {

// The drag kinds by what they carry.
constexpr int32_t kWholeAreaKind = 1024;
using sheet_drop::BoxHolds;
using sheet_drop::BoxInArea;
using sheet_drop::kColumnKinds;
using sheet_drop::kRowKinds;
constexpr int32_t kCellKinds = 2 | 4 | 8;

constexpr int32_t kBarThickness = 4;
constexpr int32_t kBarLead = 2;  // a bar starts this far before its border
constexpr int32_t kPaneFrame = 3;
constexpr int32_t kEdgeScroll = 20;

// How the feedback is drawn: black 50 % dots, inverting.
constexpr int32_t kFeedbackColor = 10;
constexpr int32_t kFeedbackPattern = 3;
constexpr int32_t kFeedbackLineWidth = 2;
constexpr int16_t kInvertMode = 2;

/// The highest kind bit, 1024 down to 1, in the mask; 0 for none.
int32_t HighestKind(int32_t mask) {
  // Tested from the top down, so a mask of 130 (128 and 2) yields 128: a drag offering both
  // columns and cells is treated as columns. The caller thus gets a single bit or 0, never a
  // mixture.
  for (int32_t bit = kWholeAreaKind; bit >= 1; bit >>= 1) {
    if ((mask & bit) != 0) return bit;
  }
  return 0;
}

bool Usable(const VPane* view) { return view != nullptr && view->IsVisible(); }

bool HasMargins(const VDragTypeList& dropTypes) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  dropTypes.GetMargins(&left, &top, &right, &bottom);
  return left != 0 || top != 0 || right != 0 || bottom != 0;
}

/// A vertical bar at x, a horizontal one at y.
VRectShape ColumnBar(int32_t x, int32_t top, int32_t height) {
  // With x at 100 the bar covers 98 to 101, so it straddles the border with two pixels on each
  // side.
  return VRectShape(x - kBarLead, top, kBarThickness, height);
}
VRectShape RowBar(int32_t y, int32_t left, int32_t width) {
  return VRectShape(left, y - kBarLead, width, kBarThickness);
}

/// Inverts the feedback of a mode: the pane's frame, else the rectangle.
void PaintFeedback(VGraphicsPort& port, int32_t mode, const VRectShape& rect) {
  const int32_t left = rect.GetLeft();
  const int32_t top = rect.GetTop();
  const int32_t width = rect.GetWidth();
  const int32_t height = rect.GetHeight();
  // Other modes fill their whole rectangle. So does a pane at most 6 wide or high, where 3-pixel
  // strips on both sides would leave no middle. A 100 by 50 pane gets two strips of 100 by 3 and
  // two of 3 by 44.
  if (mode != SheetArea::kDropOnPane || width <= 2 * kPaneFrame || height <= 2 * kPaneFrame) {
    port.PaintRect(left, top, width, height);
    return;
  }
  // Four strips that do not overlap: inverted twice, a pixel would stay.
  port.PaintRect(left, top, width, kPaneFrame);
  port.PaintRect(left, top + height - kPaneFrame, width, kPaneFrame);
  port.PaintRect(left, top + kPaneFrame, kPaneFrame, height - 2 * kPaneFrame);
  port.PaintRect(left + width - kPaneFrame, top + kPaneFrame, kPaneFrame, height - 2 * kPaneFrame);
}

}  // namespace

int32_t SheetDragRecord::Load32(int32_t offset) const {
  return LoadNative<int32_t>(bytes_ + offset);
}

/// Where a drop would go: the mode, its rectangle (area coordinates) and
/// the cell the window is told.
struct SheetArea::DropTarget {
  // These defaults stay when DropTargetIn answers true without finding a place to mark; column or
  // row 0 means none.
  int32_t mode = kDropNowhere;
  VRectShape rect;
  int32_t column = 0;
  int32_t row = 0;
};

void SheetArea::DrawDropFeedback(int32_t dragKinds, const VPoint& point,
                                 const VDragTypeList* dropTypes, VRectShape* feedback,
                                 int32_t phase, bool secondPass) {
  // Without this reset the first move would be compared with, and would invert, a mark left over
  // from an earlier drag.
  if (phase == kDropPhaseStart) {
    dragState_.lastMode = kDropNowhere;
    dragState_.lastRect = VRectShape();
    dragState_.column = 0;
    dragState_.row = 0;
    dragState_.windowMode = kDropNowhere;
  }
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  // The second pass: the first pane whose margins hold the point scrolls.
  const auto scrollTowardsPoint = [&] {
    // The margins come from the drop types, so without them there is nothing to test against.
    if (dropTypes == nullptr) return;
    for (int32_t paneColumn = 1; paneColumn <= PaneColumns(); ++paneColumn) {
      for (int32_t paneRow = 1; paneRow <= PaneRows(); ++paneRow) {
        VGridPane* pane = PaneAt(paneColumn, paneRow);
        // The search ends at the first pane that answers true, even if the point lies inside it
        // and nothing scrolled.
        if (pane != nullptr && ScrollTowardsDrop(*pane, *dropTypes, x, y, feedback)) return;
      }
    }
  };
  // This pass leaves the marks and dragState_ alone and goes straight to scrolling.
  if (secondPass) {
    scrollTowardsPoint();
    return;
  }
  // A kind counts when both the drag and the receiver have it. Without drop types the kind is 0,
  // and the cells still yield a target, but one with nothing marked.
  const int32_t kind = HighestKind(dragKinds & (dropTypes != nullptr ? dropTypes->GetKinds() : 0));
  for (int32_t paneColumn = 1; paneColumn <= PaneColumns(); ++paneColumn) {
    for (int32_t paneRow = 1; paneRow <= PaneRows(); ++paneRow) {
      VGridPane* pane = PaneAt(paneColumn, paneRow);
      if (pane == nullptr) continue;
      // Made afresh for each pane; DropTargetIn writes to it only once the point is known to be in
      // the view.
      DropTarget target;
      bool found = false;
      if (VPane* cells = pane->GetScrolledPane(); Usable(cells)) {
        found = DropTargetIn(*cells, true, kind, x, y, target);
      }
      // Headers are asked after the cells, column headers just for the first row of panes and row
      // headers for the first column. Masking the kind makes it 0 when the drag's highest kind is
      // not one this header takes, and DropTargetIn then declines.
      if (!found && paneRow == 1 && Usable(pane->ColumnHeaderView())) {
        found = DropTargetIn(*pane->ColumnHeaderView(), false,
                             kind & (kColumnKinds | kWholeAreaKind), x, y, target);
      }
      if (!found && paneColumn == 1 && Usable(pane->RowHeaderView())) {
        found = DropTargetIn(*pane->RowHeaderView(), false, kind & (kRowKinds | kWholeAreaKind),
                             x, y, target);
      }
      if (!found) continue;
      ShowDropFeedback(target.mode, phase, target.rect, target.column, target.row);
      if (feedback != nullptr) *feedback = target.rect;
      return;
    }
  }
  // Reached when no view took the point. With all margins at 0 the grown boxes equal the panes
  // themselves, so there is no edge zone to scroll from.
  if (dropTypes != nullptr && HasMargins(*dropTypes)) scrollTowardsPoint();
}

// True means the point belongs to this view and the search is over, not that there is something to
// mark; the mode may still be kDropNowhere.
bool SheetArea::DropTargetIn(VPane& view, bool cells, int32_t kind, int32_t x, int32_t y,
                               DropTarget& target) {
  const VRectShape box = BoxInArea(*this, view);
  if (!BoxHolds(box, x, y)) return false;
  // Only the kinds a header takes count there; the cells take any.
  if (!cells && kind == 0) return false;
  // The pane is the target as a whole, so column and row stay 0.
  if (kind == kWholeAreaKind) {
    target.mode = kDropOnPane;
    target.rect = box;
    return true;
  }
  int32_t column = 0;
  int32_t row = 0;
  CellUnderPoint(x, y, column, row);
  target.column = column;
  target.row = row;
  // Cell edges go to the area's coordinates by the view's place and scroll.
  int32_t sx = 0, sy = 0;
  view.GetScrollPosition(&sx, &sy);
  // Example: a view at 50 scrolled by 120 gives -70, so a column edge at 200 lies at 130 in the
  // area. The sum is taken in 64 bits and narrowed last.
  const int64_t dx = int64_t{box.GetLeft()} - sx;
  const int64_t dy = int64_t{box.GetTop()} - sy;
  const auto left = [&](int32_t c) { return static_cast<int32_t>(ColumnLeft(c, true) + dx); };
  const auto right = [&](int32_t c) { return static_cast<int32_t>(ColumnRight(c, true) + dx); };
  const auto top = [&](int32_t r) { return static_cast<int32_t>(RowTop(r, true) + dy); };
  const auto bottom = [&](int32_t r) { return static_cast<int32_t>(RowBottom(r, true) + dy); };
  // Quarters and halves of the cell under the point, by its edges.
  const auto inFirst = [](int64_t at, int64_t from, int64_t to, int64_t parts) {
    // Multiplying avoids the rounding of a division. For a cell from 100 to 180 and four parts,
    // points 100 to 119 count as the first quarter.
    return (at - from) * parts < to - from;
  };
  const auto inLast = [](int64_t at, int64_t from, int64_t to, int64_t parts) {
    // Inclusive where inFirst is strict: in the same cell 160 to 179 are the last quarter, so both
    // ends get 20 points.
    return (to - at) * parts <= to - from;
  };
  const int32_t preference = insertionPreference_;

  // Whole columns: the mark runs the full height of the view, whichever row the point is in.
  if ((kind & kColumnKinds) != 0) {
    if (column == 0) return true;  // nothing to mark past the last column
    const int32_t l = left(column);
    const int32_t r = right(column);
    const int32_t frameHeight = box.GetHeight();
    bool atRight = false;
    if (preference == kAlwaysReplace) {
      target.mode = kDropOnColumn;
    } else if (preference == kAlwaysInsert) {
      target.mode = kDropBetweenColumns;
      // No middle zone here, as replacing is ruled out: the nearer half decides which border gets
      // the bar.
      atRight = !inFirst(x, l, r, 2);
    } else if (inFirst(x, l, r, 4)) {
      target.mode = kDropBetweenColumns;
    } else if (inLast(x, l, r, 4)) {
      target.mode = kDropBetweenColumns;
      atRight = true;
    } else {
      target.mode = kDropOnColumn;
    }
    if (target.mode == kDropOnColumn) {
      target.rect = VRectShape(l, box.GetTop(), r - l, frameHeight);
    } else {
      target.rect = ColumnBar(atRight ? r : l, box.GetTop(), frameHeight);
      // The column told is the one the bar stands before, so the right border of column 5 is
      // reported as 6, just like the left border of column 6.
      if (atRight) target.column = column + 1;
    }
    return true;
  }

  if ((kind & kRowKinds) != 0) {
    if (row == 0) return true;  // nothing to mark past the last row
    const int32_t t = top(row);
    const int32_t b = bottom(row);
    bool atBottom = false;
    if (preference == kAlwaysReplace) {
      target.mode = kDropOnRow;
    } else if (preference == kAlwaysInsert) {
      target.mode = kDropBetweenRows;
      atBottom = !inFirst(y, t, b, 2) && row < RowCount();
    } else if (inFirst(y, t, b, 4)) {
      target.mode = kDropBetweenRows;
    } else if (inLast(y, t, b, 4)) {
      target.mode = kDropBetweenRows;
      atBottom = true;
    } else {
      target.mode = kDropOnRow;
    }
    if (target.mode == kDropOnRow) {
      target.rect = VRectShape(box.GetLeft(), t, box.GetWidth(), b - t);
    } else {
      target.rect = RowBar(atBottom ? b : t, box.GetLeft(), box.GetWidth());
      if (atBottom) target.row = row + 1;
    }
    return true;
  }

  // No kind fits the cells. The point is still taken, with its cell recorded and the mode left at
  // kDropNowhere.
  if ((kind & kCellKinds) == 0) return true;
  if (preference == kAlwaysReplace) {
    // Replacing needs an existing cell; beyond the last column or row nothing is marked.
    if (column != 0 && row != 0) {
      target.mode = kDropOnCell;
      target.rect = VRectShape(left(column), top(row), right(column) - left(column),
                               bottom(row) - top(row));
    }
    return true;
  }
  if (column == 0 && row == 0) return true;
  if (column == 0) {
    // Past the last column: the bar after it, in the row.
    const int32_t last = std::min(ColumnCount(), DisplayedColumnCount());
    target.mode = kDropBetweenColumnsInRow;
    target.rect = ColumnBar(right(last), top(row), bottom(row) - top(row));
    target.column = last + 1;
    return true;
  }
  if (row == 0) {
    const int32_t last = std::min(RowCount(), DisplayedRowCount());
    target.mode = kDropBetweenRowsInColumn;
    target.rect = RowBar(bottom(last), left(column), right(column) - left(column));
    target.row = last + 1;
    return true;
  }
  const int32_t l = left(column);
  const int32_t r = right(column);
  const int32_t t = top(row);
  const int32_t b = bottom(row);
  const auto columnBar = [&](bool atRight) {
    target.mode = kDropBetweenColumnsInRow;
    target.rect = ColumnBar(atRight ? r : l, t, b - t);
    if (atRight) target.column = column + 1;
  };
  const auto rowBar = [&](bool atBottom) {
    target.mode = kDropBetweenRowsInColumn;
    target.rect = RowBar(atBottom ? b : t, l, r - l);
    if (atBottom) target.row = row + 1;
  };
  // Columns are tested before rows, so a corner of the cell gets a column bar. In a cell from 100
  // to 180 across, x at 105 marks the left border however close y is to the top.
  if (inFirst(x, l, r, 4)) {
    columnBar(false);
  } else if (inLast(x, l, r, 4)) {
    columnBar(true);
  } else if (inFirst(y, t, b, 4)) {
    rowBar(false);
  } else if (inLast(y, t, b, 4)) {
    rowBar(true);
  } else if (preference == kAlwaysInsert) {
    // In the middle of the cell an insert still needs a border, and the nearer column border is
    // taken.
    columnBar(!inFirst(x, l, r, 2));
  } else {
    target.mode = kDropOnCell;
    target.rect = VRectShape(l, t, r - l, b - t);
  }
  return true;
}

bool SheetArea::ScrollTowardsDrop(VGridPane& pane, const VDragTypeList& dropTypes, int32_t x,
                                  int32_t y, VRectShape* feedback) {
  VPane* cells = pane.GetScrolledPane();
  if (!Usable(cells)) return false;
  const VRectShape box = BoxInArea(*this, *cells);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  dropTypes.GetMargins(&left, &top, &right, &bottom);
  const int64_t boxLeft = box.GetLeft();
  const int64_t boxTop = box.GetTop();
  const int64_t boxRight = boxLeft + box.GetWidth();
  const int64_t boxBottom = boxTop + box.GetHeight();
  // The box is grown by the margins here, so a point just outside the pane counts, and so does one
  // inside it.
  if (!BoxHolds(box, x, y, left, top, right, bottom)) return false;
  // One direction only, in this order.
  int32_t dx = 0;
  int32_t dy = 0;
  // Left wins over up, up over right and right over down. A point above and right of the pane
  // scrolls up by 20. A point inside leaves both steps at 0.
  if (x < boxLeft) {
    dx = -kEdgeScroll;
  } else if (y < boxTop) {
    dy = -kEdgeScroll;
  } else if (x >= boxRight) {
    dx = kEdgeScroll;
  } else if (y >= boxBottom) {
    dy = kEdgeScroll;
  }
  if (dx != 0 || dy != 0) ScrollPanes(dx, dy, pane.PaneColumn(), pane.PaneRow(), kRedrawNow);
  if (feedback != nullptr) *feedback = box;
  return true;
}

void SheetArea::ShowDropFeedback(int32_t mode, int32_t phase, const VRectShape& rect,
                                 int32_t column, int32_t row) {
  // Recorded before the early return below, since the cell can change while mode and rectangle do
  // not, as with kDropNowhere.
  dragState_.column = column;
  dragState_.row = row;
  dragState_.windowMode = mode;
  // Painting an unchanged mark would invert it off and on again, which shows as flicker.
  if (phase == kDropPhaseMove && mode == dragState_.lastMode && rect.Equals(dragState_.lastRect))
    return;
  if (VGraphicsPort* port = GetPort()) {
    // Clipping to the visible region keeps the inversion off whatever covers the area.
    VRegionShape shown;
    GetVisibleRegion(&shown);
    port->SaveClip(false);
    port->SetClipRegion(shown, false);
    // The window's port is shared: it is left drawing as it did.
    const uint32_t color = port->GetPaintColor();
    VGraphicsPort::Pattern pattern;
    port->GetPaintPattern(pattern);
    const int16_t lineWidth = port->GetLineWidth();
    port->SetPaintColor(kFeedbackColor);
    port->SetPaintPatternIndex(kFeedbackPattern);
    port->SetLineWidth(kFeedbackLineWidth);
    const int16_t transferMode = port->SetTransferMode(kInvertMode);
    // Inverting the old mark again restores the pixels under it. It must use the remembered mode
    // as well as the rectangle, because a pane's frame and a filled rectangle touch different
    // pixels.
    if (phase == kDropPhaseMove) PaintFeedback(*port, dragState_.lastMode, dragState_.lastRect);
    PaintFeedback(*port, mode, rect);
    port->SetTransferMode(transferMode);
    port->SetLineWidth(lineWidth);
    port->SetPaintPattern(pattern);
    port->SetPaintColorRGB(color);
    port->RestoreClip();
    Flush();
  }
  // The erase phase inverts once and leaves the remembered mark as it was.
  if (phase == kDropPhaseErase) return;
  dragState_.lastMode = mode;
  dragState_.lastRect = rect;
}

// Takes over the drag described by the record. A record that is not whole is refused before any
// field is read, and dragState_ stays untouched.
bool SheetArea::TakeDragSource(const uint8_t* bytes, size_t length) {
  const SheetDragRecord record(bytes, length);
  if (!record.IsWhole()) return false;
  SheetDragState& mine = dragState_;
  OpenSheetAreas* package = OpenSheetAreas::GetRunning();
  SheetArea* source =
      package != nullptr ? package->AreaFromReference(record.GetSourceArea()) : nullptr;
  // A reference to this same area, or to none that is found, goes to the other branch and is
  // filled from the record's own fields.
  if (source != nullptr && source != this) {
    // All of the other area's drag but the type and the description.
    SheetDragState& theirs = source->dragState_;
    mine = theirs;
    std::memcpy(theirs.description, record.GetDescription(), sizeof theirs.description);
  } else {
    mine.values[0] = record.GetFirstValue();
    mine.values[1] = record.GetSecondValue();
    mine.sourceArea = record.GetSourceArea();
    mine.sourceWindow = record.GetSourceWindow();
    mine.startX = record.GetStartX();
    mine.startY = record.GetStartY();
    mine.lastRect = VRectShape();
  }
  // Set last, in both cases: the copy above has just brought in the other area's type and
  // description, and the record's take precedence.
  mine.dragType = record.GetType();
  std::memcpy(mine.description, record.GetDescription(), sizeof mine.description);
  return true;
}
