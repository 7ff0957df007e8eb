#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/BorderStore.h"
#include "cells/PictureObject.h"
#include "foundation/strings/VHandleString.h"
#include "grid/VCellRange.h"
#include "host/VHostFieldRef.h"
#include "services/pictures/NewPictureData.h"
#include "sheet/BordersUndoAction.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_selection_test {

namespace {

// The expectations count on these sizes: column 5 and row 6 are the last, so lines found at column
// 6 or row 7 are the outer sides of the grid.
constexpr int32_t kColumns = 5;
constexpr int32_t kRows = 6;
constexpr int32_t kOtherWindowId = 2;

// The two lines differ in every number, so a mix-up of any single part shows in a comparison.
const BorderSpec kThin(1, 10, 20, 30);
const BorderSpec kThick(3, 40, 50, 60);

BorderSet AllSides(const BorderSpec& line) {
  BorderSet sides;
  sides.left = sides.innerVertical = sides.right = line;
  sides.top = sides.innerHorizontal = sides.bottom = line;
  return sides;
}

/// Every segment of a store, horizontal ones first, to compare stores.
std::vector<BorderSegment> Segments(BorderStore& store) {
  // Both arrays count from 1. The blank segment keeps the halves apart: without it, a segment that
  // moved from the end of the horizontal array to the start of the vertical one would leave the
  // list unchanged.
  std::vector<BorderSegment> out;
  for (int32_t i = 1; i <= store.CountHorizontal(); ++i) out.push_back(store.GetHorizontalAt(i));
  out.push_back(BorderSegment());  // between the two arrays
  for (int32_t i = 1; i <= store.CountVertical(); ++i) out.push_back(store.GetVerticalAt(i));
  return out;
}

class SheetAreaSelectionTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_->GetArea(); }
  /// The ranges replace the selection, in order.
  void SelectOnly(const std::vector<VCellRange>& ranges) {
    // Clearing comes first because each range is then added to what is selected; an empty list
    // therefore leaves no selection at all.
    Area().ClearSelection(-1, -1, false);
    for (const VCellRange& range : ranges) {
      Area().Select(range, VGridArea::kSelectAdd, -1, -1, false);
    }
  }
  BorderSpec TopOf(int32_t column, int32_t row) {
    // The area reports a cell's top and left lines together, so the left one is read here and
    // dropped. Bottom and right lines are reached through the next row or column.
    BorderSpec top;
    BorderSpec left;
    Area().GetCellBorderLines(column, row, top, left);
    return top;
  }
  BorderSpec LeftOf(int32_t column, int32_t row) {
    BorderSpec top;
    BorderSpec left;
    Area().GetCellBorderLines(column, row, top, left);
    return left;
  }

  // Declared before session_, which is built from it: members are created in this order and
  // destroyed in reverse, so the host outlives the session.
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_ =
      std::make_unique<SheetSession>(host_, kColumns, kRows);
};

TEST_F(SheetAreaSelectionTest, RangeBordersStopAtTheLastColumnAndRow) {
  // With both ends open, the range has to be cut to columns 2 to 5 and rows 3 to 6, which puts the
  // right side at column 6 and the bottom side at row 7.
  Area().SetRangeBorders(VCellRange(2, 3, VCellRange::kOpenEnd, VCellRange::kOpenEnd),
                         AllSides(kThin));
  EXPECT_EQ(LeftOf(2, 3), kThin);
  EXPECT_EQ(TopOf(2, 3), kThin);
  EXPECT_EQ(LeftOf(kColumns + 1, 3), kThin) << "the right side lies after the last column";
  EXPECT_EQ(TopOf(2, kRows + 1), kThin) << "the bottom side lies below the last row";
  EXPECT_EQ(LeftOf(kColumns + 2, 3), BorderSpec()) << "nothing reaches further";
  EXPECT_EQ(TopOf(2, kRows + 2), BorderSpec());
  EXPECT_TRUE(Area().IsDocumentModified());
  EXPECT_TRUE(Area().IsChanged());
}

TEST_F(SheetAreaSelectionTest, AnEdgeWithoutALineGivesNone) {
  Area().SetRangeBorders(VCellRange(2, 2, 2, 2), AllSides(kThin));
  // Cell (3, 3) touches the bordered cell (2, 2) only at a corner, so no line of it counts as a
  // top of (3, 3).
  EXPECT_EQ(TopOf(3, 3), BorderSpec());
  EXPECT_EQ(LeftOf(1, 1), BorderSpec());
  EXPECT_EQ(TopOf(2, 3), kThin) << "the bottom of (2, 2) is the top of (2, 3)";
  EXPECT_EQ(LeftOf(3, 2), kThin) << "the right of (2, 2) is the left of (3, 2)";
}

