// The style runs of styled records. The style record and style table in
// their handles are the runs: every read decodes and validates them (see
// TextEditStyleImages.h), every change writes them back whole, so an image a
// caller writes into the handles is what the record uses from then on.
#include <algorithm>
#include <cstring>

#include "platform/tbport/Memory.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditPrivate.h"
#include "platform/tbport/TextEditStyleImages.h"
#include "platform/win32/Gdi.h"

namespace tbport {
namespace {

/// The null style's entry: use count 1 while it waits.
enum NullStyleState : int32_t {
  kNullStyleNone = 0,
  kNullStyleWaiting = 1,
};

std::vector<uint8_t> HandleBytes(ToolboxHandle h) {
  const int32_t size = GetHandleSize(h);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
  if (bytes.empty()) return bytes;
  const auto* data = static_cast<const uint8_t*>(HLock(h));
  if (data) std::memcpy(bytes.data(), data, bytes.size());
  HUnlock(h);
  return bytes;
}

bool FillHandle(ToolboxHandle h, const std::vector<uint8_t>& bytes) {
  if (h == 0 || !SetHandleSize(h, static_cast<int32_t>(bytes.size()))) return false;
  if (bytes.empty()) return true;
  auto* data = static_cast<uint8_t*>(HLock(h));
  if (data) std::memcpy(data, bytes.data(), bytes.size());
  HUnlock(h);
  return data != nullptr;
}

TextStyle StyleOf(const StyleTableEntry& e) { return {e.font, e.face, e.size, e.color}; }

/// A table entry of the style, with the height and ascent it measures.
StyleTableEntry EntryOf(w32::HDC dc, const TextStyle& style, int32_t useCount) {
  const StyleMetrics metrics = MeasureStyle(dc, style);
  return {useCount, metrics.height, metrics.ascent, style.font, style.face, style.size,
          style.color};
}

/// One memory device context for measuring the styles of one write.
class MeasuringDc {
 public:
  MeasuringDc() : dc_(w32::CreateCompatibleDC(w32::HDC())) {}
  ~MeasuringDc() { w32::DeleteDC(dc_); }
  MeasuringDc(const MeasuringDc&) = delete;
  MeasuringDc& operator=(const MeasuringDc&) = delete;
  w32::HDC Get() const { return dc_; }

