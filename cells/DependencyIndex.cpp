#include "cells/DependencyIndex.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "cells/ColumnSegmentTree.h"
#include "cells/CompiledFormula.h"
#include "cells/IntervalTree.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"
#include "grid/VCellRange.h"

namespace {

constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();
// A coordinate that resolves outside 1..2147483647 is kept as this and
// makes its entry match nothing.
constexpr int32_t kNoCoordinate = 0;
constexpr int32_t kFirstCoordinate = 1;
constexpr int32_t kLastCoordinate = 2147483647;

// Field positions: the dependent first, then what it reads.
enum EntryField : size_t {
  kDependentColumn = 0,
  kDependentRow = 1,
  kReferencedColumn = 2,  // cell entries
  kReferencedRow = 3,
  kFirstColumn = 2,  // block and column-index entries
  kLastColumn = 3,
  kFirstRow = 4,  // block entries
  kLastRow = 5,
};

// An entry of one list: its fields in the list's order, compared whole and
// signed, then the serial number of its registration, which tells equal
// entries apart (each is notified) and lets a block held at several places
// be met once.
template <size_t kFields>
struct Entry {
  std::array<int32_t, kFields> fields{};
  uint64_t serial = 0;

  int32_t DependentColumn() const { return fields[kDependentColumn]; }
  int32_t DependentRow() const { return fields[kDependentRow]; }
  bool SameEntry(const Entry& other) const { return fields == other.fields; }
  bool operator<(const Entry& other) const {
    if (fields != other.fields) return fields < other.fields;
    return serial < other.serial;
  }
};

using Key = std::array<int32_t, 2>;

// Dependent column, dependent row, referenced column, referenced row.
// Equal cell entries tell the same dependent of the same cell, one after
// the other, whichever is which: they need no serial number.
struct CellEntry {
  std::array<int32_t, 4> fields{};

  int32_t DependentColumn() const { return fields[kDependentColumn]; }
  int32_t DependentRow() const { return fields[kDependentRow]; }
  bool SameEntry(const CellEntry& other) const { return fields == other.fields; }
  bool operator<(const CellEntry& other) const { return fields < other.fields; }
  int32_t Column() const { return fields[kReferencedColumn]; }
  int32_t Row() const { return fields[kReferencedRow]; }
  bool IsLive() const { return Column() != kNoCoordinate && Row() != kNoCoordinate; }
};

// By referenced column, referenced row, then as the list orders.
struct ByReferencedCell {
  bool operator()(const CellEntry& a, const CellEntry& b) const {
    if (a.Column() != b.Column()) return a.Column() < b.Column();
    if (a.Row() != b.Row()) return a.Row() < b.Row();
    return a < b;
  }
};

// Dependent column, dependent row, first column, last column (as given).
struct ColumnIndexEntry : Entry<4> {
  int32_t Low() const { return fields[kFirstColumn]; }
  int32_t High() const { return fields[kLastColumn]; }
  bool IsLive() const { return Low() != kNoCoordinate && High() != kNoCoordinate; }
};

// The column-index tree's order: by first column.
struct ColumnIndexByFirst : ColumnIndexEntry {
  bool operator<(const ColumnIndexByFirst& other) const {
    if (Low() != other.Low()) return Low() < other.Low();
    return serial < other.serial;
  }
};

// Dependent column, dependent row, first column, last column, first row,
// last row; first <= last on both axes.
struct BlockEntry : Entry<6> {
  int32_t FirstColumn() const { return fields[kFirstColumn]; }
  int32_t LastColumn() const { return fields[kLastColumn]; }
  int32_t FirstRow() const { return fields[kFirstRow]; }
  int32_t LastRow() const { return fields[kLastRow]; }
  bool IsLive() const {
    return FirstColumn() != kNoCoordinate && LastColumn() != kNoCoordinate &&
           FirstRow() != kNoCoordinate && LastRow() != kNoCoordinate;
  }
};

// The block tree's order inside one column segment: by first row.
struct BlockByFirstRow : BlockEntry {
  int32_t Low() const { return FirstRow(); }
  int32_t High() const { return LastRow(); }
  bool operator<(const BlockByFirstRow& other) const {
    if (Low() != other.Low()) return Low() < other.Low();
    return serial < other.serial;
  }
};

// A sorted list kept flat: runs of at most kLongestRun values, each run a
// plain array, the runs in order. Inserting moves at most one run's values;
// a value that goes after the last full run starts a new one, so a list
// filled in order keeps its runs full. The look-ups std::set offers as far
// as the index needs them. Equal values stand side by side, a new one
// after its equals.
template <typename Value, typename Less = std::less<Value>>
class SortedRuns {
 public:
  using value_type = Value;
  static constexpr size_t kLongestRun = 256;

  class const_iterator {
   public:
    const_iterator() = default;
    const Value& operator*() const { return (*runs_)[run_][at_]; }
    const Value* operator->() const { return &(*runs_)[run_][at_]; }
    const_iterator& operator++() {
      if (++at_ == (*runs_)[run_].size()) {
        ++run_;
        at_ = 0;
      }
      return *this;
    }
    bool operator==(const const_iterator& other) const {
      return run_ == other.run_ && at_ == other.at_;
    }

   private:
    friend class SortedRuns;
    const_iterator(const std::vector<std::vector<Value>>* runs, size_t run, size_t at)
        : runs_(runs), run_(run), at_(at) {}
    const std::vector<std::vector<Value>>* runs_ = nullptr;
    size_t run_ = 0;
    size_t at_ = 0;
  };
  using iterator = const_iterator;

  bool empty() const { return runs_.empty(); }
  const_iterator begin() const { return const_iterator(&runs_, 0, 0); }
  const_iterator end() const { return const_iterator(&runs_, runs_.size(), 0); }
  void clear() {
    runs_.clear();
    lasts_.clear();
  }

