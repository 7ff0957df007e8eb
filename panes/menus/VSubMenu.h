#pragma once

#include <cstdint>

#include "panes/menus/VMenu.h"

/// The font menu: the font families of the system (all of them, or only
/// the scalable ones), the command's text value checked. The family list
/// comes later; the menu pops up empty for now.
class VSubMenu : public VMenu {
 public:
  /// allFonts: every family ("FONT"); otherwise the scalable ones
  /// ("FNTT"). The port is not used.
  VSubMenu(VPane* owner, VGraphicsPort* port, int32_t commandId, bool allFonts);
  VSubMenu(VMenu* parent, VGraphicsPort* port, int32_t commandId, bool allFonts);
  ~VSubMenu() override;

  /// A fresh native menu each time; a plain menu follows its command.
  void Build(VGraphicsPort* port, bool popup, int32_t flag) override;
  bool IsAllFonts() const { return allFonts_; }

 private:
  bool allFonts_;
};
