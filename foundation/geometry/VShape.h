#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VPoint;

/// The rectangle every shape carries: left, top, width and height. The right
/// and bottom edges (left + width, top + height) lie outside the shape.
class VShape : public VStreamable {
 public:
  VShape() = default;
  /// Keeps left and top; width and height are stored as their magnitudes.
  VShape(int32_t left, int32_t top, int32_t width, int32_t height);
  ~VShape() override = default;

  virtual void SetOrigin(int32_t x, int32_t y);
  /// Stores both sizes as given: a negative size makes the shape empty.
  virtual void SetSize(int32_t width, int32_t height);
  /// Half-open: the right and bottom edges are outside.
  virtual bool ContainsPoint(const VPoint& point) const;
  /// As ContainsPoint for a point measured from (left, top).
  virtual bool ContainsRelative(const VPoint& point) const;
  /// Moves each edge inwards; negative amounts grow the shape. Nothing is clamped.
  virtual void Inset(int32_t dx, int32_t dy);
  /// Inclusive: shapes that only share an edge or a corner intersect.
  virtual bool Intersects(const VShape& other) const;
  virtual void Clear();
  /// True when the width or the height is 0 or negative.
  virtual bool IsEmpty() const;

  int32_t GetLeft() const { return left_; }
  int32_t GetTop() const { return top_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetRight() const { return Wrap(int64_t{left_} + width_); }
  int32_t GetBottom() const { return Wrap(int64_t{top_} + height_); }

 protected:
  // Copying is for the value classes below; through a VShape reference it
  // would slice shapes that own more than their rectangle.
  VShape(const VShape&) = default;
  VShape& operator=(const VShape&) = default;

  // Edges are worked out in 64 bits and stored back with 32-bit wrap-around,
  // so extreme coordinates neither overflow nor compare wrongly.
  static int32_t Wrap(int64_t value) { return static_cast<int32_t>(value); }
  static int32_t Magnitude(int32_t value);

  int64_t Right64() const { return int64_t{left_} + width_; }
  int64_t Bottom64() const { return int64_t{top_} + height_; }

 private:
  int32_t left_ = 0;
  int32_t top_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
