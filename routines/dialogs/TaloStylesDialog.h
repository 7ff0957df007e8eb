#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Talo edition's styles of the selection.
/// Over the form "TaloStyles"; the caller picks the class by edition.
class TaloStylesDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "TaloStyles";

  explicit TaloStylesDialog(SheetArea& area) : AreaFormDialog(&area, true, kForm, kForm) {}
};
