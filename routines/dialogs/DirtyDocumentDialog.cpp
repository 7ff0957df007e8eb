#include "routines/dialogs/DirtyDocumentDialog.h"

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VString.h"

namespace {

// The package's texts; the item asks about the changes, "$" standing for
// the document's name.
constexpr int16_t kPackageTexts = 12260;
constexpr int16_t kSaveChangesPrompt = 2;
constexpr char16_t kNamePlaceholder = u'$';

// "b" and one digit: the buttons that answer. The form's own buttons
// ("bOK") have longer names and are left to the form.
bool IsAnswerButton(VString& name) {
  if (name.GetLength() != 2 || name.GetCharAt(1) != u'b') return false;
  const char16_t digit = name.GetCharAt(2);
  return digit >= u'0' && digit <= u'9';
}

}  // namespace

DirtyDocumentDialog::DirtyDocumentDialog(VString& name, bool stopAllowed, bool taloEdition)
    : VHostDialog(nullptr, taloEdition ? kTaloForm : kLumoForm),
      name_(name),
      stopAllowed_(stopAllowed) {}

DirtyDocumentDialog::~DirtyDocumentDialog() = default;

bool DirtyDocumentDialog::BeforeOpen() {
  VUniHandleString prompt;
  if (VResourceFile* file = GetPlugInResourceFile())
    prompt.LoadFromStringList(*file, kPackageTexts, kSaveChangesPrompt, nullptr);
  // Only the first "$": a name may hold one of its own.
  if (const int32_t at = prompt.FindChar(kNamePlaceholder, 1, false); at > 0)
    prompt.Replace(name_, at, 1);
  SetLongText(kPromptText, prompt);
  return true;
}

bool DirtyDocumentDialog::AfterOpen() {
  if (!stopAllowed_) EnableObject(kStopButton, false);
  return true;
}

void DirtyDocumentDialog::OnObjectEvent(VString& name, int16_t /*page*/) {
  if (!IsAnswerButton(name)) return;
  answer_ = static_cast<int16_t>(name.GetCharAt(2) - u'0');
  Cancel();
}
