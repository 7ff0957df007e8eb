#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VString;

/// The kind of a value. Arrays of element kind k have kind 99 + k.
enum VValueKind : int32_t {
  kNullKind = 0,
  kBooleanKind = 1,
  kShortKind = 2,
  kLongKind = 3,
  kWideIntegerKind = 4,
  kRealKind = 5,
  kTimeKind = 6,
  kDateKind = 7,
  kTextKind = 8,
  kBlobKind = 9,
  kPictureKind = 10,
  kFixedDecimalKind = 11,
  kLongLongKind = 12,
  kHostVariableRefKind = 13,
  kBooleanArrayKind = 100,
  kShortArrayKind = 101,
  kLongArrayKind = 102,
  kRealArrayKind = 104,
  kTimeArrayKind = 105,
  kDateArrayKind = 106,
  kTextArrayKind = 107,
  kPictureArrayKind = 109,
  kCellReferenceKind = 1000,
  kRangeReferenceKind = 1001,
};

/// The tag under which a value writes its kind before its data.
constexpr int32_t kValueStreamTag = 0x5656414C;  // 'VVAL'

/// The answer of VValue::Compare for two values that cannot be compared.
constexpr int32_t kNotComparable = -1000;

/// A date as the values carry it: day, month, year.
struct VDateRecord {
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
};

/// The typed value: a kind, a null flag, and conversions to and from every
/// other kind. Every getter and setter takes a trailing element index that
/// single values ignore; -1 names the value itself (or an array's current
/// element). Overrides repeat the default index of -1.
class VValue : public VStreamable {
 public:
  /// A new value of the same kind with its own storage.
  virtual VValue* Clone() = 0;
  /// True for booleans, numbers, times, dates, wide and fixed values, text
  /// and the typed arrays.
  virtual bool IsData() = 0;
  virtual bool IsArray();
  virtual bool IsNumeric();
  /// Called by SetNull, always with true.
  virtual void Changed(bool changed);
  virtual bool IsChanged();
  virtual void SetNull(bool isNull, int32_t index = -1);
  virtual bool IsNull(int32_t index = -1);
  /// Zero or the empty value, not null.
  virtual void Clear();
  virtual VValueKind GetKind() = 0;
  virtual bool GetBoolean(int32_t index = -1);
  virtual int16_t GetShort(int32_t index = -1);
  virtual int32_t GetLong(int32_t index = -1);
  virtual int64_t GetLongLong(int32_t index = -1);
  /// Seconds since midnight.
  virtual int32_t GetTime(int32_t index = -1);
  virtual double GetReal(int32_t index = -1);
  /// Hands this value to the destination through the destination's setter
  /// for this value's numeric meaning.
  virtual void ConvertTo(VValue& destination, int32_t index = -1);
  virtual VDateRecord& GetDate(VDateRecord& date, int32_t index = -1);
  /// Renders the value into the string, reformatted by the format value when
  /// one is given.
  virtual void GetText(VString& text, VValue* format, int32_t index = -1);
  /// Hands this value to the destination through the setter of this value's
  /// own kind.
  virtual void CopyTo(VValue& destination, int32_t index = -1);
  virtual void SetBoolean(bool value, int32_t index = -1);
  virtual void SetShort(int16_t value, int32_t index = -1);
  virtual void SetLong(int32_t value, int32_t index = -1);
  virtual void SetLongLong(uint32_t low, int32_t high, int32_t index = -1);
  virtual void SetTime(int32_t seconds, int32_t index = -1);
  virtual void SetReal(double value, int32_t index = -1);
  /// The null flag first; a value that is then not null takes the source's
  /// number.
  virtual void AssignFromValue(VValue& source, int32_t index = -1);
  virtual void SetDate(const VDateRecord& date, int32_t index = -1);
  /// Takes the value from a text by the text's parsing getters.
  virtual void SetFromString(VString& text, int32_t index = -1);
  /// The value first (even from a null source), then the null flag.
  virtual void AssignFrom(VValue& source, int32_t index = -1);
  /// 1, 0 or -1 from this value's side; -1000 when the two cannot be
  /// compared. The exact flag matters only to text.
  virtual int32_t Compare(VValue& other, bool exact, int32_t index = -1) = 0;
  /// Takes the value from its flat form; answers the byte after it.
  virtual const uint8_t* ReadFromBuffer(const uint8_t* buffer, int32_t index = -1);
  /// Stores the flat form; answers the byte after it.
  virtual uint8_t* WriteToBuffer(uint8_t* buffer, int32_t index = -1);
  virtual int32_t GetFlatSize();

 protected:
  VValue() = default;

  /// Sets this value's null flag to the source's through SetNull (so the
  /// changed hook hears of it); true when this value is now null. The first
  /// step of AssignFromValue and the last of AssignFrom.
  bool TakeNullFrom(VValue& source);

  bool null_ = false;
};

/// The base of every value that is not a collection.
class VSingleValue : public VValue {
 protected:
  VSingleValue() = default;
};

/// 100 to 109 give kind - 99; anything else 0.
int32_t ElementKindOfArrayKind(int32_t kind);
/// 1 to 13 give kind + 99; anything else 0.
int32_t ArrayKindOfElementKind(int32_t kind);
