/*
 * Draws a text record into its port: the erased background, the runs of text, and the caret or
 * highlight, which are both inversions of pixels. Inverting the same shape twice restores the
 * picture, so highlightShown keeps track of whether the inversion is on the port, and
 * HideSelection and ShowSelection act only when it has to change. The shape is computed from the
 * selection fields and the line layout, so it has to come off before either of them changes.
 * Activate, Deactivate and Idle drive the caret through caretPhase and lastBlink, while Update
 * only adds ink to an area that is already erased.
 */
#include <algorithm>
#include <vector>

#include "platform/tbport/CaretTime.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/PortColors.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditPrivate.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Text.h"
#include "platform/win32/Time.h"

namespace tbport {
namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint32_t kMillisecondsPerSecond = 1000;
constexpr uint32_t kTicksPerSecond = 60;
constexpr int32_t kCaretWidth = 1;

w32::RECT ToRect(const ToolboxRect& r) { return w32::RECT{r.left, r.top, r.right, r.bottom}; }

w32::RECT Intersect(const w32::RECT& a, const w32::RECT& b) {
  w32::RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool IsEmpty(const w32::RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

uint32_t NowTicks() {
  // The product is formed in 64 bits because the millisecond count times 60 passes 32 bits after
  // about 20 hours. The division rounds down: 999 ms is 59 ticks.
  return static_cast<uint32_t>(static_cast<uint64_t>(w32::GetTickCount()) * kTicksPerSecond /
                               kMillisecondsPerSecond);
}

/// The colour a run draws in: its own, or the port's foreground for a
/// plain record.
w32::COLORREF RunColor(const TextEditNative& te, const TextStyle& style) {
  if (te.styled || !GetPortDC(te.fields.port)) return ToColorRef(style.color);
  // GetForeColor takes no port and reads the current one, so the record's port is current for the
  // length of the call.
  const PortScope scope(te.fields.port);
  ToolboxRgbColor color;
  GetForeColor(&color);
  return ToColorRef(color);
}

/// The boxes the selection covers, line by line, or the caret's line.
std::vector<w32::RECT> SelectionShape(const TextEditNative& te) {
  const ToolboxTextEditRecord& f = te.fields;
  std::vector<w32::RECT> boxes;
  const int32_t first = LineOfOffset(te, f.selStart);
  if (f.selEnd <= f.selStart) {
    const int32_t x = CaretX(te, f.selStart);
    const int32_t top = LineTop(te, first);
    boxes.push_back(w32::RECT{x, top, x + kCaretWidth, top + LineHeightOf(te, first)});
    return boxes;
  }
  const int32_t last = LineOfOffset(te, f.selEnd);
  // The first line starts at the selection's start and the last stops at its end; lines between
  // span the whole destination width. Offsets 2 to 8 of "Hello\rWorld" give a box from after "He"
  // to the right edge, then one from the left edge to after "Wo".
  for (int32_t line = first; line <= last; ++line) {
    const int32_t top = LineTop(te, line);
    const int32_t left = line == first ? CaretX(te, f.selStart) : f.destRect.left;
    const int32_t right = line == last ? CaretX(te, f.selEnd) : f.destRect.right;
    const w32::RECT box{left, top, right, top + LineHeightOf(te, line)};
    // A selection that ends where its last line begins can leave that box without width.
    if (!IsEmpty(box)) boxes.push_back(box);
  }
  return boxes;
}

/// Inverts the selection's shape inside the view and `area`.
void InvertSelection(const TextEditNative& te, const w32::RECT& area) {
  const w32::HDC dc = GetPortDC(te.fields.port);
  if (!dc) return;
  const w32::RECT clip = Intersect(area, ToRect(te.fields.viewRect));
  if (IsEmpty(clip)) return;
  for (const w32::RECT& box : SelectionShape(te)) {
    // The boxes follow the destination rectangle, which may reach beyond the view, so each is cut
    // to the clip. They lie on separate lines and so don't undo one another.
    const w32::RECT part = Intersect(box, clip);
    if (!IsEmpty(part)) w32::InvertRect(dc, &part);
  }
}

/// Whether the shape shown is the highlight (else the caret).
bool HasHighlight(const TextEditNative& te) { return te.fields.selEnd > te.fields.selStart; }

/// Draws the text of the lines crossing `area` (inside the view).
void DrawText(TextEditNative& te, const w32::RECT& area) {
  const ToolboxTextEditRecord& f = te.fields;
  const w32::HDC dc = GetPortDC(f.port);
  if (!dc || IsEmpty(area)) return;
  const std::vector<uint8_t> text = TextBytes(te);
  const std::vector<StyleRun> runs = ReadRuns(te);
  // The matching RestoreDC puts back the clip, background mode, alignment and text colour changed
  // below.
  const int32_t saved = w32::SaveDC(dc);
  w32::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  w32::SetBkMode(dc, w32::TRANSPARENT);
  // A window's context may be attached to a framework port, which draws
  // from the current position on the baseline: lines are placed by their
  // top-left here.
  w32::SetTextAlign(dc, w32::TA_LEFT | w32::TA_TOP | w32::TA_NOUPDATECP);
  for (int32_t line = 0; line < f.lineCount; ++line) {
    const int32_t top = LineTop(te, line);
    const int32_t bottom = top + LineHeightOf(te, line);
    if (bottom <= area.top || top >= area.bottom) continue;
    const int32_t start = f.lineStarts[static_cast<size_t>(line)];
    // lineStarts holds one entry more than there are lines, so the last line finds its end here
    // too.
    int32_t end = f.lineStarts[static_cast<size_t>(line) + 1];
    // The return that ends a line is not drawn. Testing end > start first keeps the index from
    // going below zero.
    if (end > start && text[static_cast<size_t>(end) - 1] == kCarriageReturn) --end;
    const int32_t baseline = top + te.lineAscents[static_cast<size_t>(line)];
    int32_t x = LineLeft(te, line);
    for (size_t r = 0; r < runs.size(); ++r) {
      // A run reaches to the next run's start, the last one to the end of the text. Runs at 0 and
      // 6 in 11 bytes cover 0..6 and 6..11; the part drawn is what they share with this line.
      const int32_t runEnd =
          r + 1 < runs.size() ? runs[r + 1].start : static_cast<int32_t>(text.size());
      const int32_t from = std::max(start, runs[r].start);
      const int32_t to = std::min(end, runEnd);
      if (from >= to) continue;
      const TextStyle& style = runs[r].style;
      // GDI is given the layout's own advances, and x moves on by the same numbers, so the glyphs
      // stand where the record measured them.
      std::vector<int32_t> advances(te.advances.begin() + from, te.advances.begin() + to);
      std::vector<uint8_t> glyphs(text.begin() + from, text.begin() + to);
      for (uint8_t& byte : glyphs) byte = GlyphByte(byte);
      const w32::HFONT font = NewStyleFont(style);
      const w32::HGDIOBJ previous = w32::SelectObject(dc, font);
      w32::TEXTMETRICA metrics{};
      w32::GetTextMetricsA(dc, &metrics);
      w32::SetTextColor(dc, RunColor(te, style));
      // With top alignment y is the top of the character cell. A run with ascent 11 on a line with
      // top 10 and ascent 18 has its baseline at 28 and is drawn at 17, so runs of different sizes
      // share the baseline.
      w32::ExtTextOutA(dc, x, baseline - metrics.tmAscent, 0, nullptr,
                       reinterpret_cast<const char*>(glyphs.data()),
                       static_cast<w32::UINT>(glyphs.size()), advances.data());
      // The font has to leave the context before it is deleted.
      w32::SelectObject(dc, previous);
      w32::DeleteObject(font);
      for (int32_t advance : advances) x += advance;
    }
  }
  w32::RestoreDC(dc, saved);
}

/// Fills the area with the port's background.
void Erase(const TextEditNative& te, const w32::RECT& area) {
  // An unknown port would leave the current one current: erase nothing.
  if (IsEmpty(area) || !GetPortDC(te.fields.port)) return;
  const PortScope scope(te.fields.port);
  // ToolboxRect lists top, left, bottom, right, in contrast to RECT's left, top, right, bottom.
  EraseRect(ToolboxRect{static_cast<int16_t>(area.top), static_cast<int16_t>(area.left),
                        static_cast<int16_t>(area.bottom), static_cast<int16_t>(area.right)});
}

}  // namespace

PortScope::PortScope(ToolboxPort port) : saved_(GetPort()) { SetPort(port); }
PortScope::~PortScope() { SetPort(saved_); }

// Starts a full interval with the caret visible. It draws nothing; ShowSelection does that.
void RestartCaret(TextEditNative& te) {
  te.caretPhase = true;
  te.lastBlink = NowTicks();
}

void HideSelection(TextEditNative& te) {
  if (!te.highlightShown) return;
  InvertSelection(te, ToRect(te.fields.viewRect));
  te.highlightShown = false;
}

void ShowSelection(TextEditNative& te) {
  if (!te.fields.active || te.highlightShown) return;
  if (!HasHighlight(te) && !te.caretPhase) return;
  InvertSelection(te, ToRect(te.fields.viewRect));
  te.highlightShown = true;
}

void RedrawArea(TextEditNative& te, const ToolboxRect& rect) {
  const w32::RECT area = Intersect(ToRect(rect), ToRect(te.fields.viewRect));
  if (IsEmpty(area)) return;
  Erase(te, area);
  DrawText(te, area);
  // Erasing wiped the inversion inside the area alone, so only that part is inverted again and
  // highlightShown stays as it is.
  if (te.highlightShown) InvertSelection(te, area);
}

void RedrawFrom(TextEditNative& te, int32_t offset) {
  const bool shown = te.highlightShown;
  // The inversion comes off while the old layout still gives its shape. After ReplaceRange it is
  // already off and this does nothing.
  HideSelection(te);
  LayOut(te);
  // A deletion may pull a word back onto the line before.
  const int32_t line = std::max(0, LineOfOffset(te, offset) - 1);
  w32::RECT area = ToRect(te.fields.viewRect);
  area.top = std::max(area.top, LineTop(te, line));
  Erase(te, area);
  DrawText(te, area);
  if (shown || te.fields.active) {
    RestartCaret(te);
    ShowSelection(te);
  }
}

void Activate(ToolboxTextEdit record) {
  TextEditNative* te = NativeOf(record);
  if (!te || te->fields.active) return;
  // The selection's shape comes from the line table, so the layout must be current before anything
  // is shown.
  EnsureLaidOut(*te);
  te->fields.active = true;
  RestartCaret(*te);
  ShowSelection(*te);
}

void Deactivate(ToolboxTextEdit record) {
  TextEditNative* te = NativeOf(record);
  if (!te || !te->fields.active) return;
  HideSelection(*te);
  te->fields.active = false;
}

void Idle(ToolboxTextEdit record) {
  TextEditNative* te = NativeOf(record);
  if (!te || !te->fields.active || HasHighlight(*te)) return;
  const uint32_t now = NowTicks();
  // The unsigned difference is the time since the last change of phase; at exactly one interval
  // the caret changes.
  if (now - te->lastBlink < GetCaretTime()) return;
  te->lastBlink = now;
  EnsureLaidOut(*te);
  if (te->caretPhase) {
    HideSelection(*te);
    te->caretPhase = false;
    return;
  }
  // ShowSelection refuses a caret whose phase is off, so the phase is set first.
  te->caretPhase = true;
  ShowSelection(*te);
}

void Update(ToolboxTextEdit record, const ToolboxRect& rect) {
  TextEditNative* te = NativeOf(record);
  if (!te) return;
  EnsureLaidOut(*te);
  const w32::RECT area = Intersect(ToRect(rect), ToRect(te->fields.viewRect));
  if (IsEmpty(area)) return;
  DrawText(*te, area);
  // The area was erased before: the highlight or caret goes on afresh.
  if (!te->fields.active || (!HasHighlight(*te) && !te->caretPhase)) return;
  InvertSelection(*te, area);
  te->highlightShown = true;
}

}  // namespace tbport
