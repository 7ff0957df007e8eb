/*
 * Checks the display formatter by the exact text and sign class it answers, with real cell areas
 * and format tables behind it. The test host writes the format text or style number it was given
 * into its result, as in "1234.5[T3]", so an expected string shows which list, item and style the
 * formatter chose as well as the value. The fixture swaps in small resource lists before a test
 * and puts the global state back after it. Most tests walk a table of cases and fill the output
 * with old text first, so that a result left unwritten or merely appended to would show.
 */
#include "cells/DisplayFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "cells/CellAreaTestSupport.h"
#include "cells/CellAttributes.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VBlobValue.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "host/HostFormatters.h"
#include "platform/win32/Locale.h"
#include "services/VEnvironment.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace display_formatter_test {

namespace {

using cell_area_test::TestCellArea;

constexpr uint32_t kStringListType = 0x53545223;  // 'STR#'
constexpr uint16_t kUnset = CellAttributes::kUnsetWord;
// An area built with this id does not count as a Talo area, so its built-in formats come from the
// "L" list.
constexpr int32_t kLumoWindowId = 2;
constexpr int64_t kSecondsPerDay = 86400;
// Day numbers counted from 1 January of year 0 (1 January 2000 is 730485).
constexpr int64_t kMarch7th2001 = 730485 + 366 + 31 + 28 + 6;
// 730913, and the known weekday makes it a fixed point for the day-of-week count.
constexpr int64_t kMarch4th2001 = kMarch7th2001 - 3;  // a Sunday
// 1 January 2000 plus 366 days is 1 January 2001, three years of 365 lead to 1 January 2004, and
// 365 more reach the 366th day of that leap year: 732311.
constexpr int64_t kDecember31st2004 = 730485 + 366 + 3 * 365 + 365;
constexpr int32_t kAt130509 = 13 * 3600 + 5 * 60 + 9;

// Positions in a VString count from 1, so the loop runs up to and including the length. The cast
// drops the upper half of each UTF-16 unit, so compare only ASCII texts this way.
std::string Narrow(VString& string) {
  std::string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position)
    text.push_back(static_cast<char>(string.GetCharAt(position)));
  return text;
}

void Put(VString& string, const std::string& text) {
  string.SetFromCString8(text.c_str(), 1);
}

// A string list image in the machine's order: the count, then count-byte
// texts.
std::vector<uint8_t> ListImage(const std::vector<std::string>& items) {
  // The first two bytes are reserved for the count, which is copied in below as a native 16-bit
  // integer. {"L1", "L2", "L3"} gives 2 + 3 x (1 + 2) = 11 bytes.
  std::vector<uint8_t> image(2);
  const auto count = static_cast<int16_t>(items.size());
  std::memcpy(image.data(), &count, sizeof count);
  for (const std::string& item : items) {
    // The length has one byte, so an item may hold at most 255 characters; a longer one would wrap
    // and shift every item after it.
    image.push_back(static_cast<uint8_t>(item.size()));
    image.insert(image.end(), item.begin(), item.end());
  }
  return image;
}

/// The stand-in host with its formatting routines, the environment, and a
/// Talo and a Lumo area. The plug-in's resource file is replaced by lists
/// that tell the Talo list from the other one and each separator from the
/// next, unless a test asks for the shipped file.
class DisplayFormatterTest : public ::testing::Test {
 protected:
  // The session comes first and the environment is made anew within it. The lists go in last, once
  // they are filled, so the formatter cannot meet a half-built file.
  void SetUp() override {
    w32::hooks::ResetLocales();
    session_.emplace(host_);
    delete gEnvironment;
    gEnvironment = new VEnvironment();
    // Must be read before the swap at the end, or TearDown and UseShippedResources would have
    // nothing to go back to.
    shippedFile_ = GetPlugInResourceFile();
    image_ = gMemoryManager->NewHandle(0, 0);
    lists_.emplace(image_, true);
    // Each item names its own list and number, so "[T3]" in a result can only come from item 3 of
    // the Talo list.
    AddList(DisplayFormatter::kBuiltInFormats, {"L1", "L2", "L3"});
    AddList(DisplayFormatter::kTaloBuiltInFormats, {"T1", "T2", "T3"});
    AddList(DisplayFormatter::kSeparatorsBeforeTime, {" <1> ", " <2> ", " <3> ", " <4> ", " <5> "});
    SetPlugInResourceFile(&*lists_);
  }

