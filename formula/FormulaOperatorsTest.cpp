/*
 * Checks the formula operators, AND/OR and the operand comparison by running tables of operand
 * pairs and comparing printed outcomes. A table row holds plain descriptions of its operands; Make
 * turns them into live values just before a call, because the call consumes them. Apply and Binary
 * pass these to ApplyFormulaOperator, and Outcome and Describe fold the error code and the result
 * into one string, which is matched against the row's expected text. The fixture shared by the
 * value tests compares the count of live memory blocks before and after a test, so results and
 * operands must be released by the end of the test body.
 */
#include "formula/FormulaOperators.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "formula/CellReferenceValue.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "platform/win32/GlobalMemory.h"

namespace {

// One operand of a table row, made fresh for each run: the operators take
// their operands over and delete or reuse them.
struct Sample {
  // The kind picks which of the fields below Make reads; the others stay at their defaults. Adding
  // a kind needs a case in Make, or it will come out as a missing operand.
  enum Kind {
    kMissing,
    kNull,
    kBoolean,
    kShort,
    kLong,
    kReal,
    kTime,
    kDate,
    kText,
    kShortText,  // a text of fixed room: 31 characters
    kSeconds,
    kCell,
    kRange,
  };
  // The helpers below fill these fields by position, so their order is part of the contract: kind,
  // number, whole, date, text. Swapping number and whole, for instance, would put a helper's 0.0
  // where its value belongs.
  Kind kind = kMissing;
  double number = 0.0;
  // Carries the value of booleans (0 or 1), both integer widths, times and 64-bit seconds. It is
  // as wide as the widest of them, so Make narrows it back without loss for values that came
  // through the helpers.
  int64_t whole = 0;
  VDateRecord date{};
  // Not owned. The rows pass string literals, which live as long as the program, so copying a
  // Sample is cheap and allocates nothing that the block count could notice.
  const char* text = "";
};

// Stands for an operand that is absent altogether, which differs from Null(), a value that is
// present but empty. The operators answer the first with error 15 and often accept the second.
Sample Missing() { return {}; }
Sample Null() { return {Sample::kNull}; }
Sample Boolean(bool value) { return {Sample::kBoolean, 0.0, value ? 1 : 0}; }
Sample Short(int16_t value) { return {Sample::kShort, 0.0, value}; }
Sample Long(int32_t value) { return {Sample::kLong, 0.0, value}; }
Sample Real(double value) { return {Sample::kReal, value}; }
Sample Time(int32_t seconds) { return {Sample::kTime, 0.0, seconds}; }
Sample Date(int16_t day, int16_t month, int16_t year) {
  return {Sample::kDate, 0.0, 0, {day, month, year}};
}
Sample Text(const char* text) { return {Sample::kText, 0.0, 0, {}, text}; }
Sample ShortText(const char* text) { return {Sample::kShortText, 0.0, 0, {}, text}; }
Sample Seconds(int64_t value) { return {Sample::kSeconds, 0.0, value}; }
Sample Cell() { return {Sample::kCell}; }
Sample Range() { return {Sample::kRange}; }

// Builds a new value on each call and hands its ownership to the caller. The same Sample can
// therefore be used for the trace text and again for the operator under test.
FormulaOperand Make(const Sample& sample) {
  switch (sample.kind) {
    // An empty pointer, so the result must not be dereferenced before the kind is known.
    case Sample::kMissing:
      return nullptr;
    case Sample::kNull:
      return std::make_unique<VNull>();
    case Sample::kBoolean:
      return std::make_unique<VBoolean>(static_cast<uint8_t>(sample.whole));
    case Sample::kShort:
      return std::make_unique<VShort>(static_cast<int16_t>(sample.whole));
    case Sample::kLong:
      return std::make_unique<VLong>(static_cast<int32_t>(sample.whole));
    case Sample::kReal:
      return std::make_unique<VReal>(sample.number);
    case Sample::kTime:
      return std::make_unique<VTime>(static_cast<int32_t>(sample.whole));
    case Sample::kDate:
      return std::make_unique<VDate>(sample.date);
    case Sample::kText: {
      auto text = std::make_unique<VUniHandleString>();
      text->AppendCString8(sample.text, 1);
      return text;
    }
    // Gives a text whose storage cannot grow, so that joining past 31 characters forces the
    // operator to put the result somewhere other than in its left operand.
    case Sample::kShortText: {
      auto text = std::make_unique<VUniStr31>();
      text->AppendCString8(sample.text, 1);
      return text;
    }
    case Sample::kSeconds:
      return std::make_unique<VLongLong>(sample.whole);
    case Sample::kCell:
      // The operators never look at the area.
      return std::make_unique<CellReferenceValue>(nullptr, 1, 1);
    case Sample::kRange:
      return std::make_unique<RangeReferenceValue>(nullptr, 1, 1, 1, 2);
  }
  // Reached when kind holds none of the listed values. The switch has no default on purpose of
  // use: a compiler that checks enum switches can then point at a kind left out.
  return nullptr;
}

/// The value as the tables below write it.
std::string Describe(VValue& value) {
  char buffer[96] = {};
  switch (value.GetKind()) {
    case kNullKind:
      return "null";
    case kBooleanKind:
      return value.GetBoolean() ? "true" : "false";
    case kLongKind:
      std::snprintf(buffer, sizeof buffer, "long %" PRId32, value.GetLong());
      return buffer;
    case kRealKind:
      // Twelve significant digits hide binary rounding: 1.7 - 2 is about -0.30000000000000004 as a
      // double but prints as -0.3. Printing more digits would make rows such as that one fail.
      std::snprintf(buffer, sizeof buffer, "real %.12g", value.GetReal());
      return buffer;
    case kTimeKind:
      std::snprintf(buffer, sizeof buffer, "time %" PRId32, value.GetTime());
      return buffer;
    case kDateKind: {
      VDateRecord date;
      value.GetDate(date);
      std::snprintf(buffer, sizeof buffer, "date %d-%02d-%02d", date.year, date.month, date.day);
      return buffer;
    }
    case kTextKind: {
      // An unchecked downcast, valid as long as a value that reports kTextKind derives from
      // VString. Both text classes that Make builds pass through here.
      auto& text = static_cast<VString&>(value);
      std::string out = "text ";
      // Character positions run from 1 to the length inclusive. Each character is cut to one byte,
      // so expected texts have to stay within ASCII to compare reliably.
      for (int32_t position = 1; position <= text.GetLength(); ++position)
        out.push_back(static_cast<char>(text.GetCharAt(position)));
      return out;
    }
    case kLongLongKind:
      std::snprintf(buffer, sizeof buffer, "seconds %" PRId64, value.GetLongLong());
      return buffer;
    default:
      // Prints the bare kind number, so an operator that returns an unexpected kind fails its row
      // with something readable.
      std::snprintf(buffer, sizeof buffer, "kind %d", static_cast<int>(value.GetKind()));
      return buffer;
  }
}

// Checks more than the code: a failing operator must leave the result empty, and a succeeding one
// must fill it. A breach of either gives a string that no table expects, so a plain "error 19" row
// tests both facts.
std::string Outcome(int16_t error, const FormulaOperand& result) {
  if (error != kOperatorSucceeded) {
    if (result) return "error with a result";
    return "error " + std::to_string(error);
  }
  if (!result) return "no result";
  return Describe(*result);
}

// Takes the operand count separately from the operands so that a test can pass a count that
// disagrees with them. Both operands are made here and given away, and the result is freed on
// return, after it has been turned into text.
std::string Apply(uint16_t code, int32_t count, const Sample& left, const Sample& right) {
  FormulaOperand result;
  const int16_t error = ApplyFormulaOperator(code, count, Make(left), Make(right), result);
  return Outcome(error, result);
}

std::string Binary(uint16_t code, const Sample& left, const Sample& right) {
  return Apply(code, 2, left, right);
}

// Every table runs with the memory manager's blocks counted: a text operand
// that is neither reused nor deleted shows here, the other values under
// the address sanitizer.
class FormulaOperators : public ::testing::Test {
 protected:
  // The baseline is taken per test, so blocks that live across tests do not matter. GoogleTest
  // runs TearDown after the test body has returned, when its local operands and results are
  // already destroyed.
  void SetUp() override { blocks_ = w32::hooks::LiveBlockCount(); }
  void TearDown() override {
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "an operand's text was left behind";
  }

