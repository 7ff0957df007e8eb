#include "foundation/geometry/VPoint.h"

void VPoint::Get(int32_t* x, int32_t* y) const {
  *x = x_;
  *y = y_;
}

void VPoint::Set(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

// Coordinates wrap at 32 bits, as they always did, rather than overflow.
void VPoint::Offset(int32_t dx, int32_t dy) {
  x_ = static_cast<int32_t>(static_cast<uint32_t>(x_) + static_cast<uint32_t>(dx));
  y_ = static_cast<int32_t>(static_cast<uint32_t>(y_) + static_cast<uint32_t>(dy));
}

VPoint* VPoint::Copy() const { return new VPoint(*this); }