  // Undoes SetUp from the outside in. The global file pointer is put back before the lists it
  // points to are destroyed, and the lists go before the handle they were built on.
  void TearDown() override {
    SetPlugInResourceFile(shippedFile_);
    lists_.reset();
    gMemoryManager->DisposeHandle(image_);
    delete gEnvironment;
    // SetUp deletes whatever this pointer holds, so leaving the old address here would make the
    // next test delete it twice.
    gEnvironment = nullptr;
    ReleaseHostFormatters();
    session_.reset();
    w32::hooks::ResetLocales();
  }

  // A failed ASSERT leaves only this function, so SetUp still runs to its end; GoogleTest then
  // skips the test body because of the fatal failure.
  void AddList(int16_t id, const std::vector<std::string>& items) {
    const std::vector<uint8_t> image = ListImage(items);
    ASSERT_EQ(lists_->AddResource(kStringListType, id, nullptr, image.data(),
                                  static_cast<int32_t>(image.size())),
              id);
  }

  // The small lists stay alive until TearDown, which sets the same shipped file once more without
  // harm.
  void UseShippedResources() { SetPlugInResourceFile(shippedFile_); }

  TestCellArea& Area(bool talo) { return talo ? talo_ : lumo_; }

  // Sets the one field under test and leaves the others as the constructor made them.
  static CellAttributes Numeric(uint16_t format) {
    CellAttributes formats;
    formats.numericFormat = format;
    return formats;
  }
  static CellAttributes DateTime(uint16_t code) {
    CellAttributes formats;
    formats.dateTimeFormat = code;
    return formats;
  }

  // Declared before the session that is built on it, so it also outlives the session if members
  // are destroyed without TearDown.
  standin::StandInHost host_;
  std::optional<HostSession> session_;
  // Borrowed: the fixture only puts it back and does not delete it.
  VResourceFile* shippedFile_ = nullptr;
  VMemoryHandle image_{};
  std::optional<VMemoryResourceSet> lists_;
  // Both areas are constructed with the fixture, before SetUp opens the session and creates the
  // environment.
  TestCellArea talo_{TestCellArea::kTaloWindowId};
  TestCellArea lumo_{kLumoWindowId};
};

TEST_F(DisplayFormatterTest, NumbersTakeTheirSignAndTheAreasFormatText) {
  VUniStr31 custom;
  Put(custom, "#.0");
  for (bool talo : {true, false}) {
    // Custom numbers start at 256 and each area has its own table, so the first text gets 256 in
    // both. That also leaves 300 free to serve as a custom number with no format.
    ASSERT_EQ(Area(talo).GetDisplayFormatTable().AddByText(custom), 256);
  }
  struct Case {
    const char* what;
    double value;
    uint16_t format;
    const char* talo;
    const char* lumo;
    int16_t sign;
  };
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Negative zero passes value >= 0 and equals 0, so its class is zero although its text keeps the
  // minus. Not-a-number fails value >= 0 and lands in the negative class. Format 200 is below 256
  // and so is looked up in the built-in list, which has three items; the format text stays empty
  // and the plain number is shown.
  const Case kCases[] = {
      {"negative, unset", -0.5, kUnset, "-0.5", "-0.5", -1},
      {"zero", 0.0, kUnset, "0", "0", 0},
      {"negative zero", -0.0, kUnset, "-0", "-0", 0},
      {"not a number", kNaN, kUnset, "NaN", "NaN", -1},
      {"format 0", 1234.5, 0, "1234.5", "1234.5", 1},
      {"custom format absent", 1234.5, 300, "1234.5", "1234.5", 1},
      {"custom format", 1234.5, 256, "1234.5[#.0]", "1234.5[#.0]", 1},
      {"built-in format by area", 1234.5, 3, "1234.5[T3]", "1234.5[L3]", 1},
      {"built-in item past the list", 7.0, 200, "7", "7", 1},
      {"a formatted negative", -2.0, 1, "-2[T1]", "-2[L1]", -1},
  };
  for (bool talo : {true, false}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + (talo ? " (Talo)" : " (Lumo)"));
      VUniStr255 out;
      Put(out, "stale");
      EXPECT_EQ(DisplayFormatter::FormatNumber(Numeric(c.format), Area(talo), c.value, out),
                c.sign);
      EXPECT_EQ(Narrow(out), talo ? c.talo : c.lumo);
    }
  }
}

