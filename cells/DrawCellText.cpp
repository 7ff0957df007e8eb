#include "cells/DrawCellText.h"

#include "cells/CellArea.h"
#include "cells/CellAttributes.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"

namespace {

enum Rotation : uint8_t {
  kRotationNone = 0,
  kRotationDown = 1,  // read top to bottom, -90 degrees
  kRotationUpsideDown = 2,
  kRotationUp = 3,
  kRotationUnset = CellAttributes::kUnsetAlignment,
};

// Block modes of DrawTextBlock.
enum BlockMode : int32_t {
  kBlockStart = 0,
  kBlockCentre = 1,
  kBlockEnd = 2,
};

constexpr float kAngleDown = -90.0F;
constexpr float kAngleUpsideDown = 180.0F;
constexpr float kAngleUp = 90.0F;
constexpr int32_t kMargin = 2;                // between the text and the cell's edge
constexpr int32_t kCentredBlockSlack = 1000;  // on each side of a centred block
constexpr char16_t kCarriageReturn = 13;
constexpr int32_t kCrossPenWidth = 1;

// Where and how the text goes, relative to the cell's top-left corner.
struct Layout {
  float angle = 0.0F;
  int32_t overflow = 0;  // pixels the text is longer than the cell, plus the margin
  int32_t x = 0;
  int32_t y = 0;
  bool left = false;
  bool right = false;
  bool up = false;
  bool down = false;
  int32_t hMode = kBlockStart;
  int32_t vMode = kBlockStart;
};

// Positions halve by shifting right, so negative ones round down; the
// overflow alone halves toward zero.
int32_t Half(int32_t value) { return value >> 1; }

// The sizes LayOut works from: the text's width W, the font's ascent A and
// descent D, and the cell's size.
struct Metrics {
  int32_t w, a, d;
  int32_t width, height;
};

// The position for an alignment code; any other code takes the cell's
// width, which puts the text outside the cell.
int32_t ByAlignment(int32_t code, int32_t start, int32_t centre, int32_t end, int32_t other) {
  switch (code) {
    case CellAttributes::kAlignStart:
      return start;
    case CellAttributes::kAlignCentre:
      return centre;
    case CellAttributes::kAlignEnd:
      return end;
    default:
      return other;
  }
}

// Which ways a text of the alignment along its length runs over its cell:
// away from the edge it starts at, both ways (with half the overflow each)
// when centred.
void SetRunDirections(int32_t code, bool& towardStart, bool& towardEnd, int32_t& overflow) {
  towardStart = code == CellAttributes::kAlignCentre || code == CellAttributes::kAlignEnd;
  towardEnd = code == CellAttributes::kAlignCentre || code == CellAttributes::kAlignStart;
  if (code == CellAttributes::kAlignCentre) overflow /= 2;
}

Layout LayOutLevel(int32_t h, int32_t v, const Metrics& m) {
  Layout l;
  l.overflow = m.w - m.width + kMargin;
  l.x = ByAlignment(h, kMargin, Half(m.width - m.w), m.width - m.w - kMargin, m.width);
  SetRunDirections(h, l.left, l.right, l.overflow);
  l.hMode = ByAlignment(h, kBlockStart, kBlockCentre, kBlockEnd, kBlockStart);
  l.y = ByAlignment(v, m.a, m.a + Half(m.height - m.d - m.a - 1), m.height - m.d - 1, m.width);
  l.vMode = ByAlignment(v, kBlockStart, kBlockCentre, kBlockEnd, kBlockEnd);
  return l;
}

Layout LayOutDown(int32_t h, int32_t v, const Metrics& m) {
  Layout l;
  l.angle = kAngleDown;
  l.overflow = m.w - m.height + kMargin;
  l.y = ByAlignment(h, kMargin, Half(m.height - m.w), m.height - m.w - kMargin, m.width);
  SetRunDirections(h, l.up, l.down, l.overflow);
  l.x = ByAlignment(v, m.width - m.a, m.d + Half(m.width - m.d - m.a), m.d, m.width);
  return l;
}

Layout LayOutUpsideDown(int32_t h, int32_t v, const Metrics& m) {
  Layout l;
  l.angle = kAngleUpsideDown;
  l.overflow = m.w - m.width + kMargin;
  l.x = ByAlignment(h, m.width - kMargin, Half(m.width + m.w), m.w + kMargin, m.width);
  SetRunDirections(h, l.right, l.left, l.overflow);
  l.y = ByAlignment(v, m.height - m.a, m.d + Half(m.height - m.d - m.a), m.d, m.width);
  return l;
}

Layout LayOutUp(int32_t h, int32_t v, const Metrics& m) {
  Layout l;
  l.angle = kAngleUp;
  l.overflow = m.w - m.height + kMargin;
  l.y = ByAlignment(h, m.height - kMargin, Half(m.height + m.w), m.w + kMargin, m.width);
  SetRunDirections(h, l.down, l.up, l.overflow);
  l.x = ByAlignment(v, m.a, Half(m.d + m.a + m.width) - m.d, m.width - m.d, m.width);
  return l;
}

Layout LayOut(uint8_t rotation, int32_t h, int32_t v, const Metrics& m) {
  switch (rotation) {
    case kRotationNone:
    case kRotationUnset:
      return LayOutLevel(h, v, m);
    case kRotationDown:
      return LayOutDown(h, v, m);
    case kRotationUpsideDown:
      return LayOutUpsideDown(h, v, m);
    case kRotationUp:
      return LayOutUp(h, v, m);
    default: {
      // Any other rotation puts the text outside the cell, where the clip
      // hides it.
      Layout l;
      l.overflow = l.x = l.y = m.width;
      l.vMode = kBlockEnd;
      return l;
    }
  }
}

bool HoldsCarriageReturn(VString& text) {
  const int32_t length = text.GetLength();
  for (int32_t i = 1; i <= length; ++i) {
    if (text.GetCharAt(i) == kCarriageReturn) return true;
  }
  return false;
}

}  // namespace

