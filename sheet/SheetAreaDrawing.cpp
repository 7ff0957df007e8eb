/*
 * Draws a cell's value into its rectangle and finds how far a text may spread over empty
 * neighbours. DrawCellValue sends pictures to a clipped shape and turns every other value into
 * text, which ends in DrawCellText. For formatted text the order counts: formatting yields the
 * sign class, that class picks the port's font and colour, and only then may a check mark replace
 * the font. Raw text skips all of this and is drawn with whatever font the port already has.
 */
#include <memory>

#include "cells/CellContent.h"
#include "cells/DisplayFormatter.h"
#include "cells/DrawCellText.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VPictureShape.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VGridItem.h"
#include "services/VEnvironment.h"
#include "services/pictures/VPictureData.h"
#include "sheet/SheetArea.h"

namespace {

constexpr int32_t kGridColorCode = 3;
constexpr const char* kSymbolFontName = "Webdings";
constexpr const char* kCheckGlyph = "a";  // the check mark in the symbol font
constexpr double kCheckGlyphSize = 13.0;
constexpr char16_t kCheckCode = 18;  // what a boolean format writes for a check mark
constexpr char16_t kSquareRoot = 0x221A;

// Languages whose text the port draws from the Windows character set.
constexpr int32_t kWindowsTextLanguages[] = {1041, 1042, 2066};

// Text kinds whose standard alignment becomes right in a Talo area.
constexpr VValueKind kRightAlignedInTalo[] = {kRealKind, kTimeKind, kDateKind, kLongLongKind};

// Without a text encoding the language counts as 0, which is not in the list, so the Unicode
// string is made.
std::unique_ptr<VString> NewDrawingString() {
  const int32_t language = gTextEncoding ? gTextEncoding->CurrentLanguage() : 0;
  for (const int32_t windowsLanguage : kWindowsTextLanguages) {
    if (language == windowsLanguage) return std::make_unique<VWinHandleString>();
  }
  return std::make_unique<VUniHandleString>();
}

// Scaled to the picture format, clipped to the cell, drawn; the clip put
// back.
void DrawPictureValue(VGraphicsPort& port, VValue& value, const CellAttributes& attributes,
                      const VRectShape& rect) {
  // The shape is given a clone, so the cell's own value is not handed over.
  auto* picture = dynamic_cast<VPictureData*>(value.Clone());
  VPictureShape shape(picture);
  shape.SetOrigin(rect.GetLeft(), rect.GetTop());
  // One pixel less each way than the cell, so a 100 by 21 cell gives a 99 by 20 picture, while the
  // clip below takes the whole rectangle.
  shape.SetSize(rect.GetWidth() - 1, rect.GetHeight() - 1);
  const auto placement = static_cast<int16_t>(attributes.pictureFormat);
  const bool natural = placement == 0 || placement == -1;
  shape.SetPlacement(natural ? static_cast<int16_t>(kPlaceNatural) : placement);
  // Must be paired with RestoreClip, or whatever is drawn next would stay clipped to this cell.
  port.SaveClip(false);
  port.SetClipRect(rect, true);
  port.DrawPicture(shape);
  port.RestoreClip();
}

bool IsRightAlignedInTalo(VValueKind kind) {
  for (const VValueKind right : kRightAlignedInTalo) {
    if (kind == right) return true;
  }
  return false;
}

bool IsStandardAlignment(uint8_t alignment) {
  return alignment == CellAttributes::kAlignStandard ||
         alignment == CellAttributes::kUnsetAlignment;
}

// Fills only the unset bytes. A standard alignment is a set value and stays, leaving the side to
// DrawCellText.
void TakeUnsetAlignment(CellAttributes& attributes, const CellAttributes& defaults) {
  if (attributes.horizontal == CellAttributes::kUnsetAlignment) {
    attributes.horizontal = defaults.horizontal;
  }
  if (attributes.vertical == CellAttributes::kUnsetAlignment) {
    attributes.vertical = defaults.vertical;
  }
  if (attributes.rotation == CellAttributes::kUnsetAlignment) {
    attributes.rotation = defaults.rotation;
  }
}

}  // namespace

