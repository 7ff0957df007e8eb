#pragma once

// What the page geometry and the on-screen page breaks share.

#include <cstdint>

class PageSetup;
class SheetArea;

namespace page_geometry {

/// Room kept around the printed block on each page: 3 pixels a side.
constexpr int32_t kBlockSlack = 6;

/// The value saturated to 32 bits.
int32_t Clamp32(int64_t value);
/// A heading's size on paper: the stored size over the zoom, truncated.
int32_t HeadingOnPaper(SheetArea& area, int32_t size);
/// Whether the row's (column's) item carries a page-break mark.
bool RowBreak(SheetArea& area, int32_t row);
bool ColumnBreak(SheetArea& area, int32_t column);
/// The unzoomed sizes of the title rows (columns) added up; 0 without.
int32_t TitleRowsHeight(SheetArea& area, const PageSetup& setup);
int32_t TitleColumnsWidth(SheetArea& area, const PageSetup& setup);
/// The heights the page setup's header and footer take on paper.
void HeaderFooterHeights(SheetArea& area, const PageSetup& setup, int32_t& header,
                         int32_t& footer);

}  // namespace page_geometry
