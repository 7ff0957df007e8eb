#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Talo edition's display options of the area.
/// Over the form "TaloPrefs"; the caller picks the class by edition.
class TaloPrefsDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "TaloPrefs";

  explicit TaloPrefsDialog(SheetArea& area) : AreaFormDialog(&area, true, kForm, kForm) {}
};
