#include "panes/VPane.h"

#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"

namespace {

int32_t AddWrapping(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} + b); }

}  // namespace

VPane::VPane(VPane* parent, const VRectShape* frame) : parent_(parent) {
  if (parent_ != nullptr) {
    parent_->GetOrigin(&originX_, &originY_);
    parent_->GetSize(&width_, &height_);
  }
  if (frame == nullptr) return;
  x_ = frame->GetLeft();
  y_ = frame->GetTop();
  width_ = frame->GetWidth();
  height_ = frame->GetHeight();
  originX_ = AddWrapping(originX_, x_);
  originY_ = AddWrapping(originY_, y_);
}

void VPane::GetOrigin(int32_t* x, int32_t* y) const {
  *x = originX_;
  *y = originY_;
}

void VPane::GetPosition(int32_t* x, int32_t* y) const {
  *x = x_;
  *y = y_;
}

void VPane::GetSize(int32_t* width, int32_t* height) const {
  *width = width_;
  *height = height_;
}

void VPane::GetScrollPosition(int32_t* h, int32_t* v) const {
  *h = scrollH_;
  *v = scrollV_;
}

void VPane::GetVisibleRegion(VRegionShape* region) const {
  region->SetRectLTWH(originX_, originY_, width_, height_);
}

void VPane::Close() { closing_ = true; }
