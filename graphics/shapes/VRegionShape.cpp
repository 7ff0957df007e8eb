/*
 * Wraps a GDI region as a shape and keeps the base rectangle beside it. Other shapes are first
 * turned into temporary regions by the RegionOf overloads; CombineWithTemporary merges them into
 * the held region through CombineWith and deletes them. Refresh then copies the region's bounding
 * box into the base fields, so each change to region_ has to be followed by it or by an equivalent
 * update. The flag owned_ decides whether the region is deleted with the shape or is merely lent
 * by someone else. A region can also travel as a tagged block in a memory handle.
 */
#include "graphics/shapes/VRegionShape.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "foundation/memory/VMemoryManager.h"
#include "graphics/shapes/VOvalShape.h"
#include "graphics/shapes/VPolygonShape.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRoundRectShape.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"

namespace {

using w32::HRGN;

// The memory form starts with this shape's own tag; the region data GDI produces follows directly
// after it.
constexpr uint32_t kTagBytes = 4;
constexpr uint32_t kCountOffset = 8;  // nCount within the region data header

// An edge worked out in 64 bits, held to int32 so GDI gets a real rectangle.
int32_t Edge(int64_t value) {
  // Clamps rather than wraps: left 2147483640 with width 20 ends at 2147483647, where wrapping
  // would put the right edge far to the left.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The caller owns the result and has to allow for a null one, since GDI may refuse even this.
HRGN EmptyRegion() { return w32::CreateRectRgn(0, 0, 0, 0); }

HRGN RegionOfLTWH(int32_t left, int32_t top, int32_t width, int32_t height) {
  return w32::CreateRectRgn(left, top, Edge(int64_t{left} + width), Edge(int64_t{top} + height));
}

// The overloads let callers name any shape alike. Each returns a new region that the caller must
// delete, or null if GDI refuses.
HRGN RegionOf(const VRectShape& rect) {
  return RegionOfLTWH(rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
}

HRGN RegionOf(const VOvalShape& oval) {
  return w32::CreateEllipticRgn(oval.GetLeft(), oval.GetTop(),
                                Edge(int64_t{oval.GetLeft()} + oval.GetWidth()),
                                Edge(int64_t{oval.GetTop()} + oval.GetHeight()));
}

HRGN RegionOf(const VRoundRectShape& round) {
  return w32::CreateRoundRectRgn(round.GetLeft(), round.GetTop(),
                                 Edge(int64_t{round.GetLeft()} + round.GetWidth()),
                                 Edge(int64_t{round.GetTop()} + round.GetHeight()),
                                 round.GetCornerWidth(), round.GetCornerHeight());
}

HRGN RegionOf(const VPolygonShape& polygon) {
  // An empty polygon gives an empty vector and a count of 0; GDI refuses that, and the callers
  // turn the null into an empty region through OrEmpty.
  std::vector<w32::POINT> points(static_cast<size_t>(polygon.GetCount()));
  for (int32_t i = 0; i < polygon.GetCount(); ++i)
    polygon.GetPoint(i, &points[static_cast<size_t>(i)].x, &points[static_cast<size_t>(i)].y);
  // WINDING also fills the parts where the outline overlaps itself in the same direction, which
  // alternate filling would leave as holes.
  return w32::CreatePolygonRgn(points.data(), polygon.GetCount(), w32::WINDING);
}

// The shape must always hold a region: a refused one (a polygon of fewer
// than three points, GDI out of resources) becomes an empty one.
HRGN OrEmpty(HRGN region) { return region ? region : EmptyRegion(); }

uint32_t ReadLE32(const uint8_t* in) {
  // Put together byte by byte, so neither the alignment of the data nor the byte order of the
  // machine matters: 01 02 00 00 reads as 513.
  return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

void WriteLE32(uint8_t* out, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

VRegionShape::VRegionShape() : region_(EmptyRegion()) {}

// Uses the given region itself, not a copy; owned says whether the destructor deletes it. A null
// region is replaced by an empty one made here, which must count as owned whatever the caller
// passed, or nobody would delete it.
VRegionShape::VRegionShape(HRGN region, bool owned) : region_(region), owned_(owned) {
  if (!region_) {
    region_ = EmptyRegion();
    owned_ = true;
  }
  Refresh();
}

VRegionShape::VRegionShape(int32_t left, int32_t top, int32_t width, int32_t height)
    : VShape(left, top, width, height), region_(OrEmpty(RegionOfLTWH(left, top, width, height))) {}

// Like the other shape constructors, takes the rectangle from the source shape and not from GDI.
// It holds until the next Refresh replaces it with the region's own box.
VRegionShape::VRegionShape(const VRectShape& rect) : region_(OrEmpty(RegionOf(rect))) {
  VShape::SetOrigin(rect.GetLeft(), rect.GetTop());
  VShape::SetSize(rect.GetWidth(), rect.GetHeight());
}

VRegionShape::VRegionShape(const VOvalShape& oval) : region_(OrEmpty(RegionOf(oval))) {
  VShape::SetOrigin(oval.GetLeft(), oval.GetTop());
  VShape::SetSize(oval.GetWidth(), oval.GetHeight());
}

VRegionShape::VRegionShape(const VRoundRectShape& round) : region_(OrEmpty(RegionOf(round))) {
  VShape::SetOrigin(round.GetLeft(), round.GetTop());
  VShape::SetSize(round.GetWidth(), round.GetHeight());
}

// Two points make no region, so the region is empty while the rectangle still shows the extent of
// the points.
VRegionShape::VRegionShape(const VPolygonShape& polygon) : region_(OrEmpty(RegionOf(polygon))) {
  VShape::SetOrigin(polygon.GetLeft(), polygon.GetTop());
  VShape::SetSize(polygon.GetWidth(), polygon.GetHeight());
}

// Copies the contents into a new region and does not take over owned_ from the other shape:
// sharing the handle would let one shape delete it under the other.
VRegionShape::VRegionShape(const VRegionShape& other) : VShape(other), region_(EmptyRegion()) {
  w32::CombineRgn(region_, other.region_, HRGN(), w32::RGN_COPY);
}

VRegionShape::~VRegionShape() { DeleteOwned(); }

// Leaves region_ holding the old value, so a caller that lives on must assign a new region
// straight away, as SetHandle does.
void VRegionShape::DeleteOwned() {
  if (owned_ && region_) w32::DeleteObject(region_);
}

void VRegionShape::Refresh() {
  w32::RECT box;
  // If GDI cannot give a box, the rectangle becomes all zeros instead of unset values.
  if (w32::GetRgnBox(region_, &box) == w32::ERROR) box = {};
  // The base setters are called by name: this class's SetOrigin would shift the region again, and
  // its SetSize does nothing.
  VShape::SetOrigin(box.left, box.top);
  VShape::SetSize(Wrap(int64_t{box.right} - box.left), Wrap(int64_t{box.bottom} - box.top));
}

void VRegionShape::SetOrigin(int32_t x, int32_t y) {
  // GDI moves a region by a distance, not to a position: going from left 10 to x = 25 is an offset
  // of 15.
  const int32_t dx = Wrap(int64_t{x} - GetLeft());
  const int32_t dy = Wrap(int64_t{y} - GetTop());
  // A move that would push the region out of the coordinate space is
  // refused whole, so the rectangle never parts from the region.
  if (w32::OffsetRgn(region_, dx, dy) == w32::ERROR) return;
  VShape::SetOrigin(x, y);
}

// Ignored on purpose of the invariant: changing the size alone would part the rectangle from the
// region, which is not scaled.
void VRegionShape::SetSize(int32_t, int32_t) {}

// The point is in the same coordinates as the region, and the region's true outline decides, not
// its bounding box.
bool VRegionShape::ContainsPoint(const VPoint& point) const {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  return w32::PtInRegion(region_, x, y) != 0;
}

// The point counts from the shape's top left corner: with left at 100, x = 5 tests 105.
bool VRegionShape::ContainsRelative(const VPoint& point) const {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  return w32::PtInRegion(region_, Wrap(int64_t{x} + GetLeft()), Wrap(int64_t{y} + GetTop())) != 0;
}

// Does nothing, for the same reason as SetSize.
void VRegionShape::Inset(int32_t, int32_t) {}

// Takes the other shape as its rectangle but this one as its exact region, so a rectangle lying in
// the bare corner of an oval region does not intersect.
bool VRegionShape::Intersects(const VShape& other) const {
  const w32::RECT rect{other.GetLeft(), other.GetTop(), other.GetRight(), other.GetBottom()};
  return w32::RectInRegion(region_, &rect) != 0;
}

void VRegionShape::Clear() {
  const HRGN empty = EmptyRegion();
  if (!empty) {
    // No new region could be made, so the current one is emptied in place.
    w32::SetRectRgn(region_, 0, 0, 0, 0);
  } else if (owned_) {
    // The old region is ours to delete, and the new empty one takes its place; a handle fetched
    // earlier with GetHandle(false) is no longer valid after this.
    w32::DeleteObject(region_);
    region_ = empty;
  } else {
    // The region is lent: empty it where its owner can see it.
    w32::CombineRgn(region_, empty, HRGN(), w32::RGN_COPY);
    w32::DeleteObject(empty);
  }
  // The region is empty on each path above, so the rectangle is zeroed without asking GDI.
  VShape::Clear();
}

// Answers from the stored rectangle, not from the region.
bool VRegionShape::IsEmpty() const { return GetWidth() == 0 && GetHeight() == 0; }

// Without detach the region stays with the shape and must not be deleted by the caller. With
// detach the handle is given up and the shape goes on with a new empty region.
HRGN VRegionShape::GetHandle(bool detach) {
  if (!detach) return region_;
  const HRGN fresh = EmptyRegion();
  // The replacement is made before anything is given away, so on failure the caller gets null and
  // the shape is unchanged.
  if (!fresh) return HRGN();
  const HRGN detached = region_;
  region_ = fresh;
  // The new region was made here, even if the detached one was only lent.
  owned_ = true;
  Refresh();
  return detached;
}

// With adopt the shape takes the handle over and will delete it; without it the contents are
// copied and the caller keeps the handle. A null region is ignored.
void VRegionShape::SetHandle(HRGN region, bool adopt) {
  if (!region) return;
  if (!adopt) {
    CombineWith(region, w32::RGN_COPY);
    return;
  }
  // Adopting the handle already held must not delete it first; such a call just marks a lent
  // region as owned.
  if (region != region_) DeleteOwned();
  region_ = region;
  owned_ = true;
  Refresh();
}

// Writes the result into region_ itself, so the handle stays the same and the owner of a lent
// region sees the change. The operand is read only and stays with the caller.
void VRegionShape::CombineWith(HRGN operand, int32_t mode) {
  // RGN_COPY copies the first source and ignores the second, so the operand has to go first; in
  // the other form the region would be copied onto itself.
  if (mode == w32::RGN_COPY)
    w32::CombineRgn(region_, operand, HRGN(), w32::RGN_COPY);
  else
    w32::CombineRgn(region_, region_, operand, mode);
  Refresh();
}

// Takes over the operand: it is deleted here after use, which lets the one-line methods below pass
// RegionOf's result directly.
void VRegionShape::CombineWithTemporary(HRGN operand, int32_t mode) {
  // A polygon GDI refuses (fewer than three points) counts as empty, as it
  // does when it makes a region shape.
  const HRGN temporary = OrEmpty(operand);
  // Not even an empty region could be made, so the shape keeps what it had.
  if (!temporary) return;
  CombineWith(temporary, mode);
  w32::DeleteObject(temporary);
}

// clang-format off
void VRegionShape::SetRegion(const VRegionShape& r) { CombineWith(r.region_, w32::RGN_COPY); }
// Replaces the contents but not the handle. A polygon that GDI refuses therefore empties the
// shape.
void VRegionShape::SetRect(const VRectShape& r) { CombineWithTemporary(RegionOf(r), w32::RGN_COPY); }
void VRegionShape::SetRectLTWH(int32_t l, int32_t t, int32_t w, int32_t h) { CombineWithTemporary(RegionOfLTWH(l, t, w, h), w32::RGN_COPY); }
void VRegionShape::SetOval(const VOvalShape& o) { CombineWithTemporary(RegionOf(o), w32::RGN_COPY); }
void VRegionShape::SetRoundRect(const VRoundRectShape& r) { CombineWithTemporary(RegionOf(r), w32::RGN_COPY); }
void VRegionShape::SetPolygon(const VPolygonShape& p) { CombineWithTemporary(RegionOf(p), w32::RGN_COPY); }

// Union adds the operand's area, so a refused polygon, taken as empty, changes nothing. The same
// five kinds of operand recur in each group below.
void VRegionShape::UnionRegion(const VRegionShape& r) { CombineWith(r.region_, w32::RGN_OR); }
void VRegionShape::UnionRect(const VRectShape& r) { CombineWithTemporary(RegionOf(r), w32::RGN_OR); }
void VRegionShape::UnionRectLTWH(int32_t l, int32_t t, int32_t w, int32_t h) { CombineWithTemporary(RegionOfLTWH(l, t, w, h), w32::RGN_OR); }
void VRegionShape::UnionOval(const VOvalShape& o) { CombineWithTemporary(RegionOf(o), w32::RGN_OR); }
void VRegionShape::UnionRoundRect(const VRoundRectShape& r) { CombineWithTemporary(RegionOf(r), w32::RGN_OR); }
void VRegionShape::UnionPolygon(const VPolygonShape& p) { CombineWithTemporary(RegionOf(p), w32::RGN_OR); }

// Intersection keeps the common area: (0, 0, 10, 10) with (5, 5, 10, 10) leaves (5, 5, 5, 5). Here
// an empty operand, a refused polygon included, empties the shape.
void VRegionShape::IntersectRegion(const VRegionShape& r) { CombineWith(r.region_, w32::RGN_AND); }
void VRegionShape::IntersectRect(const VRectShape& r) { CombineWithTemporary(RegionOf(r), w32::RGN_AND); }
void VRegionShape::IntersectRectLTWH(int32_t l, int32_t t, int32_t w, int32_t h) { CombineWithTemporary(RegionOfLTWH(l, t, w, h), w32::RGN_AND); }
void VRegionShape::IntersectOval(const VOvalShape& o) { CombineWithTemporary(RegionOf(o), w32::RGN_AND); }
void VRegionShape::IntersectRoundRect(const VRoundRectShape& r) { CombineWithTemporary(RegionOf(r), w32::RGN_AND); }
void VRegionShape::IntersectPolygon(const VPolygonShape& p) { CombineWithTemporary(RegionOf(p), w32::RGN_AND); }

// Takes the operand's area away. Cutting (0, 0, 4, 10) from (0, 0, 10, 10) moves the rectangle to
// (4, 0, 6, 10), while a hole in the middle leaves it as it was.
void VRegionShape::DiffRegion(const VRegionShape& r) { CombineWith(r.region_, w32::RGN_DIFF); }
void VRegionShape::DiffRect(const VRectShape& r) { CombineWithTemporary(RegionOf(r), w32::RGN_DIFF); }
void VRegionShape::DiffRectLTWH(int32_t l, int32_t t, int32_t w, int32_t h) { CombineWithTemporary(RegionOfLTWH(l, t, w, h), w32::RGN_DIFF); }
void VRegionShape::DiffOval(const VOvalShape& o) { CombineWithTemporary(RegionOf(o), w32::RGN_DIFF); }
void VRegionShape::DiffRoundRect(const VRoundRectShape& r) { CombineWithTemporary(RegionOf(r), w32::RGN_DIFF); }
void VRegionShape::DiffPolygon(const VPolygonShape& p) { CombineWithTemporary(RegionOf(p), w32::RGN_DIFF); }

// Keeps what lies in exactly one of the two, so combining a region with an equal one empties it,
// and doing the same xor twice restores the contents.
void VRegionShape::XorRegion(const VRegionShape& r) { CombineWith(r.region_, w32::RGN_XOR); }
void VRegionShape::XorRect(const VRectShape& r) { CombineWithTemporary(RegionOf(r), w32::RGN_XOR); }
void VRegionShape::XorRectLTWH(int32_t l, int32_t t, int32_t w, int32_t h) { CombineWithTemporary(RegionOfLTWH(l, t, w, h), w32::RGN_XOR); }
void VRegionShape::XorOval(const VOvalShape& o) { CombineWithTemporary(RegionOf(o), w32::RGN_XOR); }
void VRegionShape::XorRoundRect(const VRoundRectShape& r) { CombineWithTemporary(RegionOf(r), w32::RGN_XOR); }
void VRegionShape::XorPolygon(const VPolygonShape& p) { CombineWithTemporary(RegionOf(p), w32::RGN_XOR); }
// clang-format on

VMemoryHandle VRegionShape::MakeRegionHandle() const {
  // Asked without a buffer, GDI returns the size it needs, and 0 means failure. The handle made
  // from that size belongs to the caller; a return of 0 means there is none.
  const w32::DWORD bytes = w32::GetRegionData(region_, 0, nullptr);
  if (bytes == 0) return 0;
  const VMemoryHandle handle = gMemoryManager->NewHandle(bytes + kTagBytes, 0);
  if (!handle) return 0;
  auto* data = static_cast<uint8_t*>(gMemoryManager->LockHandle(handle));
  // The second call has to report the same size as the first, or the block does not count as
  // filled.
  const bool filled = data && w32::GetRegionData(region_, bytes, data + kTagBytes) == bytes;
  if (data) {
    WriteLE32(data, kHandleTag);
    gMemoryManager->UnlockHandle(handle);
  }
  if (filled) return handle;
  // A block that was not filled is disposed of here, so the caller never gets a tag without valid
  // region data.
  gMemoryManager->DisposeHandle(handle);
  return 0;
}

void VRegionShape::SetFromRegionHandle(VMemoryHandle handle) {
  const uint32_t size = gMemoryManager->GetHandleSize(handle);
  // Tag and header must be present before the rectangle count is read from inside the header. The
  // handle itself stays with the caller.
  if (size < kTagBytes + w32::kRegionDataHeaderSize) return;
  auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
  if (!data) return;
  const uint8_t* regionData = data + kTagBytes;
  // Worked out in 64 bits: with a count near 4294967295 a 32-bit product could wrap to a small
  // number and pass the size check.
  const uint64_t needed = w32::kRegionDataHeaderSize +
                          uint64_t{ReadLE32(regionData + kCountOffset)} * w32::kRegionDataRectSize;
  HRGN region;
  // Only a whole form is read: the rectangles it counts must lie inside the
  // handle.
  if (ReadLE32(data) == kHandleTag && needed <= size - kTagBytes)
    region = w32::ExtCreateRegion(nullptr, size - kTagBytes, regionData);
  gMemoryManager->UnlockHandle(handle);
  // The region was made just above and has no other holder, so it is adopted; SetHandle deletes
  // the old one if it was owned and refreshes the rectangle.
  if (region) SetHandle(region, true);
}
