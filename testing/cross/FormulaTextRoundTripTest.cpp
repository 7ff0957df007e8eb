#include "formula/FormulaText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "formula/FormulaCharMap.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaFunctionList.h"
#include "formula/FormulaSettings.h"
#include "formula/FormulaTables.h"
#include "foundation/strings/VHandleString.h"
#include "host/HostFormatters.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

// Text written from a compiled formula compiles back to the same tokens:
// the evaluator recompiles formulas with unresolved names from their text,
// and exchange files carry nothing else.

namespace formula_text_round_trip_test {

namespace {

std::u16string Text(VString& string) {
  std::u16string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position)
    text.push_back(string.GetCharAt(position));
  return text;
}

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

void Put(VString& string, const std::u16string& text) {
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
}

// The formula cell of every case.
constexpr int32_t kColumn = 3;
constexpr int32_t kRow = 3;

class FormulaTextRoundTrip : public ::testing::Test {
 protected:
  FormulaTextRoundTrip() {
    // Dates and times in the forms the stand-in reads back.
    host_.SetDateFormatter([](int16_t day, int16_t month, int16_t year, int32_t) {
      return std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
    });
    host_.SetTimeFormatter([](int32_t seconds, int32_t) {
      return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60 / 10) +
             std::to_string(seconds / 60 % 10) + ":" + std::to_string(seconds % 60 / 10) +
             std::to_string(seconds % 10);
    });
    session_ = std::make_unique<SheetSession>(host_, 100, 100);
  }
  ~FormulaTextRoundTrip() override {
    ReleaseHostFormatters();
    session_.reset();
  }

  // The content compiled from the text, which must compile.
  std::unique_ptr<FormulaContent> Compiled(const std::u16string& text, bool exchange) {
    auto content = std::make_unique<FormulaContent>();
    VUniHandleString source;
    Put(source, text);
    SheetArea& area = session_->GetArea();
    const bool done = exchange ? content->CompileExchangeText(area, source, kColumn, kRow, 0, 0)
                               : content->CompileText(area, source, kColumn, kRow);
    EXPECT_TRUE(done) << Narrow(text) << " fails with " << content->GetErrorCode();
    return content;
  }

  std::u16string Written(FormulaContent& content, bool exchange) {
    VUniHandleString out;
    content.WriteFormulaText(out, kColumn, kRow, 0, 0, exchange, *gTaloFunctionList);
    return Text(out);
  }

  // Compiles, writes, compiles again; answers the written text.
  std::u16string RoundTrip(const std::u16string& text, bool exchange) {
    SCOPED_TRACE(Narrow(text));
    auto first = Compiled(text, exchange);
    const std::u16string written = Written(*first, exchange);
    auto second = Compiled(written, exchange);
    EXPECT_EQ(first->GetCompiled(), second->GetCompiled()) << "written as " << Narrow(written);
    return written;
  }

  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
};

TEST_F(FormulaTextRoundTrip, A1TextsCompileBackToTheSameTokens) {
  struct Case {
    std::u16string text;
    std::u16string written;
  };
  const Case cases[] = {
      {u"=$A$1+B2", u"=$A$1+B2"},
      {u"=A{1}", u"=A{1}"},
      {u"=B{N}*C[-1]R[2]", u"=B{N}*C[-1]R[2]"},
      {u"=Q1.B3:C4", u"=Q1.B3:C4"},
      {u"=-2^2", u"=-2^2"},
      {u"=IF(A1>0;\"x\";\"y\")", u"=IF(A1>0;\"x\";\"y\")"},
      {u"=\"it's\"", u"=\"it's\""},
      {u"='say \"hi\"'", u"='say \"hi\"'"},
      // With a name that stays unresolved: the text the evaluator
      // recompiles from before each evaluation.
      {u"=\"say \"&'\"hi\"'+v1x_", u"=\"say \"&'\"hi\"'+v1x_"},
      {u"=!3/3/2001!", u"=!3/3/2001!"},
      {u"=?10:20:30?", u"=\u202010:20:30\u2020"},
      {u"=sum(a1:a2)", u"=SUM(A1:A2)"},
      {u"=1.5+PI", u"=1.5+PI"},
      // Numbers whose general form has an exponent, which the lexer does
      // not read.
      {u"=100000000000000000000", u"=100000000000000000000"},
      {u"=0.00000015", u"=0.00000015"},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.text, false), c.written);
}

TEST_F(FormulaTextRoundTrip, ExchangeTextsCompileBackToTheSameTokens) {
  struct Case {
    std::u16string text;
    std::u16string written;
  };
  const Case cases[] = {
      {u"=R1C1+R[-1]C[-1]", u"=R1C1+R[-1]C[-1]"},
      {u"=sum(R1C1:R2C1,1.5)", u"=SUM(R1C1:R2C1,1.5)"},
      {u"=IF(R1C1>0,1,2)", u"=IF(R1C1>0,1,2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.text, true), c.written);
}

// The text entered in A1 syntax, written for an exchange file.
TEST_F(FormulaTextRoundTrip, A1FormulaWrittenInExchangeSyntax) {
  auto sum = Compiled(u"=SUM(A1:A2)", false);
  EXPECT_EQ(Written(*sum, true), u"=SUM(R[-2]C[-2]:R[-1]C[-2])");
  auto references = Compiled(u"=$A$1+B2", false);
  EXPECT_EQ(Written(*references, true), u"=R1C1+R[-1]C[-1]");
}

// A user who types "," between arguments gets the "," back.
TEST_F(FormulaTextRoundTrip, CharacterMapBothWays) {
  FormulaCharMap* former = gFormulaCharMap;
  FormulaCharMap map(u",", u";");
  gFormulaCharMap = &map;
  auto content = Compiled(u"=SUM(1,2)", false);
  const std::u16string written = Written(*content, false);
  gFormulaCharMap = former;
  // SUM, "(", 1, ";", 2, ")": two arguments.
  const CompiledFormula formula(content->GetCompiled());
  EXPECT_EQ(formula.TokenWord(3), kTokenNumber);
  EXPECT_EQ(formula.TokenWord(8), kTokenSeparator);
  EXPECT_EQ(written, u"=SUM(1,2)");
}

// 1.5 entered where "," is the decimal separator goes to an exchange file
// as "1.5", which any locale reads back.
TEST_F(FormulaTextRoundTrip, NumbersOfACommaLocale) {
  FormulaSettings& settings = *FormulaSettings::GetInstalled();
  const char16_t formerDecimal = settings.decimalSeparator;
  const char16_t formerThousands = settings.thousandsSeparator;
  settings.decimalSeparator = u',';
  settings.thousandsSeparator = u'.';
  auto content = Compiled(u"=1,5", false);
  const std::u16string a1 = Written(*content, false);
  const std::u16string exchange = Written(*content, true);
  settings.decimalSeparator = formerDecimal;
  settings.thousandsSeparator = formerThousands;
  const CompiledFormula formula(content->GetCompiled());
  EXPECT_EQ(formula.Number(2), 1.5);
  EXPECT_EQ(a1, u"=1,5");
  EXPECT_EQ(exchange, u"=1.5");
}

TEST_F(FormulaTextRoundTrip, ContentWithoutBlockWritesNothing) {
  FormulaContent content;
  VUniHandleString out;
  out.SetFromUniChars(u"old", 0, 3);
  content.WriteFormulaText(out, 1, 1, 0, 0, false, *gTaloFunctionList);
  EXPECT_EQ(out.GetLength(), 0);
}

}  // namespace

}  // namespace formula_text_round_trip_test
