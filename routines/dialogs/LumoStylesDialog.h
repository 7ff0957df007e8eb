#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Lumo edition's styles of the selection.
/// Over the form "LumoStyles"; the caller picks the class by edition.
class LumoStylesDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "LumoStyles";

  explicit LumoStylesDialog(SheetArea& area) : AreaFormDialog(&area, false, kForm, kForm) {}
};