TEST_F(DisplayFormatterTest, ABuiltInFormatGoesToTheHostsNumberRoutine) {
  std::vector<std::pair<std::string, std::string>> seen;
  // Records what the host is asked. The formatter hands over the number already written as plain
  // text, "2.25", together with the format text "T3", and not the double itself.
  host_.SetNumberFormatter([&](const std::string& text, const std::string& format) {
    seen.emplace_back(text, format);
    return "<" + text + ">";
  });
  VUniStr255 out;
  EXPECT_EQ(DisplayFormatter::FormatNumber(Numeric(3), talo_, 2.25, out), 1);
  EXPECT_EQ(Narrow(out), "<2.25>");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, "2.25");
  EXPECT_EQ(seen[0].second, "T3");

  // Without a format text the host is not asked.
  for (uint16_t format : {kUnset, uint16_t{0}, uint16_t{300}}) {
    DisplayFormatter::FormatNumber(Numeric(format), talo_, 2.25, out);
    EXPECT_EQ(Narrow(out), "2.25");
  }
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(DisplayFormatterTest, IntegersAndTextsTakeTheirFormats) {
  struct IntegerCase {
    int32_t value;
    uint16_t format;
    const char* expected;
    int16_t sign;
  };
  // The sign class comes from the integer, not from the text, so 42 answers 1 with or without a
  // format.
  const IntegerCase kIntegers[] = {
      {-7, kUnset, "-7", -1}, {0, kUnset, "0", 0}, {42, 2, "42[T2]", 1}, {42, 0, "42", 1},
  };
  for (const IntegerCase& c : kIntegers) {
    SCOPED_TRACE(c.value);
    VUniStr255 out;
    EXPECT_EQ(DisplayFormatter::FormatInteger(Numeric(c.format), talo_, c.value, out), c.sign);
    EXPECT_EQ(Narrow(out), c.expected);
  }

  struct TextCase {
    uint16_t format;
    bool talo;
    const char* expected;
  };
  // The host marks text formats with braces and number formats with square brackets, so a text
  // sent to the number routine would be noticed.
  const TextCase kTexts[] = {
      {kUnset, true, "abc"}, {0, true, "abc"}, {1, true, "abc{T1}"}, {1, false, "abc{L1}"},
  };
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.format);
    CellAttributes formats;
    formats.stringFormat = c.format;
    VUniStr31 text;
    Put(text, "abc");
    VUniStr255 out;
    EXPECT_EQ(DisplayFormatter::FormatText(formats, Area(c.talo), text, out), 1);
    EXPECT_EQ(Narrow(out), c.expected);
    Put(out, "stale");
    // FormatCharacters copies the characters into the output and then formats it in place, with
    // the same string as source and target. It must therefore give what FormatText gives from a
    // separate source.
    EXPECT_EQ(DisplayFormatter::FormatCharacters(formats, Area(c.talo), u"abc", 3, out), 1);
    EXPECT_EQ(Narrow(out), c.expected);
  }
}