  const_iterator lower_bound(const Value& probe) const {
    const size_t run = RunFor(probe);
    if (run == runs_.size()) return end();
    const std::vector<Value>& values = runs_[run];
    const auto at = std::lower_bound(values.begin(), values.end(), probe, Less());
    return const_iterator(&runs_, run, static_cast<size_t>(at - values.begin()));
  }

  void insert(const Value& value) {
    // Past every value: the common case of a list filled in order, which
    // needs no search.
    if (!runs_.empty() && Less()(lasts_.back(), value) && runs_.back().size() < kLongestRun) {
      runs_.back().push_back(value);
      lasts_.back() = value;
      return;
    }
    size_t run = RunFor(value);
    if (run == runs_.size()) {
      if (runs_.empty() || runs_.back().size() >= kLongestRun) {
        std::vector<Value> started{value};
        RoomForOneMore(lasts_);
        runs_.push_back(std::move(started));
        lasts_.push_back(value);
        return;
      }
      --run;
    }
    std::vector<Value>& values = runs_[run];
    values.insert(std::upper_bound(values.begin(), values.end(), value, Less()), value);
    lasts_[run] = values.back();
    if (values.size() > kLongestRun) Split(run);
  }

  /// The value equal to the given one, when there is one.
  void erase(const Value& value) {
    const const_iterator at = lower_bound(value);
    if (at == end() || Less()(value, *at)) return;
    erase(at);
  }
  const_iterator erase(const_iterator at) {
    std::vector<Value>& values = runs_[at.run_];
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(at.at_));
    if (values.empty()) {
      runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(at.run_));
      lasts_.erase(lasts_.begin() + static_cast<std::ptrdiff_t>(at.run_));
      return const_iterator(&runs_, at.run_, 0);
    }
    lasts_[at.run_] = values.back();
    if (at.at_ == values.size()) return const_iterator(&runs_, at.run_ + 1, 0);
    return at;
  }
  void erase(const_iterator first, const_iterator last) {
    size_t count = 0;
    for (const_iterator at = first; at != last; ++at) ++count;
    for (; count > 0; --count) first = erase(first);
  }

 private:
  // The first run whose last value is not below value; runs_.size() when
  // every value is. The last values sit in an array of their own, so the
  // search does not visit every run it passes.
  size_t RunFor(const Value& value) const {
    return static_cast<size_t>(std::lower_bound(lasts_.begin(), lasts_.end(), value, Less()) -
                               lasts_.begin());
  }

  // Grows by half again, not by one: a list filled in order starts a run
  // every kLongestRun values, and an exact reserve would copy every last
  // value each time.
  template <typename Held>
  static void RoomForOneMore(std::vector<Held>& held) {
    if (held.size() < held.capacity()) return;
    held.reserve(held.size() + held.size() / 2 + 1);
  }

  void Split(size_t run) {
    // Room first: a failure leaves the runs as they were.
    RoomForOneMore(lasts_);
    RoomForOneMore(runs_);
    std::vector<Value>& values = runs_[run];
    const auto half = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::vector<Value> tail(half, values.end());
    values.erase(half, values.end());
    values.shrink_to_fit();
    lasts_[run] = values.back();
    lasts_.insert(lasts_.begin() + static_cast<std::ptrdiff_t>(run) + 1, tail.back());
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(run) + 1, std::move(tail));
  }

  std::vector<std::vector<Value>> runs_;
  // The last value of each run.
  std::vector<Value> lasts_;
};

// The live cell entries by the column they read: per column a sorted list
// by row, so a change meets only the lists of its own columns.
class CellsByColumn {
 public:
  void insert(const CellEntry& entry) { ListOf(entry.Column()).insert(entry); }
  void erase(const CellEntry& entry) {
    const auto at = Find(entry.Column());
    if (at == columns_.end() || at->first != entry.Column()) return;
    at->second.erase(entry);
    if (at->second.empty()) columns_.erase(at);
  }
  void clear() { columns_.clear(); }

  /// Each entry that reads a cell of the columns and rows, column by
  /// column and by row.
  template <typename Visit>
  void ForEachIn(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow,
                 Visit&& visit) const {
    for (auto at = Find(firstColumn); at != columns_.end() && at->first <= lastColumn; ++at) {
      CellEntry probe;
      probe.fields = {kLowest, kLowest, at->first, firstRow};
      const List& list = at->second;
      for (auto entry = list.lower_bound(probe); entry != list.end() && entry->Row() <= lastRow;
           ++entry) {
        visit(*entry);
      }
    }
  }

 private:
  using List = SortedRuns<CellEntry, ByReferencedCell>;
  using Columns = std::vector<std::pair<int32_t, List>>;

  Columns::iterator Find(int32_t column) {
    return std::lower_bound(columns_.begin(), columns_.end(), column,
                            [](const auto& held, int32_t wanted) { return held.first < wanted; });
  }
  Columns::const_iterator Find(int32_t column) const {
    return std::lower_bound(columns_.begin(), columns_.end(), column,
                            [](const auto& held, int32_t wanted) { return held.first < wanted; });
  }
  List& ListOf(int32_t column) {
    auto at = Find(column);
    if (at == columns_.end() || at->first != column) at = columns_.emplace(at, column, List());
    return at->second;
  }

  Columns columns_;
};

int32_t Resolve(uint8_t kind, int32_t stored, int32_t dependent) {
  int64_t value = kNoCoordinate;
  switch (kind) {
    case kColumnAbsolute:
      value = stored;
      break;
    case kColumnRelative:
    case kColumnBracket:
      value = static_cast<int64_t>(dependent) + stored;
      break;
    default:
      return kNoCoordinate;
  }
  if (value < kFirstCoordinate || value > kLastCoordinate) return kNoCoordinate;
  return static_cast<int32_t>(value);
}

