#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Lumo edition's search of cells by content and presentation.
/// Over the form "LumoSearch"; the caller picks the class by edition.
class LumoSearchDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "LumoSearch";

  explicit LumoSearchDialog(SheetArea& area) : AreaFormDialog(&area, false, kForm, kForm) {}
};
