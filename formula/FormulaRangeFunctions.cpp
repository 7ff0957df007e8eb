#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "cells/CellArea.h"
#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "formula/CellReferenceValue.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaEvaluatorPrivate.h"
#include "formula/FormulaFunctionCall.h"
#include "formula/FormulaFunctions.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/collections/VSparseArray.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/RealToInteger.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VGridArea.h"
#include "grid/VGridColumn.h"

// The functions that read ranges: minimum, maximum, sum and average,
// count, variance and deviation, and the two lookups. Linked rows are
// aggregated by their column's source in one call per column; the rest of a
// range is read cell by cell.

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// The longest part of a column whose rows are looked up one by one.
constexpr int32_t kShortColumnPart = 16;

[[noreturn]] void Fail(int32_t code) { throw lumoRuntimeError{code}; }

/// Whether the value counts as a real: the host's integers and the
/// difference of two dates do, as in the operators.
bool IsNumber(VValue& value) {
  switch (value.GetKind()) {
    case kShortKind:
    case kLongKind:
    case kRealKind:
      return true;
    default:
      return false;
  }
}

RangeReferenceValue& AsRange(VValue& value) { return static_cast<RangeReferenceValue&>(value); }

struct RangeBounds {
  CellArea* area = nullptr;
  int32_t firstColumn = 0;
  int32_t firstRow = 0;
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
};

RangeBounds BoundsOf(VValue& value) {
  RangeBounds bounds;
  RangeReferenceValue& range = AsRange(value);
  bounds.area = range.GetArea();
  range.GetBounds(&bounds.firstColumn, &bounds.firstRow, &bounds.lastColumn, &bounds.lastRow);
  return bounds;
}

/// Calls visit (row, cell) with each stored cell of the column from first
/// to last, by increasing row.
template <typename Visit>
void ForEachStoredCell(CellArea& area, int32_t column, int32_t first, int32_t last, Visit visit) {
  VGridColumn* record = area.GetGrid().GetColumnRecord(column);
  if (!record || !record->CellStore()) return;
  int32_t row = std::max(first, 1);
  if (row <= last && last - row < kShortColumnPart) {
    // A few rows are looked up one by one, cheaper than a search from each;
    // the cells met are the same, a visit's changes included.
    for (;; ++row) {
      VSparseArray* cells = record->CellStore();
      if (!cells) return;
      if (VStreamable* item = cells->Get(row)) visit(row, static_cast<VGridItem*>(item));
      if (row == last) return;
    }
  }
  while (row <= last) {
    VStreamable* item = record->CellStore()->FindFrom(row);
    if (!item || row > last) return;
    visit(row, static_cast<VGridItem*>(item));
    if (row == std::numeric_limits<int32_t>::max()) return;
    ++row;
  }
}

/// Calls visit (column, row, cell) with each stored cell of the rectangle,
/// column by column, each by increasing row: the cost follows the stored
/// cells, not the size of the range.
template <typename Visit>
void ForEachStoredCell(const RangeBounds& range, Visit visit) {
  VSparseArray& columns = range.area->GetGrid().ColumnStore();
  int32_t column = std::max(range.firstColumn, 1);
  while (column <= range.lastColumn) {
    if (!columns.FindFrom(column) || column > range.lastColumn) return;
    bool stop = false;
    ForEachStoredCell(*range.area, column, range.firstRow, range.lastRow,
                      [&](int32_t row, VGridItem* cell) {
                        if (!stop) stop = visit(column, row, cell);
                      });
    if (stop || column == std::numeric_limits<int32_t>::max()) return;
    ++column;
  }
}

/// What a range walk reports.
class RangeVisitor {
 public:
  virtual ~RangeVisitor() = default;
  /// The linked column's aggregate over its records first..last (the
  /// area's rows firstRow..lastRow).
  virtual void Linked(CellArea& area, int32_t column, int32_t first, int32_t last,
                      int32_t firstRow, int32_t lastRow) = 0;
  virtual void Number(double value) = 0;
  /// A cell's value (owned by the caller) for the walks that read values.
  virtual void Value(VValue& value) = 0;
};