// Row kinds 1 to 3 have the column kinds' values.
int32_t ResolveColumn(const FormulaRef& reference, int32_t column) {
  return Resolve(reference.columnKind, reference.column, column);
}
int32_t ResolveRow(const FormulaRef& reference, int32_t row) {
  return Resolve(reference.rowKind, reference.row, row);
}

bool IsRowIndex(const FormulaRef& reference) { return reference.rowKind == kRowIndex; }

CellEntry MakeCell(int32_t column, int32_t row, const FormulaRef& reference) {
  CellEntry entry;
  entry.fields = {column, row, ResolveColumn(reference, column), ResolveRow(reference, row)};
  return entry;
}

ColumnIndexEntry MakeColumnIndex(int32_t column, int32_t row, const FormulaRef& first,
                                 const FormulaRef& second) {
  ColumnIndexEntry entry;
  entry.fields = {column, row, ResolveColumn(first, column), ResolveColumn(second, column)};
  return entry;
}

BlockEntry MakeBlock(int32_t column, int32_t row, const FormulaRef& first,
                     const FormulaRef& second) {
  const int32_t c1 = ResolveColumn(first, column);
  const int32_t c2 = ResolveColumn(second, column);
  const int32_t r1 = ResolveRow(first, row);
  const int32_t r2 = ResolveRow(second, row);
  BlockEntry entry;
  entry.fields = {column, row, std::min(c1, c2), std::max(c1, c2), std::min(r1, r2),
                  std::max(r1, r2)};
  return entry;
}

// The spans a change covers: columns and rows for the cell and block
// entries, and which test the column-index entries take.
struct ChangeSpan {
  enum RowIndexTest : uint8_t {
    kLinkedRowsMeet = 0,  // the columns meet and the linked rows meet the rows
    kColumnsOnly = 1,
    kEvery = 2,
  };
  int32_t firstColumn = kLowest;
  int32_t lastColumn = kHighest;
  int32_t firstRow = kLowest;
  int32_t lastRow = kHighest;
  RowIndexTest rowIndexTest = kColumnsOnly;
  bool allColumns = false;
};

ChangeSpan SpanOf(const DependencyChange& change) {
  ChangeSpan span;
  switch (change.kind) {
    case DependencyChange::kCell:
    case DependencyChange::kRange:
      span.rowIndexTest = ChangeSpan::kLinkedRowsMeet;
      [[fallthrough]];
    case DependencyChange::kBlock:
      span.firstColumn = change.firstColumn;
      span.lastColumn = change.lastColumn;
      span.firstRow = change.firstRow;
      span.lastRow = change.lastRow;
      break;
    case DependencyChange::kColumns:
      span.firstColumn = change.firstColumn;
      span.lastColumn = change.lastColumn;
      break;
    case DependencyChange::kRows:
      span.firstRow = change.firstRow;
      span.lastRow = change.lastRow;
      span.rowIndexTest = ChangeSpan::kEvery;
      span.allColumns = true;
      break;
  }
  return span;
}

bool Meets(int32_t first, int32_t last, int32_t low, int32_t high) {
  return first <= high && last >= low;
}

[[noreturn]] void StopChangingDuringScan(const char* operation) {
  std::fprintf(stderr, "DependencyIndex::%s: the entries changed while a scan is open\n",
               operation);
  std::abort();
}

template <typename Collected>
void SortDroppingRepeats(std::vector<Collected>& found) {
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Collected& a, const Collected& b) {
                            return a.serial == b.serial;
                          }),
              found.end());
}

template <typename Found>
void AppendDependents(const std::vector<Found>& found, CellArea& area,
                      std::vector<DependentCell>& out) {
  for (const Found& entry : found) {
    out.push_back(DependentCell{&area, entry.DependentColumn(), entry.DependentRow()});
  }
}

// The entries of one dependent: the list's entries from the first of
// the dependent on, as long as they are its.
template <typename List>
auto FirstOfDependent(const List& list, int32_t column, int32_t row) {
  typename List::value_type probe;
  probe.fields.fill(kLowest);
  probe.fields[kDependentColumn] = column;
  probe.fields[kDependentRow] = row;
  return list.lower_bound(probe);
}

template <typename Value>
bool IsOfDependent(const Value& entry, int32_t column, int32_t row) {
  return entry.DependentColumn() == column && entry.DependentRow() == row;
}

// Serial numbers of the block entries a run stands for: above every serial
// a registration takes, one per run and dependent.
constexpr uint64_t kRunSerials = uint64_t{1} << 63;

// The entries of a formula filled down a column, kept as runs: the
// dependents depFirst..depLast of one column, each reading the columns
// firstColumn..lastColumn and the rows firstDelta..lastDelta from its own
// (a cell entry reads one cell: the first and last are the same). A run
// stands for the entries it covers, one each; the look-ups expand it into
// them. Entry is CellEntry or BlockEntry.
template <typename Entry>
class EntryRuns {
 public:
  static constexpr bool kCells = std::is_same_v<Entry, CellEntry>;

  bool empty() const { return byDependent_.empty(); }
  void clear() {
    byDependent_.clear();
    byPlace_.clear();
  }

  /// Extends a run that ends just above the entry's dependent and reads
  /// as the entry does; false when none does.
  bool Extend(const Entry& entry) {
    const Run wanted = RunOf(entry);
    const auto column = byDependent_.find(wanted.depColumn);
    if (column == byDependent_.end()) return false;
    const int32_t last = wanted.depFirst - 1;
    Run found;
    bool met = false;
    column->second.ForEachMeeting(last, last, [&](const ByDependent& run) {
      if (!met && run.depLast == last && run.SameShape(wanted)) {
        found = run;
        met = true;
      }
    });
    if (!met) return false;
    Run longer = found;
    ++longer.depLast;
    column->second.Replace(ByDependent{found}, ByDependent{longer});
    byPlace_.at(found.PlaceKey()).Replace(ByPlace{found}, ByPlace{longer});
    return true;
  }

