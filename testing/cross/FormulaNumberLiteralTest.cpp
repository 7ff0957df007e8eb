#include <gtest/gtest.h>

#include <string>

#include "cells/CompiledFormula.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaSettings.h"
#include "foundation/strings/VHandleString.h"
#include "testing/SheetSession.h"

namespace formula_number_literal_test {

namespace {

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// The lexer reads a number from a short copy of its digits: numbers longer
// than that copy must read as their whole text reads.
TEST(FormulaNumberLiteralTest, LongNumbersReadAsTheirWholeText) {
  standin::StandInHost host;
  SheetSession session(host, 4, 4);
  FormulaSettings& settings = *FormulaSettings::GetInstalled();
  const char16_t decimal = settings.decimalSeparator;
  const char16_t thousands = settings.thousandsSeparator;
  settings.decimalSeparator = u'.';
  settings.thousandsSeparator = u',';
  struct Case {
    std::u16string typed;
    std::u16string digits;  // as the number's text reads, separators taken out
  };
  const std::u16string ones(100, u'1');
  const std::u16string nines(85, u'9');
  const std::u16string tail(90, u'7');
  const Case cases[] = {
      {ones, ones},
      {nines + u".5", nines + u".5"},
      {u"0." + tail, u"0." + tail},
      {u"1," + tail, u"1" + tail},
      {nines + u".25.5", nines + u".25.5"},
      {u"12.5", u"12.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.size());
    FormulaContent content;
    VUniHandleString source = Text(u"=" + c.typed);
    ASSERT_TRUE(content.CompileText(session.GetArea(), source, 2, 2)) << content.GetErrorCode();
    const CompiledFormula formula(content.GetCompiled());
    ASSERT_EQ(formula.TokenWord(1), kTokenNumber);
    VUniHandleString whole = Text(c.digits);
    EXPECT_EQ(formula.Number(2), whole.GetRealWithSeparator(u'.'));
  }
  settings.decimalSeparator = decimal;
  settings.thousandsSeparator = thousands;
}

// Short numbers are read without a string; each must still read to the
// same bit as its text does, fractions and a second period included, on
// both sides of the length where the reading changes over.
TEST(FormulaNumberLiteralTest, ShortNumbersReadAsTheirText) {
  standin::StandInHost host;
  SheetSession session(host, 4, 4);
  FormulaSettings& settings = *FormulaSettings::GetInstalled();
  const char16_t decimal = settings.decimalSeparator;
  const char16_t thousands = settings.thousandsSeparator;
  settings.decimalSeparator = u'.';
  settings.thousandsSeparator = u',';
  const std::u16string digits = u"1234567890123456789012345678901234567890";
  const std::u16string cases[] = {
      u"0",          u"7",           u"007",         u"1.23",       u"0.1",
      u"2.675",      u"123.456",     u"9.999999999", u"1.2.3",      u"0.000123",
      u"1,000.25",   u"4503599627370497", u"12345678901234567890",
      digits.substr(0, 31), digits.substr(0, 32), digits.substr(0, 33),
      u"1." + digits.substr(0, 29), u"1." + digits.substr(0, 30), u"1." + digits.substr(0, 31),
  };
  for (const std::u16string& typed : cases) {
    SCOPED_TRACE(std::string(typed.begin(), typed.end()));
    FormulaContent content;
    VUniHandleString source = Text(u"=" + typed);
    ASSERT_TRUE(content.CompileText(session.GetArea(), source, 2, 2)) << content.GetErrorCode();
    const CompiledFormula formula(content.GetCompiled());
    ASSERT_EQ(formula.TokenWord(1), kTokenNumber);
    std::u16string read;
    for (char16_t c : typed) {
      if (c != u',') read.push_back(c);
    }
    VUniHandleString whole = Text(read);
    EXPECT_EQ(formula.Number(2), whole.GetRealWithSeparator(u'.'));
  }
  settings.decimalSeparator = decimal;
  settings.thousandsSeparator = thousands;
}

}  // namespace

}  // namespace formula_number_literal_test
