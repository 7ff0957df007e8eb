/*
 * Computes the formula operators and the logical built-ins AND and OR on owned values.
 * ApplyFormulaOperator checks the code, the operand count and that the operands are there, widens
 * small integers to reals, and then hands over to ApplyUnary or ApplyBinary. The arithmetic
 * handlers sort both operands with ClassOf and choose by the pair of classes, while the
 * comparisons go through CompareOperands and ComparisonHolds. A handler answers an error code and
 * fills result only when it succeeds, either with a new value or by handing on one of its
 * operands. No state is kept between calls.
 */
#include "formula/FormulaOperators.h"

#include <cmath>
#include <utility>

#include "cells/CompiledFormula.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/RealToInteger.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr double kPercent = 0.01;
// A day count this far from day 0 lies well beyond any 16-bit year, and the
// calendar's arithmetic on it stays far from overflow.
constexpr int64_t kDayNumberLimit = int64_t{1} << 40;
// Positions in a text count from 1 here, which leaves 0 free to mean that Find met nothing.
constexpr int32_t kNoOccurrence = 0;
constexpr int32_t kFirstPosition = 1;

/// How the tables sort an operand.
enum OperandClass : int32_t {
  kNullOperand = 0,
  kRealOperand = 1,
  kTimeOperand = 2,
  kDateOperand = 3,
  kTextOperand = 4,
  // A 64-bit integer is read as a date and time in one count of seconds: the day number times
  // 86400 plus the time of day. Day 2 at 01:00 is 172800 + 3600 = 176400.
  kSecondsOperand = 5,
  kBooleanOperand = 6,
  kOtherOperand = 7,
};

// Sorts by kind alone, so a real that is marked null still counts as a real and not as
// kNullOperand. The operand is dereferenced without a test, so callers must have ruled out an
// empty pointer. Kinds not listed become kOtherOperand, which the arithmetic and logical handlers
// refuse.
OperandClass ClassOf(const FormulaOperand& operand) {
  switch (operand->GetKind()) {
    case kNullKind:
      return kNullOperand;
    case kShortKind:
    case kLongKind:
    case kRealKind:
      return kRealOperand;
    case kTimeKind:
      return kTimeOperand;
    case kDateKind:
      return kDateOperand;
    case kTextKind:
      return kTextOperand;
    case kLongLongKind:
      return kSecondsOperand;
    case kBooleanKind:
      return kBooleanOperand;
    default:
      return kOtherOperand;
  }
}

// The integers the host and date - date give count as the real of their
// value, so the tables need no rows of their own for them.
void WidenInteger(FormulaOperand& operand) {
  if (!operand) return;
  const VValueKind kind = operand->GetKind();
  if (kind != kShortKind && kind != kLongKind) return;
  auto real = std::make_unique<VReal>(operand->GetReal());
  // GetReal yields just a number, so the null mark has to be carried over separately or it would
  // be lost with the old operand.
  if (operand->IsNull()) real->SetNull(true);
  operand = std::move(real);
}

