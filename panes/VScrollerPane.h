#pragma once

#include <cstdint>

#include "panes/VContainerPane.h"

class VScrollablePane;
class VScrollBarPane;

/// Frames one scrollable pane, its content, with an optional scroll bar
/// along the bottom and one along the right. It lays the three out, keeps
/// the bars in step with the content and does the scrolling: every request
/// (bars, scroll keys, the wheel, a drag's auto-scroll) arrives as -989,
/// -988 or -987 and ends in ScrollBy.
///
/// Between -972 and -971 it keeps one port for a run of immediate draws
/// (a thumb drag); -971, Close and the destructor give it back, so no path
/// leaves the window's port checked out.
class VScrollerPane : public VContainerPane {
 public:
  /// A container over the parent's whole area with the bars asked for.
  VScrollerPane(VContainerPane* parent, bool verticalBar, bool horizontalBar);
  /// Gives back a batch port still kept.
  ~VScrollerPane() override;

  /// A previous content other than the new one is closed and deleted; the
  /// new one moves into the scroller. With relayout, Layout(1).
  void SetScrolledPane(VScrollablePane* pane, bool relayout);
  VScrollBarPane* GetHorizontalBar() const { return horizontalBar_; }
  VScrollBarPane* GetVerticalBar() const { return verticalBar_; }
  /// The bar drawn at once: through the batch port when one is kept
  /// (leaving its buffer for the next), else by the bar's Invalidate(2).
  void DrawBar(VScrollBarPane* bar);

  /// The container's, without redraw, then Layout(redrawMode).
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// The background, and the window's grow box when the scroller leaves
  /// room for it.
  void DrawContent(VGraphicsPort* port) override;
  /// -989, -988, -987, -983, -972 and -971; the others go to the parent.
  /// Without a parent every message answers false.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// Gives back the batch port first.
  void Close() override;
  /// The batch port while one is kept.
  VGraphicsPort* GetPort() override;
  /// Nothing while a batch port is kept: -971 gives it back.
  void Flush() override;
  /// Forgets the content or a bar that leaves by any path.
  void RemoveChild(VPane* pane) override;

  /// Makes or deletes the bar at the bottom; with relayout, Layout(1).
  virtual void ShowHorizontalBar(bool show, bool relayout);
  /// Makes or deletes the bar at the right; with relayout, Layout(1).
  virtual void ShowVerticalBar(bool show, bool relayout);
  /// Scrolls the content by what it allows of (dx, dy) and moves the bars.
  virtual void ScrollBy(int32_t dx, int32_t dy, int32_t redrawMode);
  virtual VScrollablePane* GetScrolledPane() const { return scrolledPane_; }
  /// Places the content and the bars and takes the bars' ranges from the
  /// content.
  virtual void Layout(int32_t redrawMode);
  /// The content scrolls its own pixels through the port.
  virtual void ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy);
  /// The content's scroll position moves; the content is marked.
  virtual void OffsetScroll(int32_t dx, int32_t dy);

  /// The bottom-right corner is at the window's grow box (last Layout).
  bool IsGrowBoxRoom() const { return growBoxRoom_; }
  /// A port is kept between -972 and -971.
  bool HasBatchPort() const { return batchPort_ != nullptr; }
  bool IsChildScroll() const { return childScroll_; }

 protected:
  /// The children scroll their own pixels: ScrollBy lets them.
  void SetChildScroll(bool childScroll) { childScroll_ = childScroll; }

 private:
  /// -972: keeps the port, clipped to the scroller, with a buffered draw.
  void BeginBatch();
  /// -971: drops the buffer, restores the clip and flushes.
  void EndBatch();
  /// ScrollBy's immediate strategies.
  void ScrollNowByChildren(int32_t dx, int32_t dy);
  void ScrollNowWhole(int32_t dx, int32_t dy);
  /// GetPort clipped to the visible region with a buffered draw begun;
  /// the batch port as it is. Null without a port.
  VGraphicsPort* TakeDrawingPort(bool* batch);
  /// Ends what TakeDrawingPort began for a port other than the batch port.
  void GiveBackDrawingPort(VGraphicsPort* port, bool batch);
  /// The look index children are drawn with.
  int32_t DrawingLook(const VGraphicsPort* port) const;
  /// Places one bar and sets its range.
  void LayoutBar(VScrollBarPane* bar, int32_t x, int32_t y, int32_t width, int32_t height,
                 int32_t value, int32_t maximum, int32_t page);

  VScrollablePane* scrolledPane_ = nullptr;  // a child
  VScrollBarPane* horizontalBar_ = nullptr;  // a child
  VScrollBarPane* verticalBar_ = nullptr;    // a child
  VGraphicsPort* batchPort_ = nullptr;       // checked out from the window
  bool growBoxRoom_ = false;
  bool childScroll_ = false;
};
