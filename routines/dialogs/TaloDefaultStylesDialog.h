#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Talo edition's default cell, header and page attributes.
/// Over the form "TaloDefaultStyles"; the caller picks the class by edition.
class TaloDefaultStylesDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "TaloDefaultStyles";

  explicit TaloDefaultStylesDialog(SheetArea& area) : AreaFormDialog(&area, true, kForm, kForm) {}
};