 private:
  int64_t blocks_ = 0;
};

struct MatrixCase {
  Sample left;
  Sample right;
  const char* expected;
};

// Left operands down the rows, right operands across: null, real, the two
// integer kinds, time, date, text, 64-bit seconds and a boolean standing
// for every other kind. 1 January 2001 is day 730851, 63145526400 seconds.
const Sample kLeftNull = Null();
// The reals in the matrices have fractions so that the rows show where a fraction is kept, where
// it is dropped, and whether that happens before or after the sum.
const Sample kLeftReal = Real(1.7);
const Sample kLeftShort = Short(2);
const Sample kLeftLong = Long(3);
const Sample kLeftTime = Time(100);
const Sample kLeftDate = Date(1, 1, 2001);
// Holds the right operand "b" twice, so that the difference "acabc" proves that one occurrence is
// removed and not both.
const Sample kLeftText = Text("abcabc");
const Sample kLeftSeconds = Seconds(1000000);
const Sample kLeftOther = Boolean(true);
const Sample kRightNull = Null();
const Sample kRightReal = Real(2.5);
const Sample kRightShort = Short(2);
const Sample kRightLong = Long(3);
const Sample kRightTime = Time(40);
const Sample kRightDate = Date(1, 1, 2001);
const Sample kRightText = Text("b");
const Sample kRightSeconds = Seconds(500);
const Sample kRightOther = Boolean(false);

// Addition over the 9 by 9 kinds. A number counts as seconds beside a time and as days beside a
// date or 64-bit seconds. Two integers give a real, and a time with a date gives 64-bit seconds:
// 63145526400 + 100 = 63145526500. Null yields the other operand, with integers turned into reals,
// but null on the left of 64-bit seconds is refused while null on their right is accepted.
TEST_F(FormulaOperators, PlusMatrix) {
  // The order of operands matters for fractions beside 64-bit seconds. On the left, 1.7 is cut to
  // 1 day: 86400 + 500 = 86900. On the right, 2.5 keeps its half day: 2.5 * 86400 = 216000, so
  // 1000000 becomes 1216000. Treating the two alike would break one of these rows.
  const MatrixCase kCases[] = {
      {kLeftNull, kRightNull, "null"},
      {kLeftNull, kRightReal, "real 2.5"},
      {kLeftNull, kRightShort, "real 2"},
      {kLeftNull, kRightLong, "real 3"},
      {kLeftNull, kRightTime, "time 40"},
      {kLeftNull, kRightDate, "date 2001-01-01"},
      {kLeftNull, kRightText, "text b"},
      {kLeftNull, kRightSeconds, "error 19"},
      {kLeftNull, kRightOther, "error 19"},

      {kLeftReal, kRightNull, "real 1.7"},
      {kLeftReal, kRightReal, "real 4.2"},
      {kLeftReal, kRightShort, "real 3.7"},
      {kLeftReal, kRightLong, "real 4.7"},
      {kLeftReal, kRightTime, "time 41"},
      {kLeftReal, kRightDate, "date 2001-01-02"},
      {kLeftReal, kRightText, "error 19"},
      {kLeftReal, kRightSeconds, "seconds 86900"},
      {kLeftReal, kRightOther, "error 19"},

      {kLeftShort, kRightNull, "real 2"},
      {kLeftShort, kRightReal, "real 4.5"},
      {kLeftShort, kRightShort, "real 4"},
      {kLeftShort, kRightLong, "real 5"},
      {kLeftShort, kRightTime, "time 42"},
      {kLeftShort, kRightDate, "date 2001-01-03"},
      {kLeftShort, kRightText, "error 19"},
      {kLeftShort, kRightSeconds, "seconds 173300"},
      {kLeftShort, kRightOther, "error 19"},

      {kLeftLong, kRightNull, "real 3"},
      {kLeftLong, kRightReal, "real 5.5"},
      {kLeftLong, kRightShort, "real 5"},
      {kLeftLong, kRightLong, "real 6"},
      {kLeftLong, kRightTime, "time 43"},
      {kLeftLong, kRightDate, "date 2001-01-04"},
      {kLeftLong, kRightText, "error 19"},
      {kLeftLong, kRightSeconds, "seconds 259700"},
      {kLeftLong, kRightOther, "error 19"},

      {kLeftTime, kRightNull, "time 100"},
      {kLeftTime, kRightReal, "time 102"},
      {kLeftTime, kRightShort, "time 102"},
      {kLeftTime, kRightLong, "time 103"},
      {kLeftTime, kRightTime, "time 140"},
      {kLeftTime, kRightDate, "seconds 63145526500"},
      {kLeftTime, kRightText, "error 19"},
      {kLeftTime, kRightSeconds, "seconds 600"},
      {kLeftTime, kRightOther, "error 19"},

      {kLeftDate, kRightNull, "date 2001-01-01"},
      {kLeftDate, kRightReal, "date 2001-01-03"},
      {kLeftDate, kRightShort, "date 2001-01-03"},
      {kLeftDate, kRightLong, "date 2001-01-04"},
      {kLeftDate, kRightTime, "seconds 63145526440"},
      {kLeftDate, kRightDate, "date 4002-01-02"},
      {kLeftDate, kRightText, "error 19"},
      {kLeftDate, kRightSeconds, "seconds 63145526900"},
      {kLeftDate, kRightOther, "error 19"},

      {kLeftText, kRightNull, "text abcabc"},
      {kLeftText, kRightReal, "error 19"},
      {kLeftText, kRightShort, "error 19"},
      {kLeftText, kRightLong, "error 19"},
      {kLeftText, kRightTime, "error 19"},
      {kLeftText, kRightDate, "error 19"},
      {kLeftText, kRightText, "text abcabcb"},
      {kLeftText, kRightSeconds, "error 19"},
      {kLeftText, kRightOther, "error 19"},

      {kLeftSeconds, kRightNull, "seconds 1000000"},
      {kLeftSeconds, kRightReal, "seconds 1216000"},
      {kLeftSeconds, kRightShort, "seconds 1172800"},
      {kLeftSeconds, kRightLong, "seconds 1259200"},
      {kLeftSeconds, kRightTime, "seconds 1000040"},
      {kLeftSeconds, kRightDate, "seconds 63146526400"},
      {kLeftSeconds, kRightText, "error 19"},
      {kLeftSeconds, kRightSeconds, "seconds 1000500"},
      {kLeftSeconds, kRightOther, "error 19"},

      {kLeftOther, kRightNull, "error 19"},
      {kLeftOther, kRightReal, "error 19"},
      {kLeftOther, kRightShort, "error 19"},
      {kLeftOther, kRightLong, "error 19"},
      {kLeftOther, kRightTime, "error 19"},
      {kLeftOther, kRightDate, "error 19"},
      {kLeftOther, kRightText, "error 19"},
      {kLeftOther, kRightSeconds, "error 19"},
      {kLeftOther, kRightOther, "error 19"},
  };
  for (const MatrixCase& c : kCases) {
    // The operands are built afresh for the message, apart from those the operator consumes, and
    // are freed at the end of this statement, so tracing does not disturb the block count.
    SCOPED_TRACE(testing::Message() << Describe(*Make(c.left)) << " + " << Describe(*Make(c.right)));
    // Outcome strings are std::string, so this compares characters with the table's literal and
    // not pointers.
    EXPECT_EQ(Binary(kTokenPlus, c.left, c.right), c.expected);
  }
}

// Subtraction is stricter than addition. Null minus a number or a time negates it, but null minus
// a date is error 19. A date on the right is accepted after a date, giving a 32-bit day count, or
// after 64-bit seconds; 64-bit seconds on the right are accepted after the same two kinds.
TEST_F(FormulaOperators, MinusMatrix) {
  // Fractions are dropped before a time is computed: 100 - 2.5 becomes 100 - 2 = 98, where cutting
  // the difference 97.5 would give 97. Likewise 1.7 - 40 is 1 - 40 = -39. With 64-bit seconds on
  // the left the fraction counts again: 1000000 - 216000 = 784000.
  const MatrixCase kCases[] = {
      {kLeftNull, kRightNull, "null"},
      {kLeftNull, kRightReal, "real -2.5"},
      {kLeftNull, kRightShort, "real -2"},
      {kLeftNull, kRightLong, "real -3"},
      {kLeftNull, kRightTime, "time -40"},
      {kLeftNull, kRightDate, "error 19"},
      {kLeftNull, kRightText, "error 19"},
      {kLeftNull, kRightSeconds, "error 19"},
      {kLeftNull, kRightOther, "error 19"},

      {kLeftReal, kRightNull, "real 1.7"},
      {kLeftReal, kRightReal, "real -0.8"},
      {kLeftReal, kRightShort, "real -0.3"},
      {kLeftReal, kRightLong, "real -1.3"},
      {kLeftReal, kRightTime, "time -39"},
      {kLeftReal, kRightDate, "error 19"},
      {kLeftReal, kRightText, "error 19"},
      {kLeftReal, kRightSeconds, "error 19"},
      {kLeftReal, kRightOther, "error 19"},

      {kLeftShort, kRightNull, "real 2"},
      {kLeftShort, kRightReal, "real -0.5"},
      {kLeftShort, kRightShort, "real 0"},
      {kLeftShort, kRightLong, "real -1"},
      {kLeftShort, kRightTime, "time -38"},
      {kLeftShort, kRightDate, "error 19"},
      {kLeftShort, kRightText, "error 19"},
      {kLeftShort, kRightSeconds, "error 19"},
      {kLeftShort, kRightOther, "error 19"},

      {kLeftLong, kRightNull, "real 3"},
      {kLeftLong, kRightReal, "real 0.5"},
      {kLeftLong, kRightShort, "real 1"},
      {kLeftLong, kRightLong, "real 0"},
      {kLeftLong, kRightTime, "time -37"},
      {kLeftLong, kRightDate, "error 19"},
      {kLeftLong, kRightText, "error 19"},
      {kLeftLong, kRightSeconds, "error 19"},
      {kLeftLong, kRightOther, "error 19"},

      {kLeftTime, kRightNull, "time 100"},
      {kLeftTime, kRightReal, "time 98"},
      {kLeftTime, kRightShort, "time 98"},
      {kLeftTime, kRightLong, "time 97"},
      {kLeftTime, kRightTime, "time 60"},
      {kLeftTime, kRightDate, "error 19"},
      {kLeftTime, kRightText, "error 19"},
      {kLeftTime, kRightSeconds, "error 19"},
      {kLeftTime, kRightOther, "error 19"},

      {kLeftDate, kRightNull, "date 2001-01-01"},
      {kLeftDate, kRightReal, "date 2000-12-30"},
      {kLeftDate, kRightShort, "date 2000-12-30"},
      {kLeftDate, kRightLong, "date 2000-12-29"},
      {kLeftDate, kRightTime, "seconds 63145526360"},
      {kLeftDate, kRightDate, "long 0"},
      {kLeftDate, kRightText, "error 19"},
      {kLeftDate, kRightSeconds, "seconds 63145525900"},
      {kLeftDate, kRightOther, "error 19"},

      {kLeftText, kRightNull, "text abcabc"},
      {kLeftText, kRightReal, "error 19"},
      {kLeftText, kRightShort, "error 19"},
      {kLeftText, kRightLong, "error 19"},
      {kLeftText, kRightTime, "error 19"},
      {kLeftText, kRightDate, "error 19"},
      {kLeftText, kRightText, "text acabc"},
      {kLeftText, kRightSeconds, "error 19"},
      {kLeftText, kRightOther, "error 19"},

      {kLeftSeconds, kRightNull, "seconds 1000000"},
      {kLeftSeconds, kRightReal, "seconds 784000"},
      {kLeftSeconds, kRightShort, "seconds 827200"},
      {kLeftSeconds, kRightLong, "seconds 740800"},
      {kLeftSeconds, kRightTime, "seconds 999960"},
      {kLeftSeconds, kRightDate, "seconds -63144526400"},
      {kLeftSeconds, kRightText, "error 19"},
      {kLeftSeconds, kRightSeconds, "seconds 999500"},
      {kLeftSeconds, kRightOther, "error 19"},

      {kLeftOther, kRightNull, "error 19"},
      {kLeftOther, kRightReal, "error 19"},
      {kLeftOther, kRightShort, "error 19"},
      {kLeftOther, kRightLong, "error 19"},
      {kLeftOther, kRightTime, "error 19"},
      {kLeftOther, kRightDate, "error 19"},
      {kLeftOther, kRightText, "error 19"},
      {kLeftOther, kRightSeconds, "error 19"},
      {kLeftOther, kRightOther, "error 19"},
  };
  for (const MatrixCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << Describe(*Make(c.left)) << " - " << Describe(*Make(c.right)));
    EXPECT_EQ(Binary(kTokenMinus, c.left, c.right), c.expected);
  }
}