  /// The entry just above the live entry's, reading as it does: the one a
  /// run would start from. False when it has no place.
  static bool Above(const Entry& entry, Entry& above) {
    const Run run = RunOf(entry);
    if (run.depFirst <= kFirstCoordinate || run.depFirst + run.firstDelta <= kFirstCoordinate) {
      return false;
    }
    above = run.EntryAt(run.depFirst - 1);
    return true;
  }

  /// A run of two: the entry and the one above it.
  void Start(const Entry& entry) {
    Run run = RunOf(entry);
    --run.depFirst;
    run.serial = nextSerial_++;
    Insert(run);
  }

  /// Takes one entry equal to the given out of a run; what is left of it
  /// that is no run any more goes to single. False when no run holds it.
  bool RemoveOne(const Entry& entry, std::vector<Entry>& single) {
    const Run wanted = RunOf(entry);
    bool taken = false;
    Cut(wanted.depColumn, wanted.depFirst, [&](const Run& run) {
      if (taken || !run.SameShape(wanted)) return false;
      taken = true;
      return true;
    }, single);
    return taken;
  }

  /// Takes the dependent's entries out of every run; what is left of a run
  /// that is no run any more goes to single.
  void RemoveDependent(int32_t column, int32_t row, std::vector<Entry>& single) {
    Cut(column, row, [](const Run&) { return true; }, single);
  }

  /// Each entry whose columns meet firstColumn..lastColumn (hold the first
  /// when they are given backwards, as far as the last) and whose rows meet
  /// firstRow..lastRow.
  template <typename Visit>
  void ForEachIn(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow,
                 Visit&& visit) const {
    const auto meets = [&](const Run& run) {
      if (firstColumn > lastColumn) return run.firstColumn <= firstColumn && run.lastColumn >= firstColumn && run.firstColumn <= lastColumn;
      return run.firstColumn <= lastColumn && run.lastColumn >= firstColumn;
    };
    const auto expand = [&](const ByPlace& run) {
      if (!meets(run)) return;
      const int64_t low = std::max<int64_t>(run.depFirst, int64_t{firstRow} - run.lastDelta);
      const int64_t high = std::min<int64_t>(run.depLast, int64_t{lastRow} - run.firstDelta);
      for (int64_t row = low; row <= high; ++row) visit(run.EntryAt(static_cast<int32_t>(row)));
    };
    if (kCells && firstColumn > lastColumn) return;
    auto at = kCells ? byPlace_.lower_bound(std::min(firstColumn, lastColumn)) : byPlace_.begin();
    for (; at != byPlace_.end(); ++at) {
      if (kCells && at->first > std::max(firstColumn, lastColumn)) break;
      at->second.ForEachMeeting(firstRow, lastRow, expand);
    }
  }

 private:
  struct Run {
    int32_t depColumn = 0;
    int32_t depFirst = 0;
    int32_t depLast = 0;
    int32_t firstColumn = 0;
    int32_t lastColumn = 0;
    int64_t firstDelta = 0;
    int64_t lastDelta = 0;
    uint64_t serial = 0;

    bool SameShape(const Run& other) const {
      return firstColumn == other.firstColumn && lastColumn == other.lastColumn &&
             firstDelta == other.firstDelta && lastDelta == other.lastDelta;
    }
    // Cell runs are found by the column they read; block runs all in one.
    int32_t PlaceKey() const { return kCells ? firstColumn : 0; }
    Entry EntryAt(int32_t row) const {
      Entry entry;
      const auto first = static_cast<int32_t>(row + firstDelta);
      if constexpr (kCells) {
        entry.fields = {depColumn, row, firstColumn, first};
      } else {
        entry.fields = {depColumn,  row, firstColumn, lastColumn, first,
                        static_cast<int32_t>(row + lastDelta)};
        entry.serial = kRunSerials | (serial << 31) | static_cast<uint64_t>(row - depFirst);
      }
      return entry;
    }
  };
  // The runs of one dependent column by their dependents' rows.
  struct ByDependent : Run {
    int32_t Low() const { return this->depFirst; }
    int32_t High() const { return this->depLast; }
    bool operator<(const ByDependent& other) const {
      if (this->depFirst != other.depFirst) return this->depFirst < other.depFirst;
      return this->serial < other.serial;
    }
  };
  // The runs by the rows their entries read.
  struct ByPlace : Run {
    int32_t Low() const { return static_cast<int32_t>(this->depFirst + this->firstDelta); }
    int32_t High() const { return static_cast<int32_t>(this->depLast + this->lastDelta); }
    bool operator<(const ByPlace& other) const {
      if (Low() != other.Low()) return Low() < other.Low();
      return this->serial < other.serial;
    }
  };

  static Run RunOf(const Entry& entry) {
    Run run;
    run.depColumn = entry.DependentColumn();
    run.depFirst = entry.DependentRow();
    run.depLast = entry.DependentRow();
    if constexpr (kCells) {
      run.firstColumn = run.lastColumn = entry.Column();
      run.firstDelta = run.lastDelta = int64_t{entry.Row()} - entry.DependentRow();
    } else {
      run.firstColumn = entry.FirstColumn();
      run.lastColumn = entry.LastColumn();
      run.firstDelta = int64_t{entry.FirstRow()} - entry.DependentRow();
      run.lastDelta = int64_t{entry.LastRow()} - entry.DependentRow();
    }
    return run;
  }
  void Insert(const Run& run) {
    byDependent_[run.depColumn].Insert(ByDependent{run});
    byPlace_[run.PlaceKey()].Insert(ByPlace{run});
  }
  void Erase(const Run& run) {
    const auto dependent = byDependent_.find(run.depColumn);
    dependent->second.Erase(ByDependent{run});
    if (dependent->second.IsEmpty()) byDependent_.erase(dependent);
    const auto place = byPlace_.find(run.PlaceKey());
    place->second.Erase(ByPlace{run});
    if (place->second.IsEmpty()) byPlace_.erase(place);
  }

