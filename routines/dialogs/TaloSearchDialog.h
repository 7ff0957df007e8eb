#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Talo edition's search of cells by content and presentation.
/// Over the form "TaloSearch"; the caller picks the class by edition.
class TaloSearchDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "TaloSearch";

  explicit TaloSearchDialog(SheetArea& area) : AreaFormDialog(&area, true, kForm, kForm) {}
};
