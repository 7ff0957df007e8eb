#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Talo edition's print settings of the area's page setup.
/// Over the form "TaloPrintSettings"; the caller picks the class by edition.
class TaloPrintSettingsDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "TaloPrintSettings";

  explicit TaloPrintSettingsDialog(SheetArea& area) : AreaFormDialog(&area, true, kForm, kForm) {}
};
