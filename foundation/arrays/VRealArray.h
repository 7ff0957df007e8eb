#pragma once

#include <cstdint>

#include "foundation/arrays/VPlainValueArray.h"

/// An array of IEEE 754 doubles (kind 104). Every setter stores through
/// SetReal, which keeps a sorted array sorted. The integer getters truncate
/// toward zero.
class VRealArray : public VPlainValueArray<double> {
 public:
  explicit VRealArray(int32_t count = 0) : VPlainValueArray<double>(count) {}
  VRealArray(const VRealArray&) = default;
  VRealArray& operator=(const VRealArray&) = default;

  VValue* Clone() override;
  bool IsData() override { return true; }
  bool IsNumeric() override { return true; }
  VValueKind GetKind() override { return kRealArrayKind; }
  VValueKind ElementKind() override { return kRealKind; }

  /// A NaN is false.
  bool GetBoolean(int32_t index = -1) override;
  /// Truncated, the low 16 bits.
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  /// The element's decimal text.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// The destination's SetReal with the element.
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  /// The destination's SetReal with the element.
  void CopyTo(VValue& destination, int32_t index = -1) override;
  /// Against the other's GetReal; unordered is equal.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

  void SetBoolean(bool value, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  void SetTime(int32_t seconds, int32_t index = -1) override;
  void SetReal(double value, int32_t index = -1) override;
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  void SetFromString(VString& text, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;

  /// The value's GetReal, searched with Find; a NaN equals anything.
  int32_t FindValue(VValue& value, int32_t from, bool forward, int32_t kind) override;
  /// The elements copied from memory; a sorted array is sorted afterwards.
  void SetFromBuffer(const double* values, int32_t count);
  /// As SetFromBuffer, after the present elements.
  void AppendFromBuffer(const double* values, int32_t count);

  // Statistics: each is 0.0 for an empty array.
  double Sum();
  double Mean();
  /// The sum of the squared differences from the mean.
  double SumOfSquaredDeviations();
  /// The population variance: divided by the count.
  double Variance();

 protected:
  void ReadElements(VStream& stream, uint8_t* data, int32_t count) override;
  void WriteElements(VStream& stream, const uint8_t* data, int32_t count) override;
};
