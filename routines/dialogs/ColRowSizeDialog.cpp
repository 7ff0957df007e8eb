/*
 * Keeps the size given at the start until "bOK" is reported, then replaces it with what was typed.
 */
#include "routines/dialogs/ColRowSizeDialog.h"

#include "foundation/strings/VHandleString.h"
#include "routines/dialogs/AreaFormDialog.h"

ColRowSizeDialog::ColRowSizeDialog(int16_t size, int32_t standardSize, bool columns,
                                   bool taloEdition)
    : VHostDialog(nullptr, taloEdition ? kTaloForm : kLumoForm),
      size_(size),
      standardSize_(standardSize),
      columns_(columns),
      taloEdition_(taloEdition) {}

ColRowSizeDialog::~ColRowSizeDialog() = default;

void ColRowSizeDialog::OnObjectEvent(VString& name, int16_t /*page*/) {
  if (!IsFormObject(name, kOkButton)) return;
  VUniHandleString value;
  GetText(kValueField, value);
  // An empty field is told apart from a typed zero: no text gives -1, while "0" gives 0.
  size_ = value.GetLength() == 0 ? int16_t{-1} : static_cast<int16_t>(value.GetLong());
}
