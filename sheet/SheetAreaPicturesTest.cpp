/*
 * Exercises the pictures of a sheet area and the event flags behind its event types, through a
 * session built on a test host. The fixture keeps one host and one session; its helpers append
 * pictures to the area's list, and the calls the host has recorded show whether a bound picture
 * was evaluated. The event tests build sessions of their own, because one of them needs another
 * window identifier.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "grid/VCellRange.h"
#include "host/VHostFieldRef.h"
#include "panes/VPane.h"
#include "cells/PictureObject.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_pictures_test {

namespace {

constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 30;
constexpr int32_t kOtherWindowId = 2;

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

class SheetAreaPicturesTest : public ::testing::Test {
 protected:
  SheetAreaPicturesTest() {
    // The field yields a number, so evaluating a bound picture finds no picture data and its size
    // falls to 0.
    host_.Language().Define("vCount", [] { return standin::HostValue::Real(3); });
  }
  SheetArea& Area() { return session_->GetArea(); }
  int32_t CountCalls(int32_t selector) {
    int32_t count = 0;
    // The comparison adds 1 for a matching call and 0 for any other.
    for (const standin::HostCall& call : host_.Calls()) count += call.selector == selector;
    return count;
  }
  /// A picture bound to a number, shown 80 x 40 until it is evaluated again.
  PictureObject* AddBound(int32_t column, int32_t row) {
    VUniHandleString expression = Text(u"vCount");
    auto* picture = new PictureObject(column, row, new VHostFieldRef(expression));
    picture->SetSize(80, 40);
    Area().GetPictures().Append(picture);
    return picture;
  }
  PictureObject* AddPlain(int32_t column, int32_t row, int16_t width, int16_t height) {
    // The cast picks the constructor: AddBound passes another pointer type in the same position.
    auto* picture = new PictureObject(column, row, static_cast<VPictureData*>(nullptr));
    picture->SetSize(width, height);
    Area().GetPictures().Append(picture);
    return picture;
  }

  // Must stay declared before session_, which is built on it: members are destroyed in reverse
  // order, so the session goes first.
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_ =
      std::make_unique<SheetSession>(host_, kColumns, kRows);
};

TEST_F(SheetAreaPicturesTest, EveryRecalculationUpdatesTheBoundPictures) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "pending changes");
    // Drops the picture of the previous pass, so that one bound picture accounts for the one call
    // expected.
    Area().GetPictures().RemoveAll();
    PictureObject* bound = AddBound(2, 2);
    host_.ClearCalls();
    Area().Recalculate(full);
    EXPECT_EQ(CountCalls(-84), 1);
    EXPECT_EQ(bound->GetWidth(), 0) << "a number is no picture: the natural size is 0";
  }
}

TEST_F(SheetAreaPicturesTest, EmptyingTheAreaDeletesItsPictures) {
  AddBound(2, 2);
  AddPlain(3, 3, 10, 10);
  Area().ResetToEmpty();
  EXPECT_EQ(Area().GetPictures().Count(), 0);
}

TEST_F(SheetAreaPicturesTest, PicturesRaiseTheContentExtent) {
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  EXPECT_FALSE(Area().GetContentExtent(lastColumn, lastRow, nullptr));

  // From column 3, row 4 to the cell under the bottom-right corner.
  const int32_t right = Area().ColumnLeft(6, false) + 1;
  // The added 1 puts the corner just inside column 6 and row 9 instead of on their edges.
  const int32_t bottom = Area().RowTop(9, false) + 1;
  AddPlain(3, 4, static_cast<int16_t>(right - Area().ColumnLeft(3, false)),
           static_cast<int16_t>(bottom - Area().RowTop(4, false)));
  struct Case {
    const char* name;
    bool withRange;
    VCellRange range;
    int32_t column;
    int32_t row;
  };
  // Column and row are judged apart: a range ending at column 2 misses the anchor column 3, so the
  // column stays 0, but its last row 4 reaches the anchor row and the row still rises to 9.
  const Case kCases[] = {
      {"no range", false, {}, 6, 9},
      {"a range reaching the anchor", true, VCellRange(1, 1, 3, 4), 6, 9},
      {"a range before the anchor column", true, VCellRange(1, 1, 2, 4), 0, 9},
      {"a range before the anchor row", true, VCellRange(1, 1, 3, 3), 6, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    lastColumn = 0;
    lastRow = 0;
    EXPECT_TRUE(Area().GetContentExtent(lastColumn, lastRow, c.withRange ? &c.range : nullptr));
    EXPECT_EQ(lastColumn, c.column);
    EXPECT_EQ(lastRow, c.row);
  }
}

TEST_F(SheetAreaPicturesTest, DeselectingAllCellsLeavesNoCurrentCell) {
  // Columns 2 to 3 and rows 2 to 3, with (2, 2) as the current cell.
  Area().SelectBlock(2, 3, 2, 3, VGridArea::kSelectReplace, 2, 2, false);
  ASSERT_TRUE(Area().IsCellSelected(3, 3));
  // Clears what selecting may have raised, so flag 7 below can come only from the deselection.
  Area().ClearEventFlags();
  Area().DeselectAllCells();
  EXPECT_EQ(Area().CurrentColumn(), 0);
  EXPECT_EQ(Area().CurrentRow(), 0);
  EXPECT_EQ(Area().SelectionKind(), 0) << "no cell selected";
  EXPECT_TRUE(Area().GetEventFlag(7));
  EXPECT_TRUE(Area().HasEvent(4));
}

TEST(SheetAreaEventTest, EventTypesReadTheirFlags) {
  standin::StandInHost host;
  SheetSession talo(host, kColumns, kRows);
  // The index is the event type, the entry the flags that can answer it; type 4, for example,
  // holds with flag 7 or flag 8.
  const std::vector<std::vector<int32_t>> kFlagsOfType = {
      {9}, {4}, {2, 3}, {6}, {7, 8}, {0, 1}, {5}};
  for (int32_t type = 0; type < static_cast<int32_t>(kFlagsOfType.size()); ++type) {
    for (int32_t flag = 0; flag < SheetArea::kEventFlagCount; ++flag) {
      SCOPED_TRACE("type " + std::to_string(type) + ", flag " + std::to_string(flag));
      talo.GetArea().ClearEventFlags();
      talo.GetArea().SetEventFlag(flag, true);
      bool expected = false;
      for (int32_t f : kFlagsOfType[size_t(type)]) expected = expected || f == flag;
      EXPECT_EQ(talo.GetArea().HasEvent(type), expected);
    }
  }
  // With every flag raised, only the unknown type can make the answer false.
  for (int32_t flag = 0; flag < SheetArea::kEventFlagCount; ++flag) talo.GetArea().SetEventFlag(flag, true);
  EXPECT_FALSE(talo.GetArea().HasEvent(7));
  EXPECT_FALSE(talo.GetArea().HasEvent(-1));
}

TEST(SheetAreaEventTest, OnlyTaloAreasAnswerEvents) {
  standin::StandInHost host;
  SheetSession other(host, kColumns, kRows, kOtherWindowId);
  for (int32_t flag = 0; flag < SheetArea::kEventFlagCount; ++flag) {
    other.GetArea().SetEventFlag(flag, true);
  }
  for (int32_t type = 0; type <= 6; ++type) EXPECT_FALSE(other.GetArea().HasEvent(type)) << type;
}

}  // namespace

}  // namespace sheet_area_pictures_test
