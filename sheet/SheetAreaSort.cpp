// Sorting the rows or columns of a range by key values.
//
// The order that equal keys come out in is the one this quicksort gives:
// documents and routines rely on it, so the quicksort is not to be replaced
// by a library sort, stable or not.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/VValue.h"
#include "grid/VCellRange.h"
#include "grid/VGridItem.h"
#include "sheet/SheetArea.h"
#include "sheet/SortUndoAction.h"
#include "sheet/UndoManager.h"

namespace {

// The sort's step takes the kind of its first snapshot.
constexpr int32_t kSortGroupKind = 0;
constexpr int32_t kAscending = 1;
constexpr int32_t kDescending = -1;

/// x against the pivot p, before the order is applied: none goes after
/// every value and a text after every other kind in either order, and two
/// values that cannot be compared answer kNotComparable (x the smaller).
int32_t CompareKey(VValue* x, VValue* p, int32_t order) {
  if (x == nullptr) return order;
  if (p == nullptr) return -order;
  const VValueKind kind = x->GetKind();
  const VValueKind pivotKind = p->GetKind();
  if (kind != pivotKind) {
    if (kind == kTextKind) return 1;
    if (pivotKind == kTextKind) return -1;
  }
  return x->Compare(*p, false);
}

/// Two keys of one run: both none, or two values that compare equal.
bool SameKey(VValue* a, VValue* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->Compare(*b, false) == 0;
}

/// Whether the sort's comparison orders the text among the other keys as
/// one total order, so that it may be ranked.
bool RanksAsText(VValue* value) {
  auto* text = dynamic_cast<VString*>(value);
  return text != nullptr && gTextEncoding != nullptr && gTextEncoding->OrdersPlainly(text);
}

/// The rank of each key in the order's direction, as CompareKey orders
/// them: numbers, then texts, then none above every key. False (and no
/// ranks) when a key is of another kind, a number that is not one, or a
/// text the collation does not order plainly: only these compare as one
/// total order.
bool RankKeys(VValue** values, int32_t count, int32_t order, std::vector<int32_t>& ranks) {
  std::vector<std::pair<double, int32_t>> numbers;
  numbers.reserve(static_cast<size_t>(count));
  std::vector<int32_t> texts;
  for (int32_t i = 0; i < count; ++i) {
    if (values[i] == nullptr) continue;
    const VValueKind kind = values[i]->GetKind();
    if (kind == kTextKind && RanksAsText(values[i])) {
      texts.push_back(i);
      continue;
    }
    if (kind != kRealKind) return false;
    const double value = values[i]->GetReal(-1);
    if (std::isnan(value)) return false;
    numbers.emplace_back(value, i);
  }
  std::sort(numbers.begin(), numbers.end());
  // Texts compare as the quicksort compares them.
  auto textBefore = [&](int32_t a, int32_t b) { return values[a]->Compare(*values[b], false) < 0; };
  std::sort(texts.begin(), texts.end(), textBefore);
  ranks.assign(static_cast<size_t>(count), 0);
  int32_t rank = 0;
  for (size_t k = 0; k < numbers.size(); ++k) {
    if (k > 0 && numbers[k - 1].first < numbers[k].first) ++rank;
    ranks[numbers[k].second] = rank;
  }
  if (!numbers.empty() && !texts.empty()) ++rank;
  for (size_t k = 0; k < texts.size(); ++k) {
    if (k > 0 && textBefore(texts[k - 1], texts[k])) ++rank;
    ranks[texts[k]] = rank;
  }
  const bool anyKey = !numbers.empty() || !texts.empty();
  for (int32_t i = 0; i < count; ++i) {
    if (values[i] == nullptr) {
      ranks[i] = anyKey ? rank + 1 : 0;
    } else if (order < 0) {
      ranks[i] = rank - ranks[i];
    }
  }
  return true;
}

/// The least and greatest rank over spans of positions, kept as the ranks
/// move, so a partition whose pivot is the least or the greatest of its
/// part is done without a scan.
class RankTree {
 public:
  explicit RankTree(const std::vector<int32_t>& ranks) {
    while (size_ < ranks.size()) size_ *= 2;
    least_.assign(2 * size_, INT32_MAX);
    most_.assign(2 * size_, INT32_MIN);
    for (size_t i = 0; i < ranks.size(); ++i) least_[size_ + i] = most_[size_ + i] = ranks[i];
    for (size_t node = size_ - 1; node >= 1; --node) Pull(node);
  }

  void Set(int32_t at, int32_t rank) {
    size_t node = size_ + static_cast<size_t>(at);
    least_[node] = most_[node] = rank;
    for (node /= 2; node >= 1; node /= 2) Pull(node);
  }

  int32_t Least(int32_t from, int32_t to) const {
    int32_t out = INT32_MAX;
    for (size_t l = size_ + from, r = size_ + to + 1; l < r; l /= 2, r /= 2) {
      if (l & 1) out = std::min(out, least_[l++]);
      if (r & 1) out = std::min(out, least_[--r]);
    }
    return out;
  }

