#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// Fills columns from the current cell with host fields of the selected records.
/// Over the form "TaloImportFields" (the Talo edition) or "LumoImportFields".
class ImportFieldsDialog : public AreaFormDialog {
 public:
  static constexpr const char* kTaloForm = "TaloImportFields";
  static constexpr const char* kLumoForm = "LumoImportFields";

  ImportFieldsDialog(SheetArea& area, bool taloEdition)
      : AreaFormDialog(&area, taloEdition, kTaloForm, kLumoForm) {}
};
