#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

/// An integer point; coordinates are in whatever space its user chooses.
class VPoint : public VStreamable {
 public:
  VPoint(int32_t x, int32_t y) : x_(x), y_(y) {}
  VPoint(const VPoint&) = default;
  VPoint& operator=(const VPoint&) = default;
  ~VPoint() override = default;

  virtual void Get(int32_t* x, int32_t* y) const;
  virtual void Set(int32_t x, int32_t y);
  virtual void Offset(int32_t dx, int32_t dy);

  /// Sets x through the virtual Set, keeping y.
  void SetX(int32_t x) { Set(x, y_); }
  /// Sets y through the virtual Set, keeping x.
  void SetY(int32_t y) { Set(x_, y); }

  bool Equals(const VPoint& other) const { return x_ == other.x_ && y_ == other.y_; }
  bool NotEquals(const VPoint& other) const { return !Equals(other); }

  /// A new point on the block heap with the same coordinates; the caller's.
  VPoint* Copy() const;

 private:
  int32_t x_;
  int32_t y_;
};
