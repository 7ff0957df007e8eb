#include <gtest/gtest.h>

#include <string>

#include "cells/CompiledFormula.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaSettings.h"
#include "foundation/strings/VHandleString.h"
#include "testing/SheetSession.h"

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

}  // namespace
