#include "document/printing/PageGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cells/CellRect.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/VCellRange.h"
#include "services/VWinPrintRecord.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"
#include "testing/PlainText.h"
#include "testing/PrintFixture.h"

namespace page_geometry_test {

namespace {

using print_testing::PrintFixture;

constexpr int32_t kRowHeight = 15;
constexpr int32_t kColumnWidth = 80;
// A4 at 96 pixels an inch, less the margins of 16 and the 6 around the block.
constexpr int32_t kAvailableWidth = 755;
constexpr int32_t kAvailableHeight = 1084;

class PageGeometryTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    SetDefaultRowHeight(kRowHeight);
    SetDefaultColumnWidth(kColumnWidth);
  }

  PageGeometry Geometry() { return ComputePageGeometry(Area(), Record()); }

  /// Text in column 1 of rows first..last.
  void FillColumn(int32_t first, int32_t last) {
    for (int32_t row = first; row <= last; ++row) PutText(1, row, "x");
  }

  int32_t Count(std::vector<VCellRange>& ranges) {
    bool wholeContent = false;
    if (!BuildWorkList(Area(), ranges, wholeContent)) return -1;
    return CountPages(Area(), Geometry(), ranges, wholeContent);
  }

  /// The row bands printing draws for rows first..last, as (first, last).
  std::vector<std::pair<int32_t, int32_t>> RowBands(int32_t first, int32_t last) {
    const PageGeometry geometry = Geometry();
    std::vector<std::pair<int32_t, int32_t>> bands;
    PageBand band;
    for (int32_t from = first; NextRowBand(Area(), geometry, from, last, band);
         from = band.last + 1) {
      bands.emplace_back(band.first, band.last);
    }
    return bands;
  }
};

/// A record whose scale is whatever the test says, even what the record
/// itself would refuse.
class ScaledRecord : public VWinPrintRecord {
 public:
  explicit ScaledRecord(int16_t scale) : scale_(scale) { SetMargins(0, 0, 0, 0); }
  int16_t GetScale() override { return scale_; }

 private:
  int16_t scale_;
};

TEST_F(PageGeometryTest, UnitsGoBetweenTheRecordAndThePixelsOfTheScreen) {
  EXPECT_EQ(page_units::PaperPixels(21000, 96), 793);
  EXPECT_EQ(page_units::PaperPixels(29700, 96), 1122);
  EXPECT_EQ(page_units::PaperPixels(29649, 96), 1118) << "296.49 mm is 296 whole millimetres";
  EXPECT_EQ(page_units::PaperPixels(29650, 96), 1122) << "296.5 mm rounds up";
  EXPECT_EQ(page_units::MarginPixels(0, 96), 1) << "a margin is one pixel more";
  EXPECT_EQ(page_units::MarginPixels(1000, 96), 38);
  EXPECT_EQ(page_units::PaperPixels(21000, 120), 992) << "the resolution given";
  // 16 pixels are 4.23 mm, kept as 4 whole millimetres; back they are 15.
  EXPECT_EQ(page_units::ToRecord(16, 96), 400);
  EXPECT_EQ(page_units::PaperPixels(page_units::ToRecord(16, 96), 96), 15);
  EXPECT_EQ(page_units::ToRecord(18, 96), 500) << "4.76 mm rounds to 5";
  EXPECT_EQ(page_units::ToRecord(16, 0), 0);

  EXPECT_DOUBLE_EQ(page_units::ScaleFactor(100), 1.0);
  EXPECT_DOUBLE_EQ(page_units::ScaleFactor(50), 2.0);
  EXPECT_DOUBLE_EQ(page_units::ScaleFactor(200), 0.5);
  EXPECT_DOUBLE_EQ(page_units::ScaleFactor(0), 1.0) << "no division by zero";
  EXPECT_DOUBLE_EQ(page_units::ScaleFactor(-20), 1.0);
}

