/*
 * Carries out the built-in functions for logic, text, rounding, mathematics, dates, references
 * made from text, host evaluation and finance. A handler pops its arguments through PopArguments,
 * checks their kinds, computes and pushes one result, often by changing the popped argument and
 * giving it back to the stack. Failures leave as exceptions, and the unique pointers then free
 * what was popped. The handlers share no state of their own; they meet only in the table at the
 * end, which ties each to its id.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellArea.h"
#include "cells/CellAttributes.h"
#include "cells/CompiledFormula.h"
#include "cells/DisplayFormatter.h"
#include "formula/CellReferenceValue.h"
#include "formula/CoerceToCellValue.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaEvaluatorPrivate.h"
#include "formula/FormulaExpression.h"
#include "formula/FormulaFunctionCall.h"
#include "formula/FormulaFunctions.h"
#include "formula/FormulaLexer.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/RealToInteger.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "grid/ColumnLetters.h"
#include "host/VHostBridge.h"
#include "platform/tbport/FinancialMath.h"
#include "services/VEnvironment.h"

namespace {

using Argument = std::unique_ptr<VValue>;

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMonthsPerYear = 12;
constexpr int32_t kRandomSteps = 65536;
constexpr int32_t kShortestReferenceText = 2;
constexpr int32_t kAnnuityRateSteps = 20;
constexpr double kHalf = 0.5;
constexpr double kTen = 10.0;

// Display formats a real second argument of TEXT names.
constexpr int64_t kLastNumberFormat = 18;
constexpr int64_t kLastDateTimeFormat = 39;

// These three never return, so a check can stand as a bare statement and the code after it may
// rely on the condition.
[[noreturn]] void WrongKind() { throw lumoRuntimeError{kFormulaErrorWrongKind}; }
[[noreturn]] void OutsideDomain() { throw lumoRuntimeError{kFormulaErrorDomain}; }
[[noreturn]] void NoSolution() { throw lumoRuntimeError{kFormulaErrorNoSolution}; }

// Integer kinds count as reals wherever a real is taken.
bool IsRealArgument(VValue& value) {
  const VValueKind kind = value.GetKind();
  return kind == kRealKind || kind == kShortKind || kind == kLongKind;
}

double RealOf(VValue& value) {
  // An empty argument is of the null kind and is refused here; it does not count as 0.
  if (!IsRealArgument(value)) WrongKind();
  return value.GetReal();
}

// Handlers call this before they cast an argument to VString&; the cast itself checks nothing.
bool IsText(VValue& value) { return value.GetKind() == kTextKind; }

// The result of a one-real function: into the argument when it is a real,
// else a new real.
void PushReal(FormulaFunctionCall& call, Argument& argument, double result) {
  // Only the real kind is reused. A short or long argument passes RealOf too, but its result goes
  // into a new VReal and the argument is freed with the vector.
  if (argument && argument->GetKind() == kRealKind) {
    argument->SetReal(result);
    call.stack.Push(argument.release());
    return;
  }
  call.stack.Push(new VReal(result));
}

std::u16string UnitsOf(VString& text) {
  std::u16string units;
  const int32_t length = text.GetLength();
  units.reserve(static_cast<size_t>(length));
  // Character positions count from 1.
  for (int32_t i = 1; i <= length; ++i) units.push_back(text.GetCharAt(i));
  return units;
}

// --- Logic and type letters ----------------------------------------------------------

void Not(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  // Indexing without a size check relies on the minimum in kFunctions: PopArguments has already
  // checked the count against it. Lowering a minimum there means changing the handler too. The
  // same holds for the other handlers.
  Argument& value = arguments[0];
  if (value->GetKind() != kBooleanKind) WrongKind();
  value->SetBoolean(!value->GetBoolean());
  call.stack.Push(value.release());
}

void IsEmpty(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  // A cell in error resolves to null, so it counts as empty here. TYPE is the function that tells
  // the two apart.
  call.stack.Push(new VBoolean(arguments[0]->GetKind() == kNullKind ? 1 : 0));
}

// The short and long kinds, which IsRealArgument accepts as numbers, have no case of their own and
// give "U". The flag matters only for null, which yields either no letter or "V".
const char16_t* TypeLetter(VValueKind kind, bool talo) {
  switch (kind) {
    case kNullKind:
      return talo ? u"" : u"V";
    case kBooleanKind:
      return u"B";
    case kRealKind:
      return u"N";
    case kTimeKind:
      return u"H";
    case kDateKind:
      return u"D";
    case kTextKind:
      return u"S";
    case kPictureKind:
      return u"P";
    case kLongLongKind:
      return u"T";
    default:
      return u"U";
  }
}

void Type(FormulaFunctionCall& call) {
  // The argument is popped unresolved because PopArguments would drop the error code that
  // ResolveReferenceValue returns, and that code decides for "E".
  auto arguments = call.PopArguments(false);
  VValue* value = arguments[0].release();
  const int16_t error = ResolveReferenceValue(value);
  Argument resolved(value);
  // The error is tested before the kind: a cell in error also resolves to null and would otherwise
  // get the letter of an empty one.
  const std::u16string letter =
      error != kFormulaNoError ? u"E" : TypeLetter(resolved->GetKind(), call.area.IsTaloArea());
  auto* out = new VUniStr4();
  out->SetFromUniChars(letter.data(), 0, static_cast<int32_t>(letter.size()));
  call.stack.Push(out);
}

// --- Text ---------------------------------------------------------------------------

void Text(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  VValue& value = *arguments[0];
  if (!value.IsData()) WrongKind();
  auto out = std::make_unique<VUniHandleString>();
  if (arguments.size() == 1) {
    out->AssignFromValue(value);
    call.stack.Push(out.release());
    return;
  }
  VValue& format = *arguments[1];
  if (IsText(format)) {
    // The value's own text, reformatted by the format text.
    value.GetText(*out, &format);
    call.stack.Push(out.release());
    return;
  }
  if (!IsRealArgument(format)) WrongKind();
  CellAttributes formats;
  // A fractional format number is cut, so 2.9 selects format 2.
  const int64_t n = TruncateRealToInteger(format.GetReal());
  // Numbers 1 to 18 choose a numeric format and 19 to 39 a date or time format counted from 1
  // again: 19 becomes 1 and 39 becomes 21. Any other number sets neither field, and the value is
  // formatted with the attributes as constructed.
  if (n >= 1 && n <= kLastNumberFormat) formats.numericFormat = static_cast<uint16_t>(n);
  if (n > kLastNumberFormat && n <= kLastDateTimeFormat) {
    formats.dateTimeFormat = static_cast<uint16_t>(n - kLastNumberFormat);
  }
  DisplayFormatter::FormatValue(formats, call.area, value, *out);
  call.stack.Push(out.release());
}

// The characters of positions max(start, 1) to start + count - 1 that
// exist; none for a negative count; all from start without a count.
void Mid(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  if (!IsText(*arguments[0])) WrongKind();
  const int64_t start = TruncateRealToInteger(RealOf(*arguments[1]));
  const bool counted = arguments.size() > 2;
  const int64_t count = counted ? TruncateRealToInteger(RealOf(*arguments[2])) : 0;
  auto& text = static_cast<VString&>(*arguments[0]);
  const int64_t length = text.GetLength();
  int64_t last = length;
  if (counted) {
    int64_t end = 0;
    // For "HELLO" with start 2 and count 3, end is 4 and the result is "ELL". A start of 0 still
    // uses up one place: with count 3, end is 2 and the result is "HE". A sum that overflows 64
    // bits gives no characters.
    last = count < 0 || __builtin_add_overflow(start, count - 1, &end) ? 0 : std::min(end, length);
  }
  const int64_t first = std::max<int64_t>(start, 1);
  // This covers a start past the end, a zero count and a negative count alike.
  if (first > last) {
    text.SetEmpty(false);
  } else {
    // The tail goes first, while last still counts from the original beginning; deleting the head
    // first would shift it. In "HELLO" above, this removes position 5, then position 1.
    text.Delete(static_cast<int32_t>(last + 1), static_cast<int32_t>(length - last));
    text.Delete(1, static_cast<int32_t>(first - 1));
  }
  call.stack.Push(arguments[0].release());
}

void Len(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  if (!IsText(*arguments[0])) WrongKind();
  // The length is pushed as a real, the kind the numeric functions here produce.
  call.stack.Push(new VReal(static_cast<VString&>(*arguments[0]).GetLength()));
}

// --- Rounding and mathematics ------------------------------------------------------

double RoundToPlaces(double x, int16_t places) {
  // Rounds halves away from zero by moving the wanted digit to the units place and back. For 1250
  // and -2 places the factor is 100: 12.5 has the fraction 0.5, goes up to 13 and returns as 1300.
  double factor = 1.0;
  for (int32_t i = 0; i < std::abs(int32_t{places}); ++i) factor *= kTen;
  if (places > 0) x *= factor;
  if (places < 0) x /= factor;
  const double whole = std::trunc(x);
  // The fraction has the sign of x. For -2.5 it is -0.5, which fails both tests, so floor gives
  // -3, mirroring 2.5, which becomes 3.
  const double fraction = x - whole;
  if (fraction >= kHalf) {
    x = std::ceil(x);
  } else if (fraction > -kHalf) {
    x = whole;
  } else {
    x = std::floor(x);
  }
  if (places > 0) x /= factor;
  if (places < 0) x *= factor;
  return x;
}

void Round(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  const double x = RealOf(*arguments[0]);
  // The real's conversion to a 16-bit integer: the low bits of its truncation.
  const auto places = static_cast<int16_t>(TruncateRealToInteger(RealOf(*arguments[1])));
  PushReal(call, arguments[0], RoundToPlaces(x, places));
}

// The ranges of x a function accepts: kNotNegative includes 0, kPositive does not, and kUnit runs
// from -1 to 1 with both ends.
enum class Domain { kAny, kNotNegative, kPositive, kUnit };

// Function and domain are template parameters, so each pair becomes a handler of its own with the
// plain signature the table needs. The domain is checked before the function runs, so SQRT of -1
// raises the domain error instead of giving a result that is not a number.
template <double (*Function)(double), Domain domain>
void OneReal(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  const double x = RealOf(*arguments[0]);
  switch (domain) {
    case Domain::kAny:
      break;
    case Domain::kNotNegative:
      if (x < 0.0) OutsideDomain();
      break;
    case Domain::kPositive:
      if (x <= 0.0) OutsideDomain();
      break;
    case Domain::kUnit:
      if (std::fabs(x) > 1.0) OutsideDomain();
      break;
  }
  PushReal(call, arguments[0], Function(x));
}

// These wrappers give OneReal ordinary functions to point at: the standard does not promise that
// the address of a library function such as std::sin can be taken.
double Abs(double x) { return std::fabs(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Ln(double x) { return std::log(x); }
double Exp(double x) { return std::exp(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }

void Random(FormulaFunctionCall& call) {
  // Even without arguments this call is needed: it takes the count word off the stack, which would
  // otherwise stay under the result.
  call.PopArguments(false);
  const double step = 1.0 / kRandomSteps;
  // The result is a multiple of 1/65536; a draw of 32768 gives 0.5.
  call.stack.Push(new VReal(VEnvironment::RandomInRange(0, kRandomSteps) * step));
}

// The identity of the area's document window; 0 for an area without one.
void Window(FormulaFunctionCall& call) {
  call.PopArguments(false);
  call.stack.Push(new VReal(static_cast<double>(call.area.GetWindowToken())));
}

// --- Date and time ------------------------------------------------------------------

void Now(FormulaFunctionCall& call) {
  call.PopArguments(false);
  auto* date = new VDate();
  // The date goes onto the stack first and is filled in through the pointer kept here, so no local
  // owner is needed.
  call.stack.Push(date);
  date->SetToday();
}

void TimeOfDay(FormulaFunctionCall& call) {
  call.PopArguments(false);
  auto* time = new VTime(0);
  call.stack.Push(time);
  time->SetToNow();
}

bool IsZeroDate(const VDateRecord& date) { return date.day == 0 && date.month == 0 && date.year == 0; }

// Division that rounds down, for positive divisors. C++ division cuts toward zero: -1 / 86400 is 0
// with remainder -1, so the quotient is lowered to -1, the day before day 0.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  if (value % divisor < 0) --quotient;
  return quotient;
}

// The shift in 64 bits: years and months moved on the month's first day,
// then the day and the days added as day numbers. A year beyond the
// record's 16 bits is out of the domain.
void DateAdd(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  VValue& value = *arguments[0];
  const VValueKind kind = value.GetKind();
  if (kind != kDateKind && kind != kLongLongKind) WrongKind();
  int64_t shift[3] = {0, 0, 0};  // days, months, years
  // The bounds allow at most four arguments, so the index stays within the three shifts. Months
  // and years not given remain 0.
  for (size_t i = 1; i < arguments.size(); ++i) shift[i - 1] = TruncateRealToInteger(RealOf(*arguments[i]));
  for (int64_t amount : shift) {
    // The out-of-range marker is refused before it can enter the sums below as if it were an
    // amount.
    if (amount == kRealOutOfRange) OutsideDomain();
  }
  VDateRecord record;
  // The zero date stands for no date: there is nothing to shift.
  if (kind == kDateKind && IsZeroDate(value.GetDate(record))) OutsideDomain();
  // Both kinds are brought to seconds. A date is a whole number of days, while a long long value
  // may also carry a time of day.
  const int64_t v = kind == kDateKind ? static_cast<VDate&>(value).GetDayNumber() * kSecondsPerDay
                                      : value.GetLongLong();
  const int64_t dayNumber = FloorDiv(v, kSecondsPerDay);
  VDate scratch;
  // The scratch date only serves to split the day number into day, month and year.
  scratch.SetFromDayNumber(dayNumber);
  if (IsZeroDate(scratch.GetDate(record))) OutsideDomain();
  int64_t months = 0;
  int64_t years = 0;
  // The month counts from 0 here so that floor division carries into the year. January less one
  // month is -1: the year drops by one, and the month becomes -1 + 12 + 1 = 12, December.
  if (__builtin_add_overflow(int64_t{record.month} - 1, shift[1], &months) ||
      __builtin_add_overflow(int64_t{record.year} + FloorDiv(months, kMonthsPerYear), shift[2], &years)) {
    OutsideDomain();
  }
  // Checked before the cast to 16 bits below, which would otherwise wrap to a different year.
  if (years < INT16_MIN || years > INT16_MAX) OutsideDomain();
  VDate first(VDateRecord{1, static_cast<int16_t>(months - FloorDiv(months, kMonthsPerYear) * kMonthsPerYear + 1),
                          static_cast<int16_t>(years)});
  int64_t shifted = 0;
  int64_t h = 0;
  int64_t result = 0;
  // The original day is added to the first of the new month without being cut to that month's
  // length: 31 January plus one month is 1 February plus 30 days, 3 March in a common year. Only
  // the difference in whole days is added to v, so a time of day survives. Each step is checked
  // for overflow.
  if (__builtin_add_overflow(first.GetDayNumber() + (record.day - 1), shift[0], &shifted) ||
      __builtin_mul_overflow(shifted, kSecondsPerDay, &h) ||
      __builtin_sub_overflow(h, dayNumber * kSecondsPerDay, &h) || __builtin_add_overflow(v, h, &result)) {
    OutsideDomain();
  }
  if (kind == kLongLongKind) {
    // The value is handed over as its low and high 32-bit halves.
    value.SetLongLong(static_cast<uint32_t>(result), static_cast<int32_t>(result >> 32));
    call.stack.Push(arguments[0].release());
    return;
  }
  auto& date = static_cast<VDate&>(value);
  // For a date, v and h are both whole days in seconds, so this division is exact.
  date.SetFromDayNumber(FloorDiv(result, kSecondsPerDay));
  if (IsZeroDate(date.GetDate(record))) OutsideDomain();
  call.stack.Push(arguments[0].release());
}

// --- References from text and host evaluation --------------------------------------

// The cell the whole text names from the formula cell, A1 first, then
// exchange syntax; false when it names none.
bool ParseCellText(FormulaFunctionCall& call, VString& text, int32_t* column, int32_t* row) {
  const std::u16string units = UnitsOf(text);
  // A syntax error in the first notation only means that the second is tried.
  for (bool exchange : {false, true}) {
    FormulaRef ref;
    size_t read = 0;
    try {
      read = ParseFormulaReference(units, 0, exchange, call.column, call.row, 0, 0, ref);
    } catch (const FormulaSyntaxError&) {
      read = 0;
    }
    // The reference must use up the whole text; "A1+1" names no cell.
    if (read == 0 || read != units.size()) continue;
    const int16_t error = formula_evaluation::ResolveFormulaCell(call.area, ref, call.column, call.row, column, row);
    // Once the text has parsed, a failure to resolve it is final: the error is thrown, and the
    // other notation is not tried.
    if (error != kFormulaNoError) throw lumoRuntimeError{error};
    return true;
  }
  return false;
}

void Ref(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  if (!IsText(*arguments[0])) WrongKind();
  auto& text = static_cast<VString&>(*arguments[0]);
  int32_t column = 0;
  int32_t row = 0;
  // Texts shorter than two characters are refused without parsing. Text that names no cell gets
  // the same error here, whereas RANGE reports that case as a wrong kind.
  if (text.GetLength() < kShortestReferenceText || !ParseCellText(call, text, &column, &row)) {
    throw lumoRuntimeError{kFormulaErrorOutsideSheet};
  }
  // The reference itself is pushed, not the value of its cell, so the result can still be used as
  // a place.
  call.stack.Push(new CellReferenceValue(&call.area, column, row));
}

void Range(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  if (!IsText(*arguments[0]) || !IsText(*arguments[1])) WrongKind();
  int32_t columns[2] = {0, 0};
  int32_t rows[2] = {0, 0};
  // Both lengths are checked before either text is parsed, so a second text that is too short is
  // reported even when the first names no cell.
  for (int32_t i = 0; i < 2; ++i) {
    if (static_cast<VString&>(*arguments[i]).GetLength() < kShortestReferenceText) {
      throw lumoRuntimeError{kFormulaErrorOutsideSheet};
    }
  }
  for (int32_t i = 0; i < 2; ++i) {
    if (!ParseCellText(call, static_cast<VString&>(*arguments[i]), &columns[i], &rows[i])) WrongKind();
  }
  call.stack.Push(new RangeReferenceValue(&call.area, columns[0], rows[0], columns[1], rows[1]));
}

void Evaluate(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  if (!IsText(*arguments[0])) WrongKind();
  Argument result(VHostBridge::EvaluateText(static_cast<VString&>(*arguments[0])));
  // No answer and a null answer from the host are treated alike, as a domain error.
  if (!result || result->GetKind() == kNullKind) OutsideDomain();
  call.stack.Push(CoerceToCellValue(result.release(), true));
}

// The column letters or the row number of the formula cell, a cell or a
// range one column (row) wide.
template <bool column>
void CellName(FormulaFunctionCall& call) {
  // The argument stays unresolved, because resolving would replace the reference by the cell's
  // value and lose its position.
  auto arguments = call.PopArguments(false);
  int32_t index = column ? call.column : call.row;
  if (!arguments.empty()) {
    VValue& value = *arguments[0];
    if (value.GetKind() == kCellReferenceKind) {
      auto& cell = static_cast<CellReferenceValue&>(value);
      index = column ? cell.GetColumn() : cell.GetRow();
    } else if (value.GetKind() == kRangeReferenceKind) {
      int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
      static_cast<RangeReferenceValue&>(value).GetBounds(&c1, &r1, &c2, &r2);
      // For the range A3:D3, ROWNAME gives 3, while COLUMNNAME raises the domain error because the
      // columns differ.
      if (column ? c1 != c2 : r1 != r2) OutsideDomain();
      index = column ? c1 : r1;
    } else {
      WrongKind();
    }
  }
  auto* out = new VUniHandleString();
  call.stack.Push(out);
  if (column) {
    ColumnLetters(*out, index);
  } else {
    const std::string digits = std::to_string(index);
    // Decimal digits and the minus sign are ASCII, so each char widens directly to one unit.
    const std::u16string units(digits.begin(), digits.end());
    out->SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
  }
}

// --- Financial functions --------------------------------------------------------------

struct ThreeReals {
  double a1;
  double a2;
  double a3;
};

ThreeReals PopThreeReals(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(true);
  return {RealOf(*arguments[0]), RealOf(*arguments[1]), RealOf(*arguments[2])};
}

// A rate of 0 or -1 leaves the factors open: a result that is not a number
// there has no solution. Elsewhere the double arithmetic answers.
void PushRateResult(FormulaFunctionCall& call, double rate, double result) {
  // PAYMENT with rate 0 computes 0 / (1 - 1), which is not a number, and so raises the no-solution
  // error. A finite result at these two rates is pushed as usual.
  if ((rate == 0.0 || rate == -1.0) && !std::isfinite(result)) NoSolution();
  call.stack.Push(new VReal(result));
}

double LogarithmOf(double x) {
  // Written as a negated comparison so that an x that is not a number is refused along with zero
  // and negative values.
  if (!(x > 0.0)) NoSolution();
  return std::log(x);
}

void PvAnnuity(FormulaFunctionCall& call) {
  const ThreeReals r = PopThreeReals(call);
  PushRateResult(call, r.a1, r.a3 * tbport::AnnuityFactor(r.a1, r.a2));
}

void PvAmount(FormulaFunctionCall& call) {
  const ThreeReals r = PopThreeReals(call);
  PushRateResult(call, r.a1, r.a3 / tbport::CompoundFactor(r.a1, r.a2));
}

void FvAnnuity(FormulaFunctionCall& call) {
  const ThreeReals r = PopThreeReals(call);
  // The same product as in PvAnnuity, carried forward by the compound factor.
  PushRateResult(call, r.a1, r.a3 * tbport::AnnuityFactor(r.a1, r.a2) * tbport::CompoundFactor(r.a1, r.a2));
}

void FvAmount(FormulaFunctionCall& call) {
  const ThreeReals r = PopThreeReals(call);
  PushRateResult(call, r.a1, r.a3 * tbport::CompoundFactor(r.a1, r.a2));
}

void NperLoan(FormulaFunctionCall& call) {
  const ThreeReals r = PopThreeReals(call);
  // The payment must exceed the first period's interest; otherwise the divisor in the next line is
  // zero or negative and the loan is never paid off.
  if (!(r.a2 > r.a1 * r.a3)) NoSolution();
  // With rate 0.01, payment 100 and loan 1000 this is ln(100 / 90) / ln(1.01), about 10.59
  // periods. Rate 0 gives 0 / 0, which PushRateResult turns into the no-solution error.
  PushRateResult(call, r.a1, LogarithmOf(r.a2 / (r.a2 - r.a1 * r.a3)) / LogarithmOf(1.0 + r.a1));
}

void NperGrowth(FormulaFunctionCall& call) {
  const ThreeReals r = PopThreeReals(call);
  // Growing from 100 to 200 at rate 0.05 takes ln(2) / ln(1.05), about 14.21 periods.
  PushRateResult(call, r.a1, LogarithmOf(r.a2 / r.a3) / LogarithmOf(1.0 + r.a1));
}

void RateAnnuity(FormulaFunctionCall& call) {
  const ThreeReals r = PopThreeReals(call);
  // The starting estimate is positive only if the payments add up to more than the loan. Twelve
  // payments of 100 on 1000 give 1.2 to the power 1/13, less 1, about 0.0141.
  double rate = std::pow(r.a1 * r.a2 / r.a3, 1.0 / (r.a1 + 1.0)) - 1.0;
  for (int32_t step = 0; step < kAnnuityRateSteps; ++step) {
    const double previous = rate;
    // The rate is on both sides of the annuity equation, so each step puts the previous rate into
    // the right side. The number of steps is fixed; there is no test for convergence.
    rate = (1.0 - std::pow(1.0 + rate, -r.a1)) * r.a2 / r.a3;
    // Twelve payments of 50 on 1000 give a negative starting estimate and stop here in the first
    // step. An estimate that is not a number fails the comparison too.
    if (!(previous > 0.0)) NoSolution();
  }
  call.stack.Push(new VReal(rate));
}

void RateGrowth(FormulaFunctionCall& call) {
  const ThreeReals r = PopThreeReals(call);
  // Going from 100 to 200 in 10 periods gives 2 to the power 0.1, less 1, about 0.0718 per period.
  call.stack.Push(new VReal(std::pow(r.a2 / r.a3, 1.0 / r.a1) - 1.0));
}

void Payment(FormulaFunctionCall& call) {
  const ThreeReals r = PopThreeReals(call);
  // Rate 0.01, 12 periods and a loan of 1000 give 10 / (1 - 1.01^-12), about 88.85 per period.
  PushRateResult(call, r.a1, r.a1 * r.a3 / (1.0 - std::pow(1.0 + r.a1, -r.a2)));
}

// The look-up scans the rows one by one, so they need no particular order. A handler that calls
// PopArguments also depends on its id's row in kFunctions, so a new function needs both entries.
const FormulaFunctionEntry kScalarFunctions[] = {
    {kFunctionNot, Not},
    {kFunctionIsEmpty, IsEmpty},
    {kFunctionText, Text},
    {kFunctionMid, Mid},
    {kFunctionLen, Len},
    {kFunctionNow, Now},
    {kFunctionDateAdd, DateAdd},
    {kFunctionTime, TimeOfDay},
    {kFunctionRand, Random},
    {kFunctionAbs, OneReal<Abs, Domain::kAny>},
    {kFunctionRound, Round},
    {kFunctionSqrt, OneReal<Sqrt, Domain::kNotNegative>},
    {kFunctionLn, OneReal<Ln, Domain::kPositive>},
    {kFunctionExp, OneReal<Exp, Domain::kAny>},
    {kFunctionSin, OneReal<Sin, Domain::kAny>},
    {kFunctionCos, OneReal<Cos, Domain::kAny>},
    {kFunctionTan, OneReal<Tan, Domain::kAny>},
    {kFunctionAsin, OneReal<Asin, Domain::kUnit>},
    {kFunctionAcos, OneReal<Acos, Domain::kUnit>},
    {kFunctionAtan, OneReal<Atan, Domain::kAny>},
    {kFunctionWindow, Window},
    {kFunctionType, Type},
    {kFunctionColumnName, CellName<true>},
    {kFunctionRowName, CellName<false>},
    {kFunctionRef, Ref},
    {kFunctionRange, Range},
    {kFunctionEvaluate, Evaluate},
    {kFunctionPvAnnuity, PvAnnuity},
    {kFunctionPvAmount, PvAmount},
    {kFunctionFvAnnuity, FvAnnuity},
    {kFunctionFvAmount, FvAmount},
    {kFunctionNperLoan, NperLoan},
    {kFunctionNperGrowth, NperGrowth},
    {kFunctionRateAnnuity, RateAnnuity},
    {kFunctionRateGrowth, RateGrowth},
    {kFunctionPayment, Payment},
};

}  // namespace

// The span is only a view, and it stays valid because the table has static storage.
std::span<const FormulaFunctionEntry> ScalarFormulaFunctions() { return kScalarFunctions; }