  int32_t Most(int32_t from, int32_t to) const {
    int32_t out = INT32_MIN;
    for (size_t l = size_ + from, r = size_ + to + 1; l < r; l /= 2, r /= 2) {
      if (l & 1) out = std::max(out, most_[l++]);
      if (r & 1) out = std::max(out, most_[--r]);
    }
    return out;
  }

  /// The first position in from..to whose rank is above the bound; one
  /// must exist.
  int32_t FirstAbove(int32_t from, int32_t to, int32_t bound) const {
    return Descend(1, 0, static_cast<int32_t>(size_) - 1, from, to, bound);
  }

 private:
  void Pull(size_t node) {
    least_[node] = std::min(least_[2 * node], least_[2 * node + 1]);
    most_[node] = std::max(most_[2 * node], most_[2 * node + 1]);
  }

  int32_t Descend(size_t node, int32_t first, int32_t last, int32_t from, int32_t to,
                  int32_t bound) const {
    if (last < from || first > to || most_[node] <= bound) return -1;
    if (first == last) return first;
    const int32_t middle = first + (last - first) / 2;
    const int32_t left = Descend(2 * node, first, middle, from, to, bound);
    return left >= 0 ? left : Descend(2 * node + 1, middle + 1, last, from, to, bound);
  }

  size_t size_ = 1;
  std::vector<int32_t> least_;
  std::vector<int32_t> most_;
};

/// One partition of the part low..high around its last value: those that
/// scale at or below it go before it, those at or above after. `scaled`
/// compares a position with the pivot; the bounds are tested before each
/// comparison, so j never reads below the part. Answers where the pivot
/// ends.
template <typename Scaled, typename Exchange>
int32_t PartitionPart(int32_t low, int32_t high, Scaled scaled, Exchange exchange) {
  int32_t i = low;
  int32_t j = high - 1;
  for (;;) {
    while (i <= j && scaled(i) <= 0) ++i;
    while (j >= i && scaled(j) >= 0) --j;
    if (i >= j) break;
    exchange(i, j);
  }
  exchange(i, high);
  return i;
}

/// The quicksort's parts: `step` partitions one and answers where its pivot
/// ended. The smaller part is sorted first and the larger one waits, so the
/// stack stays logarithmic.
template <typename Step>
void SortParts(int32_t count, Step step) {
  std::vector<std::pair<int32_t, int32_t>> waiting;
  int32_t low = 0;
  int32_t high = count - 1;
  for (;;) {
    while (low < high) {
      const int32_t pivotAt = step(low, high);
      if (pivotAt - low > high - pivotAt) {
        waiting.emplace_back(low, pivotAt - 1);
        low = pivotAt + 1;
      } else {
        waiting.emplace_back(pivotAt + 1, high);
        high = pivotAt - 1;
      }
    }
    if (waiting.empty()) return;
    low = waiting.back().first;
    high = waiting.back().second;
    waiting.pop_back();
  }
}

/// The quicksort below on ranks, with the same exchanges: a partition whose
/// pivot is at least every other value of its part leaves it as it is, and
/// one whose pivot is at most every other value exchanges it with the first
/// value above it. These are the steps that make presorted, reversed and
/// equal keys quadratic, and here each costs a logarithm.
void SortRanks(std::vector<int32_t>& ranks, std::vector<int32_t>& positions, int32_t none) {
  RankTree tree(ranks);
  auto exchange = [&](int32_t a, int32_t b) {
    if (a == b) return;
    std::swap(ranks[a], ranks[b]);
    std::swap(positions[a], positions[b]);
    tree.Set(a, ranks[a]);
    tree.Set(b, ranks[b]);
  };
  SortParts(static_cast<int32_t>(ranks.size()), [&](int32_t low, int32_t high) {
    const int32_t pivot = ranks[high];
    // None compares above every key, itself included: against a pivot of
    // none, only none is above it and nothing equals it.
    const int32_t above = pivot == none ? pivot - 1 : pivot;
    if (tree.Most(low, high - 1) <= above) return high;
    if (tree.Least(low, high - 1) >= pivot) {
      const int32_t pivotAt = tree.FirstAbove(low, high - 1, above);
      exchange(pivotAt, high);
      return pivotAt;
    }
    auto scaled = [&](int32_t at) { return ranks[at] > above ? 1 : ranks[at] < pivot ? -1 : 0; };
    return PartitionPart(low, high, scaled, exchange);
  });
}

}  // namespace

void SheetArea::SortValues(VValue** values, int32_t* permutation, int32_t count, int32_t order) {
  std::vector<int32_t> ranks;
  if (count > 1 && RankKeys(values, count, order, ranks)) {
    const int32_t none = *std::max_element(ranks.begin(), ranks.end());
    const bool anyNone = std::find(values, values + count, nullptr) != values + count;
    std::vector<int32_t> positions(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) positions[i] = i;
    SortRanks(ranks, positions, anyNone ? none : INT32_MAX);
    const std::vector<VValue*> before(values, values + count);
    const std::vector<int32_t> moved(permutation, permutation + count);
    for (int32_t i = 0; i < count; ++i) {
      values[i] = before[positions[i]];
      permutation[i] = moved[positions[i]];
    }
    return;
  }
  auto exchange = [&](int32_t a, int32_t b) {
    std::swap(values[a], values[b]);
    std::swap(permutation[a], permutation[b]);
  };
  SortParts(count, [&](int32_t low, int32_t high) {
    VValue* pivot = values[high];
    auto scaled = [&](int32_t at) { return order * CompareKey(values[at], pivot, order); };
    return PartitionPart(low, high, scaled, exchange);
  });
}

