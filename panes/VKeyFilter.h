#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VEventState;
class VKeyStroke;
class VString;
class VTextEditPane;
class VTextFieldPane;

/// Sits between a text pane or text field and what reaches it: decides,
/// character by character and position by position, which typed
/// characters are taken. Positions are 0-based character positions where
/// the character would go. The filter keeps no editing state of its own:
/// the current position is always the pane's or field's selection start.
class VKeyFilter : public VStreamable {
 public:
  VKeyFilter() = default;
  VKeyFilter(const VKeyFilter&) = delete;
  VKeyFilter& operator=(const VKeyFilter&) = delete;
  ~VKeyFilter() override = default;

  /// Shows a value in a text-edit pane: by default its SetText(value, false).
  virtual void SetValue(VString& value, VTextEditPane& pane);
  /// Shows a value in a text field: by default its SetText(value).
  virtual void SetText(VString& value, VTextFieldPane& field);
  /// The value a text-edit pane holds: by default its whole text.
  virtual void GetValue(VString& value, VTextEditPane& pane);
  /// The value a text field holds: by default its whole text.
  virtual void GetText(VString& value, VTextFieldPane& field);
  /// The literals and placeholders shown, one per position; null without a
  /// mask.
  virtual VString* GetMaskText();
  /// Moves position to the editable position at or after it; -1 when there
  /// is none. Without a mask it is left alone.
  virtual void NextEditablePosition(int32_t& position);
  /// Moves position to the editable position at or before it; -1 when
  /// there is none. Without a mask it is left alone.
  virtual void PreviousEditablePosition(int32_t& position);
  /// Whether character may go at position; may replace the character.
  virtual bool AcceptChar(char16_t& character, int32_t position) = 0;

  /// The character that stands for an empty position: the mask field's
  /// placeholder, "_" everywhere else.
  char16_t PlaceholderAt(int32_t position);
  /// A key for a text-edit pane: the keys it lets through go to the pane's
  /// OwnKeyDown. A VKeyAnswer.
  int32_t PaneKeyDown(VKeyStroke& stroke, VTextEditPane& pane);
  /// The pane's own click, then the caret snaps to an editable position.
  void PaneMouseDown(VEventState& event, VTextEditPane& pane);
  /// A key for a text field: as for a pane, except that Up and Down do not
  /// reselect.
  int32_t FieldKeyDown(VKeyStroke& stroke, VTextFieldPane& field);
  /// The field's own click, then the caret snaps to an editable position.
  void FieldMouseDown(VEventState& event, VTextFieldPane& field);

  /// The placeholder of positions the filter knows nothing about.
  static constexpr char16_t kDefaultPlaceholder = u'_';
};

/// Whole numbers with an optional leading minus: a digit or "-" first, then
/// digits and the locale's thousands separator.
class VSignedIntegerFilter : public VKeyFilter {
 public:
  /// Takes the separator from the environment.
  VSignedIntegerFilter();
  bool AcceptChar(char16_t& character, int32_t position) override;

 protected:
  char16_t thousands_ = u',';
};

/// Whole numbers without sign: digits, and the locale's thousands separator
/// after the first position.
class VIntegerFilter : public VKeyFilter {
 public:
  /// Takes the separator from the environment.
  VIntegerFilter();
  bool AcceptChar(char16_t& character, int32_t position) override;

 protected:
  char16_t thousands_ = u',';
};

/// Numbers with an optional leading minus: a digit or "-" first, then
/// digits and the locale's thousands and decimal separators.
class VSignedNumberFilter : public VKeyFilter {
 public:
  /// Takes both separators from the environment.
  VSignedNumberFilter();
  bool AcceptChar(char16_t& character, int32_t position) override;

 protected:
  char16_t thousands_ = u',';
  char16_t decimal_ = u'.';
};

/// Numbers without sign: a digit first, then digits and the locale's
/// thousands and decimal separators.
class VNumberFilter : public VKeyFilter {
 public:
  /// Takes both separators from the environment.
  VNumberFilter();
  bool AcceptChar(char16_t& character, int32_t position) override;

 protected:
  char16_t thousands_ = u',';
  char16_t decimal_ = u'.';
};

/// Characters from lowest to highest, inclusive, at any position.
class VCharRangeFilter : public VKeyFilter {
 public:
  VCharRangeFilter(char16_t lowest, char16_t highest);
  bool AcceptChar(char16_t& character, int32_t position) override;

 protected:
  char16_t lowest_;
  char16_t highest_;
};
