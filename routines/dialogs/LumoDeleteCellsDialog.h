#pragma once

#include <cstdint>

#include "routines/dialogs/AreaFormDialog.h"

/// Asks in which direction the cells close up over a deleted range, over
/// the form "LumoDeleteCells" in both editions: the radio button "r1"
/// closes them up from below, "r2" from the right.
class LumoDeleteCellsDialog : public AreaFormDialog {
 public:
  static constexpr const char* kForm = "LumoDeleteCells";
  /// The answers.
  static constexpr int32_t kFromTheRight = 1;
  static constexpr int32_t kFromBelow = 2;

  explicit LumoDeleteCellsDialog(SheetArea& area) : AreaFormDialog(&area, false, kForm, kForm) {}

  /// "r1" starts on.
  bool AfterOpen() override;
  void OnObjectEvent(VString& name, int16_t page) override;

  /// Read it after RunModal answered true.
  int32_t GetAnswer() const { return answer_; }

 private:
  int32_t answer_ = kFromBelow;
};