  // Cuts the row out of each run of the column holding it that take
  // answers true for; pieces of one entry go to single.
  template <typename Take>
  void Cut(int32_t column, int32_t row, Take&& take, std::vector<Entry>& single) {
    const auto at = byDependent_.find(column);
    if (at == byDependent_.end()) return;
    std::vector<Run> cut;
    at->second.ForEachMeeting(row, row, [&](const ByDependent& run) {
      if (take(run)) cut.push_back(run);
    });
    for (const Run& run : cut) {
      Erase(run);
      Piece(run, run.depFirst, row - 1, single);
      Piece(run, row + 1, run.depLast, single);
    }
  }

  void Piece(const Run& run, int32_t first, int32_t last, std::vector<Entry>& single) {
    if (first > last) return;
    if (first == last) {
      single.push_back(run.EntryAt(first));
      return;
    }
    Run piece = run;
    piece.depFirst = first;
    piece.depLast = last;
    piece.serial = nextSerial_++;
    Insert(piece);
  }

  std::map<int32_t, IntervalTree<ByDependent>> byDependent_;
  std::map<int32_t, IntervalTree<ByPlace>> byPlace_;
  uint64_t nextSerial_ = 1;
};

// The references into one area: each list in its order by whole entry,
// beside the look-ups by referenced coordinates. Entries that match
// nothing are kept in the lists only.
struct ReferenceLists {
  SortedRuns<CellEntry> cells;
  CellsByColumn cellsByReferenced;
  // Live cell entries that neighbour each other down a column, held as runs
  // instead of in the two lists above.
  EntryRuns<CellEntry> cellRuns;
  std::set<ColumnIndexEntry> columnIndexes;
  IntervalTree<ColumnIndexByFirst> columnIndexesByColumn;
  std::set<BlockEntry> blocks;
  ColumnSegmentTree<BlockByFirstRow> blocksByPlace;
  // Live block entries that neighbour each other down a column, held as
  // runs instead of in the two above.
  EntryRuns<BlockEntry> blockRuns;
  // Formulas told of every change of the area; without repeats.
  std::set<Key> areaKeys;

  bool IsEmpty() const {
    return cells.empty() && cellRuns.empty() && columnIndexes.empty() && blocks.empty() &&
           blockRuns.empty() && areaKeys.empty();
  }

  void Add(const CellEntry& entry) {
    if (entry.IsLive()) {
      if (cellRuns.Extend(entry)) return;
      CellEntry above;
      if (EntryRuns<CellEntry>::Above(entry, above)) {
        const auto found = cells.lower_bound(above);
        if (found != cells.end() && found->SameEntry(above)) {
          cellsByReferenced.erase(above);
          cells.erase(found);
          cellRuns.Start(entry);
          return;
        }
      }
    }
    AddSingle(entry);
  }
  void AddSingle(const CellEntry& entry) {
    cells.insert(entry);
    if (entry.IsLive()) cellsByReferenced.insert(entry);
  }
  void Add(const ColumnIndexEntry& entry) {
    columnIndexes.insert(entry);
    if (entry.IsLive()) columnIndexesByColumn.Insert(ColumnIndexByFirst{entry});
  }
  void Add(const BlockEntry& entry) {
    if (entry.IsLive()) {
      if (blockRuns.Extend(entry)) return;
      BlockEntry above;
      if (EntryRuns<BlockEntry>::Above(entry, above)) {
        above.serial = 0;
        const auto found = blocks.lower_bound(above);
        if (found != blocks.end() && found->SameEntry(above)) {
          Forget(*found);
          blocks.erase(found);
          blockRuns.Start(entry);
          return;
        }
      }
    }
    AddSingle(entry);
  }
  void AddSingle(const BlockEntry& entry) {
    blocks.insert(entry);
    if (entry.IsLive()) blocksByPlace.Insert(BlockByFirstRow{entry});
  }

  void Forget(const CellEntry& entry) {
    if (entry.IsLive()) cellsByReferenced.erase(entry);
  }
  void Forget(const ColumnIndexEntry& entry) {
    if (entry.IsLive()) columnIndexesByColumn.Erase(ColumnIndexByFirst{entry});
  }
  void Forget(const BlockEntry& entry) {
    if (entry.IsLive()) blocksByPlace.Erase(BlockByFirstRow{entry});
  }

  // One entry equal to the given one, when there is one.
  void RemoveOne(SortedRuns<CellEntry>& list, const CellEntry& entry) {
    const auto found = list.lower_bound(entry);
    if (found == list.end() || !found->SameEntry(entry)) {
      std::vector<CellEntry> single;
      if (entry.IsLive() && cellRuns.RemoveOne(entry, single)) AddSingles(single);
      return;
    }
    Forget(*found);
    list.erase(found);
  }
  template <typename Entry>
  void AddSingles(const std::vector<Entry>& single) {
    for (const Entry& entry : single) AddSingle(entry);
  }
  void RemoveOne(std::set<BlockEntry>& list, const BlockEntry& entry) {
    BlockEntry probe = entry;
    probe.serial = 0;
    const auto found = list.lower_bound(probe);
    if (found == list.end() || !found->SameEntry(entry)) {
      std::vector<BlockEntry> single;
      if (entry.IsLive() && blockRuns.RemoveOne(entry, single)) AddSingles(single);
      return;
    }
    Forget(*found);
    list.erase(found);
  }
  template <typename List>
  void RemoveOne(List& list, const typename List::value_type& entry) {
    typename List::value_type probe = entry;
    probe.serial = 0;
    const auto found = list.lower_bound(probe);
    if (found == list.end() || !found->SameEntry(entry)) return;
    Forget(*found);
    list.erase(found);
  }

