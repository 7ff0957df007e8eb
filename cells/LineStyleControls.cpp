/*
 * Draws line kinds as samples and lets the user pick one. The popup counts its items from 1 and
 * uses the item number directly as the line kind, as the command's value and as the message sent
 * to the owner. The button reads the current choice back for its swatch and opens the popup under
 * its own command number.
 */
#include "cells/LineStyleControls.h"

#include <algorithm>
#include <memory>

#include "cells/BorderSpec.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VCommand.h"

namespace {

// Samples are drawn in red 10, green 0, blue 0.
constexpr uint8_t kSampleRed = 10;
// Items are inset this much left and right.
constexpr int32_t kItemInset = 5;
// Swatches are narrowed this much left and right.
constexpr int32_t kSwatchInset = 2;
constexpr int32_t kPlainPaintCode = 33;
constexpr int32_t kHighlightPaintCode = 34;
constexpr int32_t kNotifyRedraw = 1;
constexpr int32_t kLargestKind = 255;

// The kind is cut to one byte, so callers keep it within 0 to 255; 257 would otherwise be drawn as
// kind 1.
BorderSpec SampleOf(int32_t kind) {
  return BorderSpec(static_cast<uint8_t>(kind), kSampleRed, 0, 0);
}

}  // namespace

// --- LineStylePopup ----------------------------------------------------------

LineStylePopup::LineStylePopup(VPane* owner, VGraphicsPort*, int32_t commandNumber)
    : VGridMenu(owner, commandNumber) {}

void LineStylePopup::MeasureMenu(VGraphicsPort*, int32_t* width, int32_t* height) {
  *width = kItemWidth;
  *height = kItemHeight * kItemCount;
}

// Item 1 starts at y 0 and item 12 at 132, which fills the measured height of 144.
void LineStylePopup::GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t* width,
                                 int32_t* height) {
  *x = 0;
  *y = kItemHeight * (index - 1);
  *width = kItemWidth;
  *height = kItemHeight;
}

void LineStylePopup::DrawItems(VGraphicsPort* port, int32_t width, int32_t) {
  for (int32_t i = 1; i <= kItemCount; ++i) {
    SampleOf(i).DrawSample(*port, kItemInset, kItemHeight * (i - 1), width - 2 * kItemInset,
                           kItemHeight);
  }
}

void LineStylePopup::DrawItem(VGraphicsPort* port, int32_t index, int32_t width,
                              int32_t paintCode) {
  const int32_t top = kItemHeight * (index - 1);
  port->SetPaintColor(paintCode);
  port->PaintRect(0, top, width, kItemHeight);
  SampleOf(index).DrawSample(*port, kItemInset, top, width - 2 * kItemInset, kItemHeight);
}

int32_t LineStylePopup::TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height,
                                    int32_t x, int32_t y, int32_t current, int32_t* under) {
  int32_t item = 0;
  if (x >= 0 && x <= width && y >= 0 && y <= height) {
    // The bottom edge counts as inside: y 144 gives 144 / 12 + 1 = 13, which the minimum brings
    // back to item 12.
    item = std::min(y / kItemHeight + 1, kItemCount);
  }
  if (under != nullptr) *under = item;
  if (item == current) return item;
  // A current item of 0 has no highlight to take away. When the pointer leaves the menu, the old
  // item is drawn plain and nothing is highlighted.
  if (current >= 1 && current <= kItemCount) DrawItem(port, current, width, kPlainPaintCode);
  if (item != 0) DrawItem(port, item, width, kHighlightPaintCode);
  return item;
}

void LineStylePopup::ChooseItem(int32_t index) {
  VCommand* command = GetCommand();
  if (command == nullptr) return;
  VValue* value = command->GetValue();
  // No item is numbered -1, so a command without a value, or with one of another kind, accepts
  // whichever item is chosen.
  const int32_t old = value != nullptr && value->GetKind() == kLongKind ? value->GetLong() : -1;
  if (old == index) return;
  VLong chosen(index);
  // The token and the command number are taken before the value is set, because neither this menu
  // nor the command may be relied on afterwards.
  const uint32_t self = GetMenuToken();
  const int32_t number = command->GetId();
  command->SetValue(nullptr, &chosen, false, kNotifyRedraw);
  // A follower of the command may have taken the menu away.
  if (FromToken(self) == nullptr) return;
  SendCommand(this, number, index);
}

// --- LineStyleButton ---------------------------------------------------------

LineStyleButton::LineStyleButton(VContainerPane* parent, VGraphicsPort* port,
                                 VResourceFile* file, int16_t templateId, int32_t commandNumber)
    : VChoiceButton(parent, port, file, templateId, commandNumber) {}

LineStyleButton::LineStyleButton(VContainerPane* parent, int32_t commandNumber)
    : VChoiceButton(parent, commandNumber) {}

void LineStyleButton::DrawSwatch(VGraphicsPort* port, const VRectShape& box) {
  int32_t kind = 0;
  // Without a readable choice the swatch is shaded, which keeps it apart from a kind that is out
  // of range and leaves the box as it was.
  if (!ReadChoice(&kind)) {
    ShadeSwatch(port, box);
    return;
  }
  // Values beyond a kind byte name no kind and show nothing.
  if (kind < 0 || kind > kLargestKind) return;
  SampleOf(kind).DrawSample(*port, box.GetLeft() + kSwatchInset, box.GetTop(),
                            box.GetWidth() - 2 * kSwatchInset, box.GetHeight());
}

VPane* LineStyleButton::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new LineStyleButton(newParent, GetCommandId());
  copy->CopyFrom(newParent, this, argument);
  return copy;
}

VMenu* LineStyleButton::NewChoiceMenu(VGraphicsPort* port) {
  return new LineStylePopup(this, port, GetCommandId());
}
