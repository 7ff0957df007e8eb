#pragma once

#include <cstdint>

#include "foundation/strings/VHandleString.h"
#include "plugin/VHostDialog.h"

class VString;

/// The question asked before a document with unsaved changes is closed or
/// replaced, over the host form "TaloDirtyDocument" (the Talo edition) or
/// "LumoDirtyDocument". The buttons "b1", "b2", ... end the run cancelled
/// with their digit as the answer; "b1" stops the operation, so it is
/// disabled where stopping is not allowed. The form's own accept ends the
/// run accepted with the answer 0.
class DirtyDocumentDialog : public VHostDialog {
 public:
  static constexpr const char* kTaloForm = "TaloDirtyDocument";
  static constexpr const char* kLumoForm = "LumoDirtyDocument";
  static constexpr const char* kPromptText = "vPrompt";
  static constexpr const char* kStopButton = "b1";

  /// name: the document's, shown in the prompt.
  DirtyDocumentDialog(VString& name, bool stopAllowed, bool taloEdition);
  ~DirtyDocumentDialog() override;

  /// Puts the prompt with the document's name into "vPrompt".
  bool BeforeOpen() override;
  /// Disables "b1" unless stopping is allowed.
  bool AfterOpen() override;
  /// A "b" button with one digit answers the digit and ends the run.
  void OnObjectEvent(VString& name, int16_t page) override;

  /// 0 until a "b" button ended the run; read it after RunModal.
  int16_t GetAnswer() const { return answer_; }

 private:
  VUniHandleString name_;
  bool stopAllowed_;
  int16_t answer_ = 0;
};
