/*
 * Checks how a string value converts to and from other values: which texts count as true, which
 * kind a typed text is taken for, and how numbers, dates, booleans and null pass in and out of a
 * string. The tests put a text into a string, run a conversion and read the result back through
 * its kind, its number or its text. Table rows carry their expectation, and the trace set for a
 * row names it when a check fails. The fixtures supply the locale or the host on which parsing and
 * formatting depend, so a changed locale changes what the same text means.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "testing/cross/TextTestFixtures.h"

namespace vstring_values_test {

namespace {

using text_test::Put;
using text_test::Text;

// Cuts each UTF-16 unit down to one char, which keeps ASCII only. That is enough here, since it
// labels trace lines and the table texts are ASCII.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class VStringValuesBoolean : public text_test::LocaleTest {};

// Exact texts only, whatever their case: the comparison's wildcard does not
// make a boolean of "@" or "T@".
TEST_F(VStringValuesBoolean, OnlyTheTextForTrueIsTrue) {
  struct Case {
    std::u16string text;
    bool value;
  };
  // The false rows include near misses: a prefix ("Tru"), a trailing space ("True ") and a number
  // that is not zero ("1").
  const Case kCases[] = {
      {u"True", true},  {u"TRUE", true},   {u"true", true},  {u"False", false},
      {u"@", false},    {u"T@", false},    {u"Tru", false},  {u"True ", false},
      {u"1", false},    {u"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    VUniStr31 text;
    Put(text, c.text);
    EXPECT_EQ(text.GetBoolean(), c.value);
  }
}

TEST_F(VStringValuesBoolean, SetBooleanWritesTheTexts) {
  VMacStr15 text;
  // Starting from null makes the later IsNull check prove that SetBoolean clears the flag.
  text.SetNull(true);
  text.SetBoolean(true);
  EXPECT_EQ(Text(text), u"True");
  EXPECT_FALSE(text.IsNull());
  text.SetBoolean(false);
  EXPECT_EQ(Text(text), u"False");
}

class VStringValuesToValue : public text_test::LocaleTest {
 protected:
  // Holds copies of what the tests compare, because the value they come from may be deleted before
  // the guess is returned.
  struct Guess {
    VValueKind kind;
    double number;  // GetReal of the new value
  };
  // ToValue(false) gives back either a new value, which the caller must delete, or the string
  // itself. Kind and number are read while both are still alive.
  static Guess GuessOf(const std::u16string& typed) {
    VUniStr255 text;
    Put(text, typed);
    VValue* value = text.ToValue(false);
    Guess guess{value->GetKind(), value->GetReal()};
    // The string is a local variable, so it must not be deleted when ToValue hands it back.
    if (value != &text) delete value;
    return guess;
  }
};

TEST_F(VStringValuesToValue, TheKindATypedTextStandsFor) {
  struct Case {
    std::u16string text;
    VValueKind kind;
    double number;
  };
  // Eight digits still give a 32-bit value and nine give a real, although 123456789 would fit in
  // 32 bits. Times count seconds since midnight: 10:30 is 10 * 3600 + 30 * 60 = 37800, and 5 PM is
  // 17 * 3600 = 61200. An exponent needs digits and may appear once, with one sign.
  const Case kCases[] = {
      {u"123", kLongKind, 123},
      {u"-5", kLongKind, -5},
      {u"+5", kLongKind, 5},
      {u"12,345", kLongKind, 12345},
      {u"12345678", kLongKind, 12345678},
      {u"123456789", kRealKind, 123456789},  // 9 characters
      {u"1.5", kRealKind, 1.5},
      {u".5", kRealKind, 0.5},
      {u"1e5", kRealKind, 100000},
      {u"1.5e-2", kRealKind, 0.015},
      {u"1 000", kLongKind, 1000},
      {u"10:30", kTimeKind, 37800},
      {u"5 PM", kTimeKind, 61200},
      {u"TRUE", kBooleanKind, 1},
      {u"false", kBooleanKind, 0},
      {u"abc", kTextKind, 0},
      {u"1e", kTextKind, 0},
      {u"1e5e5", kTextKind, 0},
      {u"1e+-5", kTextKind, 0},
      {u"1.2.3", kTextKind, 0},
      {u"2/30/2005", kTextKind, 0},  // no such day
      {u"@", kTextKind, 0},
      {u"T@", kTextKind, 0},
      {u"", kTextKind, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    const Guess guess = GuessOf(c.text);
    EXPECT_EQ(guess.kind, c.kind);
    // For a text that stays text only the kind matters; the 0 in those rows is a filler.
    if (c.kind != kTextKind) {
      EXPECT_DOUBLE_EQ(guess.number, c.number);
    }
  }
}

TEST_F(VStringValuesToValue, ADateIsAValidDateInTheLocalesOrder) {
  VUniStr31 text;
  Put(text, u"3/4/2005");
  std::unique_ptr<VValue> value(text.ToValue(false));
  ASSERT_EQ(value->GetKind(), kDateKind);
  VDateRecord date;
  value->GetDate(date);
  // Day and month differ, so reading them in the wrong order would show: 3/4/2005 is the fourth
  // day of March.
  EXPECT_EQ(date.day, 4);
  EXPECT_EQ(date.month, 3);
  EXPECT_EQ(date.year, 2005);
  EXPECT_FALSE(value->IsNull());
}

TEST_F(VStringValuesToValue, GermanLocale) {
  // The point is now both the grouping mark and the date separator. So 1.234 must come out as the
  // number 1234, while 3.4.2005 must come out as a date.
  StartEnvironment({{w32::LOCALE_SDECIMAL, ","},
                    {w32::LOCALE_STHOUSAND, "."},
                    {w32::LOCALE_SDATE, "."},
                    {w32::LOCALE_ILDATE, "1"}});
  struct Case {
    std::u16string text;
    VValueKind kind;
    double number;
  };
  const Case kCases[] = {
      {u"3.4.2005", kDateKind, 0},
      {u"1.234", kLongKind, 1234},
      {u"1,5", kRealKind, 1.5},
      {u"1.234,5", kRealKind, 1234.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    const Guess guess = GuessOf(c.text);
    EXPECT_EQ(guess.kind, c.kind);
    // The date row checks the kind only; its 0 is not compared.
    if (c.kind != kDateKind) {
      EXPECT_DOUBLE_EQ(guess.number, c.number);
    }
  }
}

TEST_F(VStringValuesToValue, ATextOfNoKindIsItselfOrItsClone) {
  VUniStr31 text;
  Put(text, u"abc");
  // Without a clone asked for, the caller gets the string's own address and owns nothing new. With
  // true it gets a separate object that it has to delete.
  EXPECT_EQ(text.ToValue(false), &text);
  std::unique_ptr<VValue> clone(text.ToValue(true));
  ASSERT_NE(clone.get(), &text);
  ASSERT_EQ(clone->GetKind(), kTextKind);
  EXPECT_EQ(Text(static_cast<VString&>(*clone)), u"abc");
}

class VStringValuesProtocol : public text_test::HostTextTest {};

TEST_F(VStringValuesProtocol, DestinationsParseTheString) {
  struct Case {
    const char* name;
    std::u16string text;
    // A factory rather than a value, because each row needs two fresh destinations of its type.
    std::function<VValue*()> make;
    double number;
  };
  // A fraction is cut off toward zero, so -12.9 gives -12. The 16-bit value keeps the low 16 bits:
  // 70000 - 65536 = 4464. The 64-bit row is -2^63, which a double holds exactly.
  const Case kCases[] = {
      {"32-bit", u"-12.9", [] { return new VLong(); }, -12},
      {"16-bit", u"70000", [] { return new VShort(); }, 4464},
      {"real", u"1.5e2", [] { return new VReal(); }, 150},
      {"64-bit", u"-9223372036854775808", [] { return new VLongLong(); }, -9223372036854775808.0},
      {"boolean", u"true", [] { return new VBoolean(); }, 1},
      {"text", u"text", [] { return new VUniStr15(); }, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniStr31 text;
    Put(text, c.text);
    std::unique_ptr<VValue> converted(c.make());
    std::unique_ptr<VValue> copied(c.make());
    // Only the ConvertTo destination starts out null, so the last check of the loop shows that
    // ConvertTo clears the flag.
    converted->SetNull(true);
    text.ConvertTo(*converted);
    text.CopyTo(*copied);
    EXPECT_DOUBLE_EQ(converted->GetReal(), c.number);
    EXPECT_DOUBLE_EQ(copied->GetReal(), c.number);
    EXPECT_FALSE(converted->IsNull());
  }
  VUniStr31 text;
  Put(text, u"3/4/2005");
  VDate date;
  text.ConvertTo(date);
  VDateRecord record;
  date.GetDate(record);
  EXPECT_EQ(record.month, 3);
}

TEST_F(VStringValuesProtocol, AssignmentTakesTheValuesText) {
  struct Case {
    const char* name;
    std::function<VValue*()> make;
    std::u16string text;
    bool null;
  };
  // A null source must give an empty text and a null string. The last row holds 42 under its null
  // flag, and that number must not come through.
  const Case kCases[] = {
      {"32-bit", [] { return new VLong(42); }, u"42", false},
      {"real", [] { return new VReal(0.1); }, u"0.1", false},
      {"boolean", [] { return new VBoolean(1); }, u"True", false},
      {"date", [] { return new VDate({4, 3, 2005}); }, u"4/3/2005", false},
      {"null", [] { return new VNull(); }, u"", true},
      {"null 32-bit",
       [] {
         auto* value = new VLong(42);
         value->SetNull(true);
         return value;
       },
       u"", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValue> source(c.make());
    VUniStr31 assigned;
    // The old text would show up in the comparison if an assignment left the string alone, above
    // all for the null rows.
    Put(assigned, u"old");
    assigned.AssignFrom(*source);
    EXPECT_EQ(Text(assigned), c.text);
    EXPECT_EQ(assigned.IsNull(), c.null);
    VUniStr31 fromValue;
    Put(fromValue, u"old");
    fromValue.AssignFromValue(*source);
    EXPECT_EQ(Text(fromValue), c.text);
    EXPECT_EQ(fromValue.IsNull(), c.null);
  }
}

// Whatever the kind of the format value, its text is what counts: the 32-bit 7 is used as "7". A
// null pointer means no format, and the text comes out as it is.
TEST_F(VStringValuesProtocol, GetTextFormatsByTheFormatsText) {
  VUniStr31 text;
  Put(text, u"abc");
  VUniStr31 out;
  text.GetText(out, nullptr);
  EXPECT_EQ(Text(out), u"abc");
  VUniStr15 format;
  Put(format, u"f");
  text.GetText(out, &format);
  EXPECT_EQ(Text(out), u"abc{f}");
  VLong numberFormat(7);
  text.GetText(out, &numberFormat);
  EXPECT_EQ(Text(out), u"abc{7}");
}

TEST_F(VStringValuesProtocol, SetFromStringAssigns) {
  VUniStr31 source;
  // The source is null first and has a text later, so the same destination is seen becoming null
  // and then losing the flag again.
  source.SetNull(true);
  VUniStr31 text;
  Put(text, u"old");
  text.SetFromString(source);
  EXPECT_TRUE(text.IsNull());
  Put(source, u"new");
  text.SetFromString(source);
  EXPECT_EQ(Text(text), u"new");
  EXPECT_FALSE(text.IsNull());
}

TEST_F(VStringValuesProtocol, AppendValueTextUsesTheValuesText) {
  VUniStr31 text;
  Put(text, u"n=");
  // The number is written with a three-digit exponent, and it goes behind the text already there
  // instead of replacing it.
  VReal value(1e20);
  text.AppendValueText(value);
  EXPECT_EQ(Text(text), u"n=1E+020");
}

}  // namespace

}  // namespace vstring_values_test