// The printer's coordinates are the screen's: what the record's port draws
// shows in the log where it was drawn, page by page.
TEST_F(PageGeometryTest, ThePrinterDrawsInScreenPixels) {
  VWinPrintRecord& record = Record();
  record.SetFromPage(1);
  record.SetToPage(2);
  VGraphicsPort* port = record.OpenPrinterPort(nullptr);
  ASSERT_NE(port, nullptr);
  port->DrawLine(10, 20, 300, 20);
  port->MoveTo(40, 50);
  VUniHandleString text = plain_text::Text("Sheet");
  port->DrawText(text);
  ASSERT_TRUE(record.NextPage());
  port->MoveTo(7, 8);
  port->DrawText(text);
  record.EndDocument();

  const auto pages = PrintedPages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].lines, (std::vector<print_testing::Line>{{10, 20, 300, 20}}));
  ASSERT_EQ(pages[0].Runs(u"Sheet").size(), 1u);
  EXPECT_EQ(pages[0].Runs(u"Sheet")[0].x, 40);
  EXPECT_EQ(pages[0].Runs(u"Sheet")[0].y, 50);
  ASSERT_EQ(pages[1].texts.size(), 1u);
  EXPECT_EQ(pages[1].texts[0].x, 7);
  EXPECT_EQ(pages[1].texts[0].y, 8);
  EXPECT_TRUE(pages[1].lines.empty());
}

TEST_F(PageGeometryTest, AnA4PageKeepsTheMarginsOfThePageSetup) {
  const PageGeometry g = Geometry();
  EXPECT_EQ(g.paperWidth, 793);
  EXPECT_EQ(g.paperHeight, 1122);
  EXPECT_EQ(g.recordLeft, 1) << "record margins 0 are 1 pixel";
  EXPECT_EQ(g.recordBottom, 1);
  EXPECT_EQ(g.left, 16);
  EXPECT_EQ(g.top, 16);
  EXPECT_EQ(g.right, 16);
  EXPECT_EQ(g.bottom, 16);
  EXPECT_EQ(g.rightEdge, 777);
  EXPECT_EQ(g.printableWidth, 761);
  EXPECT_EQ(g.centreX, 16 + 380);
  EXPECT_EQ(g.headerHeight, 0);
  EXPECT_EQ(g.footerHeight, 0);
  EXPECT_EQ(g.availableWidth, kAvailableWidth);
  EXPECT_EQ(g.availableHeight, kAvailableHeight);

  int32_t width = 0;
  int32_t height = 0;
  Area().PaperSizeInPixels(width, height);
  EXPECT_EQ(width, 793);
  EXPECT_EQ(height, 1122);
  Area().PrintableSizeInPixels(width, height);
  EXPECT_EQ(width, kAvailableWidth);
  EXPECT_EQ(height, kAvailableHeight);
}

// What a page holds besides cells comes off the available size: title rows
// and columns, the headings at full size, the header and the footer.
TEST_F(PageGeometryTest, TitlesHeadingsHeaderAndFooterTakeTheirRoom) {
  PageSetup& setup = SheetPageSetup();
  setup.SetTitleRows(2, 3);
  SetRowHeight(3, 40);
  setup.SetTitleColumns(1, 1);
  SetColumnWidth(1, 100);
  setup.SetPrintsHeadings(true);
  Area().SetZoom(2.0);
  Area().SetRowHeaderWidth(50);
  Area().SetColumnHeaderHeight(31);
  VUniHandleString text = plain_text::Text("#p");
  setup.SetHeaderLeft(&text);
  setup.SetFooterRight(&text);

  const PageGeometry g = Geometry();
  EXPECT_GT(g.headerHeight, 0);
  EXPECT_EQ(g.footerHeight, g.headerHeight) << "both in the page setup's font";
  EXPECT_EQ(g.titleRowsHeight, kRowHeight + 40);
  EXPECT_EQ(g.titleColumnsWidth, 100);
  EXPECT_EQ(g.rowHeadingsWidth, 25) << "50 at a zoom of 2";
  EXPECT_EQ(g.columnHeadingsHeight, 15) << "31 / 2, truncated";
  EXPECT_EQ(g.availableWidth, kAvailableWidth - 100 - 25);
  EXPECT_EQ(g.availableHeight,
            kAvailableHeight - g.headerHeight - g.footerHeight - (kRowHeight + 40) - 15);
}

