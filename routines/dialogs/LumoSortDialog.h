#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The Lumo edition's sort of the selection's first range, by four keys.
/// Over the form "LumoSort"; the caller picks the class by edition.
class LumoSortDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "LumoSort";

  explicit LumoSortDialog(SheetArea& area) : AreaFormDialog(&area, false, kForm, kForm) {}
};