void DrawCellText(const CellAttributes& alignment, CellArea& area, int32_t column, int32_t row,
                  VGraphicsPort& port, VString& text, int32_t valueKind, int32_t left, int32_t top,
                  int32_t width, int32_t height) {
  int32_t h = alignment.horizontal;
  if (h == CellAttributes::kAlignStandard || h == CellAttributes::kUnsetAlignment) {
    const bool startAligned = valueKind == kTextKind || valueKind == kBooleanKind;
    h = startAligned ? CellAttributes::kAlignStart : CellAttributes::kAlignEnd;
  }
  const int32_t v = alignment.VerticalAlignment(area);

  int32_t textWidth = 0;
  int32_t textHeight = 0;
  port.MeasureTextBlock(text, &textWidth, &textHeight);
  const int32_t ascent = port.GetFontAscent();
  const int32_t descent = port.GetFontDescent();

  const Layout l =
      LayOut(alignment.rotation, h, v, Metrics{textWidth, ascent, descent, width, height});
  port.SetTextAngle(l.angle);

  bool clipped = false;
  if (l.overflow > 0) {
    VRectShape clip(left, top, width, height);
    const bool sheetCell = column >= 1 && row >= 1;
    if (sheetCell) {
      bool up = l.up;
      bool down = l.down;
      if (area.IsTaloArea()) {
        if (valueKind != kTextKind) {
          port.SetLineColorRGB(area.GetHorizontalGridColor());
          port.SetLineWidth(kCrossPenWidth);
          port.DrawLine(left, top, left + width, top + height);
          port.DrawLine(left, top + height, left + width, top);
          return;
        }
        up = down = false;
      }
      area.ExtendTextRect(column, row, clip, l.overflow, l.left, l.right, up, down);
    }
    port.SaveClip(false);
    port.SetClipRect(clip, true);
    clipped = true;
  }

  const bool multiLine = port.GetTextAngle() == 0.0F && HoldsCarriageReturn(text);
  if (!multiLine) {
    port.MoveTo(left + l.x, top + l.y);
    port.DrawText(text);
  } else if (l.hMode == kBlockCentre) {
    port.DrawTextBlock(text, l.hMode, l.vMode, VRectShape(left - kCentredBlockSlack, top,
                                                          width + 2 * kCentredBlockSlack, height));
  } else {
    port.DrawTextBlock(text, l.hMode, l.vMode, VRectShape(left, top, width, height));
  }
  if (clipped) port.RestoreClip();
}
