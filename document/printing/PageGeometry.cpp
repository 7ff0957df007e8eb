/*
 * Turns a print record and a page setup into pixel measurements, and splits cell ranges into pages
 * with them. ComputePageGeometry comes first, since its available width and height are the limits
 * for both counting and banding. BuildWorkList then supplies the ranges, CountPages trims that
 * same list and totals its pages, and NextRowBand and NextColumnBand give the lines of one page at
 * a time. Title lines are passed over throughout, because their size is already off the available
 * size. Sums run in 64 bits and are clamped on the way back to 32.
 */
#include "document/printing/PageGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cells/CellRect.h"
#include "document/printing/PageGeometryPrivate.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "graphics/port/VBitmapPort.h"
#include "graphics/port/VGraphicsModule.h"
#include "host/VHostBridge.h"
#include "services/VPrintRecord.h"
#include "sheet/LineInfo.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"

namespace {

using page_geometry::Clamp32;
using page_geometry::kBlockSlack;

constexpr double kCentimetresPerInch = 2.54;
constexpr double kInchesPerCentimetre = 0.39370078740157477;
constexpr double kMillimetresPerCentimetre = 10.0;
constexpr double kCentimetresPerMillimetre = 0.1;
constexpr int64_t kHundredthsPerMillimetre = 100;
constexpr int32_t kFullScale = 100;
// The question asked before empty print ranges are printed.
constexpr int16_t kEmptyRangeQuestion = 21;

// Cuts toward zero: 793.7 gives 793. NaN gives 0, and the clamp comes before the cast because
// converting a double outside the 64-bit range is undefined.
int32_t Truncate(double value) {
  if (std::isnan(value)) return 0;
  return page_geometry::Clamp32(
      static_cast<int64_t>(std::clamp(std::trunc(value), -9.2e18, 9.2e18)));
}

// A line without an item, or with an item of another type, carries no break: dynamic_cast gives
// null for both.
bool CarriesBreak(VGridItem* item) {
  auto* line = dynamic_cast<LineInfo*>(item);
  return line != nullptr && line->DocumentMark() != 0;
}

// Ends past the grid, open ones included, come back to its counts.
void CutToGrid(SheetArea& area, VCellRange& range) {
  // A range wholly past the grid comes out with its last line before its first, so the loops over
  // it do nothing.
  range.firstColumn = std::max(range.firstColumn, 1);
  range.firstRow = std::max(range.firstRow, 1);
  range.lastColumn = std::min(range.lastColumn, area.ColumnCount());
  range.lastRow = std::min(range.lastRow, area.RowCount());
}

// The pages one direction of a range takes: a page opens before a line
// with a break mark (its first too) or one that would reach the available
// size.
template <typename Size, typename Break, typename Title>
int64_t CountAlong(int32_t first, int32_t last, int32_t available, Size size, Break marked,
                   Title title) {
  // Counting starts at 1, so a range without lines still takes a page, and a mark on the first
  // line makes it 2.
  int64_t pages = 1;
  int64_t used = 0;
  for (int32_t line = first; line <= last; ++line) {
    if (title(line)) continue;
    const int32_t own = size(line);
    // Reaching the available size already opens a page, unlike the walk that draws breaks on
    // screen. With 1084 available and rows of 700, 369 and 15, the third would bring 1069 to
    // exactly 1084, so it goes to page 2.
    if (marked(line) || used + own >= available) {
      ++pages;
      used = own;
    } else {
      used += own;
    }
  }
  return pages;
}

// The band from `from`: its first line whatever its size or mark, then the
// lines that carry no mark and keep the band below the available size.
template <typename Size, typename Break, typename Title>
bool NextBand(int32_t from, int32_t last, int32_t available, Size size, Break marked, Title title,
              PageBand& band) {
  // Title lines at the start are passed over, so the band may begin after `from`. When nothing
  // else is left the result is false and the band keeps its old values.
  int32_t line = std::max(from, 1);
  while (line <= last && title(line)) ++line;
  if (line > last) return false;
  // Taking the first line unconditionally means a line larger than the page still gets a band, and
  // a caller that goes on from band.last + 1 always advances.
  int64_t used = size(line);
  band.first = line;
  band.last = line;
  for (++line; line <= last; ++line) {
    // Titles inside the band add nothing to its size, though they may lie between its first and
    // last line.
    if (title(line)) continue;
    if (marked(line)) break;
    const int32_t own = size(line);
    if (used + own >= available) break;
    used += own;
    band.last = line;
  }
  band.size = Clamp32(used);
  return true;
}

}  // namespace

