/*
 * Paints measured text runs and plain background rectangles pixel by pixel onto a device context's
 * surface. PaintRun builds a Canvas that knows which pixels may change, derives a Layout from the
 * font's metrics, lays the opaque background, then walks the run with a pen that moves on by each
 * advance. Cells near the visible box go to PaintGlyph, which scales a small bitmap design to the
 * cell, and then to PaintUnderline if marked. Every pixel ends in Canvas::Plot, where the region
 * is tested, and positions stay 64-bit until then.
 */
#include <algorithm>

#include "platform/win32/CodePage.h"
#include "platform/win32/Glyphs.h"
#include "platform/win32/TextPrivate.h"

namespace w32::gdi {
namespace {

constexpr int32_t kItalicSlope = 4;  // rows per pixel of slant
constexpr int32_t kDescenderRows = glyphs::kRows - glyphs::kRowsAboveBaseline;
constexpr int32_t kUnderlineDivisor = 14;

// Rounds towards minus infinity, where C++ division rounds towards zero. PaintGlyph needs this for
// rows below the baseline: -1 / 4 must give -1, not 0, or the slant would have a step of double
// length there.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

/// Where pixels may land: the visible region, the clip rectangle and the
/// bitmap.
class Canvas {
 public:
  Canvas(DcObj& dc, const std::optional<RECT>& clip)
      : surface_(SurfaceOf(dc)), visible_(VisibleRegion(dc)) {
    if (clip)
      visible_ =
          BandedRegion::Combine(visible_, BandedRegion::FromRect(*clip), BandedRegion::Op::And);
    // The box is taken after the clip is applied, so the cheap bounds tests in Plot and Fill
    // already reflect it.
    box_ = visible_.Box();
  }

  // Must be checked before any painting, because Plot uses the surface without a null test.
  bool Empty() const { return !surface_ || visible_.IsEmpty(); }
  const RECT& Box() const { return box_; }

  void Plot(int64_t x, int64_t y, COLORREF color) {
    // The box test comes before the casts: a 64-bit position may not fit in 32 bits, but one
    // inside the box does.
    if (x < box_.left || x >= box_.right || y < box_.top || y >= box_.bottom) return;
    const auto px = static_cast<int32_t>(x);
    const auto py = static_cast<int32_t>(y);
    if (visible_.Contains(px, py)) surface_->Set(px, py, color);
  }

  /// Fills [left, right) x [top, bottom), clipped first so huge areas cost
  /// only what is visible.
  void Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, COLORREF color) {
    left = std::max<int64_t>(left, box_.left);
    top = std::max<int64_t>(top, box_.top);
    right = std::min<int64_t>(right, box_.right);
    bottom = std::min<int64_t>(bottom, box_.bottom);
    for (int64_t y = top; y < bottom; ++y)
      for (int64_t x = left; x < right; ++x) Plot(x, y, color);
  }

