// The text paths of the scalar, time and date values: their text through
// the string's setters and formats, and their value from a text.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "testing/cross/TextTestFixtures.h"

namespace vscalar_text_test {

namespace {

using text_test::Put;
using text_test::Text;

// Dates are written by the stand-in host as day/month/year, so the locale
// reads them back in that order.
class VScalarTextTest : public text_test::HostTextTest {
 protected:
  // The day-first environment has to be started after the base has run, since the base starts one
  // with default settings that would replace it.
  void SetUp() override {
    HostTextTest::SetUp();
    StartEnvironment({{w32::LOCALE_ILDATE, "1"}});
  }
};

TEST_F(VScalarTextTest, TextOfEveryKind) {
  // The time and date cases refer to these two locals, so they are declared ahead of the table and
  // outlive the values built from it. 3661 seconds are 1 hour, 1 minute and 1 second, hence
  // 1:01:01.
  int32_t seconds = 3661;
  VDateRecord date{29, 2, 2000};
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    std::u16string text;
    std::u16string formatted;  // with the format "f"
  };
  // A boolean holding 2 counts as true. Booleans, times and dates take the host's text format in
  // braces, while the numeric kinds take its number format in brackets.
  const Case kCases[] = {
      {"boolean 2", [] { return new VBoolean(2); }, u"True", u"True{f}"},
      {"boolean 0", [] { return new VBoolean(0); }, u"False", u"False{f}"},
      {"16-bit", [] { return new VShort(-5); }, u"-5", u"-5[f]"},
      {"32-bit", [] { return new VLong(INT32_MIN); }, u"-2147483648", u"-2147483648[f]"},
      {"real", [] { return new VReal(1e20); }, u"1E+020", u"1E+020[f]"},
      {"real 0.1", [] { return new VReal(0.1); }, u"0.1", u"0.1[f]"},
      {"64-bit", [] { return new VLongLong(INT64_MIN); }, u"-9223372036854775808",
       u"-9223372036854775808[f]"},
      {"time over storage", [&] { return new VTimeRef(&seconds, false); }, u"1:01:01",
       u"1:01:01{f}"},
      {"date over storage", [&] { return new VDateRef(&date, false); }, u"29/2/2000",
       u"29/2/2000{f}"},
  };
  VUniStr15 format;
  Put(format, u"f");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    VUniStr63 text;
    // The string starts out null so that the check below shows GetText making it not null again.
    text.SetNull(true);
    value->GetText(text, nullptr);
    EXPECT_EQ(Text(text), c.text);
    EXPECT_FALSE(text.IsNull());
    // The string still holds the unformatted text here, so a match also proves that the second
    // call replaces it.
    value->GetText(text, &format);
    EXPECT_EQ(Text(text), c.formatted);
  }
}