TEST_F(SheetAreaSelectionTest, ASchemeGoesToEverySelectedRangeAndIsKept) {
  SelectOnly({VCellRange(1, 1, 1, 1), VCellRange(4, 4, 5, 5)});
  // Cleared after selecting, so that the check at the end can see only the change made by the
  // scheme.
  Area().ClearChanged();
  const BorderSet scheme = AllSides(kThick);
  Area().SetBorderScheme(scheme, false);
  EXPECT_EQ(TopOf(1, 1), kThick);
  EXPECT_EQ(TopOf(4, 4), kThick);
  EXPECT_EQ(TopOf(5, 5), kThick) << "the inner line of the second range";
  EXPECT_EQ(TopOf(2, 2), BorderSpec()) << "between the ranges nothing";
  EXPECT_TRUE(Area().GetLastBorderSet() == scheme);
  EXPECT_EQ(Area().GetUndoManager().UndoCount(), 0);
  EXPECT_TRUE(Area().IsChanged());
}

TEST_F(SheetAreaSelectionTest, ASchemeWithUndoIsOneBordersStep) {
  // Drawn directly and thus without an undo step, which is why the count below is 1 and not 2. It
  // also gives the undo a line to restore rather than an empty store.
  Area().SetRangeBorders(VCellRange(1, 1, 1, 1), AllSides(kThin));
  const std::vector<BorderSegment> before = Segments(Area().GetBorders());
  SelectOnly({VCellRange(1, 1, 2, 2)});
  Area().SetBorderScheme(AllSides(kThick), true);
  const std::vector<BorderSegment> after = Segments(Area().GetBorders());
  // Without a real difference, the comparisons after Undo and Redo would pass even if neither did
  // anything.
  ASSERT_NE(after, before);
  UndoManager& undo = Area().GetUndoManager();
  ASSERT_EQ(undo.UndoCount(), 1);

  undo.Undo(Area());
  EXPECT_EQ(Segments(Area().GetBorders()), before);
  EXPECT_EQ(TopOf(1, 1), kThin);
  undo.Redo(Area());
  EXPECT_EQ(Segments(Area().GetBorders()), after);
  EXPECT_EQ(TopOf(1, 1), kThick);
}

TEST_F(SheetAreaSelectionTest, TheBordersActionExchangesWithEachReplay) {
  Area().SetRangeBorders(VCellRange(2, 2, 3, 3), AllSides(kThin));
  const std::vector<BorderSegment> before = Segments(Area().GetBorders());
  // The action takes its copy of the borders here, while only the thin block is drawn.
  BordersUndoAction action(Area());
  EXPECT_EQ(action.GetKind(), 7);
  Area().SetRangeBorders(VCellRange(1, 1, 4, 4), AllSides(kThick));
  const std::vector<BorderSegment> after = Segments(Area().GetBorders());
  ASSERT_NE(after, before);

  Area().ClearChanged();
  Area().SetDocumentModified(false);
  // Undo swaps the two stores: the area gets the thin lines back, and the action keeps the thick
  // ones, ready for Redo.
  action.Undo(Area());
  EXPECT_EQ(Segments(Area().GetBorders()), before);
  EXPECT_EQ(Segments(action.GetStored()), after);
  EXPECT_TRUE(Area().IsChanged());
  EXPECT_TRUE(Area().IsDocumentModified());
  EXPECT_EQ(TopOf(4, 4), BorderSpec()) << "the lookup index follows the new lines";

  action.Redo(Area());
  EXPECT_EQ(Segments(Area().GetBorders()), after);
  EXPECT_EQ(Segments(action.GetStored()), before);
  EXPECT_EQ(TopOf(4, 4), kThick);
}

TEST_F(SheetAreaSelectionTest, SelectionBordersStartAsNoneAndMixWhereRangesDiffer) {
  BorderSet expectedNone;
  expectedNone.SetNone();
  // Filled with thick lines on purpose, to show that the call resets what the caller passes in,
  // even when there is no range to read.
  BorderSet sides = AllSides(kThick);
  Area().ClearSelection(-1, -1, false);
  Area().GetSelectionBorders(sides);
  EXPECT_TRUE(sides == expectedNone) << "no selection: every side none";

  Area().SetRangeBorders(VCellRange(1, 1, 2, 2), AllSides(kThin));
  Area().SetRangeBorders(VCellRange(4, 4, 5, 5), AllSides(kThin));
  SelectOnly({VCellRange(1, 1, 2, 2), VCellRange(4, 4, 5, 5)});
  Area().GetSelectionBorders(sides);
  EXPECT_TRUE(sides == AllSides(kThin)) << "two ranges with the same lines";

  // Only the second range changes, so the first still has thin lines. The selection stays as it
  // was, and the two kinds no longer agree on any side.
  Area().SetRangeBorders(VCellRange(4, 4, 5, 5), AllSides(kThick));
  Area().GetSelectionBorders(sides);
  EXPECT_TRUE(sides == expectedNone) << "lines of other kinds mix";
}