 private:
  w32::HDC dc_;
};

/// The runs of a text of the length: ascending, the first at 0, none at or
/// past the length (an empty text keeps its first run, at 0), no empty run,
/// no two neighbours alike. Of runs that share a start the last one wins.
std::vector<StyleRun> Normalized(const std::vector<StyleRun>& runs, int32_t length,
                                 const TextStyle& fallback) {
  if (runs.empty()) return {{0, fallback}};
  if (length <= 0) return {{0, runs.front().style}};
  std::vector<StyleRun> out;
  for (const StyleRun& run : runs) {
    if (run.start >= length && !out.empty()) continue;
    StyleRun next{std::clamp(run.start, 0, length - 1), run.style};
    while (!out.empty() && out.back().start >= next.start) out.pop_back();
    out.push_back(next);
  }
  if (out.empty()) out.push_back({0, fallback});
  out.front().start = 0;
  std::vector<StyleRun> merged;
  for (const StyleRun& run : out)
    if (merged.empty() || !(merged.back().style == run.style)) merged.push_back(run);
  return merged;
}

/// The runs as the images give them for a text of the length.
std::vector<StyleRun> RunsFor(const TextEditNative& te, int32_t length) {
  if (!te.styled) return {{0, {te.fields.font, te.fields.face, te.fields.size, {}}}};
  const std::vector<StyleRun> fallback = {{0, DefaultTextStyle()}};
  const std::vector<uint8_t> recordBytes = HandleBytes(te.styleRecord);
  const auto image =
      DecodeStyleRecord(recordBytes.data(), static_cast<int32_t>(recordBytes.size()), length);
  if (!image) return fallback;
  const std::vector<uint8_t> tableBytes = HandleBytes(te.styleTable);
  const auto table =
      DecodeStyleTable(tableBytes.data(), static_cast<int32_t>(tableBytes.size()), image->styleCount);
  if (!table) return fallback;
  std::vector<StyleRun> runs;
  for (const StyleRunEntry& entry : image->runs)
    runs.push_back({entry.start, StyleOf((*table)[static_cast<size_t>(entry.styleIndex)])});
  return runs;
}

/// The style in force at the offset: that of the run holding the byte.
TextStyle StyleIn(const std::vector<StyleRun>& runs, int32_t offset) {
  TextStyle style = runs.front().style;
  for (const StyleRun& run : runs) {
    if (run.start > offset) break;
    style = run.style;
  }
  return style;
}

/// The runs with boundaries at start and end, so that [start, end) is
/// covered by whole runs.
std::vector<StyleRun> SplitAt(std::vector<StyleRun> runs, int32_t start, int32_t end,
                              int32_t length) {
  for (const int32_t at : {start, end}) {
    if (at <= 0 || at >= length) continue;
    const auto after = std::find_if(runs.begin(), runs.end(),
                                    [at](const StyleRun& r) { return r.start >= at; });
    if (after != runs.end() && after->start == at) continue;
    const TextStyle style = StyleIn(runs, at);
    runs.insert(after, StyleRun{at, style});
  }
  return runs;
}

/// Writes the runs for a text of the length into the record's images.
void WriteRunsFor(TextEditNative& te, const std::vector<StyleRun>& runs, int32_t length) {
  const std::vector<StyleRun> clean = Normalized(runs, length, DefaultTextStyle());
  std::vector<TextStyle> styles;
  std::vector<int32_t> uses;
  StyleRecordImage image;
  image.styleTable = te.styleTable;
  image.lineHeights = te.lineHeightTable;
  image.nullStyle = te.nullStyle;
  for (const StyleRun& run : clean) {
    const auto known = std::find(styles.begin(), styles.end(), run.style);
    const auto index = static_cast<int16_t>(known - styles.begin());
    if (known == styles.end()) {
      styles.push_back(run.style);
      uses.push_back(0);
    }
    ++uses[static_cast<size_t>(index)];
    image.runs.push_back({run.start, index});
  }
  image.styleCount = static_cast<int16_t>(styles.size());
  const MeasuringDc dc;
  std::vector<StyleTableEntry> table;
  for (size_t i = 0; i < styles.size(); ++i) table.push_back(EntryOf(dc.Get(), styles[i], uses[i]));
  FillHandle(te.styleTable, EncodeStyleTable(table));
  FillHandle(te.styleRecord, EncodeStyleRecord(image, length));
}

/// The waiting null style and where it waits; none when nothing waits.
std::optional<TextStyle> WaitingNullStyle(const TextEditNative& te, int32_t offset) {
  if (te.nullStyleOffset != offset) return std::nullopt;
  const std::vector<uint8_t> bytes = HandleBytes(te.nullStyle);
  const auto entry = DecodeStyleTable(bytes.data(), static_cast<int32_t>(bytes.size()), 1);
  if (!entry || entry->front().useCount != kNullStyleWaiting) return std::nullopt;
  return StyleOf(entry->front());
}

void SetNullStyle(TextEditNative& te, const TextStyle& style, int32_t offset) {
  const MeasuringDc dc;
  FillHandle(te.nullStyle, EncodeStyleTable({EntryOf(dc.Get(), style, kNullStyleWaiting)}));
  te.nullStyleOffset = offset;
}

void ClearNullStyle(TextEditNative& te) {
  te.nullStyleOffset = -1;
  const std::vector<uint8_t> bytes = HandleBytes(te.nullStyle);
  auto entry = DecodeStyleTable(bytes.data(), static_cast<int32_t>(bytes.size()), 1);
  if (!entry) return;
  entry->front().useCount = kNullStyleNone;
  FillHandle(te.nullStyle, EncodeStyleTable(*entry));
}

struct Range {
  int32_t start = 0;
  int32_t end = 0;
};

/// The selection within the text: a caller may have written any numbers.
Range SelectionOf(const TextEditNative& te) {
  const int32_t length = TextLength(te);
  const int32_t start = std::clamp<int32_t>(te.fields.selStart, 0, length);
  return {start, std::clamp<int32_t>(te.fields.selEnd, start, length)};
}

/// The style an insertion at the selection's start takes.
TextStyle InsertionStyle(const TextEditNative& te, const std::vector<StyleRun>& runs) {
  const int32_t at = SelectionOf(te).start;
  if (const auto waiting = WaitingNullStyle(te, at)) return *waiting;
  return StyleIn(runs, std::max(at - 1, 0));
}

/// The parts of `style` that `mode` names, put over `base`. `continuous`
/// holds the face bits set over the whole range, for toggling.
TextStyle Applied(TextStyle base, int16_t mode, const TextStyle& style, uint8_t continuous) {
  if (mode & kStyleFont) base.font = style.font;
  if (mode & kStyleSize) base.size = style.size;
  if (mode & kStyleColor) base.color = style.color;
  if (!(mode & kStyleFace)) return base;
  if (mode & kStyleToggle) {
    const auto clear = static_cast<uint8_t>(style.face & continuous);
    const auto set = static_cast<uint8_t>(style.face & ~continuous);
    base.face = static_cast<uint8_t>((base.face & ~clear) | set);
    return base;
  }
  // Plain takes every bit off; other faces add theirs.
  base.face = style.face == kFacePlain ? uint8_t{kFacePlain}
                                       : static_cast<uint8_t>(base.face | style.face);
  return base;
}

/// The face bits every run over [start, end) has.
uint8_t ContinuousFace(const std::vector<StyleRun>& runs, int32_t start, int32_t end) {
  uint8_t face = 0xFF;
  for (size_t i = 0; i < runs.size(); ++i) {
    const int32_t runEnd = i + 1 < runs.size() ? runs[i + 1].start : INT32_MAX;
    if (runEnd <= start || runs[i].start >= end) continue;
    face &= runs[i].style.face;
  }
  return face;
}

/// The runs of a style scrap put over [start, end) of the record's runs;
/// the scrap's starts count from `start`.
std::vector<StyleRun> WithScrap(const std::vector<StyleRun>& runs,
                                const std::vector<StyleScrapRun>& scrap, int32_t start,
                                int32_t end, int32_t length) {
  const std::vector<StyleRun> split = SplitAt(runs, start, end, length);
  std::vector<StyleRun> out;
  for (const StyleRun& run : split)
    if (run.start < start) out.push_back(run);
  for (size_t i = 0; i < scrap.size(); ++i) {
    const StyleScrapRun& s = scrap[i];
    const int32_t at = i == 0 ? start : start + s.start;
    if (at >= end) break;
    out.push_back({at, {s.font, s.face, s.size, s.color}});
  }
  for (const StyleRun& run : split)
    if (run.start >= end) out.push_back(run);
  return out;
}

std::vector<StyleScrapRun> ScrapOf(const std::vector<StyleRun>& runs, int32_t start,
                                   int32_t end) {
  const MeasuringDc dc;
  std::vector<StyleScrapRun> scrap;
  for (size_t i = 0; i < runs.size(); ++i) {
    const int32_t runEnd = i + 1 < runs.size() ? runs[i + 1].start : INT32_MAX;
    if (runEnd <= start || runs[i].start >= end) continue;
    const TextStyle& style = runs[i].style;
    const StyleMetrics metrics = MeasureStyle(dc.Get(), style);
    scrap.push_back({std::max(runs[i].start - start, 0), metrics.height, metrics.ascent,
                     style.font, style.face, 0, style.size, style.color});
  }
  return scrap;
}

/// After a change of the styles over [start, ...): lays out and redraws, or
/// only lays out and moves the highlight.
void Refresh(TextEditNative& te, int32_t start, bool redraw) {
  if (redraw) {
    RedrawFrom(te, start);
    return;
  }
  HideSelection(te);
  LayOut(te);
  PlaceSelRect(te);
  ShowSelection(te);
}

}  // namespace

bool NewStyles(TextEditNative& te, const TextStyle& style) {
  te.styleRecord = NewHandle(0);
  te.styleTable = NewHandle(0);
  te.lineHeightTable = NewHandle(kLineHeightEntrySize);
  te.nullStyle = NewHandle(kStyleTableEntryBytes);
  te.nullStyleOffset = -1;
  if (!te.styleRecord || !te.styleTable || !te.lineHeightTable || !te.nullStyle) {
    DisposeStyles(te);
    return false;
  }
  FillHandle(te.lineHeightTable, std::vector<uint8_t>(kLineHeightEntrySize, 0));
  FillHandle(te.nullStyle, std::vector<uint8_t>(kStyleTableEntryBytes, 0));
  WriteRunsFor(te, {{0, style}}, TextLength(te));
  return true;
}

void DisposeStyles(TextEditNative& te) {
  // The record's own numbers, never those an image names: a caller may have
  // written anything there.
  for (ToolboxHandle* h : {&te.styleTable, &te.lineHeightTable, &te.nullStyle, &te.styleRecord}) {
    DisposeHandle(*h);
    *h = 0;
  }
  te.nullStyleOffset = -1;
}

std::vector<StyleRun> ReadRuns(const TextEditNative& te) { return RunsFor(te, TextLength(te)); }

void WriteRuns(TextEditNative& te, const std::vector<StyleRun>& runs) {
  if (runs.empty()) return;
  if (te.styled) return WriteRunsFor(te, runs, TextLength(te));
  te.fields.font = runs.front().style.font;
  te.fields.face = runs.front().style.face;
  te.fields.size = runs.front().style.size;
}

void RunsBeforeDelete(TextEditNative& te, int32_t start, int32_t end) {
  if (!te.styled || end <= start) return;
  const int32_t length = TextLength(te);
  const std::vector<StyleRun> runs = ReadRuns(te);
  const TextStyle first = StyleIn(runs, start);
  const int32_t gone = end - start;
  std::vector<StyleRun> moved;
  for (const StyleRun& run : runs) {
    if (run.start < start) moved.push_back(run);
    else if (run.start < end) moved.push_back({start, run.style});
    else moved.push_back({run.start - gone, run.style});
  }
  // The style of what is left after the range runs on from its first byte.
  if (end < length) moved.push_back({start, StyleIn(runs, end)});
  std::stable_sort(moved.begin(), moved.end(),
                   [](const StyleRun& a, const StyleRun& b) { return a.start < b.start; });
  WriteRunsFor(te, moved, length - gone);
  SetNullStyle(te, first, start);
}

void RunsAfterInsert(TextEditNative& te, int32_t offset, int32_t count) {
  if (!te.styled || count <= 0) return;
  const int32_t length = TextLength(te);
  const int32_t oldLength = length - count;
  // The images still describe the text before the insertion.
  const std::vector<StyleRun> runs = RunsFor(te, oldLength);
  TextStyle inserted = StyleIn(runs, std::max(offset - 1, 0));
  if (const auto waiting = WaitingNullStyle(te, offset)) inserted = *waiting;
  std::vector<StyleRun> out;
  for (const StyleRun& run : runs)
    if (run.start < offset) out.push_back(run);
  out.push_back({offset, inserted});
  if (offset < oldLength) out.push_back({offset + count, StyleIn(runs, offset)});
  for (const StyleRun& run : runs)
    if (run.start >= offset) out.push_back({run.start + count, run.style});
  WriteRunsFor(te, out, length);
  ClearNullStyle(te);
}

TextStyle StyleAt(const TextEditNative& te, int32_t offset) {
  const std::vector<StyleRun> runs = ReadRuns(te);
  return StyleIn(runs, std::clamp(offset, 0, std::max(TextLength(te) - 1, 0)));
}

void SetStyle(ToolboxTextEdit record, int16_t mode, const ToolboxTextStyle& style, bool redraw) {
  TextEditNative* te = NativeOf(record);
  if (!te) return;
  EnsureLaidOut(*te);
  const int32_t length = TextLength(*te);
  const auto [start, end] = SelectionOf(*te);
  if (!te->styled) {
    const TextStyle own{te->fields.font, te->fields.face, te->fields.size, {}};
    const TextStyle changed = Applied(own, mode, style, own.face);
    te->fields.font = changed.font;
    te->fields.face = changed.face;
    te->fields.size = changed.size;
    Refresh(*te, 0, redraw);
    return;
  }
  const std::vector<StyleRun> runs = ReadRuns(*te);
  if (start >= end) {
    const TextStyle current = InsertionStyle(*te, runs);
    SetNullStyle(*te, Applied(current, mode, style, current.face), start);
    return;
  }
  const uint8_t continuous = ContinuousFace(runs, start, end);
  std::vector<StyleRun> split = SplitAt(runs, start, end, length);
  for (StyleRun& run : split)
    if (run.start >= start && run.start < end) run.style = Applied(run.style, mode, style, continuous);
  WriteRunsFor(*te, split, length);
  Refresh(*te, start, redraw);
}

void GetStyle(ToolboxTextEdit record, int32_t offset, ToolboxTextStyle* style,
              int16_t* lineHeight, int16_t* ascent) {
  TextEditNative* te = NativeOf(record);
  if (!te) return;
  EnsureLaidOut(*te);
  if (style) *style = StyleAt(*te, offset);
  const int32_t line = LineOfOffset(*te, offset);
  if (lineHeight) *lineHeight = static_cast<int16_t>(LineHeightOf(*te, line));
  if (ascent)
    *ascent = line < te->fields.lineCount ? te->lineAscents[static_cast<size_t>(line)]
                                          : te->tailAscent;
}

bool ContinuousStyle(ToolboxTextEdit record, int16_t* mode, ToolboxTextStyle* style) {
  const TextEditNative* te = NativeOf(record);
  if (!te || !mode) return false;
  const std::vector<StyleRun> runs = ReadRuns(*te);
  const auto [start, end] = SelectionOf(*te);
  TextStyle first = start < end ? StyleIn(runs, start) : InsertionStyle(*te, runs);
  int16_t same = *mode;
  for (size_t i = 0; i < runs.size() && start < end; ++i) {
    const int32_t runEnd = i + 1 < runs.size() ? runs[i + 1].start : INT32_MAX;
    if (runEnd <= start || runs[i].start >= end) continue;
    const TextStyle& s = runs[i].style;
    if (s.font != first.font) same &= ~kStyleFont;
    if (s.face != first.face) same &= ~kStyleFace;
    if (s.size != first.size) same &= ~kStyleSize;
    if (!(s.color == first.color)) same &= ~kStyleColor;
  }
  if (start < end) first.face = ContinuousFace(runs, start, end);
  const bool all = same == *mode;
  *mode = same;
  if (style) *style = first;
  return all;
}

ToolboxHandle GetStyleScrap(ToolboxTextEdit record) {
  const TextEditNative* te = NativeOf(record);
  if (!te || !te->styled) return 0;
  const std::vector<StyleRun> runs = ReadRuns(*te);
  const auto [start, end] = SelectionOf(*te);
  std::vector<StyleScrapRun> scrap;
  if (start < end) {
    scrap = ScrapOf(runs, start, end);
  } else {
    scrap = ScrapOf({{0, InsertionStyle(*te, runs)}}, 0, 1);
  }
  const std::vector<uint8_t> bytes = EncodeStyleScrap(scrap);
  const ToolboxHandle h = NewHandle(static_cast<int32_t>(bytes.size()));
  if (!FillHandle(h, bytes)) {
    DisposeHandle(h);
    return 0;
  }
  return h;
}

bool StyledInsert(ToolboxTextEdit record, const uint8_t* bytes, int32_t count,
                  ToolboxHandle scrap) {
  TextEditNative* te = NativeOf(record);
  if (!te) return false;
  const int32_t start = te->fields.selStart;
  if (!Insert(record, bytes, count)) return false;
  UseStyleScrap(record, start, start + count, scrap);
  return true;
}

void UseStyleScrap(ToolboxTextEdit record, int32_t start, int32_t end, ToolboxHandle scrap) {
  TextEditNative* te = NativeOf(record);
  if (!te || !te->styled) return;
  EnsureLaidOut(*te);
  const int32_t length = TextLength(*te);
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  if (start >= end) return;
  const std::vector<uint8_t> bytes = HandleBytes(scrap);
  const auto runs = DecodeStyleScrap(bytes.data(), static_cast<int32_t>(bytes.size()), end - start);
  if (!runs || runs->empty()) return;
  WriteRunsFor(*te, WithScrap(ReadRuns(*te), *runs, start, end, length), length);
  Refresh(*te, start, true);
}

ToolboxHandle GetStyleRecord(ToolboxTextEdit record) {
  const TextEditNative* te = NativeOf(record);
  return te ? te->styleRecord : 0;
}

}  // namespace tbport