// A row for the mixed tables, where the operator varies as well as the operands.
struct OperatorCase {
  uint16_t code;
  Sample left;  // Missing() for the operators of one operand
  Sample right;
  const char* expected;
};

// Runs rows through Apply. The right operand must not be Missing(): the trace dereferences it, and
// Make returns an empty pointer for that kind. Rows with a missing right operand have to call
// Apply directly.
void RunCases(const std::vector<OperatorCase>& cases) {
  for (const OperatorCase& c : cases) {
    // A missing left operand is what marks a row as unary, so a two-operand call with its left
    // side absent cannot be written as a row here either.
    const int32_t count = c.left.kind == Sample::kMissing ? 1 : 2;
    SCOPED_TRACE(testing::Message() << "token " << c.code << " "
                                    << (count == 2 ? Describe(*Make(c.left)) : std::string())
                                    << " / " << Describe(*Make(c.right)));
    EXPECT_EQ(Apply(c.code, count, c.left, c.right), c.expected);
  }
}

// Days are counted in the proleptic Gregorian calendar, so the last day of a
// leap year is a day of its own, and a date beyond a 16-bit year is an error
// rather than a wrap to the other end of the calendar.
TEST_F(FormulaOperators, DateArithmeticCountsDays) {
  // Fractions of a day are cut toward zero, in both directions: 1.9 adds one day, and -1.9 goes
  // back one day to 31 December 2000, not two. Amounts with no usable day count, such as 1e300 or
  // a NaN, are error 24 like a year out of range. Adding 1 January 20000 to itself lands near year
  // 40000, beyond 32767.
  RunCases({
      {kTokenMinus, Date(1, 2, 2001), Date(1, 1, 2001), "long 31"},
      {kTokenPlus, Date(31, 12, 2004), Real(1), "date 2005-01-01"},
      {kTokenMinus, Date(1, 1, 2005), Date(31, 12, 2004), "long 1"},
      {kTokenPlus, Date(1, 1, 2001), Real(1.9), "date 2001-01-02"},
      {kTokenPlus, Real(1.9), Date(1, 1, 2001), "date 2001-01-02"},
      {kTokenPlus, Date(1, 1, 2001), Real(-1.9), "date 2000-12-31"},
      {kTokenMinus, Date(1, 3, 2004), Real(1), "date 2004-02-29"},
      {kTokenMinus, Date(1, 1, 2001), Date(1, 2, 2001), "long -31"},
      {kTokenPlus, Date(31, 12, 32767), Real(1), "error 24"},
      {kTokenMinus, Date(1, 1, -32768), Real(1), "error 24"},
      {kTokenPlus, Date(1, 1, 2001), Real(1e300), "error 24"},
      {kTokenMinus, Date(1, 1, 2001), Real(-1e300), "error 24"},
      {kTokenPlus, Date(1, 1, 2001), Real(NAN), "error 24"},
      {kTokenPlus, Date(1, 1, 20000), Date(1, 1, 20000), "error 24"},
  });
}

