#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VRectShape;

/// The root of every visible object: a rectangle inside its parent pane, with
/// an origin in the coordinates of its native window. So far only its frame
/// and origin.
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

 private:
  VPane* parent_ = nullptr;  // not owned
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
};
