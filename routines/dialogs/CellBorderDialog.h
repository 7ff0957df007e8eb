#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The borders of the selection's sides.
/// Over the form "TaloCellBorder" (the Talo edition) or "LumoCellBorder".
class CellBorderDialog : public AreaFormDialog {
 public:
  static constexpr const char* kTaloForm = "TaloCellBorder";
  static constexpr const char* kLumoForm = "LumoCellBorder";

  CellBorderDialog(SheetArea& area, bool taloEdition)
      : AreaFormDialog(&area, taloEdition, kTaloForm, kLumoForm) {}
};
