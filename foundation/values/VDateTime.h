#pragma once

#include <cstdint>

#include "foundation/values/VScalarRef.h"
#include "foundation/values/VValue.h"

// The calendar kinds: the time of day (kind 6) and the date (kind 7), each a
// Ref class over foreign storage and an owning class, as the scalars.

/// The seconds that mark a time that is not one.
constexpr int32_t kNotATime = INT32_MIN;

/// Time of day (kind 6): 32-bit signed seconds since midnight.
class VTimeRef : public VScalarRef<int32_t> {
 public:
  /// With clear, 0 seconds at once.
  VTimeRef(int32_t* data, bool clear);

  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  VValue* Clone() override;
  VValueKind GetKind() override { return kTimeKind; }
  /// The low 16 bits of the seconds.
  int16_t GetShort(int32_t index = -1) override;
  int32_t GetLong(int32_t index = -1) override;
  int64_t GetLongLong(int32_t index = -1) override;
  int32_t GetTime(int32_t index = -1) override;
  double GetReal(int32_t index = -1) override;
  /// The destination's SetLong with the seconds.
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  /// The destination's SetTime with the seconds.
  void CopyTo(VValue& destination, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  /// The low word.
  void SetLongLong(uint32_t low, int32_t high, int32_t index = -1) override;
  void SetTime(int32_t seconds, int32_t index = -1) override;
  /// Truncated toward zero, the low 32 bits.
  void SetReal(double value, int32_t index = -1) override;
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  void AssignFrom(VValue& source, int32_t index = -1) override;
  /// The string's time text (the host's format 0), then the format's text
  /// format.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// Null flag from the text; when not null, the text's real truncated to
  /// whole seconds.
  void SetFromString(VString& text, int32_t index = -1) override;
  /// Against the other's GetTime.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

  // The parts truncate toward zero; each takes the sign of the seconds.
  int32_t GetHours();
  int32_t GetMinutes();
  int32_t GetSeconds();
  // Each replaces one part and recomputes the seconds from the three; the
  // null flag stays. A sum beyond 32 bits is not a time (kNotATime).
  void SetHours(int16_t hours);
  void SetMinutes(int16_t minutes);
  void SetSeconds(int16_t seconds);
  /// The environment's local time of day, to the second; not null.
  void SetToNow();

 private:
  void SetParts(int32_t hours, int32_t minutes, int32_t seconds);
};

/// A time with its own storage, text through the host.
class VTime : public VOwnedScalar<VTimeRef, int32_t> {
 public:
  /// -1 seconds, not null.
  VTime();
  explicit VTime(int32_t seconds);

  /// The seconds the host reads in the text, whatever the text's null flag.
  /// A text the host cannot read leaves the seconds and makes the time null.
  void SetFromString(VString& text, int32_t index = -1) override;
  /// The host's text of the seconds in the format number (the format
  /// value's GetLong; 0 without one); empty when the host fails.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
};

/// Date (kind 7): day, month (1 = January) and year as 16-bit numbers. Set
/// as a whole, a date is normalised: fields out of range roll over into the
/// next ones. The zero date (all three 0) stands for no date and stays.
class VDateRef : public VScalarRef<VDateRecord> {
 public:
  /// With clear, the zero date at once.
  VDateRef(VDateRecord* data, bool clear);

  /// Year, month, day as 16-bit numbers.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  VValue* Clone() override;
  VValueKind GetKind() override { return kDateKind; }
  VDateRecord& GetDate(VDateRecord& date, int32_t index = -1) override;
  /// The destination's SetDate.
  void CopyTo(VValue& destination, int32_t index = -1) override;
  /// Stores, makes the value not null, then normalises.
  void SetDate(const VDateRecord& date, int32_t index = -1) override;
  /// The source's date, then its null flag; normalised when not null.
  void AssignFrom(VValue& source, int32_t index = -1) override;
  /// The string's date text (the host's format 0), then the format's text
  /// format.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// Null flag from the text; when not null, the date the text names,
  /// normalised.
  void SetFromString(VString& text, int32_t index = -1) override;
  /// The other's GetDate through CompareDate.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

  /// The stored form of date constants: a day count times 86400, where the
  /// count takes the leap day of the year itself. It is kept exactly as
  /// compiled formulas store it, so 31 December of a leap year and 1 January
  /// of the next year give the same count; date arithmetic uses
  /// GetDayNumber instead.
  int64_t ToSeconds();
  /// The inverse of ToSeconds; the null flag stays.
  void SetFromSeconds(int64_t seconds);
  /// The days elapsed since 1 January of year 0 in the proleptic Gregorian
  /// calendar (1 January 2000 is 730485). Months out of range roll over into
  /// years and days count on linearly, so any fields give a day.
  int64_t GetDayNumber();
  /// The date of a day number, or the zero date when its year does not fit
  /// the record's 16 bits; the null flag stays.
  void SetFromDayNumber(int64_t dayNumber);
  /// Rolls fields out of range into the next ones; a valid date and the zero
  /// date stay as they are.
  void Normalize();
  /// The date of the moment that lies the seconds after (before, when
  /// negative) midnight at the start of 1 January of the base year; the
  /// part of a day is dropped.
  void SetFromSecondsSince(int64_t seconds, int32_t baseYear);
  /// Adds to the three fields (16-bit sums), then normalises.
  void AddYearsMonthsDays(int16_t years, int16_t months, int16_t days);
  /// This date minus the other, in seconds of whole days.
  int64_t SecondsBetween(VDateRef& other);
  /// Year, then month, then day; 1 when this date is later.
  int32_t CompareDate(const VDateRecord& date);
  /// A year from 1 on, a month from 1 to 12 and a day within the month.
  bool IsValid();
  /// 0 (Sunday) to 6 (Saturday); 0 for a date that is not valid.
  int32_t DayOfWeek();
  /// The environment's local date, stored as it is; not null.
  void SetToday();
};

/// A date with its own storage.
class VDate : public VOwnedScalar<VDateRef, VDateRecord> {
 public:
  /// The zero date, not null.
  VDate() : VOwnedScalar(VDateRecord{}) {}
  /// The record as it is, not normalised.
  explicit VDate(const VDateRecord& date) : VOwnedScalar(date) {}
};
