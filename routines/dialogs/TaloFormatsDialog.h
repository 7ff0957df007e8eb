#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The display formats of the selection (Talo edition only).
/// Over the form "TaloFormats"; the caller picks the class by edition.
class TaloFormatsDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "TaloFormats";

  explicit TaloFormatsDialog(SheetArea& area) : AreaFormDialog(&area, true, kForm, kForm) {}
};
