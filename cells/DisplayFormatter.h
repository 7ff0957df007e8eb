#pragma once

#include <cstdint>

class CellArea;
class CellAttributes;
class VString;
class VValue;

/// Turns a value into the text a cell shows, by the format group of the
/// cell's resolved attributes (the numeric, string, boolean, date/time and
/// picture formats and the reals-as-times flag). It holds no state.
///
/// Format numbers 1 to 255 name the built-in format texts of the plug-in's
/// lists (the Talo list in a Talo area), 256 and up the area's custom
/// formats; 0 and unset name none. Every operation answers a sign class,
/// which picks the text, zero or minus colours when the text is drawn.
class DisplayFormatter {
 public:
  /// The sign class of a formatted value.
  enum SignClass : int16_t {
    kNegative = -1,
    kZero = 0,
    kPositive = 1,  // also every value that is not a number
  };

  /// Lists of the plug-in's resource file the formatter reads.
  enum StringList : int16_t {
    kBuiltInFormats = 12261,
    kSeparatorsBeforeTime = 12263,  // items 1 to 5, by date/time code
    kTaloBuiltInFormats = 12281,
  };

  /// Dispatches by the value's kind; a kind without a text empties out and
  /// answers kPositive.
  static int16_t FormatValue(const CellAttributes& formats, CellArea& area, VValue& value,
                             VString& out);
  /// The real by the numeric format; not-a-number counts as negative.
  static int16_t FormatNumber(const CellAttributes& formats, CellArea& area, double value,
                              VString& out);
  static int16_t FormatInteger(const CellAttributes& formats, CellArea& area, int32_t value,
                               VString& out);
  /// The text by the string format; answers kPositive.
  static int16_t FormatText(const CellAttributes& formats, CellArea& area, VString& text,
                            VString& out);
  /// As FormatText, for count UTF-16 characters.
  static int16_t FormatCharacters(const CellAttributes& formats, CellArea& area,
                                  const char16_t* characters, int32_t count, VString& out);
  /// The environment's texts, or the two halves of a format text split by
  /// its first ";"; answers kPositive.
  static int16_t FormatBoolean(const CellAttributes& formats, CellArea& area, bool value,
                               VString& out);
  /// The time of day (seconds) in the time style of the date/time code;
  /// answers kPositive.
  static int16_t FormatTime(const CellAttributes& formats, CellArea& area, int32_t seconds,
                            VString& out);
  /// The date (a value of kind 7) by the date/time code: a date style, a
  /// name or a number; answers kPositive.
  static int16_t FormatDate(const CellAttributes& formats, CellArea& area, VValue& date,
                            VString& out);
  /// A timestamp: seconds = day number x 86400 + time of day, days counted
  /// from 1 January of year 0. The date by the code, then for some codes a
  /// separator and the time of day.
  static int16_t FormatTimestamp(const CellAttributes& formats, CellArea& area,
                                 int64_t seconds, VString& out);
  /// The five formats become 0.
  static void ClearFormats(CellAttributes& formats);
};
