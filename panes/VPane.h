#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "platform/tbport/ToolboxTypes.h"

class VRectShape;
class VRegionShape;

/// The root of every visible object: a rectangle inside its parent pane, with
/// an origin in the coordinates of its native window. So far its frame and
/// origin, its scroll position and what drawing into it needs.
class VPane : public VStreamable {
 public:
  /// Takes the parent's origin (a root pane has (0, 0)). With a frame, the
  /// pane sits at the frame's left and top, which also move the origin, and
  /// has its size; without one it sits at (0, 0) with the parent's size (none
  /// without a parent).
  VPane(VPane* parent, const VRectShape* frame);
  VPane(const VPane&) = delete;
  VPane& operator=(const VPane&) = delete;
  ~VPane() override = default;

  /// The pane's top-left corner in window coordinates.
  void GetOrigin(int32_t* x, int32_t* y) const;
  /// The pane's top-left corner in its parent's content coordinates.
  void GetPosition(int32_t* x, int32_t* y) const;
  void GetSize(int32_t* width, int32_t* height) const;

  /// True for panes that scroll their content; the base does not.
  virtual bool IsScrollingPane() const { return false; }
  /// How far the content is scrolled; (0, 0) for a pane that does not scroll.
  void GetScrollPosition(int32_t* h, int32_t* v) const;
  /// Sets the region to the part of the pane that can be seen, in its
  /// window's device coordinates: for the base, its whole frame.
  virtual void GetVisibleRegion(VRegionShape* region) const;
  /// The porting layer's port of the pane's window; 0 while it has none.
  virtual ToolboxPort GetMacPort() const { return 0; }
  /// Takes the pane down before it is deleted; from then on it is closing.
  virtual void Close();
  virtual bool IsClosing() const { return closing_; }

 protected:
  // Kept here so that whoever places content subtracts it the same way;
  // only scrolling panes move it.
  int32_t scrollH_ = 0;
  int32_t scrollV_ = 0;

 private:
  VPane* parent_ = nullptr;  // not owned
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  bool closing_ = false;
};
