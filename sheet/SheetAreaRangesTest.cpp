/*
 * Checks that a selection can be stored as print or output ranges and selected again. Both kinds
 * run through the same test bodies by way of a table of function pointers, one row per kind.
 * Within a test the kinds share one sheet area, so each pass sets its own selection first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cells/CellRectList.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace {

// The lambdas in the table capture nothing, which lets them convert to these plain function
// pointers; each is handed the area to work on.
struct Kind {
  const char* name;
  CellRectList& (*list)(SheetArea&);
  bool (*isEmpty)(SheetArea&);
  void (*setFromSelection)(SheetArea&);
  void (*select)(SheetArea&);
};

const Kind kKinds[] = {
    {"print ranges", [](SheetArea& a) -> CellRectList& { return a.GetPageSetup().GetPrintRanges(); },
     [](SheetArea& a) { return a.HasNoPrintRanges(); },
     [](SheetArea& a) { a.SetPrintRangesFromSelection(); },
     [](SheetArea& a) { a.SelectPrintRanges(); }},
    {"output ranges", [](SheetArea& a) -> CellRectList& { return a.GetOutputRanges(); },
     [](SheetArea& a) { return a.HasNoOutputRanges(); },
     [](SheetArea& a) { a.SetOutputRangesFromSelection(); },
     [](SheetArea& a) { a.SelectOutputRanges(); }},
};

class SheetAreaRangesTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_.GetArea(); }
  void SelectOnly(const std::vector<VCellRange>& ranges) {
    Area().ClearSelection(-1, -1, false);
    for (const VCellRange& range : ranges) {
      Area().Select(range, VGridArea::kSelectAdd, -1, -1, false);
    }
  }
  // Reads the ranges back in selection order, so comparing the vectors checks order as well as
  // content.
  std::vector<VCellRange> Selection() {
    std::vector<VCellRange> ranges;
    VCellRange range;
    for (int32_t n = 1; Area().GetSelectionRange(range, n); ++n) ranges.push_back(range);
    return ranges;
  }

  // Must stay above session_, which is built from it: members are constructed in declaration order
  // and destroyed in reverse.
  standin::StandInHost host_;
  SheetSession session_{host_, 10, 10};
};

TEST_F(SheetAreaRangesTest, WithoutRangesSelectingOnlyDeselects) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    SelectOnly({VCellRange(2, 2, 3, 3)});
    // Moves the current cell off 0, 0 so that the zeros expected below can only come from the
    // select call.
    Area().SetCurrentCell(3, 3, false, kRedrawNone);
    ASSERT_TRUE(kind.isEmpty(Area()));
    kind.select(Area());
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(Area().CurrentColumn(), 0);
    EXPECT_EQ(Area().CurrentRow(), 0);
    EXPECT_TRUE(kind.isEmpty(Area()));
  }
}

TEST_F(SheetAreaRangesTest, TheSelectionIsKeptAndRestoredInOrder) {
  // Deliberately not in sheet order, so sorting the ranges would fail the test.
  const std::vector<VCellRange> kept = {VCellRange(6, 6, 7, 8), VCellRange(1, 1, 2, 2),
                                        VCellRange(4, 1, 4, VCellRange::kOpenEnd)};
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    // A leftover entry: if storing appended without clearing, the count below would be 4, not 3.
    kind.list(Area()).Append(CellRect(9, 9, 9, 9));
    SelectOnly(kept);
    ASSERT_EQ(Selection(), kept);
    kind.setFromSelection(Area());
    EXPECT_FALSE(kind.isEmpty(Area()));
    CellRectList& list = kind.list(Area());
    ASSERT_EQ(list.Count(), 3) << "the former ranges went";
    EXPECT_EQ(list.GetAt(3), CellRect(4, 1, 4, VCellRange::kOpenEnd));

    // Replaces the selection, so that the match below must come from the stored list.
    SelectOnly({VCellRange(9, 9, 10, 10)});
    kind.select(Area());
    EXPECT_EQ(Selection(), kept);
    EXPECT_TRUE(Area().IsCellSelected(Area().CurrentColumn(), Area().CurrentRow()))
        << "a current cell in the selection";

    // Storing an empty selection empties the list again.
    SelectOnly({});
    kind.setFromSelection(Area());
    EXPECT_TRUE(kind.isEmpty(Area()));
  }
}

}  // namespace
