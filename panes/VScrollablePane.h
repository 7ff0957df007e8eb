#pragma once

#include <cstdint>

#include "panes/VContainerPane.h"
#include "panes/VPaneMessage.h"

class VGraphicsPort;
class VKeyStroke;

/// A container whose content, an image of its own size, is larger than its
/// box: the box shows the image from the scroll position on. Everything
/// that crosses the border is converted between box and content
/// coordinates: drawing, invalidation, hit tests, clicks, the wheel, mouse
/// movement, ports and the origins of the children, which sit in content
/// coordinates.
///
/// The pane never scrolls by itself: its scroll keys go to the parent as
/// -988 and -989, and a changed image size as -983. The parent is meant to
/// be a scroller, which owns the bars and calls back into ScrollTo,
/// ScrollContentBy, OffsetScroll and the bar ranges.
///
/// The scroll position is VPane's own pair, so ports and buffers that ask
/// GetScrollPosition see it. Sizes and positions are int32; sums that may
/// pass 2^31 are made in int64 and clamped where they are stored. The -987
/// argument is packed with PackScroll and read with UnpackScroll
/// (VPaneMessage.h).
class VScrollablePane : public VContainerPane {
 public:
  /// A container on the parent, at (0, 0) with the parent's size, image
  /// 0 x 0, scrolled to (0, 0), nothing fitted.
  explicit VScrollablePane(VContainerPane* parent);

  // --- Pane operations, converted between box and content ---
  /// Resizes, then a fitted dimension of the image follows the new size.
  void SetSize(int32_t width, int32_t height, int32_t redrawMode) override;
  /// The whole box, in box coordinates; mode 3 marks like mode 1.
  void Invalidate(int32_t mode) override;
  /// A rectangle in content coordinates, cut to the box.
  void InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode) override;
  void MouseOver(VEventState& event, bool entering) override;
  /// Children by the content point; the pane itself by its box.
  VPane* FindPaneAt(const VPoint& point) override;
  /// Children by the content point; the pane's own drop zone lies around
  /// its box.
  VPane* FindDropTarget(const VPoint& point, const VDragTypeList* offered,
                        int32_t kind) override;
  /// Searches the children with clickableOnly false, whatever is asked.
  VPane* FindTarget(const VPoint& point, bool clickableOnly) override;
  /// Content and children in content coordinates, clipped to the box.
  void Draw(VGraphicsPort* port) override;
  /// A false answer leaves the event's point as it came.
  bool HandleClick(VEventState& event) override;
  void HandleMouseWheel(VEventState& event) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  /// The container's copy, then fit flags, scroll position and image size.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;
  void DispatchMouseMoved(VEventState& event) override;
  /// The pane's port with its origin moved by the scroll position: drawing
  /// in content coordinates.
  VGraphicsPort* GetPort() override;
  /// The uncovered part in content coordinates.
  void ScrollContent(int32_t dx, int32_t dy, VRegionShape* uncovered) override;
  /// The mouse in content coordinates.
  void GetMousePosition(int32_t* x, int32_t* y) override;
  bool IsScrollingPane() const override { return true; }
  /// (x, y) in content coordinates.
  void PopUpMenuAt(VResourceFile* file, int16_t menuId, int32_t x, int32_t y,
                   bool markCurrent) override;

  // --- Scrolling ---
  /// Sends the scroll message of a scroll key to the parent; false for
  /// other keys and without a parent.
  virtual bool HandleScrollCommand(VKeyStroke& key);
  virtual int32_t GetVerticalLineStep(bool backwards);
  virtual int32_t GetHorizontalLineStep(bool backwards);
  virtual int32_t GetHorizontalPageStep(bool backwards);
  virtual int32_t GetVerticalPageStep(bool backwards);
  virtual void ScrollToX(int32_t x, bool notifyScroller, int32_t barRedrawMode);
  virtual void ScrollToY(int32_t y, bool notifyScroller, int32_t barRedrawMode);
  /// Limits the position to 0..image size (the bar ranges pull it back
  /// further), marks the pane, and with notifyScroller lays out a scroller
  /// parent again.
  virtual void ScrollTo(int32_t x, int32_t y, bool notifyScroller, int32_t barRedrawMode);
  /// A scroller parent lays itself out again when the flag changes.
  virtual void SetFitWidth(bool fit);
  virtual void SetFitHeight(bool fit);
  virtual void SetImageHeight(int32_t height, bool adjust, intptr_t argument);
  virtual void SetImageWidth(int32_t width, bool adjust, intptr_t argument);
  /// With adjust, -1 fits that dimension to the pane and a change is
  /// reported to the parent as -983 with the argument.
  virtual void SetImageSize(int32_t width, int32_t height, bool adjust, intptr_t argument);
  /// Hooks for panes that scroll by rows or columns; the base keeps the
  /// delta.
  virtual int32_t AdjustScrollDeltaY(int32_t dy);
  virtual int32_t AdjustScrollDeltaX(int32_t dx);
  /// Moves the scroll position and the children's origins; draws nothing
  /// (the caller has moved the pixels).
  virtual void ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy);
  /// Moves the scroll position and marks the whole pane for redraw.
  virtual void OffsetScroll(int32_t dx, int32_t dy);
  /// The bar's value, maximum and page; pulls a position past the end back
  /// and a fitted image to the pane's size first.
  virtual void GetHorizontalBarRange(int32_t* value, int32_t* maximum, int32_t* page);
  virtual void GetVerticalBarRange(int32_t* value, int32_t* maximum, int32_t* page);
  /// How far a scroll by dx may go; changes nothing.
  virtual int32_t ScrollHorizontallyBy(int32_t dx);
  /// How far a scroll by dy may go; changes nothing.
  virtual int32_t ScrollVerticallyBy(int32_t dy);

  void GetImageSize(int32_t* width, int32_t* height) const;
  bool IsFitWidth() const { return fitWidth_; }
  bool IsFitHeight() const { return fitHeight_; }

 private:
  /// Lays a scroller parent out again; any other parent is left alone.
  void RelayoutScroller(int32_t redrawMode);
  /// The box point inside the drop zone the list's margins draw around the box.
  bool IsInDropZone(const VDragTypeList& spec, const VPoint& point) const;
  /// Moves a box point into content coordinates.
  void ShiftIntoContent(VPoint& point) const;

  int32_t imageWidth_ = 0;
  int32_t imageHeight_ = 0;
  bool fitWidth_ = false;
  bool fitHeight_ = false;
};
