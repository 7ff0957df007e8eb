#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "panes/VKeyFilter.h"

/// One run of positions of an entry mask, first to last inclusive.
class VMaskItem : public VStreamable {
 public:
  VMaskItem(int32_t first, int32_t last) : first_(first), last_(last) {}
  ~VMaskItem() override = default;

  /// True for literal runs, false for editable fields.
  virtual bool IsLiteral() const = 0;
  int32_t GetFirst() const { return first_; }
  int32_t GetLast() const { return last_; }
  bool Covers(int32_t position) const { return first_ <= position && position <= last_; }

 protected:
  int32_t first_;
  int32_t last_;
};

/// Positions that show the mask's own literal characters.
class VMaskLiteral : public VMaskItem {
 public:
  using VMaskItem::VMaskItem;
  bool IsLiteral() const override { return true; }
};

/// One range of characters a mask field takes, lowest to highest inclusive.
struct VMaskCharRange {
  char16_t lowest = 0;
  char16_t highest = 0;
};

/// Editable positions: each takes one character of its class and shows the
/// placeholder while empty (placeholder 0 shows nothing).
class VMaskField : public VMaskItem {
 public:
  VMaskField(int32_t first, int32_t last, char16_t placeholder, bool alternative,
             const std::vector<VMaskCharRange>& charClass);
  bool IsLiteral() const override { return false; }

  char16_t GetPlaceholder() const { return placeholder_; }
  /// Set when the class was chosen with "~"; kept, not consulted.
  bool IsAlternative() const { return alternative_ != 0; }
  const std::vector<VMaskCharRange>& GetClass() const { return class_; }
  /// Whether the character lies in one of the class's ranges.
  bool InClass(char16_t character) const;

 private:
  char16_t placeholder_;
  uint8_t alternative_;
  std::vector<VMaskCharRange> class_;
};

/// A fixed pattern of literal characters and placeholders over which the
/// caret moves from one editable position to the next; the value is the
/// characters of the editable positions only.
///
/// The mask's grammar, read from the start of at most kMaxMaskLength
/// characters with placeholder "_", the class "any character" and no
/// alternative mark at first:
///   !c        the placeholder becomes c
///   ###       a field of as many positions as "#"s
///   &k ~k     the class becomes k: 9 digits; @ digits and letters; A
///             capitals; a letters; "x;y-z" a quoted set of characters and
///             ranges; any other k keeps the class. "~" sets the
///             alternative mark, "&" clears it.
///   other     a literal run up to the next # & @ ~ ! or quotation mark
/// A marker at the very end of the mask is ignored. The mask text holds
/// kMaxMaskTextLength characters: the run that would pass it is cut to fit
/// and the mask ends there, so the mask text, the shown text and the value
/// stay in step.
/// A mask that makes no run at all is one field over every position with
/// no placeholder and no mask text: a plain character filter.
class VEntryMaskFilter : public VKeyFilter {
 public:
  static constexpr int32_t kMaxMaskLength = 254;
  static constexpr int32_t kMaxMaskTextLength = 63;
  static constexpr int32_t kLastPosition = 2147483647;

  /// Parses the mask (any character set).
  explicit VEntryMaskFilter(VString& mask);
  ~VEntryMaskFilter() override;

  void SetValue(VString& value, VTextEditPane& pane) override;
  void SetText(VString& value, VTextFieldPane& field) override;
  void GetValue(VString& value, VTextEditPane& pane) override;
  void GetText(VString& value, VTextFieldPane& field) override;
  VString* GetMaskText() override;
  void NextEditablePosition(int32_t& position) override;
  void PreviousEditablePosition(int32_t& position) override;
  bool AcceptChar(char16_t& character, int32_t position) override;

  /// Builds the runs and the mask text; what was there before is dropped.
  void ParseMask(VString& mask);
  /// The text shown for a value: literals where the mask has them, the
  /// value's characters in the fields, placeholders for rejected or
  /// missing ones.
  void BuildShownText(VString& value, VString& shown);
  /// The value of a shown text: the characters of every field position,
  /// placeholders included.
  void ExtractValue(VString& shown, VString& value);

  /// The placeholder of the field at position; "_" outside every field.
  char16_t FieldPlaceholderAt(int32_t position) const;
  /// The run that covers position; null when none does.
  const VMaskItem* ItemAt(int32_t position) const;
  int32_t GetItemCount() const { return static_cast<int32_t>(items_.size()); }
  const VMaskItem& GetItem(int32_t index) const { return *items_[static_cast<size_t>(index)]; }

 private:
  std::vector<std::unique_ptr<VMaskItem>> items_;
  VUniStr63 maskText_;
};
