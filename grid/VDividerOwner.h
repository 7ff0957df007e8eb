#pragma once

#include <cstdint>

/// What the dividers view asks of the pane container that holds it: the
/// divider thickness and whether the container shows the scroll bar that
/// takes room from the last pane row or column.
class VDividerOwner {
 public:
  virtual int16_t DividerGap() = 0;
  /// The bar along the bottom: the last row divider stays above it.
  virtual bool HasHorizontalScrollBar() = 0;
  /// The bar along the right: the last column divider stays left of it.
  virtual bool HasVerticalScrollBar() = 0;

 protected:
  ~VDividerOwner() = default;
};