/// The cell's real when it is a constant real or a formula's real result
/// kept inline: what the general read of the cell would give, without a
/// value made for it. False for every other cell, a formula to evaluate
/// included.
bool PlainReal(VGridItem* item, double& out) {
  CellContent* content = item->AsContent();
  if (!content) return false;
  if (content->IsConstant()) {
    VValue* value = static_cast<ConstantContent*>(content)->GetValue();
    // A real marked null counts by its number in both reads.
    if (!value || value->GetKind() != kRealKind) return false;
    out = value->GetReal();
    return true;
  }
  if (!content->IsFormula()) return false;
  const auto* formula = static_cast<FormulaContent*>(content);
  return formula->GetErrorCode() == 0 && formula->GetCachedReal(out);
}

/// The range walk: per column, the linked part through the source, the
/// rows above it as numbers, the rows below it as numbers or, with
/// readValues, as values. A column without a linked part is read whole the
/// second way. Only stored cells can answer outside the link. With
/// plainReals, a cell outside the link holding a plain real (PlainReal) is
/// given as a number: the area's cell reads would answer that real.
void WalkRange(const RangeBounds& range, bool readValues, RangeVisitor& visitor,
               bool plainReals = false) {
  CellArea& area = *range.area;
  bool hasLinkedPart = false;
  int32_t linkFirst = 0;
  int32_t linkCount = 0;
  int32_t partFirst = 0;
  int32_t partLast = 0;
  if (area.GetTableRows(linkFirst, linkCount) && linkCount > 0) {
    const int64_t linkLast = int64_t{linkFirst} + linkCount - 1;
    const int64_t first = std::max<int64_t>(linkFirst, range.firstRow);
    const int64_t last = std::min<int64_t>(linkLast, range.lastRow);
    hasLinkedPart = first <= last;
    partFirst = static_cast<int32_t>(first);
    partLast = static_cast<int32_t>(last);
  }
  auto readNumbers = [&](int32_t column, int32_t first, int32_t last) {
    ForEachStoredCell(area, column, first, last, [&](int32_t row, VGridItem* item) {
      double number = 0;
      if (plainReals && PlainReal(item, number)) {
        visitor.Number(number);
        return;
      }
      if (area.GetLinkedValue(number, column, row)) {
        visitor.Number(number);
        return;
      }
      // The cells answer reals only; integers count as reals here too.
      std::unique_ptr<VValue> value(area.GetCellValue(column, row));
      if (value && IsNumber(*value)) visitor.Number(value->GetReal());
    });
  };
  auto readCellValues = [&](int32_t column, int32_t first, int32_t last) {
    ForEachStoredCell(area, column, first, last, [&](int32_t row, VGridItem* item) {
      // A real value would be taken as a number all the same.
      double number = 0;
      if (plainReals && PlainReal(item, number)) {
        visitor.Number(number);
        return;
      }
      std::unique_ptr<VValue> value(area.GetCellValue(column, row));
      if (value) visitor.Value(*value);
    });
  };
  for (int64_t column = range.firstColumn; column <= range.lastColumn; ++column) {
    const auto c = static_cast<int32_t>(column);
    int32_t rest = range.firstRow;
    if (hasLinkedPart && area.IsLinkedColumn(c)) {
      visitor.Linked(area, c, partFirst - linkFirst + 1, partLast - linkFirst + 1, partFirst,
                     partLast);
      readNumbers(c, range.firstRow, partFirst - 1);
      if (partLast == std::numeric_limits<int32_t>::max()) continue;
      rest = partLast + 1;
    }
    if (readValues) {
      readCellValues(c, rest, range.lastRow);
    } else {
      readNumbers(c, rest, range.lastRow);
    }
  }
}

// --- Minimum and maximum ----------------------------------------------------

class Extreme : public RangeVisitor {
 public:
  explicit Extreme(bool maximum) : maximum_(maximum) {}