namespace page_geometry {

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Divides the zoom out of a heading's size and cuts the fraction: 20 at a zoom of 1.5 gives 13.
// The negated test also catches NaN, so a zoom that cannot divide leaves the size as it is.
int32_t HeadingOnPaper(SheetArea& area, int32_t size) {
  const double zoom = area.GetZoom();
  if (!(zoom > 0.0)) return size;
  return Truncate(size / zoom);
}

bool RowBreak(SheetArea& area, int32_t row) { return CarriesBreak(area.GetRowItem(row)); }

bool ColumnBreak(SheetArea& area, int32_t column) {
  return CarriesBreak(area.GetColumnItem(column));
}

int32_t TitleRowsHeight(SheetArea& area, const PageSetup& setup) {
  // A first title row of 0 means there are no title rows; the loop is held to the grid whatever
  // the setup says.
  if (setup.FirstTitleRow() == 0) return 0;
  const int32_t last = std::min(setup.LastTitleRow(), area.RowCount());
  int64_t height = 0;
  for (int32_t row = std::max(setup.FirstTitleRow(), 1); row <= last; ++row) {
    height += area.RowHeight(row, false);
  }
  return Clamp32(height);
}

int32_t TitleColumnsWidth(SheetArea& area, const PageSetup& setup) {
  if (setup.FirstTitleColumn() == 0) return 0;
  const int32_t last = std::min(setup.LastTitleColumn(), area.ColumnCount());
  int64_t width = 0;
  for (int32_t column = std::max(setup.FirstTitleColumn(), 1); column <= last; ++column) {
    width += area.ColumnWidth(column, false);
  }
  return Clamp32(width);
}

void HeaderFooterHeights(SheetArea& area, const PageSetup& setup, int32_t& header,
                         int32_t& footer) {
  // The heights are measured on a temporary bitmap port, so no printer port has to be open.
  VBitmapPort measure;
  header = setup.HeaderHeight(area, measure);
  footer = setup.FooterHeight(area, measure);
}

}  // namespace page_geometry

namespace page_units {

int32_t ToRecord(int32_t pixels, int32_t resolution) {
  if (resolution <= 0) return 0;
  const double millimetres =
      std::trunc(pixels * kCentimetresPerInch / resolution * kMillimetresPerCentimetre + 0.5);
  return Clamp32(static_cast<int64_t>(millimetres) * kHundredthsPerMillimetre);
}

int32_t PaperPixels(int32_t value, int32_t resolution) {
  // Whole millimetres, rounded at the half.
  const int64_t millimetres =
      (int64_t{value} + kHundredthsPerMillimetre / 2) / kHundredthsPerMillimetre;
  // At 96 pixels an inch, 21000 is 210 mm, or 793.7 pixels, cut to 793. The rounding before it
  // makes 1049 count as 10 mm and 1050 as 11.
  return Truncate(static_cast<double>(resolution) * static_cast<double>(millimetres) *
                  kCentimetresPerMillimetre * kInchesPerCentimetre);
}

// One pixel is added to make up for the cut fraction: 400 is 4 mm, or 15.1 pixels, and gives 16.
int32_t MarginPixels(int32_t value, int32_t resolution) {
  return Clamp32(int64_t{PaperPixels(value, resolution)} + 1);
}

// The inverse of the percentage: 50 gives 2.0 and 200 gives 0.5. Zero and negative scales count as
// full size, which also avoids dividing by zero.
double ScaleFactor(int32_t scale) {
  if (scale <= 0 || scale == kFullScale) return 1.0;
  return static_cast<double>(kFullScale) / scale;
}

}  // namespace page_units