// At 50 % the page setup's margins count double against the record's; a
// scale of 0 or less is full size.
TEST_F(PageGeometryTest, TheScaleMultipliesThePageSetupMarginsOnly) {
  struct Case {
    int16_t scale;
    int32_t recordLeft;  // hundredths of a millimetre
    int32_t left;
  };
  const Case cases[] = {
      {50, 0, 32},     // max(1, 16 x 2)
      {50, 1000, 38},  // the record's 10 mm are more
      {0, 0, 16},
      {-5, 0, 16},
      {200, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    ScaledRecord record(c.scale);
    record.SetMargins(c.recordLeft, 0, 0, 0);
    const PageGeometry g = ComputePageGeometry(Area(), record);
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.right, c.left == 38 ? 32 : c.left);
    EXPECT_EQ(g.paperWidth, 793) << "the record's paper as it answers it";
  }
}

// One used column of rows; the count opens a page before a first row that
// is too tall or carries a mark, the drawn bands do not.
TEST_F(PageGeometryTest, PagesAreCountedAndBandedDown) {
  struct Case {
    const char* name;
    int32_t rows;
    int32_t tallRow;  // 0: none
    int32_t markedRow;
    int32_t count;
    std::vector<std::pair<int32_t, int32_t>> bands;
  };
  const std::vector<Case> cases = {
      {"100 rows: 72 a page", 100, 0, 0, 2, {{1, 72}, {73, 100}}},
      {"a tall first row", 73, 1, 0, 3, {{1, 1}, {2, 73}}},
      {"a mark on the first row", 100, 0, 1, 3, {{1, 72}, {73, 100}}},
      {"a mark inside", 100, 0, 30, 2, {{1, 29}, {30, 100}}},
      {"a tall row inside", 100, 50, 0, 3, {{1, 49}, {50, 50}, {51, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    FillColumn(1, c.rows);
    if (c.tallRow) SetRowHeight(c.tallRow, 2000);
    if (c.markedRow) MarkRowBreak(c.markedRow);
    std::vector<VCellRange> ranges;
    EXPECT_EQ(Count(ranges), c.count);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], VCellRange(1, 1, 1, c.rows)) << "the used content";
    EXPECT_EQ(RowBands(1, c.rows), c.bands);
  }
}

// A column exactly as wide as what is left of the available width goes to
// the next page; so does one with a mark, but not the first.
TEST_F(PageGeometryTest, ColumnBandsStayBelowTheAvailableWidth) {
  SetColumnWidth(1, 700);
  SetColumnWidth(2, kAvailableWidth - 700);
  SetColumnWidth(3, 699);
  MarkColumnBreak(1);
  MarkColumnBreak(4);
  const PageGeometry geometry = Geometry();
  PageBand band;
  ASSERT_TRUE(NextColumnBand(Area(), geometry, 1, 5, band));
  EXPECT_EQ(band.first, 1);
  EXPECT_EQ(band.last, 1);
  EXPECT_EQ(band.size, 700);
  ASSERT_TRUE(NextColumnBand(Area(), geometry, 2, 5, band));
  EXPECT_EQ(band.last, 3) << "55 + 699 stays below 755";
  ASSERT_TRUE(NextColumnBand(Area(), geometry, 4, 5, band));
  EXPECT_EQ(band.first, 4);
  EXPECT_EQ(band.last, 5);
  EXPECT_FALSE(NextColumnBand(Area(), geometry, 6, 5, band));

  PutText(5, 1, "x");
  std::vector<VCellRange> ranges;
  EXPECT_EQ(Count(ranges), 4) << "the mark on column 1 opens a page of its own in the count";
}

// Title rows repeat on every page: the bands skip them, and they take
// their height from every page.
TEST_F(PageGeometryTest, BandsLeaveTheTitleRowsOut) {
  SheetPageSetup().SetTitleRows(1, 2);
  FillColumn(1, 100);
  // 1084 - 30: 70 rows a page.
  EXPECT_EQ(RowBands(1, 100), (std::vector<std::pair<int32_t, int32_t>>{{3, 72}, {73, 100}}));
  std::vector<VCellRange> ranges;
  EXPECT_EQ(Count(ranges), 2);
  EXPECT_EQ(RowBands(1, 2), (std::vector<std::pair<int32_t, int32_t>>{})) << "titles only";
}

TEST_F(PageGeometryTest, RangesAreCutToTheGrid) {
  PutText(1, 1, "x");
  AddPrintRange(1, 1, 300, 9000);
  std::vector<VCellRange> cut;
  const int32_t count = Count(cut);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0], VCellRange(1, 1, kColumns, kRows));

  SheetPageSetup().GetPrintRanges().RemoveAll(false);
  AddPrintRange(1, 1, kColumns, kRows);
  std::vector<VCellRange> exact;
  EXPECT_EQ(Count(exact), count);

  SheetPageSetup().GetPrintRanges().RemoveAll(false);
  AddPrintRange(2, 3, kCellRectOpenEnd, kCellRectOpenEnd);
  std::vector<VCellRange> open;
  bool wholeContent = true;
  ASSERT_TRUE(BuildWorkList(Area(), open, wholeContent));
  EXPECT_FALSE(wholeContent);
  EXPECT_EQ(open, (std::vector<VCellRange>{VCellRange(2, 3, kColumns, kRows)}));
}