// The difference of two dates is a 32-bit integer; it goes on as the real
// of its value.
TEST_F(FormulaOperators, ADayCountTakesPartInArithmetic) {
  FormulaOperand days;
  // ASSERT stops the test if this fails, because the next step passes the result on as an operand.
  ASSERT_EQ(ApplyFormulaOperator(kTokenMinus, 2, Make(Date(1, 2, 2001)), Make(Date(1, 1, 2001)),
                                 days),
            kOperatorSucceeded);
  FormulaOperand next;
  // Moving gives the day count away, so days is not read again and the sum goes into a variable of
  // its own. The integer 31 plus the real 1 comes back as a real.
  EXPECT_EQ(ApplyFormulaOperator(kTokenPlus, 2, std::move(days), Make(Real(1)), next),
            kOperatorSucceeded);
  ASSERT_TRUE(next);
  EXPECT_EQ(Describe(*next), "real 32");
}

// Times keep the low 32 bits of sums computed wide; truncations beyond 64
// bits give the smallest integer, whose low 32 bits are 0.
TEST_F(FormulaOperators, TimesWrapAt32Bits) {
  // 4294967299 is 2^32 + 3, whose low 32 bits are 3, hence 5 + 3 = 8. For 1e30 the low bits are 0,
  // so the time stays 5. The smallest 32-bit value is written as a difference because 2147483648
  // does not fit an int literal. The 64-bit sum is expected to wrap too; signed overflow is
  // undefined in C++, so plain int64_t addition cannot promise that row.
  RunCases({
      {kTokenPlus, Time(2147483647), Time(1), "time -2147483648"},
      {kTokenMinus, Time(-2147483647 - 1), Time(1), "time 2147483647"},
      {kTokenMinus, Null(), Time(-2147483647 - 1), "time -2147483648"},
      {kTokenPlus, Time(5), Real(1e30), "time 5"},
      {kTokenPlus, Time(5), Real(4294967296.0 + 3), "time 8"},
      {kTokenMultiply, Time(2), Real(1e30), "time 0"},
      {kTokenPlus, Seconds(INT64_MAX), Seconds(1), "seconds -9223372036854775808"},
      {kTokenMinus, Seconds(0), Real(1.0), "seconds -86400"},
      {kTokenPlus, Seconds(0), Real(1e300), "seconds -9223372036854775808"},
  });
}

