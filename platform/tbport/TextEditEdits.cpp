/*
 * Changes the text and the selection of a record. SetText, Insert and Delete all come down to
 * ReplaceRange, which checks limits and memory before it touches text or runs, and then lays out,
 * redraws and scrolls. SetSelect goes through SelectRange, which swaps the highlight around the
 * change of fields.
 */
#include <algorithm>

#include "platform/tbport/Memory.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditPrivate.h"

namespace tbport {
bool ReplaceRange(TextEditNative& te, int32_t start, int32_t end, const uint8_t* bytes,
             int32_t count) {
  const int32_t length = TextLength(te);
  start = std::clamp(start, 0, length);
  // The end is clamped against the clamped start, so a reversed range becomes an insertion point
  // at start.
  end = std::clamp(end, start, length);
  if (count < 0 || (count > 0 && !bytes)) return false;
  const int32_t newLength = length - (end - start) + count;
  if (newLength > kMaxTextEditLength) return false;
  // Grow the handle first, so that a refusal leaves text and runs alike.
  if (newLength > GetHandleSize(te.fields.text) && !SetHandleSize(te.fields.text, newLength))
    return false;
  HideSelection(te);
  // The runs are adjusted while the old bytes are still in place.
  if (end > start) RunsBeforeDelete(te, start, end);
  if (!ReplaceBytes(te, start, end, bytes, count)) {
    ShowSelection(te);
    return false;
  }
  if (count > 0) RunsAfterInsert(te, start, count);
  // newLength was held to kMaxTextEditLength above, so the caret's offset fits 16 bits.
  te.fields.selStart = te.fields.selEnd = static_cast<int16_t>(start + count);
  te.keepX = false;
  RedrawFrom(te, start);
  SelView(te.self);
  return true;
}

void SelectRange(TextEditNative& te, int32_t start, int32_t end) {
  EnsureLaidOut(te);
  const int32_t length = TextLength(te);
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  // Comes off before the fields change, as the shape is computed from them.
  HideSelection(te);
  te.fields.selStart = static_cast<int16_t>(start);
  te.fields.selEnd = static_cast<int16_t>(end);
  PlaceSelRect(te);
  RestartCaret(te);
  ShowSelection(te);
}

bool SetText(ToolboxTextEdit record, const uint8_t* bytes, int32_t count) {
  TextEditNative* te = NativeOf(record);
  if (!te) return false;
  return ReplaceRange(*te, 0, TextLength(*te), bytes, count);
}

bool Insert(ToolboxTextEdit record, const uint8_t* bytes, int32_t count) {
  TextEditNative* te = NativeOf(record);
  if (!te) return false;
  return ReplaceRange(*te, te->fields.selStart, te->fields.selEnd, bytes, count);
}

void Delete(ToolboxTextEdit record) {
  TextEditNative* te = NativeOf(record);
  if (!te || te->fields.selEnd <= te->fields.selStart) return;
  ReplaceRange(*te, te->fields.selStart, te->fields.selEnd, nullptr, 0);
}

void SetSelect(ToolboxTextEdit record, int32_t start, int32_t end) {
  TextEditNative* te = NativeOf(record);
  if (!te) return;
  te->keepX = false;
  SelectRange(*te, start, end);
  // Takes the clamped start, not the caller's value.
  te->anchor = te->fields.selStart;
}

}  // namespace tbport
