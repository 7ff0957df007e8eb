/*
 * Draws one block of a printed page: headings or edge lines, cells, borders and pictures, in
 * coordinates whose origin is the block's top left corner. Rows and columns are first collected as
 * runs, stretches of neighbours that lie together on the page, each with its place and summed
 * size. Drawing then walks every pair of row run and column run, so runs must be added before it
 * starts. Cells and headings are placed by page coordinates, while pictures and borders are drawn
 * at their sheet position under a shifted origin. The small guard classes put back the port's clip
 * and origin and the area's grid setting when their scope ends.
 */
#include <algorithm>
#include <cstdint>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/DrawCellText.h"
#include "document/printing/PrintJobPrivate.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"

namespace {

// Pictures are drawn with the first number before the cells and with the third after them; the
// cells themselves are drawn with the second.
constexpr int16_t kPassBehind = 1;
constexpr int16_t kPassCells = 2;
constexpr int16_t kPassInFront = 3;
// Room around the block for the edge lines and thick borders.
constexpr int32_t kClipMargin = 3;
// Takes the place of the row in a column title's cell position and of the column in a row title's,
// when attributes are looked up.
constexpr int32_t kHeading = -1;
constexpr int32_t kSolidPattern = 5;
// Grid lines leave the pattern as the cells' own lines leave it.
constexpr int32_t kResetPattern = 5;
constexpr uint32_t kBlack = 0x000000;
constexpr uint8_t kCentre = 2;

// The port's saved clip is current again whatever way the block ends.
class SavedClip {
 public:
  explicit SavedClip(VGraphicsPort& port) : port_(port) { port_.SaveClip(false); }
  ~SavedClip() { port_.RestoreClip(); }
  SavedClip(const SavedClip&) = delete;
  SavedClip& operator=(const SavedClip&) = delete;

  /// The saved clip narrowed to the rectangle.
  void NarrowTo(const VRectShape& rect) {
    // Going back to the clip from before the block lets each rectangle replace the last one.
    // Without it they would pile up, and the wider clip for the borders could not return after the
    // narrower one for the cells. Saving again at once keeps one save open, which the destructor's
    // single restore matches.
    port_.RestoreClip();
    port_.SaveClip(false);
    port_.SetClipRect(rect, true);
  }

 private:
  VGraphicsPort& port_;
};
}  // namespace

PrintBlock::PrintBlock(SheetArea& area, VGraphicsPort& port, int32_t rowHeadingsWidth,
                       int32_t columnHeadingsHeight)
    : area_(area),
      port_(port),
      rowHeadingsWidth_(rowHeadingsWidth),
      columnHeadingsHeight_(columnHeadingsHeight) {}

// A further call carries on below the rows already added, because the running total is kept; title
// rows added first therefore stand above a band added after them.
void PrintBlock::AddRows(int32_t first, int32_t last, bool skipTitles) {
  AddRuns(rows_, rowsSize_, first, last, skipTitles, true);
}

void PrintBlock::AddColumns(int32_t first, int32_t last, bool skipTitles) {
  AddRuns(columns_, columnsSize_, first, last, skipTitles, false);
}

