#include <algorithm>

#include "cells/BorderStore.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VGridArea.h"

namespace {

// The lines of a kind across the border: width and offset of the near line
// (the smaller offset) and of the far one; singles have no far line.
struct KindLines {
  int32_t nearWidth, nearOffset;
  int32_t farWidth, farOffset;
};

constexpr KindLines kDoubleLines[] = {
    {1, -1, 1, 1},  // 7
    {2, -1, 1, 1},  // 8
    {1, -2, 2, 1},  // 9
    {2, -1, 2, 2},  // 10
    {2, -2, 2, 2},  // 11
    {2, -2, 2, 3},  // 12
};

// What a kind covers across the border, from its centre line: the first
// pixel of the whole line, one past its last, one past the near line's
// last, and the far line's first. Corners are fitted with these.
struct Extent {
  int32_t outerStart, outerEnd, nearEnd, farStart;
};

constexpr Extent kExtents[] = {
    {0, 1, 1, 0},     // 1
    {-1, 1, 1, -1},   // 2
    {-1, 2, 2, -1},   // 3
    {-2, 2, 2, -2},   // 4
    {-2, 3, 3, -2},   // 5
    {-3, 3, 3, -3},   // 6
    {-1, 2, 0, 1},    // 7
    {-2, 2, 0, 1},    // 8
    {-2, 2, -1, 0},   // 9
    {-2, 3, 0, 1},    // 10
    {-3, 3, -1, 1},   // 11
    {-3, 4, -1, 2},   // 12
};

constexpr int32_t kLastSingle = 6;
constexpr int32_t kLastKind = 12;

// Sample texts: STR# 12260 items 17 (no line) and 18 (none).
constexpr int16_t kPackageTexts = 12260;
constexpr int16_t kNoLineText = 17;
constexpr int16_t kNoneText = 18;
constexpr int32_t kSampleFontCode = 5;
constexpr int32_t kSampleTextColorCode = 10;
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignMiddle = 1;

// Cells whose rectangle, grown this much, misses the clip draw nothing.
constexpr int32_t kClipMargin = 4;

bool IsSingle(uint8_t kind) { return kind >= 1 && kind <= kLastSingle; }

Extent ExtentOf(const BorderSpec& spec) {
  if (spec.kind < 1 || spec.kind > kLastKind) return Extent{0, 0, 0, 0};
  return kExtents[spec.kind - 1];
}

void UseColorOf(VGraphicsPort& port, const BorderSpec& spec) {
  // The default colour's bytes are drawn as they are.
  port.SetLineColorComponents(spec.red, spec.green, spec.blue);
}

// Where the lines of a piece start and end along it, moved from the cell's
// edges by the lines met at each end. Horizontal and vertical pieces
// differ only at the start of a single line, where a vertical one starts
// below the horizontal lines it meets.
struct PieceEnds {
  int32_t start, end;  // the last pixel is end - 1
};

PieceEnds SingleEnds(const BorderJoins& j, int32_t start, int32_t end, bool vertical) {
  const Extent sn = ExtentOf(j.startNear), sf = ExtentOf(j.startFar);
  const Extent en = ExtentOf(j.endNear), ef = ExtentOf(j.endFar);
  const bool bothStartDouble = j.startNear.IsDouble() && j.startFar.IsDouble();
  if (bothStartDouble || (!vertical && !j.start.IsDouble())) {
    start += std::min(sn.farStart, sf.farStart);
  } else if (vertical && !j.start.IsDouble()) {
    start += std::min(sn.nearEnd, sf.nearEnd);
  } else if (j.startNear.IsDouble()) {
    start += sn.outerEnd;
  } else if (j.startFar.IsDouble()) {
    start += sf.outerEnd;
  }
  if ((j.endNear.IsDouble() && j.endFar.IsDouble()) || !j.end.IsDouble()) {
    end += std::max(en.nearEnd, ef.nearEnd);
  } else if (j.endNear.IsDouble()) {
    end += en.outerStart;
  } else if (j.endFar.IsDouble()) {
    end += ef.outerStart;
  }
  return PieceEnds{start, end};
}

// The near line of a double runs from the near neighbour's far line (or
// past the far neighbour) to the near neighbour's near line at the end; the
// far line is its mirror image.
PieceEnds NearLineEnds(const BorderJoins& j, int32_t start, int32_t end) {
  const int32_t a = j.startNear.IsDouble() ? ExtentOf(j.startNear).farStart
                                           : ExtentOf(j.startFar).outerStart;
  const int32_t b =
      j.endNear.IsDouble() ? ExtentOf(j.endNear).nearEnd : ExtentOf(j.endFar).outerEnd;
  return PieceEnds{start + a, end + b};
}

PieceEnds FarLineEnds(const BorderJoins& j, int32_t start, int32_t end) {
  const int32_t a = j.startFar.IsDouble() ? ExtentOf(j.startFar).farStart
                                          : ExtentOf(j.startNear).outerStart;
  const int32_t b =
      j.endFar.IsDouble() ? ExtentOf(j.endFar).nearEnd : ExtentOf(j.endNear).outerEnd;
  return PieceEnds{start + a, end + b};
}

// Draws along the piece's axis: at `across` from `from` to `to`, both
// inclusive.
void DrawAlong(VGraphicsPort& port, bool vertical, int32_t across, int32_t from, int32_t to) {
  if (vertical) {
    port.DrawLine(across, from, across, to);
  } else {
    port.DrawLine(from, across, to, across);
  }
}

void DrawPiece(const BorderSpec& spec, VGraphicsPort& port, int32_t start, int32_t end,
               int32_t across, const BorderJoins& joins, bool vertical) {
  if (spec.kind == BorderSpec::kNoLine || spec.kind > kLastKind) return;
  UseColorOf(port, spec);
  if (IsSingle(spec.kind)) {
    const PieceEnds ends = SingleEnds(joins, start, end, vertical);
    port.SetLineWidth(spec.kind);
    DrawAlong(port, vertical, across, ends.start, ends.end - 1);
    return;
  }
  const KindLines& lines = kDoubleLines[spec.kind - BorderSpec::kFirstDouble];
  const PieceEnds nearEnds = NearLineEnds(joins, start, end);
  port.SetLineWidth(lines.nearWidth);
  DrawAlong(port, vertical, across + lines.nearOffset, nearEnds.start, nearEnds.end - 1);
  const PieceEnds farEnds = FarLineEnds(joins, start, end);
  port.SetLineWidth(lines.farWidth);
  DrawAlong(port, vertical, across + lines.farOffset, farEnds.start, farEnds.end - 1);
}

// The rectangle of a cell, also for the column or row just past the grid's
// last (the last one's rectangle moved on by its own size).
void CellRectAt(VGridArea& area, int32_t column, int32_t row, bool zoomed, VRectShape& rect) {
  const bool pastColumns = column > area.ColumnCount();
  const bool pastRows = row > area.RowCount();
  area.GetCellRect(pastColumns ? column - 1 : column, pastRows ? row - 1 : row, rect, zoomed);
  rect.SetOrigin(rect.GetLeft() + (pastColumns ? rect.GetWidth() : 0),
                 rect.GetTop() + (pastRows ? rect.GetHeight() : 0));
}

bool ShowsCell(VGraphicsPort& port, const VShape* clip, const VRectShape& cell) {
  VRectShape grown = cell;
  grown.Inset(-kClipMargin, -kClipMargin);
  return clip ? clip->Intersects(grown) : port.IsRectVisible(grown);
}

// The block of line positions in view: cell columns and rows under the
// pixels, the last one being the grid's last when the far edge lies past
// it; the caller widens it by one boundary across its lines.
CellRect VisibleCells(VGridArea& area, int32_t x, int32_t y, int32_t width, int32_t height,
                      bool zoomed) {
  int32_t lastColumn = area.ColumnAtX(x + width, zoomed);
  if (lastColumn == 0) lastColumn = area.ColumnCount();
  int32_t lastRow = area.RowAtY(y + height, zoomed);
  if (lastRow == 0) lastRow = area.RowCount();
  return CellRect(area.ColumnAtX(x, zoomed), area.RowAtY(y, zoomed), lastColumn, lastRow);
}

}  // namespace

