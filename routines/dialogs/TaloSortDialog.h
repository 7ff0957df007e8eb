#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Talo edition's sort of the selection's first range, by two keys.
/// Over the form "TaloSort"; the caller picks the class by edition.
class TaloSortDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "TaloSort";

  explicit TaloSortDialog(SheetArea& area) : AreaFormDialog(&area, true, kForm, kForm) {}
};