  template <typename List>
  void RemoveDependentFrom(List& list, int32_t column, int32_t row) {
    auto first = FirstOfDependent(list, column, row);
    auto last = first;
    while (last != list.end() && IsOfDependent(*last, column, row)) {
      Forget(*last);
      ++last;
    }
    list.erase(first, last);
  }

  void RemoveDependent(int32_t column, int32_t row) {
    RemoveDependentFrom(cells, column, row);
    std::vector<CellEntry> single;
    cellRuns.RemoveDependent(column, row, single);
    AddSingles(single);
    std::vector<BlockEntry> singleBlocks;
    blockRuns.RemoveDependent(column, row, singleBlocks);
    AddSingles(singleBlocks);
    RemoveDependentFrom(columnIndexes, column, row);
    RemoveDependentFrom(blocks, column, row);
    areaKeys.erase(Key{column, row});
  }

  void Clear() {
    cells.clear();
    cellsByReferenced.clear();
    cellRuns.clear();
    blockRuns.clear();
    columnIndexes.clear();
    columnIndexesByColumn.Clear();
    blocks.clear();
    blocksByPlace.Clear();
    areaKeys.clear();
  }

  void CollectCells(const ChangeSpan& span, std::vector<CellEntry>& found) const {
    if (span.allColumns) {
      // A band of rows may scan: it comes before a deletion that rewrites
      // every formula anyway.
      for (const CellEntry& entry : cells) {
        if (entry.IsLive() && entry.Row() >= span.firstRow && entry.Row() <= span.lastRow) {
          found.push_back(entry);
        }
      }
      if (cellRuns.empty()) return;
      cellRuns.ForEachIn(kLowest, kHighest, span.firstRow, span.lastRow,
                         [&found](const CellEntry& entry) { found.push_back(entry); });
      std::sort(found.begin(), found.end());
      return;
    }
    const auto keep = [&found](const CellEntry& entry) { found.push_back(entry); };
    cellsByReferenced.ForEachIn(span.firstColumn, span.lastColumn, span.firstRow, span.lastRow, keep);
    cellRuns.ForEachIn(span.firstColumn, span.lastColumn, span.firstRow, span.lastRow, keep);
    std::sort(found.begin(), found.end());
  }

  void CollectBlocks(const DependencyChange& change, const ChangeSpan& span,
                     std::vector<BlockEntry>& found) const {
    const auto keep = [&found](const BlockByFirstRow& entry) { found.push_back(entry); };
    const auto keepExpanded = [&found](const BlockEntry& entry) { found.push_back(entry); };
    if (span.allColumns) {
      for (const BlockEntry& entry : blocks) {
        if (entry.IsLive() && Meets(entry.FirstRow(), entry.LastRow(), span.firstRow,
                                    span.lastRow)) {
          found.push_back(entry);
        }
      }
      if (blockRuns.empty()) return;
      blockRuns.ForEachIn(kLowest, kHighest, span.firstRow, span.lastRow, keepExpanded);
      std::sort(found.begin(), found.end());
      return;
    }
    if (change.kind == DependencyChange::kCell) {
      blocksByPlace.ForEachHolding(span.firstColumn, span.firstRow, span.lastRow, keep);
      blockRuns.ForEachIn(span.firstColumn, span.firstColumn, span.firstRow, span.lastRow,
                          keepExpanded);
    } else if (span.firstColumn <= span.lastColumn) {
      blocksByPlace.ForEachMeeting(span.firstColumn, span.lastColumn, span.firstRow,
                                   span.lastRow, keep);
      blockRuns.ForEachIn(span.firstColumn, span.lastColumn, span.firstRow, span.lastRow,
                          keepExpanded);
    } else {
      // Columns given backwards meet only the blocks that span them all.
      blocksByPlace.ForEachHolding(span.firstColumn, span.firstRow, span.lastRow,
                                   [&found, &span](const BlockByFirstRow& entry) {
                                     if (entry.FirstColumn() <= span.lastColumn) {
                                       found.push_back(entry);
                                     }
                                   });
      blockRuns.ForEachIn(span.firstColumn, span.lastColumn, span.firstRow, span.lastRow,
                          keepExpanded);
    }
    SortDroppingRepeats(found);
  }

  void CollectColumnIndexes(const DependencyChange& change, const ChangeSpan& span,
                            std::vector<ColumnIndexEntry>& found) const {
    if (span.rowIndexTest == ChangeSpan::kEvery) {
      for (const ColumnIndexEntry& entry : columnIndexes) {
        if (entry.IsLive()) found.push_back(entry);
      }
      return;
    }
    if (span.rowIndexTest == ChangeSpan::kLinkedRowsMeet &&
        !Meets(change.firstLinkedRow, change.lastLinkedRow, span.firstRow, span.lastRow)) {
      return;
    }
    columnIndexesByColumn.ForEachMeeting(
        span.firstColumn, span.lastColumn,
        [&found](const ColumnIndexByFirst& entry) { found.push_back(entry); });
    std::sort(found.begin(), found.end());
  }

  void Collect(const DependencyChange& change, CellArea& area,
               std::vector<DependentCell>& out) const {
    const ChangeSpan span = SpanOf(change);
    FoundLists& found = Found();
    found.Done();  // after a look-up that threw
    CollectCells(span, found.cells);
    AppendDependents(found.cells, area, out);
    CollectBlocks(change, span, found.blocks);
    AppendDependents(found.blocks, area, out);
    CollectColumnIndexes(change, span, found.columnIndexes);
    AppendDependents(found.columnIndexes, area, out);
    found.Done();
  }