PageGeometry ComputePageGeometry(SheetArea& area, VPrintRecord& record) {
  const int32_t resolution = GetScreenResolutionX();
  PageSetup& setup = area.GetPageSetup();
  PageGeometry g;
  g.factor = page_units::ScaleFactor(record.GetScale());

  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  record.GetPaperSize(&paperWidth, &paperHeight);
  g.paperWidth = page_units::PaperPixels(paperWidth, resolution);
  g.paperHeight = page_units::PaperPixels(paperHeight, resolution);
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  record.GetMargins(&left, &top, &right, &bottom);
  g.recordLeft = page_units::MarginPixels(left, resolution);
  g.recordTop = page_units::MarginPixels(top, resolution);
  g.recordRight = page_units::MarginPixels(right, resolution);
  g.recordBottom = page_units::MarginPixels(bottom, resolution);

  // Only the setup's margin is multiplied by the factor. At a scale of 50 a setup margin of 20
  // counts as 40 and beats a record margin of 16.
  auto larger = [&](int32_t recordMargin, int16_t setupMargin) {
    return Truncate(std::max(static_cast<double>(recordMargin), setupMargin * g.factor));
  };
  g.left = larger(g.recordLeft, setup.LeftMargin());
  g.top = larger(g.recordTop, setup.TopMargin());
  g.right = larger(g.recordRight, setup.RightMargin());
  g.bottom = larger(g.recordBottom, setup.BottomMargin());

  g.rightEdge = Clamp32(int64_t{g.paperWidth} - g.right);
  g.printableWidth = Clamp32(int64_t{g.paperWidth} - g.right - g.left);
  // Half the printable width from the left margin, so unequal margins move the centre. For paper
  // of 793 with margins of 16 it is 16 + 380 = 396.
  g.centreX = Clamp32(int64_t{g.left} + (g.printableWidth >> 1));

  g.titleColumnsWidth = page_geometry::TitleColumnsWidth(area, setup);
  g.titleRowsHeight = page_geometry::TitleRowsHeight(area, setup);
  if (setup.PrintsHeadings()) {
    g.rowHeadingsWidth = page_geometry::HeadingOnPaper(area, area.RowHeaderWidth(false));
    g.columnHeadingsHeight = page_geometry::HeadingOnPaper(area, area.ColumnHeaderHeight(false));
  }
  page_geometry::HeaderFooterHeights(area, setup, g.headerHeight, g.footerHeight);
  // Everything that shares the page with the cells is taken off here, so the band and count
  // functions compare plain line sizes with the result.
  g.availableWidth =
      Clamp32(int64_t{g.printableWidth} - kBlockSlack - g.titleColumnsWidth - g.rowHeadingsWidth);
  g.availableHeight =
      Clamp32(int64_t{g.paperHeight} -
              (int64_t{g.footerHeight} + g.headerHeight + g.bottom + g.top + kBlockSlack) -
              g.titleRowsHeight - g.columnHeadingsHeight);
  return g;
}

bool IsTitleRow(const PageSetup& setup, int32_t row) {
  return setup.FirstTitleRow() != 0 && row >= setup.FirstTitleRow() && row <= setup.LastTitleRow();
}

bool IsTitleColumn(const PageSetup& setup, int32_t column) {
  return setup.FirstTitleColumn() != 0 && column >= setup.FirstTitleColumn() &&
         column <= setup.LastTitleColumn();
}

// Fills the list with the setup's print ranges in their order or, without any, with one range from
// the first cell to the end of the content. False means there are neither print ranges nor
// content; print ranges give true even when their cells are empty.
bool BuildWorkList(SheetArea& area, std::vector<VCellRange>& ranges, bool& wholeContent) {
  ranges.clear();
  wholeContent = false;
  CellRectList& printRanges = area.GetPageSetup().GetPrintRanges();
  for (int32_t i = 1; i <= printRanges.Count(); ++i) {
    VCellRange range;
    printRanges.GetAt(i).ToCellRange(range);
    ranges.push_back(range);
  }
  if (ranges.empty()) {
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    area.GetContentExtent(lastColumn, lastRow, nullptr);
    if (lastColumn <= 0 || lastRow <= 0) return false;
    ranges.emplace_back(1, 1, lastColumn, lastRow);
    wholeContent = true;
  }
  for (VCellRange& range : ranges) CutToGrid(area, range);
  return true;
}

