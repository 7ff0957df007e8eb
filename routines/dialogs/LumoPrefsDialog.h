#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Lumo edition's display options of the area.
/// Over the form "LumoPrefs"; the caller picks the class by edition.
class LumoPrefsDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "LumoPrefs";

  explicit LumoPrefsDialog(SheetArea& area) : AreaFormDialog(&area, false, kForm, kForm) {}
};
