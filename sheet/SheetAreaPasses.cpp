/*
 * Paints a sheet area in numbered passes and shows its selection and current cell. Pass 1 clears
 * the cell area and lays down pictures and backgrounds, cells draw in passes 1 and 2, headers in
 * pass 2, and page breaks, borders and further pictures follow in pass 3. Draw stamps kept in the
 * cell contents tie DrawCell and DrawNeighbours together, so that text running over from a
 * neighbour is not drawn again needlessly within one cycle. Selection and frame work by inverting
 * pixels, so they must touch a pixel once and depend on the background below.
 * DrawValueInCurrentCell stands outside the passes and repaints one cell in the panes that show
 * it.
 */
#include <algorithm>
#include <cstdint>
#include <memory>

#include "cells/CellContent.h"
#include "cells/DrawCellText.h"
#include "cells/SharedAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/ColumnLetters.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridColumn.h"
#include "grid/VGridPane.h"
#include "sheet/ColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"

namespace {

// The same code goes to SetBackColor for erasing and to StandardColor in IsStandardBackground.
constexpr int32_t kBackColorCode = 0;
constexpr int32_t kFrameColorCode = 10;
constexpr int32_t kCopyMode = 0;
constexpr int32_t kSolidPattern = 6;
// The pattern lines go back to after the grid lines and header frames.
constexpr int32_t kResetPattern = 5;
// Mostly means that nothing needs painting, because the area was erased beforehand;
// PaintBackgrounds still paints it where a range or a cell's own colour has to cover a layer
// below.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint8_t kFlagOn = 1;
// Stands in for the row of a column header and for the column of a row header when attributes are
// looked up.
constexpr int32_t kHeading = -1;
constexpr int32_t kHeaderElement = 9;
constexpr int32_t kNormalState = 0;
constexpr uint8_t kVerticalCentre = 2;

// Drops the top byte, so 0xFFFFFFFF becomes 0xFFFFFF. Test for the unset colour before calling
// this, since afterwards it equals white.
uint32_t Rgb(uint32_t color) { return color & 0x00FFFFFF; }

// The heading index -1 counts as odd, because -1 % 2 is -1 in C++.
bool IsEven(int32_t row) { return row % 2 == 0; }

// May return the unset colour; callers that read attributes which are not fully resolved have to
// check for it.
uint32_t ParityColor(const CellAttributes& attributes, int32_t row) {
  return IsEven(row) ? attributes.backgroundEven : attributes.backgroundOdd;
}

// Null for an empty position, for an item that is no cell content and for a content without
// attributes of its own. The holder stays the content's; callers do not release it.
const SharedAttributes* OwnHolder(VGridItem* item) {
  CellContent* content = item != nullptr ? item->AsContent() : nullptr;
  return content != nullptr ? content->GetAttributes() : nullptr;
}

// Paint in copy mode with the solid pattern.
void PaintIn(VGraphicsPort& port, uint32_t color, int32_t left, int32_t top, int32_t width,
             int32_t height) {
  port.SetTransferMode(kCopyMode);
  port.SetPaintPatternIndex(kSolidPattern);
  port.SetPaintColorRGB(Rgb(color));
  port.PaintRect(left, top, width, height);
}

// Through the back colour: an unset colour (-1) loses its top byte and
// paints white.
void EraseIn(VGraphicsPort& port, uint32_t color, int32_t left, int32_t top, int32_t width,
             int32_t height) {
  port.SetBackColorRGB(Rgb(color));
  port.EraseRect(left, top, width, height);
}

// The direct inversion: each rectangle of the region on its own.
void InvertDirectly(VGraphicsPort& port, const std::vector<VRectShape>& rects) {
  for (const VRectShape& rect : rects) port.InvertRectShape(rect);
}

}  // namespace

// --- Passes --------------------------------------------------------------------------------

