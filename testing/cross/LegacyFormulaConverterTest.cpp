#include "formula/LegacyFormulaConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formula/FormulaContent.h"
#include "formula/FormulaTables.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "host/HostFormatters.h"
#include "testing/SheetSession.h"

namespace legacy_formula_converter_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Code bytes of the older format, as a document holds them.
constexpr uint8_t kSmall = 'B';
constexpr uint8_t kNeg = 208;
constexpr uint8_t kNot = 194;
constexpr uint8_t kCall = 169;  // "©"
constexpr uint8_t kRef = 'c';

// The formula with its length byte in front.
Bytes Formula(const Bytes& body) {
  // The braces make a vector with one element, the length, not a vector of that many zeros. The
  // cast keeps the low eight bits, so a body must stay under 256 bytes. The longest one here has
  // 191: 64 two-byte operands and 63 operators.
  Bytes bytes{static_cast<uint8_t>(body.size())};
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// Lets a case be written as a row of operands and operators in postfix order; the parts are laid
// end to end with nothing between them.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// An operand of two bytes, the code and then its value, so the value is limited to 0 to 255.
Bytes Small(uint8_t value) { return {kSmall, value}; }

// Copies the string into a standard one that the EXPECT macros can compare. Characters are counted
// from 1, so the loop runs up to and including the length.
std::u16string Units(VString& text) {
  std::u16string units;
  for (int32_t i = 1; i <= text.GetLength(); ++i) units.push_back(text.GetCharAt(i));
  return units;
}

// Makes a trace label for a failing case. A unit outside ASCII becomes a question mark, so the
// not-equal sign in a text shows as ? in the trace, while the comparison itself still uses the
// full text.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// Holds the host and one session with its area for a test. Formulas are converted for cell C3,
// which leaves two columns and two rows before it, so relative references can point backwards and
// still name a cell.
class LegacyFormulaConverterTest : public ::testing::Test {
 protected:
  static constexpr int32_t kColumn = 3;
  static constexpr int32_t kRow = 3;

  // The host's prefix of interprocess names and the marks around a field
  // name, before the package asks for them.
  LegacyFormulaConverterTest() {
    host_.SetNameByNumber(kInterprocessPrefixNumber, "<>");
    host_.SetNameByNumber(kFieldOpeningNumber, "[");
    host_.SetNameByNumber(kFieldClosingNumber, "]");
    // Dates and times in forms the compiler reads back, for the literal
    // formats only.
    host_.SetDateFormatter([](int16_t day, int16_t month, int16_t year, int32_t format) {
      // Another format gives a bare question mark, which shows up in the converted text. That way
      // a conversion that asks for the wrong format fails the comparison instead of passing by
      // luck.
      if (format != kDateLiteralFormat) return std::string("?");
      return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
    });
    host_.SetTimeFormatter([](int32_t seconds, int32_t format) {
      if (format != kTimeLiteralFormat) return std::string("?");
      // Minutes and seconds are written digit by digit to keep their leading zeros: 3660 seconds
      // give 1 hour, minute digits 0 and 1, second digits 0 and 0, so 1:01:00.
      return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60 / 10) +
             std::to_string(seconds / 60 % 10) + ":" + std::to_string(seconds % 60 / 10) +
             std::to_string(seconds % 10);
    });
    session_ = std::make_unique<SheetSession>(host_, 20, 20);
  }
  ~LegacyFormulaConverterTest() override {
    // The formatters are released while the session still exists, and the session then goes before
    // the host it was built on.
    ReleaseHostFormatters();
    session_.reset();
  }

  SheetArea& Area() { return session_->GetArea(); }

  /// The text of the formula for the cell C3; the caller's bytes are an
  /// exact copy, so that a read past them is a sanitizer report.
  std::u16string Convert(const Bytes& bytes, bool talo = true, bool swaps = true) {
    // The flag picks the function list and is also handed to the converter, so both agree on the
    // kind of area. Opening the session comes first in the fixture's constructor, before a test
    // reads these lists.
    const FormulaFunctionList& list = talo ? *gTaloFunctionList : *gLumoFunctionList;
    LegacyFormulaConverter converter(list, talo, swaps, kColumn, kRow);
    const auto copy = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    VUniHandleString out;
    converter.Convert(copy.get(), bytes.size(), out);
    return Units(out);
  }

  /// Converts and compiles into the cell C3 of the area; the content.
  FormulaContent* Place(const Bytes& bytes, bool& compiled) {
    // The content is put into the cell even when compiling fails, so a test can still read its
    // error code and text. The compile result goes back through the reference, and the pointer
    // lets the test evaluate the same object the cell was given.
    auto* content = new FormulaContent();
    compiled = content->SetFromLegacyFormula(Area(), bytes.data(), bytes.size(), true, kColumn, kRow);
    Area().SetCell(kColumn, kRow, content, true);
    return content;
  }

  /// The kind thrown for the bytes, 0 when none.
  int32_t RefusedKind(const Bytes& bytes, size_t given) {
    // The buffer is exactly as long as the number of bytes given, which may be less than the
    // formula holds; given must not be more than that. With 0 the array is empty but the pointer
    // is still valid to pass.
    const auto copy = std::make_unique<uint8_t[]>(given);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(given), copy.get());
    FormulaContent content;
    try {
      content.SetFromLegacyFormula(Area(), copy.get(), given, true, kColumn, kRow);
    } catch (const LumoLanguageErrorKind& error) {
      return error.kind;
    }
    return 0;
  }

  static constexpr int32_t kDateLiteralFormat = 7;
  static constexpr int32_t kTimeLiteralFormat = 1;
  static constexpr int32_t kFieldOpeningNumber = 2;
  static constexpr int32_t kFieldClosingNumber = 3;
  static constexpr int32_t kInterprocessPrefixNumber = 39;

  // Declared before the session, so it is built first and destroyed last; the session takes it by
  // reference.
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
};