// Serves rows and columns alike. With headings 15 high and rows of 15, adding rows 3 to 7 while
// skipping title row 5 gives a run 3 to 4 at place 15 and a run 6 to 7 at place 45, each 30 high,
// and adds 60 to the total.
void PrintBlock::AddRuns(std::vector<PrintRun>& runs, int32_t& total, int32_t first, int32_t last,
                         bool skipTitles, bool rows) {
  const PageSetup& setup = area_.GetPageSetup();
  // Open-ended ranges are cut to the grid here, and the loop starts no lower than 1; a range that
  // ends up empty adds no run.
  last = std::min(last, rows ? area_.RowCount() : area_.ColumnCount());
  const int32_t origin = rows ? columnHeadingsHeight_ : rowHeadingsWidth_;
  PrintRun run;
  bool open = false;
  for (int32_t index = std::max(first, 1); index <= last; ++index) {
    const bool title = rows ? IsTitleRow(setup, index) : IsTitleColumn(setup, index);
    if (skipTitles && title) {
      // Title rows inside a band split it: the rows after them follow on
      // without a gap.
      if (open) runs.push_back(run);
      open = false;
      continue;
    }
    const int32_t size = rows ? area_.RowHeight(index, false) : area_.ColumnWidth(index, false);
    if (!open) {
      // The place is fixed before this row's own size enters the total, so it is the run's near
      // edge.
      run = PrintRun{index, index, origin + total, 0};
      open = true;
    }
    run.last = index;
    run.size += size;
    total += size;
  }
  if (open) runs.push_back(run);
}

void PrintBlock::Draw(bool headings, bool centredTitles, bool drawCells, bool innerClip) {
  // The rectangle takes a position and a size, so the margin counts twice in the size: a block 200
  // wide is clipped from -3 to 203.
  const VRectShape outer(-kClipMargin, -kClipMargin, Width() + 2 * kClipMargin,
                         Height() + 2 * kClipMargin);
  // The edge lines lie one pixel outside the cells.
  const bool edges = area_.ShowsGridLines() &&
                     (area_.ShowsHorizontalGridLines() || area_.ShowsVerticalGridLines());
  const int32_t at = edges ? -1 : 0;
  // With edge lines and a width of 200 this spans -1 to 200: the line at -1 and the cells, nothing
  // beyond.
  const VRectShape inner(at, at, Width() + 1, Height() + 1);
  const VRectShape& cellsClip = innerClip ? inner : outer;

  SavedClip clip(port_);
  clip.NarrowTo(outer);
  if (headings) {
    DrawHeadings(centredTitles);
  } else {
    // Edge lines lie at -1, outside the block's corner, so they suit a block without headings;
    // with headings, the heading lines close off the cells instead.
    DrawEdgeLines();
  }
  clip.NarrowTo(cellsClip);
  DrawPictures(kPassBehind);
  if (drawCells) {
    // Every background first, so that no cell's text is painted over by
    // the next cell's background.
    DrawCells(true);
    // Stamping the whole block between the two passes means that no content is drawn before all of
    // them carry the stamp.
    MarkContentsDrawn();
    DrawCells(false);
  }
  // Borders come after the cells so that they lie on top, and under the wider clip even when the
  // cells had the tight one, since thick borders reach outside the block.
  clip.NarrowTo(outer);
  DrawBorders();
  clip.NarrowTo(cellsClip);
  DrawPictures(kPassInFront);
}

void PrintBlock::DrawHeadings(bool centredTitles) {
  auto drawTitle = [&](VString& title, int32_t column, int32_t row, int32_t left, int32_t top,
                       int32_t width, int32_t height) {
    // Columns or rows of size 0, and headings that were given no room, get no title.
    if (width < 1 || height < 1) return;
    CellAttributes attributes;
    area_.GetCellAttributes(attributes, column, row, true);
    attributes.ApplyFontToPort(area_, port_, false, CellAttributes::kSignPlus, false);
    // Only the alignment is overridden; the font was already set on the port from the cell's own
    // attributes.
    CellAttributes alignment = attributes;
    if (centredTitles) {
      alignment.horizontal = kCentre;
      alignment.vertical = kCentre;
    }
    // The last pixel each way is left to the separating lines that DrawHeadingLines draws there.
    DrawCellText(alignment, area_, column, row, port_, title, kTextKind, left, top, width - 1,
                 height - 1);
  };

  VUniHandleString title;
  for (const PrintRun& run : columns_) {
    int32_t x = run.place;
    for (int32_t column = run.first; column <= run.last; ++column) {
      const int32_t width = area_.ColumnWidth(column, false);
      bool flag = false;
      area_.GetColumnTitle(column, title, flag);
      drawTitle(title, column, kHeading, x, 0, width, columnHeadingsHeight_);
      x += width;
    }
  }
  for (const PrintRun& run : rows_) {
    int32_t y = run.place;
    for (int32_t row = run.first; row <= run.last; ++row) {
      const int32_t height = area_.RowHeight(row, false);
      area_.GetRowTitle(row, title);
      drawTitle(title, kHeading, row, 0, y, rowHeadingsWidth_, height);
      y += height;
    }
  }
  // Lines follow the titles so that no text covers them.
  DrawHeadingLines();
}

