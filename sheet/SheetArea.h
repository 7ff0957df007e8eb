#pragma once

#include <cstdint>

#include "cells/CellAttributes.h"
#include "cells/DisplayFormatTable.h"
#include "cells/FontTable.h"
#include "cells/StyleTable.h"
#include "grid/VGridArea.h"

class VString;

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

 private:
  int32_t windowId_;
  CellAttributes defaultAttributes_;
  CellAttributes headerAttributes_;
  DisplayFormatTable formats_;
  FontTable fonts_;
  StyleTable styles_;
};