void SheetArea::DrawCellValue(VGraphicsPort& port, VValue& value, const CellAttributes& attributes,
                              int32_t column, int32_t row, const VRectShape& rect, bool raw,
                              bool zoomed) {
  const VValueKind kind = value.GetKind();
  if (kind == kPictureKind && !raw) {
    DrawPictureValue(port, value, attributes, rect);
    return;
  }

  std::unique_ptr<VString> text = NewDrawingString();
  // Worked on as a copy, since the caller's attributes are const and the changes below hold for
  // this one drawing.
  CellAttributes alignment = attributes;
  if (raw) {
    // Raw text ignores the cell's own alignment and leaves the port's font and colour alone. A
    // picture drawn raw comes this way too, as text.
    value.GetText(*text, nullptr);
    alignment.horizontal = CellAttributes::kAlignStart;
    alignment.vertical = defaultAttributes_.vertical;
    alignment.rotation = defaultAttributes_.rotation;
  } else {
    const int16_t signClass = DisplayFormatter::FormatValue(attributes, *this, value, *text);
    // Returns before the port is touched, so an empty text leaves font and colour as they were.
    if (text->GetLength() == 0) return;
    const bool evenRow = row % 2 == 0;
    attributes.ApplyFontToPort(*this, port, evenRow, signClass, zoomed);
    // Has to follow ApplyFontToPort, which would otherwise set the cell's font over the symbol
    // font. Characters count from 1.
    if (text->GetLength() == 1 && text->GetCharAt(1) == kCheckCode) {
      if (symbolFont_) {
        VUniStr31 fontName;
        fontName.SetFromWinCString(kSymbolFontName);
        port.SetFontName(fontName);
        port.SetFontSize(kCheckGlyphSize, false);
        port.SetItalic(true);
        port.SetBold(false);
        port.SetUnderline(false);
        text->SetFromWinCString(kCheckGlyph);
      } else {
        // The root sign is drawn in the cell's own font, so bold or underline stay.
        const char16_t root = kSquareRoot;
        text->SetFromUniChars(&root, 0, 1);
      }
    }
    // Asked before unset bytes are filled in: an unset number in a Talo area goes right even where
    // the default is left. Filled first, it would read as left and fail this test.
    if (IsTaloArea() && IsStandardAlignment(alignment.horizontal) && IsRightAlignedInTalo(kind)) {
      alignment.horizontal = CellAttributes::kAlignEnd;
    }
    TakeUnsetAlignment(alignment, defaultAttributes_);
  }
  DrawCellText(alignment, *this, column, row, port, *text, kind, rect.GetLeft(), rect.GetTop(),
               rect.GetWidth() - 1, rect.GetHeight() - 1);
}

// Each direction is given the whole need and takes whole cells, so the result may be larger than
// asked. With column 1 30 wide, a rectangle at 100 that is 80 wide and needs 500 to the left of
// column 2 ends at 70 and 110 wide, as column 0 stops it. A cell that is not empty stops its
// direction. A hidden column has width 0 and is passed over without using up any need.
void SheetArea::ExtendTextRect(int32_t column, int32_t row, VRectShape& rect, int32_t needed,
                               bool left, bool right, bool up, bool down) {
  int32_t x = rect.GetLeft();
  int32_t y = rect.GetTop();
  int32_t width = rect.GetWidth();
  int32_t height = rect.GetHeight();
  if (left) {
    int32_t remaining = needed;
    for (int32_t c = column - 1; remaining > 0 && c >= 1 && IsEmptyNeighbour(c, row); --c) {
      const int32_t grow = ColumnWidth(c, false);
      x -= grow;
      width += grow;
      remaining -= grow;
    }
  }
  if (right) {
    int32_t remaining = needed;
    for (int32_t c = column + 1; remaining > 0 && c <= ColumnCount() && IsEmptyNeighbour(c, row);
         ++c) {
      const int32_t grow = ColumnWidth(c, false);
      width += grow;
      remaining -= grow;
    }
  }
  if (up) {
    int32_t remaining = needed;
    for (int32_t r = row - 1; remaining > 0 && r >= 1 && IsEmptyNeighbour(column, r); --r) {
      const int32_t grow = RowHeight(r, false);
      y -= grow;
      height += grow;
      remaining -= grow;
    }
  }
  if (down) {
    int32_t remaining = needed;
    for (int32_t r = row + 1; remaining > 0 && r <= RowCount() && IsEmptyNeighbour(column, r);
         ++r) {
      const int32_t grow = RowHeight(r, false);
      height += grow;
      remaining -= grow;
    }
  }
  rect.SetOrigin(x, y);
  rect.SetSize(width, height);
}

// A linked cell blocks the text whatever it holds, and so does an item that is not cell content. A
// cell without an item counts as empty.
bool SheetArea::IsEmptyNeighbour(int32_t column, int32_t row) {
  if (IsLinkedCell(column, row)) return false;
  VGridItem* item = GetCell(column, row);
  if (item == nullptr) return true;
  CellContent* content = item->AsContent();
  return content != nullptr && content->IsEmpty();
}

uint32_t SheetArea::StandardGridColor() { return StandardColor(kGridColorCode); }

// Looks in the environment's loaded list of names, where positions start at 1 and anything lower
// means not found. Without an environment there is no symbol font.
bool SheetArea::FindSymbolFont() {
  if (gEnvironment == nullptr) return false;
  VUniStr31 name;
  name.SetFromWinCString(kSymbolFontName);
  constexpr int32_t kFirst = 1;
  constexpr int32_t kEqual = 0;
  return gEnvironment->GetFontNames(true).Find(name, kFirst, true, kEqual) >= kFirst;
}