TEST_F(FormulaOperators, ProductsAndQuotients) {
  // A product with a time is cut after multiplying: 1.5 * 41 = 61.5 gives 61, and the negative
  // case gives -61. Null acts as zero of the other operand's kind, so two nulls, which offer no
  // kind, are error 19. In division null is handled before the zero test: null / 0 and 5 / null
  // are both 0, not error 23. A time may be divided by a number but is refused as a divisor.
  RunCases({
      {kTokenMultiply, Real(1.5), Real(4), "real 6"},
      {kTokenMultiply, Long(3), Short(-2), "real -6"},
      {kTokenMultiply, Null(), Real(4), "real 0"},
      {kTokenMultiply, Null(), Time(40), "time 0"},
      {kTokenMultiply, Real(4), Null(), "real 0"},
      {kTokenMultiply, Time(40), Null(), "time 0"},
      {kTokenMultiply, Real(1.5), Time(41), "time 61"},
      {kTokenMultiply, Time(41), Real(-1.5), "time -61"},
      {kTokenMultiply, Time(2), Time(3), "error 19"},
      {kTokenMultiply, Null(), Null(), "error 19"},
      {kTokenMultiply, Text("a"), Real(2), "error 19"},
      {kTokenMultiply, Date(1, 1, 2001), Real(2), "error 19"},
      {kTokenMultiply, Seconds(2), Real(2), "error 19"},

      {kTokenDivide, Real(5), Real(2), "real 2.5"},
      {kTokenDivide, Real(5), Real(0), "error 23"},
      {kTokenDivide, Real(5), Long(0), "error 23"},
      {kTokenDivide, Null(), Real(0), "real 0"},
      {kTokenDivide, Real(5), Null(), "real 0"},
      {kTokenDivide, Time(7), Null(), "time 0"},
      {kTokenDivide, Time(7), Real(2), "time 3"},
      {kTokenDivide, Time(-7), Real(2), "time -3"},
      {kTokenDivide, Time(7), Real(0), "error 23"},
      {kTokenDivide, Null(), Time(7), "error 19"},
      {kTokenDivide, Real(7), Time(7), "error 19"},
      {kTokenDivide, Time(7), Time(7), "error 19"},

      {kTokenIntegerDivide, Real(5), Real(2), "real 2"},
      {kTokenIntegerDivide, Real(-5), Real(2), "real -2"},
      {kTokenIntegerDivide, Real(5), Real(-2), "real -2"},
      {kTokenIntegerDivide, Real(5), Real(0), "error 23"},
      {kTokenIntegerDivide, Null(), Real(2), "real 0"},
      {kTokenIntegerDivide, Real(5), Null(), "real 0"},
      {kTokenIntegerDivide, Real(1e300), Real(1), "real -9.22337203685e+18"},
      {kTokenIntegerDivide, Time(5), Real(2), "error 19"},
  });
}