TEST_F(SheetAreaSelectionTest, SpansTellWhetherARangeCoversSeveralColumnsOrRows) {
  struct Case {
    const char* name;
    std::vector<VCellRange> ranges;
    bool columns;
    bool rows;
  };
  const Case cases[] = {
      {"no selection", {}, false, false},
      {"one cell", {VCellRange(2, 2, 2, 2)}, false, false},
      {"two columns of one row", {VCellRange(2, 2, 3, 2)}, true, false},
      {"two rows of one column", {VCellRange(2, 2, 2, 3)}, false, true},
      {"a block", {VCellRange(2, 2, 3, 3)}, true, true},
      {"a cell, then two columns", {VCellRange(1, 1, 1, 1), VCellRange(3, 3, 4, 3)}, true, false},
      {"the walk stops at the first that spans",
       {VCellRange(3, 3, 4, 3), VCellRange(1, 5, 1, 6)},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectOnly(c.ranges);
    // Both start as the opposite of what is expected, so a flag that the call leaves unset fails
    // the test.
    bool columns = !c.columns;
    bool rows = !c.rows;
    Area().SelectionSpans(columns, rows);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(SheetAreaSelectionTest, LinkedRowsAreCoveredBySeveralLinkedCells) {
  struct Case {
    const char* name;
    std::vector<VCellRange> ranges;
    bool covered;
  };
  // The link shows rows 3 to 5.
  const Case cases[] = {
      {"two single linked cells as two ranges",
       {VCellRange(1, 3, 1, 3), VCellRange(4, 5, 4, 5)},
       true},
      {"one single linked cell", {VCellRange(2, 4, 2, 4)}, false},
      {"a two-cell range in linked rows", {VCellRange(2, 4, 3, 4)}, true},
      {"a range reaching into them from above", {VCellRange(2, 1, 2, 3)}, true},
      {"a linked cell with an unlinked one", {VCellRange(2, 4, 2, 4), VCellRange(2, 6, 2, 6)},
       true},
      {"ranges below the linked rows", {VCellRange(1, 6, 2, 6), VCellRange(4, 6, 4, 6)}, false},
      {"no selection", {}, false},
  };
  // Starts at row 3 and shows three rows, hence rows 3 to 5. The link is handed to the area and
  // not deleted here.
  auto* link = new TableLink(3);
  link->SetRowCount(3);
  Area().SetTableLink(link);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectOnly(c.ranges);
    EXPECT_EQ(Area().SelectionCoversLinkedRows(), c.covered);
  }
}

TEST_F(SheetAreaSelectionTest, WithoutLinkedRowsNothingIsCovered) {
  SelectOnly({VCellRange(1, 1, 5, 6)});
  EXPECT_FALSE(Area().SelectionCoversLinkedRows()) << "no link";
  auto* link = new TableLink(3);
  Area().SetTableLink(link);
  EXPECT_FALSE(Area().SelectionCoversLinkedRows()) << "a link without rows";
  // Set through the pointer after the area took the link, so the area has to work with this very
  // object. Rows 3 to 3 are now linked, and the selected block of several cells reaches them.
  link->SetRowCount(1);
  EXPECT_TRUE(Area().SelectionCoversLinkedRows());
}

TEST_F(SheetAreaSelectionTest, PicturesAreAppendedAndLockedOnlyInATaloArea) {
  for (int32_t id : {SheetArea::kTaloWindowId, kOtherWindowId}) {
    SCOPED_TRACE(id);
    // The old session goes first; assigning alone would create the new one while the old one still
    // used the same host.
    session_.reset();
    session_ = std::make_unique<SheetSession>(host_, kColumns, kRows, id);
    // An earlier picture, so that the one added below has to come second; a list with a single
    // entry could not show the order. The flags it sets are cleared again before the real check.
    Area().AddPictureObject(1, 1, nullptr);
    Area().ClearChanged();
    Area().SetDocumentModified(false);
    VPictureData* data = NewPictureData(1);
    PictureObject* picture = Area().AddPictureObject(3, 4, data);
    ASSERT_EQ(Area().GetPictures().Count(), 2);
    EXPECT_EQ(Area().GetPictures().GetAt(2), picture) << "on top of the others";
    EXPECT_EQ(picture->GetPicture(), data);
    EXPECT_EQ(picture->GetColumn(), 3);
    EXPECT_EQ(picture->GetRow(), 4);
    EXPECT_EQ(picture->IsLocked(), id == SheetArea::kTaloWindowId);
    EXPECT_TRUE(Area().IsChanged());
    EXPECT_TRUE(Area().IsDocumentModified());
  }
}

TEST_F(SheetAreaSelectionTest, AHostObjectPictureShowsOnlyAPictureValue) {
  // The expression yields a number, so the picture object keeps its host reference but has no
  // picture to show.
  host_.Language().Define("vCount", [] { return standin::HostValue::Real(3); });
  VUniHandleString expression;
  const std::u16string text = u"vCount";
  expression.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  auto* reference = new VHostFieldRef(expression);
  Area().SetDocumentModified(false);
  PictureObject* picture = Area().AddPicture(2, 5, reference);
  ASSERT_EQ(Area().GetPictures().Count(), 1);
  EXPECT_EQ(picture->GetHostObject(), reference);
  EXPECT_EQ(picture->GetPicture(), nullptr) << "a number is no picture";
  EXPECT_EQ(picture->GetColumn(), 2);
  EXPECT_EQ(picture->GetRow(), 5);
  EXPECT_TRUE(picture->IsLocked());
  EXPECT_TRUE(Area().IsDocumentModified());
}

}  // namespace

}  // namespace sheet_area_selection_test
