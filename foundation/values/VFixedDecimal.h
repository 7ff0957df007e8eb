#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"
#include "foundation/values/VWideInteger.h"

/// The fixed decimal (kind 11): a 12-byte wide integer counting units of
/// 1/10000. Whole numbers given to SetLong and SetReal are scaled on the way
/// in; the text, SetLongLong, SetFromString and Compare work on the scaled
/// integer itself. The embedded integer has a null flag of its own; the
/// setters never change this value's flag. No stream form.
class VFixedDecimal : public VSingleValue {
 public:
  /// The units in one whole number.
  static constexpr int32_t kScale = 10000;
  /// The scaled integer's bytes in the flat form.
  static constexpr int32_t kFlatSize = 12;

  /// Holds 0, not null.
  VFixedDecimal() = default;
  // The embedded integer copies into its own buffer, so the defaults are
  // sound.
  VFixedDecimal(const VFixedDecimal&) = default;
  VFixedDecimal& operator=(const VFixedDecimal&) = default;

  /// The same scaled integer, not null.
  VValue* Clone() override;
  bool IsData() override { return true; }
  bool IsNumeric() override { return true; }
  VValueKind GetKind() override { return kFixedDecimalKind; }
  /// The scaled integer's digits, with no separator.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// value x 10000.
  void SetLong(int32_t value, int32_t index = -1) override;
  /// The scaled integer itself, in units of 1/10000.
  void SetLongLong(uint32_t low, int32_t high, int32_t index = -1) override;
  /// Truncated toward zero to a whole number whose low 32 bits are then
  /// given to SetLong: the fraction is not kept.
  void SetReal(double value, int32_t index = -1) override;
  /// The text's digits form the scaled integer; the embedded null flag
  /// follows the text's.
  void SetFromString(VString& text, int32_t index = -1) override;
  /// The scaled integer against the other value as it converts itself into
  /// a wide integer, unscaled.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
  /// Takes the 12 bytes of the scaled integer; the null flag stays.
  const uint8_t* ReadFromBuffer(const uint8_t* buffer, int32_t index = -1) override;
  /// The 12 bytes of the scaled integer, least significant first.
  uint8_t* WriteToBuffer(uint8_t* buffer, int32_t index = -1) override;
  int32_t GetFlatSize() override { return kFlatSize; }

 private:
  VWideInteger12 scaled_;
};
