#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The alignment and rotation of the selection (Talo edition only).
/// Over the form "TaloAlignment"; the caller picks the class by edition.
class TaloAlignmentDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "TaloAlignment";

  explicit TaloAlignmentDialog(SheetArea& area) : AreaFormDialog(&area, true, kForm, kForm) {}
};
