/*
 * Sets the warning before the form opens, ticks the box once it is open, and reads the box only on
 * acceptance.
 */
#include "routines/dialogs/TaloConvertDocDialog.h"

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"

namespace {

// The package's texts; the item warns before a converted document is saved.
constexpr int16_t kPromptTexts = 12356;
constexpr int16_t kConversionWarning = 152;

}  // namespace

TaloConvertDocDialog::TaloConvertDocDialog() : VHostDialog(nullptr, kForm) {}

TaloConvertDocDialog::~TaloConvertDocDialog() = default;

bool TaloConvertDocDialog::BeforeOpen() {
  VUniStr255 warning;
  // Without a resource file the warning stays empty and the form still opens.
  if (VResourceFile* file = GetPlugInResourceFile())
    warning.LoadFromStringList(*file, kPromptTexts, kConversionWarning, nullptr);
  SetText(kWarningText, warning);
  return true;
}

bool TaloConvertDocDialog::AfterOpen() {
  SetNumericValue(kWarnNextTimeBox, 1);
  return true;
}

bool TaloConvertDocDialog::OnAccepted() {
  // The flag is the inverse of the box: 0 gives true, 1 gives false.
  doNotWarnAgain_ = GetNumericValue(kWarnNextTimeBox) == 0;
  return true;
}