void SheetArea::DrawCellAreaPass(VGraphicsPort* port, VRegionShape* update, VGridPane*,
                                 int32_t left, int32_t top, int32_t width, int32_t height,
                                 int16_t pass, bool zoomed) {
  if (pass == 1) {
    // The index is made ready before the pass starts looking up range attributes cell by cell.
    if (!rangeAttributes_.HasIndex()) rangeAttributes_.BuildIndex();
    port->SetBackColor(kBackColorCode);
    port->EraseRect(left, top, width, height);
    // These pictures come after the erase and before the backgrounds, so coloured cells cover them
    // while white default rows let them show.
    pictures_.DrawInRect(*this, *port, update, left, top, width, height, false, pass, zoomed);
    PaintBackgrounds(*port, VRectShape(left, top, width, height), zoomed);
  } else if (pass == 3) {
    // Later calls paint over earlier ones: borders over page breaks, and these pictures over both.
    DrawPageBreaks(*port, left, top, width, height, zoomed);
    borders_.Draw(*this, *port, update, left, top, width, height, zoomed);
    pictures_.DrawInRect(*this, *port, update, left, top, width, height, true, pass, zoomed);
  }
}

void SheetArea::DrawCellAreaOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                    int32_t left, int32_t top, int32_t width, int32_t height,
                                    int16_t pass, bool zoomed) {
  // Puts the port back to level text, so that an angle set while drawing cells does not carry
  // over.
  if (pass == 2) port->SetTextAngle(0.0F);
  if (pass == 3) {
    VGridArea::DrawCellAreaOverlay(port, update, pane, left, top, width, height, pass, zoomed);
  }
}

void SheetArea::DrawColumnHeaderPass(VGraphicsPort* port, VRegionShape*, VGridPane*, int32_t left,
                                     int32_t top, int32_t width, int32_t height, int16_t pass,
                                     bool) {
  // Header cells draw in pass 2 as well, so the strip is cleared in that pass alone.
  if (pass != 2) return;
  port->SetBackColor(kBackColorCode);
  port->EraseRect(left, top, width, height);
}

void SheetArea::DrawColumnBandPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                   int32_t left, int32_t top, int32_t width, int32_t height,
                                   int16_t pass, bool zoomed) {
  DrawColumnHeaderPass(port, update, pane, left, top, width, height, pass, zoomed);
}

void SheetArea::DrawRowHeaderPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                  int32_t left, int32_t top, int32_t width, int32_t height,
                                  int16_t pass, bool zoomed) {
  DrawColumnHeaderPass(port, update, pane, left, top, width, height, pass, zoomed);
}

// --- Cells ---------------------------------------------------------------------------------

uint32_t SheetArea::CycleStamp(VGridPane* pane, int16_t pass) {
  // The sources are tried in order: the stamp of the cells pane on screen, the redraw limit in
  // pass 1, the stamp of a running print cycle, and last a new number.
  if (pane != nullptr) {
    if (auto* view = dynamic_cast<VCellsPane*>(pane->GetScrolledPane())) {
      return static_cast<uint32_t>(view->DrawStamp());
    }
  }
  if (pass == 1) return redrawStampLimit_;
  if (printCycleStamp_ != 0) return printCycleStamp_;
  // Uses the number up: two calls in a row return, say, 7 and 8, so contents stamped by the first
  // do not count as drawn for the second.
  return drawCounter_++;
}

