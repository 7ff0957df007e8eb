/*
 * Checks the row and column items a sheet area hands out, what those items own, how the zoom sizes
 * the headers, and how an area behaves once its displayed size is smaller than its counts. The
 * item tests work mostly on bare LineInfo and ColumnInfo objects and read the live count of
 * CountedSource to see when a source is deleted. The displayed size tests share one fixture whose
 * constructor takes the area's identifier, so the same layout is tried as a Talo area and as
 * another one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "cells/CellAttributes.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VBitmapPort.h"
#include "grid/VGridColumn.h"
#include "grid/VGridRow.h"
#include "sheet/ColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "testing/StubColumnSource.h"

namespace {

/// A source that only counts how many of its kind are alive.
class CountedSource : public StubColumnSource {
 public:
  CountedSource() { ++live; }
  ~CountedSource() override { --live; }

  // One counter serves the whole test program, so a source left alive in one test would upset the
  // numbers in the next.
  static inline int32_t live = 0;
};

// --- Items made by the area's factories ---

TEST(SheetAreaItemsTest, RowsGetLineInfosAndColumnsColumnInfos) {
  SheetArea area;
  area.SetColumnCount(5, false);
  area.SetRowCount(5, false);
  VGridItem* row = area.GetOrCreateRowItem(3);
  VGridItem* column = area.GetOrCreateColumnItem(2);
  ASSERT_NE(dynamic_cast<LineInfo*>(row), nullptr);
  // ColumnInfo derives from LineInfo, so the cast above would succeed for a column item too. This
  // negative check is what tells the two factories apart.
  EXPECT_EQ(dynamic_cast<ColumnInfo*>(row), nullptr);
  ASSERT_NE(dynamic_cast<ColumnInfo*>(column), nullptr);
  EXPECT_EQ(area.GetRowItem(3), row);
  EXPECT_EQ(area.GetColumnItem(2), column);
  EXPECT_EQ(static_cast<LineInfo*>(row)->DocumentMark(), 0);
  EXPECT_EQ(static_cast<ColumnInfo*>(column)->LinkSource(), nullptr);
}

// Whatever an item still holds keeps it; a bare one is disposable.
TEST(SheetAreaItemsTest, AnItemIsDisposableOnlyWhenItHoldsNothing) {
  enum Hold { kNothing, kTitle, kMark, kSource, kSecondSource, kTitleFlag };
  struct Case {
    Hold hold;
    bool column;
    bool disposable;
  };
  const Case kCases[] = {
      {kNothing, false, true},  {kTitle, false, false},       {kMark, false, false},
      {kNothing, true, true},   {kTitle, true, false},        {kMark, true, false},
      {kSource, true, false},   {kSecondSource, true, false}, {kTitleFlag, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.hold) + (c.column ? " column" : " row"));
    std::unique_ptr<LineInfo> item(c.column ? new ColumnInfo() : new LineInfo());
    // Null for a row, so the table may pair the source and title flag cases with column set to
    // true and not otherwise.
    auto* column = c.column ? static_cast<ColumnInfo*>(item.get()) : nullptr;
    switch (c.hold) {
      case kNothing:
        break;
      case kTitle:
        item->SetTitle(new VReal(1.5), true);
        break;
      case kMark:
        item->SetDocumentMark(1);
        break;
      case kSource:
        column->SetLinkSource(new CountedSource(), true);
        break;
      case kSecondSource:
        column->SetSecondSource(new CountedSource());
        break;
      case kTitleFlag:
        column->SetTitleFlag(1);
        break;
    }
    EXPECT_EQ(item->IsDisposable(), c.disposable);
  }
  EXPECT_EQ(CountedSource::live, 0);
}

TEST(SheetAreaItemsTest, TitlesAreAdoptedOrCopiedAndTakenBack) {
  LineInfo item;
  VReal kept(2.0);
  // With false the item stores a copy and the caller keeps its own value. Passing true here would
  // hand a stack object to an owner that deletes it.
  item.SetTitle(&kept, false);
  ASSERT_NE(item.Title(), nullptr);
  EXPECT_NE(item.Title(), &kept);
  EXPECT_EQ(item.Title()->GetReal(), 2.0);

  // Copying the title it holds must copy before the old one goes.
  item.SetTitle(item.Title(), false);
  ASSERT_NE(item.Title(), nullptr);
  EXPECT_EQ(item.Title()->GetReal(), 2.0);

  auto* adopted = new VReal(3.0);
  item.SetTitle(adopted, true);
  EXPECT_EQ(item.Title(), adopted);
  // Adopting the very title it holds must leave it in place; deleting the old one first would
  // leave the item with a dangling pointer.
  item.SetTitle(adopted, true);
  EXPECT_EQ(item.Title(), adopted);

  std::unique_ptr<VValue> taken(item.TakeTitle());
  EXPECT_EQ(taken.get(), adopted);
  EXPECT_EQ(item.Title(), nullptr);
  EXPECT_TRUE(item.IsDisposable());
  item.SetTitle(nullptr, true);
  EXPECT_EQ(item.Title(), nullptr);
}

TEST(SheetAreaItemsTest, AColumnItemOwnsItsSources) {
  {
    ColumnInfo item;
    auto* first = new CountedSource();
    item.SetLinkSource(first, true);
    item.SetLinkSource(first, true);  // the same source stays
    EXPECT_EQ(CountedSource::live, 1);
    // The replaced source is deleted in the same call, so the count stays at 1 instead of rising
    // to 2.
    item.SetLinkSource(new CountedSource(), true);
    EXPECT_EQ(CountedSource::live, 1);

    // Without deleteOld the caller takes the old one back.
    ColumnSource* old = item.LinkSource();
    item.SetLinkSource(new CountedSource(), false);
    EXPECT_EQ(CountedSource::live, 2);
    delete old;

    std::unique_ptr<ColumnSource> taken(item.TakeLinkSource());
    EXPECT_EQ(item.LinkSource(), nullptr);
    EXPECT_EQ(CountedSource::live, 1);
    item.SetLinkSource(new CountedSource(), true);
    item.SetSecondSource(new CountedSource());
    item.SetTitle(new VReal(1.0), true);
    // One source is held by taken, one is the link source and one the second source. At the
    // closing brace taken goes first and the item after it, which brings the count to 0.
    EXPECT_EQ(CountedSource::live, 3);
  }
  EXPECT_EQ(CountedSource::live, 0);
}

// --- Zoom ---

// The zoom is kept within 25..1000 %, and the headers fit the heading font
// at the zoom.
TEST(SheetAreaItemsTest, ZoomIsClampedAndSizesTheHeaders) {
  struct Case {
    int32_t percent;
    double zoom;
  };
  const Case kCases[] = {{10, 0.25}, {25, 0.25}, {100, 1.0}, {150, 1.5}, {1000, 10.0}, {5000, 10.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.percent);
    SheetArea area;
    VUniStr255 face;
    face.SetFromWinCString("Arial");
    CellAttributes header;
    header.font = area.FontIdByName(face);
    header.size = 9;
    header.face = 0;
    area.SetHeaderAttributes(header);
    area.SetZoomPercent(c.percent);
    EXPECT_DOUBLE_EQ(area.GetZoom(), c.zoom);

    VBitmapPort port;
    port.SetFontName(face);
    // The expected sizes are measured with the same font at 9 x zoom, for example 13.5 at 150 %,
    // so the test needs no fixed pixel numbers.
    port.SetFontSize(9 * c.zoom, false);
    VUniStr255 nines;
    nines.SetFromWinCString("99999999");
    EXPECT_EQ(area.ColumnHeaderHeight(false), port.GetLineHeight() + 4);
    // The text width is cut to a whole number before the margin of 4 is added, not after.
    EXPECT_EQ(area.RowHeaderWidth(false), static_cast<int32_t>(port.TextWidth(nines)) + 4);
  }
}

// --- Displayed size ---

// A Talo area of 20 x 30 with stored column 15 and row 25, current cell
// (12, 3).
class DisplayedSizeTest : public ::testing::Test {
 protected:
  explicit DisplayedSizeTest(int32_t identifier = SheetArea::kTaloWindowId) : area_(nullptr, identifier) {
    area_.SetColumnCount(20, false);
    area_.SetRowCount(30, false);
    area_.SetKeepDisplayedCounts(true);
    // Giving column 15 and row 25 a size of their own creates their records; their neighbours have
    // none and follow the default size.
    area_.SetColumnWidth(50, 15, kRedrawNone);
    area_.SetRowHeight(40, 25, kRedrawNone);
    area_.SetCurrentCell(12, 3, false, kRedrawNone);
  }

  SheetArea area_;
};

// Past the displayed counts the grid calls everything hidden; a stored
// record there is hidden too, and no other record is made.
TEST_F(DisplayedSizeTest, ATaloAreaHidesWhatLiesPastTheCountsAndShowsItAgain) {
  area_.SetDisplayedSize(10, 20);
  EXPECT_EQ(area_.DisplayedColumnCount(), 10);
  EXPECT_EQ(area_.DisplayedRowCount(), 20);
  for (int32_t c = 11; c <= 16; ++c) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(area_.IsColumnVisible(c));
    EXPECT_EQ(area_.ColumnWidth(c, false), 0);
    EXPECT_EQ(area_.GetColumnRecord(c) != nullptr, c == 15);
  }
  ASSERT_NE(area_.GetColumnRecord(15), nullptr);
  EXPECT_FALSE(area_.GetColumnRecord(15)->visible);
  for (int32_t r = 21; r <= 26; ++r) {
    SCOPED_TRACE(r);
    EXPECT_FALSE(area_.IsRowVisible(r));
    EXPECT_EQ(area_.RowHeight(r, false), 0);
    EXPECT_EQ(area_.GetRowRecord(r) != nullptr, r == 25);
  }
  ASSERT_NE(area_.GetRowRecord(25), nullptr);
  EXPECT_FALSE(area_.GetRowRecord(25)->visible);
  // Column 12 now lies past the 10 displayed ones. Both coordinates go back to 1, although row 3
  // is still within the 20 displayed rows.
  EXPECT_EQ(area_.CurrentColumn(), 1);
  EXPECT_EQ(area_.CurrentRow(), 1);
  EXPECT_EQ(area_.DisplayedExtentRight(), area_.ColumnRight(10, true));
  EXPECT_EQ(area_.DisplayedExtentBottom(), area_.RowBottom(20, true));
  EXPECT_GT(area_.DisplayedExtentRight(), 0);
  EXPECT_GT(area_.DisplayedExtentBottom(), 0);

  // Growing again shows them; the records that only hid them go.
  area_.SetDisplayedSize(20, 30);
  for (int32_t c = 11; c <= 14; ++c) EXPECT_EQ(area_.GetColumnRecord(c), nullptr) << c;
  ASSERT_NE(area_.GetColumnRecord(15), nullptr);
  EXPECT_TRUE(area_.IsColumnVisible(15));
  // Hiding made the width read 0, yet the record kept its 50 and shows it again.
  EXPECT_EQ(area_.ColumnWidth(15, false), 50);
  for (int32_t r = 21; r <= 24; ++r) EXPECT_EQ(area_.GetRowRecord(r), nullptr) << r;
  EXPECT_EQ(area_.RowHeight(25, false), 40);
  EXPECT_EQ(area_.DisplayedExtentRight(), area_.ColumnRight(20, true));
  EXPECT_EQ(area_.DisplayedExtentBottom(), area_.RowBottom(30, true));
}

TEST_F(DisplayedSizeTest, ACurrentCellWithinTheCountsStays) {
  // The limits equal the current cell (12, 3), which pins the boundary: the last displayed column
  // and row still count as inside.
  area_.SetDisplayedSize(12, 3);
  EXPECT_EQ(area_.CurrentColumn(), 12);
  EXPECT_EQ(area_.CurrentRow(), 3);
}

class OtherAreaDisplayedSizeTest : public DisplayedSizeTest {
 protected:
  OtherAreaDisplayedSizeTest() : DisplayedSizeTest(2) {}
};

// Another area only takes the counts.
TEST_F(OtherAreaDisplayedSizeTest, OnlyTheCountsChange) {
  area_.SetDisplayedSize(10, 20);
  EXPECT_EQ(area_.DisplayedColumnCount(), 10);
  EXPECT_EQ(area_.DisplayedRowCount(), 20);
  EXPECT_EQ(area_.GetColumnRecord(11), nullptr);
  ASSERT_NE(area_.GetColumnRecord(15), nullptr);
  EXPECT_TRUE(area_.GetColumnRecord(15)->visible);
  ASSERT_NE(area_.GetRowRecord(25), nullptr);
  EXPECT_TRUE(area_.GetRowRecord(25)->visible);
  EXPECT_EQ(area_.CurrentColumn(), 12);
  // Cell (12, 3) stays current although column 12 is past the 10 displayed ones, and the extents
  // keep their starting value of 0, because here SetDisplayedSize does not work them out.
  EXPECT_EQ(area_.DisplayedExtentRight(), 0);
  EXPECT_EQ(area_.DisplayedExtentBottom(), 0);
}

}  // namespace