// Sums of seconds wrap as the machine's 64-bit integers do, without the
// undefined behaviour of a signed overflow.
int64_t WrapAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t WrapSubtract(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t WrapMultiply(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
/// A time keeps the low 32 bits of a sum computed wide.
int32_t LowBits(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// A real too large for 64 bits comes back as kRealOutOfRange. The date paths test for that marker,
// because a shift by it would be meaningless.
int64_t Truncated(VValue& value) { return TruncateRealToInteger(value.GetReal()); }

// The value is asked for its calendar record, and a temporary VDate built from that record does
// the conversion into a day number.
int64_t DayNumberOf(VValue& value) {
  VDateRecord record;
  VDate date(value.GetDate(record));
  return date.GetDayNumber();
}

// A plain product is enough: with 16-bit years a day number stays near 12 million, so the seconds
// stay near 10^12, far inside 64 bits.
int64_t SecondsOf(VValue& date) { return DayNumberOf(date) * kSecondsPerDay; }

FormulaOperand NewReal(double value) { return std::make_unique<VReal>(value); }
// Takes the sum in 64 bits and keeps the low 32, so a time wraps instead of failing: 2147483647 +
// 1 is stored as -2147483648.
FormulaOperand NewTime(int64_t seconds) { return std::make_unique<VTime>(LowBits(seconds)); }
FormulaOperand NewSeconds(int64_t seconds) { return std::make_unique<VLongLong>(seconds); }
FormulaOperand NewBoolean(bool value) { return std::make_unique<VBoolean>(value ? 1 : 0); }

/// The date of a day number; 24 when its year does not fit the date's 16
/// bits (it would otherwise wrap to the other end of the calendar).
int16_t MakeDate(int64_t dayNumber, FormulaOperand& result) {
  // Must come before SetFromDayNumber, whose calendar arithmetic is to see just day counts within
  // the limit.
  if (dayNumber > kDayNumberLimit || dayNumber < -kDayNumberLimit) return kOperatorOutOfRange;
  auto date = std::make_unique<VDate>();
  date->SetFromDayNumber(dayNumber);
  VDateRecord record;
  date->GetDate(record);
  // A record of all zeros is taken as the sign that no date could be set. Because result is
  // assigned after this test, it stays empty on failure.
  if (record.day == 0 && record.month == 0 && record.year == 0) return kOperatorOutOfRange;
  result = std::move(date);
  return kOperatorSucceeded;
}

/// The date moved by a whole number of days, truncated from a real.
int16_t ShiftDate(VValue& date, int64_t days, FormulaOperand& result) {
  // The marker is tested first, then the sum is formed with an overflow check, since days may lie
  // anywhere in the 64-bit range. MakeDate then applies its own, narrower limit.
  int64_t dayNumber = 0;
  if (days == kRealOutOfRange || __builtin_add_overflow(DayNumberOf(date), days, &dayNumber))
    return kOperatorOutOfRange;
  return MakeDate(dayNumber, result);
}

// Makes a separate text to build a result in, so that appending leaves the operand as it was. The
// null mark is cleared whatever the source carried, because a joined text is a real answer.
FormulaOperand NewText(VString& text) {
  auto copy = std::make_unique<VUniHandleString>(text);
  copy->SetNull(false);
  return copy;
}

// Lets a handler store its value and answer success in one statement. Ownership moves into result,
// and the value may be one of the operands itself.
int16_t Succeed(FormulaOperand value, FormulaOperand& result) {
  result = std::move(value);
  return kOperatorSucceeded;
}

// A null is neutral: the other operand is moved through unchanged, and two nulls give a null. The
// exception is a null on the left of a count of seconds, which is a wrong kind. Booleans are
// refused before nulls are looked at, so a null beside a boolean is refused too.
int16_t Add(FormulaOperand& left, FormulaOperand& right, FormulaOperand& result) {
  const OperandClass l = ClassOf(left);
  const OperandClass r = ClassOf(right);
  if (l == kOtherOperand || l == kBooleanOperand) return kOperatorWrongKind;
  if (r == kOtherOperand || r == kBooleanOperand) return kOperatorWrongKind;
  if (l == kNullOperand) {
    if (r == kSecondsOperand) return kOperatorWrongKind;
    return Succeed(std::move(right), result);
  }
  if (r == kNullOperand) return Succeed(std::move(left), result);
  VValue& a = *left;
  VValue& b = *right;
  switch (l) {
    case kRealOperand:
      switch (r) {
        case kRealOperand:
          return Succeed(NewReal(a.GetReal() + b.GetReal()), result);
        case kTimeOperand:
          // A real beside a time counts as seconds and loses its fraction first: 3600 plus 1.9
          // gives 3601.
          return Succeed(NewTime(WrapAdd(b.GetTime(), Truncated(a))), result);
        case kDateOperand:
          // A real beside a date counts as days, not as seconds, so the result stays a date.
          return ShiftDate(b, Truncated(a), result);
        case kSecondsOperand:
          // Here the real is cut to whole days before it is scaled, so 1.5 adds 86400 seconds.
          // With the seconds on the left it is scaled first and then cut, and 1.5 adds 129600.
          // Swapping the operands can therefore change the sum.
          return Succeed(
              NewSeconds(WrapAdd(WrapMultiply(Truncated(a), kSecondsPerDay), b.GetLongLong())),
              result);
        default:
          return kOperatorWrongKind;
      }
    case kTimeOperand:
      switch (r) {
        case kRealOperand:
          return Succeed(NewTime(WrapAdd(a.GetTime(), Truncated(b))), result);
        case kTimeOperand:
          // One side is widened before adding, so the sum of two 32-bit times cannot overflow;
          // NewTime then cuts it back.
          return Succeed(NewTime(int64_t{a.GetTime()} + b.GetTime()), result);
        case kDateOperand:
          // A time and a date join into a count of seconds: 3600 with day 2 gives 176400.
          return Succeed(NewSeconds(a.GetTime() + SecondsOf(b)), result);
        case kSecondsOperand:
          return Succeed(NewSeconds(WrapAdd(a.GetTime(), b.GetLongLong())), result);
        default:
          return kOperatorWrongKind;
      }
    case kDateOperand:
      switch (r) {
        case kRealOperand:
          return ShiftDate(a, Truncated(b), result);
        case kTimeOperand:
          return Succeed(NewSeconds(b.GetTime() + SecondsOf(a)), result);
        case kDateOperand:
          // The two day numbers are added and turned back into a date, so days 100 and 200 give
          // day 300.
          return MakeDate(DayNumberOf(a) + DayNumberOf(b), result);
        case kSecondsOperand:
          return Succeed(NewSeconds(WrapAdd(b.GetLongLong(), SecondsOf(a))), result);
        default:
          return kOperatorWrongKind;
      }
    case kTextOperand: {
      if (r != kTextOperand) return kOperatorWrongKind;
      // The left text is copied and the right one appended to the copy, which keeps the order:
      // "ab" plus "cd" gives "abcd".
      FormulaOperand text = NewText(static_cast<VString&>(a));
      static_cast<VString&>(*text).Append(static_cast<VString&>(b));
      return Succeed(std::move(text), result);
    }
    case kSecondsOperand:
      switch (r) {
        case kRealOperand:
          return Succeed(NewSeconds(WrapAdd(a.GetLongLong(),
                                            TruncateRealToInteger(b.GetReal() * kSecondsPerDay))),
                         result);
        case kTimeOperand:
          return Succeed(NewSeconds(WrapAdd(a.GetLongLong(), b.GetTime())), result);
        case kDateOperand:
          return Succeed(NewSeconds(WrapAdd(a.GetLongLong(), SecondsOf(b))), result);
        case kSecondsOperand:
          return Succeed(NewSeconds(WrapAdd(a.GetLongLong(), b.GetLongLong())), result);
        default:
          return kOperatorWrongKind;
      }
    default:
      return kOperatorWrongKind;
  }
}

/// Takes the first occurrence of the pattern out of the text, found as the
/// texts compare: without regard to case.
void RemoveFirstOccurrence(VString& text, VString& pattern) {
  // Taking "L" from "Hello" finds position 3 and deletes one character, giving "Helo". When
  // nothing is found the text stays as it is.
  const int32_t position = text.Find(pattern, kFirstPosition, false);
  if (position != kNoOccurrence) text.Delete(position, pattern.GetLength());
}

// Unlike Add, the order of the operands decides what is allowed: a date less a real is a date, but
// a real less a date is a wrong kind. A null on the right passes the left operand through, while a
// null on the left negates a real or a time, gives null beside another null, and is refused beside
// the rest.
int16_t Subtract(FormulaOperand& left, FormulaOperand& right, FormulaOperand& result) {
  const OperandClass l = ClassOf(left);
  const OperandClass r = ClassOf(right);
  if (l == kOtherOperand || l == kBooleanOperand) return kOperatorWrongKind;
  if (r == kOtherOperand || r == kBooleanOperand) return kOperatorWrongKind;
  if (l == kNullOperand) {
    switch (r) {
      case kNullOperand:
        return Succeed(std::move(left), result);
      case kRealOperand:
        return Succeed(NewReal(-right->GetReal()), result);
      case kTimeOperand:
        // Widened before the sign is turned, because the smallest 32-bit time has no positive
        // counterpart in 32 bits.
        return Succeed(NewTime(-int64_t{right->GetTime()}), result);
      default:
        return kOperatorWrongKind;
    }
  }
  if (r == kNullOperand) return Succeed(std::move(left), result);
  VValue& a = *left;
  VValue& b = *right;
  switch (l) {
    case kRealOperand:
      switch (r) {
        case kRealOperand:
          return Succeed(NewReal(a.GetReal() - b.GetReal()), result);
        case kTimeOperand:
          return Succeed(NewTime(WrapSubtract(Truncated(a), b.GetTime())), result);
        default:
          return kOperatorWrongKind;
      }
    case kTimeOperand:
      switch (r) {
        case kRealOperand:
          return Succeed(NewTime(WrapSubtract(a.GetTime(), Truncated(b))), result);
        case kTimeOperand:
          return Succeed(NewTime(int64_t{a.GetTime()} - b.GetTime()), result);
        default:
          return kOperatorWrongKind;
      }
    case kDateOperand:
      switch (r) {
        case kRealOperand: {
          const int64_t days = Truncated(b);
          // The marker has to be caught before the negation, since ShiftDate looks for the marker
          // itself and not for its negative.
          if (days == kRealOutOfRange) return kOperatorOutOfRange;
          return ShiftDate(a, -days, result);
        }
        case kTimeOperand:
          return Succeed(NewSeconds(SecondsOf(a) - b.GetTime()), result);
        case kDateOperand:
          // Two dates differ by a plain number of days: day 300 less day 100 gives 200. The 32-bit
          // integer is widened to a real when it becomes an operand again.
          return Succeed(std::make_unique<VLong>(LowBits(DayNumberOf(a) - DayNumberOf(b))), result);
        case kSecondsOperand:
          return Succeed(NewSeconds(WrapSubtract(SecondsOf(a), b.GetLongLong())), result);
        default:
          return kOperatorWrongKind;
      }
    case kTextOperand:
      if (r != kTextOperand) return kOperatorWrongKind;
      // The left text is changed in place and then handed on as the result, where Add builds a new
      // one.
      RemoveFirstOccurrence(static_cast<VString&>(a), static_cast<VString&>(b));
      return Succeed(std::move(left), result);
    case kSecondsOperand:
      switch (r) {
        case kRealOperand:
          return Succeed(NewSeconds(WrapSubtract(
                             a.GetLongLong(), TruncateRealToInteger(b.GetReal() * kSecondsPerDay))),
                         result);
        case kTimeOperand:
          return Succeed(NewSeconds(WrapSubtract(a.GetLongLong(), b.GetTime())), result);
        case kDateOperand:
          return Succeed(NewSeconds(WrapSubtract(a.GetLongLong(), SecondsOf(b))), result);
        case kSecondsOperand:
          return Succeed(NewSeconds(WrapSubtract(a.GetLongLong(), b.GetLongLong())), result);
        default:
          return kOperatorWrongKind;
      }
    default:
      return kOperatorWrongKind;
  }
}

/// "*" and "/": reals and times, a time result truncated; an empty operand
/// beside a real or a time gives 0.
int16_t MultiplyOrDivide(bool divide, FormulaOperand& left, FormulaOperand& right,
                         FormulaOperand& result) {
  const OperandClass l = ClassOf(left);
  const OperandClass r = ClassOf(right);
  // The null cases are settled before the test for a zero divisor. A null divided by 0 therefore
  // gives 0, and so does a real or a time divided by a null. Two nulls match none of these lines
  // and end as a wrong kind.
  if (l == kNullOperand && r == kRealOperand) return Succeed(NewReal(0.0), result);
  if (l == kNullOperand && r == kTimeOperand && !divide) return Succeed(NewTime(0), result);
  if (l == kRealOperand && r == kNullOperand) return Succeed(NewReal(0.0), result);
  if (l == kTimeOperand && r == kNullOperand) return Succeed(NewTime(0), result);
  // A time may be multiplied by a real from either side, but divided only when it is the dividend.
  // A time with a time is refused for both operators.
  const bool timeLeft = l == kTimeOperand && r == kRealOperand;
  const bool timeRight = !divide && l == kRealOperand && r == kTimeOperand;
  const bool reals = l == kRealOperand && r == kRealOperand;
  if (!timeLeft && !timeRight && !reals) return kOperatorWrongKind;
  const double a = timeLeft ? left->GetTime() : left->GetReal();
  const double b = timeRight ? right->GetTime() : right->GetReal();
  if (divide && b == 0.0) return kOperatorDivisionByZero;
  const double value = divide ? a / b : a * b;
  if (reals) return Succeed(NewReal(value), result);
  // The work is done in reals and cut at the end: a time of 100 divided by 3 gives 33.33 and is
  // stored as 33.
  return Succeed(NewTime(TruncateRealToInteger(value)), result);
}

/// "÷", "\" and "^" share their treatment of an empty operand: beside a
/// real it gives the real 0.
bool EmptyBesideReal(OperandClass l, OperandClass r) {
  return (l == kNullOperand && r == kRealOperand) || (l == kRealOperand && r == kNullOperand);
}

// Divides the reals as they are and cuts the quotient, which stays a real: 7.9 by 2.9 is 2.72 and
// gives 2. A divisor of 0.5 is accepted, so 7 gives 14.
int16_t IntegerDivide(FormulaOperand& left, FormulaOperand& right, FormulaOperand& result) {
  const OperandClass l = ClassOf(left);
  const OperandClass r = ClassOf(right);
  if (EmptyBesideReal(l, r)) return Succeed(NewReal(0.0), result);
  if (l != kRealOperand || r != kRealOperand) return kOperatorWrongKind;
  const double divisor = right->GetReal();
  if (divisor == 0.0) return kOperatorDivisionByZero;
  return Succeed(NewReal(static_cast<double>(TruncateRealToInteger(left->GetReal() / divisor))),
                 result);
}

int16_t Remainder(FormulaOperand& left, FormulaOperand& right, FormulaOperand& result) {
  const OperandClass l = ClassOf(left);
  const OperandClass r = ClassOf(right);
  if (EmptyBesideReal(l, r)) return Succeed(NewReal(0.0), result);
  if (l == kTextOperand && r == kTextOperand) {
    // Between two texts this operator is a search: it answers the position of the right text in
    // the left one, without regard to case, and 0 when it is not there. "Hello" with "L" gives 3.
    const int32_t position =
        static_cast<VString&>(*left).Find(static_cast<VString&>(*right), kFirstPosition, false);
    return Succeed(std::make_unique<VLong>(position), result);
  }
  if (l != kRealOperand || r != kRealOperand) return kOperatorWrongKind;
  // Both sides are cut to integers before dividing, unlike in IntegerDivide: 7.9 and 2.9 become 7
  // and 2 and leave 1. A divisor such as 0.5 becomes 0 and counts as a division by zero. The
  // remainder takes the sign of the dividend, so -7 and 2 leave -1.
  const int64_t dividend = Truncated(*left);
  const int64_t divisor = Truncated(*right);
  // The integer division faults on 0, and on -1 beneath the smallest
  // dividend; every remainder by -1 is 0.
  if (divisor == 0) return kOperatorDivisionByZero;
  constexpr int64_t kMinusOne = -1;
  if (divisor == kMinusOne) return Succeed(NewReal(0.0), result);
  return Succeed(NewReal(static_cast<double>(dividend % divisor)), result);
}

int16_t Power(FormulaOperand& left, FormulaOperand& right, FormulaOperand& result) {
  const OperandClass l = ClassOf(left);
  const OperandClass r = ClassOf(right);
  // Comes before the test for a zero exponent, so a null raised to 0 gives 0 and not 1.
  if (EmptyBesideReal(l, r)) return Succeed(NewReal(0.0), result);
  if (l != kRealOperand || r != kRealOperand) return kOperatorWrongKind;
  const double exponent = right->GetReal();
  if (exponent == 0.0) return Succeed(NewReal(1.0), result);
  // What std::pow answers is passed on as a success, including the NaN of a negative base with a
  // fractional exponent.
  return Succeed(NewReal(std::pow(left->GetReal(), exponent)), result);
}

// Both operands must be booleans; a null is not read as false. A code other than kTokenAnd is
// treated as OR, so the caller must pass just these two.
int16_t Logical(uint16_t code, FormulaOperand& left, FormulaOperand& right,
                FormulaOperand& result) {
  if (ClassOf(left) != kBooleanOperand || ClassOf(right) != kBooleanOperand)
    return kOperatorWrongKind;
  const bool a = left->GetBoolean();
  const bool b = right->GetBoolean();
  return Succeed(NewBoolean(code == kTokenAnd ? (a && b) : (a || b)), result);
}

/// The operators of one operand: the prefix and unary signs, "%" and "~".
int16_t ApplyUnary(uint16_t code, FormulaOperand& operand, FormulaOperand& result) {
  const OperandClass kind = ClassOf(operand);
  if (code == kTokenNot) {
    if (kind != kBooleanOperand) return kOperatorWrongKind;
    return Succeed(NewBoolean(!operand->GetBoolean()), result);
  }
  // The signs and "%" take reals alone, with widened integers among them. A null or a time under a
  // prefix minus is a wrong kind, although the same minus with two operands accepts them.
  if (kind != kRealOperand) return kOperatorWrongKind;
  const double value = operand->GetReal();
  switch (code) {
    case kTokenPercent:
      return Succeed(NewReal(value * kPercent), result);
    case kTokenMinus:
    case kTokenUnaryMinus:
      return Succeed(NewReal(-value), result);
    // What remains are the plus signs, which answer the same number as a new real.
    default:
      return Succeed(NewReal(value), result);
  }
}

// The operands are passed by reference and not const, because the handlers may move them into the
// result or replace them.
int16_t ApplyBinary(uint16_t code, FormulaOperand& left, FormulaOperand& right,
                    FormulaOperand& result) {
  switch (code) {
    case kTokenEqual:
    case kTokenNotEqual:
    case kTokenGreater:
    case kTokenLess:
    case kTokenGreaterOrEqual:
    case kTokenLessOrEqual: {
      int32_t comparison = 0;
      const int16_t error = CompareOperands(left, right, &comparison);
      if (error != kOperatorSucceeded) return error;
      return Succeed(NewBoolean(ComparisonHolds(code, comparison)), result);
    }
    case kTokenPlus:
      return Add(left, right, result);
    case kTokenMinus:
      return Subtract(left, right, result);
    case kTokenOr:
    case kTokenAnd:
      return Logical(code, left, right, result);
    case kTokenPower:
      return Power(left, right, result);
    case kTokenMultiply:
      return MultiplyOrDivide(false, left, right, result);
    case kTokenDivide:
      return MultiplyOrDivide(true, left, right, result);
    case kTokenIntegerDivide:
      return IntegerDivide(left, right, result);
    // The remaining binary code falls through to Remainder. This relies on ApplyFormulaOperator
    // having turned away unary and unknown codes, so a new binary operator needs its own case
    // here.
    default:
      return Remainder(left, right, result);
  }
}

/// 8 or 14 when count lies outside the bounds, else 0.
int16_t CheckCount(int32_t count, FunctionArgumentBounds bounds) {
  if (count < bounds.minimum) return kOperatorTooFewArguments;
  if (count > bounds.maximum) return kOperatorTooManyArguments;
  return kOperatorSucceeded;
}

constexpr FunctionArgumentBounds kBinary = {2, 2};
constexpr FunctionArgumentBounds kUnary = {1, 1};
constexpr FunctionArgumentBounds kPrefixOrBinary = {1, 2};

}  // namespace

bool ComparisonHolds(uint16_t code, int32_t comparison) {
  switch (code) {
    case kTokenEqual:
      return comparison == 0;
    case kTokenNotEqual:
      return comparison != 0;
    case kTokenGreater:
      return comparison > 0;
    case kTokenLess:
      return comparison < 0;
    case kTokenGreaterOrEqual:
      return comparison >= 0;
    // Stands for less-or-equal; the code is not checked, so callers must pass one of the six
    // comparison tokens.
    default:
      return comparison <= 0;
  }
}

// Works by ranges, so it depends on the order of the token numbers: the comparisons come first and
// the one-operand codes from kTokenPercent on come last. The empty bounds, with a maximum of 0,
// tell ApplyFormulaOperator that the code is no operator.
FunctionArgumentBounds GetOperatorArgumentBounds(uint16_t code) {
  if (code < kTokenEqual || code > kTokenUnaryMinus) return {};
  if (code == kTokenPlus || code == kTokenMinus) return kPrefixOrBinary;
  if (code >= kTokenPercent) return kUnary;
  return kBinary;
}

bool ResolvesRightOperandFirst(uint16_t code) {
  return code >= kTokenEqual && code <= kTokenLessOrEqual;
}

int16_t ApplyFormulaOperator(uint16_t code, int32_t operandCount, FormulaOperand left,
                             FormulaOperand right, FormulaOperand& result) {
  // Cleared first, so that the error returns below leave it empty. The operands arrive by value
  // and are destroyed on return unless one was moved into result.
  result.reset();
  const FunctionArgumentBounds bounds = GetOperatorArgumentBounds(code);
  // Must precede the count check, which would otherwise report too many arguments for an unknown
  // code: 2 is more than its maximum of 0.
  if (bounds.maximum == 0) return kOperatorUnknownToken;
  const int16_t countError = CheckCount(operandCount, bounds);
  if (countError != kOperatorSucceeded) return countError;
  if (!right) return kOperatorOperandMissing;
  WidenInteger(right);
  // The count is now known to fit the code, so 1 means a unary form. Plus and minus accept both
  // counts, and the count alone decides which form they take. The left operand is not looked at in
  // the unary case.
  if (operandCount == kUnary.minimum) return ApplyUnary(code, right, result);
  if (!left) return kOperatorOperandMissing;
  WidenInteger(left);
  return ApplyBinary(code, left, right, result);
}

int16_t ApplyFormulaLogic(int16_t functionId, std::vector<FormulaOperand>& arguments,
                          FormulaOperand& result) {
  result.reset();
  // Moved into a local so that the arguments are destroyed on every way out, early errors
  // included, and the caller's vector comes back empty.
  std::vector<FormulaOperand> taken = std::move(arguments);
  arguments.clear();
  if (functionId != kFunctionAnd && functionId != kFunctionOr) return kOperatorUnknownToken;
  // The size is kept in 64 bits and compared here directly, since CheckCount takes a 32-bit count
  // and could be given a narrowed one.
  const int64_t count = static_cast<int64_t>(taken.size());
  const FunctionArgumentBounds bounds = GetFunctionArgumentBounds(functionId);
  if (count < bounds.minimum) return kOperatorTooFewArguments;
  if (count > bounds.maximum) return kOperatorTooManyArguments;
  bool any = false;
  for (size_t index = 0; index < taken.size(); ++index) {
    if (!taken[index]) return kOperatorOperandMissing;
    if (taken[index]->GetKind() != kBooleanKind) return kOperatorWrongKind;
    const bool value = taken[index]->GetBoolean();
    // OR does not stop at a true argument but goes on checking kinds. A true followed by a number
    // is a wrong kind for OR, while for AND a false followed by a number gives false.
    any = any || value;
    if (functionId == kFunctionAnd && !value) {
      // The rest go unchecked, though each must still have been there.
      for (size_t rest = index + 1; rest < taken.size(); ++rest)
        if (!taken[rest]) return kOperatorOperandMissing;
      return Succeed(NewBoolean(false), result);
    }
  }
  // AND gets here only when no argument was false, so its answer is true; OR answers whether one
  // was true.
  return Succeed(NewBoolean(functionId == kFunctionAnd ? true : any), result);
}

// Works on the caller's pointers: integers are replaced by reals, and a lone null by a blank
// value, before the kinds are compared.
int16_t CompareOperands(FormulaOperand& left, FormulaOperand& right, int32_t* comparison) {
  *comparison = 0;
  if (!left || !right) return kOperatorOperandMissing;
  WidenInteger(left);
  WidenInteger(right);
  const bool leftNull = left->GetKind() == kNullKind;
  const bool rightNull = right->GetKind() == kNullKind;
  // Two nulls are equal here, whatever the values' own comparison says.
  if (leftNull && rightNull) return kOperatorSucceeded;
  // References and not copies, so that assigning to empty replaces the caller's null operand on
  // whichever side it stood. When neither side is null they go unused.
  FormulaOperand& empty = leftNull ? left : right;
  FormulaOperand& other = leftNull ? right : left;
  if (leftNull || rightNull) {
    switch (other->GetKind()) {
      case kBooleanKind:
      case kLongKind:
      case kRealKind:
      case kTimeKind:
      case kDateKind:
      case kTextKind: {
        // Cloning and clearing gives an empty value of the right kind without naming its type. A
        // null on the left of 5.0 becomes 0.0 and compares as -1.
        FormulaOperand blank(other->Clone());
        blank->Clear();
        empty = std::move(blank);
        break;
      }
      // A kind without a blank, such as a count of seconds, leaves the null in place, and the kind
      // test below then refuses the pair.
      default:
        break;
    }
  }
  if (left->GetKind() != right->GetKind()) return kOperatorWrongKind;
  const int32_t order = left->Compare(*right, false);
  // Has to be tested before the answer is folded to -1, 0 or 1, since the marker would otherwise
  // pass for an ordinary order.
  if (order == kNotComparable) return kOperatorWrongKind;
  *comparison = order > 0 ? 1 : (order < 0 ? -1 : 0);
  return kOperatorSucceeded;
}