// Each text must also be read back by the parser as the postfix program
// meant it: the value tells.
TEST_F(LegacyFormulaConverterTest, OperatorsAreParenthesisedAsTheParserReads) {
  // The body is in postfix order without its length byte, the text is the expected infix form, and
  // the value is what the text must evaluate to after it has been parsed again.
  struct Case {
    Bytes body;
    std::u16string text;
    double value;
  };
  // Take 5 3 1 + - as an example: the plus joins 3 and 1, the minus then has 5 on its left and
  // that sum on its right. Without parentheses the text would be 5-3+1, which gives 3 and not 1.
  // In the last case the byte i adds nothing and the exclamation mark skips the byte after it, so
  // the negation still finds the 4.
  const Case cases[] = {
      {Join({Small(1), Small(2), {'+'}, Small(3), {'*'}}), u"=(1+2)*3", 9},
      {Join({Small(5), Small(3), Small(1), {'+'}, {'-'}}), u"=5-(3+1)", 1},
      {Join({Small(5), Small(3), Small(1), {'-'}, {'-'}}), u"=5-(3-1)", 3},
      {Join({Small(2), Small(3), {'^'}, Small(2), {'^'}}), u"=(2^3)^2", 64},
      {Join({Small(2), Small(3), Small(2), {'^'}, {'*'}}), u"=2*(3^2)", 18},
      {Join({Small(2), {kNeg}, Small(2), {'^'}}), u"=(-2)^2", 4},
      {Join({Small(8), Small(4), Small(2), {'/'}, {'/'}}), u"=8/(4/2)", 4},
      // Equal ranks under 3 are parenthesised on the left too.
      {Join({Small(8), Small(4), {'/'}, Small(2), {'/'}}), u"=(8/4)/2", 1},
      {Join({Small(1), Small(2), {'-'}, Small(3), {'-'}}), u"=1-2-3", -4},
      {Join({Small(1), Small(2), {'*'}, Small(3), {'+'}}), u"=1*2+3", 5},
      {Join({Small(1), Small(2), Small(3), {'*'}, {'+'}}), u"=1+2*3", 7},
      {Join({Small(2), Small(3), {'^'}, Small(4), {'/'}}), u"=2^3/4", 2},
      {Join({Small(2), Small(4), Small(2), {'/'}, {'^'}}), u"=2^(4/2)", 4},
      {Join({Small(1), Small(2), {'+'}, {kNeg}}), u"=-(1+2)", -3},
      {Join({Small(2), {kNeg}, {kNeg}}), u"=-(-2)", 2},
      {Join({Small(7), Small(2), {214}}), u"=7\u00F72", 3},
      {Join({Small(50), Small(50), {'+'}, {'%'}}), u"=(50+50)%", 1},
      {Join({Small(50), {'%'}, Small(2), {'*'}}), u"=50%*2", 1},
      // A byte the format does not know ends the formula there.
      {Join({Small(4), {'Z'}, Small(2), {'+'}}), u"=4", 4},
      {Join({Small(4), {'i'}, {'!', 0x33}, {kNeg}}), u"=-4", -4},
  };
  // The text is compared first and then the same bytes go through the compiler. The assertions
  // stop the test before a failed compile or a missing result could be used by the lines that
  // follow.
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    const Bytes bytes = Formula(c.body);
    EXPECT_EQ(Convert(bytes), c.text);
    bool compiled = false;
    FormulaContent* content = Place(bytes, compiled);
    ASSERT_TRUE(compiled) << content->GetErrorCode();
    ASSERT_EQ(content->Evaluate(Area(), kColumn, kRow), 0);
    VValue* result = content->GetCachedResult();
    ASSERT_NE(result, nullptr);
    EXPECT_DOUBLE_EQ(result->GetReal(), c.value);
  }
}

