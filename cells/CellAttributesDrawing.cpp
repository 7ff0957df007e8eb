#include "cells/CellAttributes.h"

#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "sheet/SheetArea.h"

namespace {

// Font name, size and face: what both font operations share.
void ApplyFontGroup(const CellAttributes& attributes, SheetArea& area, VGraphicsPort& port,
                    bool zoomed) {
  VUniStr255 name;
  if (!area.GetFontTable().GetFont(attributes.font, name)) name.SetEmpty(false);
  port.SetFontName(name);
  const double size = zoomed ? attributes.size * area.GetZoom() : attributes.size;
  port.SetFontSize(size, false);
  port.SetTextStyle(CellAttributes::FaceToStyle(attributes.face));
}

}  // namespace

void CellAttributes::ApplyFontToPort(SheetArea& area, VGraphicsPort& port, bool evenRow,
                                     int32_t signClass, bool zoomed) const {
  ApplyFontGroup(*this, area, port, zoomed);
  switch (signClass) {
    case kSignPlus:
      port.SetTextColorRGB(evenRow ? textEven : textOdd);
      return;
    case kSignZero:
      port.SetTextColorRGB(evenRow ? zeroEven : zeroOdd);
      return;
    case kSignMinus:
      port.SetTextColorRGB(evenRow ? minusEven : minusOdd);
      return;
    default:
      return;
  }
}

void CellAttributes::ApplyFontToPortScaled(SheetArea& area, VGraphicsPort& port,
                                           bool zoomed) const {
  ApplyFontGroup(*this, area, port, zoomed);
  port.SetTextColorRGB(textEven);
}

int32_t CellAttributes::VerticalAlignment(SheetArea&) const {
  if (vertical == kAlignStandard || vertical == kUnsetAlignment) return kAlignEnd;
  return vertical;
}
