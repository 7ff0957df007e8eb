/*
 * Lays out text inside a rectangle and either measures it or paints it. DrawTextExA checks its
 * arguments and passes the widened text to LayOut, which splits it at line breaks, takes out the
 * prefixes, wraps and shortens as the format asks; Draw then places the lines and paints them. A
 * TextRun holds a character, an advance and an underline mark for each position, so code that cuts
 * or extends one must treat all three alike. Positions are worked out in 64 bits and clamped to 32
 * on the way out.
 */
#include "platform/win32/DrawText.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/TextPrivate.h"

namespace w32 {
namespace {

using gdi::DcObj;
using gdi::GdiCall;
using gdi::TextRun;

constexpr char16_t kPrefix = u'&';
constexpr char16_t kSpace = u' ';
constexpr char16_t kReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kEllipsisDots[] = u"...";

/// The lines of the text as written, split at CR, LF or CRLF.
std::vector<std::u16string> SourceLines(const std::u16string& text, bool singleLine) {
  // Empty text has no lines and so no height, while a break at the end adds an empty last line:
  // "a" followed by a line feed gives two lines.
  if (text.empty()) return {};
  if (singleLine) return {text};
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch == kReturn || ch == kLineFeed) {
      if (ch == kReturn && i + 1 < text.size() && text[i + 1] == kLineFeed) ++i;
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(ch);
  }
  return lines;
}

/// The characters shown, with the prefixed ones marked.
TextRun Shown(const fonts::FontModel& font, const std::u16string& line, UINT format) {
  TextRun run;
  const bool prefixes = !(format & DT_NOPREFIX);
  const bool mark = !(format & DT_HIDEPREFIX);
  for (size_t i = 0; i < line.size(); ++i) {
    char16_t ch = line[i];
    bool underlined = false;
    // A prefix is dropped and marks the next character: "&File" shows File with the F underlined,
    // and "&&" shows one plain ampersand. A prefix that ends the line has nothing to mark and is
    // shown as it is.
    if (prefixes && ch == kPrefix && i + 1 < line.size()) {
      ch = line[++i];
      underlined = mark && ch != kPrefix;
    }
    run.text.push_back(ch);
    run.advances.push_back(fonts::Advance(font, ch));
    run.underlined.push_back(underlined);
  }
  return run;
}

TextRun Slice(const TextRun& run, size_t from, size_t to) {
  TextRun part;
  part.text = run.text.substr(from, to - from);
  part.advances.assign(run.advances.begin() + static_cast<std::ptrdiff_t>(from),
                       run.advances.begin() + static_cast<std::ptrdiff_t>(to));
  part.underlined.assign(run.underlined.begin() + static_cast<std::ptrdiff_t>(from),
                         run.underlined.begin() + static_cast<std::ptrdiff_t>(to));
  return part;
}

size_t SkipSpaces(const TextRun& run, size_t at) {
  while (at < run.text.size() && run.text[at] == kSpace) ++at;
  return at;
}

/// Breaks a shown line into lines no wider than `width` where it can; the
/// spaces at a break and at the end are dropped.
std::vector<TextRun> Wrap(const TextRun& run, int64_t width, bool breakWords) {
  std::vector<TextRun> lines;
  size_t start = 0;
  const size_t n = run.text.size();
  // With advances of 1 and width 4, "ab cd" stops at the d, as 4 + 1 is over. The last run of
  // spaces began at 2, so the line is "ab" and the next starts at 3, giving "cd".
  while (true) {
    int64_t used = 0;
    size_t lastSpace = SIZE_MAX;
    size_t i = start;
    for (; i < n; ++i) {
      // A break goes where a run of spaces begins.
      if (run.text[i] == kSpace && i > start && run.text[i - 1] != kSpace) lastSpace = i;
      // Spaces never force a break; they may run past the width, since those at a break are
      // dropped.
      if (used + run.advances[i] > width && run.text[i] != kSpace) break;
      used += run.advances[i];
    }
    if (i == n) {
      size_t end = n;
      while (end > start && run.text[end - 1] == kSpace) --end;
      lines.push_back(Slice(run, start, end));
      return lines;
    }
    size_t end = 0;
    size_t next = 0;
    if (lastSpace != SIZE_MAX) {
      end = lastSpace;
      next = SkipSpaces(run, lastSpace);
    } else if (breakWords) {
      // Takes at least one character, or a width narrower than the first one would loop for ever.
      end = std::max(i, start + 1);
      next = end;
    } else {
      // The word does not fit and may not be split, so it runs over the width up to the next
      // space.
      end = i;
      while (end < n && run.text[end] != kSpace) ++end;
      next = SkipSpaces(run, end);
    }
    lines.push_back(Slice(run, start, end));
    if (next >= n) return lines;
    start = next;
  }
}

/// A line wider than `width` cut so that it ends in "..." within it.
TextRun WithEllipsis(const fonts::FontModel& font, const TextRun& line, int64_t width) {
  if (gdi::RunWidth(line) <= width) return line;
  const TextRun dots = gdi::MeasuredRun(font, kEllipsisDots);
  // Negative when the dots alone are too wide; then no character is kept and the dots stand by
  // themselves.
  const int64_t room = width - gdi::RunWidth(dots);
  size_t keep = 0;
  int64_t used = 0;
  while (keep < line.text.size() && used + line.advances[keep] <= room)
    used += line.advances[keep++];
  TextRun shortened = Slice(line, 0, keep);
  shortened.text += dots.text;
  shortened.advances.insert(shortened.advances.end(), dots.advances.begin(), dots.advances.end());
  shortened.underlined.resize(shortened.text.size(), false);
  return shortened;
}

std::vector<TextRun> LayOut(const fonts::FontModel& font, const std::u16string& text, UINT format,
                            int64_t width) {
  std::vector<TextRun> lines;
  const bool single = (format & DT_SINGLELINE) != 0;
  for (const std::u16string& source : SourceLines(text, single)) {
    const TextRun shown = Shown(font, source, format);
    if (!(format & DT_WORDBREAK) || single) {
      lines.push_back(shown);
      continue;
    }
    for (TextRun& line : Wrap(shown, width, (format & DT_EDITCONTROL) != 0))
      lines.push_back(std::move(line));
  }
  if (format & DT_END_ELLIPSIS)
    for (TextRun& line : lines) line = WithEllipsis(font, line, width);
  return lines;
}

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t LineX(const RECT& area, int64_t lineWidth, UINT format) {
  // An area from 10 to 110 and a line of 40 give 10 + 60 / 2 = 40. A wider line gets a negative
  // offset and hangs out on both sides.
  if (format & DT_CENTER) return area.left + (int64_t{area.right} - area.left - lineWidth) / 2;
  if (format & DT_RIGHT) return area.right - lineWidth;
  return area.left;
}

int32_t Draw(DcObj& dc, const fonts::FontModel& font, const std::vector<TextRun>& lines,
             const RECT& area, UINT format, int64_t lineHeight) {
  const TEXTMETRICA tm = fonts::MetricsOf(font);
  int64_t top = area.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = area.top + (int64_t{area.bottom} - area.top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      top = area.bottom - lineHeight;
  }
  const RECT deviceArea = gdi::ToDevice(dc, area);
  const std::optional<RECT> clip =
      (format & DT_NOCLIP) ? std::nullopt : std::optional<RECT>(deviceArea);
  int64_t y = top;
  for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
    // With DT_EDITCONTROL a line that would be cut off at the bottom is left out, except the
    // first.
    if ((format & DT_EDITCONTROL) && i > 0 && y + lineHeight > area.bottom) break;
    const int64_t x = LineX(area, gdi::RunWidth(lines[i]), format);
    const POINT device = gdi::ToDevice(dc, Clamp32(x), Clamp32(y + tm.tmAscent));
    gdi::PaintRun(dc, font, device.x, device.y, lines[i], clip);
  }
  const int64_t height = static_cast<int64_t>(lines.size()) * lineHeight;
  return Clamp32(top - area.top + height);
}

}  // namespace

