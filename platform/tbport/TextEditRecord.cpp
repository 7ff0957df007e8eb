/*
 * Creates and disposes text-edit records, gives access to their text bytes and builds the text
 * dump used by tests. Callers hold a handle that NativeOf resolves to the native object; that
 * object owns the text handle and, when styled, the style data. TextBytes and ReplaceBytes work on
 * the stored text through TextLength, which bounds the record's own length field. ReplaceBytes
 * changes bytes and length alone, so layout, selection and style runs are left to its callers.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/HandleTable.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditPrivate.h"

namespace tbport {
namespace {

constexpr int16_t kApplicationFont = 1;
constexpr int16_t kDefaultSize = 12;

// Builds the record in stages so that failure is cheap: the text handle and styles come before the
// handle is issued, so a failed allocation has nothing to withdraw from the handle table and
// returns 0. Layout comes last, once fields, text and styles are in place.
ToolboxTextEdit NewRecord(const ToolboxRect& dest, const ToolboxRect& view, bool styled) {
  auto* te = new TextEditNative;
  ToolboxTextEditRecord& f = te->fields;
  f.destRect = dest;
  f.viewRect = view;
  f.port = GetPort();
  const TextStyle style = DefaultTextStyle();
  f.font = style.font;
  f.face = style.face;
  f.size = style.size;
  f.text = NewHandle(0);
  te->styled = styled;
  // The styles are not attempted when the text handle failed, nor for plain records.
  if (f.text == 0 || (styled && !NewStyles(*te, style))) {
    DisposeHandle(f.text);
    delete te;
    return 0;
  }
  te->self = standin::Handles().Issue(standin::HandleKind::TextEditRecord, te);
  LayOut(*te);
  return te->self;
}

std::string FaceLetters(uint8_t face) {
  std::string letters;
  // b i u o s c e, in the order of the face bits.
  static const char kLetters[] = "biuosce";
  // The bound leaves out the string's closing NUL, so bits 0 to 6 are tested and bit 7 is ignored.
  // A face of 5 has bits 0 and 2 set and gives "bu".
  for (size_t bit = 0; bit + 1 < sizeof(kLetters); ++bit)
    if (face & (1u << bit)) letters.push_back(kLetters[bit]);
  return letters;
}

}  // namespace

TextEditNative* NativeOf(ToolboxTextEdit record) {
  if (record == 0) return nullptr;
  return static_cast<TextEditNative*>(
      standin::Handles().Resolve(record, standin::HandleKind::TextEditRecord));
}

TextStyle DefaultTextStyle() {
  TextStyle style;
  style.font = kApplicationFont;
  style.face = kFacePlain;
  style.size = kDefaultSize;
  return style;
}

ToolboxTextEdit NewPlainRecord(const ToolboxRect& dest, const ToolboxRect& view) {
  return NewRecord(dest, view, false);
}

ToolboxTextEdit NewStyledRecord(const ToolboxRect& dest, const ToolboxRect& view) {
  return NewRecord(dest, view, true);
}

// An unknown or zero handle is ignored. The handle is released before the object is deleted, so
// the table does not keep naming freed memory.
void DisposeRecord(ToolboxTextEdit record) {
  TextEditNative* te = NativeOf(record);
  if (!te) return;
  standin::Handles().Release(record);
  if (te->styled) DisposeStyles(*te);
  DisposeHandle(te->fields.text);
  delete te;
}

// The pointer leads into the live native object: writes through it change the record directly, and
// it dangles after DisposeRecord.
ToolboxTextEditRecord* Record(ToolboxTextEdit record) {
  TextEditNative* te = NativeOf(record);
  return te ? &te->fields : nullptr;
}

bool IsStyled(ToolboxTextEdit record) {
  const TextEditNative* te = NativeOf(record);
  return te && te->styled;
}

// Callers can write the length field through Record, so it is held between 0 and the handle's real
// size. A field of 50 over 10 stored bytes counts as 10.
int32_t TextLength(const TextEditNative& te) {
  const int32_t stored = GetHandleSize(te.fields.text);
  return std::clamp<int32_t>(te.fields.length, 0, stored);
}

std::vector<uint8_t> TextBytes(const TextEditNative& te) {
  const int32_t length = TextLength(te);
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (length == 0) return bytes;
  const auto* data = static_cast<const uint8_t*>(HLock(te.fields.text));
  if (data) std::memcpy(bytes.data(), data, bytes.size());
  HUnlock(te.fields.text);
  return bytes;
}

// Replaces the bytes from start up to end. Offsets are clamped rather than refused, and an end
// before start becomes start, which makes the call an insertion. With length 5, start 1, end 3 and
// count 4 the new length is 5 - 2 + 4 = 7.
bool ReplaceBytes(TextEditNative& te, int32_t start, int32_t end, const uint8_t* bytes,
                  int32_t count) {
  const int32_t length = TextLength(te);
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  if (count < 0 || (count > 0 && !bytes)) return false;
  const int32_t newLength = length - (end - start) + count;
  if (newLength > kMaxTextEditLength) return false;
  // The edit is made in a copy, and the length field is set after the resize succeeds, so a
  // refused resize leaves that field as it was.
  std::vector<uint8_t> text = TextBytes(te);
  text.erase(text.begin() + start, text.begin() + end);
  text.insert(text.begin() + start, bytes, bytes + count);
  if (!SetHandleSize(te.fields.text, newLength)) return false;
  if (newLength > 0) {
    auto* data = static_cast<uint8_t*>(HLock(te.fields.text));
    if (data) std::memcpy(data, text.data(), text.size());
    HUnlock(te.fields.text);
  }
  te.fields.length = static_cast<int16_t>(newLength);
  return true;
}

void WriteFixedHeight(TextEditNative& te) {
  // The record's own table: the reference in the style record's image may
  // have been written over by anyone.
  const ToolboxHandle heights = te.lineHeightTable;
  // The size check keeps both writes inside the first entry of the table.
  if (!te.styled || GetHandleSize(heights) < kLineHeightEntrySize) return;
  auto* h = static_cast<uint8_t*>(HLock(heights));
  WriteLE16(h + kLineHeightEntryHeight, static_cast<uint16_t>(te.fixedHeight));
  WriteLE16(h + kLineHeightEntryAscent, static_cast<uint16_t>(te.fixedAscent));
  HUnlock(heights);
}

namespace hooks {

size_t LiveTextEditCount() {
  return standin::Handles().LiveCount(standin::HandleKind::TextEditRecord);
}

// Writes lines, runs and selection as one string. Each line shows its start offset and quoted
// text, with a CR spelled \r. A run reads like "2: f1 b s12"; face letters are left out for plain
// text and the colour when it equals the default.
std::string DumpTextEdit(ToolboxTextEdit record) {
  const TextEditNative* te = NativeOf(record);
  if (!te) return "no record";
  const ToolboxTextEditRecord& f = te->fields;
  const std::vector<uint8_t> text = TextBytes(*te);
  std::string out = "lines [";
  for (int32_t line = 0; line < f.lineCount; ++line) {
    const int32_t start = f.lineStarts[static_cast<size_t>(line)];
    // A line ends where the next one starts, so lineStarts needs lineCount + 1 entries.
    const int32_t end = f.lineStarts[static_cast<size_t>(line) + 1];
    if (line > 0) out += ", ";
    out += std::to_string(start) + ":'";
    for (int32_t i = start; i < end && i < static_cast<int32_t>(text.size()); ++i) {
      const uint8_t c = text[static_cast<size_t>(i)];
      out += c == '\r' ? std::string("\\r") : std::string(1, static_cast<char>(c));
    }
    out += "'";
  }
  out += "] runs [";
  const std::vector<StyleRun> runs = ReadRuns(*te);
  for (size_t i = 0; i < runs.size(); ++i) {
    const TextStyle& s = runs[i].style;
    if (i > 0) out += ", ";
    out += std::to_string(runs[i].start) + ": f" + std::to_string(s.font);
    if (s.face != kFacePlain) {
      out += ' ';
      out += FaceLetters(s.face);
    }
    out += " s" + std::to_string(s.size);
    if (!(s.color == ToolboxRgbColor{}))
      out += " c" + std::to_string(s.color.red) + "," + std::to_string(s.color.green) + "," +
             std::to_string(s.color.blue);
  }
  out += "] sel (" + std::to_string(f.selStart) + ", " + std::to_string(f.selEnd) + ")";
  return out;
}

}  // namespace hooks
}  // namespace tbport