void SheetArea::SwapCells(int32_t column1, int32_t row1, int32_t column2, int32_t row2) {
  if (column1 == column2 && row1 == row2) return;
  // Neither content is deleted: each moves with its own holder.
  VGridItem* first = SetCell(column1, row1, nullptr, false);
  VGridItem* second = SetCell(column2, row2, first, false);
  SetCell(column1, row1, second, false);
  CellAttributes atFirst;
  CellAttributes atSecond;
  GetCellAttributes(atFirst, column1, row1, true);
  GetCellAttributes(atSecond, column2, row2, true);
  ApplyAttributesToRect(CellRect(column1, row1, column1, row1), atSecond);
  ApplyAttributesToRect(CellRect(column2, row2, column2, row2), atFirst);
  SetModified();
}

void SheetArea::SortRows(const VCellRange& range, const int32_t* keys, const uint8_t* orders) {
  // Every level records its own snapshot; one step takes them all back.
  UndoManager::GroupScope group(undo_, *this, kSortGroupKind);
  SortLevel(range, keys, orders, false);
  NotifyCellsMoved(range);
}

void SheetArea::SortColumns(const VCellRange& range, const int32_t* keys,
                            const uint8_t* orders) {
  SortLevel(range, keys, orders, true);
  NotifyCellsMoved(range);
}

void SheetArea::SortLevel(VCellRange range, const int32_t* keys, const uint8_t* orders,
                          bool byColumns) {
  range.firstColumn = std::max(range.firstColumn, 1);
  range.firstRow = std::max(range.firstRow, 1);
  range.lastColumn = std::min(range.lastColumn, ColumnCount());
  range.lastRow = std::min(range.lastRow, RowCount());
  if (range.IsEmpty()) return;
  int32_t usedColumn = 0;
  int32_t usedRow = 0;
  GetUsedExtent(usedColumn, usedRow, &range);
  range.lastColumn = std::min(range.lastColumn, usedColumn);
  range.lastRow = std::min(range.lastRow, usedRow);
  if (range.IsEmpty() || keys == nullptr) return;

  // Lines are what moves (rows, or columns); the key is a line across them.
  const int32_t key = keys[0];
  const int32_t firstAcross = byColumns ? range.firstRow : range.firstColumn;
  const int32_t lastAcross = byColumns ? range.lastRow : range.lastColumn;
  if (key < firstAcross || key > lastAcross) return;
  const int32_t firstLine = byColumns ? range.firstColumn : range.firstRow;
  const int32_t lastLine = byColumns ? range.lastColumn : range.lastRow;
  const int64_t wide = int64_t{lastLine} - firstLine + 1;
  if (wide <= 1) return;
  const auto count = static_cast<int32_t>(wide);

  if (!byColumns && undo_.IsRecording()) undo_.AddAction(*this, new SortUndoAction(*this, range));

  std::vector<std::unique_ptr<VValue>> owned(static_cast<size_t>(count));
  std::vector<VValue*> values(static_cast<size_t>(count));
  std::vector<int32_t> permutation(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t line = firstLine + i;
    owned[i].reset(byColumns ? GetCellValue(line, key) : GetCellValue(key, line));
    values[i] = owned[i].get();
    permutation[i] = i;
  }
  SortValues(values.data(), permutation.data(), count, orders[0] != 0 ? kAscending : kDescending);

  // The same exchanges as searching for the later entry that waits for
  // line j, found through the inverse index instead: where[p] is the entry
  // whose line now stands at p.
  std::vector<int32_t> where(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) where[permutation[k]] = k;
  for (int32_t j = 0; j < count; ++j) {
    const int32_t from = permutation[j];
    if (from == j) continue;
    const int32_t a = firstLine + j;
    const int32_t b = firstLine + from;
    for (int64_t across = firstAcross; across <= lastAcross; ++across) {
      const auto at = static_cast<int32_t>(across);
      if (byColumns) {
        SwapCells(a, at, b, at);
      } else {
        SwapCells(at, a, at, b);
      }
    }
    const int32_t waiting = where[j];
    permutation[waiting] = from;
    where[from] = waiting;
  }

  if (keys[1] == 0) return;
  int32_t start = 0;
  for (int32_t i = 1; i <= count; ++i) {
    if (i < count && SameKey(values[i - 1], values[i])) continue;
    if (i - start > 1) {
      VCellRange run = range;
      if (byColumns) {
        run.firstColumn = firstLine + start;
        run.lastColumn = firstLine + i - 1;
      } else {
        run.firstRow = firstLine + start;
        run.lastRow = firstLine + i - 1;
      }
      SortLevel(run, keys + 1, orders + 1, byColumns);
    }
    start = i;
  }
}