void PrintBlock::DrawHeadingLines() {
  SolidBlackLines();
  const int32_t across = rowHeadingsWidth_;
  const int32_t down = columnHeadingsHeight_;
  const int32_t right = Width() - 1;
  const int32_t bottom = Height() - 1;
  if (down > 0) {
    // Without row headings this line falls at -1, just left of the first column and still inside
    // the outer clip.
    port_.DrawLine(across - 1, 0, across - 1, down - 1);
    for (const PrintRun& run : columns_) {
      int32_t x = run.place;
      for (int32_t column = run.first; column <= run.last; ++column) {
        const int32_t width = area_.ColumnWidth(column, false);
        // The line takes the column's last pixel: a column at 40 that is 80 wide has it at 119. A
        // column of width 0 would only repeat its neighbour's line.
        if (width > 0) port_.DrawLine(x + width - 1, 0, x + width - 1, down - 1);
        x += width;
      }
    }
    port_.DrawLine(0, 0, right, 0);
    port_.DrawLine(0, down - 1, right, down - 1);
  }
  if (across > 0) {
    port_.DrawLine(0, down - 1, across - 1, down - 1);
    for (const PrintRun& run : rows_) {
      int32_t y = run.place;
      for (int32_t row = run.first; row <= run.last; ++row) {
        const int32_t height = area_.RowHeight(row, false);
        if (height > 0) port_.DrawLine(0, y + height - 1, across - 1, y + height - 1);
        y += height;
      }
    }
    port_.DrawLine(0, 0, 0, bottom);
    port_.DrawLine(across - 1, 0, across - 1, bottom);
  }
}

void PrintBlock::DrawEdgeLines() {
  if (!area_.ShowsGridLines()) return;
  // The cells draw their own bottom and right lines; the lines above the
  // first row and left of the first column belong to cells not printed.
  port_.SetLineWidth(1);
  if (area_.ShowsHorizontalGridLines()) {
    port_.SetLinePatternIndex(area_.GetHorizontalGridPattern());
    port_.SetLineColorRGB(area_.GetHorizontalGridColor());
    port_.DrawLine(-1, -1, Width() - 1, -1);
  }
  if (area_.ShowsVerticalGridLines()) {
    port_.SetLinePatternIndex(area_.GetVerticalGridPattern());
    port_.SetLineColorRGB(area_.GetVerticalGridColor());
    // Starts at 0 because the horizontal line, when shown, has already drawn the corner at (-1,
    // -1).
    port_.DrawLine(-1, 0, -1, Height() - 1);
  }
  port_.SetLinePatternIndex(kResetPattern);
}

void PrintBlock::DrawPictures(int16_t pass) {
  // Each block of runs is drawn where the sheet has it, moved so that its
  // first cell lands at its place on the page.
  for (const PrintRun& row : rows_) {
    for (const PrintRun& column : columns_) {
      if (row.size < 1 || column.size < 1) continue;
      const int32_t left = area_.ColumnLeft(column.first, false);
      const int32_t top = area_.RowTop(row.first, false);
      // With rows of 15, a run from row 73 lies at 1080 on the sheet; for place 15 the shift is
      // -1065. The origin is popped at the end of each turn, so shifts do not add up.
      const PushedOrigin origin(port_, column.place - left, row.place - top);
      area_.GetPictures().DrawInRect(area_, port_, nullptr, left, top, column.size, row.size, false,
                                     pass, false);
    }
  }
}