 private:
  // The matches of one look-up before they are sorted; kept from look-up to
  // look-up (a look-up calls nothing outside the index), unless one grew
  // them past what a cell's change needs.
  struct FoundLists {
    static constexpr size_t kLongestKept = 4096;
    std::vector<CellEntry> cells;
    std::vector<BlockEntry> blocks;
    std::vector<ColumnIndexEntry> columnIndexes;

    template <typename Found>
    static void Empty(std::vector<Found>& found) {
      if (found.capacity() > kLongestKept) {
        std::vector<Found>().swap(found);
      } else {
        found.clear();
      }
    }
    void Done() {
      Empty(cells);
      Empty(blocks);
      Empty(columnIndexes);
    }
  };

  static FoundLists& Found() {
    thread_local FoundLists found;
    return found;
  }
};

}  // namespace

struct DependencyIndex::Entries {
  std::set<Key> volatiles;
  ReferenceLists own;
  // The references into other areas, by the name they give. Names are few
  // and compare as the area registry compares them, which orders nothing.
  struct Named {
    VUniStr255 name;
    ReferenceLists lists;
  };
  std::vector<std::unique_ptr<Named>> others;
  uint64_t nextSerial = 1;

  template <typename Made>
  Made Numbered(Made entry) {
    entry.serial = nextSerial++;
    return entry;
  }
  static CellEntry Numbered(const CellEntry& entry) { return entry; }

  std::vector<std::unique_ptr<Named>>::iterator Find(VString& areaName) {
    return std::find_if(others.begin(), others.end(), [&](const std::unique_ptr<Named>& named) {
      return named->name.Compare(areaName, kCompareLiteral) == 0;
    });
  }

  ReferenceLists& ListsNamed(VString& areaName) {
    const auto found = Find(areaName);
    if (found != others.end()) return (*found)->lists;
    others.push_back(std::make_unique<Named>());
    others.back()->name.Assign(areaName);
    return others.back()->lists;
  }

  void DropIfEmpty(VString& areaName) {
    const auto found = Find(areaName);
    if (found != others.end() && (*found)->lists.IsEmpty()) others.erase(found);
  }

  void AddCell(ReferenceLists& lists, int32_t column, int32_t row, const FormulaRef& reference) {
    if (IsRowIndex(reference)) {
      lists.Add(Numbered(MakeColumnIndex(column, row, reference, reference)));
      return;
    }
    lists.Add(Numbered(MakeCell(column, row, reference)));
  }

  void AddRange(ReferenceLists& lists, int32_t column, int32_t row, const FormulaRef& first,
                const FormulaRef& second) {
    if (IsRowIndex(first) || IsRowIndex(second)) {
      lists.Add(Numbered(MakeColumnIndex(column, row, first, second)));
      return;
    }
    lists.Add(Numbered(MakeBlock(column, row, first, second)));
  }

  // Old and new are built for the list the old reference belongs to.
  template <typename List, typename Made>
  void Move(ReferenceLists& lists, List& list, const Made& oldEntry, const Made& newEntry) {
    if (oldEntry.SameEntry(newEntry)) return;
    lists.RemoveOne(list, oldEntry);
    lists.Add(Numbered(newEntry));
  }

  void MoveCell(ReferenceLists& lists, int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                int32_t newRow, const FormulaRef& oldReference, const FormulaRef& newReference) {
    if (IsRowIndex(oldReference)) {
      Move(lists, lists.columnIndexes, MakeColumnIndex(oldColumn, oldRow, oldReference, oldReference),
           MakeColumnIndex(newColumn, newRow, newReference, newReference));
      return;
    }
    Move(lists, lists.cells, MakeCell(oldColumn, oldRow, oldReference),
         MakeCell(newColumn, newRow, newReference));
  }

  void MoveRange(ReferenceLists& lists, int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                 int32_t newRow, const FormulaRef& oldFirst, const FormulaRef& oldSecond,
                 const FormulaRef& newFirst, const FormulaRef& newSecond) {
    if (IsRowIndex(oldFirst) || IsRowIndex(oldSecond)) {
      Move(lists, lists.columnIndexes, MakeColumnIndex(oldColumn, oldRow, oldFirst, oldSecond),
           MakeColumnIndex(newColumn, newRow, newFirst, newSecond));
      return;
    }
    Move(lists, lists.blocks, MakeBlock(oldColumn, oldRow, oldFirst, oldSecond),
         MakeBlock(newColumn, newRow, newFirst, newSecond));
  }
};

DependencyChange DependencyChange::Cell(int32_t column, int32_t row, int32_t firstLinked,
                                        int32_t lastLinked) {
  return DependencyChange{kCell, column, column, row, row, firstLinked, lastLinked};
}

DependencyChange DependencyChange::Block(int32_t firstColumn, int32_t lastColumn,
                                         int32_t firstRow, int32_t lastRow) {
  return DependencyChange{kBlock, firstColumn, lastColumn, firstRow, lastRow, 0, 0};
}

DependencyChange DependencyChange::Range(const VCellRange& range, int32_t firstLinked,
                                         int32_t lastLinked) {
  return DependencyChange{kRange,         range.firstColumn, range.lastColumn, range.firstRow,
                          range.lastRow, firstLinked,       lastLinked};
}

DependencyChange DependencyChange::Columns(int32_t firstColumn, int32_t lastColumn,
                                           int32_t firstLinked, int32_t lastLinked) {
  return DependencyChange{kColumns, firstColumn, lastColumn, 0, 0, firstLinked, lastLinked};
}

DependencyChange DependencyChange::Rows(int32_t firstRow, int32_t lastRow) {
  return DependencyChange{kRows, 0, 0, firstRow, lastRow, 0, 0};
}

DependencyIndex::DependencyIndex(CellArea& area)
    : area_(area), entries_(std::make_unique<Entries>()) {}

DependencyIndex::~DependencyIndex() = default;

