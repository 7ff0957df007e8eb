#pragma once

#include "plugin/VHostDialog.h"

/// The warning shown before a document read from an older format is saved
/// into its host field in the current one, over the host form
/// "TaloConvertDoc". Its box "chkDisplayNextTime" starts ticked; clearing
/// it and accepting asks never to be warned again.
class TaloConvertDocDialog : public VHostDialog {
 public:
  static constexpr const char* kForm = "TaloConvertDoc";
  static constexpr const char* kWarningText = "txtWarning";
  static constexpr const char* kWarnNextTimeBox = "chkDisplayNextTime";

  TaloConvertDocDialog();
  ~TaloConvertDocDialog() override;

  /// Puts the warning into "txtWarning".
  bool BeforeOpen() override;
  /// Ticks "chkDisplayNextTime".
  bool AfterOpen() override;
  /// Reads the box back: cleared means do not warn again.
  bool OnAccepted() override;

  /// Read it after RunModal answered true.
  bool DoNotWarnAgain() const { return doNotWarnAgain_; }

 private:
  bool doNotWarnAgain_ = false;
};
