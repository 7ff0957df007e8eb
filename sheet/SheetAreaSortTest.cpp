#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellAttributes.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "sheet/SortTestSupport.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_sort_test {

namespace {

using namespace sort_test;
using Values = std::vector<std::string>;

class SheetAreaSortTest : public SortTest {};

// None goes last in both orders; a text goes after the numbers ascending
// and before them descending. Column B marks each row, so whole rows move.
TEST_F(SheetAreaSortTest, NoneGoesLastAndTextsAfterNumbersAscendingAndFirstDescending) {
  struct Case {
    uint8_t order;
    Values keys;
    Values markers;
  };
  const Case kCases[] = {
      {kUp, {"1", "3", "t", "-"}, {"d", "a", "c", "b"}},
      {kDown, {"t", "3", "1", "-"}, {"c", "a", "d", "b"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.order == kUp ? "ascending" : "descending");
    Put(1, 1, 3);
    Area().SetCell(1, 2, nullptr, true);
    PutText(1, 3, u"t");
    Put(1, 4, 1);
    const char16_t* markers[] = {u"a", u"b", u"c", u"d"};
    for (int32_t row = 1; row <= 4; ++row) PutText(2, row, markers[row - 1]);
    SortRows(VCellRange(1, 1, 2, 4), {1}, {c.order});
    EXPECT_EQ(ColumnValues(Area(), 1, 1, 4), c.keys);
    EXPECT_EQ(ColumnValues(Area(), 2, 1, 4), c.markers);
  }
}

// The key of a text that reads as a number carries its apostrophe, which
// sorts before "(" where the digits would sort after it.
TEST_F(SheetAreaSortTest, ATextOfDigitsSortsWithItsApostropheAmongTheTexts) {
  PutText(1, 1, u"x");
  PutText(1, 2, u"(");
  PutText(1, 3, u"0123");
  SortRows(VCellRange(1, 1, 1, 3), {1}, {kUp});
  EXPECT_EQ(ColumnValues(Area(), 1, 1, 3), (Values{"'0123", "(", "x"}));
}

// Split by case, either part would keep its markers out of order.
TEST_F(SheetAreaSortTest, TextsDifferingOnlyInCaseFormOneRunForTheNextKey) {
  const char16_t* keys[] = {u"abc", u"ABC", u"abc", u"ABC", u"b"};
  const double seconds[] = {2, 1, 4, 3, 0};
  for (int32_t row = 1; row <= 5; ++row) {
    PutText(1, row, keys[row - 1]);
    Put(2, row, seconds[row - 1]);
  }
  SortRows(VCellRange(1, 1, 2, 5), {1, 2}, {kUp, kUp});
  EXPECT_EQ(ColumnValues(Area(), 2, 1, 5), (Values{"1", "2", "3", "4", "0"}));
  EXPECT_EQ(ColumnValues(Area(), 1, 5, 5), (Values{"b"}));
}

// Keys 2, 1, 2, 1, 2 with the markers A to E, ascending. Worked through
// the quicksort by hand (v = values by position, pivot the last):
//   (0,4) pivot 2E; i passes 2A 1B 2C 1D and stops at 4 > j = 3; j does
//         not move. Exchange v[4] with itself: f = 4. The left part is
//         larger: push (0,3), go on with (5,4), which is empty.
//   pop (0,3) pivot 1D; i stops at once on 2A; j passes 2C 1B 2A down to
//         -1. Exchange v[0] and v[3]: 1D 1B 2C 2A 2E, f = 0. The right part
//         is larger: push (1,3), go on with (0,-1), empty.
//   pop (1,3) pivot 2A; i passes 1B 2C and stops at 3 > j = 2. f = 3; push
//         (1,2), go on with (4,3), empty.
//   pop (1,2) pivot 2C; i passes 1B; f = 2; push (1,1), go on with (3,2).
//   pop (1,1): one value; the stack is empty.
// Rows: D B C A E. A stable sort would give B D A C E.
TEST_F(SheetAreaSortTest, EqualKeysComeOutInTheQuicksortsOwnOrder) {
  const double keys[] = {2, 1, 2, 1, 2};
  const char16_t* markers[] = {u"A", u"B", u"C", u"D", u"E"};
  for (int32_t row = 1; row <= 5; ++row) {
    Put(1, row, keys[row - 1]);
    PutText(2, row, markers[row - 1]);
  }
  SortRows(VCellRange(1, 1, 2, 5), {1}, {kUp});
  EXPECT_EQ(ColumnValues(Area(), 2, 1, 5), (Values{"D", "B", "C", "A", "E"}));
  EXPECT_EQ(ColumnValues(Area(), 1, 1, 5), (Values{"1", "1", "2", "2", "2"}));
}

// The values and the permutation move together; none and values that
// cannot be compared do not stop the sort.
TEST_F(SheetAreaSortTest, SortValuesMovesThePermutationWithTheValues) {
  VReal three(3);
  VReal one(1);
  VReal two(2);
  VValue* values[] = {&three, nullptr, &one, &two};
  int32_t permutation[] = {0, 1, 2, 3};
  SheetArea::SortValues(values, permutation, 4, 1);
  EXPECT_EQ(values[0], &one);
  EXPECT_EQ(values[1], &two);
  EXPECT_EQ(values[2], &three);
  EXPECT_EQ(values[3], nullptr);
  EXPECT_EQ((std::vector<int32_t>(permutation, permutation + 4)), (std::vector<int32_t>{2, 3, 0, 1}));
}

// Keys for SortValues (null for none), owned here, with the permutation
// that follows them.
struct OwnedKeys {
  void Add(std::unique_ptr<VValue> key) {
    permutation.push_back(static_cast<int32_t>(values.size()));
    values.push_back(key.get());
    owned.push_back(std::move(key));
  }
  void Sort(int32_t order) {
    SheetArea::SortValues(values.data(), permutation.data(), static_cast<int32_t>(values.size()),
                          order);
  }
  std::vector<std::unique_ptr<VValue>> owned;
  std::vector<VValue*> values;
  std::vector<int32_t> permutation;
};

// Numbers, none where absent.
struct NumberKeys : OwnedKeys {
  explicit NumberKeys(const std::vector<std::optional<double>>& keys) {
    for (const std::optional<double>& key : keys) {
      Add(key ? std::make_unique<VReal>(*key) : nullptr);
    }
  }
};

// Where every key differs, or every key is equal, or the keys already stand
// in their order, the quicksort's order is the stable one.
TEST(SheetAreaSortValuesTest, OrderedReversedAndEqualKeysComeOutAsAStableSortGivesThem) {
  constexpr int32_t kCount = 300;
  struct Case {
    const char* name;
    std::function<double(int32_t)> key;
    int32_t order;
  };
  const Case cases[] = {
      {"presorted", [](int32_t i) { return static_cast<double>(i); }, 1},
      {"presorted in runs", [](int32_t i) { return static_cast<double>(i / 7); }, 1},
      {"reversed", [](int32_t i) { return static_cast<double>(kCount - i); }, 1},
      {"equal", [](int32_t) { return 4.0; }, 1},
      {"presorted, descending", [](int32_t i) { return static_cast<double>(i); }, -1},
      {"reversed, descending", [](int32_t i) { return static_cast<double>(kCount - i); }, -1},
      {"reversed in runs, descending", [](int32_t i) { return static_cast<double>((kCount - i) / 7); }, -1},
      {"equal, descending", [](int32_t) { return -2.5; }, -1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::optional<double>> keys;
    for (int32_t i = 0; i < kCount; ++i) keys.emplace_back(test.key(i));
    std::vector<int32_t> model(kCount);
    std::iota(model.begin(), model.end(), 0);
    std::stable_sort(model.begin(), model.end(), [&](int32_t a, int32_t b) {
      return test.order * *keys[a] < test.order * *keys[b];
    });
    NumberKeys sorted(keys);
    sorted.Sort(test.order);
    EXPECT_EQ(sorted.permutation, model);
    for (int32_t i = 0; i < kCount; ++i) EXPECT_EQ(sorted.values[i], sorted.owned[model[i]].get());
  }
}

// The sort as it stood in its plain form, every partition scanned: the order
// of equal keys that documents rely on.
void PlainQuicksort(std::vector<VValue*>& values, std::vector<int32_t>& permutation, int32_t order) {
  auto scaled = [&](int32_t at, VValue* p) {
    VValue* x = values[at];
    if (x == nullptr) return order * order;
    if (p == nullptr) return -order * order;
    if (x->GetKind() != p->GetKind()) {
      if (x->GetKind() == kTextKind) return order;
      if (p->GetKind() == kTextKind) return -order;
    }
    return order * x->Compare(*p, false);
  };
  auto exchange = [&](int32_t a, int32_t b) {
    std::swap(values[a], values[b]);
    std::swap(permutation[a], permutation[b]);
  };
  std::vector<std::pair<int32_t, int32_t>> waiting{{0, static_cast<int32_t>(values.size()) - 1}};
  while (!waiting.empty()) {
    auto [low, high] = waiting.back();
    waiting.pop_back();
    if (low >= high) continue;
    VValue* pivot = values[high];
    int32_t i = low;
    int32_t j = high - 1;
    for (;;) {
      while (i <= j && scaled(i, pivot) <= 0) ++i;
      while (j >= i && scaled(j, pivot) >= 0) --j;
      if (i >= j) break;
      exchange(i, j);
    }
    exchange(i, high);
    waiting.emplace_back(low, i - 1);
    waiting.emplace_back(i + 1, high);
  }
}

// Keys of few kinds, with none among them, in both orders: equal keys come
// out exactly where the plain quicksort leaves them.
TEST(SheetAreaSortValuesTest, FewDistinctKeysAndNoneComeOutAsThePlainQuicksortLeavesThem) {
  struct Case {
    const char* name;
    int32_t count;
    int32_t distinct;
    int32_t noneEvery;  // 0: no none
  };
  const Case cases[] = {
      {"two kinds", 200, 2, 0},       {"three kinds with none", 200, 3, 5},
      {"ten kinds", 257, 10, 0},      {"one kind with none", 64, 1, 3},
      {"all none", 33, 1, 1},         {"many kinds with none", 300, 120, 11},
      {"two values", 2, 2, 0},
  };
  uint64_t state = 12345;
  for (const Case& test : cases) {
    for (int32_t order : {1, -1}) {
      SCOPED_TRACE(std::string(test.name) + (order > 0 ? " ascending" : " descending"));
      std::vector<std::optional<double>> keys;
      for (int32_t i = 0; i < test.count; ++i) {
        state = state * 6364136223846793005 + 1442695040888963407;
        const auto key = static_cast<double>((state >> 33) % static_cast<uint64_t>(test.distinct));
        keys.push_back(test.noneEvery > 0 && (state >> 20) % test.noneEvery == 0
                           ? std::nullopt
                           : std::optional<double>(key));
      }
      NumberKeys sorted(keys);
      NumberKeys model(keys);
      sorted.Sort(order);
      PlainQuicksort(model.values, model.permutation, order);
      EXPECT_EQ(sorted.permutation, model.permutation);
    }
  }
}

// A text key that counts the comparisons made with it as the first value.
class CountedText : public VUniHandleString {
 public:
  CountedText(const std::u16string& text, int64_t& count) : count_(count) {
    SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  }
  int32_t Compare(VValue& other, bool exact, int32_t index) override {
    ++count_;
    return VUniHandleString::Compare(other, exact, index);
  }

 private:
  int64_t& count_;
};

// A key of a mixed sort: a text, a number or none.
struct MixedKey {
  enum Kind { kNone, kNumber, kText } kind;
  double number;
  std::u16string text;
};

// Keys of any of the three kinds; the texts count their comparisons.
struct MixedKeys : OwnedKeys {
  explicit MixedKeys(const std::vector<MixedKey>& keys) {
    for (const MixedKey& key : keys) {
      if (key.kind == MixedKey::kNone) {
        Add(nullptr);
      } else if (key.kind == MixedKey::kNumber) {
        Add(std::make_unique<VReal>(key.number));
      } else {
        Add(std::make_unique<CountedText>(key.text, comparisons));
      }
    }
  }
  int64_t comparisons = 0;
};

MixedKey TextKey(const std::u16string& text) { return {MixedKey::kText, 0, text}; }

// The i-th of the texts in order, case blind: "k0000", "K0001", ...
std::u16string Numbered(int32_t i) {
  std::u16string text = i % 3 == 0 ? u"K" : u"k";
  const std::string digits = std::to_string(10000 + i).substr(1);
  for (char digit : digits) text.push_back(static_cast<char16_t>(digit));
  return text;
}

// Texts in order, reversed, equal, differing in case only, few among
// numbers and none, and texts the collation does not rank (a character the
// locale weighs, a trailing wildcard): each comes out exactly where the
// plain quicksort leaves it, in both orders.
TEST(SheetAreaSortValuesTest, TextKeysComeOutAsThePlainQuicksortLeavesThem) {
  constexpr int32_t kCount = 200;
  struct Case {
    const char* name;
    std::function<MixedKey(int32_t, uint64_t)> key;  // by position and a random draw
  };
  const Case cases[] = {
      {"presorted", [](int32_t i, uint64_t) { return TextKey(Numbered(i)); }},
      {"reversed", [](int32_t i, uint64_t) { return TextKey(Numbered(kCount - i)); }},
      {"equal", [](int32_t, uint64_t) { return TextKey(u"same"); }},
      {"in case only",
       [](int32_t, uint64_t r) {
         const char16_t* forms[] = {u"abc", u"ABC", u"aBc", u"b", u"B"};
         return TextKey(forms[r % 5]);
       }},
      {"few, empty and none",
       [](int32_t, uint64_t r) {
         const char16_t* forms[] = {u"x", u"", u"xy", u"w"};
         return r % 7 == 0 ? MixedKey{MixedKey::kNone, 0, u""} : TextKey(forms[r % 4]);
       }},
      {"among numbers and none",
       [](int32_t, uint64_t r) {
         if (r % 5 == 0) return MixedKey{MixedKey::kNone, 0, u""};
         if (r % 5 < 3) return MixedKey{MixedKey::kNumber, static_cast<double>(r % 4), u""};
         return TextKey(r % 2 == 0 ? u"3" : u"a");
       }},
      // The long s weighs as "s" by the locale, between "_" and "z", which
      // weigh the other way round by themselves: no order holds all three.
      // The last key is the first pivot, which puts "z" before "_" and the
      // long s after it.
      {"letters the locale weighs",
       [](int32_t i, uint64_t r) {
         const char16_t* forms[] = {u"_", u"\u017F", u"z", u"a", u"\u00E9t\u00E9", u"\u00C0"};
         return TextKey(i == kCount - 1 ? u"_" : forms[r % 6]);
       }},
      {"trailing wildcards",
       [](int32_t, uint64_t r) {
         const char16_t* forms[] = {u"ab@", u"abc", u"abd", u"aa", u"b@", u"ba"};
         return TextKey(forms[r % 6]);
       }},
  };
  uint64_t state = 777;
  for (const Case& test : cases) {
    for (int32_t order : {1, -1}) {
      SCOPED_TRACE(std::string(test.name) + (order > 0 ? " ascending" : " descending"));
      std::vector<MixedKey> keys;
      for (int32_t i = 0; i < kCount; ++i) {
        state = state * 6364136223846793005 + 1442695040888963407;
        keys.push_back(test.key(i, state >> 33));
      }
      MixedKeys sorted(keys);
      MixedKeys model(keys);
      sorted.Sort(order);
      PlainQuicksort(model.values, model.permutation, order);
      EXPECT_EQ(sorted.permutation, model.permutation);
    }
  }
}

// Texts in order, reversed or all equal are ranked once: the comparisons
// grow as n log n, where each partition of the plain quicksort compared
// its whole part.
TEST(SheetAreaSortValuesTest, PresortedReversedAndEqualTextsAreComparedAboutNLogNTimes) {
  constexpr int32_t kCount = 2000;
  constexpr int64_t kLogCount = 11;  // log2 of kCount, rounded up
  struct Case {
    const char* name;
    std::function<std::u16string(int32_t)> text;
    int32_t order;
  };
  const Case cases[] = {
      {"presorted", Numbered, 1},
      {"reversed", [](int32_t i) { return Numbered(kCount - i); }, 1},
      {"equal", [](int32_t) { return std::u16string(u"same"); }, 1},
      {"presorted, descending", Numbered, -1},
      {"equal, descending", [](int32_t) { return std::u16string(u"same"); }, -1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<MixedKey> keys;
    for (int32_t i = 0; i < kCount; ++i) keys.push_back(TextKey(test.text(i)));
    MixedKeys sorted(keys);
    sorted.Sort(test.order);
    EXPECT_LE(sorted.comparisons, 4 * kCount * kLogCount);
  }
}

TEST_F(SheetAreaSortTest, TwoKeysOrderRowsOfEqualFirstKeysByTheSecond) {
  const double first[] = {2, 1, 2, 1, 3};
  const double second[] = {5, 9, 4, 8, 1};
  for (int32_t row = 1; row <= 5; ++row) {
    Put(1, row, first[row - 1]);
    Put(2, row, second[row - 1]);
  }
  SortRows(VCellRange(1, 1, 2, 5), {1, 2}, {kUp, kDown});
  EXPECT_EQ(ColumnValues(Area(), 1, 1, 5), (Values{"1", "1", "2", "2", "3"}));
  EXPECT_EQ(ColumnValues(Area(), 2, 1, 5), (Values{"9", "8", "5", "4", "1"}));
}

// The cells' own attributes go back to their positions: a bold row stays
// bold while its contents leave it.
TEST_F(SheetAreaSortTest, BoldOnRowTwoStaysOnRowTwoWhileTheContentsMove) {
  const double keys[] = {3, 1, 2};
  for (int32_t row = 1; row <= 3; ++row) {
    Put(1, row, keys[row - 1]);
    Put(2, row, row * 10);
  }
  GiveAttributes(1, 2, Bold());
  GiveAttributes(2, 2, Bold());
  SortRows(VCellRange(1, 1, 2, 3), {1}, {kUp});
  EXPECT_EQ(ColumnValues(Area(), 2, 1, 3), (Values{"20", "30", "10"}));
  for (int32_t column = 1; column <= 2; ++column) {
    for (int32_t row = 1; row <= 3; ++row) {
      CellAttributes shown;
      Area().GetCellAttributes(shown, column, row, true);
      EXPECT_EQ(CellAttributes::FaceField(shown.face, CellAttributes::kBoldShift),
                row == 2 ? CellAttributes::kFaceOn : CellAttributes::kFaceOff)
          << column << ", " << row;
    }
  }
}

TEST_F(SheetAreaSortTest, SwapCellsMovesContentsAndLeavesTheFormattingInPlace) {
  Put(1, 1, 7);
  GiveAttributes(1, 1, Bold());
  Area().SwapCells(1, 1, 3, 4);
  EXPECT_EQ(Shown(Area(), 1, 1), "-");
  EXPECT_EQ(Shown(Area(), 3, 4), "7");
  CellAttributes shown;
  Area().GetCellAttributes(shown, 1, 1, true);
  EXPECT_EQ(CellAttributes::FaceField(shown.face, CellAttributes::kBoldShift),
            CellAttributes::kFaceOn);
  Area().GetCellAttributes(shown, 3, 4, true);
  EXPECT_EQ(CellAttributes::FaceField(shown.face, CellAttributes::kBoldShift),
            CellAttributes::kFaceOff);
  EXPECT_TRUE(Area().IsChanged());
}

// What does not sort changes nothing and records nothing.
TEST_F(SheetAreaSortTest, RangesThatDoNotSortChangeNothing) {
  struct Case {
    const char* what;
    VCellRange range;
    int32_t key;
  };
  const Case kCases[] = {
      {"key beyond the last used column", VCellRange(1, 1, 5, 3), 4},
      {"key left of the range", VCellRange(2, 1, 2, 3), 1},
      {"one row", VCellRange(1, 2, 2, 2), 1},
      {"rows past the used ones", VCellRange(1, 4, 2, 12), 1},
      {"no key", VCellRange(1, 1, 2, 3), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const double keys[] = {3, 1, 2};
    for (int32_t row = 1; row <= 3; ++row) {
      Put(1, row, keys[row - 1]);
      Put(2, row, row);
    }
    Area().ClearChanged();
    const std::vector<std::string> before = Block(Area(), 1, 1, 5, 12);
    const std::vector<int32_t> k{c.key, 0};
    const std::vector<uint8_t> o{kUp, 0};
    Area().SortRows(c.range, k.data(), o.data());
    EXPECT_EQ(Block(Area(), 1, 1, 5, 12), before);
    EXPECT_FALSE(Area().IsChanged());
    EXPECT_EQ(Undo().UndoCount(), 0);
    EXPECT_EQ(Undo().GetGroupDepth(), 0);
  }
}

// Columns sort by a key row; the step cannot be undone and the undo and
// redo lists stay as they were.
TEST_F(SheetAreaSortTest, AColumnSortMovesColumnsAndLeavesTheUndoListsAsTheyWere) {
  Area().EnterCell(5, 5, new VUniHandleString(cell_block_test::Text(u"1")));
  Area().EnterCell(5, 6, new VUniHandleString(cell_block_test::Text(u"2")));
  Undo().Undo(Area());
  ASSERT_EQ(Undo().UndoCount(), 1);
  ASSERT_EQ(Undo().RedoCount(), 1);
  const double keys[] = {3, 1, 2};
  for (int32_t column = 1; column <= 3; ++column) {
    Put(column, 1, keys[column - 1]);
    Put(column, 2, column * 10);
  }
  SortColumns(VCellRange(1, 1, 3, 2), {1}, {kDown});
  EXPECT_EQ((Values{Shown(Area(), 1, 1), Shown(Area(), 2, 1), Shown(Area(), 3, 1)}),
            (Values{"3", "2", "1"}));
  EXPECT_EQ((Values{Shown(Area(), 1, 2), Shown(Area(), 2, 2), Shown(Area(), 3, 2)}),
            (Values{"10", "30", "20"}));
  EXPECT_EQ(Undo().UndoCount(), 1);
  EXPECT_EQ(Undo().RedoCount(), 1);
}

// Columns of equal keys are sorted by the next key row.
TEST_F(SheetAreaSortTest, AColumnSortOrdersEqualKeysByTheNextRow) {
  const double first[] = {2, 1, 2, 1};
  const double second[] = {7, 6, 5, 8};
  for (int32_t column = 1; column <= 4; ++column) {
    Put(column, 1, first[column - 1]);
    Put(column, 2, second[column - 1]);
  }
  SortColumns(VCellRange(1, 1, 4, 2), {1, 2}, {kUp, kUp});
  Values row2;
  for (int32_t column = 1; column <= 4; ++column) row2.push_back(Shown(Area(), column, 2));
  EXPECT_EQ(row2, (Values{"6", "8", "5", "7"}));
}

/// Logs the ranges the undo replays select, one per snapshot taken back.
class SelectLogArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  void Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row,
              bool redraw) override {
    // The paste selects the same range again, without redrawing.
    if (redraw && GetUndoManager().GetReplayDepth() > 0) selected.push_back(range);
    SheetArea::Select(range, mode, column, row, redraw);
  }
  std::vector<VCellRange> selected;
};

// Each run of equal first keys longer than one row is sorted by the second
// key and keeps a snapshot of its own; the run of one row is not sorted
// further. Undo takes the runs back last first, then the whole range.
TEST(SheetAreaSortRunsTest, EveryRunLongerThanOneRowIsSortedOnce) {
  standin::StandInHost host;
  SheetSessionOf<SelectLogArea> session(host, 10, 12);
  SelectLogArea& area = session.GetArea();
  cell_block_test::MakeEditable(area);
  cell_block_test::AreaFiller fill(&area);
  const double first[] = {2, 1, 3, 2, 1};
  const double second[] = {4, 6, 9, 3, 5};
  for (int32_t row = 1; row <= 5; ++row) {
    fill.PlaceNumber(1, row, first[row - 1]);
    fill.PlaceNumber(2, row, second[row - 1]);
  }
  const std::vector<int32_t> keys = Keys({1, 2});
  const std::vector<uint8_t> orders = Orders({kUp, kUp});
  area.SortRows(VCellRange(1, 1, 2, 12), keys.data(), orders.data());
  EXPECT_EQ(ColumnValues(area, 2, 1, 5), (Values{"5", "6", "3", "4", "9"}));
  ASSERT_EQ(area.GetUndoManager().UndoCount(), 1);
  area.GetUndoManager().Undo(area);
  EXPECT_EQ(area.selected, (std::vector<VCellRange>{VCellRange(1, 3, 2, 4), VCellRange(1, 1, 2, 2),
                                                   VCellRange(1, 1, 2, 5)}));
  EXPECT_EQ(ColumnValues(area, 2, 1, 5), (Values{"4", "6", "9", "3", "5"}));
}

}  // namespace

}  // namespace sheet_area_sort_test
