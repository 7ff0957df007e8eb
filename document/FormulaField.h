#pragma once

#include <cstdint>

#include "panes/VTextEditPane.h"
#include "sheet/SheetFormulaBar.h"

class DocumentWindow;

/// The formula bar's text field: a text-edit pane in which the current
/// cell's entry is shown and typed. So far what the area edits through:
/// its text, shown flag, changed mark, focus and lock, and the cycle of a
/// reference's "$" markers. The pane tree owns it.
class FormulaField : public VTextEditPane, public SheetFormulaBar {
 public:
  /// Locked cursor and the text cursor of an open field.
  static constexpr int32_t kLockedCursor = 12000;
  static constexpr int32_t kTextCursor = 1;

  explicit FormulaField(VContainerPane* parent);
  /// The window that holds the field forgets it.
  ~FormulaField() override;

  /// Tells the window's link; DocumentWindow::SetFormulaField sets it.
  void SetWindow(DocumentWindow* window) { window_ = window; }

  bool IsFieldShown() const override { return !IsHidden(); }
  bool HasFieldFocus() const override { return HasFocus(); }
  void GetFieldText(VString& text) override { GetText(text, false); }
  void ShowText(VString& text) override;
  bool IsTextChanged() const override { return GetModified(); }
  void SetTextChanged(bool changed) override { SetModified(changed); }
  /// On a change: cursor 12000 when locked, else the text cursor.
  void SetLocked(bool locked) override;
  bool IsLocked() const override { return locked_ != 0; }
  using VTextEditPane::Clear;
  void Clear() override;
  void CycleReference() override;

 private:
  DocumentWindow* window_ = nullptr;
  uint8_t locked_ = 0;
};
