#pragma once

#include <cstdint>

#include "foundation/geometry/VShape.h"
#include "foundation/memory/VMemoryHandle.h"
#include "platform/win32/GdiObjects.h"

class VRectShape;
class VOvalShape;
class VRoundRectShape;
class VPolygonShape;

/// A GDI region with its bounding box as the shape's rectangle. The shape
/// always holds a region; it deletes it at the end unless the region was
/// lent to it or has been detached.
class VRegionShape : public VShape {
 public:
  /// "Wrgn", the tag of a packed region, stored little-endian.
  static constexpr uint32_t kHandleTag = 0x5772676E;

  VRegionShape();
  /// Takes the region; deletes it at the end only when owned.
  VRegionShape(w32::HRGN region, bool owned);
  VRegionShape(int32_t left, int32_t top, int32_t width, int32_t height);
  explicit VRegionShape(const VRectShape& rect);
  explicit VRegionShape(const VOvalShape& oval);
  explicit VRegionShape(const VRoundRectShape& roundRect);
  /// The polygon filled by the winding rule; an empty region for fewer than
  /// three points.
  explicit VRegionShape(const VPolygonShape& polygon);
  VRegionShape(const VRegionShape& other);
  VRegionShape& operator=(const VRegionShape&) = delete;
  ~VRegionShape() override;

  /// Moves the region with its rectangle.
  void SetOrigin(int32_t x, int32_t y) override;
  /// A region keeps its own size: does nothing.
  void SetSize(int32_t width, int32_t height) override;
  bool ContainsPoint(const VPoint& point) const override;
  bool ContainsRelative(const VPoint& point) const override;
  /// Does nothing.
  void Inset(int32_t dx, int32_t dy) override;
  /// True when the region shares a pixel with the other shape's rectangle.
  bool Intersects(const VShape& other) const override;
  /// Empties the region; a lent region is emptied in place, so its owner
  /// sees the change.
  void Clear() override;
  /// True when width and height are both 0.
  bool IsEmpty() const override;

  /// The region. With detach the caller takes it over and the shape keeps a
  /// new empty one; null, and nothing changed, when no new one can be made.
  w32::HRGN GetHandle(bool detach);
  /// With adopt the shape takes the region over (deleting its own when
  /// owned); otherwise it copies the region's contents into its own.
  void SetHandle(w32::HRGN region, bool adopt);
  bool IsOwned() const { return owned_; }

  void SetRegion(const VRegionShape& region);
  void SetRect(const VRectShape& rect);
  void SetRectLTWH(int32_t left, int32_t top, int32_t width, int32_t height);
  void SetOval(const VOvalShape& oval);
  void SetRoundRect(const VRoundRectShape& roundRect);
  void SetPolygon(const VPolygonShape& polygon);

  void UnionRegion(const VRegionShape& region);
  void UnionRect(const VRectShape& rect);
  void UnionRectLTWH(int32_t left, int32_t top, int32_t width, int32_t height);
  void UnionOval(const VOvalShape& oval);
  void UnionRoundRect(const VRoundRectShape& roundRect);
  void UnionPolygon(const VPolygonShape& polygon);

  void IntersectRegion(const VRegionShape& region);
  void IntersectRect(const VRectShape& rect);
  void IntersectRectLTWH(int32_t left, int32_t top, int32_t width, int32_t height);
  void IntersectOval(const VOvalShape& oval);
  void IntersectRoundRect(const VRoundRectShape& roundRect);
  void IntersectPolygon(const VPolygonShape& polygon);

  /// This region less the operand.
  void DiffRegion(const VRegionShape& region);
  void DiffRect(const VRectShape& rect);
  void DiffRectLTWH(int32_t left, int32_t top, int32_t width, int32_t height);
  void DiffOval(const VOvalShape& oval);
  void DiffRoundRect(const VRoundRectShape& roundRect);
  void DiffPolygon(const VPolygonShape& polygon);

  void XorRegion(const VRegionShape& region);
  void XorRect(const VRectShape& rect);
  void XorRectLTWH(int32_t left, int32_t top, int32_t width, int32_t height);
  void XorOval(const VOvalShape& oval);
  void XorRoundRect(const VRoundRectShape& roundRect);
  void XorPolygon(const VPolygonShape& polygon);

  /// A new memory handle holding the region in the "Wrgn" form; the caller's.
  /// 0 when memory runs out.
  VMemoryHandle MakeRegionHandle() const;
  /// Takes over the region packed in the handle. A handle that is not a
  /// whole "Wrgn" form leaves the shape unchanged; the handle stays the
  /// caller's.
  void SetFromRegionHandle(VMemoryHandle handle);

 private:
  /// Replaces (RGN_COPY) or combines the region with an operand it owns for
  /// the call and deletes afterwards.
  void CombineWithTemporary(w32::HRGN operand, int32_t mode);
  void CombineWith(w32::HRGN operand, int32_t mode);
  /// Sets the rectangle to the region's bounding box.
  void Refresh();
  void DeleteOwned();

  w32::HRGN region_;
  bool owned_ = true;
};
