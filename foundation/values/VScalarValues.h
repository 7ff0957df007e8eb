#pragma once

#include <cstdint>

#include "foundation/values/VScalarRef.h"
#include "foundation/values/VValue.h"

// The fixed-width scalar kinds: boolean, 16-bit, 32-bit, real and 64-bit.
// Each Ref class works on storage reached through its data pointer; the
// owning class beside it carries that storage itself. All behaviour lives in
// the Ref class.

/// Boolean (kind 1) over one byte: 0 false, any other byte true. The byte is
/// kept as it is; only the setters of other kinds reduce it to 0 or 1.
class VBooleanRef : public VScalarRef<uint8_t> {
 public:
  /// With clear, the byte becomes 0 at once.
  VBooleanRef(uint8_t* data, bool clear);

  /// The 16-bit stream data; any non-zero number reads as 1.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  VValue* Clone() override;
  VValueKind GetKind() override { return kBooleanKind; }
  bool GetBoolean(int32_t index = -1) override;
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int64_t GetLongLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  /// The destination's SetLong with the byte.
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  /// The destination's SetBoolean with the byte.
  void CopyTo(VValue& destination, int32_t index = -1) override;
  void SetBoolean(bool value, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  void SetLongLong(uint32_t low, int32_t high, int32_t index = -1) override;
  void SetTime(int32_t seconds, int32_t index = -1) override;
  void SetReal(double value, int32_t index = -1) override;
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;
  /// The string's text for true or false, then the format's text format.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// Null flag from the text, then the text's GetBoolean: stored even for a
  /// null text.
  void SetFromString(VString& text, int32_t index = -1) override;
  /// The other's truth (0 or 1) against the byte: equal gives 0, otherwise
  /// a non-zero byte is the greater.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
};

class VBoolean : public VOwnedScalar<VBooleanRef, uint8_t> {
 public:
  VBoolean() : VOwnedScalar(0) {}
  explicit VBoolean(uint8_t value) : VOwnedScalar(value) {}
};

/// 16-bit signed integer (kind 2).
class VShortRef : public VScalarRef<int16_t> {
 public:
  VShortRef(int16_t* data, bool clear);

  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  VValue* Clone() override;
  bool IsNumeric() override { return true; }
  VValueKind GetKind() override { return kShortKind; }
  bool GetBoolean(int32_t index = -1) override;
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int64_t GetLongLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  void CopyTo(VValue& destination, int32_t index = -1) override;
  void SetBoolean(bool value, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  void SetLongLong(uint32_t low, int32_t high, int32_t index = -1) override;
  void SetTime(int32_t seconds, int32_t index = -1) override;
  void SetReal(double value, int32_t index = -1) override;
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;
  /// The string's decimal text of the value, then the format's number
  /// format.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// Null flag from the text; when not null, the text's parsed number.
  void SetFromString(VString& text, int32_t index = -1) override;
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
};

class VShort : public VOwnedScalar<VShortRef, int16_t> {
 public:
  VShort() : VOwnedScalar(0) {}
  explicit VShort(int16_t value) : VOwnedScalar(value) {}
};

/// 32-bit signed integer (kind 3).
class VLongRef : public VScalarRef<int32_t> {
 public:
  VLongRef(int32_t* data, bool clear);

  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  VValue* Clone() override;
  bool IsNumeric() override { return true; }
  VValueKind GetKind() override { return kLongKind; }
  bool GetBoolean(int32_t index = -1) override;
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int64_t GetLongLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  void CopyTo(VValue& destination, int32_t index = -1) override;
  void SetBoolean(bool value, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  void SetLongLong(uint32_t low, int32_t high, int32_t index = -1) override;
  void SetTime(int32_t seconds, int32_t index = -1) override;
  void SetReal(double value, int32_t index = -1) override;
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;
  /// The string's decimal text of the value, then the format's number
  /// format.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// Null flag from the text; when not null, the text's parsed number.
  void SetFromString(VString& text, int32_t index = -1) override;
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
};

class VLong : public VOwnedScalar<VLongRef, int32_t> {
 public:
  VLong() : VOwnedScalar(0) {}
  explicit VLong(int32_t value) : VOwnedScalar(value) {}
};

/// Real (kind 5): an IEEE 754 double. Its integer getters truncate toward
/// zero (TruncateRealToInteger).
class VRealRef : public VScalarRef<double> {
 public:
  VRealRef(double* data, bool clear);

  /// One real of the stream's real format (8 bytes, or 10 for code 0).
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  VValue* Clone() override;
  bool IsNumeric() override { return true; }
  VValueKind GetKind() override { return kRealKind; }
  /// A NaN is false.
  bool GetBoolean(int32_t index = -1) override;
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int64_t GetLongLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  void CopyTo(VValue& destination, int32_t index = -1) override;
  void SetBoolean(bool value, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  /// The 64-bit integer as the nearest double.
  void SetLongLong(uint32_t low, int32_t high, int32_t index = -1) override;
  void SetTime(int32_t seconds, int32_t index = -1) override;
  void SetReal(double value, int32_t index = -1) override;
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;
  /// The string's decimal text of the value, then the format's number
  /// format.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// Null flag from the text; when not null, the text's parsed number.
  void SetFromString(VString& text, int32_t index = -1) override;
  /// Against the other's real; unordered (a NaN on either side) is equal.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
};

class VReal : public VOwnedScalar<VRealRef, double> {
 public:
  VReal() : VOwnedScalar(0.0) {}
  explicit VReal(double value) : VOwnedScalar(value) {}
};

/// 64-bit signed integer (kind 12), low word first in memory.
class VLongLongRef : public VScalarRef<int64_t> {
 public:
  VLongLongRef(int64_t* data, bool clear);

  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  VValue* Clone() override;
  bool IsNumeric() override { return true; }
  VValueKind GetKind() override { return kLongLongKind; }
  bool GetBoolean(int32_t index = -1) override;
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int64_t GetLongLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  void CopyTo(VValue& destination, int32_t index = -1) override;
  void SetBoolean(bool value, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  void SetLongLong(uint32_t low, int32_t high, int32_t index = -1) override;
  void SetTime(int32_t seconds, int32_t index = -1) override;
  void SetReal(double value, int32_t index = -1) override;
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;
  /// The string's decimal text of the value, then the format's number
  /// format.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// Null flag from the text; when not null, the text's parsed number.
  void SetFromString(VString& text, int32_t index = -1) override;
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
};

class VLongLong : public VOwnedScalar<VLongLongRef, int64_t> {
 public:
  VLongLong() : VOwnedScalar(0) {}
  explicit VLongLong(int64_t value) : VOwnedScalar(value) {}
};