 private:
  Surface* surface_;
  BandedRegion visible_;
  RECT box_;
};

struct Layout {
  TEXTMETRICA tm;
  int64_t capPixels;
  int64_t descenderPixels;
};

Layout LayoutOf(const fonts::FontModel& font) {
  Layout layout{fonts::MetricsOf(font), 0, 0};
  // Capital height is the ascent without its internal leading, kept at 1 or more because later
  // code divides by it.
  layout.capPixels = std::max<int64_t>(1, layout.tm.tmAscent - layout.tm.tmInternalLeading);
  // The descender keeps the design's proportions, rounded up, but never exceeds the font's own
  // descent. If a design had 7 rows above the baseline and 2 below, 10 capital pixels would give
  // 26 / 7 = 3.
  layout.descenderPixels = std::min<int64_t>(
      layout.tm.tmDescent, (layout.capPixels * kDescenderRows + glyphs::kRowsAboveBaseline - 1) /
                               glyphs::kRowsAboveBaseline);
  return layout;
}

/// The design row a device row shows, or -1.
int32_t DesignRow(const Layout& layout, int64_t baseline, int64_t y) {
  if (y < baseline) {
    const int64_t fromTop = y - (baseline - layout.capPixels);
    if (fromTop < 0) return -1;
    // Samples at the middle of the device row, hence the doubled terms. With 14 capital pixels
    // over 7 design rows, fromTop 3 gives 7 * 7 / 28 = row 1.
    return static_cast<int32_t>((2 * fromTop + 1) * glyphs::kRowsAboveBaseline /
                                (2 * layout.capPixels));
  }
  const int64_t below = y - baseline;
  // This also keeps a font without descender pixels from reaching the division by zero below.
  if (below >= layout.descenderPixels) return -1;
  return glyphs::kRowsAboveBaseline +
         static_cast<int32_t>((2 * below + 1) * kDescenderRows / (2 * layout.descenderPixels));
}

struct Cell {
  int64_t pen;
  int32_t advance;  // as laid out, bold pixel included
  int32_t plainAdvance;
};

/// The glyph box's columns: [left, left + width). A column is left free
/// before the glyph and an eighth of the advance (at least one column)
/// after it.
void GlyphBox(const Cell& cell, int64_t* left, int64_t* width) {
  // A plain advance of 8 gives a box starting at pen + 1 and 8 - 1 - 1 = 6 columns wide. An
  // advance of 1 has no room for a gap and keeps one column at the pen.
  const int32_t a = cell.plainAdvance;
  *left = cell.pen + (a >= 2 ? 1 : 0);
  *width = std::max<int64_t>(1, cell.pen + a - a / 8 - *left);
}

/// The columns the ink takes in the box: a narrow design keeps about its
/// own proportions (centred), a full-width one fills the box.
void InkSpan(const Layout& layout, int64_t boxLeft, int64_t boxWidth, int64_t inkColumns,
             int64_t* left, int64_t* width) {
  // Ink width at the same scale as the height, rounded to nearest. The larger of this and the
  // box's share wins, so a wide cell stretches the ink and a narrow one caps it at the box width.
  const int64_t natural = (inkColumns * layout.capPixels * 2 + glyphs::kRowsAboveBaseline) /
                          (2 * glyphs::kRowsAboveBaseline);
  const int64_t proportional = boxWidth * inkColumns / glyphs::kColumns;
  *width = std::clamp<int64_t>(std::max(natural, proportional), 1, boxWidth);
  *left = boxLeft + (boxWidth - *width) / 2;
}

// Stands in for a character that has no glyph. The frame runs from capital height to baseline, one
// pixel thick, without slant or bold.
void PaintHollowBox(Canvas& canvas, const Layout& layout, const Cell& cell, int64_t baseline,
                    COLORREF color) {
  int64_t left = 0;
  int64_t width = 0;
  GlyphBox(cell, &left, &width);
  const int64_t top = baseline - layout.capPixels;
  const int64_t right = left + width;
  canvas.Fill(left, top, right, top + 1, color);
  canvas.Fill(left, baseline - 1, right, baseline, color);
  canvas.Fill(left, top, left + 1, baseline, color);
  canvas.Fill(right - 1, top, right, baseline, color);
}

void PaintGlyph(Canvas& canvas, const fonts::FontModel& font, const Layout& layout,
                const Cell& cell, int64_t baseline, char16_t ch, COLORREF color) {
  const glyphs::Glyph* glyph = glyphs::GlyphOf(ch);
  if (!glyph) {
    PaintHollowBox(canvas, layout, cell, baseline, color);
    return;
  }
  int32_t firstInk = 0;
  int32_t lastInk = 0;
  if (!glyphs::InkColumns(*glyph, &firstInk, &lastInk)) return;
  const int64_t inkWidth = lastInk - firstInk + 1;
  int64_t boxLeft = 0;
  int64_t boxWidth = 0;
  GlyphBox(cell, &boxLeft, &boxWidth);
  int64_t left = 0;
  int64_t width = 0;
  InkSpan(layout, boxLeft, boxWidth, inkWidth, &left, &width);
  const RECT& box = canvas.Box();
  const int64_t firstRow = std::max<int64_t>(baseline - layout.capPixels, box.top);
  const int64_t endRow = std::min<int64_t>(baseline + layout.descenderPixels, box.bottom);
  // Column limits are set before the slant moves a pixel, so they are widened by its reach: rows
  // above the baseline shift right, rows below shift left. The further 1 on the left allows for
  // the bold pixel.
  const int64_t slantReach = font.italic ? layout.capPixels / kItalicSlope + 1 : 0;
  const int64_t firstColumn = std::max<int64_t>(left, box.left - slantReach - 1);
  const int64_t endColumn = std::min<int64_t>(left + width, box.right + slantReach);
  const auto columnAt = [&](int64_t x) {
    // Maps a device column to the design column under its middle. With 5 ink columns over 10
    // pixels, the pixel at left + 3 shows 7 * 5 / 20 = 1, the second ink column.
    return firstInk + ((x - left) * 2 + 1) * inkWidth / (2 * width);
  };
  const auto inkAt = [](uint8_t bits, int64_t column) {
    return (bits & (1u << (glyphs::kColumns - 1 - column))) != 0;
  };
  for (int64_t y = firstRow; y < endRow; ++y) {
    const int32_t row = DesignRow(layout, baseline, y);
    if (row < 0) continue;
    const uint8_t bits = glyph->rows[row];
    // Besides saving work, this guarantees that the search for the row's first ink further down
    // finds a set bit and ends.
    if (bits == 0) continue;
    // The row just above the baseline does not move; the fifth row above it moves 4 / 4 = 1 pixel
    // right.
    const int64_t shift = font.italic ? FloorDiv(baseline - 1 - y, kItalicSlope) : 0;
    const auto plot = [&](int64_t x) {
      canvas.Plot(x + shift, y, color);
      if (font.bold) canvas.Plot(x + shift + 1, y, color);
    };
    for (int64_t x = firstColumn; x < endColumn; ++x) {
      if (inkAt(bits, columnAt(x))) plot(x);
    }
    // A box narrower than the design skips columns; a row whose ink lies
    // only in skipped ones (the stem of an I) keeps the pixel nearest its
    // first ink.
    if (width >= inkWidth) continue;
    bool sampled = false;
    // Looks at the full width rather than the clipped columns. Otherwise a row whose sampled ink
    // lies out of view would gain an extra pixel, and the glyph would change with the clip.
    for (int64_t x = left; x < left + width && !sampled; ++x) sampled = inkAt(bits, columnAt(x));
    if (sampled) continue;
    int64_t column = firstInk;
    while (!inkAt(bits, column)) ++column;
    // The inverse of columnAt. With 5 ink columns in 2 pixels, only columns 1 and 3 are sampled;
    // ink in column 2 alone lands at left + 5 * 2 / 10 = left + 1.
    const int64_t x = left + ((column - firstInk) * 2 + 1) * width / (2 * inkWidth);
    if (x >= firstColumn && x < endColumn) plot(x);
  }
}

void PaintUnderline(Canvas& canvas, const fonts::FontModel& font, const Layout& layout,
                    const Cell& cell, int64_t baseline, COLORREF color) {
  const int64_t top = baseline + std::max(1, layout.tm.tmDescent / 2);
  const int64_t thickness = std::max(1, font.em / kUnderlineDivisor);
  // Spans the whole advance, not just the glyph box, so the lines of neighbouring cells join.
  canvas.Fill(cell.pen, top, cell.pen + cell.advance, top + thickness, color);
}

}  // namespace