void BorderSpec::DrawSample(VGraphicsPort& port, int32_t x, int32_t y, int32_t width,
                            int32_t height) const {
  const int32_t yc = y + height / 2;
  if (IsSingle(kind)) {
    UseColorOf(port, *this);
    port.SetLineWidth(kind);
    port.DrawLine(x, yc, x + width, yc);
  } else if (IsDouble()) {
    UseColorOf(port, *this);
    const KindLines& lines = kDoubleLines[kind - kFirstDouble];
    const int32_t widths[] = {lines.nearWidth, lines.farWidth};
    const int32_t offsets[] = {lines.nearOffset, lines.farOffset};
    for (int32_t i = 0; i < 2; ++i) {
      port.SetLineWidth(widths[i]);
      port.PushOrigin(0, offsets[i]);
      port.DrawLine(x, yc, x + width, yc);
      port.PopOrigin();
    }
  } else if (kind == kNoLine || kind == kNone) {
    VResourceFile* file = GetPlugInResourceFile();
    if (!file) return;
    VUniStr255 text;
    text.LoadFromStringList(*file, kPackageTexts, kind == kNoLine ? kNoLineText : kNoneText,
                            nullptr);
    port.SetFontByCode(kSampleFontCode);
    port.SetTextColor(kSampleTextColorCode);
    port.DrawTextInBox(text, kAlignLeft, kAlignMiddle, x, y, width, height, true);
  }
}

