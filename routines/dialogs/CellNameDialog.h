#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// Names the current cell, lists and deletes the names.
/// Over the form "TaloCellName" (the Talo edition) or "LumoCellName".
class CellNameDialog : public AreaFormDialog {
 public:
  static constexpr const char* kTaloForm = "TaloCellName";
  static constexpr const char* kLumoForm = "LumoCellName";

  CellNameDialog(SheetArea& area, bool taloEdition)
      : AreaFormDialog(&area, taloEdition, kTaloForm, kLumoForm) {}
};