// The run needs an advance for every character; its underline marks may be fewer, and a character
// beyond them counts as unmarked.
void PaintRun(DcObj& dc, const fonts::FontModel& font, int32_t x, int32_t baseline,
              const TextRun& run, const std::optional<RECT>& clip) {
  Canvas canvas(dc, clip);
  if (canvas.Empty()) return;
  const Layout layout = LayoutOf(font);
  const COLORREF text = dc.state.textColor;
  const int64_t width = RunWidth(run);
  // The background of the whole run goes down before the first glyph. Filled cell by cell, it
  // would erase slanted ink that reaches over from the previous cell.
  if (dc.state.backMode == OPAQUE)
    canvas.Fill(x, int64_t{baseline} - layout.tm.tmAscent, x + width,
                int64_t{baseline} + layout.tm.tmDescent, dc.state.backColor);
  int64_t pen = x;
  for (size_t i = 0; i < run.text.size(); ++i) {
    const char16_t ch = run.text[i];
    // The bold pixel is taken off the advance for the glyph box, which leaves room for the second
    // plot of each pixel.
    const Cell cell{pen, run.advances[i], fonts::Advance(font, ch) - (font.bold ? 1 : 0)};
    // Cells wholly outside the visible box are skipped, so a long run off
    // to one side costs only the walk.
    const int64_t reach = layout.capPixels + 2;
    if (pen + cell.advance + reach >= canvas.Box().left && pen - reach < canvas.Box().right) {
      PaintGlyph(canvas, font, layout, cell, baseline, ch, text);
      const bool underlined = font.underline || (i < run.underlined.size() && run.underlined[i]);
      if (underlined) PaintUnderline(canvas, font, layout, cell, baseline, text);
    }
    pen += cell.advance;
  }
}

// Fills whatever the background mode is; only PaintRun looks at OPAQUE.
void PaintBackground(DcObj& dc, const RECT& area) {
  Canvas canvas(dc, area);
  if (canvas.Empty()) return;
  canvas.Fill(area.left, area.top, area.right, area.bottom, dc.state.backColor);
}

}  // namespace w32::gdi
