/*
 * Builds rectangles from shapes, panes and Toolbox rectangles, combines them and converts them
 * back to edge form. A rectangle is held as origin and size, so the operations that think in edges
 * work them out in 64 bits and return through SetEdges, which wraps to 32 bits at the end. The
 * constructors fill the base fields directly, while Assign, UnionWith and IntersectWith call the
 * virtual setters so that derived shapes can react.
 */
#include "graphics/shapes/VRectShape.h"

#include <algorithm>

#include "graphics/port/VPortPane.h"
#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/GdiObjects.h"

namespace {

struct PaneFrame {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

PaneFrame FrameOf(const VPortPane& pane) {
  PaneFrame frame;
  pane.GetPosition(&frame.x, &frame.y);
  pane.GetSize(&frame.width, &frame.height);
  return frame;
}

// The porting layer's edges are 16 bits wide: the low half is all it keeps.
int16_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

}  // namespace

// The qualified calls set the base fields without virtual dispatch, which could not reach a
// derived override during construction anyway.
VRectShape::VRectShape(const VShape& shape) {
  VShape::SetOrigin(shape.GetLeft(), shape.GetTop());
  VShape::SetSize(shape.GetWidth(), shape.GetHeight());
}

VRectShape::VRectShape(const VPortPane& pane) {
  PaneFrame frame = FrameOf(pane);
  VShape::SetOrigin(frame.x, frame.y);
  VShape::SetSize(frame.width, frame.height);
}

VRectShape::VRectShape(const ToolboxRect& rect) {
  VShape::SetOrigin(rect.left, rect.top);
  // The edges are 16 bits wide and subtract as int, so even 32767 - (-32768) = 65535 fits.
  VShape::SetSize(rect.right - rect.left, rect.bottom - rect.top);
}

VRectShape VRectShape::FromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  VRectShape rect;
  rect.SetEdges(left, top, right, bottom);
  return rect;
}

void VRectShape::Assign(const VShape& shape) {
  SetOrigin(shape.GetLeft(), shape.GetTop());
  SetSize(shape.GetWidth(), shape.GetHeight());
}

void VRectShape::AssignFromPane(const VPortPane& pane) {
  PaneFrame frame = FrameOf(pane);
  SetOrigin(frame.x, frame.y);
  SetSize(frame.width, frame.height);
}

// Compares the stored fields, not the area covered: (0, 0, 10, 10) and (10, 10, -10, -10) span the
// same square but are unequal.
bool VRectShape::Equals(const VRectShape& other) const {
  return GetLeft() == other.GetLeft() && GetTop() == other.GetTop() &&
         GetWidth() == other.GetWidth() && GetHeight() == other.GetHeight();
}

VRectShape& VRectShape::UnionWith(const VRectShape& other) {
  // An empty rectangle is not skipped: (0, 0, 0, 0) with (5, 5, 10, 10) gives (0, 0, 15, 15). The
  // edges are computed before SetEdges changes anything.
  SetEdges(std::min(GetLeft(), other.GetLeft()), std::min(GetTop(), other.GetTop()),
           std::max(Right64(), other.Right64()), std::max(Bottom64(), other.Bottom64()));
  return *this;
}

VRectShape& VRectShape::IntersectWith(const VRectShape& other) {
  int64_t left = std::max(GetLeft(), other.GetLeft());
  int64_t top = std::max(GetTop(), other.GetTop());
  int64_t right = std::min(Right64(), other.Right64());
  int64_t bottom = std::min(Bottom64(), other.Bottom64());
  // Strict on both axes: rectangles that merely share an edge have right == left, and a negative
  // size puts right before left. Both end as the empty rectangle.
  if (right > left && bottom > top) {
    SetEdges(left, top, right, bottom);
    return *this;
  }
  SetOrigin(0, 0);
  SetSize(0, 0);
  return *this;
}

void VRectShape::ToWinRect(w32::RECT* rect) const {
  // Crossed edges are passed on unsorted: (10, 10, -4, -2) gives right 6 and bottom 8.
  rect->left = GetLeft();
  rect->top = GetTop();
  rect->right = GetRight();
  rect->bottom = GetBottom();
}

void VRectShape::ToToolboxRect(ToolboxRect* rect) const {
  rect->top = Low16(GetTop());
  rect->left = Low16(GetLeft());
  rect->bottom = Low16(GetBottom());
  // Each edge is cut by itself: left 32760 with width 10 has its right edge at 32770, which is
  // stored as -32766.
  rect->right = Low16(GetRight());
}

// Always origin first, then size: a derived shape may move its content on
// the one and scale it on the other.
void VRectShape::SetEdges(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  SetOrigin(Wrap(left), Wrap(top));
  // The size comes from the unwrapped edges, so it stays right even when the right edge itself
  // lies beyond 32 bits.
  SetSize(Wrap(right - left), Wrap(bottom - top));
}
