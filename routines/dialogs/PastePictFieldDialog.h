#pragma once

#include "routines/dialogs/AreaFormDialog.h"

class VHostFieldRef;

/// Chooses the host data a picture comes from, over the form
/// "TaloPastePictField" (the Talo edition) or "LumoPastePictField".
class PastePictFieldDialog : public AreaFormDialog {
 public:
  static constexpr const char* kTaloForm = "TaloPastePictField";
  static constexpr const char* kLumoForm = "LumoPastePictField";

  /// initial: the reference shown first (not taken), or null.
  PastePictFieldDialog(SheetArea& area, VHostFieldRef* initial, bool taloEdition)
      : AreaFormDialog(&area, taloEdition, kTaloForm, kLumoForm), initial_(initial) {}

  VHostFieldRef* GetInitial() const { return initial_; }
  /// A new reference the caller takes, or null when none was chosen.
  VHostFieldRef* GetResult() { return nullptr; }

 private:
  VHostFieldRef* initial_;
};