TEST_F(PageGeometryTest, NothingToPrintWithoutARangeOrAUsedCell) {
  std::vector<VCellRange> ranges;
  bool wholeContent = true;
  EXPECT_FALSE(BuildWorkList(Area(), ranges, wholeContent));
  EXPECT_TRUE(ranges.empty());
}

// The compact flag cuts a range to its used cells, as the used content is.
TEST_F(PageGeometryTest, TheCompactFlagCutsARangeToItsUsedCells) {
  FillColumn(1, 100);
  PutText(2, 50, "x");
  AddPrintRange(1, 1, 5, 1000);
  std::vector<VCellRange> ranges;
  EXPECT_EQ(Count(ranges), 14) << "1000 rows of 15, 72 a page";
  EXPECT_EQ(ranges[0], VCellRange(1, 1, 5, 1000));
  SheetPageSetup().SetCompact(true);
  EXPECT_EQ(Count(ranges), 2);
  EXPECT_EQ(ranges[0], VCellRange(1, 1, 2, 100));
}

// The question is asked at the first empty range; "no" leaves that one and
// every later empty one out of the count and the list.
TEST_F(PageGeometryTest, EmptyRangesAreAskedAboutOnce) {
  struct Case {
    bool answer;
    int32_t count;
    std::vector<VCellRange> kept;
  };
  const Case cases[] = {
      {false, 3, {VCellRange(1, 1, 1, 100), VCellRange(1, 200, 1, 210)}},
      {true,
       5,
       {VCellRange(1, 1, 1, 100), VCellRange(3, 1, 3, 10), VCellRange(1, 200, 1, 210),
        VCellRange(4, 1, 4, 10)}},
  };
  VUniStr255 question;
  question.LoadFromStringList(*GetPlugInResourceFile(), SheetArea::kPackageTexts, 21, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    StartOver();
    FillColumn(1, 100);
    FillColumn(200, 210);
    AddPrintRange(1, 1, 1, 100);
    AddPrintRange(3, 1, 3, 10);
    AddPrintRange(1, 200, 1, 210);
    AddPrintRange(4, 1, 4, 10);
    AnswerQuestion(c.answer);
    const size_t asked = Questions().size();
    std::vector<VCellRange> ranges;
    EXPECT_EQ(Count(ranges), c.count);
    EXPECT_EQ(ranges, c.kept);
    ASSERT_EQ(Questions().size(), asked + 1);
    EXPECT_EQ(Questions().back(), plain_text::Narrow(question));
  }
}

}  // namespace

}  // namespace page_geometry_test
