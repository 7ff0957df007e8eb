#pragma once

#include <cstdint>
#include <vector>

#include "grid/VDividerOwner.h"
#include "panes/VContainerPane.h"

class VGraphicsPort;
class VGridPane;
class VPaneDividers;
class VEventState;
class VRegionShape;
class VSplitterBar;

/// Holds grid panes in pane rows and pane columns, numbered from 1, with
/// the dividers between them. The panes of a pane column share their
/// horizontal scroll position, those of a pane row their vertical one.
/// Resizing keeps frozen pane rows and columns and shares the rest of the
/// room among the others in proportion.
class VPaneContainer : public VContainerPane, public VDividerOwner {
 public:
  /// Empty, with its dividers view; gap 5.
  explicit VPaneContainer(VContainerPane* parent);
  ~VPaneContainer() override;

  /// On a change of size, Relayout with the old one.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// -989, -988, -987 and -978 (from a grid pane), -983, -974, -976, -975,
  /// -972 and -971; the others as a pane. Without a parent every message answers false.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// Gives back a held port, then closes as a container.
  void Close() override;
  /// A grid pane that goes also leaves the pane list.
  void RemoveChild(VPane* pane) override;

  /// Scrolls the pane column by dx and the pane row by dy, as far as the
  /// scrolled pane of (column, row) allows, with the bars of the last pane
  /// row and column. Mode 2 draws at once; others scroll with that mode.
  virtual void ScrollPanes(int32_t dx, int32_t dy, int32_t column, int32_t row, int32_t mode);
  /// Adds a pane row above the part of pane row index below the position
  /// (pane-local), or a pane column left of the part right of it; with
  /// adjust the position goes through AdjustDividerPosition first. The new
  /// pane row takes the top views and the current pane row follows the old
  /// panes. False when refused.
  virtual bool SplitRowOrColumn(bool row, int32_t index, int32_t position, bool adjust,
                                bool locked);
  /// Where divider index may go when moved to the position; as given.
  virtual int32_t AdjustDividerPosition(bool row, int32_t index, int32_t position);
  /// After a divider drag moved the divider or removed the pane after it.
  virtual void DividerMoved(bool row, int32_t index);
  /// Removes pane row (column) index + 1 and the divider before it; for
  /// the last index the row (column) above takes the last one's scroll
  /// position and the last one goes.
  virtual void RemoveRowOrColumn(bool row, int32_t index);
  virtual void GetPaneMargins(int32_t column, int32_t row, int32_t* left, int32_t* top,
                              int32_t* right, int32_t* bottom);
  virtual void SetCurrentPane(VGridPane* pane);

  /// The only pane, at (1, 1), current.
  void AddFirstPane(VGridPane* pane, bool relayout);
  /// Null when none stands there.
  VGridPane* PaneAt(int32_t column, int32_t row) const;
  VGridPane* CurrentPane() const { return PaneAt(currentPaneColumn_, currentPaneRow_); }
  void SetCurrentPaneAt(int32_t column, int32_t row);
  bool IsCurrentPane(const VGridPane* pane) const;
  bool IsPane(const VPane* pane) const;
  /// A pane cloned into this container joins the list.
  void JoinPanes(VGridPane* pane);

  int16_t PaneColumns() const { return paneColumns_; }
  int16_t PaneRows() const { return paneRows_; }
  int16_t CurrentPaneColumn() const { return currentPaneColumn_; }
  int16_t CurrentPaneRow() const { return currentPaneRow_; }
  VPaneDividers* Dividers() const { return dividers_; }

  /// Width of pane (index, 1), height of pane (1, index); 0 without one.
  int16_t PaneColumnWidth(int32_t index) const;
  int16_t PaneRowHeight(int32_t index) const;
  /// Moves the divider after the pane column (row); the last one takes its
  /// size from the one before it.
  void SetPaneColumnWidth(int32_t index, int32_t size);
  void SetPaneRowHeight(int32_t index, int32_t size);

  bool IsColumnFrozen(int32_t index) const;
  bool IsRowFrozen(int32_t index) const;
  void FreezeColumn(int32_t index, bool frozen);
  void FreezeRow(int32_t index, bool frozen);

  bool IsColumnDividerLocked(int32_t index) const;
  bool IsRowDividerLocked(int32_t index) const;
  void SetColumnDividerLocked(int32_t index, bool locked);
  void SetRowDividerLocked(int32_t index, bool locked);

  int16_t DividerGap() override { return dividerGap_; }
  void SetDividerGap(int32_t gap);

  /// On the panes of the last pane row (column).
  void ShowHorizontalScrollBars(bool show, bool relayout);
  void ShowVerticalScrollBars(bool show, bool relayout);
  bool HasHorizontalScrollBar() override;
  bool HasVerticalScrollBar() override;

  /// Moves the dividers for the new size, then places the panes. An old
  /// size of 0 x 0 is the bottom-right corner of the last pane.
  void Relayout(int32_t oldWidth, int32_t oldHeight);
  /// Moves and sizes every pane between its dividers.
  void PlacePanes();

 protected:
  VPaneDividers* dividers_ = nullptr;  // a child
  std::vector<VGridPane*> panes_;      // children, each once
  int16_t paneColumns_ = 0;
  int16_t paneRows_ = 0;
  int16_t currentPaneColumn_ = 0;
  int16_t currentPaneRow_ = 0;
  int16_t dividerGap_ = 5;
  int16_t paneMargin_ = 0;
  VGraphicsPort* heldPort_ = nullptr;
  uint8_t blitScroll_ = 0;

 private:
  /// New sizes of one direction's pane columns (rows) and their dividers.
  void RelayoutAxis(bool row, int32_t oldSize, int32_t newSize);
  void SetPaneSize(bool row, int32_t index, int32_t size);
  /// -975: the divider at the position (negative for a row) goes with the
  /// pane row (column) after it.
  void RemoveAtDivider(intptr_t argument);
  /// -976: the divider moved by a drag, or the pane after it removed when
  /// dragged out of its room.
  void MoveDivider(intptr_t argument);
  /// -978: a drag from a grid pane's splitter box splits its pane row
  /// (column) where the drag ends.
  bool SplitFromBox(VSplitterBar* box, const VEventState& event);
  /// The pane (column, row) split at the position, the old pane keeping
  /// the part after it.
  void SplitPane(bool row, VGridPane* old, int32_t other, int32_t index, int32_t position,
                 VGraphicsPort* clonePort, bool active);
  void HoldPort();
  void ReleaseHeldPort();
  /// Each pane scrolled by pixels; the children left to draw are drawn.
  void BlitPanes(VGraphicsPort* port, const std::vector<VGridPane*>& affected, int32_t dx,
                 int32_t dy, int32_t column, int32_t row, VRegionShape* drawn);
};
