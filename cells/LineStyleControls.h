#pragma once

#include <cstdint>

#include "panes/VChoiceButton.h"
#include "panes/menus/VGridMenu.h"

class VContainerPane;
class VGraphicsPort;
class VPane;
class VRectShape;
class VResourceFile;

/// The popup of the twelve line kinds: a column of items 60 x 12, item i
/// showing a sample of line kind i. Choosing an item makes it the command's
/// value and tells the owner.
class LineStylePopup : public VGridMenu {
 public:
  static constexpr int32_t kItemCount = 12;
  static constexpr int32_t kItemWidth = 60;
  static constexpr int32_t kItemHeight = 12;

  /// The port is not used.
  LineStylePopup(VPane* owner, VGraphicsPort* port, int32_t commandNumber);

  void MeasureMenu(VGraphicsPort* port, int32_t* width, int32_t* height) override;
  void GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t* width,
                   int32_t* height) override;
  void DrawItems(VGraphicsPort* port, int32_t width, int32_t height) override;
  /// The item under (x, y), 0 outside the menu. When it is not the current
  /// one, the current item is drawn plain and the new one highlighted.
  int32_t TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height, int32_t x, int32_t y,
                      int32_t current, int32_t* under) override;
  /// Unless the command's value already is the item: the item becomes the
  /// value and the owner gets the message (this, command number, item).
  /// A value that is not a 32-bit integer counts as -1.
  void ChooseItem(int32_t index) override;
  bool IsGridMenu() const override { return true; }

 private:
  void DrawItem(VGraphicsPort* port, int32_t index, int32_t width, int32_t paintCode);
};

/// The tool bar's line-kind button: its swatch shows the kind that is the
/// command's value, its click pops up a LineStylePopup below it.
class LineStyleButton : public VChoiceButton {
 public:
  /// From the 'XCCH' template.
  LineStyleButton(VContainerPane* parent, VGraphicsPort* port, VResourceFile* file,
                  int16_t templateId, int32_t commandNumber);
  LineStyleButton(VContainerPane* parent, int32_t commandNumber);

  void DrawSwatch(VGraphicsPort* port, const VRectShape& box) override;
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;

 protected:
  VMenu* NewChoiceMenu(VGraphicsPort* port) override;
};
