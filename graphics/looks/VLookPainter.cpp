/*
 * Draws boxes, lines, patterns, texts and pictures on a VGraphicsPort in colours that a VLook
 * resolves. The drawing methods set their colours through the Ink setters and then issue the port
 * call, while pattern, line width and transfer mode are port state that Begin sets beforehand. The
 * free functions at the end manage picture slots and find slot indexes.
 */
#include "graphics/looks/VLookPainterPrivate.h"

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VString.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"

namespace look_private {
namespace {

// Standard patterns of the port.
constexpr int32_t kSolidPattern = 6;
constexpr int32_t kCheckerPattern = 3;

constexpr int16_t kCopyMode = 0;

// The states of the nine check box and radio button pictures, in slot
// order.
constexpr int32_t kPictureStates[] = {
    kStateOff,     kStateOn,         kStateMixed,        kStatePushed,       kStatePushedOn,
    kStatePushedMixed, kStateDisabled, kStateDisabledOn, kStateDisabledMixed,
};

// Arrow picture slots: left, right, up, down.
constexpr int32_t kArrowDownSlot = 3;

}  // namespace

// Fill, Frame and the line methods set nothing but a colour, so without this call they would use
// the pattern, width and mode left by earlier drawing.
void VLookPainter::Begin() {
  port_.SetPaintPatternIndex(kSolidPattern);
  port_.SetLinePatternIndex(kSolidPattern);
  port_.SetLineWidth(1);
  port_.SetTransferMode(kCopyMode);
}

// The same code can give two colours: a port ink is resolved by the port, the others by look_
// before the port sees them. SetPaint, SetBack and SetText choose likewise.
void VLookPainter::SetLine(Ink ink) {
  if (ink.fromPort) {
    port_.SetLineColor(ink.code);
  } else {
    port_.SetLineColorRGB(look_.GetColor(ink.code));
  }
}

void VLookPainter::SetPaint(Ink ink) {
  if (ink.fromPort) {
    port_.SetPaintColor(ink.code);
  } else {
    port_.SetPaintColorRGB(look_.GetColor(ink.code));
  }
}

void VLookPainter::SetBack(Ink ink) {
  if (ink.fromPort) {
    port_.SetBackColor(ink.code);
  } else {
    port_.SetBackColorRGB(look_.GetColor(ink.code));
  }
}

void VLookPainter::SetText(Ink ink) {
  if (ink.fromPort) {
    port_.SetTextColor(ink.code);
  } else {
    port_.SetTextColorRGB(look_.GetColor(ink.code));
  }
}

void VLookPainter::Fill(Ink ink, const Box& box) {
  SetPaint(ink);
  port_.PaintRect(box.x, box.y, box.w, box.h);
}

void VLookPainter::Checker(Ink ink, Ink back, const Box& box) {
  port_.SetPaintPatternIndex(kCheckerPattern);
  SetPaint(ink);
  SetBack(back);
  port_.PaintRect(box.x, box.y, box.w, box.h);
  port_.SetPaintPatternIndex(kSolidPattern);
}

// The pattern and the transfer mode stay on the port afterwards, so solid drawing needs Begin
// again.
void VLookPainter::Pattern(const uint8_t (&rows)[8], Ink ink, Ink back, int16_t mode,
                           const Box& box) {
  port_.SetPaintPattern(rows);
  SetPaint(ink);
  SetBack(back);
  port_.SetTransferMode(mode);
  port_.PaintRect(box.x, box.y, box.w, box.h);
}

// Painted rather than drawn as a line of no length, which a pen leaves
// blank on systems that omit a line's last point.
void VLookPainter::Dot(Ink ink, int32_t x, int32_t y) { Fill(ink, {x, y, 1, 1}); }

void VLookPainter::Frame(Ink ink, const Box& box) {
  SetLine(ink);
  port_.FrameRect(box.x, box.y, box.w, box.h);
}

void VLookPainter::FillFrame(Ink paint, Ink line, const Box& box) {
  SetPaint(paint);
  SetLine(line);
  port_.FillFrameRect(box.x, box.y, box.w, box.h);
}

void VLookPainter::Line(Ink ink, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SetLine(ink);
  port_.DrawLine(x1, y1, x2, y2);
}

void VLookPainter::LineBy(Ink ink, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  SetLine(ink);
  port_.DrawLineBy(x, y, dx, dy);
}

void VLookPainter::TopLeft(Ink ink, const Box& box) {
  SetLine(ink);
  // The offsets are relative: a 5 x 4 box at (10, 20) starts at (10, 23), goes up 3 to (10, 20)
  // and right 4 to (14, 20).
  port_.DrawLine2(box.x, box.y + box.h - 1, 0, -(box.h - 1), box.w - 1, 0);
}

void VLookPainter::BottomRight(Ink ink, const Box& box) {
  SetLine(ink);
  port_.DrawLine2(box.x, box.y + box.h - 1, box.w - 1, 0, 0, -(box.h - 1));
}

void VLookPainter::ShortBottomRight(Ink ink, const Box& box) {
  SetLine(ink);
  // The same 5 x 4 box gives (11, 23), right 3 to (14, 23) and up 2 to (14, 21), which leaves the
  // corners (10, 23) and (14, 20) as they were.
  port_.DrawLine2(box.x + 1, box.y + box.h - 1, box.w - 2, 0, 0, -(box.h - 2));
}

void VLookPainter::Font(int32_t fontCode) { port_.SetFontByCode(fontCode); }

void VLookPainter::Text(VString* title, int32_t hAlign, int32_t vAlign, const Box& box,
                        bool truncate, Ink ink) {
  if (!title) return;
  SetText(ink);
  port_.DrawTextInBox(*title, hAlign, vAlign, box.x, box.y, box.w, box.h, truncate);
}

void VLookPainter::TextOverLightCopy(VString* title, int32_t hAlign, int32_t vAlign,
                                     const Box& box, const Box& copyBox, bool truncate,
                                     Ink ink) {
  Text(title, hAlign, vAlign, copyBox, truncate, kLightCopyColor);
  Text(title, hAlign, vAlign, box, truncate, ink);
}

void VLookPainter::Picture(VColorIcon* picture, int32_t x, int32_t y, int32_t mode) {
  if (!picture) return;
  picture->SetOrigin(x, y);
  port_.DrawColorIcon(*picture, mode);
}

VColorIcon* LoadPicture(VColorIcon*& slot, VGraphicsPort& port, const char* name) {
  // The port and name count only on the call that fills the slot; later calls return the same
  // picture whatever they pass.
  if (!slot) slot = new VColorIcon(&port, GetPlugInResourceFile(), name);
  return slot;
}

void DeletePictures(VColorIcon** slots, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    delete slots[i];
    slots[i] = nullptr;
  }
}

int32_t PictureSlotOfState(int32_t state) {
  constexpr int32_t kCount = static_cast<int32_t>(sizeof kPictureStates / sizeof kPictureStates[0]);
  for (int32_t slot = 0; slot < kCount; ++slot) {
    // The table index is the slot, so the name tables must keep the order of kPictureStates:
    // kStateDisabledOn, for one, is slot 7.
    if (kPictureStates[slot] == state) return slot;
  }
  return 0;
}

int32_t ArrowSlotOfElement(int32_t element) {
  if (element == kElementDropDownArrow) return kArrowDownSlot;
  // Counts on the scroll arrows' codes following kElementArrowLeft in slot order; an element that
  // is no arrow is not caught here.
  return element - kElementArrowLeft;
}

}  // namespace look_private