int32_t DrawTextExA(HDC dc, const char* text, int32_t count, RECT* rect, UINT format,
                    DRAWTEXTPARAMS* params) {
  // Resolved before logging so that the log has the real length. With null text the -1 stays and
  // is refused below.
  if (count == -1 && text) count = static_cast<int32_t>(std::strlen(text));
  const RECT given = rect ? *rect : RECT{};
  GdiCall call("DrawTextExA", {gdi::LogValue(dc), count, given.left, given.top, given.right,
                               given.bottom, format});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !rect || count < 0 || (!text && count > 0)) return call.Answer(0);
  gdi::LogChars(call, text, count);
  // A copy, so that the margins narrow the layout without changing the caller's rectangle.
  RECT area = *rect;
  if (params) {
    area.left += params->iLeftMargin;
    area.right -= params->iRightMargin;
    params->uiLengthDrawn = static_cast<UINT>(count);
  }
  const fonts::FontModel font = gdi::FontOf(*context);
  const TEXTMETRICA tm = fonts::MetricsOf(font);
  const int64_t lineHeight =
      tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const std::vector<TextRun> lines =
      LayOut(font, gdi::Widen(text, count), format, int64_t{area.right} - area.left);
  // Nothing is painted: left and top stay, and right and bottom are set from the widest line and
  // the total height.
  if (format & DT_CALCRECT) {
    int64_t widest = 0;
    for (const TextRun& line : lines) widest = std::max(widest, gdi::RunWidth(line));
    const int64_t height = static_cast<int64_t>(lines.size()) * lineHeight;
    rect->right = Clamp32(int64_t{rect->left} + widest);
    rect->bottom = Clamp32(int64_t{rect->top} + height);
    return call.Answer(Clamp32(height));
  }
  return call.Answer(Draw(*context, font, lines, area, format, lineHeight));
}

}  // namespace w32
