/*
 * Two randomized tests drive a DependencyIndex beside plain vectors that record the same
 * registrations, moves and removals, then require both to give the same dependents in the same
 * order. Expected filters and sorts the plain list, and Collected asks the index and reduces its
 * answer to comparable pairs. The first test registers single-cell references with absolute
 * positions, while the second fills columns with relative formulas that hold ranges too. Every
 * change to the index has to be repeated on the vectors, or the next comparison fails for a reason
 * that lies in the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "cells/CellAreaTestSupport.h"
#include "cells/CompiledFormula.h"
#include "cells/DependencyIndex.h"

namespace dependency_index_many_test {

namespace {

using cell_area_test::TestCellArea;

// The column and row stand for the cell itself, whichever formula holds the reference, so a moved
// dependent still reads the same cell unless the reference changes too.
FormulaRef Abs(int32_t column, int32_t row) {
  FormulaRef reference;
  reference.column = column;
  reference.row = row;
  reference.columnKind = kColumnAbsolute;
  reference.rowKind = kRowAbsolute;
  return reference;
}

/// A cell reference as the index keeps it: the dependent, the cell it
/// reads, and when it was registered.
struct Reference {
  int32_t column;
  int32_t row;
  int32_t readColumn;
  int32_t readRow;
  // Separates references that agree in all else. Since those name the same dependent, the serial
  // settles which list entry a move takes but cannot alter a compared result.
  uint64_t serial;
  // The dependent comes first because the index answers in ascending order of dependent. The tuple
  // holds references to the members, so use it only while the Reference lives, as the sort
  // comparisons do.
  auto Key() const { return std::tie(column, row, readColumn, readRow, serial); }
};

// Column and row are offsets from the dependent: (-1, 0) held by the formula at column 3, row 5
// reads column 2, row 5.
FormulaRef Relative(int32_t column, int32_t row) {
  FormulaRef reference;
  reference.column = column;
  reference.row = row;
  reference.columnKind = kColumnRelative;
  reference.rowKind = kRowRelative;
  return reference;
}

using Cells = std::vector<std::pair<int32_t, int32_t>>;

/// The dependents the references meet, in the index's order.
template <typename Meets>
Cells Expected(std::vector<Reference> references, Meets meets) {
  // Sorts a by-value copy, so the caller's list keeps its order and the entries it refers to stay
  // where they are.
  std::sort(references.begin(), references.end(),
            [](const Reference& a, const Reference& b) { return a.Key() < b.Key(); });
  Cells cells;
  for (const Reference& reference : references) {
    if (meets(reference)) cells.emplace_back(reference.column, reference.row);
  }
  return cells;
}

// Collect appends, so each call starts from a fresh vector. Repeats stay: a dependent that reads a
// cell twice must come out twice. The area is dropped from the comparison.
Cells Collected(const DependencyIndex& index, const DependencyChange& change) {
  std::vector<DependentCell> out;
  index.Collect(change, out);
  Cells cells;
  for (const DependentCell& dependent : out) cells.emplace_back(dependent.column, dependent.row);
  return cells;
}

// Thousands of cell references, registered, moved and removed in a shuffled
// order over few cells (so many read the same cell and many share a
// dependent): every look-up still meets what a plain list meets, in order.
TEST(DependencyIndexManyTest, ManyReferencesInAnyOrderMatchAPlainList) {
  struct Case {
    const char* name;
    uint32_t seed;
    int32_t references;
    int32_t span;  // columns and rows 1..span
    bool inOrder;  // registered by dependent, as a column is filled
  };
  // Fixed seeds make a failing run repeatable with the same standard library. The small sheet has
  // 3000 references over 144 cells, about 21 readers for each cell and 21 references for each
  // dependent. The large one spreads 4000 over 160,000 cells, so most probes must find nothing.
  // The last is a chain in which each cell reads the one above.
  const Case cases[] = {
      {"shuffled over a small sheet", 3, 3000, 12, false},
      {"shuffled over a large sheet", 5, 4000, 400, false},
      {"in order, read by the row above", 9, 3000, 3000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCellArea area;
    DependencyIndex index(area);
    std::mt19937 random(c.seed);
    const auto pick = [&](int32_t high) {
      return std::uniform_int_distribution<int32_t>(1, high)(random);
    };
    std::vector<Reference> references;
    uint64_t serial = 0;
    for (int32_t i = 0; i < c.references; ++i) {
      // Braces evaluate their elements from left to right, so the picks fall to the fields in a
      // fixed order.
      Reference reference{pick(c.span), pick(c.span), pick(c.span), pick(c.span), ++serial};
      // Row 2 reads row 1, row 3 reads row 2, and so on. The reads end at row 3000, the span,
      // while the last dependent sits at row 3001.
      if (c.inOrder) reference = Reference{1, i + 2, 1, i + 1, serial};
      index.AddCellReference(reference.column, reference.row,
                             Abs(reference.readColumn, reference.readRow));
      references.push_back(reference);
    }
    // Some references move; some dependents go with every reference.
    for (int32_t i = 0; i < c.references / 4; ++i) {
      Reference& moved = references[static_cast<size_t>(pick(c.references) - 1)];
      const int32_t toRow = pick(c.span);
      const int32_t readRow = pick(c.span);
      // The index is called before the list changes, because moved may be the very entry that is
      // rewritten below and must still give the old position here.
      index.MoveCellReference(moved.column, moved.row, moved.column, toRow,
                              Abs(moved.readColumn, moved.readRow),
                              Abs(moved.readColumn, readRow));
      // The index moves one of equal references; which one shows nowhere.
      Reference* oldest = nullptr;
      for (Reference& reference : references) {
        if (reference.column == moved.column && reference.row == moved.row &&
            reference.readColumn == moved.readColumn && reference.readRow == moved.readRow &&
            (!oldest || reference.serial < oldest->serial)) {
          oldest = &reference;
        }
      }
      // The random target can equal the present position. The index has had the call even so, and
      // must come through it unchanged, as the list does.
      if (oldest->row == toRow && oldest->readRow == readRow) continue;
      oldest->row = toRow;
      oldest->readRow = readRow;
      oldest->serial = ++serial;
    }
    for (int32_t i = 0; i < c.references / 20; ++i) {
      const Reference gone = references[static_cast<size_t>(pick(c.references) - 1)];
      index.RemoveDependent(gone.column, gone.row);
      std::erase_if(references, [&](const Reference& r) {
        return r.column == gone.column && r.row == gone.row;
      });
      if (references.empty()) break;
    }
    const int32_t probes = std::min(c.span, 40);
    for (int32_t i = 0; i < probes; ++i) {
      // In the chain every read stays in column 1, even after the moves, so a probe of another
      // column would only compare empty lists.
      const int32_t column = c.inOrder ? 1 : pick(c.span);
      const int32_t row = pick(c.span);
      ASSERT_EQ(Collected(index, DependencyChange::Cell(column, row, 0, 0)),
                Expected(references, [&](const Reference& r) {
                  return r.readColumn == column && r.readRow == row;
                }))
          << column << "," << row;
    }
    const int32_t first = pick(c.span);
    // Up to four rows, cut at the sheet's end: with a span of 12, a first row of 11 gives rows 11
    // to 12.
    const int32_t last = std::min(c.span, first + 3);
    EXPECT_EQ(Collected(index, DependencyChange::Rows(first, last)),
              Expected(references, [&](const Reference& r) {
                return r.readRow >= first && r.readRow <= last;
              }));
    // Every cell read lies within 1 to span, moved ones included, so this block must return each
    // entry that is left, repeats too.
    EXPECT_EQ(Collected(index, DependencyChange::Block(1, c.span, 1, c.span)),
              Expected(references, [](const Reference&) { return true; }));
    // Emptied dependent by dependent, the index meets nothing.
    for (const Reference& reference : references) {
      // Several references can share a dependent, so many of these calls name one that is already
      // gone, and the index has to accept that.
      index.RemoveDependent(reference.column, reference.row);
    }
    EXPECT_TRUE(Collected(index, DependencyChange::Block(1, c.span, 1, c.span)).empty());
  }
}

// Formulas filled down columns (each cell reading its neighbours and a
// moving range by the same offsets, a reference given twice, one absolute,
// one range with an absolute corner), then cut by removals,
// moves and cells placed again in the gaps: the look-ups still meet what a
// plain list meets, in order.
TEST(DependencyIndexManyTest, ColumnsFilledInOrderThenCutMatchAPlainList) {
  struct Offset {
    int32_t column;
    int32_t row;
    bool absolute;
  };
  // At column 3, row 5 these read (2, 5) twice, (2, 4), (3, 4), (1, 5) and the fixed cell (1, 2).
  const std::vector<Offset> offsets = {{-1, 0, false}, {-1, -1, false}, {-1, 0, false},
                                       {0, -1, false}, {-2, 0, false}, {1, 2, true}};
  constexpr int32_t kColumns = 4;
  constexpr int32_t kRows = 40;
  TestCellArea area;
  DependencyIndex index(area);
  std::mt19937 random(11);
  const auto pick = [&](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  std::vector<Reference> references;
  // A range reference as the index keeps it: the dependent, then the
  // columns and rows it reads, each in order.
  struct Range {
    int32_t column, row, firstColumn, lastColumn, firstRow, lastRow;
    auto Key() const { return std::tie(column, row, firstColumn, lastColumn, firstRow, lastRow); }
  };
  struct RangeOffset {
    FormulaRef first, second;
  };
  // At column 3, row 5 these give column 2 rows 3 to 5 twice, column 2 rows 3 to 6, columns 1 to 2
  // rows 5 to 6, and columns 1 to 2 rows 1 to 5. All five contain (2, 5), so a change there lists
  // that dependent twice for its cell references and then five more times.
  const std::vector<RangeOffset> rangeOffsets = {
      {Relative(-1, -2), Relative(-1, 0)}, {Relative(-1, -2), Relative(-1, 0)},
      {Relative(-1, -2), Relative(-1, 1)}, {Relative(-2, 0), Relative(-1, 1)},
      {Abs(1, 1), Relative(-1, 0)}};
  std::vector<Range> ranges;
  uint64_t serial = 0;
  const auto resolve = [](const FormulaRef& reference, int32_t column, int32_t row) {
    const bool absolute = reference.columnKind == kColumnAbsolute;
    return std::pair<int32_t, int32_t>{absolute ? reference.column : column + reference.column,
                                       absolute ? reference.row : row + reference.row};
  };
  const auto place = [&](int32_t column, int32_t row) {
    for (const RangeOffset& offset : rangeOffsets) {
      const auto [c1, r1] = resolve(offset.first, column, row);
      const auto [c2, r2] = resolve(offset.second, column, row);
      // References that would leave the sheet go to neither the index nor the list. Column 1
      // therefore holds no ranges, and the range starting two rows up first appears at row 3.
      if (std::min(c1, c2) < 1 || std::min(r1, r2) < 1) continue;
      index.AddRangeReference(column, row, offset.first, offset.second);
      ranges.push_back(Range{column, row, std::min(c1, c2), std::max(c1, c2), std::min(r1, r2),
                             std::max(r1, r2)});
    }
    for (const Offset& offset : offsets) {
      Reference reference{column, row, offset.absolute ? offset.column : column + offset.column,
                          offset.absolute ? offset.row : row + offset.row, ++serial};
      if (reference.readColumn < 1 || reference.readRow < 1) continue;
      index.AddCellReference(column, row,
                             offset.absolute ? Abs(offset.column, offset.row)
                                             : Relative(offset.column, offset.row));
      references.push_back(reference);
    }
  };
  const auto check = [&](const char* stage) {
    SCOPED_TRACE(stage);
    // Each cell's readers, in the index's order.
    std::vector<Reference> sorted = references;
    std::sort(sorted.begin(), sorted.end(),
              [](const Reference& a, const Reference& b) { return a.Key() < b.Key(); });
    std::map<std::pair<int32_t, int32_t>, Cells> readers;
    // Grouping once spares a pass over the whole list for each cell probed below. The sorted input
    // leaves every group already in the index's order.
    for (const Reference& r : sorted) readers[{r.readColumn, r.readRow}].emplace_back(r.column, r.row);
    std::vector<Range> sortedRanges = ranges;
    std::sort(sortedRanges.begin(), sortedRanges.end(),
              [](const Range& a, const Range& b) { return a.Key() < b.Key(); });
    // The cell readers first, then the ranges that meet the columns and rows.
    const auto withRanges = [&](Cells cells, int32_t c1, int32_t c2, int32_t r1, int32_t r2) {
      for (const Range& range : sortedRanges) {
        // Two spans meet when each starts no later than the other ends: rows 1 to 3 meet a change
        // of rows 3 to 8 through row 3 alone.
        if (range.firstColumn <= c2 && range.lastColumn >= c1 && range.firstRow <= r2 &&
            range.lastRow >= r1) {
          cells.emplace_back(range.column, range.row);
        }
      }
      return cells;
    };
    // Goes one column past each side and up to row 43, the furthest row read: a cell placed at row
    // 42 has ranges that end one row below it. Row 0 and the outer columns must come back empty.
    for (int32_t column = 0; column <= kColumns + 1; ++column) {
      for (int32_t row = 0; row <= kRows + 3; ++row) {
        // A failed assertion leaves only this lambda, so the later stages still run and report
        // under their own trace names.
        ASSERT_EQ(Collected(index, DependencyChange::Cell(column, row, 0, 0)),
                  withRanges(readers[{column, row}], column, column, row, row))
            << column << "," << row;
      }
    }
    const int32_t first = pick(1, kRows);
    // A change of rows has no column limits, so the ranges are tested against the widest possible
    // column span.
    EXPECT_EQ(Collected(index, DependencyChange::Rows(first, first + 5)),
              withRanges(Expected(references, [&](const Reference& r) {
                           return r.readRow >= first && r.readRow <= first + 5;
                         }),
                         std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                         first, first + 5));
    EXPECT_EQ(Collected(index, DependencyChange::Block(2, 3, first, first + 9)),
              withRanges(Expected(references, [&](const Reference& r) {
                           return r.readColumn >= 2 && r.readColumn <= 3 && r.readRow >= first &&
                                  r.readRow <= first + 9;
                         }),
                         2, 3, first, first + 9));
  };
  // RemoveDependent drops the cell and range entries together, so both lists must lose theirs.
  const auto remove = [&](int32_t column, int32_t row) {
    index.RemoveDependent(column, row);
    std::erase_if(references, [&](const Reference& r) { return r.column == column && r.row == row; });
    std::erase_if(ranges, [&](const Range& r) { return r.column == column && r.row == row; });
  };

  for (int32_t column = 1; column <= kColumns; ++column) {
    for (int32_t row = 1; row <= kRows; ++row) place(column, row);
  }
  check("filled");

  // Cells gone from the middles and the ends of the columns.
  for (int32_t i = 0; i < 15; ++i) remove(pick(1, kColumns), pick(1, kRows));
  // The random picks may miss the ends of a column, so column 2 loses its first and last cell for
  // certain.
  remove(2, 1);
  remove(2, kRows);
  check("cut");

  // One reference of a cell moves to another cell, as a rewrite moves it.
  for (int32_t i = 0; i < 12; ++i) {
    const int32_t column = pick(1, kColumns);
    const int32_t row = pick(2, kRows);
    // Finds nothing in column 1, whose left neighbour is off the sheet, or where the cell was
    // removed; such a turn is skipped.
    const auto held = std::find_if(references.begin(), references.end(), [&](const Reference& r) {
      return r.column == column && r.row == row && r.readColumn == column - 1 && r.readRow == row;
    });
    if (held == references.end()) continue;
    // The offsets stay the same while the dependent goes down a row, so the cell read goes down
    // too. Only one of the two equal references moves; its twin stays behind. From row 40 it lands
    // on row 41, below the filled part.
    index.MoveCellReference(column, row, column, row + 1, Relative(-1, 0), Relative(-1, 0));
    held->row = row + 1;
    held->readRow = row + 1;
    held->serial = ++serial;
    // The cell's moving range goes with it.
    const auto range = std::find_if(ranges.begin(), ranges.end(), [&](const Range& r) {
      return r.column == column && r.row == row && r.firstColumn == column - 1 &&
             r.lastColumn == column - 1 && r.lastRow == row && r.firstRow == row - 2;
    });
    if (range == ranges.end()) continue;
    // From column 3, row 10, the range over column 2 rows 8 to 10 becomes one held by row 11 over
    // rows 9 to 11.
    index.MoveRangeReference(column, row, column, row + 1, Relative(-1, -2), Relative(-1, 0),
                             Relative(-1, -2), Relative(-1, 0));
    *range = Range{column, row + 1, column - 1, column - 1, row - 1, row + 1};
  }
  check("moved");

  // Cells placed again, in the gaps and beyond the ends.
  for (int32_t i = 0; i < 15; ++i) {
    const int32_t column = pick(1, kColumns);
    const int32_t row = pick(1, kRows + 2);
    // Removing first keeps a cell that still stands, or one that received moved references, from
    // being registered on top of its old entries.
    remove(column, row);
    place(column, row);
  }
  check("placed again");

  // Two rows beyond the fill, since moves reach row 41 and the later placements row 42.
  for (int32_t column = 1; column <= kColumns; ++column) {
    for (int32_t row = 1; row <= kRows + 2; ++row) remove(column, row);
  }
  EXPECT_TRUE(Collected(index, DependencyChange::Block(1, kColumns, 1, kRows + 3)).empty());
  // Shows that the loop reached every dependent that held a range, so the empty answer above
  // covers them all.
  EXPECT_TRUE(ranges.empty());
}

}  // namespace

}  // namespace dependency_index_many_test
