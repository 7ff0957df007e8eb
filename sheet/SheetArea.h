#pragma once

#include <cstdint>

#include "cells/CellAttributes.h"
#include "cells/DisplayFormatTable.h"
#include "cells/FontTable.h"
#include "cells/StyleTable.h"
#include "grid/VGridArea.h"

class VGraphicsPort;
class VRectShape;
class VString;
class VValue;

/// A spreadsheet area. For now it owns the document tables and the default
/// records that the cell model resolves against.
class SheetArea : public VGridArea {
 public:
  /// The window identifier of a Talo area's window.
  static constexpr int32_t kTaloWindowId = 1;

  /// windowId stands in for the identifier the area will ask its window
  /// for once the document window exists.
  explicit SheetArea(int32_t windowId = kTaloWindowId) : windowId_(windowId) {}

  /// Whether the area's window is a Talo window.
  bool IsTaloArea() const { return windowId_ == kTaloWindowId; }

  /// The cell defaults and the heading defaults; all unset in a new area.
  const CellAttributes& GetDefaultAttributes() const { return defaultAttributes_; }
  const CellAttributes& GetHeaderAttributes() const { return headerAttributes_; }
  void SetDefaultAttributes(const CellAttributes& attributes) { defaultAttributes_ = attributes; }
  void SetHeaderAttributes(const CellAttributes& attributes) { headerAttributes_ = attributes; }

  StyleTable& GetStyleTable() { return styles_; }
  FontTable& GetFontTable() { return fonts_; }
  DisplayFormatTable& GetDisplayFormatTable() { return formats_; }

  /// The id of the font name in the area's font table, added when missing.
  uint16_t FontIdByName(VString& name) { return fonts_.AddByName(name); }

  // --- Cell drawing ------------------------------------------------------
  /// Draws a value in a cell's rectangle: a picture scaled into it unless
  /// raw, otherwise its text, raw or through the display formats, with the
  /// attributes' font and the colour of its sign class and row parity.
  /// zoomed sizes the font by the area's zoom.
  void DrawCellValue(VGraphicsPort& port, VValue& value, const CellAttributes& attributes,
                     int32_t column, int32_t row, const VRectShape& rect, bool raw, bool zoomed);
  /// Grows rect over the empty neighbours of (column, row) in the allowed
  /// directions while needed pixels remain; leftwards and upwards its
  /// origin moves.
  void ExtendTextRect(int32_t column, int32_t row, VRectShape& rect, int32_t needed, bool left,
                      bool right, bool up, bool down);
  uint32_t GetHorizontalGridColor() const { return horizontalGridColor_; }
  uint32_t GetVerticalGridColor() const { return verticalGridColor_; }
  /// Whether "Webdings" was installed when the area was made.
  bool HasSymbolFont() const { return symbolFont_; }

 private:
  int32_t windowId_;
  CellAttributes defaultAttributes_;
  CellAttributes headerAttributes_;
  DisplayFormatTable formats_;
  FontTable fonts_;
  StyleTable styles_;

  // Cell drawing.
  static uint32_t StandardGridColor();
  static bool FindSymbolFont();
  /// Whether overflowing text may run into the cell.
  bool IsEmptyNeighbour(int32_t column, int32_t row);
  uint32_t horizontalGridColor_ = StandardGridColor();
  uint32_t verticalGridColor_ = StandardGridColor();
  bool symbolFont_ = FindSymbolFont();
};
