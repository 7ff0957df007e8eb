#pragma once

#include <cstdint>

#include "panes/VScrollablePane.h"

class VEventState;
class VGridArea;

/// The region of a grid pane a cells pane shows; none for a cells pane
/// that is not one of its grid pane's region views.
enum class VCellsRegion : int32_t { kNone, kCells, kColumnHeader, kRowHeader, kColumnBand };

/// The view of one region of a grid area in one grid pane: the cells (the
/// pane's scrolled pane), or the column header, row header or column band
/// strip attached to the pane. Views placed in cells are its children.
class VCellsPane : public VScrollablePane {
 public:
  /// On the parent pane, showing the grid; first scroll column 1, draw
  /// stamp 0.
  VCellsPane(VContainerPane* parent, VGridArea* grid);

  /// A new cells pane on the same grid, then CopyFrom: a split pane's copy
  /// shows the same region, with copies of the views in its cells.
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// Removes the child, then the grid takes it out of the item that held it.
  void RemoveChild(VPane* pane) override;

  /// Found by comparing the pane with its parent's scrolled pane and
  /// attached views.
  VCellsRegion Region() const;
  /// The event's point, in this view's content, moved into the pane's own
  /// coordinates (trackers whose source is the grid take it so).
  VEventState ContentEventIn(const VPane& pane, const VEventState& event) const;
  /// A screen point in this view's content (scroll included), unbounded.
  void ScreenToContent(int32_t screenX, int32_t screenY, int64_t* x, int64_t* y) const;
  /// A child view that accepts clicks, is visible and holds the point
  /// (last added first) gets the click and answers; otherwise the grid's
  /// click operation of the region gets the cell under the point, and the
  /// click counts as handled.
  bool HandleClick(VEventState& event) override;
  bool WantsMouseMoved() override { return true; }
  /// To the grid's mouse-moved operation of the region (content point).
  void MouseMoved(VEventState& event) override;
  /// The grid's cursor for the region at the content point; 0 outside
  /// every region.
  int32_t GetCursorAt(VEventState& event) override;

  // sizing, steps and copying
  /// Resizes; while the grid keeps its total width (height), the change is
  /// spread over all columns (rows) in proportion to their sizes, the last
  /// one taking the rest. A snapping grid gets its extent updated.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// 48 pixels per wheel step, sent up as a vertical scroll; turning the
  /// wheel away scrolls up.
  void MouseWheel(VEventState& event) override;
  /// A snapping grid steps by the unzoomed size of the column (row) at the
  /// scroll position, or just before it backwards.
  int32_t GetHorizontalLineStep(bool backwards) override;
  int32_t GetVerticalLineStep(bool backwards) override;
  /// A snapping grid scrolls by whole columns (rows), at least as far as
  /// asked; the others by the pixels asked.
  int32_t AdjustScrollDeltaX(int32_t dx) override;
  int32_t AdjustScrollDeltaY(int32_t dy) override;
  /// From the first scroll column's left edge on when it is 2 or more.
  void GetHorizontalBarRange(int32_t* value, int32_t* maximum, int32_t* page) override;
  /// The first scroll column and the scrollable pane; each view in a cell
  /// of the source is cloned into this pane and recorded for that cell.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;
  // end of sizing, steps and copying
  // drawing
  /// Raises the draw stamp, then draws the visible cells unclipped.
  void DrawContent(VGraphicsPort* port) override;
  /// The visible cells of the region, pass by pass, through the grid's
  /// routing (port origin at the content origin). A cell is drawn when it
  /// meets the clip, or without one when the port shows it.
  void DrawCells(VGraphicsPort* port, VRegionShape* clip);
  /// Raises the draw stamp, moves the position and the pixels, then draws
  /// only what was uncovered: its cells and the children that meet it. The
  /// port's origin is at the content origin after the move; its buffer is
  /// kept for the caller.
  void ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) override;
  // end of drawing

  VGridArea* Grid() const { return grid_; }
  /// When 2 or more, the horizontal scroll range starts at this column's
  /// left edge.
  int32_t FirstScrollColumn() const { return firstScrollColumn_; }
  void SetFirstScrollColumn(int32_t column) { firstScrollColumn_ = column; }
  /// Raised before every drawing, so that a cell reached twice in one
  /// drawing cycle is drawn once.
  int32_t DrawStamp() const { return drawStamp_; }

 protected:
  VGridArea* grid_;  // not owned
  int32_t firstScrollColumn_ = 1;
  int32_t drawStamp_ = 0;
};
