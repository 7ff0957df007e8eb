#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Lumo edition's print settings of the area's page setup.
/// Over the form "LumoPrintSettings"; the caller picks the class by edition.
class LumoPrintSettingsDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "LumoPrintSettings";

  explicit LumoPrintSettingsDialog(SheetArea& area) : AreaFormDialog(&area, false, kForm, kForm) {}
};