void SheetArea::DrawCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                         int32_t column, int32_t row, int32_t left, int32_t top, int32_t width,
                         int32_t height, bool currentPane, int16_t pass, bool zoomed) {
  // Passes 1 and 2 both run through the rest; the cell's colour is the one step kept to pass 1.
  if (width < 1 || height < 1 || (pass != 1 && pass != 2)) return;
  CellAttributes attributes;
  GetCellAttributes(attributes, column, row, true);
  if (pass == 1) {
    const uint32_t color = ParityColor(attributes, row);
    // Leaves the last pixel column and row to the grid lines. A cell at left 10 with width 50 is
    // painted from 10 to 58, and its vertical line falls on 59.
    if (color != kWhite) PaintIn(*port, color, left, top, width - 1, height - 1);
  }
  // Rows shown below the last one have no parity colours: they take the odd colour of the column's
  // attributes, over the full size and before the grid lines are drawn.
  if (RowsPastEnd() && row > RowCount()) {
    if (const SharedAttributes* holder = columnAttributes_.Find(column)) {
      PaintIn(*port, holder->GetAttributes().backgroundOdd, left, top, width, height);
    }
  }
  if (ShowsGridLines()) DrawGridLines(*port, attributes, column, row, left, top, width, height);
  // A hidden cell keeps its background and grid lines but shows no content, and no neighbour's
  // text runs into it either.
  if (attributes.hidden == kFlagOn) return;

  if (IsLinkedCell(column, row)) {
    // Records count from 1: with the link's first row at 2, row 5 shows record 4.
    const int32_t record = row - tableLink_->GetFirstRow() + 1;
    GetColumnSource(column)->DrawCell(*this, *tableLink_, pane, column, row, record, *port,
                                      attributes, VRectShape(left, top, width, height),
                                      ShowsFormulas());
    return;
  }

  const uint32_t stamp = CycleStamp(pane, pass);
  VGridItem* item = GetCell(column, row);
  CellContent* content = item != nullptr ? item->AsContent() : nullptr;
  // An empty content is an empty position: a neighbour's text may run into
  // it as into a missing cell.
  if (content != nullptr && !content->IsEmpty()) {
    const auto drawn = static_cast<uint32_t>(content->GetDrawStamp());
    // The content may have been drawn already in this cycle, for instance when an empty position
    // beside it had its turn. Above the redraw limit an equal stamp does not stop it from drawing
    // again.
    if (drawn == stamp && stamp <= redrawStampLimit_) return;
    content->SetDrawStamp(static_cast<int32_t>(stamp));
    content->Draw(*this, column, row, *port, attributes, IsEven(row), ShowsFormulas(), left, top,
                  width, height, zoomed);
    return;
  }
  // Reached for empty positions only. Since a neighbour's text may extend into this one, the
  // neighbours are drawn from here.
  DrawNeighbours(port, update, pane, column, row, left, top, currentPane, stamp, zoomed);
}

void SheetArea::DrawGridLines(VGraphicsPort& port, const CellAttributes& attributes,
                              int32_t column, int32_t row, int32_t left, int32_t top,
                              int32_t width, int32_t height) {
  const bool joined = attributes.joined == kFlagOn;
  // A line disappears only when the cells on both sides of it carry the joined flag. The
  // neighbour's attributes are not fetched at all when this cell lacks the flag.
  auto joinedWith = [&](int32_t c, int32_t r) {
    if (!joined) return false;
    CellAttributes neighbour;
    GetCellAttributes(neighbour, c, r, false);
    return neighbour.joined == kFlagOn;
  };
  // Both lines lie on the last pixels inside the cell, so a cell draws its right and bottom edges
  // and leaves the left and top ones to its neighbours.
  const int32_t right = left + width - 1;
  const int32_t bottom = top + height - 1;
  port.SetLineWidth(1);
  port.SetBackColor(kBackColorCode);
  if (ShowsHorizontalGridLines() && !joinedWith(column, row + 1)) {
    port.SetLinePatternIndex(horizontalGridPattern_);
    port.SetLineColorRGB(horizontalGridColor_);
    port.DrawLine(left, bottom, right, bottom);
  }
  if (ShowsVerticalGridLines() && !joinedWith(column + 1, row)) {
    port.SetLinePatternIndex(verticalGridPattern_);
    port.SetLineColorRGB(verticalGridColor_);
    port.DrawLine(right, top, right, bottom);
  }
  // Done even when neither line was drawn, so that later drawing starts from the same pattern.
  port.SetLinePatternIndex(kResetPattern);
}

