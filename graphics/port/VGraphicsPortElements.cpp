/*
 * Draws an element through the port's look and, when there is no look or it returns false, paints
 * a framed box with an optional title instead.
 */
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"

namespace {

// The stand-in's colour codes and text placement.
constexpr int32_t kWhite = 0;
constexpr int32_t kBlack = 10;
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignCentre = 1;

}  // namespace

bool VGraphicsPort::DrawElement(int32_t element, int32_t state, int32_t left, int32_t top,
                                int32_t width, int32_t height, VString* title, int32_t extra) {
  if (look_ && look_->DrawElement(*this, element, state, left, top, width, height, title, extra)) {
    return true;
  }
  SetPaintColor(kWhite);
  SetLineColor(kBlack);
  FillFrameRect(left, top, width, height);
  // The result stays false even with the box painted: true means the look drew.
  if (!title) return false;
  SetTextColor(kBlack);
  DrawTextInBox(*title, kAlignLeft, kAlignCentre, left, top, width, height, false);
  return false;
}
