#pragma once

#include <cstdint>

#include "panes/VStaticText.h"

class SheetArea;
class VGraphicsPort;

/// The box at the left end of a Talo sheet's horizontal scroll bar that
/// names the current cell, or the size of the selection: the value of the
/// name box command, which the area sets.
class CellNameBox : public VStaticText {
 public:
  /// The static-text template of the box.
  static constexpr int16_t kTemplateId = 128;
  static constexpr int32_t kCommand = 511;

  /// Made in the parent, bound to the name box command its chain knows.
  CellNameBox(SheetArea& area, VContainerPane* parent, VGraphicsPort* port);
  ~CellNameBox() override;

  /// A patterned face under a line along the top, and the command's text
  /// in a small face in the area's horizontal grid colour.
  void DrawContent(VGraphicsPort* port) override;

 private:
  SheetArea& area_;
};