void SheetArea::DrawNeighbours(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                               int32_t column, int32_t row, int32_t left, int32_t top,
                               bool currentPane, uint32_t stamp, bool zoomed) {
  struct Found {
    int32_t column;
    int32_t row;
    VGridItem* item;
  };
  // At most one neighbour in each of four directions, so four places are enough.
  Found found[4] = {};
  int32_t count = 0;
  VGridColumn* record = GetColumnRecord(column);
  // A missing or invisible column has nothing to offer above or below, but the search along the
  // row still goes on.
  if (record != nullptr && record->visible != 0) {
    int32_t at = 0;
    if (VGridItem* above = record->PreviousCell(row, &at)) found[count++] = {column, at, above};
    if (VGridItem* below = record->NextCell(row, &at)) found[count++] = {column, at, below};
  }
  // Goes in as the starting column and comes back as the column found, so it has to be reset
  // before the second search.
  int32_t at = column;
  if (VGridItem* before = PreviousCellInRow(&at, row)) found[count++] = {at, row, before};
  at = column;
  if (VGridItem* after = NextCellInRow(&at, row)) found[count++] = {at, row, after};
  if (count == 0) return;

  // From the grid's rectangle of this position to where the port shows it.
  VRectShape own;
  GetCellRect(column, row, own, zoomed);
  // If the grid puts this position at 300 and the port shows it at 20, dx is -280, and a neighbour
  // at 240 is drawn at -40. The 64-bit difference cannot overflow; the sum is clamped back to 32
  // bits below.
  const int64_t dx = int64_t{left} - own.GetLeft();
  const int64_t dy = int64_t{top} - own.GetTop();
  for (int32_t i = 0; i < count; ++i) {
    // A linked record is its source's to draw; what is stored under it
    // does not show.
    if (IsLinkedCell(found[i].column, found[i].row)) continue;
    CellContent* content = found[i].item->AsContent();
    // Only text can run over; an empty neighbour has none.
    if (content == nullptr || content->IsEmpty()) continue;
    // Already drawn in this cycle, by its own turn or from another empty position.
    if (static_cast<uint32_t>(content->GetDrawStamp()) == stamp) continue;
    VRectShape rect;
    GetCellRect(found[i].column, found[i].row, rect, zoomed);
    const auto x = static_cast<int32_t>(std::clamp<int64_t>(rect.GetLeft() + dx, INT32_MIN, INT32_MAX));
    const auto y = static_cast<int32_t>(std::clamp<int64_t>(rect.GetTop() + dy, INT32_MIN, INT32_MAX));
    // This does not recurse further: the neighbour is neither linked nor empty, so DrawCell ends
    // before it would look for neighbours again.
    DrawCell(port, update, pane, found[i].column, found[i].row, x, y, rect.GetWidth(),
             rect.GetHeight(), currentPane, 2, zoomed);
    // Needed because DrawCell asks for a stamp of its own in pass 2, which can differ from this
    // one, and because it leaves a hidden cell unstamped.
    content->SetDrawStamp(static_cast<int32_t>(stamp));
  }
}

// --- Backgrounds ---------------------------------------------------------------------------