  void Candidate(double value) {
    if (!found_ || (maximum_ ? value > result_ : value < result_)) result_ = value;
    found_ = true;
  }
  void Linked(CellArea& area, int32_t column, int32_t first, int32_t last, int32_t,
              int32_t) override {
    double value = 0;
    const bool answered = maximum_ ? area.MaxLinkedColumn(column, value, first, last)
                                   : area.MinLinkedColumn(column, value, first, last);
    if (answered) Candidate(value);
  }
  void Number(double value) override { Candidate(value); }
  void Value(VValue&) override {}
  double Result() const { return found_ ? result_ : 0.0; }

 private:
  bool maximum_;
  bool found_ = false;
  double result_ = 0.0;
};

void MinOrMax(FormulaFunctionCall& call) {
  Extreme extreme(call.id == kFunctionMax);
  for (auto& argument : call.PopArguments(true)) {
    if (!argument || argument->GetKind() == kNullKind) continue;
    if (IsNumber(*argument)) {
      extreme.Candidate(argument->GetReal());
    } else if (argument->GetKind() == kRangeReferenceKind) {
      WalkRange(BoundsOf(*argument), false, extreme);
    } else {
      Fail(kFormulaErrorWrongKind);
    }
  }
  call.stack.Push(new VReal(extreme.Result()));
}

// --- Sum and average ----------------------------------------------------------

/// A date of the seconds' day, the part of a day dropped; a year beyond
/// the date's 16 bits is out of range.
VValue* NewDateOfSeconds(int64_t seconds) {
  if (seconds == kRealOutOfRange) Fail(kFormulaErrorDomain);
  int64_t day = seconds / kSecondsPerDay;
  if (seconds % kSecondsPerDay < 0) --day;
  auto date = std::make_unique<VDate>();
  date->SetFromDayNumber(day);
  VDateRecord record;
  date->GetDate(record);
  if (record.day == 0 && record.month == 0 && record.year == 0) Fail(kFormulaErrorDomain);
  return date.release();
}

/// Adds without overflow being undefined: totals of absurd ranges wrap.
int64_t WrapAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

/// The totals of SUM and AVERAGE. Times and dates exclude each other: the
/// first value of the second sort fails with 19.
class Totals : public RangeVisitor {
 public:
  void Add(VValue& value) {
    if (IsNumber(value)) {
      real_ += value.GetReal();
    } else if (value.GetKind() == kTimeKind) {
      if (date_ != 0) Fail(kFormulaErrorWrongKind);
      time_ = WrapAdd(time_, value.GetTime());
    } else if (value.GetKind() == kDateKind) {
      if (time_ != 0) Fail(kFormulaErrorWrongKind);
      VDateRecord record;
      VDate date(value.GetDate(record));
      date_ = WrapAdd(date_, date.GetDayNumber() * kSecondsPerDay);
    } else {
      Fail(kFormulaErrorWrongKind);
    }
    ++count_;
  }
  void Linked(CellArea& area, int32_t column, int32_t first, int32_t last,
              int32_t firstRow, int32_t lastRow) override {
    double sum = 0;
    if (!area.SumLinkedColumn(column, sum, first, last)) return;
    real_ += sum;
    // Every linked row counts, empty or not.
    count_ += int64_t{lastRow} - firstRow + 1;
  }
  void Number(double value) override {
    real_ += value;
    ++count_;
  }
  void Value(VValue& value) override {
    if (value.GetKind() == kNullKind) return;
    Add(value);
  }

  /// The real total, divided by the count for the average; false when
  /// times or dates were added.
  bool RealResult(bool average, double& out) const {
    if (time_ != 0 || date_ != 0) return false;
    out = average ? real_ / static_cast<double>(count_) : real_;
    return true;
  }

  /// A time when times were added, else a date when dates were, else the
  /// real total; divided by the count for the average.
  VValue* NewResult(bool average) const {
    const double divisor = average ? static_cast<double>(count_) : 1.0;
    if (time_ != 0) {
      const int64_t seconds = TruncateRealToInteger((static_cast<double>(time_) + real_) / divisor);
      return new VTime(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seconds))));
    }
    if (date_ != 0) {
      return NewDateOfSeconds(
          TruncateRealToInteger((real_ * kSecondsPerDay + static_cast<double>(date_)) / divisor));
    }
    return new VReal(average ? real_ / divisor : real_);
  }

 private:
  double real_ = 0.0;
  int64_t time_ = 0;
  int64_t date_ = 0;
  int64_t count_ = 0;
};

