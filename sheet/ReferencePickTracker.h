#pragma once

#include <cstdint>

#include "panes/VDragTracker.h"
#include "panes/VPaneGuard.h"

class SheetArea;
class VCellRange;
class VCellsPane;
class VEventState;
class VString;
class VTextEditPane;

/// While a formula is typed, a click and drag in the cells picks the
/// reference the drag covers: the block from the clicked cell (the anchor)
/// to the cell under the mouse (the moving corner) shows inverted in every
/// pane until the button goes up.
///
/// The tracker holds the area's guard and the view's and, once either is
/// gone, does nothing more.
class ReferencePickTracker : public VDragTracker {
 public:
  /// The event's point is in the view's content, as the grid hands clicks
  /// on. The anchor is the cell under it (the last column or row beyond
  /// them) and is inverted at once; the view auto-scrolls.
  ReferencePickTracker(SheetArea* area, VCellsPane* view, const VEventState& event);
  ~ReferencePickTracker() override;

  /// Nothing: the anchor was inverted on construction.
  void BeginTracking(VGraphicsPort* port) override;
  /// The block follows the cell under the mouse while the mouse is over
  /// the view's image.
  void TrackMove(VGraphicsPort* port, VPane* oldTarget, VPane* newTarget, int32_t dx,
                 int32_t dy) override;
  /// The block is inverted back.
  void EndTracking(VGraphicsPort* port, VPane* target) override;
  /// Nothing: the block is the feedback.
  void DrawFeedback(VGraphicsPort* port, bool erase) override;
  /// Scrolls with the block inverted back meanwhile.
  void AutoScroll(VGraphicsPort* port, int32_t dx, int32_t dy) override;
  bool KeepsTracking() const override;

  int32_t AnchorColumn() const { return anchorColumn_; }
  int32_t AnchorRow() const { return anchorRow_; }
  int32_t CornerColumn() const { return cornerColumn_; }
  int32_t CornerRow() const { return cornerRow_; }

  /// The reference of the block from the anchor to the corner, in that
  /// order ("C5:A1"; one cell alone "B2"), as it goes into the text at
  /// the caret: after a character that cannot end an operand, from
  /// position 3 on, "+" first; in a text that is "=" alone, a block of
  /// several cells as the argument of function 17 of the area's function
  /// list.
  static void BuildReference(VString& out, SheetArea& area, VTextEditPane& editor,
                             int32_t anchorColumn, int32_t anchorRow, int32_t cornerColumn,
                             int32_t cornerRow);
  /// Replaces the editor's selection by the reference and marks the editor
  /// changed.
  static void InsertReference(SheetArea& area, VTextEditPane& editor, int32_t anchorColumn,
                              int32_t anchorRow, int32_t cornerColumn, int32_t cornerRow);

 private:
  /// The ordered block from the anchor to the corner.
  void GetBlock(VCellRange& range) const;
  void InvertBlock();
  /// The mouse in the view's content, false when it lies left of or above
  /// the view or past its image.
  bool MouseInView(int32_t* x, int32_t* y) const;

  SheetArea* area_;  // while the source lives
  VPaneGuard view_;
  int32_t anchorColumn_ = 0;
  int32_t anchorRow_ = 0;
  int32_t cornerColumn_ = 0;
  int32_t cornerRow_ = 0;
};
