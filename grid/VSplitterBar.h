#pragma once

#include <cstdint>

#include "panes/VPane.h"

/// The small bars of a split pane: the splitter boxes at the ends of its
/// scroll bars, which start a split, and the separator between its halves,
/// which moves the split or, double-clicked, removes the first half.
///
/// The flag means a top/bottom split: for a box, the box on the vertical
/// bar; for a separator, a horizontal separator between top and bottom
/// halves. The cursor is the up-down resize cursor then, else the
/// left-right one.
class VSplitterBar : public VPane {
 public:
  static constexpr int32_t kLeftRightCursor = 9010;
  static constexpr int32_t kUpDownCursor = 9011;

  VSplitterBar(VContainerPane* parent, bool horizontal);

  bool IsHorizontal() const { return horizontal_; }
  virtual bool IsSeparator() const = 0;

 private:
  bool horizontal_;
};

/// A splitter box: a press sends -978 with the event to the parent.
class VSplitterBox : public VSplitterBar {
 public:
  using VSplitterBar::VSplitterBar;

  bool IsSeparator() const override { return false; }
  /// Look element 24 for a box on the vertical bar, 25 on the horizontal.
  void DrawContent(VGraphicsPort* port) override;
  bool MouseDown(VEventState& event) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
};

/// The separator between two halves: a press sends -977 with the event, a
/// double click -975, both to the parent.
class VSplitSeparator : public VSplitterBar {
 public:
  using VSplitterBar::VSplitterBar;

  bool IsSeparator() const override { return true; }
  /// Look elements 0 and 16 one pixel short along its length, then a line
  /// in colour 10 along the last pixel.
  void DrawContent(VGraphicsPort* port) override;
  bool MouseDown(VEventState& event) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
};