// Comparisons, whose operands and results the parser also ranks.
TEST_F(LegacyFormulaConverterTest, ComparisonsAndLogicalNot) {
  struct Case {
    Bytes body;
    std::u16string text;
    bool value;
  };
  // In the last case both sides of the equals sign are comparisons of the same rank. The left one
  // can stand bare because the parser reads from left to right, but the right one needs its
  // parentheses: without them 1<2=3<4 would be grouped as (1<2=3)<4.
  const Case cases[] = {
      {Join({Small(1), Small(2), {173}}), u"=1\u22602", true},
      {Join({Small(1), Small(2), {178}}), u"=1\u22642", true},
      {Join({Small(1), Small(2), {179}}), u"=1\u22652", false},
      {Join({Small(1), Small(2), {'+'}, Small(3), {'='}}), u"=1+2=3", true},
      {Join({Small(1), Small(2), {'<'}, Small(3), Small(4), {'<'}, {'='}}), u"=1<2=(3<4)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    const Bytes bytes = Formula(c.body);
    EXPECT_EQ(Convert(bytes), c.text);
    bool compiled = false;
    FormulaContent* content = Place(bytes, compiled);
    ASSERT_TRUE(compiled) << content->GetErrorCode();
    ASSERT_EQ(content->Evaluate(Area(), kColumn, kRow), 0);
    ASSERT_NE(content->GetCachedResult(), nullptr);
    EXPECT_EQ(content->GetCachedResult()->GetBoolean(), c.value);
  }
}

TEST_F(LegacyFormulaConverterTest, ReferencesDecodeTheirWords) {
  // The four bytes are a row word and then a column word, and swaps tells whether the words are
  // stored big-endian. These cases check the text only, since one of them names no cell.
  struct Case {
    const char* what;
    Bytes reference;
    bool swaps;
    std::u16string text;
  };
  // With the top bit set, a word is an offset from C3; without it, an absolute index counted from
  // 0. So FF FE is two rows up, from row 3 to row 1, and 00 04 is row $5. The word A0 00 adds 8192
  // to row 3 and gives 8195, while C0 00 goes back 16384 rows and leaves the sheet.
  const Case cases[] = {
      {"absolute row and column 0 alone", {0x00, 0x00, 0x00, 0x00}, true, u"=$A$1"},
      {"the cell above", {0xFF, 0xFF, 0x80, 0x00}, true, u"=C2"},
      {"the same words unswapped", {0xFF, 0xFF, 0x00, 0x80}, false, u"=C2"},
      {"two rows up, one column left", {0xFF, 0xFE, 0xFF, 0xFF}, true, u"=B1"},
      // Bit 14 is the sign; bit 13 is a value bit.
      {"bit 13 counts forward", {0xA0, 0x00, 0x80, 0x00}, true, u"=C8195"},
      {"bit 14 counts back", {0xC0, 0x00, 0x80, 0x00}, true, u"=#REF!"},
      {"absolute row 4, column 2", {0x00, 0x04, 0x00, 0x02}, true, u"=$C$5"},
      {"mixed", {0x00, 0x04, 0x80, 0x01}, true, u"=D$5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes body = Join({{kRef}, c.reference});
    EXPECT_EQ(Convert(Formula(body), true, c.swaps), c.text);
  }
}

// A reference that names no cell converts, but the text does not compile:
// the formula is kept in error with its text, as typed text would be.
TEST_F(LegacyFormulaConverterTest, TextThatDoesNotCompileIsKeptInError) {
  // Starts as the opposite of the expected answer, so the check below cannot pass on the initial
  // value.
  bool compiled = true;
  // The row word 40 00 has no top bit, so it is absolute, but its sign bit makes it negative. No
  // such row exists, and the converter writes #REF! instead of refusing the formula.
  FormulaContent* content = Place(Formula({kRef, 0x40, 0x00, 0x00, 0x00}), compiled);
  EXPECT_FALSE(compiled);
  EXPECT_NE(content->GetErrorCode(), 0);
  EXPECT_FALSE(content->HasCompiled());
  VUniHandleString text;
  ASSERT_TRUE(content->GetText(text, Area(), kColumn, kRow));
  EXPECT_EQ(Units(text), u"=#REF!");
}

// Texts and names carry a length byte in front. The byte 198 inside either is replaced by the
// host's interprocess prefix, here <>. A text that contains a double quote is put in single
// quotes, so the quote does not end the literal early. The numbers are 80-bit extended: 3F FF is
// exponent 0 and C0 is the mantissa 1.5, while BF FE 80 is minus 1 times one half.
TEST_F(LegacyFormulaConverterTest, OperandsBecomeLiterals) {
  struct Case {
    const char* what;
    Bytes body;
    std::u16string text;
  };
  const Case cases[] = {
      {"extended 1.5", {'n', 0x3F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}, u"=1.5"},
      {"extended -0.5", {'n', 0xBF, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}, u"=-0.5"},
      {"text", {'s', 2, 'a', 'b'}, u"=\"ab\""},
      {"text with a double quote", {'z', 3, 'a', '"', 'b'}, u"='a\"b'"},
      {"text from the Mac set", {'s', 1, 0xA5}, u"=\"\u2022\""},
      {"name", {'C', 3, 'a', 'b', 'c'}, u"=abc"},
      {"interprocess name", {'C', 2, 198, 'x'}, u"=<>x"},
      {"interprocess text", {'s', 2, 198, 'x'}, u"=\"<>x\""},
      {"small integer", {'B', 255}, u"=255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Convert(Formula(c.body)), c.text);
  }
}

// A negative number is a leading minus to the parser.
TEST_F(LegacyFormulaConverterTest, NegativeNumbersAreParenthesisedUnderPowers) {
  // The first operand is the extended number -1.5. Written bare before the power sign, its minus
  // would be read as an operator of its own, so the converter has to treat it as it treats a
  // negated operand.
  const Bytes body = Join({{'n', 0xBF, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}, Small(2), {'^'}});
  EXPECT_EQ(Convert(Formula(body)), u"=(-1.5)^2");
}

// The stored value is a count of seconds. A date keeps the whole days, so 86400 is one day after 1
// January 1904; a time keeps what is left after the whole days, so 176460 less two days of 86400
// is 3660. Both are checked as text and again as the kind and value that the compiled literal
// gives.
TEST_F(LegacyFormulaConverterTest, DatesAndTimesCountFrom1904) {
  bool compiled = false;
  // 86400 seconds: the low half first, each half big-endian.
  const Bytes day = Formula({'d', 0x00, 0x01, 0x51, 0x80, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(Convert(day), u"=!1/2/1904!");
  FormulaContent* date = Place(day, compiled);
  ASSERT_TRUE(compiled) << date->GetErrorCode();
  ASSERT_EQ(date->Evaluate(Area(), kColumn, kRow), 0);
  ASSERT_EQ(date->GetCachedResult()->GetKind(), kDateKind);
  VDateRecord record;
  date->GetCachedResult()->GetDate(record);
  EXPECT_EQ(record.year, 1904);
  EXPECT_EQ(record.month, 1);
  EXPECT_EQ(record.day, 2);

  // Two days, one hour and one minute: the time of day is 3660 seconds.
  const Bytes moment = Formula({'t', 0x00, 0x02, 0xB1, 0x4C, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(Convert(moment), u"=\u20201:01:00\u2020");
  FormulaContent* time = Place(moment, compiled);
  ASSERT_TRUE(compiled) << time->GetErrorCode();
  ASSERT_EQ(time->Evaluate(Area(), kColumn, kRow), 0);
  ASSERT_EQ(time->GetCachedResult()->GetKind(), kTimeKind);
  EXPECT_EQ(time->GetCachedResult()->GetTime(), 3660);
}

// A function's arguments come either as references stored after its code or from the stack. SUM
// reads one range of eight bytes, AVERAGE first reads a count of ranges, and ROUND takes the two
// operands pushed before it. A range whose corners are equal is written as a single cell, and a
// function without arguments gets no parentheses.
TEST_F(LegacyFormulaConverterTest, FunctionsTakeTheirNamesAndArgumentsFromTheList) {
  // A1, A3 and B1 relative to C3; $A$1 absolute without the added 1.
  const Bytes a1{0xFF, 0xFE, 0xFF, 0xFE};
  const Bytes a3{0x80, 0x00, 0xFF, 0xFE};
  const Bytes b1{0xFF, 0xFE, 0xFF, 0xFF};
  // As a corner of a range these words give $A$1, because the stored 1 is used as it is. After the
  // code for a single reference the same words count from 0 and give $B$2.
  const Bytes absolute11{0x00, 0x01, 0x00, 0x01};
  struct Case {
    const char* what;
    Bytes body;
    std::u16string text;
  };
  // NOT puts its operand in parentheses in each case here, but the spacing differs: a comparison
  // or a sum follows directly, while a plain operand or a product has a space before the
  // parenthesis.
  const Case cases[] = {
      {"sum of a range", Join({{'S'}, a1, a3}), u"=SUM(A1:A3)"},
      {"equal corners", Join({{'S'}, a1, a1}), u"=SUM(A1)"},
      {"absolute corners stay as stored", Join({{'m'}, absolute11, absolute11}), u"=MIN($A$1)"},
      {"the same alone gets 1", Join({{kRef}, absolute11}), u"=$B$2"},
      {"two ranges", Join({{129, 2}, a1, a3, b1, b1}), u"=AVERAGE(A1:A3;B1)"},
      {"variance", Join({{215}, a1, a3}), u"=VARP(A1:A3)"},
      {"deviation of one range", Join({{182, 1}, a1, a3}), u"=STDEVP(A1:A3)"},
      {"lookup", Join({{'L'}, b1, a1, a3, a1, a3}), u"=LOOKUP(B1;A1:A3;A1:A3)"},
      {"two arguments", Join({Small(2), Small(1), {'r'}}), u"=ROUND(2;1)"},
      {"four arguments",
       Join({{kRef}, a1, Small(1), Small(2), Small(3), {196}}), u"=DATEADD(A1;1;2;3)"},
      {"none", Join({{'.'}}), u"=WINDOW"},
      {"inside an expression", Join({Small(1), Small(4), {195}, {'+'}}), u"=1+SQRT(4)"},
      {"not of a plain operand", Join({{kRef}, a1, {kNot}}), u"=NOT (A1)"},
      {"not of a comparison", Join({Small(1), Small(2), {'>'}, {kNot}}), u"=NOT(1>2)"},
      {"not of a sum", Join({Small(1), Small(2), {'+'}, {kNot}}), u"=NOT(1+2)"},
      {"not of a product", Join({Small(1), Small(2), {'*'}, {kNot}}), u"=NOT (1*2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = Formula(c.body);
    EXPECT_EQ(Convert(bytes), c.text);
    bool compiled = false;
    FormulaContent* content = Place(bytes, compiled);
    // Compiling is enough here, since the point is that the parser knows the name and accepts the
    // arguments; nothing is evaluated.
    EXPECT_TRUE(compiled) << content->GetErrorCode();
  }
}

TEST_F(LegacyFormulaConverterTest, HostMethodCallsAreMarkedInTaloAreas) {
  struct Case {
    Bytes body;
    bool talo;
    std::u16string text;
  };
  const Bytes none{kCall, 4, 'P', 'r', 'o', 'c', 0};
  const Bytes two = Join({Small(1), Small(2), {kCall, 4, 'P', 'r', 'o', 'c', 2}});
  const Case cases[] = {
      {none, true, u"=\u00A9Proc"},
      {none, false, u"=Proc"},
      {two, true, u"=\u00A9Proc(1;2)"},
      {two, false, u"=Proc(1;2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(Convert(Formula(c.body), c.talo), c.text);
  }
}

TEST_F(LegacyFormulaConverterTest, HostFieldsByTheirNames) {
  host_.Tables().AddTable(2, "Orders");
  host_.Tables().AddField(2, 3, standin::HostKind::kReal, "Total");
  // The field is stored as two big-endian words, table 2 and field 3, which the converter turns
  // into names through the host. The table and field must therefore exist before the formula is
  // converted.
  const Bytes bytes = Formula({'F', 0x00, 0x02, 0x00, 0x03, kSmall, 2, '*'});
  EXPECT_EQ(Convert(bytes), u"=[Orders]Total*2");
  bool compiled = false;
  FormulaContent* content = Place(bytes, compiled);
  EXPECT_TRUE(compiled) << content->GetErrorCode();
}

// Sixty-four operands are the most a formula may stack.
TEST_F(LegacyFormulaConverterTest, SixtyFourOperandsConvert) {
  // The operands are pushed before the first operator, so the stack really reaches 64. Alternating
  // them with plus signs would never hold more than two.
  Bytes body;
  for (int i = 0; i < 64; ++i) body = Join({body, Small(1)});
  for (int i = 0; i < 63; ++i) body.push_back('+');
  bool compiled = false;
  FormulaContent* content = Place(Formula(body), compiled);
  ASSERT_TRUE(compiled) << content->GetErrorCode();
  ASSERT_EQ(content->Evaluate(Area(), kColumn, kRow), 0);
  EXPECT_DOUBLE_EQ(content->GetCachedResult()->GetReal(), 64);
}

// Where an unknown code byte just ends a formula, these faults make the whole conversion throw:
// too many operands, too few for an operator, a field cut short, or more than one operand left at
// the end. They share one error kind, so the traces are what tells them apart.
TEST_F(LegacyFormulaConverterTest, DamagedFormulasAreRefused) {
  Bytes sixtyFive;
  for (int i = 0; i < 65; ++i) sixtyFive = Join({sixtyFive, Small(1)});
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t given;  // bytes the caller gives; kAll: every one
  };
  constexpr int32_t kAll = -1;
  // In the case of more ranges than bytes, three ranges need 24 bytes and 8 follow. In the case of
  // a length past the caller's bytes, the length byte says 2 but just one byte comes after it, as
  // the caller gives 2 of the 3 bytes.
  const Case cases[] = {
      {"65 operands", Formula(sixtyFive), kAll},
      {"an operator on an empty stack", Formula({'+'}), kAll},
      {"an operator with one operand", Formula({kSmall, 1, '*'}), kAll},
      {"a negation on an empty stack", Formula({kNeg}), kAll},
      {"a percent on an empty stack", Formula({'%'}), kAll},
      {"not on an empty stack", Formula({kNot}), kAll},
      {"a function without its arguments", Formula({kSmall, 1, 'r'}), kAll},
      {"a host call without its arguments", Formula({kSmall, 1, kCall, 1, 'P', 2}), kAll},
      {"a text running past the length", Formula({'s', 9, 'a', 'b'}), kAll},
      {"a reference cut by the length", Formula({kRef, 0x00, 0x00, 0x00}), kAll},
      {"a number cut by the length", Formula({'n', 0x3F, 0xFF, 0xC0}), kAll},
      {"a date cut by the length", Formula({'d', 0, 0, 0, 0, 0, 0}), kAll},
      {"a range cut by the length", Formula({'S', 0, 0, 0, 0, 0, 0}), kAll},
      {"more ranges than bytes", Formula({129, 3, 0, 0, 0, 0, 0, 0, 0, 0}), kAll},
      {"a small integer without its byte", Formula({kSmall}), kAll},
      {"a skipped byte that is missing", Formula({'!'}), kAll},
      {"a host call without its count", Formula({kCall, 1, 'P'}), kAll},
      {"a length past the caller's bytes", Formula({kSmall, 1}), 2},
      {"no bytes at all", Bytes{0}, 0},
      {"two operands left", Formula({kSmall, 1, kSmall, 2}), kAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t given = c.given == kAll ? c.bytes.size() : static_cast<size_t>(c.given);
    EXPECT_EQ(RefusedKind(c.bytes, given), LegacyFormulaConverter::kUnconvertibleFormula);
  }
}

}  // namespace

}  // namespace legacy_formula_converter_test