void BorderStore::Draw(VGridArea& area, VGraphicsPort& port, const VShape* clip, int32_t x,
                       int32_t y, int32_t width, int32_t height, bool zoomed) {
  DrawHorizontal(area, port, clip, x, y, width, height, zoomed);
  DrawVertical(area, port, clip, x, y, width, height, zoomed);
}

void BorderStore::DrawHorizontal(VGridArea& area, VGraphicsPort& port, const VShape* clip,
                                 int32_t x, int32_t y, int32_t width, int32_t height,
                                 bool zoomed) {
  CellRect block = VisibleCells(area, x, y, width, height, zoomed);
  block.lastRow += 1;  // the bottom edge of the last row
  VRectShape cell;
  for (int32_t p = 1; p <= horizontal_.segments.Count(); ++p) {
    const BorderSegment segment = horizontal_.segments.GetAt(p);
    if (segment.spec.kind == BorderSpec::kNoLine || !segment.rect.Intersects(block)) continue;
    CellRect shown = segment.rect;
    shown.IntersectWith(block);
    for (int32_t i = shown.firstRow; i <= shown.lastRow; ++i) {
      for (int32_t t = shown.firstColumn; t <= shown.lastColumn; ++t) {
        CellRectAt(area, t, i, zoomed, cell);
        if (cell.IsEmpty() || !ShowsCell(port, clip, cell)) continue;
        BorderJoins joins;
        joins.startNear = GetVertical(t, i - 1);
        joins.startFar = GetVertical(t, i);
        joins.endNear = GetVertical(t + 1, i - 1);
        joins.endFar = GetVertical(t + 1, i);
        joins.start = t > segment.rect.firstColumn ? segment.spec : GetHorizontal(t - 1, i);
        joins.end = t < segment.rect.lastColumn ? segment.spec : GetHorizontal(t + 1, i);
        // Pieces overlap by a pixel so that wide lines leave no gap.
        const int32_t x2 = cell.GetLeft() + cell.GetWidth() + (t == shown.lastColumn ? 0 : 1);
        DrawHorizontalSegment(segment.spec, port, cell.GetLeft(), cell.GetTop(), x2,
                              cell.GetTop(), joins);
      }
    }
  }
}

void BorderStore::DrawVertical(VGridArea& area, VGraphicsPort& port, const VShape* clip,
                               int32_t x, int32_t y, int32_t width, int32_t height,
                               bool zoomed) {
  CellRect block = VisibleCells(area, x, y, width, height, zoomed);
  block.lastColumn += 1;  // the right edge of the last column
  VRectShape cell;
  for (int32_t p = 1; p <= vertical_.segments.Count(); ++p) {
    const BorderSegment segment = vertical_.segments.GetAt(p);
    if (segment.spec.kind == BorderSpec::kNoLine || !segment.rect.Intersects(block)) continue;
    CellRect shown = segment.rect;
    shown.IntersectWith(block);
    for (int32_t i = shown.firstRow; i <= shown.lastRow; ++i) {
      for (int32_t t = shown.firstColumn; t <= shown.lastColumn; ++t) {
        CellRectAt(area, t, i, zoomed, cell);
        if (cell.IsEmpty() || !ShowsCell(port, clip, cell)) continue;
        BorderJoins joins;
        joins.startNear = GetHorizontal(t - 1, i);
        joins.startFar = GetHorizontal(t, i);
        joins.endNear = GetHorizontal(t - 1, i + 1);
        joins.endFar = GetHorizontal(t, i + 1);
        joins.start = i > segment.rect.firstRow ? segment.spec : GetVertical(t, i - 1);
        joins.end = i < segment.rect.lastRow ? segment.spec : GetVertical(t, i + 1);
        const int32_t y2 = cell.GetTop() + cell.GetHeight() + (i == shown.lastRow ? 0 : 1);
        DrawVerticalSegment(segment.spec, port, cell.GetLeft(), cell.GetTop(), cell.GetLeft(),
                            y2, joins);
      }
    }
  }
}

void BorderStore::DrawHorizontalSegment(const BorderSpec& spec, VGraphicsPort& port, int32_t x1,
                                        int32_t y1, int32_t x2, int32_t y2,
                                        const BorderJoins& joins) {
  DrawPiece(spec, port, x1, x2, (y1 + y2) / 2, joins, false);
}

void BorderStore::DrawVerticalSegment(const BorderSpec& spec, VGraphicsPort& port, int32_t x1,
                                      int32_t y1, int32_t x2, int32_t y2,
                                      const BorderJoins& joins) {
  DrawPiece(spec, port, y1, y2, (x1 + x2) / 2, joins, true);
}
