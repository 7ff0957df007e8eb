#pragma once

#include <cstdint>

#include "panes/menus/VMenu.h"

class VTextArray;

/// The font menu: the font families of the system (all of them, or only
/// the scalable ones), one native item each in balanced columns, the one
/// the command's text value names checked. A choice makes the family the
/// command's text and sends the command, even when it is the text already.
/// It has no item objects: ItemAt stays null.
class VSubMenu : public VMenu {
 public:
  /// allFonts: every family ("FONT"); otherwise the scalable ones
  /// ("FNTT"). The port is not used.
  VSubMenu(VPane* owner, VGraphicsPort* port, int32_t commandId, bool allFonts);
  VSubMenu(VMenu* parent, VGraphicsPort* port, int32_t commandId, bool allFonts);
  ~VSubMenu() override;

  /// A fresh native menu each time; a plain menu follows its command. A
  /// command without a text value gets the first family. Without a command
  /// the families show disabled.
  void Build(VGraphicsPort* port, bool popup, int32_t flag) override;
  /// The checks and states again, from the command.
  void Rebuild(VCommand* command) override;
  /// Nothing without a command or outside the families.
  void ChooseItem(int32_t index) override;
  int32_t ItemCount() const override;
  /// The families as a list of rows.
  void MeasureMenu(VGraphicsPort* port, int32_t* width, int32_t* height) override;
  void DrawItems(VGraphicsPort* port, int32_t width, int32_t height) override;
  void GetItemRect(int32_t index, int32_t* x, int32_t* y, int32_t* width,
                   int32_t* height) override;
  int32_t TrackItemAt(VGraphicsPort* port, int32_t width, int32_t height, int32_t x, int32_t y,
                      int32_t current, int32_t* under) override;
  bool IsAllFonts() const { return allFonts_; }

  int16_t GetFirstVisible() const { return firstVisible_; }
  int16_t GetLastVisible() const { return lastVisible_; }

 private:
  /// The environment's list the flag names; null without an environment.
  VTextArray* Names() const;
  /// The item state of a family: disabled without an enabled command.
  uint32_t StateOf(bool checked) const;
  void DrawRow(VGraphicsPort* port, int32_t y, int32_t index, int32_t width, bool highlighted);

  bool allFonts_;
  int16_t totalHeight_ = 0;
  int16_t firstVisible_ = 1;
  int16_t lastVisible_ = 0;
  int16_t arrowState_ = 0;
  int16_t markWidth_ = 0;
  int16_t rowHeight_ = 0;
};