void DependencyIndex::AddVolatile(int32_t column, int32_t row) {
  if (HasOpenScans()) StopChangingDuringScan("AddVolatile");
  entries_->volatiles.insert(Key{column, row});
}

void DependencyIndex::MoveVolatile(int32_t fromColumn, int32_t fromRow, int32_t toColumn,
                                   int32_t toRow) {
  if (HasOpenScans()) StopChangingDuringScan("MoveVolatile");
  const Key from{fromColumn, fromRow};
  const Key to{toColumn, toRow};
  if (from == to) return;
  entries_->volatiles.erase(from);
  entries_->volatiles.insert(to);
}

void DependencyIndex::AddCellReference(int32_t column, int32_t row, const FormulaRef& reference) {
  if (HasOpenScans()) StopChangingDuringScan("AddCellReference");
  entries_->AddCell(entries_->own, column, row, reference);
}

void DependencyIndex::AddRangeReference(int32_t column, int32_t row, const FormulaRef& first,
                                        const FormulaRef& second) {
  if (HasOpenScans()) StopChangingDuringScan("AddRangeReference");
  entries_->AddRange(entries_->own, column, row, first, second);
}

void DependencyIndex::MoveCellReference(int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                                        int32_t newRow, const FormulaRef& oldReference,
                                        const FormulaRef& newReference) {
  if (HasOpenScans()) StopChangingDuringScan("MoveCellReference");
  entries_->MoveCell(entries_->own, oldColumn, oldRow, newColumn, newRow, oldReference,
                     newReference);
}

void DependencyIndex::MoveRangeReference(int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                                         int32_t newRow, const FormulaRef& oldFirst,
                                         const FormulaRef& oldSecond, const FormulaRef& newFirst,
                                         const FormulaRef& newSecond) {
  if (HasOpenScans()) StopChangingDuringScan("MoveRangeReference");
  entries_->MoveRange(entries_->own, oldColumn, oldRow, newColumn, newRow, oldFirst, oldSecond,
                      newFirst, newSecond);
}

void DependencyIndex::AddCellReference(int32_t column, int32_t row, VString& areaName,
                                       const FormulaRef& reference) {
  if (HasOpenScans()) StopChangingDuringScan("AddCellReference");
  entries_->AddCell(entries_->ListsNamed(areaName), column, row, reference);
}

void DependencyIndex::AddRangeReference(int32_t column, int32_t row, VString& areaName,
                                        const FormulaRef& first, const FormulaRef& second) {
  if (HasOpenScans()) StopChangingDuringScan("AddRangeReference");
  entries_->AddRange(entries_->ListsNamed(areaName), column, row, first, second);
}

void DependencyIndex::MoveCellReference(int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                                        int32_t newRow, VString& areaName,
                                        const FormulaRef& oldReference,
                                        const FormulaRef& newReference) {
  if (HasOpenScans()) StopChangingDuringScan("MoveCellReference");
  entries_->MoveCell(entries_->ListsNamed(areaName), oldColumn, oldRow, newColumn, newRow,
                     oldReference, newReference);
  entries_->DropIfEmpty(areaName);
}

void DependencyIndex::MoveRangeReference(int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                                         int32_t newRow, VString& areaName,
                                         const FormulaRef& oldFirst, const FormulaRef& oldSecond,
                                         const FormulaRef& newFirst,
                                         const FormulaRef& newSecond) {
  if (HasOpenScans()) StopChangingDuringScan("MoveRangeReference");
  entries_->MoveRange(entries_->ListsNamed(areaName), oldColumn, oldRow, newColumn, newRow, oldFirst,
                      oldSecond, newFirst, newSecond);
  entries_->DropIfEmpty(areaName);
}

void DependencyIndex::AddAreaKey(int32_t column, int32_t row, VString& areaName) {
  if (HasOpenScans()) StopChangingDuringScan("AddAreaKey");
  entries_->ListsNamed(areaName).areaKeys.insert(Key{column, row});
}

void DependencyIndex::MoveAreaKey(int32_t fromColumn, int32_t fromRow, int32_t toColumn,
                                  int32_t toRow, VString& areaName) {
  if (HasOpenScans()) StopChangingDuringScan("MoveAreaKey");
  const Key from{fromColumn, fromRow};
  const Key to{toColumn, toRow};
  if (from == to) return;
  std::set<Key>& keys = entries_->ListsNamed(areaName).areaKeys;
  keys.erase(from);
  keys.insert(to);
}

void DependencyIndex::RemoveDependent(int32_t column, int32_t row) {
  if (HasOpenScans()) StopChangingDuringScan("RemoveDependent");
  entries_->volatiles.erase(Key{column, row});
  entries_->own.RemoveDependent(column, row);
  for (auto at = entries_->others.begin(); at != entries_->others.end();) {
    (*at)->lists.RemoveDependent(column, row);
    at = (*at)->lists.IsEmpty() ? entries_->others.erase(at) : std::next(at);
  }
}

void DependencyIndex::Clear() {
  if (HasOpenScans()) StopChangingDuringScan("Clear");
  entries_->volatiles.clear();
  entries_->own.Clear();
  entries_->others.clear();
}

void DependencyIndex::CollectVolatile(std::vector<DependentCell>& out) const {
  for (const Key& key : entries_->volatiles) out.push_back(DependentCell{&area_, key[0], key[1]});
}

void DependencyIndex::Collect(const DependencyChange& change,
                              std::vector<DependentCell>& out) const {
  entries_->own.Collect(change, area_, out);
}

void DependencyIndex::CollectForeign(VString& areaName, const DependencyChange& change,
                                     std::vector<DependentCell>& out) const {
  const auto found = entries_->Find(areaName);
  if (found == entries_->others.end()) return;
  const ReferenceLists& lists = (*found)->lists;
  lists.Collect(change, area_, out);
  for (const Key& key : lists.areaKeys) out.push_back(DependentCell{&area_, key[0], key[1]});
}
