#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The print preview: the area's printed pages one at a time.
/// Over the form "TaloPrintPreview" (the Talo edition) or "LumoPrintPreview".
class PrintPagesDialog : public AreaFormDialog {
 public:
  static constexpr const char* kTaloForm = "TaloPrintPreview";
  static constexpr const char* kLumoForm = "LumoPrintPreview";

  PrintPagesDialog(SheetArea& area, bool taloEdition)
      : AreaFormDialog(&area, taloEdition, kTaloForm, kLumoForm) {}
};
