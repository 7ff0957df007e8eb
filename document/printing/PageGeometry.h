#pragma once

#include <cstdint>
#include <vector>

#include "grid/VCellRange.h"

class PageSetup;
class SheetArea;
class VPrintRecord;

/// Lengths between the print record (hundredths of a millimetre) and screen
/// pixels at the screen's horizontal resolution, which serves vertical
/// lengths too.
namespace page_units {

/// Pixels to the record, in whole millimetres.
int32_t ToRecord(int32_t pixels, int32_t resolution);
/// A paper length from the record.
int32_t PaperPixels(int32_t value, int32_t resolution);
/// A record margin from the record: one pixel more than a paper length.
int32_t MarginPixels(int32_t value, int32_t resolution);
/// What the page setup's margins are multiplied by at the record's scale
/// (percent); a scale of 0 or less counts as 100.
double ScaleFactor(int32_t scale);

}  // namespace page_units

/// Where a printed page puts things, in screen pixels. The block of cells
/// starts at (left, top + headerHeight); inside it the row headings take
/// rowHeadingsWidth, the title columns titleColumnsWidth, then the band's
/// columns; the column headings, the title rows and the band's rows
/// likewise down.
struct PageGeometry {
  double factor = 1.0;
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  /// The record's margins through MarginPixels.
  int32_t recordLeft = 0;
  int32_t recordTop = 0;
  int32_t recordRight = 0;
  int32_t recordBottom = 0;
  /// The larger of the record's margin and the page setup's × factor.
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t rightEdge = 0;
  int32_t printableWidth = 0;
  int32_t centreX = 0;
  int32_t headerHeight = 0;
  int32_t footerHeight = 0;
  int32_t titleColumnsWidth = 0;
  int32_t titleRowsHeight = 0;
  /// The headings' sizes at full size (header ÷ zoom); 0 without headings.
  int32_t rowHeadingsWidth = 0;
  int32_t columnHeadingsHeight = 0;
  int32_t availableWidth = 0;
  int32_t availableHeight = 0;
};

/// The geometry of the area's pages on the record's paper; the header and
/// footer are measured on a bitmap port of their own.
PageGeometry ComputePageGeometry(SheetArea& area, VPrintRecord& record);

/// Whether the row (column) is one of the page setup's title rows (columns).
bool IsTitleRow(const PageSetup& setup, int32_t row);
bool IsTitleColumn(const PageSetup& setup, int32_t column);

/// The ranges a job prints: the page setup's print ranges, else (1, 1) to
/// the last used column and row with wholeContent set. False when there is
/// neither. Every range is cut to the grid's column and row counts (open
/// ends included).
bool BuildWorkList(SheetArea& area, std::vector<VCellRange>& ranges, bool& wholeContent);

/// Counts the pages of the work list: an empty range is asked about once
/// (answered no, it and every later empty range leave the list after the
/// count); a used one in whole-content or compact mode is cut to its last
/// used column and row. A page opens when the height so far plus the row
/// reaches the available height, or on a break mark (also on the first
/// row). Answers the sum of rows × columns pages over the ranges kept.
int32_t CountPages(SheetArea& area, const PageGeometry& geometry,
                   std::vector<VCellRange>& ranges, bool wholeContent);

/// One band of rows (columns) of a printed page.
struct PageBand {
  int32_t first = 0;
  int32_t last = 0;
  /// The summed heights (widths) of its rows (columns).
  int32_t size = 0;
};

/// The band from `from` on, up to `last`: title rows skipped, rows taken
/// while none but the first carries a break mark and the band stays below
/// the available height; at least the first row. False when no row is left.
bool NextRowBand(SheetArea& area, const PageGeometry& geometry, int32_t from, int32_t last,
                 PageBand& band);
bool NextColumnBand(SheetArea& area, const PageGeometry& geometry, int32_t from, int32_t last,
                    PageBand& band);
