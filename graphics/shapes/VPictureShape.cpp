#include "graphics/shapes/VPictureShape.h"

#include "services/pictures/VPictureData.h"

VPictureShape::VPictureShape(VPictureData* picture) : picture_(picture) {
  if (picture_ == nullptr) return;
  int32_t width = 0;
  int32_t height = 0;
  picture_->GetSize(&width, &height);
  SetSize(width, height);
}

VPictureShape::~VPictureShape() { delete picture_; }
