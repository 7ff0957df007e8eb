// Unfinished: the style runs of styled records come next. Until then a
// styled record keeps one run of its first style and the style calls
// change nothing.
#include <algorithm>

#include "platform/tbport/Memory.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditPrivate.h"

namespace tbport {
namespace {

void WriteStyleEntry(uint8_t* p, const TextStyle& style, int32_t useCount) {
  WriteLE32(p + kStyleEntryUseCount, static_cast<uint32_t>(useCount));
  WriteLE16(p + kStyleEntryLineHeight, 0);
  WriteLE16(p + kStyleEntryAscent, 0);
  WriteLE16(p + kStyleEntryFont, static_cast<uint16_t>(style.font));
  p[kStyleEntryFace] = style.face;
  p[kStyleEntryPad] = 0;
  WriteLE16(p + kStyleEntryTextSize, static_cast<uint16_t>(style.size));
  WriteLE16(p + kStyleEntryRed, style.color.red);
  WriteLE16(p + kStyleEntryGreen, style.color.green);
  WriteLE16(p + kStyleEntryBlue, style.color.blue);
}

ToolboxHandle NewFilled(int32_t size) {
  const ToolboxHandle h = NewHandle(size);
  if (h == 0 || size == 0) return h;
  auto* p = static_cast<uint8_t*>(HLock(h));
  std::fill(p, p + size, uint8_t{0});
  HUnlock(h);
  return h;
}

}  // namespace

bool NewStyles(TextEditNative& te, const TextStyle& style) {
  const ToolboxHandle table = NewFilled(kStyleEntrySize);
  const ToolboxHandle heights = NewFilled(kLineHeightEntrySize);
  const ToolboxHandle nullStyle = NewFilled(kStyleEntrySize);
  const ToolboxHandle record = NewFilled(kStyleRecordHeaderSize + 2 * kRunEntrySize);
  if (!table || !heights || !nullStyle || !record) {
    DisposeHandle(table);
    DisposeHandle(heights);
    DisposeHandle(nullStyle);
    DisposeHandle(record);
    return false;
  }
  auto* t = static_cast<uint8_t*>(HLock(table));
  WriteStyleEntry(t, style, 1);
  HUnlock(table);
  auto* r = static_cast<uint8_t*>(HLock(record));
  WriteLE16(r + kStyleRecordRunCount, 1);
  WriteLE16(r + kStyleRecordStyleCount, 1);
  WriteLE32(r + kStyleRecordStyleTable, table);
  WriteLE32(r + kStyleRecordLineHeights, heights);
  WriteLE32(r + kStyleRecordNullStyle, nullStyle);
  HUnlock(record);
  te.styleRecord = record;
  return true;
}

void DisposeStyles(TextEditNative& te) {
  if (te.styleRecord == 0) return;
  if (GetHandleSize(te.styleRecord) >= kStyleRecordHeaderSize) {
    auto* r = static_cast<uint8_t*>(HLock(te.styleRecord));
    const ToolboxHandle table = ReadLEU32(r + kStyleRecordStyleTable);
    const ToolboxHandle heights = ReadLEU32(r + kStyleRecordLineHeights);
    const ToolboxHandle nullStyle = ReadLEU32(r + kStyleRecordNullStyle);
    HUnlock(te.styleRecord);
    DisposeHandle(table);
    DisposeHandle(heights);
    DisposeHandle(nullStyle);
  }
  DisposeHandle(te.styleRecord);
  te.styleRecord = 0;
}

std::vector<StyleRun> ReadRuns(const TextEditNative& te) {
  StyleRun run;
  if (!te.styled) {
    run.style.font = te.fields.font;
    run.style.face = te.fields.face;
    run.style.size = te.fields.size;
    return {run};
  }
  run.style = DefaultTextStyle();
  return {run};
}

void WriteRuns(TextEditNative& te, const std::vector<StyleRun>& runs) {
  if (te.styled || runs.empty()) return;
  te.fields.font = runs.front().style.font;
  te.fields.face = runs.front().style.face;
  te.fields.size = runs.front().style.size;
}

void RunsAfterInsert(TextEditNative&, int32_t, int32_t) {}

void RunsBeforeDelete(TextEditNative&, int32_t, int32_t) {}

TextStyle StyleAt(const TextEditNative& te, int32_t offset) {
  const std::vector<StyleRun> runs = ReadRuns(te);
  TextStyle style = runs.front().style;
  for (const StyleRun& run : runs)
    if (run.start <= offset) style = run.style;
  return style;
}

void SetStyle(ToolboxTextEdit, int16_t, const ToolboxTextStyle&, bool) {}

void GetStyle(ToolboxTextEdit record, int32_t offset, ToolboxTextStyle* style,
              int16_t* lineHeight, int16_t* ascent) {
  const TextEditNative* te = NativeOf(record);
  if (!te) return;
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
  if (style) *style = StyleAt(*te, te->fields.selStart);
  return true;
}

ToolboxHandle GetStyleScrap(ToolboxTextEdit) { return 0; }

bool StyledInsert(ToolboxTextEdit record, const uint8_t* bytes, int32_t count, ToolboxHandle) {
  return Insert(record, bytes, count);
}

void UseStyleScrap(ToolboxTextEdit, int32_t, int32_t, ToolboxHandle) {}

ToolboxHandle GetStyleRecord(ToolboxTextEdit record) {
  const TextEditNative* te = NativeOf(record);
  return te ? te->styleRecord : 0;
}

void Cut(ToolboxTextEdit) {}
void Copy(ToolboxTextEdit) {}
bool Paste(ToolboxTextEdit) { return false; }
bool StyledPaste(ToolboxTextEdit) { return false; }

}  // namespace tbport