void SumOrAverage(FormulaFunctionCall& call) {
  Totals totals;
  for (auto& argument : call.PopArguments(true)) {
    if (!argument || argument->GetKind() == kNullKind) continue;
    if (argument->GetKind() == kRangeReferenceKind) {
      WalkRange(BoundsOf(*argument), true, totals);
    } else {
      totals.Add(*argument);
    }
  }
  call.stack.Push(totals.NewResult(call.id == kFunctionAverage));
}

// --- Variance and standard deviation -------------------------------------------

class Collected : public RangeVisitor {
 public:
  void Linked(CellArea& area, int32_t column, int32_t first, int32_t last, int32_t,
              int32_t) override {
    area.AppendLinkedNumbers(column, values, first, last);
  }
  void Number(double value) override { values.AppendFromBuffer(&value, 1); }
  void Value(VValue&) override {}

  VRealArray values;
};

void VarianceOrDeviation(FormulaFunctionCall& call) {
  Collected collected;
  for (auto& argument : call.PopArguments(true)) {
    if (!argument || argument->GetKind() == kNullKind) continue;
    if (IsNumber(*argument)) {
      collected.Number(argument->GetReal());
    } else if (argument->GetKind() == kRangeReferenceKind) {
      WalkRange(BoundsOf(*argument), false, collected);
    } else {
      Fail(kFormulaErrorWrongKind);
    }
  }
  const double variance = collected.values.Variance();
  call.stack.Push(new VReal(call.id == kFunctionStdevP ? std::sqrt(variance) : variance));
}

// --- Count -------------------------------------------------------------------------

void Count(FormulaFunctionCall& call) {
  int64_t total = 0;
  for (auto& argument : call.PopArguments(false)) {
    if (!argument || argument->GetKind() != kRangeReferenceKind) Fail(kFormulaErrorWrongKind);
    ForEachStoredCell(BoundsOf(*argument), [&](int32_t, int32_t, VGridItem* cell) {
      CellContent* content = cell ? cell->AsContent() : nullptr;
      if (content && !content->IsEmpty()) ++total;
      return false;
    });
  }
  call.stack.Push(new VReal(static_cast<double>(total)));
}

// --- Lookups -----------------------------------------------------------------------

CellReferenceValue& AsCell(VValue& value) { return static_cast<CellReferenceValue&>(value); }

bool IsKind(const std::unique_ptr<VValue>& value, VValueKind kind) {
  return value && value->GetKind() == kind;
}

/// Each range is read in its own area: a range naming another area is
/// looked up there.
void LookupByValue(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(false);
  if (!IsKind(arguments[0], kCellReferenceKind) || !IsKind(arguments[1], kRangeReferenceKind) ||
      !IsKind(arguments[2], kRangeReferenceKind)) {
    Fail(kFormulaErrorWrongKind);
  }
  CellReferenceValue& keyCell = AsCell(*arguments[0]);
  std::unique_ptr<VValue> key(
      keyCell.GetArea()->GetCellValue(keyCell.GetColumn(), keyCell.GetRow()));
  if (!key || key->GetKind() == kNullKind) Fail(kFormulaErrorDomain);
  const RangeBounds searched = BoundsOf(*arguments[1]);
  const RangeBounds answers = BoundsOf(*arguments[2]);
  if (searched.lastColumn - searched.firstColumn != answers.lastColumn - answers.firstColumn ||
      searched.lastRow - searched.firstRow != answers.lastRow - answers.firstRow) {
    Fail(kFormulaErrorDomain);
  }
  for (int64_t column = searched.firstColumn; column <= searched.lastColumn; ++column) {
    for (int64_t row = searched.firstRow; row <= searched.lastRow; ++row) {
      std::unique_ptr<VValue> value(
          searched.area->GetCellValue(static_cast<int32_t>(column), static_cast<int32_t>(row)));
      if (!value) continue;
      // Not less: 0 or 1; values that cannot be compared do not match.
      const int32_t order = value->Compare(*key, false);
      if (order != 0 && order != 1) continue;
      const int64_t answerColumn = answers.firstColumn + (column - searched.firstColumn);
      const int64_t answerRow = answers.firstRow + (row - searched.firstRow);
      // A result cell without a value is no result of this evaluation (29),
      // alone or as an operand: an empty slot would read as a missing
      // operand, a syntax error the formula would keep once the cell is
      // filled.
      VValue* answer = answers.area->GetCellValue(static_cast<int32_t>(answerColumn),
                                                  static_cast<int32_t>(answerRow));
      if (!answer) Fail(kFormulaErrorNoResult);
      call.stack.Push(answer);
      return;
    }
  }
  Fail(kFormulaErrorDomain);
}

