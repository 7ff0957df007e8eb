#pragma once

#include "routines/dialogs/AreaFormDialog.h"

/// The about box with the plug-in's version text; it is given the edition only.
/// Over the form "TaloAbout" (the Talo edition) or "LumoAbout".
class AboutDialog : public AreaFormDialog {
 public:
  static constexpr const char* kTaloForm = "TaloAbout";
  static constexpr const char* kLumoForm = "LumoAbout";

  explicit AboutDialog(bool taloEdition)
      : AreaFormDialog(nullptr, taloEdition, kTaloForm, kLumoForm) {}
};
