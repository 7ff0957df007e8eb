#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// Makes the cell of a chosen name the current cell.
/// Over the form "TaloGotoName" (the Talo edition) or "LumoGotoName".
class GotoNameDialog : public AreaFormDialog {
 public:
  static constexpr const char* kTaloForm = "TaloGotoName";
  static constexpr const char* kLumoForm = "LumoGotoName";

  GotoNameDialog(SheetArea& area, bool taloEdition)
      : AreaFormDialog(&area, taloEdition, kTaloForm, kLumoForm) {}
};
