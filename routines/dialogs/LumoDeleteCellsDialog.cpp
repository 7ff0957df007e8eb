/*
 * Presets the radio buttons to match the default answer, then turns each button's event into its
 * direction.
 */
#include "routines/dialogs/LumoDeleteCellsDialog.h"

bool LumoDeleteCellsDialog::AfterOpen() {
  SetNumericValue("r1", 1);
  SetNumericValue("r2", 0);
  return true;
}

void LumoDeleteCellsDialog::OnObjectEvent(VString& name, int16_t /*page*/) {
  if (IsFormObject(name, "r1")) answer_ = kFromBelow;
  if (IsFormObject(name, "r2")) answer_ = kFromTheRight;
}
