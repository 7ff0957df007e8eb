#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Lumo edition's document styles.
/// Over the form "LumoDefaultStyles"; the caller picks the class by edition.
class LumoDefaultStylesDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "LumoDefaultStyles";

  explicit LumoDefaultStylesDialog(SheetArea& area) : AreaFormDialog(&area, false, kForm, kForm) {}
};