// What a value writes, a fresh value of its kind reads back.
TEST_F(VScalarTextTest, RoundTrips) {
  struct Case {
    const char* name;
    std::function<VValue*()> make;
  };
  // The extremes matter most: the lowest integers have no positive counterpart of the same width,
  // so a parser that built the magnitude first and negated it last could lose them. The reals fit
  // in the 14 digits that are written, otherwise they would not come back equal.
  const Case kCases[] = {
      {"true", [] { return new VBoolean(1); }},
      {"false", [] { return new VBoolean(0); }},
      {"16-bit lowest", [] { return new VShort(INT16_MIN); }},
      {"32-bit lowest", [] { return new VLong(INT32_MIN); }},
      {"32-bit highest", [] { return new VLong(INT32_MAX); }},
      {"32-bit 0", [] { return new VLong(0); }},
      {"real", [] { return new VReal(-2.5); }},
      {"real 0.1", [] { return new VReal(0.1); }},
      {"real 1e20", [] { return new VReal(1e20); }},
      {"real 1e-5", [] { return new VReal(1e-5); }},
      {"real 14 digits", [] { return new VReal(12345.678901234); }},
      {"64-bit lowest", [] { return new VLongLong(INT64_MIN); }},
      {"64-bit highest", [] { return new VLongLong(INT64_MAX); }},
      {"date", [] { return new VDate({29, 2, 2000}); }},
      {"date of 31 December of a leap year", [] { return new VDate({31, 12, 2004}); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    VUniStr63 text;
    value->GetText(text, nullptr);
    // Cloning is a way to get a second value of the same kind without knowing which. It is then
    // cleared and made null so that the number and the state checked below have to come from the
    // text; for 0 and false, which a cleared value may equal anyway, the null check is the one
    // that tells.
    std::unique_ptr<VValue> back(value->Clone());
    back->Clear();
    back->SetNull(true);
    back->SetFromString(text);
    EXPECT_FALSE(back->IsNull());
    EXPECT_EQ(back->Compare(*value, false), 0) << std::string(Text(text).begin(), Text(text).end());
  }
}

TEST_F(VScalarTextTest, SetFromStringParsesByKind) {
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    std::u16string text;
    double number;
  };
  int32_t seconds = 0;
  // The 16-bit value keeps the low 16 bits, 70000 - 65536 = 4464, whereas the 32-bit one stops at
  // its highest number. In "1:30" the skipped colon leaves the digits 130, so the result is 130
  // seconds and not 90; "90.7" loses its fraction.
  const Case kCases[] = {
      {"16-bit cut", [] { return new VShort(); }, u"70000", 4464},
      {"32-bit saturated", [] { return new VLong(); }, u"99999999999", 2147483647},
      {"real", [] { return new VReal(); }, u"1.5e2", 150},
      {"64-bit", [] { return new VLongLong(); }, u"-12", -12},
      {"boolean", [] { return new VBoolean(); }, u"TRUE", 1},
      {"boolean of no boolean text", [] { return new VBoolean(1); }, u"yes", 0},
      // A time over storage takes the text's real: the colon is skipped.
      {"time over storage", [&] { return new VTimeRef(&seconds, false); }, u"90.7", 90},
      {"time over storage of a clock text", [&] { return new VTimeRef(&seconds, false); },
       u"1:30", 130},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    VUniStr31 text;
    Put(text, c.text);
    // Starting from null shows that any text which is itself not null, even one the kind cannot
    // read, makes the value not null.
    value->SetNull(true);
    value->SetFromString(text);
    // GetReal serves as the common reading for all the kinds, with a boolean answering 1 or 0.
    EXPECT_DOUBLE_EQ(value->GetReal(), c.number);
    EXPECT_FALSE(value->IsNull());
  }
}

// A null text makes the value null and leaves its number, except for the
// boolean, which stores the null text's false all the same.
TEST_F(VScalarTextTest, ANullTextMakesTheValueNull) {
  VUniStr15 text;
  // The characters stay "True" under the null flag. If the boolean looked at them it would end as
  // 1, so its expected 0 shows that the flag decides.
  Put(text, u"True");
  text.SetNull(true);
  int32_t seconds = 60;
  VDateRecord record{4, 3, 2005};
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    double number;
  };
  const Case kCases[] = {
      {"boolean", [] { return new VBoolean(1); }, 0},
      {"16-bit", [] { return new VShort(7); }, 7},
      {"32-bit", [] { return new VLong(7); }, 7},
      {"real", [] { return new VReal(7.5); }, 7.5},
      {"64-bit", [] { return new VLongLong(7); }, 7},
      {"time over storage", [&] { return new VTimeRef(&seconds, false); }, 60},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> value(c.make());
    value->SetFromString(text);
    EXPECT_TRUE(value->IsNull());
    EXPECT_DOUBLE_EQ(value->GetReal(), c.number);
  }
  // The date is checked apart from the table because its result is looked up in the record behind
  // it, not through GetReal.
  VDateRef date(&record, false);
  date.SetFromString(text);
  EXPECT_TRUE(date.IsNull());
  EXPECT_EQ(record.year, 2005);
}

TEST_F(VScalarTextTest, ADateFromATextIsNormalised) {
  struct Case {
    std::u16string text;
    int16_t day, month, year;
  };
  // February 2001 has 28 days, so the 30th runs on by two days to 2 March. Month 13 of 2001
  // becomes January 2002. The year 05 is below the host's pivot of 30 and so becomes 2005.
  const Case kCases[] = {
      {u"30/2/2001", 2, 3, 2001},
      {u"31/12/2004", 31, 12, 2004},
      {u"5/13/2001", 5, 1, 2002},
      {u"2/3/05", 2, 3, 2005},
      {u"not a date", 0, 0, 0},  // the zero date stays
      {u"3/4", 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    VUniStr31 text;
    Put(text, c.text);
    // The date starts as a valid one, so the zeros expected for unreadable text show that it was
    // overwritten and not left alone.
    VDate date({1, 1, 1999});
    date.SetNull(true);
    date.SetFromString(text);
    // Unreadable text still makes the value not null; the zero date is the sign that nothing could
    // be read.
    EXPECT_FALSE(date.IsNull());
    VDateRecord record;
    date.GetDate(record);
    EXPECT_EQ(record.day, c.day);
    EXPECT_EQ(record.month, c.month);
    EXPECT_EQ(record.year, c.year);
  }
}

}  // namespace

}  // namespace vscalar_text_test