void SheetArea::PaintBackgrounds(VGraphicsPort& port, const VRectShape& rect, bool zoomed) {
  // Builds the colours in three layers, each over the last: the defaults, the range entries in
  // store order so that a later one wins, and the cells' own colours.
  const int32_t columns = ColumnCount();
  const int32_t rows = RowCount();
  if (columns < 1 || rows < 1) return;
  const int32_t firstColumn = ColumnAtX(rect.GetLeft(), zoomed);
  const int32_t firstRow = RowAtY(rect.GetTop(), zoomed);
  if (firstColumn < 1 || firstRow < 1) return;
  // The last pixel inside the rectangle decides: left 0 and width 100 ask for the column at 99. A
  // result below 1 means the rectangle reaches past the last column or row, and the block then
  // ends there.
  int32_t lastColumn = ColumnAtX(rect.GetLeft() + rect.GetWidth() - 1, zoomed);
  int32_t lastRow = RowAtY(rect.GetTop() + rect.GetHeight() - 1, zoomed);
  if (lastColumn < 1) lastColumn = columns;
  if (lastRow < 1) lastRow = rows;
  if (lastColumn < firstColumn || lastRow < firstRow) return;

  // A block of cells painted in its row colours; skipWhite leaves rows of
  // colour 0xFFFFFF as they are.
  auto paint_block = [&](int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t even,
                         uint32_t odd, bool skipWhite) {
    const int32_t x = ColumnLeft(c1, zoomed);
    const int32_t width = ColumnRight(c2, zoomed) - x;
    int32_t y = RowTop(r1, zoomed);
    // With one colour for both parities a single rectangle covers the block; otherwise it is
    // painted row by row.
    if (even == odd) {
      if (!(skipWhite && even == kWhite)) EraseIn(port, even, x, y, width, RowBottom(r2, zoomed) - y);
      return;
    }
    for (int32_t r = r1; r <= r2; ++r) {
      const int32_t height = RowHeight(r, zoomed);
      const uint32_t color = IsEven(r) ? even : odd;
      if (!(skipWhite && color == kWhite)) EraseIn(port, color, x, y, width, height);
      // Moves on for skipped rows too, or the rows below would be painted too high.
      y += height;
    }
  };

  const CellAttributes& defaults = defaultAttributes_;
  if (!(defaults.backgroundEven == kWhite && defaults.backgroundOdd == kWhite)) {
    // White rows are skipped here, which keeps the pictures drawn earlier in the pass visible.
    paint_block(firstColumn, firstRow, lastColumn, lastRow, defaults.backgroundEven,
                defaults.backgroundOdd, true);
  }

  const CellRect block(firstColumn, firstRow, lastColumn, lastRow);
  for (int32_t i = 1; i <= rangeAttributes_.Count(); ++i) {
    RangeEntry entry = rangeAttributes_.GetAt(i);
    if (!entry.rect.Intersects(block)) continue;
    CellAttributes colors = entry.attributes;
    // The entry may get its colours from a style, so the style is merged in before the colours are
    // judged.
    if (colors.style != CellAttributes::kUnsetWord) {
      colors.InheritFrom(CellAttributes::StyleLayer(styles_, colors.style), false);
    }
    auto blank = [](uint32_t color) {
      return color == kWhite || color == CellAttributes::kUnsetColor;
    };
    // An entry without any colour leaves the layers below alone. If one parity has a colour, both
    // are painted: even green with odd unset gives white odd rows, even over a grey default.
    if (blank(colors.backgroundEven) && blank(colors.backgroundOdd)) continue;
    CellRect part = entry.rect;
    part.IntersectWith(block);
    // No row is left out here: white and unset rows are painted white.
    const uint32_t even = blank(colors.backgroundEven) ? kWhite : colors.backgroundEven;
    const uint32_t odd = blank(colors.backgroundOdd) ? kWhite : colors.backgroundOdd;
    paint_block(part.firstColumn, part.firstRow, part.lastColumn, part.lastRow, even, odd, false);
  }

  for (int32_t c = firstColumn; c <= lastColumn; ++c) {
    VGridColumn* record = GetColumnRecord(c);
    if (record == nullptr) continue;
    record->ForEachCell([&](int32_t r, VGridItem* item) {
      // The walk covers every stored cell of the column, so rows outside the block are dropped
      // here.
      if (r < firstRow || r > lastRow) return;
      const SharedAttributes* holder = OwnHolder(item);
      if (holder == nullptr) return;
      const CellAttributes& own = holder->GetAttributes();
      // A white colour of the cell's own is painted, since it may have to cover a coloured range;
      // white from a style is left out further down.
      uint32_t color = ParityColor(own, r);
      if (color == CellAttributes::kUnsetColor) {
        if (own.style == CellAttributes::kUnsetWord) return;
        // A colour set directly on the range wins over the cell's style. It is copied before
        // UnlockEntries, which ends the use of the entry that Lookup returned.
        if (const RangeEntry* entry = rangeAttributes_.Lookup(c, r)) {
          const uint32_t ranged = ParityColor(entry->attributes, r);
          rangeAttributes_.UnlockEntries();
          if (ranged != CellAttributes::kUnsetColor) return;
        }
        color = ParityColor(CellAttributes::StyleLayer(styles_, own.style), r);
        if (color == kWhite || color == CellAttributes::kUnsetColor) return;
      }
      VRectShape cell;
      GetCellRect(c, r, cell, zoomed);
      EraseIn(port, color, cell.GetLeft(), cell.GetTop(), cell.GetWidth(), cell.GetHeight());
    });
  }
}

