#include <algorithm>
#include <cstdint>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VMetafilePort.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VCellRange.h"
#include "platform/win32/Windows.h"
#include "services/pictures/VPictureData.h"
#include "sheet/SheetArea.h"

namespace {

// A rendered range stops at the column (row) that takes it past this many
// pixels, so that a whole column or row gives a picture of bounded size.
constexpr int64_t kRenderLimit = 12000;
// The blank margin around the cells, room for the edge lines.
constexpr int32_t kMargin = 3;
constexpr int32_t kBackColorCode = 0;
constexpr int16_t kPassBehind = 1;
constexpr int16_t kPassCells = 2;
constexpr int16_t kPassInFront = 3;

// The last of first..last whose size takes the sum past the limit (else
// last), and the sum up to it.
template <typename SizeOf>
int32_t LastWithinLimit(int32_t first, int32_t last, SizeOf sizeOf, int64_t& total) {
  total = 0;
  for (int32_t index = first; index <= last; ++index) {
    total += sizeOf(index);
    if (total > kRenderLimit) return index;
  }
  return last;
}

// Sheet coordinates near the 32-bit end stay on it instead of wrapping.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

VPictureData* SheetArea::RenderRangeToPicture(const VCellRange& range) {
  // An open end would add the zero sizes past the counts up to the largest
  // integer: the range is cut to the sheet first.
  const int32_t firstColumn = std::max(range.firstColumn, 1);
  const int32_t firstRow = std::max(range.firstRow, 1);
  int64_t total = 0;
  const int32_t lastColumn =
      LastWithinLimit(firstColumn, std::min(range.lastColumn, ColumnCount()),
                      [this](int32_t column) { return ColumnWidth(column, false); }, total);
  const auto width = static_cast<int32_t>(total);
  const int32_t lastRow =
      LastWithinLimit(firstRow, std::min(range.lastRow, RowCount()),
                      [this](int32_t row) { return RowHeight(row, false); }, total);
  const auto height = static_cast<int32_t>(total);

  const w32::HDC screen = w32::GetDC(w32::HWND());
  VMetafilePort port(screen, 0, 0, width + 2 * kMargin, height + 2 * kMargin);
  w32::ReleaseDC(w32::HWND(), screen);
  port.PushOrigin(kMargin, kMargin);

  const int32_t left = ColumnLeft(firstColumn, false);
  const int32_t top = RowTop(firstRow, false);
  port.SetBackColor(kBackColorCode);
  port.EraseRect(0, 0, width, height);
  port.SaveClip(false);
  port.SetClipRect(VRectShape(0, 0, width, height), true);
  // From here on the cells are drawn where the sheet has them.
  port.PushOrigin(-left, -top);
  pictures_.DrawInRect(*this, port, nullptr, left, top, width, height, false, kPassBehind, false);
  port.RestoreClip();

  DrawRenderedEdges(port, left, top, width, height);

  // Every background first, so that no cell's text is painted over by the
  // next cell's background.
  for (bool backgrounds : {true, false}) {
    int64_t y = top;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
      const int32_t rowHeight = RowHeight(row, false);
      int64_t x = left;
      for (int32_t column = firstColumn; column <= lastColumn; ++column) {
        const int32_t columnWidth = ColumnWidth(column, false);
        if (backgrounds) {
          PaintCellBackground(port, column, row,
                              VRectShape(Clamp32(x), Clamp32(y), columnWidth, rowHeight));
        } else {
          DrawCell(&port, nullptr, nullptr, column, row, Clamp32(x), Clamp32(y), columnWidth,
                   rowHeight, false, kPassCells, false);
        }
        x += columnWidth;
      }
      y += rowHeight;
    }
  }

  borders_.Draw(*this, port, nullptr, left, top, width, height, false);
  pictures_.DrawInRect(*this, port, nullptr, left, top, width, height, false, kPassInFront, false);
  port.PopOrigin();
  port.PopOrigin();
  return port.CloseToPictureData();
}

void SheetArea::DrawRenderedEdges(VGraphicsPort& port, int32_t left, int32_t top, int32_t width,
                                  int32_t height) {
  if (!ShowsGridLines()) return;
  // The cells draw their own bottom and right lines; the lines above the
  // first row and left of the first column are their neighbours', which
  // the picture leaves out, so they are drawn here in the margin.
  port.SetLineWidth(1);
  if (ShowsHorizontalGridLines()) {
    port.SetLinePatternIndex(GetHorizontalGridPattern());
    port.SetLineColorRGB(GetHorizontalGridColor());
    port.DrawLine(Clamp32(int64_t{left} - 1), Clamp32(int64_t{top} - 1),
                  Clamp32(int64_t{left} + width - 1), Clamp32(int64_t{top} - 1));
  }
  if (ShowsVerticalGridLines()) {
    port.SetLinePatternIndex(GetVerticalGridPattern());
    port.SetLineColorRGB(GetVerticalGridColor());
    port.DrawLine(Clamp32(int64_t{left} - 1), Clamp32(int64_t{top} - 1),
                  Clamp32(int64_t{left} - 1), Clamp32(int64_t{top} + height - 1));
  }
}
