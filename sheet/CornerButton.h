#pragma once

#include "panes/VPane.h"

class SheetArea;
class VEventState;
class VGraphicsPort;

/// The button in the corner between a sheet's headers: a click selects
/// the whole sheet, a double click fits it.
class CornerButton : public VPane {
 public:
  /// Without parent or place: the pane that shows it gives both.
  explicit CornerButton(SheetArea& area);
  ~CornerButton() override;

  /// A Talo area's header background with a line on the right and bottom
  /// edges; otherwise the look's header element.
  void DrawContent(VGraphicsPort* port) override;
  /// A single click asks the area to select everything; a double click
  /// fits every row, then every column. Always handled.
  bool MouseDown(VEventState& event) override;

 private:
  SheetArea& area_;
};
