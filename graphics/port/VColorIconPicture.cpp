#include <memory>

#include "graphics/port/VMetafilePort.h"
#include "graphics/shapes/VColorIcon.h"
#include "graphics/shapes/VPictureShape.h"

VPictureShape* VColorIcon::ToPicture() {
  const auto port = std::make_unique<VMetafilePort>(w32::HDC(), 0, 0, GetWidth(), GetHeight());
  if (!port->GetDC()) return nullptr;
  // The recording starts at the icon's corner, wherever the icon sits.
  const int32_t left = GetLeft();
  const int32_t top = GetTop();
  SetOrigin(0, 0);
  port->DrawColorIcon(*this, 0);
  SetOrigin(left, top);
  return port->CloseToPictureShape();
}