void LookupByText(FormulaFunctionCall& call) {
  auto arguments = call.PopArguments(false);
  if (!IsKind(arguments[0], kCellReferenceKind)) Fail(kFormulaErrorWrongKind);
  if (!IsKind(arguments[1], kRangeReferenceKind)) Fail(kFormulaErrorWrongKind);
  CellReferenceValue& keyCell = AsCell(*arguments[0]);
  VUniHandleString key;
  keyCell.GetArea()->CellDisplayText(key, keyCell.GetColumn(), keyCell.GetRow());
  const RangeBounds range = BoundsOf(*arguments[1]);
  if (range.firstColumn <= 0 || range.firstRow <= 0 ||
      range.lastColumn > range.area->GetGrid().ColumnCount() ||
      range.lastRow > range.area->GetGrid().RowCount()) {
    Fail(kFormulaErrorDomain);
  }
  bool found = false;
  int32_t foundColumn = 0;
  int32_t foundRow = 0;
  VUniHandleString shown;
  ForEachStoredCell(range, [&](int32_t column, int32_t row, VGridItem*) {
    range.area->CellDisplayText(shown, column, row);
    if (shown.Compare(key, 0) != 0) return false;
    found = true;
    foundColumn = column;
    foundRow = row;
    return true;
  });
  if (!found) Fail(kFormulaErrorDomain);
  call.stack.Push(new CellReferenceValue(range.area, foundColumn, foundRow));
}

constexpr FormulaFunctionEntry kRangeFunctions[] = {
    {kFunctionMin, MinOrMax},
    {kFunctionMax, MinOrMax},
    {kFunctionAverage, SumOrAverage},
    {kFunctionSum, SumOrAverage},
    {kFunctionCount, Count},
    {kFunctionVarP, VarianceOrDeviation},
    {kFunctionStdevP, VarianceOrDeviation},
    {kFunctionLookup, LookupByValue},
    {kFunctionMatchText, LookupByText},
};

}  // namespace

std::span<const FormulaFunctionEntry> RangeFormulaFunctions() { return kRangeFunctions; }

namespace formula_evaluation {

bool IsSingleRangeFunction(int16_t id) {
  return id == kFunctionSum || id == kFunctionAverage || id == kFunctionMin || id == kFunctionMax;
}

VValue* ApplySingleRangeFunction(int16_t id, CellArea& area, int32_t column1, int32_t row1,
                                 int32_t column2, int32_t row2, double& real) {
  RangeBounds range;
  range.area = &area;
  range.firstColumn = std::min(column1, column2);
  range.firstRow = std::min(row1, row2);
  range.lastColumn = std::max(column1, column2);
  range.lastRow = std::max(row1, row2);
  if (id == kFunctionMin || id == kFunctionMax) {
    Extreme extreme(id == kFunctionMax);
    WalkRange(range, false, extreme, true);
    real = extreme.Result();
    return nullptr;
  }
  Totals totals;
  WalkRange(range, true, totals, true);
  const bool average = id == kFunctionAverage;
  if (totals.RealResult(average, real)) return nullptr;
  return totals.NewResult(average);
}

}  // namespace formula_evaluation