// "+" joins texts whatever room the left one has; "-" takes out the first
// occurrence only, found without regard to case.
TEST_F(FormulaOperators, TextOperators) {
  // The first row joins 26 and 10 characters, 36 in total, more than the 31 the left operand can
  // hold. In "aBcb" minus "b" the capital B goes, being the first match without regard to case.
  // The remainder operator on two texts searches instead: "ABC" starts at position 3 of "xxabc".
  RunCases({
      {kTokenPlus, ShortText("abcdefghijklmnopqrstuvwxyz"), ShortText("0123456789"),
       "text abcdefghijklmnopqrstuvwxyz0123456789"},
      {kTokenPlus, Text(""), Text("b"), "text b"},
      {kTokenMinus, Text("aBcb"), Text("b"), "text acb"},
      {kTokenMinus, ShortText("abcabc"), Text("bc"), "text aabc"},
      {kTokenMinus, Text("abc"), Text("x"), "text abc"},
      {kTokenMinus, Text("abc"), Text(""), "text abc"},
      {kTokenMinus, Text(""), Text("b"), "text "},
      {kTokenRemainder, ShortText("xxabc"), Text("ABC"), "long 3"},
  });
}

// The remainder works on the 64-bit truncations and takes the sign of the
// dividend; a divisor that truncates to 0 is a division by zero.
TEST_F(FormulaOperators, RemainderAndPower) {
  // 7.9 and 2.9 are cut to 7 and 2 before dividing, which leaves 1, and 0.5 becomes 0, hence error
  // 23. The dividend -9.3e18 lies below the 64-bit range and becomes the smallest integer; its
  // remainder by -1 overflows in C++ and can trap, so a divisor of -1 needs its own path to the
  // expected 0. For texts the result is the 1-based position of the right one in the left, or 0 if
  // it does not occur.
  RunCases({
      {kTokenRemainder, Real(7), Real(-2), "real 1"},
      {kTokenRemainder, Real(-7), Real(2), "real -1"},
      {kTokenRemainder, Real(7.9), Real(2.9), "real 1"},
      {kTokenRemainder, Real(5), Real(0.5), "error 23"},
      {kTokenRemainder, Real(5), Real(0), "error 23"},
      {kTokenRemainder, Real(-9.3e18), Real(-1), "real 0"},
      {kTokenRemainder, Real(7), Real(-1), "real 0"},
      {kTokenRemainder, Null(), Real(2), "real 0"},
      {kTokenRemainder, Real(7), Null(), "real 0"},
      {kTokenRemainder, Text("abc"), Text("c"), "long 3"},
      {kTokenRemainder, Text("abc"), Text("C"), "long 3"},
      {kTokenRemainder, Text("abc"), Text("x"), "long 0"},
      {kTokenRemainder, Text("abc"), Real(1), "error 19"},
      {kTokenRemainder, Time(7), Real(2), "error 19"},

      {kTokenPower, Real(2), Real(0), "real 1"},
      {kTokenPower, Real(0), Real(0), "real 1"},
      {kTokenPower, Real(NAN), Real(0), "real 1"},
      {kTokenPower, Real(2), Real(10), "real 1024"},
      {kTokenPower, Short(3), Long(2), "real 9"},
      {kTokenPower, Null(), Real(2), "real 0"},
      {kTokenPower, Real(2), Null(), "real 0"},
      {kTokenPower, Text("a"), Real(2), "error 19"},
      {kTokenPower, Time(2), Real(2), "error 19"},
  });
}

// Plus and minus called with one operand behave as the unary tokens do: they take numbers, return
// a real even for an integer, and refuse times, texts and null. So null - 3 seconds is allowed
// with two operands, while a lone minus before a time is not.
TEST_F(FormulaOperators, SignsPercentAndLogic) {
  // The logical operators demand booleans on both sides and do not convert: true AND 1 is error
  // 19, and null OR true is an error although true alone could settle it.
  RunCases({
      {kTokenPlus, Missing(), Real(3), "real 3"},
      {kTokenMinus, Missing(), Real(3), "real -3"},
      {kTokenMinus, Missing(), Long(3), "real -3"},
      {kTokenMinus, Missing(), Time(3), "error 19"},
      {kTokenPlus, Missing(), Text("a"), "error 19"},
      {kTokenMinus, Missing(), Null(), "error 19"},
      {kTokenUnaryPlus, Missing(), Real(3), "real 3"},
      {kTokenUnaryMinus, Missing(), Real(3), "real -3"},
      {kTokenUnaryMinus, Missing(), Short(-4), "real 4"},
      {kTokenUnaryMinus, Missing(), Date(1, 1, 2001), "error 19"},

      {kTokenPercent, Missing(), Real(50), "real 0.5"},
      {kTokenPercent, Missing(), Long(5), "real 0.05"},
      {kTokenPercent, Missing(), Null(), "error 19"},
      {kTokenPercent, Missing(), Time(50), "error 19"},

      {kTokenNot, Missing(), Boolean(true), "false"},
      {kTokenNot, Missing(), Boolean(false), "true"},
      {kTokenNot, Missing(), Real(1), "error 19"},
      {kTokenNot, Missing(), Null(), "error 19"},

      {kTokenAnd, Boolean(true), Boolean(true), "true"},
      {kTokenAnd, Boolean(true), Boolean(false), "false"},
      {kTokenAnd, Boolean(true), Real(1), "error 19"},
      {kTokenAnd, Boolean(true), Text("a"), "error 19"},
      {kTokenOr, Boolean(false), Boolean(true), "true"},
      {kTokenOr, Boolean(false), Boolean(false), "false"},
      {kTokenOr, Null(), Boolean(true), "error 19"},
  });
}