// Paints one cell from its fully resolved attributes, without the layering of PaintBackgrounds.
// White paints nothing, so whatever is already in the rectangle stays.
void SheetArea::PaintCellBackground(VGraphicsPort& port, int32_t column, int32_t row,
                                    const VRectShape& rect) {
  if (rect.IsEmpty()) return;
  CellAttributes attributes;
  GetCellAttributes(attributes, column, row, true);
  const uint32_t color = ParityColor(attributes, row);
  if (color == kWhite) return;
  // Printers and metafiles draw at full size; a screen keeps the grid lines.
  const int32_t less = port.IsRecording() || port.IsScaled() ? 0 : 1;
  PaintIn(port, color, rect.GetLeft(), rect.GetTop(), rect.GetWidth() - less,
          rect.GetHeight() - less);
}

// --- Header cells --------------------------------------------------------------------------

void SheetArea::DrawHeaderCell(VGraphicsPort& port, VString& title,
                               const CellAttributes& attributes, int32_t column, int32_t row,
                               int32_t left, int32_t top, int32_t width, int32_t height,
                               bool zoomed) {
  if (IsTaloArea()) {
    EraseIn(port, attributes.backgroundEven, left, top, width, height);
    if (row == kHeading) port.SetLinePatternIndex(kResetPattern);
    port.SetLineColor(kFrameColorCode);
    port.SetLineWidth(1);
    // The frame lies one pixel outside the cell: for left 10 and width 50 its vertical lines fall
    // on 9 and 60.
    port.FrameRect(left - 1, top - 1, width + 2, height + 2);
  } else {
    port.DrawElement(kHeaderElement, kNormalState, left, top, width, height, nullptr);
  }
  attributes.ApplyFontToPort(*this, port, false, CellAttributes::kSignPlus, zoomed);
  // Works on a copy because row titles are centred vertically whatever the attributes say, while
  // the caller's record stays as it is.
  CellAttributes alignment = attributes;
  if (column == kHeading) alignment.vertical = kVerticalCentre;
  DrawCellText(alignment, *this, column, row, port, title, kTextKind, left, top, width - 1,
               height - 1);
}

void SheetArea::DrawColumnHeaderCell(VGraphicsPort* port, VRegionShape*, VGridPane*,
                                     int32_t column, int32_t left, int32_t top, int32_t width,
                                     int32_t height, int16_t pass, bool zoomed) {
  if (pass != 2) return;
  VUniHandleString title;
  auto* item = dynamic_cast<LineInfo*>(GetColumnItem(column));
  // A line without an item, or with an item that is no LineInfo or has no title, falls back to its
  // column letters.
  if (item != nullptr && item->Title() != nullptr) {
    item->Title()->GetText(title, nullptr);
  } else {
    ColumnLetters(title, column);
  }
  CellAttributes attributes;
  GetCellAttributes(attributes, column, kHeading, true);
  DrawHeaderCell(*port, title, attributes, column, kHeading, left, top, width, height, zoomed);
}

