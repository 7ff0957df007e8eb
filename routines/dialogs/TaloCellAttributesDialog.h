#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The protection attributes of the selection (Talo edition only).
/// Over the form "TaloCellAttributes"; the caller picks the class by edition.
class TaloCellAttributesDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "TaloCellAttributes";

  explicit TaloCellAttributesDialog(SheetArea& area) : AreaFormDialog(&area, true, kForm, kForm) {}
};