// A comparison's c (left against right) at -1, 0 and 1 for each operator.
TEST_F(FormulaOperators, ComparisonsMapTheOrder) {
  struct Case {
    uint16_t code;
    const char* below;  // 1 against 2
    const char* equal;  // 2 against 2
    const char* above;  // 3 against 2
  };
  const Case kCases[] = {
      {kTokenEqual, "false", "true", "false"},
      {kTokenNotEqual, "true", "false", "true"},
      {kTokenGreater, "false", "false", "true"},
      {kTokenLess, "true", "false", "false"},
      {kTokenGreaterOrEqual, "false", "true", "true"},
      {kTokenLessOrEqual, "true", "true", "false"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "token " << c.code);
    EXPECT_EQ(Binary(c.code, Real(1), Real(2)), c.below);
    EXPECT_EQ(Binary(c.code, Real(2), Real(2)), c.equal);
    EXPECT_EQ(Binary(c.code, Real(3), Real(2)), c.above);
  }
}

// An empty operand takes the empty value of the other's kind; different
// kinds never compare; texts compare without regard to case.
TEST_F(FormulaOperators, ComparisonsOfKinds) {
  RunCases({
      {kTokenEqual, Null(), Text(""), "true"},
      {kTokenEqual, Text(""), Null(), "true"},
      {kTokenEqual, Null(), Real(0), "true"},
      {kTokenLess, Null(), Real(-1), "false"},
      {kTokenEqual, Null(), Boolean(false), "true"},
      {kTokenEqual, Null(), Time(0), "true"},
      {kTokenEqual, Null(), Date(0, 0, 0), "true"},
      {kTokenLess, Null(), Date(1, 1, 2001), "true"},
      {kTokenEqual, Null(), Null(), "true"},
      {kTokenLessOrEqual, Null(), Null(), "true"},
      {kTokenGreater, Null(), Null(), "false"},
      {kTokenEqual, Null(), Seconds(0), "error 19"},
      {kTokenEqual, Real(1), Text("1"), "error 19"},
      {kTokenEqual, Text("1"), Real(1), "error 19"},
      {kTokenEqual, Real(1), Boolean(true), "error 19"},
      {kTokenEqual, Date(1, 1, 2001), Seconds(0), "error 19"},
      {kTokenEqual, Long(31), Real(31), "true"},
      {kTokenLess, Short(2), Long(3), "true"},
      {kTokenEqual, Text("ABC"), Text("abc"), "true"},
      {kTokenLess, Text("abc"), Text("abd"), "true"},
      {kTokenGreater, Date(1, 2, 2001), Date(31, 1, 2001), "true"},
      {kTokenEqual, Time(60), Time(60), "true"},
      {kTokenEqual, Boolean(true), Boolean(true), "true"},
      {kTokenEqual, Range(), Range(), "error 19"},
      {kTokenEqual, Cell(), Real(1), "error 19"},
  });
}

// The operators refuse what the evaluator should never hand them, and
// consume their operands even then.
TEST_F(FormulaOperators, FrameErrors) {
  RunCases({
      {kTokenPlus, Cell(), Real(1), "error 19"},
      {kTokenPlus, Range(), Real(1), "error 19"},
      {kTokenMinus, Real(1), Range(), "error 19"},
      {kTokenMultiply, Real(1), Cell(), "error 19"},
  });
  // Called directly because RunCases would turn the missing left operand into a count of 1, and
  // plus with one operand is valid.
  EXPECT_EQ(Apply(kTokenPlus, 2, Missing(), Real(1)), "error 15");
  EXPECT_EQ(Apply(kTokenPlus, 2, Real(1), Missing()), "error 15");
  EXPECT_EQ(Apply(kTokenEqual, 2, Text("a"), Missing()), "error 15");
  EXPECT_EQ(Apply(kTokenPercent, 1, Missing(), Missing()), "error 15");
  // The left operand is absent as well, yet the answer is 8 and not 15, so the count is checked
  // ahead of the operands.
  EXPECT_EQ(Apply(kTokenMultiply, 1, Missing(), Real(1)), "error 8");
  // Text operands are used in these failing calls because the fixture counts their blocks: a path
  // that returns early without releasing them shows up in TearDown.
  EXPECT_EQ(Apply(kTokenMultiply, 3, Text("a"), Real(1)), "error 14");
  EXPECT_EQ(Apply(kTokenNot, 2, Text("a"), Boolean(true)), "error 14");
  EXPECT_EQ(Apply(kTokenPlus, 0, Text("a"), Text("b")), "error 8");
  EXPECT_EQ(Apply(kTokenTrue, 2, Text("a"), Text("b")), "error 13");
  // The codes directly below kTokenEqual and directly above kTokenUnaryMinus probe both edges of
  // the operator range.
  EXPECT_EQ(Apply(static_cast<uint16_t>(kTokenEqual - 1), 2, Real(1), Real(1)), "error 13");
  EXPECT_EQ(Apply(static_cast<uint16_t>(kTokenUnaryMinus + 1), 1, Missing(), Real(1)), "error 13");
}

