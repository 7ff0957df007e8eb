/*
 * Works out where printed pages would break on the sheet and draws those places as grey lines,
 * from the print record's paper size and margins turned into screen pixels. DrawPageBreaks takes
 * titles, header and footer off the printable size, then runs the same walk once over the columns
 * and once over the rows. The walk fills its pages with unzoomed sizes and places its lines with
 * zoomed ones. The size methods go through PrintRecord, so merely asking for a size can create the
 * record.
 */
#include <algorithm>
#include <cstdint>
#include <limits>

#include "document/printing/PageGeometry.h"
#include "document/printing/PageGeometryPrivate.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "services/VWinPrintRecord.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"

namespace {

using page_geometry::Clamp32;
using page_geometry::kBlockSlack;

constexpr int32_t kBreakLineWidth = 3;
constexpr int32_t kGreyPattern = 3;
constexpr int32_t kSolidPattern = 5;
constexpr uint32_t kBlack = 0x000000;

/// The record's scaled margins in pixels, each against the page setup's.
struct ScreenMargins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// Each side takes the larger of the two pixel values, so a setup margin narrower than the record's
// has no effect. A record margin of 400 at 96 pixels an inch becomes 16: a setup margin of 10
// leaves it at 16, one of 20 replaces it.
ScreenMargins LargerMargins(VPrintRecord& record, const PageSetup& setup) {
  const int32_t resolution = GetScreenResolutionX();
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  record.GetPhysicalMargins(&left, &top, &right, &bottom);
  ScreenMargins m;
  m.left = std::max<int32_t>(page_units::MarginPixels(left, resolution), setup.LeftMargin());
  m.top = std::max<int32_t>(page_units::MarginPixels(top, resolution), setup.TopMargin());
  m.right = std::max<int32_t>(page_units::MarginPixels(right, resolution), setup.RightMargin());
  m.bottom = std::max<int32_t>(page_units::MarginPixels(bottom, resolution), setup.BottomMargin());
  return m;
}

// One direction of the on-screen walk: from line 1 on, a line that is not a
// title opens a page when it carries a mark or no longer fits; the line at
// its start is drawn when it lies inside [from, to]. Title lines only move
// the position.
void WalkBreaks(int32_t count, int64_t start, int32_t from, int32_t to, int64_t available,
                auto paperSize, auto screenSize, auto marked, auto title, auto draw) {
  // Position counts screen pixels and used counts paper pixels; the two must stay apart, or
  // zooming would change how much fits on a page.
  int64_t position = start;
  int64_t used = 0;
  for (int32_t line = 1; line <= count; ++line) {
    // Lines before `from` are still walked, since where a page opens depends on what the earlier
    // lines filled; past `to` nothing more can show.
    if (position > to) return;
    // The titles' size is already off `available`, so adding it to `used` would count it twice. A
    // mark on a title line has no effect.
    if (!title(line)) {
      const int32_t own = paperSize(line);
      // A line that fills the page exactly stays on it. With 755 available and sizes 700, 55 and
      // 80, the second gives 755 and stays, and the third would give 835, so the break is drawn at
      // 755.
      if (marked(line) || available < used + own) {
        used = own;
        if (position >= from) draw(Clamp32(position));
      } else {
        used += own;
      }
    }
    position += screenSize(line);
  }
}

}  // namespace

// The area owns the record, and the reference is good only while the area keeps that same record.
VWinPrintRecord& SheetArea::PrintRecord() {
  if (!printRecord_) printRecord_ = std::make_unique<VWinPrintRecord>();
  return *printRecord_;
}

void SheetArea::DrawPageBreaks(VGraphicsPort& port, int32_t left, int32_t top, int32_t width,
                               int32_t height, bool zoomed) {
  if (!ShowsPageBreaks()) return;
  const PageSetup& setup = pageSetup_;
  // The printable size less what every page repeats: titles, header, footer.
  int32_t printableWidth = 0;
  int32_t printableHeight = 0;
  PrintableSizeInPixels(printableWidth, printableHeight);
  int32_t headerHeight = 0;
  int32_t footerHeight = 0;
  page_geometry::HeaderFooterHeights(*this, setup, headerHeight, footerHeight);
  // Headings are not taken off here, because PrintableSizeInPixels has already done so.
  const int64_t availableWidth =
      int64_t{printableWidth} - page_geometry::TitleColumnsWidth(*this, setup);
  const int64_t availableHeight = int64_t{printableHeight} -
                                  page_geometry::TitleRowsHeight(*this, setup) - headerHeight -
                                  footerHeight;

  const int16_t oldWidth = port.GetLineWidth();
  port.SetLineWidth(kBreakLineWidth);
  port.SetLinePatternIndex(kGreyPattern);
  port.SetLineColorRGB(kBlack);
  const int32_t right = Clamp32(int64_t{left} + width);
  const int32_t bottom = Clamp32(int64_t{top} + height);
  WalkBreaks(
      ColumnCount(), ColumnLeft(1, zoomed), left, right, availableWidth,
      [&](int32_t column) { return ColumnWidth(column, false); },
      [&](int32_t column) { return ColumnWidth(column, zoomed); },
      [&](int32_t column) { return page_geometry::ColumnBreak(*this, column); },
      [&](int32_t column) { return IsTitleColumn(setup, column); },
      [&](int32_t x) { port.DrawLine(x, top, x, bottom); });
  WalkBreaks(
      RowCount(), RowTop(1, zoomed), top, bottom, availableHeight,
      [&](int32_t row) { return RowHeight(row, false); },
      [&](int32_t row) { return RowHeight(row, zoomed); },
      [&](int32_t row) { return page_geometry::RowBreak(*this, row); },
      [&](int32_t row) { return IsTitleRow(setup, row); },
      [&](int32_t y) { port.DrawLine(left, y, right, y); });
  port.SetLinePatternIndex(kSolidPattern);
  port.SetLineWidth(oldWidth);
}

void SheetArea::TogglePageBreaks() {
  SetShowPageBreaks(!ShowsPageBreaks());
  SetModified();
}

void SheetArea::PaperSizeInPixels(int32_t& width, int32_t& height) {
  const int32_t resolution = GetScreenResolutionX();
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  PrintRecord().GetPaperSize(&paperWidth, &paperHeight);
  width = page_units::PaperPixels(paperWidth, resolution);
  height = page_units::PaperPixels(paperHeight, resolution);
}

void SheetArea::PrintableSizeInPixels(int32_t& width, int32_t& height) {
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  PaperSizeInPixels(paperWidth, paperHeight);
  const ScreenMargins margins = LargerMargins(PrintRecord(), pageSetup_);
  // A4 at 96 pixels an inch is 793 wide; with margins of 16 and a slack of 6 that leaves 755. The
  // 64-bit sum lets oversized margins give a negative size instead of overflowing.
  int64_t w = int64_t{paperWidth} - margins.left - margins.right - kBlockSlack;
  int64_t h = int64_t{paperHeight} - margins.top - margins.bottom - kBlockSlack;
  if (pageSetup_.PrintsHeadings()) {
    h -= page_geometry::HeadingOnPaper(*this, ColumnHeaderHeight(false));
    w -= page_geometry::HeadingOnPaper(*this, RowHeaderWidth(false));
  }
  width = Clamp32(w);
  height = Clamp32(h);
}
