#pragma once

#include <cstdint>

#include "foundation/arrays/VPlainValueArray.h"

/// An array of 32-bit signed integers (kind 102). Every setter stores
/// through SetLong, which keeps a sorted array sorted.
class VLongArray : public VPlainValueArray<int32_t> {
 public:
  explicit VLongArray(int32_t count = 0) : VPlainValueArray<int32_t>(count) {}
  VLongArray(const VLongArray&) = default;
  VLongArray& operator=(const VLongArray&) = default;

  VValue* Clone() override;
  bool IsData() override { return true; }
  bool IsNumeric() override { return true; }
  VValueKind GetKind() override { return kLongArrayKind; }
  VValueKind ElementKind() override { return kLongKind; }

  bool GetBoolean(int32_t index = -1) override;
  /// The low 16 bits.
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  /// The element's decimal text.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// The destination's SetLong with the element.
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  /// The destination's SetLong with the element.
  void CopyTo(VValue& destination, int32_t index = -1) override;
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

  void SetBoolean(bool value, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  void SetTime(int32_t seconds, int32_t index = -1) override;
  /// Truncated toward zero.
  void SetReal(double value, int32_t index = -1) override;
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  void SetFromString(VString& text, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;

  /// The value's GetLong, searched with Find.
  int32_t FindValue(VValue& value, int32_t from, bool forward, int32_t kind) override;
  /// The elements copied from memory; a sorted array is sorted afterwards.
  void SetFromBuffer(const int32_t* values, int32_t count);

 protected:
  void ReadElements(VStream& stream, uint8_t* data, int32_t count) override;
  void WriteElements(VStream& stream, const uint8_t* data, int32_t count) override;
};
