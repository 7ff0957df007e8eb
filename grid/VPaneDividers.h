#pragma once

#include <cstdint>

#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VIntegerArray.h"
#include "panes/VPane.h"

class VDividerOwner;

/// The child view of a pane container that keeps the dividers between pane
/// rows and pane columns: their positions and lock flags, their drawing,
/// the resize cursors over them, and a press on one turned into a drag
/// (-976) or, on a double click, into the removal of a pane row or column
/// (-975), both sent up to the container.
///
/// The view covers the whole container but answers hit tests only on the
/// dividers, so clicks elsewhere reach the panes. Row divider i is the y at
/// which the gap after pane row i begins; column dividers likewise in x.
/// Positions are 16-bit: whatever is stored is clamped to that range. The
/// thickness of a divider is the container's gap.
class VPaneDividers : public VPane {
 public:
  /// Over a column divider.
  static constexpr int32_t kCursorLeftRight = 9010;
  /// Over a row divider.
  static constexpr int32_t kCursorUpDown = 9011;
  /// The gap when the parent is no divider owner.
  static constexpr int16_t kDefaultGap = 5;

  explicit VPaneDividers(VContainerPane* parent);

  /// The pane's own test, and a divider is hit.
  bool ContainsLocalPoint(const VPoint& point) const override;
  /// The same for a point in the parent's coordinates.
  bool ContainsPoint(const VPoint& point) const override;
  void DrawContent(VGraphicsPort* port) override;
  /// Handled on every divider hit; a locked divider does nothing.
  bool MouseDown(VEventState& event) override;
  /// 9011 over a row divider and 9010 over a column divider that can move;
  /// else 0.
  int32_t GetCursorAt(VEventState& event) override;
  /// The view itself on a divider, else null.
  VPane* FindTarget(const VPoint& point, bool clickableOnly) override;

  // Row dividers. Indexes count from 1.
  /// In sorted order; the flag stays with its divider.
  void AddRowDivider(int32_t position, bool locked);
  /// The divider at the old position, if any, takes the new one.
  void MoveRowDivider(int32_t oldPosition, int32_t newPosition);
  void RemoveRowDivider(int32_t index);
  /// 0 outside 1..count.
  int16_t RowDividerAt(int32_t index) const;
  void SetRowDividerAt(int32_t index, int32_t position);
  /// 0 when no divider stands there.
  int16_t RowDividerIndex(int32_t position) const;
  int32_t RowDividerCount() const;
  /// Index count + 1 is the last pane row, which has no divider.
  bool IsRowLocked(int32_t index) const;
  void SetRowLocked(int32_t index, bool locked);
  /// The position of the first row divider whose band [position, position
  /// + gap] holds the point's y; 0 for none.
  int16_t HitRowDivider(const VPoint& point) const;

  // Column dividers: the twins of the row ones, in x.
  void AddColumnDivider(int32_t position, bool locked);
  void MoveColumnDivider(int32_t oldPosition, int32_t newPosition);
  void RemoveColumnDivider(int32_t index);
  int16_t ColumnDividerAt(int32_t index) const;
  void SetColumnDividerAt(int32_t index, int32_t position);
  int16_t ColumnDividerIndex(int32_t position) const;
  int32_t ColumnDividerCount() const;
  bool IsColumnLocked(int32_t index) const;
  void SetColumnLocked(int32_t index, bool locked);
  int16_t HitColumnDivider(const VPoint& point) const;

  /// Both position arrays; off while the container rewrites every position.
  void SetSorted(bool sorted);

 private:
  /// One direction's dividers: positions kept sorted, each with the lock
  /// flag of the pane row (column) before it, and the last one's flag.
  struct Axis {
    Axis();
    Axis(const Axis&) = delete;
    Axis& operator=(const Axis&) = delete;

    int32_t Count() const;
    int16_t At(int32_t index) const;
    int16_t IndexOf(int32_t position) const;
    bool IsLocked(int32_t index) const;
    /// Its own flag, or for the last divider the last pane's too.
    bool IsDividerLocked(int32_t index) const;
    int16_t Hit(int32_t coordinate, int32_t gap) const;

    // The arrays' accessors are not const.
    mutable VIntegerArray positions;
    mutable VBooleanArray locks;
    bool lastLocked = false;
  };

  void Add(Axis& axis, int32_t position, bool locked);
  void Move(Axis& axis, int32_t oldPosition, int32_t newPosition);
  void Remove(Axis& axis, int32_t index);
  void SetAt(Axis& axis, int32_t index, int32_t position);
  void SetLocked(Axis& axis, int32_t index, bool locked);

  VDividerOwner* Owner() const;
  int16_t Gap() const;
  /// The scroll bar's thickness when the owner shows the one that limits
  /// the last divider of that direction; else 0.
  int32_t BarRoom(bool row) const;
  /// A drag or double click on a divider that is not locked.
  void PressDivider(bool row, int32_t index, VEventState& event);

  Axis rows_;
  Axis columns_;
};
