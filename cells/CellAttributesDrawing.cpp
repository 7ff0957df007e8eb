/*
 * Loads a cell's font, size, face and text colour into a graphics port and gives the vertical
 * alignment to draw with. Both font operations go through ApplyFontGroup and differ only in how
 * they choose the colour.
 */
#include "cells/CellAttributes.h"

#include "cells/CellArea.h"
#include "cells/FontTable.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/VGridArea.h"

namespace {

// Font name, size and face: what both font operations share.
void ApplyFontGroup(const CellAttributes& attributes, CellArea& area, VGraphicsPort& port,
                    bool zoomed) {
  VUniStr255 name;
  // A font id the table does not hold gives the port an empty name instead of a leftover one.
  if (!area.GetFontTable().GetFont(attributes.font, name)) name.SetEmpty(false);
  port.SetFontName(name);
  const double size = zoomed ? attributes.size * area.GetGrid().GetZoom() : attributes.size;
  port.SetFontSize(size, false);
  port.SetTextStyle(CellAttributes::FaceToStyle(attributes.face));
}

}  // namespace

void CellAttributes::ApplyFontToPort(CellArea& area, VGraphicsPort& port, bool evenRow,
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
    // Any other class keeps the port's text colour, though font, size and face have already been
    // replaced.
    default:
      return;
  }
}

void CellAttributes::ApplyFontToPortScaled(CellArea& area, VGraphicsPort& port,
                                           bool zoomed) const {
  ApplyFontGroup(*this, area, port, zoomed);
  port.SetTextColorRGB(textEven);
}

int32_t CellAttributes::VerticalAlignment(CellArea&) const {
  // Standard and unset both mean the end alignment; other values pass through unchecked.
  if (vertical == kAlignStandard || vertical == kUnsetAlignment) return kAlignEnd;
  return vertical;
}
