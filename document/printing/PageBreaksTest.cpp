#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/printing/PageGeometry.h"
#include "graphics/port/VDibPort.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "testing/PrintFixture.h"

namespace page_breaks_test {

namespace {

using print_testing::PrintFixture;

constexpr int32_t kRowHeight = 15;
constexpr int32_t kColumnWidth = 80;
// A4 at 96 pixels an inch less margins of 16 and the 6 around the block.
constexpr int32_t kAvailableWidth = 755;
constexpr int32_t kAvailableHeight = 1084;
constexpr int32_t kPortWidth = 900;
constexpr int32_t kPortHeight = 1200;
// The probes stay clear of the lines across them.
constexpr int32_t kProbeStart = 5;
constexpr int32_t kProbeExtent = 690;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Column 1 and column 2 fill the available width exactly, as rows 1 to 3
// fill the available height: printing moves column 2 (row 3) to the next
// page, the screen keeps it and breaks before column 3 (row 4).
class PageBreaksTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    SetDefaultRowHeight(kRowHeight);
    SetDefaultColumnWidth(kColumnWidth);
    SetColumnWidth(1, 700);
    SetColumnWidth(2, kAvailableWidth - 700);
    SetRowHeight(1, 700);
    SetRowHeight(2, kAvailableHeight - 700 - kRowHeight);
  }

  /// The breaks drawn over the area's top left corner on white.
  void Draw(VDibPort& port) {
    port.SetPaintColorRGB(kWhite);
    port.PaintRect(0, 0, kPortWidth, kPortHeight);
    Area().DrawPageBreaks(port, 0, 0, kPortWidth, kPortHeight, false);
  }

  /// Whether any pixel of columns x - 1 .. x + 1 is black, above the
  /// horizontal lines.
  static bool BlackAtColumn(VDibPort& port, int32_t x) {
    for (int32_t y = 0; y < kProbeExtent; ++y) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        if (port.GetPixel(x + dx, y) == kBlack) return true;
      }
    }
    return false;
  }
  /// The same for rows y - 1 .. y + 1, left of the vertical ones.
  static bool BlackAtRow(VDibPort& port, int32_t y) {
    for (int32_t x = kProbeStart; x < kProbeExtent; ++x) {
      for (int32_t dy = -1; dy <= 1; ++dy) {
        if (port.GetPixel(x, y + dy) == kBlack) return true;
      }
    }
    return false;
  }
};

TEST_F(PageBreaksTest, TheScreenKeepsWhatFillsThePageExactly) {
  const PageGeometry geometry = ComputePageGeometry(Area(), Record());
  PageBand band;
  ASSERT_TRUE(NextColumnBand(Area(), geometry, 1, 3, band));
  EXPECT_EQ(band.last, 1) << "printing puts column 2 on the next page";
  ASSERT_TRUE(NextRowBand(Area(), geometry, 1, 4, band));
  EXPECT_EQ(band.last, 2) << "and row 3";
  PutText(2, 3, "x");
  std::vector<VCellRange> ranges;
  bool wholeContent = false;
  ASSERT_TRUE(BuildWorkList(Area(), ranges, wholeContent));
  EXPECT_EQ(CountPages(Area(), geometry, ranges, wholeContent), 4) << "2 across, 2 down";

  // A range that starts further on changes nothing: the screen walks from
  // column and row 1.
  AddPrintRange(2, 2, 10, 10);
  Area().TogglePageBreaks();
  EXPECT_TRUE(Area().ShowsPageBreaks());
  VDibPort port(kPortWidth, kPortHeight, 32);
  Draw(port);
  EXPECT_FALSE(BlackAtColumn(port, 700)) << "no line before column 2";
  EXPECT_TRUE(BlackAtColumn(port, kAvailableWidth)) << "the line before column 3";
  EXPECT_FALSE(BlackAtColumn(port, kAvailableWidth + kColumnWidth));
  EXPECT_FALSE(BlackAtRow(port, 1069)) << "no line before row 3";
  EXPECT_TRUE(BlackAtRow(port, kAvailableHeight)) << "the line before row 4";
}

TEST_F(PageBreaksTest, NothingIsDrawnWhileTheOptionIsOff) {
  Area().ClearChanged();
  Area().TogglePageBreaks();
  EXPECT_TRUE(Area().IsChanged()) << "the window redraws";
  Area().TogglePageBreaks();
  EXPECT_FALSE(Area().ShowsPageBreaks());
  VDibPort port(kPortWidth, kPortHeight, 32);
  Draw(port);
  EXPECT_FALSE(BlackAtColumn(port, kAvailableWidth));
  EXPECT_FALSE(BlackAtRow(port, kAvailableHeight));
}

// A mark breaks the screen's page as it breaks the printed one, before the
// first column too.
TEST_F(PageBreaksTest, MarkedColumnsAndRowsBreakOnScreen) {
  MarkColumnBreak(1);
  MarkColumnBreak(4);
  MarkRowBreak(3);
  Area().SetShowPageBreaks(true);
  VDibPort port(kPortWidth, kPortHeight, 32);
  Draw(port);
  EXPECT_TRUE(BlackAtColumn(port, 1)) << "column 1's left edge, at x 0";
  EXPECT_TRUE(BlackAtColumn(port, kAvailableWidth + kColumnWidth));
  EXPECT_TRUE(BlackAtRow(port, 1069));
}

}  // namespace

}  // namespace page_breaks_test
