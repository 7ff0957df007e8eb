/*
 * Binds the edition's form to the area as its owner and gives the four choices back through the
 * caller's variables.
 */
#include "routines/dialogs/ClipboardOptionsDialog.h"

#include "sheet/SheetArea.h"

ClipboardOptionsDialog::ClipboardOptionsDialog(SheetArea& area, int16_t promptItem,
                                               bool taloEdition)
    : VHostDialog(&area, taloEdition ? kTaloForm : kLumoForm),
      area_(area),
      promptItem_(promptItem) {}

ClipboardOptionsDialog::~ClipboardOptionsDialog() = default;

// Overwrites all four arguments, so what the caller's variables held before does not matter.
void ClipboardOptionsDialog::GetChoices(bool& values, bool& formulas, bool& formats,
                                        bool& borders) const {
  values = values_;
  formulas = formulas_;
  formats = formats_;
  borders = borders_;
}
