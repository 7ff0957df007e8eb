#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"

class VString;

/// The local date and time as the environment answers it.
struct VDateTimeRecord {
  int16_t year = 0;
  int16_t month = 0;      // 1 to 12
  int16_t day = 0;        // 1 to 31
  int16_t dayOfWeek = 0;  // 0 Sunday
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t millisecond = 0;
};

/// Orders of day, month and year in a date. The locale gives the first
/// three; parsers accept all six.
enum VDateOrder : int32_t {
  kMonthDayYear = 0,
  kDayMonthYear = 1,
  kYearMonthDay = 2,
  kMonthYearDay = 3,
  kDayYearMonth = 4,
  kYearDayMonth = 5,
};

/// What the framework asks of the machine it runs on: which Windows it is,
/// the clock, and the user's locale. One instance exists, made at start-up
/// and reached through gEnvironment.
class VEnvironment : public VStreamable {
 public:
  /// Reads the user's locale; the system kind starts unknown.
  VEnvironment();
  VEnvironment(const VEnvironment&) = delete;
  VEnvironment& operator=(const VEnvironment&) = delete;
  ~VEnvironment() override;

  /// The kind of Windows: 1 Win32s, 2 NT 3, 3 the Windows 95 platform at
  /// major version 3, 4 NT 4, 5 Windows 95, 98 or Me, 6 Windows 2000, 7 XP
  /// or later. Asked of the porting layer while it is still unknown (0).
  static int32_t GetSystemKind();

  /// low plus a pseudo-random offset from 0 to |high - low| - 1 (low itself
  /// when the two are equal), from the porting layer's random numbers; the
  /// offset goes upward from low whichever of the two is larger. The sum
  /// wraps to 32 bits.
  static int32_t RandomInRange(int32_t low, int32_t high);

  /// Sixtieths of a second since the system started.
  uint32_t ElapsedTicks();
  /// The local date and time now.
  void GetLocalDateTime(VDateTimeRecord& record);
  /// Sets text to the user's text for true or for false.
  void GetBooleanText(VString& text, bool value);

  char16_t GetDecimalSeparator() const { return decimalSeparator_; }
  char16_t GetGroupingSeparator() const { return groupingSeparator_; }
  char16_t GetDateSeparator() const { return dateSeparator_; }
  char16_t GetTimeSeparator() const { return timeSeparator_; }
  /// A VDateOrder code: 0, 1 or 2.
  int32_t GetDateOrder() const { return dateOrder_; }
  /// Appended to times on a 12-hour clock: a space, then the locale's text
  /// (empty when the locale has none).
  VUniStr8& GetAmSuffix() { return amSuffix_; }
  VUniStr8& GetPmSuffix() { return pmSuffix_; }

 private:
  void LoadLocaleSettings();
  /// Both texts from the plug-in's resources; false when they are missing.
  bool LoadBooleanTexts();

  char16_t decimalSeparator_ = u'.';
  char16_t groupingSeparator_ = u',';
  char16_t dateSeparator_ = u'/';
  char16_t timeSeparator_ = u':';
  int32_t dateOrder_ = kMonthDayYear;
  VUniStr8 amSuffix_;
  VUniStr8 pmSuffix_;
  VUniStr15 falseText_;
  VUniStr15 trueText_;
};

/// The one environment; null before start-up and after shut-down.
extern VEnvironment* gEnvironment;