void SheetArea::DrawRowHeaderCell(VGraphicsPort* port, VRegionShape*, VGridPane*, int32_t row,
                                  int32_t left, int32_t top, int32_t width, int32_t height,
                                  int16_t pass, bool zoomed) {
  if (pass != 2) return;
  VUniHandleString title;
  auto* item = dynamic_cast<LineInfo*>(GetRowItem(row));
  if (item != nullptr && item->Title() != nullptr) {
    item->Title()->GetText(title, nullptr);
  } else {
    // Rows without a title of their own show their number.
    title.SetFromInteger(row, 0);
  }
  CellAttributes attributes;
  GetCellAttributes(attributes, kHeading, row, true);
  DrawHeaderCell(*port, title, attributes, kHeading, row, left, top, width, height, zoomed);
}

// --- Selection and current cell ------------------------------------------------------------

uint32_t SheetArea::SelectionBackground(int32_t column, int32_t row) {
  const CellAttributes& defaults = defaultAttributes_;
  // Follows the layers of PaintBackgrounds for a single position: default first, then the ranges
  // that contain it, then the cell's own colour.
  uint32_t color = ParityColor(defaults, row);
  for (int32_t i = 1; i <= rangeAttributes_.Count(); ++i) {
    RangeEntry entry = rangeAttributes_.GetAt(i);
    const CellRect& rect = entry.rect;
    if (column < rect.firstColumn || column > rect.lastColumn || row < rect.firstRow ||
        row > rect.lastRow) {
      continue;
    }
    CellAttributes colors = entry.attributes;
    if (colors.style != CellAttributes::kUnsetWord) {
      colors.InheritFrom(CellAttributes::StyleLayer(styles_, colors.style), false);
    }
    colors.InheritFrom(defaults, false);
    // A range that ends up with the default colours counts as having none, so the colour found in
    // an earlier range stays.
    if (colors.backgroundEven == defaults.backgroundEven &&
        colors.backgroundOdd == defaults.backgroundOdd) {
      continue;
    }
    color = ParityColor(colors, row);
  }
  if (const SharedAttributes* holder = OwnHolder(GetCell(column, row))) {
    const uint32_t own = ParityColor(holder->GetAttributes(), row);
    if (own != CellAttributes::kUnsetColor) color = own;
  }
  return color;
}

bool SheetArea::IsStandardBackground(int32_t column, int32_t row) {
  // Both sides lose their top byte, so an unset colour compares as white.
  return Rgb(SelectionBackground(column, row)) == Rgb(StandardColor(kBackColorCode));
}

void SheetArea::DrawSelection(VCellsPane* view, PointerList& ranges, VGraphicsPort* port,
                              VRegionShape& region) {
  // While pictures are selected, neither the cell selection nor the current cell frame is shown.
  if (pictures_.CountSelected() > 0) return;
  VCellRange visible;
  VisibleRange(view, visible);
  std::vector<VRectShape> colored;
  for (int32_t i = 1; i <= ranges.Count(); ++i) {
    const VCellRange& range = *static_cast<VCellRange*>(ranges.GetAt(i));
    // Clipping to the visible cells also bounds the loops for ranges with an open end, such as
    // whole columns.
    const int32_t c1 = std::max(range.firstColumn, visible.firstColumn);
    const int32_t c2 = std::min(range.lastColumn, visible.lastColumn);
    const int32_t r1 = std::max(range.firstRow, visible.firstRow);
    const int32_t r2 = std::min(range.lastRow, visible.lastRow);
    for (int32_t c = c1; c <= c2; ++c) {
      for (int32_t r = r1; r <= r2; ++r) {
        if (IsStandardBackground(c, r)) continue;
        VRectShape cell;
        GetCellRect(c, r, cell, true);
        colored.push_back(cell);
      }
    }
  }
  // Without coloured cells the whole region is inverted in one call.
  if (colored.empty()) {
    port->InvertRegion(region);
    return;
  }
  // Cuts the coloured cells out of a copy, leaving the caller's region unchanged. They are
  // inverted separately below; left in the region they would be inverted twice and look
  // unselected.
  VRegionShape plain(region);
  for (const VRectShape& cell : colored) plain.DiffRect(cell);
  if (!plain.IsEmpty()) port->InvertRegion(plain);
  InvertDirectly(*port, colored);
}

