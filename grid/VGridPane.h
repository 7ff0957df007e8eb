#pragma once

#include <cstdint>

#include "grid/VSplitPane.h"

class VPaneContainer;

/// A pane of a pane container: a split pane that knows its pane column and
/// row, and can be frozen in a direction (it then does not scroll that way,
/// its bar that way is disabled and its splitter box that way is off).
class VGridPane : public VSplitPane {
 public:
  /// Without scroll bars and without splitter boxes; column and row 1.
  explicit VGridPane(VContainerPane* parent);

  /// Scrolls and the held port go to the container with this pane as
  /// sender; a splitter box drag (-978) goes there with the box as sender;
  /// -983 lays the pane out when the container sends it, else goes
  /// up to the container.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// A new grid pane, then CopyFrom.
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// Joins the new parent's panes first, then copies as a split pane and
  /// takes over the column, the row and the frozen and saved flags.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;
  /// As a split pane; the bar stays disabled while frozen that way.
  void ShowHorizontalBar(bool show, bool relayout) override;
  void ShowVerticalBar(bool show, bool relayout) override;

  void SetHorizontalFrozen(bool frozen);
  void SetVerticalFrozen(bool frozen);
  bool IsHorizontalFrozen() const { return horizontalFrozen_ != 0; }
  bool IsVerticalFrozen() const { return verticalFrozen_ != 0; }

  int16_t PaneColumn() const { return paneColumn_; }
  int16_t PaneRow() const { return paneRow_; }
  void SetPaneColumn(int32_t column) { paneColumn_ = static_cast<int16_t>(column); }
  void SetPaneRow(int32_t row) { paneRow_ = static_cast<int16_t>(row); }

  /// The parent container's current pane is this one.
  bool IsCurrent() const;

 private:
  VPaneContainer* Container() const;

  int16_t paneColumn_ = 1;
  int16_t paneRow_ = 1;
  uint8_t horizontalFrozen_ = 0;
  uint8_t verticalFrozen_ = 0;
  uint8_t savedLeftRightSplittable_ = 0;
  uint8_t savedTopBottomSplittable_ = 0;
};
