/*
 * Breaks a record's text into lines and answers where an offset or a pixel falls. LayOut turns the
 * style runs into one advance per byte, breaks lines by those advances, then derives heights,
 * widths and tops, each step using what earlier ones stored in the record. LineOfOffset, LineTop,
 * CaretX and OffsetAt work from that stored layout, so the public queries run EnsureLaidOut before
 * them. Lines count from 0 inside and from 1 in GetHeight; the empty line after a trailing CR has
 * the number lineCount but no entry among the per-line heights.
 */
#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/tbport/Fonts.h"
#include "platform/tbport/MacCharset.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditPrivate.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Text.h"

namespace tbport {
namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kSpace = 32;
constexpr int16_t kSystemFont = 0;
constexpr int16_t kFallbackSize = 12;
constexpr int32_t kByteValues = 256;
constexpr int32_t kFontNameRoom = 256;

/// One memory device context for a layout pass, with each style measured
/// once.
class Measurer {
 public:
  // A null source makes a memory context compatible with the screen, so measuring needs no window
  // or port.
  Measurer() : dc_(w32::CreateCompatibleDC(w32::HDC())) {}
  ~Measurer() { w32::DeleteDC(dc_); }
  Measurer(const Measurer&) = delete;
  Measurer& operator=(const Measurer&) = delete;

  const StyleMetrics& Of(const TextStyle& style) {
    for (const auto& [known, metrics] : cache_)
      if (known == style) return metrics;
    cache_.emplace_back(style, MeasureStyle(dc_, style));
    return cache_.back().second;
  }