void SheetArea::DrawCurrentCellFrame(VGraphicsPort* port, int32_t column, int32_t row,
                                     const VRectShape& rect) {
  // Drawn when the area has the focus or when focusFlag_ is set.
  if (!HasFocus() && focusFlag_ == 0) return;
  if (pictures_.CountSelected() > 0) return;
  const int32_t x = rect.GetLeft();
  const int32_t y = rect.GetTop();
  const int32_t width = rect.GetWidth();
  const int32_t height = rect.GetHeight();
  std::vector<VRectShape> parts;
  if (GetActiveEditor() != nullptr) {
    // The editor sits in the current cell.
    parts.push_back(rect);
  } else {
    // The parts do not overlap, as a pixel inverted twice would come out unchanged. For a 50 by 20
    // cell at (0, 0) the inside covers x 2 to 46 and y 2 to 16, the bottom line x 0 to 48 at y 19,
    // and the right line x 49 over the full height. In a cell the selection has already inverted,
    // this turns the inside back and leaves a ring. Cells up to 5 pixels wide or high get no
    // inside part.
    if (width > 5 && height > 5) parts.emplace_back(x + 2, y + 2, width - 5, height - 5);
    if (width > 1) parts.emplace_back(x, y + height - 1, width - 1, 1);
    parts.emplace_back(x + width - 1, y, 1, height);
  }
  if (!IsStandardBackground(column, row)) {
    InvertDirectly(*port, parts);
    return;
  }
  // On the standard background the parts are joined and inverted as one region.
  VRegionShape frame;
  for (const VRectShape& part : parts) frame.UnionRect(part);
  port->InvertRegion(frame);
}

// --- Preview in the current cell -----------------------------------------------------------

void SheetArea::DrawValueInCurrentCell(VValue& value) {
  const int32_t column = CurrentColumn();
  const int32_t row = CurrentRow();
  if (column < 1 || row < 1) return;
  // Goes through every pane, because split panes can show the current cell more than once.
  for (int32_t paneRow = 1; paneRow <= PaneRows(); ++paneRow) {
    for (int32_t paneColumn = 1; paneColumn <= PaneColumns(); ++paneColumn) {
      VGridPane* pane = PaneAt(paneColumn, paneRow);
      auto* view = pane != nullptr ? dynamic_cast<VCellsPane*>(pane->GetScrolledPane()) : nullptr;
      if (view == nullptr) continue;
      VRectShape rect;
      GetCurrentCellRect(view, column, row, rect, true);
      if (rect.IsEmpty()) continue;
      VGraphicsPort* port = view->GetPort();
      if (port == nullptr) continue;
      // Paired with RestoreClip below; the checks that skip a pane come before it, so the clip is
      // not left saved.
      port->SaveClip(false);
      port->SetClipRect(rect, true);
      CellAttributes attributes;
      GetCellAttributes(attributes, column, row, true);
      const uint32_t color = ParityColor(attributes, row);
      // Erases in any colour, white included, because the previous text has to go before the value
      // is drawn.
      EraseIn(*port, color, rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
      if (ShowsGridLines()) {
        DrawGridLines(*port, attributes, column, row, rect.GetLeft(), rect.GetTop(),
                      rect.GetWidth(), rect.GetHeight());
      }
      DrawCellValue(*port, value, attributes, column, row, rect, false, true);
      // The erase wiped out the frame along with the text, so it is inverted again, in the current
      // pane only.
      if (pane->IsCurrent()) DrawCurrentCellFrame(port, column, row, rect);
      port->RestoreClip();
      view->Flush();
    }
  }
}
