#pragma once

#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "panes/VDragTracker.h"
#include "panes/VPaneGuard.h"

class VCellRange;
class VCellsPane;
class VGridArea;

/// Turns a click and drag in the cells, the column header or the row
/// header into selection changes, by the grid's selection mode and the
/// event's Shift and Command flags. The click's own change is made on
/// construction; every move changes the selection again, always through
/// the grid's Select, SelectRanges and SetCurrentCell, so that a derived
/// area sees each change.
///
/// A Command drag adds or removes: it starts from a copy of the
/// selection and rebuilds from that copy on every move, so dragging back
/// gives back what it took. A removing drag frames the cells it removes.
///
/// Any change may close the area. The tracker holds the area's guard and
/// the view's and, once either is gone, does nothing more.
class VSelectionTracker : public VDragTracker {
 public:
  /// The region the drag started in.
  enum Kind : int32_t { kCells = 0, kColumnHeader = 1, kRowHeader = 2 };

  /// The event's point is area-local: the area is the source. The view
  /// auto-scrolls, a header only along its own direction.
  VSelectionTracker(VGridArea* grid, VCellsPane* view, int32_t kind,
                    const VEventState& mouseEvent);
  /// Deletes the saved selection.
  ~VSelectionTracker() override;

  /// The selection mode as a region applies it: a header selects whole
  /// columns (rows) or nothing.
  static int32_t AppliedMode(int32_t kind, int32_t mode);

  /// Draws the removal frame.
  void BeginTracking(VGraphicsPort* port) override;
  void TrackMove(VGraphicsPort* port, VPane* oldTarget, VPane* newTarget, int32_t dx,
                 int32_t dy) override;
  /// Erases the removal frame.
  void EndTracking(VGraphicsPort* port, VPane* target) override;
  /// The feedback is the selection itself and the removal frame.
  void DrawFeedback(VGraphicsPort* port, bool erase) override;
  /// Scrolls with the frame taken off, then, close to the edge, waits a
  /// little, longer the closer the mouse: a slow drag past the edge
  /// scrolls slowly.
  void AutoScroll(VGraphicsPort* port, int32_t dx, int32_t dy) override;

  void SetFrameShown(bool shown) { frameShown_ = shown; }
  int32_t GetMode() const { return mode_; }
  bool IsToggling() const { return toggling_; }
  bool IsRemoving() const { return removing_; }

  /// The drag ends once the area or the view is gone.
  bool KeepsTracking() const override { return Alive(); }

 private:
  /// Both the area and the view still live.
  bool Alive() const;
  void Start();
  /// Rows (columns, cells) from first to last as one range: whole rows
  /// for the row modes, whole columns for the column modes.
  VCellRange Block(int32_t column1, int32_t row1, int32_t column2, int32_t row2) const;
  /// The drag's range replaces the selection: rebuilt from the saved one
  /// when toggling.
  void Apply(const VCellRange& range);
  /// Inverts the frame around the anchor and the last cell when a
  /// removing drag shows one.
  void DrawRemovalFrame();
  /// The mouse in the view's content; false outside its image.
  bool MouseInView(int32_t* x, int32_t* y) const;
  /// Passes reading the button until the ticks have passed.
  static void Wait(uint32_t ticks);

  VGridArea* grid_;
  VPaneGuard view_;
  // Copy of the selection at the start of a Command drag (owned ranges).
  PointerList savedSelection_;
  int32_t anchorColumn_ = 0;
  int32_t anchorRow_ = 0;
  int32_t lastMouseColumn_ = 0;
  int32_t lastMouseRow_ = 0;
  int32_t kind_;
  int32_t mode_ = 0;
  bool toggling_ = false;
  bool removing_ = false;
  bool frameShown_ = true;
};