// Changes the caller's list as well as counting: ranges are cut to the grid, perhaps to their
// content, and empty ones may be removed. Bands should be taken from the list as it stands
// afterwards.
int32_t CountPages(SheetArea& area, const PageGeometry& geometry, std::vector<VCellRange>& ranges,
                   bool wholeContent) {
  const PageSetup& setup = area.GetPageSetup();
  const bool cutToUsed = wholeContent || setup.IsCompact();
  bool asked = false;
  bool leaveEmptyOut = false;
  std::vector<size_t> leftOut;
  int64_t total = 0;
  for (size_t i = 0; i < ranges.size(); ++i) {
    VCellRange& range = ranges[i];
    CutToGrid(area, range);
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    // An empty range leaves both values at 0 and is treated like one without content.
    if (!range.IsEmpty()) area.GetContentExtent(lastColumn, lastRow, &range);
    if (lastColumn <= 0 || lastRow <= 0) {
      // The question comes up at the first empty range only, and its answer holds for the others.
      // If the user confirms, empty ranges are counted at their full size.
      if (!asked) {
        asked = true;
        leaveEmptyOut = !VHostBridge::ConfirmResourceString(
            GetPlugInResourceFile(), SheetArea::kPackageTexts, kEmptyRangeQuestion);
      }
      if (leaveEmptyOut) {
        leftOut.push_back(i);
        continue;
      }
    } else if (cutToUsed) {
      // Only the far ends move in; empty lines before the content still count.
      range.lastColumn = std::min(range.lastColumn, lastColumn);
      range.lastRow = std::min(range.lastRow, lastRow);
    }
    const int64_t rowPages = CountAlong(
        range.firstRow, range.lastRow, geometry.availableHeight,
        [&](int32_t row) { return area.RowHeight(row, false); },
        [&](int32_t row) { return page_geometry::RowBreak(area, row); },
        [&](int32_t row) { return IsTitleRow(setup, row); });
    const int64_t columnPages = CountAlong(
        range.firstColumn, range.lastColumn, geometry.availableWidth,
        [&](int32_t column) { return area.ColumnWidth(column, false); },
        [&](int32_t column) { return page_geometry::ColumnBreak(area, column); },
        [&](int32_t column) { return IsTitleColumn(setup, column); });
    // Each band of rows is paired with each band of columns, so 2 down and 2 across make 4 pages.
    total += rowPages * columnPages;
  }
  // Erasing from the back keeps the remaining indices valid, as they were collected in ascending
  // order.
  for (auto it = leftOut.rbegin(); it != leftOut.rend(); ++it) {
    ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(*it));
  }
  return Clamp32(total);
}

bool NextRowBand(SheetArea& area, const PageGeometry& geometry, int32_t from, int32_t last,
                 PageBand& band) {
  const PageSetup& setup = area.GetPageSetup();
  return NextBand(
      from, std::min(last, area.RowCount()), geometry.availableHeight,
      [&](int32_t row) { return area.RowHeight(row, false); },
      [&](int32_t row) { return page_geometry::RowBreak(area, row); },
      [&](int32_t row) { return IsTitleRow(setup, row); }, band);
}

bool NextColumnBand(SheetArea& area, const PageGeometry& geometry, int32_t from, int32_t last,
                    PageBand& band) {
  const PageSetup& setup = area.GetPageSetup();
  return NextBand(
      from, std::min(last, area.ColumnCount()), geometry.availableWidth,
      [&](int32_t column) { return area.ColumnWidth(column, false); },
      [&](int32_t column) { return page_geometry::ColumnBreak(area, column); },
      [&](int32_t column) { return IsTitleColumn(setup, column); }, band);
}
