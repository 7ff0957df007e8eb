/*
 * Keeps two lists of divider positions with lock flags, one for rows and one for columns, and
 * turns them into hit tests, cursors, drawing and messages to the parent. The row and column
 * methods are thin pairs over shared Axis helpers, so a change in a helper affects both
 * directions. A press goes from MouseDown, which finds the divider under the point, to
 * PressDivider, which checks the lock and then either sends a removal or runs a tracker and sends
 * its distance. A drag stores no new position here; that is left to whoever handles the message.
 */
#include "grid/VPaneDividers.h"

#include <algorithm>

#include "foundation/geometry/VPoint.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VDividerOwner.h"
#include "grid/VDividerTracker.h"
#include "panes/VContainerPane.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"

namespace {

constexpr int32_t kDividerColor = 10;  // black
/// A gap this thin is a plain bar; a wider one is drawn by the look.
constexpr int32_t kPlainBarGap = 3;

// Saturates instead of wrapping, so 40000 is stored as 32767 and -40000 as -32768.
int16_t Clamp16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

// --- One direction ------------------------------------------------------------------------

VPaneDividers::Axis::Axis() {
  // The locks are linked to the sorted positions, so a re-sort carries each flag along with its
  // divider.
  positions.SetSorted(true);
  locks.LinkTo(&positions);
}

int32_t VPaneDividers::Axis::Count() const { return positions.Count(); }

int16_t VPaneDividers::Axis::At(int32_t index) const {
  if (index < 1 || index > Count()) return 0;
  return positions.GetShort(index);
}

// Searches from the front, so of several dividers at one position the lowest index is returned.
// The argument is compared unclamped: a divider added at 40000 is found under 32767.
int16_t VPaneDividers::Axis::IndexOf(int32_t position) const {
  for (int32_t index = 1; index <= Count(); ++index) {
    if (positions.GetShort(index) == position) return Clamp16(index);
  }
  return 0;
}

bool VPaneDividers::Axis::IsLocked(int32_t index) const {
  // This must come before the range check, which would answer false for the last pane's index.
  if (index == Count() + 1) return lastLocked;
  if (index < 1 || index > Count()) return false;
  return locks.GetBoolean(index);
}

bool VPaneDividers::Axis::IsDividerLocked(int32_t index) const {
  // A divider normally obeys only the pane before it; the last one also obeys the pane after it.
  // With two dividers, locking pane 3 holds divider 2, while locking pane 1 leaves divider 2 free.
  return IsLocked(index) || (index == Count() && lastLocked);
}

int16_t VPaneDividers::Axis::Hit(int32_t coordinate, int32_t gap) const {
  for (int32_t index = 1; index <= Count(); ++index) {
    const int16_t position = positions.GetShort(index);
    // Both ends count, so a gap of 5 at 100 takes 100 through 105. The sum is made in 64 bits so
    // that it cannot overflow.
    if (position <= coordinate && coordinate <= int64_t{position} + gap) return position;
  }
  return 0;
}

void VPaneDividers::Add(Axis& axis, int32_t position, bool locked) {
  // The flag goes in first with a placeholder position beside it; storing
  // the position then sorts, and the linked flag moves with it.
  const int32_t index = axis.locks.AppendBoolean(locked, true);
  // Goes on only when both arrays have grown to the returned index; otherwise the index would not
  // name a new pair, and the store could overwrite another divider.
  if (axis.Count() != index || axis.locks.Count() != index) return;
  // Sorting may move the entry, so the index must not be used after this store.
  axis.positions.SetShort(Clamp16(position), index);
}

void VPaneDividers::Move(Axis& axis, int32_t oldPosition, int32_t newPosition) {
  const int16_t index = axis.IndexOf(oldPosition);
  if (index == 0) return;
  // The store can renumber dividers: moving 100 to 250 past a neighbour at 200 turns index 1 into
  // index 2.
  axis.positions.SetShort(Clamp16(newPosition), index);
}

void VPaneDividers::Remove(Axis& axis, int32_t index) {
  if (index < 1 || index > axis.Count()) return;
  // Both halves of the pair go at the same index, which keeps later flags beside their own
  // positions.
  axis.positions.DeleteElements(index, 1);
  axis.locks.DeleteElements(index, 1);
}

// While sorting is on, the entry may end up at another index than the one given, so a loop that
// rewrites positions by index needs sorting off.
void VPaneDividers::SetAt(Axis& axis, int32_t index, int32_t position) {
  if (index < 1 || index > axis.Count()) return;
  axis.positions.SetShort(Clamp16(position), index);
}

void VPaneDividers::SetLocked(Axis& axis, int32_t index, bool locked) {
  // The last pane's flag lives outside the array, so setting it leaves the divider count alone.
  if (index == axis.Count() + 1) {
    axis.lastLocked = locked;
    return;
  }
  if (index < 1 || index > axis.Count()) return;
  axis.locks.SetBoolean(locked, index);
}

// --- The view -----------------------------------------------------------------------------

VPaneDividers::VPaneDividers(VContainerPane* parent) : VPane(parent, nullptr) {}

// Null when the parent is no divider owner; Gap and BarRoom then fall back to their defaults.
VDividerOwner* VPaneDividers::Owner() const { return dynamic_cast<VDividerOwner*>(GetParent()); }

int16_t VPaneDividers::Gap() const {
  VDividerOwner* owner = Owner();
  return owner ? owner->DividerGap() : kDefaultGap;
}

int32_t VPaneDividers::BarRoom(bool row) const {
  VDividerOwner* owner = Owner();
  if (!owner) return 0;
  // A horizontal bar takes away height and so limits rows; a vertical bar takes away width and
  // limits columns.
  if (!(row ? owner->HasHorizontalScrollBar() : owner->HasVerticalScrollBar())) return 0;
  const VLook* look = GetLook();
  return look ? look->GetMetric(kMetricScrollBarWidth) : 0;
}

void VPaneDividers::AddRowDivider(int32_t position, bool locked) { Add(rows_, position, locked); }

void VPaneDividers::MoveRowDivider(int32_t oldPosition, int32_t newPosition) {
  Move(rows_, oldPosition, newPosition);
}

void VPaneDividers::RemoveRowDivider(int32_t index) { Remove(rows_, index); }

int16_t VPaneDividers::RowDividerAt(int32_t index) const { return rows_.At(index); }

void VPaneDividers::SetRowDividerAt(int32_t index, int32_t position) {
  SetAt(rows_, index, position);
}

int16_t VPaneDividers::RowDividerIndex(int32_t position) const { return rows_.IndexOf(position); }

int32_t VPaneDividers::RowDividerCount() const { return rows_.Count(); }

bool VPaneDividers::IsRowLocked(int32_t index) const { return rows_.IsLocked(index); }

void VPaneDividers::SetRowLocked(int32_t index, bool locked) { SetLocked(rows_, index, locked); }

int16_t VPaneDividers::HitRowDivider(const VPoint& point) const {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  return rows_.Hit(y, Gap());
}

void VPaneDividers::AddColumnDivider(int32_t position, bool locked) {
  Add(columns_, position, locked);
}

void VPaneDividers::MoveColumnDivider(int32_t oldPosition, int32_t newPosition) {
  Move(columns_, oldPosition, newPosition);
}

void VPaneDividers::RemoveColumnDivider(int32_t index) { Remove(columns_, index); }

int16_t VPaneDividers::ColumnDividerAt(int32_t index) const { return columns_.At(index); }

void VPaneDividers::SetColumnDividerAt(int32_t index, int32_t position) {
  SetAt(columns_, index, position);
}

int16_t VPaneDividers::ColumnDividerIndex(int32_t position) const {
  return columns_.IndexOf(position);
}

int32_t VPaneDividers::ColumnDividerCount() const { return columns_.Count(); }

bool VPaneDividers::IsColumnLocked(int32_t index) const { return columns_.IsLocked(index); }

void VPaneDividers::SetColumnLocked(int32_t index, bool locked) {
  SetLocked(columns_, index, locked);
}

int16_t VPaneDividers::HitColumnDivider(const VPoint& point) const {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  return columns_.Hit(x, Gap());
}

// While sorting is off, an index keeps naming the same divider; turning it on again can renumber
// them.
void VPaneDividers::SetSorted(bool sorted) {
  rows_.positions.SetSorted(sorted);
  columns_.positions.SetSorted(sorted);
}

// --- Hit tests ------------------------------------------------------------------------------

bool VPaneDividers::ContainsLocalPoint(const VPoint& point) const {
  if (!VPane::ContainsLocalPoint(point)) return false;
  return HitRowDivider(point) != 0 || HitColumnDivider(point) != 0;
}

bool VPaneDividers::ContainsPoint(const VPoint& point) const {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  int32_t left = 0;
  int32_t top = 0;
  GetPosition(&left, &top);
  return ContainsLocalPoint(VPoint(static_cast<int32_t>(int64_t{x} - left),
                                   static_cast<int32_t>(int64_t{y} - top)));
}

VPane* VPaneDividers::FindTarget(const VPoint& point, bool clickableOnly) {
  // The point is already in the view's own coordinates and goes straight to the hit tests.
  if (HitRowDivider(point) == 0 && HitColumnDivider(point) == 0) return nullptr;
  return VPane::FindTarget(point, clickableOnly);
}

int32_t VPaneDividers::GetCursorAt(VEventState& event) {
  // A locked row divider falls through, so at a crossing a movable column divider can still set
  // the cursor.
  if (const int16_t row = HitRowDivider(event)) {
    if (!rows_.IsDividerLocked(rows_.IndexOf(row))) return kCursorUpDown;
  }
  if (const int16_t column = HitColumnDivider(event)) {
    if (!columns_.IsDividerLocked(columns_.IndexOf(column))) return kCursorLeftRight;
  }
  return 0;
}

// --- Drawing --------------------------------------------------------------------------------

void VPaneDividers::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const int32_t gap = Gap();
  auto draw = [&](const VRectShape& bar, int32_t lineX, int32_t lineY, int32_t dx, int32_t dy) {
    if (gap <= kPlainBarGap) {
      port->SetPaintColor(kDividerColor);
      port->PaintRectShape(bar);
      return;
    }
    // The background goes first, as the frame is drawn over the same rectangle.
    DrawLookPart(port, kElementBackground, kStateOff, &bar, nullptr, 0);
    DrawLookPart(port, kElementRaisedFrame, kStateOff, &bar, nullptr, 0);
    port->SetLineWidth(1);
    port->SetLineColor(kDividerColor);
    port->DrawLineBy(lineX, lineY, dx, dy);
  };
  for (int32_t index = 1; index <= rows_.Count(); ++index) {
    const int16_t y = rows_.At(index);
    // The bar stops one pixel short and the closing line takes the last column: at width 400 the
    // bar ends at x 398 and the line stands at x 399.
    draw(VRectShape(0, y, width - 1, gap), width - 1, y, 0, gap);
  }
  for (int32_t index = 1; index <= columns_.Count(); ++index) {
    const int16_t x = columns_.At(index);
    // Columns are drawn after rows, so at a crossing the column's bar lies on top.
    draw(VRectShape(x, 0, gap, height - 1), x, height - 1, gap, 0);
  }
}

