/*
 * Keeps a growing array of points in a memory handle together with their bounding box. AddPoint is
 * the one way in: relative points, closing and stream reading go through it, so the count, the box
 * and the current point stay in step. Moving and resizing rewrite the stored points under a lock
 * and then update the box and the base rectangle. Code here calls the VShape versions of
 * SetOrigin, SetSize and Clear by name, since the overrides would change the points again or
 * recurse.
 */
#include "graphics/shapes/VPolygonShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"

namespace {

// One point is two int32 values, x at byte 0 and y at byte 4.
constexpr uint32_t kPointBytes = 8;
constexpr uint32_t kGrowthFactor = 2;
constexpr uint32_t kMaxPointBytes = VPolygonShape::kMaxPoints * kPointBytes;

int32_t ReadInt32(const uint8_t* at) {
  int32_t value;
  // Copying the bytes avoids any demand on the alignment or type of the raw buffer.
  std::memcpy(&value, at, sizeof value);
  return value;
}

void WriteInt32(uint8_t* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

// Truncates toward zero; values beyond int32 stop at its ends.
int32_t ScaledCoordinate(int32_t origin, double factor, int32_t value) {
  // With origin 10, factor 1.5 and value 25 this is 10 + 1.5 * 15 = 32.5, stored as 32. The origin
  // itself maps to itself. The limits are tested before the cast, as converting an out-of-range
  // double is undefined.
  const double mapped = std::trunc(origin + factor * (static_cast<double>(value) - origin));
  if (mapped <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (mapped >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(mapped);
}

}  // namespace

VPolygonShape::VPolygonShape() : points_(gMemoryManager->NewEmptyHandle()) {}

VPolygonShape::~VPolygonShape() {
  if (points_) gMemoryManager->DisposeHandle(points_);
}

uint8_t* VPolygonShape::LockPoints() const {
  // An empty polygon is not locked, and UnlockPoints tests the same count, so the count must not
  // change between the two calls.
  if (count_ == 0) return nullptr;
  return static_cast<uint8_t*>(gMemoryManager->LockHandle(points_));
}

void VPolygonShape::UnlockPoints() const {
  if (count_ != 0) gMemoryManager->UnlockHandle(points_);
}

bool VPolygonShape::AddPoint(int32_t x, int32_t y) {
  if (count_ >= kMaxPoints) return false;
  // The handle's room runs ahead of the count, doubling, so that adding n
  // points costs n and not n squared; the count alone says what is stored.
  const uint32_t needed = (static_cast<uint32_t>(count_) + 1) * kPointBytes;
  if (gMemoryManager->GetHandleSize(points_) < needed) {
    // The first point needs 8 bytes and gets 16, the third needs 24 and gets 48. The room stops at
    // the bytes of kMaxPoints, and the full-polygon check above keeps the need within that.
    const uint32_t room = std::max(needed, std::min(needed * kGrowthFactor, kMaxPointBytes));
    if (!gMemoryManager->SetHandleSize(points_, room)) return false;
  }
  // Locked only after resizing, so the address is that of the resized block. If this fails, the
  // count and box are still untouched.
  auto* data = static_cast<uint8_t*>(gMemoryManager->LockHandle(points_));
  if (!data) return false;
  WriteInt32(data + count_ * kPointBytes, x);
  WriteInt32(data + count_ * kPointBytes + 4, y);
  gMemoryManager->UnlockHandle(points_);
  // The first point sets the box outright; comparing with the initial zeros would stretch it to
  // include (0, 0).
  if (count_ == 0) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
  } else {
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
  VShape::SetOrigin(minX_, minY_);
  VShape::SetSize(Wrap(int64_t{maxX_} - minX_), Wrap(int64_t{maxY_} - minY_));
  ++count_;
  currentX_ = x;
  currentY_ = y;
  return true;
}

bool VPolygonShape::AddRelativePoint(int32_t dx, int32_t dy) {
  if (count_ == 0) return AddPoint(dx, dy);
  return AddPoint(Wrap(int64_t{currentX_} + dx), Wrap(int64_t{currentY_} + dy));
}

void VPolygonShape::Close() {
  int32_t x = 0;
  int32_t y = 0;
  // GetPoint has copied the point and unlocked the handle before AddPoint may resize it.
  if (count_ > 2 && GetPoint(0, &x, &y)) AddPoint(x, y);
}

bool VPolygonShape::GetPoint(int32_t index, int32_t* x, int32_t* y) const {
  if (index < 0 || index >= count_) return false;
  const uint8_t* data = LockPoints();
  if (!data) return false;
  *x = ReadInt32(data + index * kPointBytes);
  *y = ReadInt32(data + index * kPointBytes + 4);
  UnlockPoints();
  return true;
}

void VPolygonShape::GetCurrentPoint(int32_t* x, int32_t* y) const {
  *x = currentX_;
  *y = currentY_;
}

void VPolygonShape::SetOrigin(int32_t x, int32_t y) {
  // An empty polygon ignores the call: its rectangle follows from its points, and there are none
  // to move.
  if (count_ == 0 || (x == GetLeft() && y == GetTop())) return;
  // Both distances are taken before the base rectangle changes, and in 64 bits because two int32
  // positions can be further apart than int32 holds.
  const int64_t dx = int64_t{x} - GetLeft();
  const int64_t dy = int64_t{y} - GetTop();
  uint8_t* data = LockPoints();
  if (!data) return;
  for (int32_t i = 0; i < count_; ++i) {
    uint8_t* point = data + i * kPointBytes;
    WriteInt32(point, Wrap(ReadInt32(point) + dx));
    WriteInt32(point + 4, Wrap(ReadInt32(point + 4) + dy));
  }
  UnlockPoints();
  minX_ = Wrap(minX_ + dx);
  maxX_ = Wrap(maxX_ + dx);
  minY_ = Wrap(minY_ + dy);
  maxY_ = Wrap(maxY_ + dy);
  VShape::SetOrigin(x, y);
}

void VPolygonShape::SetSize(int32_t width, int32_t height) {
  // A zero extent would be a divisor below, so a polygon that is flat in either direction is not
  // scaled at all, not even along the other one.
  if (GetWidth() == 0 || GetHeight() == 0) return;
  if (width == GetWidth() && height == GetHeight()) return;
  const double fx = static_cast<double>(width) / GetWidth();
  const double fy = static_cast<double>(height) / GetHeight();
  uint8_t* data = LockPoints();
  if (!data) return;
  for (int32_t i = 0; i < count_; ++i) {
    uint8_t* point = data + i * kPointBytes;
    WriteInt32(point, ScaledCoordinate(minX_, fx, ReadInt32(point)));
    WriteInt32(point + 4, ScaledCoordinate(minY_, fy, ReadInt32(point + 4)));
  }
  UnlockPoints();
  // The largest coordinates go through the same mapping as the points; minX_ and minY_ are the
  // fixed centre of the scaling and need no update.
  maxX_ = ScaledCoordinate(minX_, fx, maxX_);
  maxY_ = ScaledCoordinate(minY_, fy, maxY_);
  VShape::SetSize(width, height);
}

void VPolygonShape::ResetBounds() {
  // Leaves the handle's bytes alone: with a count of 0 they no longer count as points. Callers
  // empty or replace the handle themselves.
  count_ = 0;
  minX_ = minY_ = maxX_ = maxY_ = 0;
  currentX_ = currentY_ = 0;
  VShape::Clear();
}

void VPolygonShape::Clear() {
  gMemoryManager->SetHandleSize(points_, 0);
  ResetBounds();
}

int32_t VPolygonShape::ReadFrom(VStream& stream, int32_t) {
  int32_t tag = 0;
  stream.ReadLong(&tag);
  // With another tag the polygon keeps its points, though the tag has already been read from the
  // stream.
  if (tag != kStreamTag) return stream.GetStatus();
  if (points_) gMemoryManager->DisposeHandle(points_);
  points_ = gMemoryManager->NewEmptyHandle();
  ResetBounds();
  // A negative count (a corrupt stream) reads no points. A count beyond the
  // stream's end keeps the points that arrived whole and stops there: the
  // stream cannot make up the rest.
  const int16_t count = stream.GetShort();
  for (int16_t i = 0; i < count && stream.GetStatus() == kStreamOK; ++i) {
    const int32_t x = stream.GetLong();
    const int32_t y = stream.GetLong();
    // Checked after both halves, so a pair cut off in the middle adds no point.
    if (stream.GetStatus() != kStreamOK) break;
    AddPoint(x, y);
  }
  return stream.GetStatus();
}

int32_t VPolygonShape::WriteTo(VStream& stream, int32_t) {
  stream.PutLong(kStreamTag);
  // AddPoint keeps count_ within 16 bits, so the count read back always
  // matches the pairs that follow.
  stream.PutShort(static_cast<int16_t>(count_));
  const uint8_t* data = LockPoints();
  for (int32_t i = 0; data && i < count_; ++i) {
    stream.PutLong(ReadInt32(data + i * kPointBytes));
    stream.PutLong(ReadInt32(data + i * kPointBytes + 4));
  }
  if (data) UnlockPoints();
  return stream.GetStatus();
}
