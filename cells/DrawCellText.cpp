#include "cells/DrawCellText.h"

#include "cells/CellAttributes.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "sheet/SheetArea.h"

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
constexpr int32_t kMargin = 2;  // between the text and the cell's edge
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

// The Part's halvings shift right, so negative positions round down; the
// overflow alone halves toward zero.
int32_t Half(int32_t value) { return value >> 1; }

Layout LayOut(uint8_t rotation, int32_t h, int32_t v, int32_t textWidth, int32_t ascent,
              int32_t descent, int32_t width, int32_t height) {
  Layout l;
  const int32_t w = textWidth;
  const int32_t a = ascent;
  const int32_t d = descent;
  switch (rotation) {
    case kRotationNone:
    case kRotationUnset:
      l.overflow = w - width + kMargin;
      switch (h) {
        case CellAttributes::kAlignStart:
          l.x = kMargin, l.right = true, l.hMode = kBlockStart;
          break;
        case CellAttributes::kAlignCentre:
          l.x = Half(width - w), l.left = l.right = true, l.overflow /= 2, l.hMode = kBlockCentre;
          break;
        case CellAttributes::kAlignEnd:
          l.x = width - w - kMargin, l.left = true, l.hMode = kBlockEnd;
          break;
        default:
          l.x = width, l.hMode = kBlockStart;
          break;
      }
      switch (v) {
        case CellAttributes::kAlignStart:
          l.y = a, l.vMode = kBlockStart;
          break;
        case CellAttributes::kAlignCentre:
          l.y = a + Half(height - d - a - 1), l.vMode = kBlockCentre;
          break;
        case CellAttributes::kAlignEnd:
          l.y = height - d - 1, l.vMode = kBlockEnd;
          break;
        default:
          l.y = width, l.vMode = kBlockEnd;
          break;
      }
      return l;
    case kRotationDown:
      l.angle = kAngleDown;
      l.overflow = w - height + kMargin;
      switch (h) {
        case CellAttributes::kAlignStart:
          l.y = kMargin, l.down = true;
          break;
        case CellAttributes::kAlignCentre:
          l.y = Half(height - w), l.up = l.down = true, l.overflow /= 2;
          break;
        case CellAttributes::kAlignEnd:
          l.y = height - w - kMargin, l.up = true;
          break;
        default:
          l.y = width;
          break;
      }
      switch (v) {
        case CellAttributes::kAlignStart: l.x = width - a; break;
        case CellAttributes::kAlignCentre: l.x = d + Half(width - d - a); break;
        case CellAttributes::kAlignEnd: l.x = d; break;
        default: l.x = width; break;
      }
      return l;
    case kRotationUpsideDown:
      l.angle = kAngleUpsideDown;
      l.overflow = w - width + kMargin;
      switch (h) {
        case CellAttributes::kAlignStart:
          l.x = width - kMargin, l.left = true;
          break;
        case CellAttributes::kAlignCentre:
          l.x = Half(width + w), l.left = l.right = true, l.overflow /= 2;
          break;
        case CellAttributes::kAlignEnd:
          l.x = w + kMargin, l.right = true;
          break;
        default:
          l.x = width;
          break;
      }
      switch (v) {
        case CellAttributes::kAlignStart: l.y = height - a; break;
        case CellAttributes::kAlignCentre: l.y = d + Half(height - d - a); break;
        case CellAttributes::kAlignEnd: l.y = d; break;
        default: l.y = width; break;
      }
      return l;
    case kRotationUp:
      l.angle = kAngleUp;
      l.overflow = w - height + kMargin;
      switch (h) {
        case CellAttributes::kAlignStart:
          l.y = height - kMargin, l.up = true;
          break;
        case CellAttributes::kAlignCentre:
          l.y = Half(height + w), l.up = l.down = true, l.overflow /= 2;
          break;
        case CellAttributes::kAlignEnd:
          l.y = w + kMargin, l.down = true;
          break;
        default:
          l.y = width;
          break;
      }
      switch (v) {
        case CellAttributes::kAlignStart: l.x = a; break;
        case CellAttributes::kAlignCentre: l.x = Half(d + a + width) - d; break;
        case CellAttributes::kAlignEnd: l.x = width - d; break;
        default: l.x = width; break;
      }
      return l;
    default:
      // An unknown rotation puts the text outside the cell, which the clip
      // then hides.
      l.overflow = l.x = l.y = width;
      l.vMode = kBlockEnd;
      return l;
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

void DrawCellText(const CellAttributes& alignment, SheetArea& area, int32_t column, int32_t row,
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
      LayOut(alignment.rotation, h, v, textWidth, ascent, descent, width, height);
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
    port.DrawTextBlock(text, l.hMode, l.vMode,
                       VRectShape(left - kCentredBlockSlack, top,
                                  width + 2 * kCentredBlockSlack, height));
  } else {
    port.DrawTextBlock(text, l.hMode, l.vMode, VRectShape(left, top, width, height));
  }
  if (clipped) port.RestoreClip();
}
