/*
 * Checks FindAllCells and FindNextCell of SheetArea on a sheet of 12 columns and 30 rows. The
 * fixture puts contents into cells and attributes into the range store, and turns the results into
 * plain vectors and pairs that can be compared. TextSearch and RedText build the criteria. Text
 * searches come first, then searches through a table link, and last those by format alone, which
 * read only the range rectangles.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellPositionList.h"
#include "cells/CellRect.h"
#include "cells/CellRectList.h"
#include "cells/ConstantContent.h"
#include "cells/RangeAttributeStore.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "sheet/FindCriteria.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/RecordingColumnSource.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_find_test {

namespace {

constexpr int32_t kColumns = 12;
constexpr int32_t kRows = 30;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

using Cells = std::vector<std::pair<int32_t, int32_t>>;
using Rects = std::vector<CellRect>;

VUniHandleString Text(const char* text) {
  VUniHandleString out;
  out.SetFromWinCString(text);
  return out;
}

std::string Plain(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// The criteria is built from the other two members. Members are initialised in the order they are
// declared, so criteria has to stay last.
struct TextSearch {
  TextSearch(const char* text, uint8_t inFormulas, uint8_t partOfCell)
      : source(Text(text)), options{1, inFormulas, partOfCell}, criteria(source, options) {}
  VUniHandleString source;
  uint8_t options[FindCriteria::kOptionCount];
  FindCriteria criteria;
};

/// Wants the text colour red on even rows, or on odd rows, or on both.
FormatCriteria RedText(bool evenRows, bool oddRows) {
  CellAttributes wanted;
  wanted.textEven = kRed;
  wanted.textOdd = kRed;
  // A parity whose flag stays 0 puts no condition on its rows, so those rows pass whatever their
  // colour.
  uint8_t flags[FormatCriteria::kFlagCount] = {};
  flags[FormatCriteria::kEnabled] = 1;
  flags[FormatCriteria::kEvenText] = evenRows ? 1 : 0;
  flags[FormatCriteria::kOddText] = oddRows ? 1 : 0;
  return FormatCriteria(wanted, flags);
}

CellAttributes Coloured(uint32_t even, uint32_t odd) {
  CellAttributes attributes;
  attributes.textEven = even;
  attributes.textOdd = odd;
  return attributes;
}

class SheetAreaFindTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_.GetArea(); }
  // The text goes in as a constant, without being parsed, so "123" stays a text.
  void PutText(int32_t column, int32_t row, const char* text) {
    Area().SetCell(column, row, new ConstantContent(new VUniHandleString(Text(text))), true);
  }
  void PutNumber(int32_t column, int32_t row, double number) {
    Area().SetCell(column, row, new ConstantContent(new VReal(number)), true);
  }
  void Enter(int32_t column, int32_t row, const char* typed) {
    ASSERT_TRUE(Area().EnterCell(column, row, new VUniHandleString(Text(typed))));
  }
  // Writes straight to the range store and touches no cell, so the attributes belong to the
  // rectangle alone.
  void AddRange(const CellRect& rect, const CellAttributes& attributes) {
    Area().GetRangeAttributes().Append(RangeEntry{rect, attributes});
  }
  Cells FindAll(FindCriteria* text, FormatCriteria* format, Rects* rects = nullptr) {
    CellPositionList positions;
    CellRectList rectangles;
    Area().FindAllCells(text, format, positions, rectangles);
    Cells out;
    for (int32_t i = 1; i <= positions.Count(); ++i) {
      out.emplace_back(positions.GetAt(i).column, positions.GetAt(i).row);
    }
    if (rects != nullptr) {
      for (int32_t i = 1; i <= rectangles.Count(); ++i) rects->push_back(rectangles.GetAt(i));
    } else {
      // A caller that passes no rects expects none, so a text search that yields rectangles fails
      // here.
      EXPECT_EQ(rectangles.Count(), 0);
    }
    return out;
  }
  /// The found cell, or (0, 0) when none, when the position must stay.
  std::pair<int32_t, int32_t> FindNext(FindCriteria* text, FormatCriteria* format, int32_t column,
                                       int32_t row, bool wrap) {
    int32_t c = column;
    int32_t r = row;
    if (!Area().FindNextCell(text, format, c, r, wrap)) {
      EXPECT_EQ(std::make_pair(c, r), std::make_pair(column, row));
      return {0, 0};
    }
    return {c, r};
  }

  // The session uses the host, so the host is declared first and destroyed last.
  standin::StandInHost host_;
  SheetSession session_{host_, kColumns, kRows};
};

// Given "SUM(A1:A3)" for whole formulas, the criteria ends up as "=SUM(A1:A3)", with the mark
// added. The formula in row 2 differs in its range, and the text in column 3 is passed over
// because GetFindText accepts only formulas.
TEST_F(SheetAreaFindTest, AWholeCellFormulaSearchFindsTheFormulaAndKeepsItsMark) {
  PutNumber(1, 1, 1);
  Enter(2, 1, "=SUM(A1:A3)");
  Enter(2, 2, "=SUM(A1:A4)");
  PutText(3, 1, "SUM(A1:A3)");  // a text is no formula
  TextSearch search("SUM(A1:A3)", 1, 0);
  EXPECT_EQ(FindAll(&search.criteria, nullptr), (Cells{{2, 1}}));
  EXPECT_EQ(Plain(search.criteria.GetText()), "=SUM(A1:A3)");

  // In values the formula's result is what is compared.
  TextSearch value("1", 0, 0);
  // A1 is 1 and both sums come to 1, so all three cells show the value searched for.
  EXPECT_EQ(FindAll(&value.criteria, nullptr), (Cells{{1, 1}, {2, 1}, {2, 2}}));
}

TEST_F(SheetAreaFindTest, TextSearchesOfValues) {
  PutText(1, 1, "ABC");
  PutText(1, 2, "abc");
  PutText(2, 1, "xyz");
  PutText(2, 3, "123");  // a text that reads as a number
  PutNumber(3, 1, 123);
  Area().ApplyAttributesToRect(CellRect(4, 4, 4, 4), Coloured(kRed, kRed));  // no value
  struct Case {
    const char* search;
    uint8_t partOfCell;
    Cells found;
  };
  // Case does not matter, as "b" and "abc" show. A bare 123 finds only the number, a leading
  // apostrophe asks for the text, and the wildcard @ takes each cell that has a value, but not (4,
  // 4), which has only attributes.
  const std::vector<Case> cases = {
      {"b", 1, {{1, 1}, {1, 2}}},
      {"abc", 0, {{1, 1}, {1, 2}}},
      {"123", 0, {{3, 1}}},
      {"'123", 0, {{2, 3}}},
      {"@", 0, {{1, 1}, {1, 2}, {2, 1}, {2, 3}, {3, 1}}},  // never the cell without a value
      {"q", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    TextSearch search(c.search, 0, c.partOfCell);
    EXPECT_EQ(FindAll(&search.criteria, nullptr), c.found);
  }
}

TEST_F(SheetAreaFindTest, AFormatCriterionNarrowsATextSearchByTheRowsParity) {
  for (int32_t row = 3; row <= 6; ++row) PutText(1, row, "t");
  // Rows 4 and 5 show red on their parity's colour; rows 3 and 6 do not.
  Area().ApplyAttributesToRect(CellRect(1, 4, 1, 4), Coloured(kRed, kGreen));
  Area().ApplyAttributesToRect(CellRect(1, 5, 1, 5), Coloured(kGreen, kRed));
  Area().ApplyAttributesToRect(CellRect(1, 6, 1, 6), Coloured(kGreen, kRed));
  FormatCriteria evenRed = RedText(true, false);
  FormatCriteria oddRed = RedText(false, true);
  TextSearch search("t", 0, 0);
  // An even-row criterion leaves odd rows be, and the other way round;
  // row 3's colours are unset.
  EXPECT_EQ(FindAll(&search.criteria, &evenRed), (Cells{{1, 3}, {1, 4}, {1, 5}}));
  EXPECT_EQ(FindAll(&search.criteria, &oddRed), (Cells{{1, 4}, {1, 5}, {1, 6}}));
  EXPECT_EQ(FindNext(&search.criteria, &evenRed, 1, 4, false), std::make_pair(1, 5));
  // Row 6 fails the criterion, so the search wraps and comes to row 3 first.
  EXPECT_EQ(FindNext(&search.criteria, &evenRed, 1, 5, true), std::make_pair(1, 3));
  EXPECT_EQ(FindNext(&search.criteria, &oddRed, 1, 6, true), std::make_pair(1, 4));
}

TEST_F(SheetAreaFindTest, FindNextGoesDownTheColumnThenOnAndWraps) {
  for (auto [c, r] : Cells{{1, 2}, {3, 5}, {3, 12}, {4, 1}, {4, 20}}) PutText(c, r, "x");
  PutText(3, 11, "y");
  TextSearch search("x", 0, 0);
  struct Case {
    int32_t column;
    int32_t row;
    bool wrap;
    std::pair<int32_t, int32_t> found;
  };
  // From (3, 12) column 3 has no more matches, so column 4 is taken from row 1. Positions before
  // the grid start at its first cell, and one at the open end has nothing after it.
  const std::vector<Case> cases = {
      {3, 10, false, {3, 12}},
      {3, 12, false, {4, 1}},
      {3, 4, false, {3, 5}},
      {2, 30, false, {3, 5}},  // a later column from its first cell
      {4, 20, false, {0, 0}},
      {4, 20, true, {1, 2}},
      {12, 30, true, {1, 2}},
      {0, 0, false, {1, 2}},
      {-1, -1, false, {1, 2}},
      {kCellRectOpenEnd, kCellRectOpenEnd, false, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + ", " + std::to_string(c.row));
    EXPECT_EQ(FindNext(&search.criteria, nullptr, c.column, c.row, c.wrap), c.found);
  }
}

// FindNext itself checks that the position is unchanged when it returns (0, 0). With neither text
// nor format the calls find nothing.
TEST_F(SheetAreaFindTest, NothingFoundLeavesThePosition) {
  PutText(1, 1, "x");
  TextSearch search("z", 0, 1);
  EXPECT_EQ(FindNext(&search.criteria, nullptr, 1, 1, true), std::make_pair(0, 0));
  EXPECT_TRUE(FindAll(&search.criteria, nullptr).empty());
  EXPECT_EQ(FindNext(nullptr, nullptr, 1, 1, true), std::make_pair(0, 0));
  EXPECT_TRUE(FindAll(nullptr, nullptr).empty());
}

/// Rows 3 to 5 show records 1 to 3 of a table whose column 2 has a source
/// holding "r1", "r2", "r3".
class SheetAreaFindLinkedTest : public SheetAreaFindTest {
 protected:
  // Record n is shown in row n + 2, as the link starts at row 3. Column 2 has to be tied to the
  // source too, since FindInLinkedCells skips columns that IsLinkedColumn rejects.
  void SetUp() override {
    auto* link = new TableLink(3);
    link->SetRowCount(3);
    link->AddSource(&source_);
    Area().SetTableLink(link);
    static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(2))->SetLinkSource(&source_, true);
  }
  RecordingColumnSource& source_ = *new RecordingColumnSource(2);  // the column's item owns it
};

TEST_F(SheetAreaFindLinkedTest, LinkedCellsComeAfterTheOthersFromTheLinksFirstRow) {
  PutText(1, 8, "r9");
  PutText(5, 1, "r8");
  TextSearch search("r", 0, 1);
  // Stored cells come in column order, (1, 8) before (5, 1), and the linked cells follow although
  // column 2 lies between them.
  EXPECT_EQ(FindAll(&search.criteria, nullptr), (Cells{{1, 8}, {5, 1}, {2, 3}, {2, 4}, {2, 5}}));
  EXPECT_EQ(source_.read, (std::vector<int32_t>{1, 2, 3}));

  // From a position past the link, the linked cells still come from its
  // top; with wrap the ordinary cells before them.
  source_.Clear();
  EXPECT_EQ(FindNext(&search.criteria, nullptr, 6, 9, false), std::make_pair(2, 3));
  // The linked cell (2, 5) is nearer, but stored cells go first, and (5, 1) is one.
  EXPECT_EQ(FindNext(&search.criteria, nullptr, 2, 4, false), std::make_pair(5, 1));
  EXPECT_EQ(FindNext(&search.criteria, nullptr, 6, 9, true), std::make_pair(1, 8));
  TextSearch second("r2", 0, 0);
  // "r2" is record 2, hence row 3 + 2 - 1 = 4.
  EXPECT_EQ(FindNext(&second.criteria, nullptr, 1, 1, false), std::make_pair(2, 4));

  // The formulas hold no linked cells.
  TextSearch formulas("r", 1, 1);
  source_.Clear();
  EXPECT_TRUE(FindAll(&formulas.criteria, nullptr).empty());
  // The source is not even read, since FindInLinkedCells returns at once for a search in formulas.
  EXPECT_TRUE(source_.read.empty());
}

TEST_F(SheetAreaFindTest, AFormatOnlySearchLooksAtRangeRectanglesAlone) {
  // A cell whose own attributes match, in no rectangle, is not found.
  PutText(1, 2, "own");
  Area().ApplyAttributesToRect(CellRect(1, 2, 1, 2), Coloured(kRed, kRed));
  FormatCriteria red = RedText(true, true);
  Rects rects;
  EXPECT_TRUE(FindAll(nullptr, &red, &rects).empty());
  EXPECT_TRUE(rects.empty());
  EXPECT_EQ(FindNext(nullptr, &red, 1, 1, true), std::make_pair(0, 0));

  // Both parities: the rectangle whole; one parity: its rows of that
  // parity, an open bottom stopping at the row count; none: nothing.
  AddRange(CellRect(5, 1, 6, 2), Coloured(kRed, kRed));
  AddRange(CellRect(3, 25, 4, kCellRectOpenEnd), Coloured(kRed, kGreen));
  AddRange(CellRect(9, 5, 9, 9), Coloured(kGreen, kGreen));
  AddRange(CellRect(8, 1, 8, 4), Coloured(kGreen, kRed));
  EXPECT_TRUE(FindAll(nullptr, &red, &rects).empty());
  // Of rows 25 to 30 only the even ones are red, giving 26, 28 and 30, each as a rectangle one row
  // high. In column 8 the odd rows 1 and 3 match, and the green rectangle in column 9 adds
  // nothing.
  EXPECT_EQ(rects, (Rects{CellRect(5, 1, 6, 2), CellRect(3, 26, 4, 26), CellRect(3, 28, 4, 28),
                          CellRect(3, 30, 4, 30), CellRect(8, 1, 8, 1), CellRect(8, 3, 8, 3)}));
}

// The rectangle spans columns 3 to 10 and rows 5 to 20. From outside, the position is first moved
// to the rectangle's edge, so (6, 2) gives (6, 5); from inside, the step is to the next column, or
// to the next row when the column was the last.
TEST_F(SheetAreaFindTest, FormatOnlyFindNextTakesTheFirstFittingCellOfARectangle) {
  FormatCriteria red = RedText(true, true);
  struct Case {
    const char* what;
    CellAttributes rectangle;
    int32_t column;
    int32_t row;
    std::pair<int32_t, int32_t> found;
  };
  const CellAttributes both = Coloured(kRed, kRed);
  const CellAttributes even = Coloured(kRed, kGreen);
  const CellAttributes none = Coloured(kGreen, kGreen);
  const std::vector<Case> cases = {
      {"from before the rectangle: its first cell", both, 1, 1, {3, 5}},
      {"from above it: the position's column", both, 6, 2, {6, 5}},
      {"from its left: the position's row", both, 1, 9, {3, 9}},
      {"inside: the next column", both, 3, 5, {4, 5}},
      {"inside at the last column: the next row", both, 10, 7, {10, 8}},
      {"at its last cell: nothing", both, 10, 20, {0, 0}},
      {"after it: nothing", both, 11, 1, {0, 0}},
      {"below it: nothing", both, 3, 21, {0, 0}},
      {"even rows from outside: the next even row", even, 1, 1, {3, 6}},
      {"even rows inside on an even row", even, 4, 6, {5, 6}},
      {"even rows inside on an odd row", even, 4, 7, {4, 8}},
      {"no parity fits", none, 1, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rectangles of earlier cases would otherwise still be in the store and could win.
    Area().GetRangeAttributes().Clear();
    AddRange(CellRect(3, 5, 10, 20), c.rectangle);
    EXPECT_EQ(FindNext(nullptr, &red, c.column, c.row, false), c.found);
  }

  // The rectangles in store order: the first that has a candidate wins.
  AddRange(CellRect(1, 1, 1, 3), both);
  // The green rectangle of the last case is still stored but fits no row. The new one holds (1, 1)
  // and is one column wide, so the next row is taken.
  EXPECT_EQ(FindNext(nullptr, &red, 1, 1, false), std::make_pair(1, 2));
  Area().GetRangeAttributes().Clear();
  AddRange(CellRect(3, 5, 10, 20), both);
  AddRange(CellRect(1, 1, 1, 3), both);
  // Now the wide rectangle comes first and gives (3, 5), though (1, 2) is nearer.
  EXPECT_EQ(FindNext(nullptr, &red, 1, 1, false), std::make_pair(3, 5));
}

}  // namespace

}  // namespace sheet_area_find_test
