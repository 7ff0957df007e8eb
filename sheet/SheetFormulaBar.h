#pragma once

class VString;

/// What the sheet area asks of its window's formula bar: the field that
/// shows the current cell's entry and in which an entry may be typed. The
/// field lives on a higher floor; the area reaches it through its window.
class SheetFormulaBar {
 public:
  /// Whether the field is shown; a hidden field is left alone.
  virtual bool IsFieldShown() const = 0;
  /// Whether the field holds the keyboard focus.
  virtual bool HasFieldFocus() const = 0;
  /// The field's whole text.
  virtual void GetFieldText(VString& text) = 0;
  /// Shows the text in place of the field's, drawn at once.
  virtual void ShowText(VString& text) = 0;
  /// The changed mark: set when text was typed or inserted in the field.
  virtual bool IsTextChanged() const = 0;
  virtual void SetTextChanged(bool changed) = 0;
  /// A locked field shows the locked cursor.
  virtual void SetLocked(bool locked) = 0;
  virtual bool IsLocked() const = 0;
  /// Empties the text and forgets the selection.
  virtual void Clear() = 0;
  /// Moves the reference at the caret (or in the selection) on to its next
  /// form of "$" markers, selects it and marks the field changed.
  virtual void CycleReference() = 0;
  /// The area goes: the field forgets it and passes no more keys to it.
  virtual void DetachArea() = 0;

 protected:
  SheetFormulaBar() = default;
  SheetFormulaBar(const SheetFormulaBar&) = default;
  SheetFormulaBar& operator=(const SheetFormulaBar&) = default;
  ~SheetFormulaBar() = default;
};
