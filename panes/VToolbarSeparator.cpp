#include "panes/VToolbarSeparator.h"

#include "graphics/looks/VLook.h"
#include "graphics/shapes/VRectShape.h"

namespace {

constexpr int32_t kSide = 8;

}  // namespace

VToolbarSeparator::VToolbarSeparator(VContainerPane* parent, bool drawn)
    : VPane(parent, nullptr), drawn_(drawn) {
  MoveTo(0, 0, kRedrawNone);
  SetSize(kSide, kSide, kRedrawNone);
}

void VToolbarSeparator::DrawContent(VGraphicsPort* port) {
  if (!drawn_) return;
  // The look turns the line upright for a box narrower than it is tall.
  DrawLookPart(port, kElementEtchedDivider, kStateOff, nullptr, nullptr, 0);
}

VPane* VToolbarSeparator::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new VToolbarSeparator(newParent, drawn_);
  copy->CopyFrom(newParent, this, argument);
  return copy;
}