// --- Clicks ---------------------------------------------------------------------------------

bool VPaneDividers::MouseDown(VEventState& event) {
  // Rows are asked first, so a press at a crossing belongs to the row divider.
  if (const int16_t row = HitRowDivider(event)) {
    // The hit test and IndexOf both scan from index 1, so the position leads back to the divider
    // that was hit.
    PressDivider(true, rows_.IndexOf(row), event);
    return true;
  }
  if (const int16_t column = HitColumnDivider(event)) {
    PressDivider(false, columns_.IndexOf(column), event);
    return true;
  }
  return false;
}

void VPaneDividers::PressDivider(bool row, int32_t index, VEventState& event) {
  const Axis& axis = row ? rows_ : columns_;
  if (axis.IsDividerLocked(index)) return;
  const int16_t position = axis.At(index);
  // Rows go up as negative positions, so that one number names the divider.
  const int16_t signedPosition = Clamp16(row ? -int32_t{position} : position);
  if (event.IsDoubleClick()) {
    // The container removes a pane row or column, and may take this view
    // with it: nothing of the view is touched after the send.
    HandleMessage(this, kMsgRemoveAtDivider, signedPosition);
    return;
  }

  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const int32_t gap = Gap();
  // One gap is kept clear of each neighbour: with dividers at 100 and 200 and a gap of 5, the
  // first may go from 0 to 195 and the second starts at 105.
  const int32_t minimum = index == 1 ? 0 : axis.At(index - 1) + gap;
  const int32_t maximum = index == axis.Count()
                              ? (row ? height : width) - gap - BarRoom(row)
                              : axis.At(index + 1) - gap;

  // Must exist before tracking starts: if the view is deleted meanwhile, nothing of it may be
  // used, not even as the sender.
  const VPaneGuard self(this);
  VDividerTracker tracker(this, event, position, minimum, maximum, row);
  const int32_t distance = tracker.TrackDistance();
  if (!self.IsAlive()) return;
  // The tracker's distance goes out as it is; the limits were given to the tracker alone. The
  // receiver may delete the view, so this stays the last statement.
  HandleMessage(this, kMsgMoveDivider, PackScroll(signedPosition, Clamp16(distance)));
}
