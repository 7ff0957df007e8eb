#pragma once

#include <cstdint>

#include "foundation/geometry/VShape.h"
#include "foundation/memory/VMemoryHandle.h"

/// Integer points kept in a memory handle, with their bounding box as the
/// shape's rectangle. The handle holds (x, y) pairs of native int32, so the
/// points pass straight to the polygon calls of GDI.
class VPolygonShape : public VShape {
 public:
  /// "POLY", the tag of the stream form.
  static constexpr int32_t kStreamTag = 0x504F4C59;
  /// The stream form counts points in 16 bits, so no polygon holds more.
  static constexpr int32_t kMaxPoints = 0x7FFF;

  VPolygonShape();
  VPolygonShape(const VPolygonShape&) = delete;
  VPolygonShape& operator=(const VPolygonShape&) = delete;
  ~VPolygonShape() override;

  /// Appends a point; false, and nothing changed, when the handle cannot
  /// grow or the polygon already holds kMaxPoints.
  bool AddPoint(int32_t x, int32_t y);
  /// Appends the current point moved by (dx, dy); the first point is
  /// (dx, dy) itself.
  bool AddRelativePoint(int32_t dx, int32_t dy);
  /// Repeats the first point when there are more than two.
  void Close();

  /// Moves every point and the bounds; the current point stays.
  void SetOrigin(int32_t x, int32_t y) override;
  /// Scales the points about (minX, minY), truncating toward zero.
  void SetSize(int32_t width, int32_t height) override;
  void Clear() override;

  /// The "POLY" form; the tag argument is not used.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  int32_t GetCount() const { return count_; }
  /// The point at the index (0 = the first); false when out of range.
  bool GetPoint(int32_t index, int32_t* x, int32_t* y) const;
  /// The points handle; it stays the polygon's.
  VMemoryHandle GetPointsHandle() const { return points_; }
  void GetCurrentPoint(int32_t* x, int32_t* y) const;

 private:
  void ResetBounds();
  /// The points, locked, or null when there are none; pair with UnlockPoints.
  uint8_t* LockPoints() const;
  void UnlockPoints() const;

  VMemoryHandle points_ = 0;
  int32_t count_ = 0;
  int32_t minX_ = 0;
  int32_t minY_ = 0;
  int32_t maxX_ = 0;
  int32_t maxY_ = 0;
  int32_t currentX_ = 0;
  int32_t currentY_ = 0;
};
