#pragma once

#include <cstdint>

#include "foundation/arrays/VPlainValueArray.h"

/// An array of 16-bit signed integers (kind 101). Every setter stores
/// through SetShort, which keeps a sorted array sorted.
class VIntegerArray : public VPlainValueArray<int16_t> {
 public:
  explicit VIntegerArray(int32_t count = 0) : VPlainValueArray<int16_t>(count) {}
  VIntegerArray(const VIntegerArray&) = default;
  VIntegerArray& operator=(const VIntegerArray&) = default;

  VValue* Clone() override;
  bool IsData() override { return true; }
  bool IsNumeric() override { return true; }
  VValueKind GetKind() override { return kShortArrayKind; }
  VValueKind ElementKind() override { return kShortKind; }

  bool GetBoolean(int32_t index = -1) override;
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  /// The element's decimal text.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// The destination's SetLong with the element.
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  /// The destination's SetShort with the element.
  void CopyTo(VValue& destination, int32_t index = -1) override;
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

  void SetBoolean(bool value, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  /// The low 16 bits.
  void SetLong(int32_t value, int32_t index = -1) override;
  void SetTime(int32_t seconds, int32_t index = -1) override;
  /// Truncated toward zero, the low 16 bits.
  void SetReal(double value, int32_t index = -1) override;
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  void SetFromString(VString& text, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;

  /// The value's GetShort, searched with Find.
  int32_t FindValue(VValue& value, int32_t from, bool forward, int32_t kind) override;
  /// The elements copied from memory; a sorted array is sorted afterwards.
  void SetFromBuffer(const int16_t* values, int32_t count);
  /// The largest element; -32768 when there is none.
  int16_t Maximum();

 protected:
  void ReadElements(VStream& stream, uint8_t* data, int32_t count) override;
  void WriteElements(VStream& stream, const uint8_t* data, int32_t count) override;
};