// Needs no fixture, as it creates no values. It has its own suite name because GoogleTest does not
// let TEST and TEST_F share one suite.
TEST(FormulaOperatorFrame, BoundsAndResolutionOrder) {
  struct Case {
    uint16_t code;
    int16_t minimum;
    int16_t maximum;
    bool rightFirst;
  };
  // Plus and minus allow one or two operands since they serve as signs too. The comparisons listed
  // resolve their right operand first and the other operators listed do not. A code that is no
  // operator gets bounds of 0 and 0 instead of a failure.
  const Case kCases[] = {
      {kTokenEqual, 2, 2, true},          {kTokenLessOrEqual, 2, 2, true},
      {kTokenPlus, 1, 2, false},          {kTokenMinus, 1, 2, false},
      {kTokenOr, 2, 2, false},            {kTokenRemainder, 2, 2, false},
      {kTokenAnd, 2, 2, false},           {kTokenPercent, 1, 1, false},
      {kTokenNot, 1, 1, false},           {kTokenUnaryPlus, 1, 1, false},
      {kTokenUnaryMinus, 1, 1, false},    {kTokenCloseParenthesis, 0, 0, false},
      {static_cast<uint16_t>(kTokenUnaryMinus + 1), 0, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "token " << c.code);
    const FunctionArgumentBounds bounds = GetOperatorArgumentBounds(c.code);
    EXPECT_EQ(bounds.minimum, c.minimum);
    EXPECT_EQ(bounds.maximum, c.maximum);
    EXPECT_EQ(ResolvesRightOperandFirst(c.code), c.rightFirst);
  }
}

// AND and OR take their arguments as they are, first to last: AND stops
// checking at the first false one, OR checks every one, and a cell
// reference is never a boolean.
TEST_F(FormulaOperators, AndOr) {
  struct Case {
    int16_t id;
    std::vector<Sample> arguments;
    const char* expected;
  };
  // An absent argument is error 15 even after a false one, so it is looked for before AND may stop
  // early. The early stop covers kinds alone: false followed by a number is "false", while a
  // number followed by false is error 19. OR has no such stop, so true followed by a number fails.
  // One argument or none is error 8, and a function other than AND and OR is error 13.
  const Case kCases[] = {
      {kFunctionAnd, {Real(1), Boolean(false)}, "error 19"},
      {kFunctionAnd, {Boolean(false), Real(1)}, "false"},
      {kFunctionAnd, {Boolean(false), Cell(), Text("x")}, "false"},
      {kFunctionAnd, {Cell(), Boolean(true)}, "error 19"},
      {kFunctionAnd, {Boolean(true), Boolean(true), Boolean(true)}, "true"},
      {kFunctionAnd, {Boolean(true), Boolean(false), Boolean(true)}, "false"},
      {kFunctionAnd, {Boolean(true), Missing()}, "error 15"},
      {kFunctionAnd, {Boolean(false), Missing()}, "error 15"},
      {kFunctionAnd, {Boolean(true)}, "error 8"},
      {kFunctionOr, {Boolean(false), Real(1)}, "error 19"},
      {kFunctionOr, {Boolean(true), Real(1)}, "error 19"},
      {kFunctionOr, {Boolean(false), Boolean(true)}, "true"},
      {kFunctionOr, {Boolean(false), Boolean(false)}, "false"},
      {kFunctionOr, {Boolean(false), Null()}, "error 19"},
      {kFunctionOr, {Boolean(false), Missing()}, "error 15"},
      {kFunctionOr, {}, "error 8"},
      {kFunctionIf, {Boolean(true), Boolean(true)}, "error 13"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << ", " << c.arguments.size()
                                    << " arguments, expecting " << c.expected);
    std::vector<FormulaOperand> arguments;
    // The arguments are made one by one because owning pointers cannot be copied out of an
    // initializer list.
    for (const Sample& sample : c.arguments) arguments.push_back(Make(sample));
    FormulaOperand result;
    const int16_t error = ApplyFormulaLogic(c.id, arguments, result);
    EXPECT_EQ(Outcome(error, result), c.expected);
    // The list must come back empty after failures as well as successes, so the caller has nothing
    // left to release.
    EXPECT_TRUE(arguments.empty());
  }
}

// Tests both sides of the limit, 1001 refused and 1000 accepted, for both functions.
TEST_F(FormulaOperators, AndOrTakeAtMostAThousandArguments) {
  for (const int16_t id : {kFunctionAnd, kFunctionOr}) {
    std::vector<FormulaOperand> arguments;
    for (int32_t index = 0; index < 1001; ++index) arguments.push_back(Make(Boolean(true)));
    FormulaOperand result;
    EXPECT_EQ(ApplyFormulaLogic(id, arguments, result), kOperatorTooManyArguments);
    // Makes the second round start from zero whatever the refused call left, so that it passes
    // exactly 1000 arguments.
    arguments.clear();
    for (int32_t index = 0; index < 1000; ++index) arguments.push_back(Make(Boolean(true)));
    EXPECT_EQ(ApplyFormulaLogic(id, arguments, result), kOperatorSucceeded);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->GetBoolean());
  }
}

// CompareOperands leaves the empty operand replaced, so a caller sees what
// was compared.
TEST_F(FormulaOperators, CompareOperandsReplacesTheEmptyOperand) {
  FormulaOperand left = Make(Null());
  FormulaOperand right = Make(Text("x"));
  // Starts at a value that is no valid order, so a call that reports success without setting it is
  // caught.
  int32_t comparison = 99;
  // The operands are passed without std::move and stay with the caller, which is why left can be
  // examined afterwards.
  ASSERT_EQ(CompareOperands(left, right, &comparison), kOperatorSucceeded);
  EXPECT_EQ(comparison, -1);
  ASSERT_TRUE(left);
  EXPECT_EQ(Describe(*left), "text ");
  EXPECT_FALSE(left->IsNull());
}

}  // namespace