 private:
  w32::HDC dc_;
  // A deque: the references Of hands out stay good while it grows.
  std::deque<std::pair<TextStyle, StyleMetrics>> cache_;
};

/// The extra pixels the face puts on each character.
int32_t FaceWidthDelta(uint8_t face) {
  int32_t delta = 0;
  if (face & kFaceCondensed) --delta;
  if (face & kFaceExtended) ++delta;
  if (face & kFaceOutline) ++delta;
  if (face & kFaceShadow) ++delta;
  return delta;
}

std::string FaceNameOf(int16_t font) {
  uint8_t name[kFontNameRoom] = {};
  GetFontName(font, name);
  // The name is a length byte followed by its characters. A length of 0 means the number gave no
  // name, and the system font's name is used.
  if (name[0] == 0 && font != kSystemFont) GetFontName(kSystemFont, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

/// Where the line starting at `start` ends: after a CR, at the last space
/// that fits (spaces themselves may hang past the edge), between
/// characters in a word wider than the line, and never before one whole
/// character.
int32_t LineEnd(const std::vector<uint8_t>& text, const TextEditNative& te, int32_t start,
                int32_t width) {
  const auto n = static_cast<int32_t>(text.size());
  int32_t x = 0;
  int32_t afterSpace = -1;
  for (int32_t i = start; i < n; ++i) {
    const uint8_t c = text[static_cast<size_t>(i)];
    // The CR belongs to the line it ends, so the next line starts after it.
    if (c == kCarriageReturn) return i + 1;
    const int32_t advance = te.advances[static_cast<size_t>(i)];
    // A space adds its advance but is not tested against the width, so a run of spaces stays on
    // this line and the next line starts with a visible character.
    if (c == kSpace) {
      x += advance;
      afterSpace = i + 1;
      continue;
    }
    // An exact fit stays. In "Hello World Again" at the width of "Hello Wo", the "r" overflows and
    // the line ends at 6, after the space.
    if (x + advance > width) {
      if (afterSpace > start) return afterSpace;
      // Between characters, never inside a double-byte one.
      const int32_t at = te.trailBytes[static_cast<size_t>(i)] ? i - 1 : i;
      // When the first character alone is too wide, this test fails and the character is taken
      // anyway. The result is therefore past `start`, which LayOut's loop needs to finish.
      if (at > start) return at;
    }
    x += advance;
  }
  return n;
}

}  // namespace

w32::HFONT NewStyleFont(const TextStyle& style) {
  w32::LOGFONTA font{};
  // A negative height asks the GDI for the character height; a positive one would mean the cell
  // height, internal leading included.
  font.lfHeight = -(style.size > 0 ? style.size : kFallbackSize);
  font.lfWeight = (style.face & kFaceBold) ? w32::FW_BOLD : w32::FW_NORMAL;
  font.lfItalic = (style.face & kFaceItalic) ? 1 : 0;
  font.lfUnderline = (style.face & kFaceUnderline) ? 1 : 0;
  font.lfCharSet = w32::ANSI_CHARSET;
  const std::string face = FaceNameOf(style.font);
  // The structure starts zeroed and the last byte is not copied over, so a long name is cut and
  // still terminated.
  std::strncpy(font.lfFaceName, face.c_str(), w32::LF_FACESIZE - 1);
  return w32::CreateFontIndirectA(&font);
}

StyleMetrics MeasureStyle(w32::HDC dc, const TextStyle& style) {
  StyleMetrics metrics;
  const w32::HFONT font = NewStyleFont(style);
  const w32::HGDIOBJ previous = w32::SelectObject(dc, font);
  int32_t glyphWidths[kByteValues] = {};
  w32::GetCharWidth32A(dc, 0, kByteValues - 1, glyphWidths);
  const int32_t delta = FaceWidthDelta(style.face);
  // The table is indexed by the text byte but holds the width of the glyph drawn for it. The floor
  // of 0 keeps a condensed face from giving a narrow glyph a negative advance.
  for (int32_t byte = 0; byte < kByteValues; ++byte)
    metrics.widths[byte] =
        std::max(0, glyphWidths[GlyphByte(static_cast<uint8_t>(byte))] + delta);
  w32::TEXTMETRICA tm{};
  w32::GetTextMetricsA(dc, &tm);
  metrics.height = static_cast<int16_t>(tm.tmAscent + tm.tmDescent + tm.tmExternalLeading);
  metrics.ascent = static_cast<int16_t>(tm.tmAscent);
  // The GDI wants a font out of the device context before it is deleted, so the previous one goes
  // back first.
  w32::SelectObject(dc, previous);
  w32::DeleteObject(font);
  return metrics;
}

uint8_t GlyphByte(uint8_t textByte) {
  if (w32::GetACP() != w32::kWesternCodePage) return textByte;
  return MacToWindowsByte(textByte);
}

// The order matters: advances and trail marks come before the line breaks, the breaks before the
// per-line values, fixed heights before the tops, and the clamped selection before PlaceSelRect.
void LayOut(TextEditNative& te) {
  ToolboxTextEditRecord& f = te.fields;
  const std::vector<uint8_t> text = TextBytes(te);
  const auto n = static_cast<int32_t>(text.size());
  f.length = static_cast<int16_t>(n);
  const std::vector<StyleRun> runs = ReadRuns(te);
  Measurer measurer;

  // Advances and the styles' metrics, run by run.
  te.advances.assign(text.size(), 0);
  te.trailBytes.assign(text.size(), 0);
  std::vector<const StyleMetrics*> byteMetrics(text.size(), nullptr);
  for (size_t r = 0; r < runs.size(); ++r) {
    const StyleMetrics& metrics = measurer.Of(runs[r].style);
    const int32_t end = r + 1 < runs.size() ? runs[r + 1].start : n;
    // Both ends are held within the text. A byte that no run covers keeps advance 0 and null
    // metrics, which the height loop skips.
    for (int32_t i = std::max(0, runs[r].start); i < std::min(end, n); ++i) {
      te.advances[static_cast<size_t>(i)] = metrics.widths[text[static_cast<size_t>(i)]];
      byteMetrics[static_cast<size_t>(i)] = &metrics;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    // Whether a byte leads or trails depends on the bytes before it, so the scan runs from the
    // start and jumps over each trail byte. A lead byte at the very end has no partner and counts
    // as a single character.
    if (!w32::IsDBCSLeadByte(text[static_cast<size_t>(i)]) || i + 1 >= n) continue;
    te.trailBytes[static_cast<size_t>(i) + 1] = 1;
    ++i;
  }

  // Lines.
  const int32_t width = f.destRect.right - f.destRect.left;
  // The starts hold one entry more than there are lines, the last being the text's length:
  // "a\rb\r" gives 0, 2, 4 and two lines, an empty text just 0 and none.
  f.lineStarts.assign(1, 0);
  for (int32_t start = 0; start < n;) {
    const int32_t end = LineEnd(text, te, start, width);
    f.lineStarts.push_back(static_cast<int16_t>(end));
    start = end;
  }
  f.lineCount = static_cast<int16_t>(f.lineStarts.size() - 1);

  // Heights: the tallest style on the line, or the fixed ones.
  te.lineHeights.assign(static_cast<size_t>(f.lineCount), 0);
  te.lineAscents.assign(static_cast<size_t>(f.lineCount), 0);
  for (int32_t line = 0; line < f.lineCount; ++line) {
    int16_t height = 0;
    int16_t ascent = 0;
    for (int32_t i = f.lineStarts[static_cast<size_t>(line)];
         i < f.lineStarts[static_cast<size_t>(line) + 1]; ++i) {
      const StyleMetrics* m = byteMetrics[static_cast<size_t>(i)];
      if (!m) continue;
      height = std::max(height, m->height);
      ascent = std::max(ascent, m->ascent);
    }
    te.lineHeights[static_cast<size_t>(line)] = height;
    te.lineAscents[static_cast<size_t>(line)] = ascent;
  }
  te.endsWithReturn = n > 0 && text.back() == kCarriageReturn;
  te.lineWidths.assign(static_cast<size_t>(f.lineCount), 0);
  for (int32_t line = 0; line < f.lineCount; ++line) {
    const int32_t start = f.lineStarts[static_cast<size_t>(line)];
    int32_t end = f.lineStarts[static_cast<size_t>(line) + 1];
    // Neither the CR nor the spaces a line breaks after count.
    while (end > start && (text[static_cast<size_t>(end) - 1] == kCarriageReturn ||
                           text[static_cast<size_t>(end) - 1] == kSpace))
      --end;
    int32_t width = 0;
    for (int32_t i = start; i < end; ++i) width += te.advances[static_cast<size_t>(i)];
    te.lineWidths[static_cast<size_t>(line)] = width;
  }
  // No byte lies on the empty last line to give it a height, so the style at the end of the text
  // does. Otherwise the text has at least one line, and back() below is valid.
  if (n == 0 || te.endsWithReturn) {
    const StyleMetrics& tail = measurer.Of(StyleAt(te, n));
    te.tailHeight = tail.height;
    te.tailAscent = tail.ascent;
  } else {
    te.tailHeight = te.lineHeights.back();
    te.tailAscent = te.lineAscents.back();
  }
  // Overrides what the styles gave, and must come before the tops, which add these heights up.
  if (te.fixedHeight > 0) {
    std::fill(te.lineHeights.begin(), te.lineHeights.end(), te.fixedHeight);
    std::fill(te.lineAscents.begin(), te.lineAscents.end(), te.fixedAscent);
    te.tailHeight = te.fixedHeight;
    te.tailAscent = te.fixedAscent;
  }
  // Running sums relative to the destination's top: heights 12 and 20 give tops 0, 12 and 32, the
  // last being the bottom of the text.
  te.lineTops.assign(1, 0);
  for (int16_t height : te.lineHeights) te.lineTops.push_back(te.lineTops.back() + height);
  f.lineHeight = f.lineCount > 0 ? te.lineHeights.front() : te.tailHeight;
  f.fontAscent = f.lineCount > 0 ? te.lineAscents.front() : te.tailAscent;

  // The start is clamped first because it is the lower bound for the end. A selection 5 to 8 in a
  // text cut to 3 bytes becomes 3 to 3.
  f.selStart = static_cast<int16_t>(std::clamp<int32_t>(f.selStart, 0, n));
  f.selEnd = static_cast<int16_t>(std::clamp<int32_t>(f.selEnd, f.selStart, n));
  PlaceSelRect(te);
}

void PlaceSelRect(TextEditNative& te) {
  ToolboxTextEditRecord& f = te.fields;
  const int32_t caretLine = LineOfOffset(te, f.selStart);
  f.selRect.top = static_cast<int16_t>(LineTop(te, caretLine));
  f.selRect.bottom = static_cast<int16_t>(f.selRect.top + LineHeightOf(te, caretLine));
  f.selRect.left = static_cast<int16_t>(CaretX(te, f.selStart));
  // The right edge follows the selection's end when that is on the caret's line; a bare caret or a
  // selection reaching other lines extends to the destination's edge.
  f.selRect.right = f.selEnd > f.selStart && LineOfOffset(te, f.selEnd) == caretLine
                        ? static_cast<int16_t>(CaretX(te, f.selEnd))
                        : f.destRect.right;
}

void EnsureLaidOut(TextEditNative& te) {
  // Compares sizes and lengths, not contents. A new destination width or a refill of the same
  // length passes unnoticed and needs CalText, which lays out unconditionally.
  if (te.advances.size() != static_cast<size_t>(TextLength(te)) ||
      te.lineTops.size() != static_cast<size_t>(te.fields.lineCount) + 1 ||
      te.fields.lineStarts.size() != static_cast<size_t>(te.fields.lineCount) + 1 ||
      te.fields.lineStarts.back() != TextLength(te))
    LayOut(te);
}

void CalText(ToolboxTextEdit record) {
  TextEditNative* te = NativeOf(record);
  if (te) LayOut(*te);
}

int32_t LineOfOffset(const TextEditNative& te, int32_t offset) {
  const ToolboxTextEditRecord& f = te.fields;
  const auto n = static_cast<int32_t>(te.advances.size());
  if (f.lineCount == 0) return 0;
  // The end of the text is not the start of a line, so it is settled here: the empty line after a
  // trailing CR, or else the last line.
  if (offset >= n) {
    return te.endsWithReturn ? f.lineCount : f.lineCount - 1;
  }
  if (offset <= 0) return 0;
  const auto it = std::upper_bound(f.lineStarts.begin(), f.lineStarts.end() - 1, offset);
  return static_cast<int32_t>(it - f.lineStarts.begin()) - 1;
}

int32_t LineTop(const TextEditNative& te, int32_t line) {
  const int32_t last = static_cast<int32_t>(te.lineTops.size()) - 1;
  // Clamping lets callers ask for the line past the last one and get the bottom of the text.
  return te.fields.destRect.top + te.lineTops[static_cast<size_t>(std::clamp(line, 0, last))];
}

int32_t LineHeightOf(const TextEditNative& te, int32_t line) {
  if (line < 0 || line >= te.fields.lineCount) return te.tailHeight;
  return te.lineHeights[static_cast<size_t>(line)];
}

int32_t LineLeft(const TextEditNative& te, int32_t line) {
  const ToolboxTextEditRecord& f = te.fields;
  if (f.just != kAlignCenter && f.just != kAlignRight) return f.destRect.left;
  const int32_t width =
      line >= 0 && line < f.lineCount ? te.lineWidths[static_cast<size_t>(line)] : 0;
  // The line after a trailing CR has width 0, so its caret sits at the middle or right edge. A
  // character wider than the destination makes the room negative, and the line starts left of it.
  const int32_t room = f.destRect.right - f.destRect.left - width;
  return f.destRect.left + (f.just == kAlignCenter ? room / 2 : room);
}

int32_t CaretX(const TextEditNative& te, int32_t offset) {
  const ToolboxTextEditRecord& f = te.fields;
  const int32_t line = LineOfOffset(te, offset);
  int32_t x = LineLeft(te, line);
  if (line >= f.lineCount) return x;
  const int32_t start = f.lineStarts[static_cast<size_t>(line)];
  const int32_t end = std::min<int32_t>(offset, static_cast<int32_t>(te.advances.size()));
  for (int32_t i = start; i < end; ++i) x += te.advances[static_cast<size_t>(i)];
  return x;
}

int32_t OffsetAt(const TextEditNative& te, int32_t h, int32_t v) {
  const ToolboxTextEditRecord& f = te.fields;
  const auto n = static_cast<int32_t>(te.advances.size());
  if (n == 0) return 0;
  const std::vector<uint8_t> text = TextBytes(te);
  int32_t line = 0;
  while (line < f.lineCount && v >= LineTop(te, line + 1)) ++line;
  // Below the last line, v means the empty line after a trailing CR if there is one, and otherwise
  // the last line, where h still decides.
  if (line >= f.lineCount) {
    if (te.endsWithReturn) return n;
    line = f.lineCount - 1;
  }
  const int32_t start = f.lineStarts[static_cast<size_t>(line)];
  const int32_t end = f.lineStarts[static_cast<size_t>(line) + 1];
  // The caret stays on its line: before the line's CR, and before the space a
  // wrapped line breaks after.
  int32_t limit = end;
  const uint8_t last = text[static_cast<size_t>(end) - 1];
  // On the last line a final space is not a break, so the caret may stand after it.
  if (last == kCarriageReturn || (line < f.lineCount - 1 && last == kSpace)) --limit;
  int32_t x = LineLeft(te, line);
  for (int32_t i = start; i < limit;) {
    int32_t advance = te.advances[static_cast<size_t>(i)];
    int32_t next = i + 1;
    // A double-byte character is one.
    if (next < n && te.trailBytes[static_cast<size_t>(next)]) {
      advance += te.advances[static_cast<size_t>(next)];
      ++next;
    }
    // The odd pixel goes to the left half: with an advance of 7, pixels 0 to 3 give this
    // character's start and 4 to 6 go on to the next edge.
    if (h < x + advance / 2 + (advance % 2)) return i;
    x += advance;
    i = next;
  }
  return std::min(limit, n);
}

int32_t GetHeight(ToolboxTextEdit record, int32_t endLine, int32_t startLine) {
  TextEditNative* te = NativeOf(record);
  if (!te) return 0;
  EnsureLaidOut(*te);
  const int32_t count = te->fields.lineCount;
  if (count == 0) return te->tailHeight;
  if (endLine < startLine) std::swap(endLine, startLine);
  // Lines are 1-based here and swapped into order above. Of three lines, 9 and 2 become 3 and 2,
  // giving tops[3] - tops[1], the height of two lines.
  startLine = std::clamp(startLine, 1, count);
  endLine = std::clamp(endLine, 1, count);
  return te->lineTops[static_cast<size_t>(endLine)] - te->lineTops[static_cast<size_t>(startLine) - 1];
}

int16_t GetOffset(ToolboxTextEdit record, ToolboxPoint point) {
  TextEditNative* te = NativeOf(record);
  if (!te) return 0;
  EnsureLaidOut(*te);
  return static_cast<int16_t>(OffsetAt(*te, point.h, point.v));
}

ToolboxPoint GetPoint(ToolboxTextEdit record, int32_t offset) {
  TextEditNative* te = NativeOf(record);
  if (!te) return {};
  EnsureLaidOut(*te);
  offset = std::clamp<int32_t>(offset, 0, static_cast<int32_t>(te->advances.size()));
  const int32_t line = LineOfOffset(*te, offset);
  ToolboxPoint point;
  point.h = static_cast<int16_t>(CaretX(*te, offset));
  // The point is at the bottom of the line, not at its top or baseline.
  point.v = static_cast<int16_t>(LineTop(*te, line) + LineHeightOf(*te, line));
  return point;
}

void SetLineHeight(ToolboxTextEdit record, int16_t height, int16_t ascent) {
  TextEditNative* te = NativeOf(record);
  if (!te) return;
  // Without a positive height the ascent is dropped too, so both values return to the styles
  // together.
  te->fixedHeight = height > 0 ? height : 0;
  te->fixedAscent = height > 0 ? ascent : 0;
  WriteFixedHeight(*te);
  RedrawFrom(*te, 0);
}

void SetAlignment(ToolboxTextEdit record, int16_t just) {
  TextEditNative* te = NativeOf(record);
  if (!te) return;
  // Any other value is stored as left alignment.
  te->fields.just = just == kAlignCenter || just == kAlignRight ? just : static_cast<int16_t>(kAlignLeft);
  RedrawFrom(*te, 0);
}

}  // namespace tbport
