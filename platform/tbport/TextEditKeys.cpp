/*
 * Steps the caret by whole characters and applies one key byte to a text-edit record. Key brings
 * the layout up to date first, because the steps index the per-byte advances and trail-byte marks;
 * it then edits through ReplaceRange or collapses the selection through SelectRange. Up and down
 * go by pixel position instead of character count, and the x they aim for stays in the record
 * between keys.
 */
#include <algorithm>

#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditPrivate.h"

namespace tbport {
namespace {

/// The start of the character before the offset.
int32_t CharacterBefore(const TextEditNative& te, int32_t offset) {
  int32_t before = offset - 1;
  // A trail byte cannot start a character. With a two-byte character at 1 and 2, offset 3 gives 2
  // first, then 1.
  if (before > 0 && te.trailBytes[static_cast<size_t>(before)]) --before;
  return std::max(0, before);
}

/// The offset after the character at the offset.
int32_t CharacterAfter(const TextEditNative& te, int32_t offset) {
  const auto length = static_cast<int32_t>(te.advances.size());
  int32_t after = offset + 1;
  if (after < length && te.trailBytes[static_cast<size_t>(after)]) ++after;
  return std::min(length, after);
}

/// The offset on the line above or below at the pixel x kept since the
/// first of a row of up and down keys.
int32_t LineStep(TextEditNative& te, int32_t from, bool down) {
  const int32_t x = te.keepX ? te.keptX : CaretX(te, from);
  te.keepX = true;
  te.keptX = x;
  const int32_t line = LineOfOffset(te, from);
  // A trailing CR adds an empty line numbered lineCount, so the last line of "ab\r" is 1, not 0.
  const int32_t lastLine = te.endsWithReturn ? te.fields.lineCount : te.fields.lineCount - 1;
  // Reaching the start or the end starts afresh from there.
  if (!down && line <= 0) {
    te.keepX = false;
    return 0;
  }
  if (down && line >= lastLine) {
    te.keepX = false;
    return static_cast<int32_t>(te.advances.size());
  }
  // The neighbour's top is a v that lies on that line, so OffsetAt picks the line and then the
  // character edge nearest x.
  return OffsetAt(te, x, LineTop(te, down ? line + 1 : line - 1));
}

}  // namespace

int32_t CharacterBefore(ToolboxTextEdit record, int32_t offset) {
  TextEditNative* te = NativeOf(record);
  if (!te) return offset;
  EnsureLaidOut(*te);
  const auto length = static_cast<int32_t>(te->advances.size());
  return offset > 0 ? CharacterBefore(*te, std::min(offset, length)) : 0;
}

int32_t CharacterAfter(ToolboxTextEdit record, int32_t offset) {
  TextEditNative* te = NativeOf(record);
  if (!te) return offset;
  EnsureLaidOut(*te);
  const auto length = static_cast<int32_t>(te->advances.size());
  return offset < length ? CharacterAfter(*te, std::max(offset, 0)) : length;
}

bool Key(ToolboxTextEdit record, uint8_t byte) {
  TextEditNative* te = NativeOf(record);
  if (!te) return false;
  EnsureLaidOut(*te);
  const int32_t start = te->fields.selStart;
  const int32_t end = te->fields.selEnd;
  const auto length = static_cast<int32_t>(te->advances.size());
  bool done = true;
  switch (byte) {
    case kTextEditBackspace:
      if (end > start)
        done = ReplaceRange(*te, start, end, nullptr, 0);
      else if (start > 0)
        done = ReplaceRange(*te, CharacterBefore(*te, start), start, nullptr, 0);
      break;
    case kTextEditLeft: {
      te->keepX = false;
      // A selection collapses to its start without a further step; a caret moves one character and
      // stays put at 0.
      const int32_t to = end > start ? start : start > 0 ? CharacterBefore(*te, start) : 0;
      SelectRange(*te, to, to);
      break;
    }
    case kTextEditRight: {
      te->keepX = false;
      const int32_t to = end > start ? end : start < length ? CharacterAfter(*te, start) : length;
      SelectRange(*te, to, to);
      break;
    }
    case kTextEditUp: {
      const int32_t to = LineStep(*te, start, false);
      SelectRange(*te, to, to);
      break;
    }
    case kTextEditDown: {
      const int32_t to = LineStep(*te, end, true);
      SelectRange(*te, to, to);
      break;
    }
    default:
      done = ReplaceRange(*te, start, end, &byte, 1);
      break;
  }
  // Taken after the edit or move, so the anchor is the new selection start and not the one read
  // above.
  te->anchor = te->fields.selStart;
  SelView(record);
  return done;
}

}  // namespace tbport