TEST_F(DisplayFormatterTest, BooleansSplitAFormatTextAtItsFirstSemicolon) {
  struct Case {
    const char* formatText;  // null: the format number alone
    uint16_t format;
    const char* whenTrue;
    const char* whenFalse;
  };
  // In "Ja;Nein;Vielleicht" the first semicolon is at position 3: positions 1 to 2 give "Ja", and
  // everything from 4 on gives "Nein;Vielleicht". In ";Off" it is at 1, so zero characters are
  // kept for true. "Oui" has none, so both texts of the environment stay, even for true.
  const Case kCases[] = {
      {"Yes;No", 0, "Yes", "No"},
      {"Ja;Nein;Vielleicht", 0, "Ja", "Nein;Vielleicht"},
      {";Off", 0, "", "Off"},
      {"Oui", 0, "True", "False"},
      {nullptr, 0, "True", "False"},
      {nullptr, kUnset, "True", "False"},
      {nullptr, 300, "True", "False"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.formatText ? c.formatText : std::to_string(c.format));
    // A fresh area for each case keeps the custom formats of earlier cases out of the table.
    TestCellArea area;
    CellAttributes formats;
    formats.booleanFormat = c.format;
    if (c.formatText) {
      VUniStr31 text;
      Put(text, c.formatText);
      // Replaces the number from the case, which counts only when there is no format text.
      formats.booleanFormat = area.GetDisplayFormatTable().AddByText(text);
    }
    VUniStr255 out;
    EXPECT_EQ(DisplayFormatter::FormatBoolean(formats, area, true, out), 1);
    EXPECT_EQ(Narrow(out), c.whenTrue);
    EXPECT_EQ(DisplayFormatter::FormatBoolean(formats, area, false, out), 1);
    EXPECT_EQ(Narrow(out), c.whenFalse);
  }
}