// Both passes take the same walk, so a cell's background and text get the same rectangle. Each run
// restarts from its own place, which keeps cells in line with the headings.
void PrintBlock::DrawCells(bool backgrounds) {
  for (const PrintRun& rowRun : rows_) {
    int32_t y = rowRun.place;
    for (int32_t row = rowRun.first; row <= rowRun.last; ++row) {
      const int32_t height = area_.RowHeight(row, false);
      for (const PrintRun& columnRun : columns_) {
        int32_t x = columnRun.place;
        for (int32_t column = columnRun.first; column <= columnRun.last; ++column) {
          const int32_t width = area_.ColumnWidth(column, false);
          if (backgrounds) {
            area_.PaintCellBackground(port_, column, row, VRectShape(x, y, width, height));
          } else {
            area_.DrawCell(&port_, nullptr, nullptr, column, row, x, y, width, height, false,
                           kPassCells, false);
          }
          x += width;
        }
      }
      y += height;
    }
  }
}

void PrintBlock::MarkContentsDrawn() {
  const uint32_t stamp = PrintJob::DrawingStamp(area_);
  // A stamp of 0 leaves the contents as they are.
  if (stamp == 0) return;
  for (const PrintRun& rowRun : rows_) {
    for (int32_t row = rowRun.first; row <= rowRun.last; ++row) {
      for (const PrintRun& columnRun : columns_) {
        for (int32_t column = columnRun.first; column <= columnRun.last; ++column) {
          VGridItem* item = area_.GetCell(column, row);
          // Empty cells and items that are not contents are passed over; rows and columns of size
          // 0 are stamped like the others.
          CellContent* content = item != nullptr ? item->AsContent() : nullptr;
          if (content != nullptr) content->SetDrawStamp(static_cast<int32_t>(stamp));
        }
      }
    }
  }
}

void PrintBlock::DrawBorders() {
  for (const PrintRun& row : rows_) {
    for (const PrintRun& column : columns_) {
      if (row.size < 1 || column.size < 1) continue;
      const int32_t left = area_.ColumnLeft(column.first, false);
      const int32_t top = area_.RowTop(row.first, false);
      const PushedOrigin origin(port_, column.place - left, row.place - top);
      // The rectangle is in sheet coordinates and covers one pair of runs, so rows skipped between
      // two runs are not asked for.
      area_.GetBorders().Draw(area_, port_, nullptr, left, top, column.size, row.size, false);
    }
  }
}

// Sets width, pattern and colour together, as earlier drawing may have left others on the port;
// nothing is put back afterwards.
void PrintBlock::SolidBlackLines() {
  port_.SetLineWidth(1);
  port_.SetLinePatternIndex(kSolidPattern);
  port_.SetLineColorRGB(kBlack);
}

PushedOrigin::PushedOrigin(VGraphicsPort& port, int32_t dx, int32_t dy) : port_(port) {
  port_.PushOrigin(dx, dy);
}

PushedOrigin::~PushedOrigin() { port_.PopOrigin(); }

// The old setting is read before the body replaces it. Draw and DrawEdgeLines ask the area about
// grid lines, so this guard has to be alive while a block is drawn for the page setup's choice to
// count.
GridForPrinting::GridForPrinting(SheetArea& area) : area_(area), saved_(area.ShowsGridLines()) {
  area_.SetShowGridLines(area_.GetPageSetup().PrintsGrid());
}

GridForPrinting::~GridForPrinting() { area_.SetShowGridLines(saved_); }

// Ties the end of stamping to the scope, so that it is reached on early returns too.
StampedDrawing::StampedDrawing(SheetArea& area) : area_(area) { PrintJob::BeginStamping(area_); }

StampedDrawing::~StampedDrawing() { PrintJob::EndStamping(area_); }