TEST_F(DisplayFormatterTest, DateCodesShowAStyleANameOrANumber) {
  VDate march7th;
  march7th.SetFromDayNumber(kMarch7th2001);
  struct Case {
    uint16_t code;
    const char* expected;  // the stand-in writes dates as D/M/YYYY [style]
  };
  // Style 0 is written without brackets, which tells codes 0 and unset from code 1. Code numbers
  // and styles differ: code 4 gives style 7. Codes 12 to 16 include a time for timestamps, but a
  // plain date shows its date part alone. From 17 on there is neither a style nor a name or
  // number, so the cleared output stays empty.
  const Case kCases[] = {
      {kUnset, "7/3/2001"},     {0, "7/3/2001"},          {1, "7/3/2001 [1]"},
      {14, "7/3/2001 [1]"},     {2, "7/3/2001 [2]"},      {13, "7/3/2001 [2]"},
      {3, "7/3/2001 [3]"},      {12, "7/3/2001 [3]"},     {4, "7/3/2001 [7]"},
      {16, "7/3/2001 [7]"},     {5, "7/3/2001 [5]"},      {15, "7/3/2001 [5]"},
      {6, "7/3/2001 [6]"},      {7, "Wednesday"},         {8, "7"},
      {9, "March"},             {10, "3"},                {11, "2001"},
      {17, ""},                 {21, ""},                 {22, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    VUniStr255 out;
    Put(out, "stale");
    EXPECT_EQ(DisplayFormatter::FormatDate(DateTime(c.code), talo_, march7th, out), 1);
    EXPECT_EQ(Narrow(out), c.expected);
  }

  // The weekday comes from the date itself; Sunday is day 0.
  VDate sunday;
  sunday.SetFromDayNumber(kMarch4th2001);
  VUniStr255 out;
  DisplayFormatter::FormatDate(DateTime(7), talo_, sunday, out);
  EXPECT_EQ(Narrow(out), "Sunday");
  // January is LOCALE_SMONTHNAME1 itself, so + 2 is March. The loop above has already shown
  // "March", so this passes only if the name is looked up again on each call. The fixture resets
  // the locale afterwards.
  w32::hooks::SetLocaleInfo(w32::LOCALE_SMONTHNAME1 + 2, "mars");
  DisplayFormatter::FormatDate(DateTime(9), talo_, march7th, out);
  EXPECT_EQ(Narrow(out), "mars");
}

TEST_F(DisplayFormatterTest, TimesTakeStylesOneToFiveFromCodes17To21) {
  struct Case {
    uint16_t code;
    const char* expected;  // the stand-in writes H:MM:SS [style]
  };
  // The style is code - 17 + 1, so 18 gives 2 and 21 gives 5. Codes outside 17 to 21, date codes
  // such as 4 among them, fall back to style 0, which has no brackets.
  const Case kCases[] = {
      {kUnset, "1:00:00"}, {0, "1:00:00"},      {4, "1:00:00"},      {17, "1:00:00 [1]"},
      {18, "1:00:00 [2]"}, {21, "1:00:00 [5]"}, {22, "1:00:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    VUniStr255 out;
    EXPECT_EQ(DisplayFormatter::FormatTime(DateTime(c.code), talo_, 3600, out), 1);
    EXPECT_EQ(Narrow(out), c.expected);
  }
}

TEST_F(DisplayFormatterTest, TimestampsShowTheDateThenBySomeCodesASeparatorAndTheTime) {
  const int64_t march7th = kMarch7th2001 * kSecondsPerDay + kAt130509;
  struct Case {
    const char* what;
    int64_t seconds;
    uint16_t code;
    const char* expected;
    int16_t sign;
  };
  // Code 16 takes separator item 16 - 11 = 5, date style 7 and time style 3; codes up to 11 and
  // unset take item 1. For -1 the division gives day 0 and rest -1, which becomes day -1 and 86399
  // seconds, or 23:59:59. The earliest timestamp leaves rest -55808, which becomes 30592, or
  // 8:29:52.
  const Case kCases[] = {
      {"code 16", march7th, 16, "7/3/2001 [7] <5> 13:05:09 [3]", 1},
      {"code 2: the date alone", march7th, 2, "7/3/2001 [2]", 1},
      {"code 0", march7th, 0, "7/3/2001 [1] <1> 13:05:09 [1]", 1},
      {"unset", march7th, kUnset, "7/3/2001 [1] <1> 13:05:09 [1]", 1},
      {"code 1: the date alone", march7th, 1, "7/3/2001 [1]", 1},
      {"code 12", march7th, 12, "7/3/2001 [3] <1> 13:05:09 [5]", 1},
      {"code 13", march7th, 13, "7/3/2001 [2] <2> 13:05:09 [5]", 1},
      {"code 14", march7th, 14, "7/3/2001 [1] <3> 13:05:09 [1]", 1},
      {"code 15", march7th, 15, "7/3/2001 [5] <4> 13:05:09 [5]", 1},
      {"weekday", march7th, 7, "Wednesday", 1},
      {"day", march7th, 8, "7", 1},
      {"a time-only code shows nothing", march7th, 18, "", 1},
      {"31 December of a leap year", kDecember31st2004 * kSecondsPerDay + 36000, 0,
       "31/12/2004 [1] <1> 10:00:00 [1]", 1},
      {"midnight at the start of year 0", 0, 0, "1/1/0000 [1] <1> 0:00:00 [1]", 0},
      {"a second before it", -1, 0, "31/12/-001 [1] <1> 23:59:59 [1]", -1},
      // Days beyond the calendar show no date; the time of day still shows.
      {"the earliest timestamp", std::numeric_limits<int64_t>::min(), 0,
       "0/0/0000 [1] <1> 8:29:52 [1]", -1},
      {"the latest timestamp", std::numeric_limits<int64_t>::max(), 0,
       "0/0/0000 [1] <1> 15:30:07 [1]", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VUniStr255 out;
    Put(out, "stale");
    // The sign class follows the whole count of seconds, not the part shown, so only the very
    // start of year 0 answers zero.
    EXPECT_EQ(DisplayFormatter::FormatTimestamp(DateTime(c.code), talo_, c.seconds, out), c.sign);
    EXPECT_EQ(Narrow(out), c.expected);
  }
}

TEST_F(DisplayFormatterTest, ValuesGoToTheOperationOfTheirKind) {
  const uint8_t bytes[] = {1, 2, 3};
  VBlobValue blob(bytes, 3);
  VNull null;
  VReal real(3600.0);
  VLong integer(5);
  VShort shortInteger(-5);
  VBoolean boolean(1);
  VTime time(3600);
  VDate date;
  date.SetFromDayNumber(kMarch7th2001);
  VLongLong timestamp(kMarch7th2001 * kSecondsPerDay + kAt130509);
  VUniStr31 text;
  Put(text, "abc");

  struct Case {
    const char* what;
    VValue* value;
    bool realsAsTimes;
    const char* expected;
    int16_t sign;
  };
  // A blob and a null have no text, so they empty the output and answer 1. The real 3600 is a
  // number or one o'clock depending on the flag alone, while the integers ignore the flag.
  const Case kCases[] = {
      {"a blob", &blob, false, "", 1},
      {"a null value", &null, false, "", 1},
      {"a real", &real, false, "3600[T1]", 1},
      {"a real as a time", &real, true, "1:00:00 [2]", 1},
      {"a 32-bit integer", &integer, false, "5[T1]", 1},
      {"a 16-bit integer", &shortInteger, false, "-5[T1]", -1},
      {"a boolean", &boolean, false, "True", 1},
      {"a time", &time, false, "1:00:00 [2]", 1},
      {"a date", &date, false, "", 1},
      {"a text", &text, false, "abc{T1}", 1},
      {"a timestamp", &timestamp, false, "", 1},
  };
  CellAttributes formats;
  formats.numericFormat = 1;
  formats.stringFormat = 1;
  formats.dateTimeFormat = 18;  // a time style, no date
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    formats.realsAsTimes = c.realsAsTimes ? 1 : 0;
    VUniStr255 out;
    Put(out, "stale");
    EXPECT_EQ(DisplayFormatter::FormatValue(formats, talo_, *c.value, out), c.sign);
    EXPECT_EQ(Narrow(out), c.expected);
  }

  // Under code 18 a date and a timestamp both came out empty with sign 1, just like a blob. Code 8
  // shows the day of the month, which proves that each reaches its own operation.
  formats.dateTimeFormat = 8;
  VUniStr255 out;
  DisplayFormatter::FormatValue(formats, talo_, date, out);
  EXPECT_EQ(Narrow(out), "7");
  DisplayFormatter::FormatValue(formats, talo_, timestamp, out);
  EXPECT_EQ(Narrow(out), "7");
}

TEST_F(DisplayFormatterTest, TheShippedListsHoldTheFormatsAndSpaces) {
  UseShippedResources();
  // These tie the numbers in the resource header to those in the formatter at compile time, so
  // changing one side alone stops the build.
  static_assert(kStrDisplayFormats == DisplayFormatter::kBuiltInFormats);
  static_assert(kStrTaloDisplayFormats == DisplayFormatter::kTaloBuiltInFormats);
  static_assert(kStrTimestampSeparators == DisplayFormatter::kSeparatorsBeforeTime);
  // Both shipped lists must begin with these six texts in this order. List items count from 1 and
  // the array from 0, hence format - 1 below.
  const char* kFormats[] = {"0", "0.00", "###,##0", "###,##0.00", "0%", "0.00%"};
  for (bool talo : {true, false}) {
    for (uint16_t format = 1; format <= 6; ++format) {
      SCOPED_TRACE(format);
      VUniStr255 out;
      DisplayFormatter::FormatNumber(Numeric(format), Area(talo), 1.5, out);
      EXPECT_EQ(Narrow(out), std::string("1.5[") + kFormats[format - 1] + "]");
    }
  }
  // These codes show both a date and a time, and between them they use all five separator items.
  for (uint16_t code : {0, 12, 13, 14, 15, 16}) {
    SCOPED_TRACE(code);
    VUniStr255 out;
    DisplayFormatter::FormatTimestamp(DateTime(code), talo_, kMarch7th2001 * kSecondsPerDay + 60,
                                      out);
    const std::string text = Narrow(out);
    // The date text ends in "]" and the time begins with "0:01:00", so a match means the separator
    // is exactly one space.
    EXPECT_NE(text.find("] 0:01:00"), std::string::npos) << text;
  }
}

TEST_F(DisplayFormatterTest, ClearFormatsZeroesTheFiveFormatsOnly) {
  CellAttributes formats;
  // The flag and the size get values other than 0, so clearing too much would be noticed.
  formats.realsAsTimes = 1;
  formats.size = 12;
  DisplayFormatter::ClearFormats(formats);
  EXPECT_EQ(formats.numericFormat, 0);
  EXPECT_EQ(formats.stringFormat, 0);
  EXPECT_EQ(formats.booleanFormat, 0);
  EXPECT_EQ(formats.dateTimeFormat, 0);
  EXPECT_EQ(formats.pictureFormat, 0);
  EXPECT_EQ(formats.realsAsTimes, 1);
  EXPECT_EQ(formats.size, 12);
  // The font was not set here, so it must still be unset and not 0.
  EXPECT_EQ(formats.font, kUnset);
}

}  // namespace

}  // namespace display_formatter_test
