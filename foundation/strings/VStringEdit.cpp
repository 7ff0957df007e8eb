// Editing strings in place and searching them.
//
// Starts below 1 count from 1 and negative counts as 0, so that no caller
// can drive a length negative.

#include <algorithm>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringConvertPrivate.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"

using string_convert::ConvertUnits;
using string_convert::StringText;
using string_convert::kCharBytes;

namespace {

constexpr int32_t kCaseCounts = 1;
constexpr int32_t kCaseBlind = 0;
// ToUpper and ToLower map short 8-bit strings in a buffer on the stack.
constexpr int32_t kCaseStackChars = 31;
constexpr int32_t kCaseStackUnits = 64;
// Above it, a pointer of this many bytes per character.
constexpr int32_t kCaseBytesPerChar = 4;

// Calls use with the text as a UTF-16 string: the text itself, or a copy of
// it, fixed up to 255 characters and in a handle above.
template <class Use>
int32_t AsUnicode(VString& text, Use use) {
  if (text.IsUnicode()) return use(text);
  if (text.GetLength() <= VUniStr255::kCapacity) {
    VUniStr255 copy;
    copy.Assign(text);
    return use(copy);
  }
  VUniHandleString copy;
  copy.Assign(text);
  return use(copy);
}

}  // namespace

// --- Moving characters -----------------------------------------------------

void VString::ShiftUnits(int32_t from, int32_t end, int32_t shift) {
  if (end <= from || shift == 0) return;
  auto* chars = static_cast<uint8_t*>(LockChars());
  if (!chars) return;
  const int32_t size = GetCharSize();
  std::memmove(chars + (from + shift) * size, chars + from * size, (end - from) * size);
  UnlockChars();
}

void VString::PutUnits(int32_t at, const void* units, int32_t count) {
  if (count <= 0) return;
  auto* chars = static_cast<uint8_t*>(LockChars());
  if (!chars) return;
  const int32_t size = GetCharSize();
  std::memmove(chars + at * size, units, count * size);
  UnlockChars();
}

// --- Ranges ----------------------------------------------------------------

void VString::Keep(int32_t start, int32_t count) {
  const int32_t length = GetLength();
  start = std::max(start, 1);
  if (start > length) {
    Clear();
    return;
  }
  count = std::clamp(count, 0, length - start + 1);
  ShiftUnits(start - 1, start - 1 + count, -(start - 1));
  SetLength(count);
}

void VString::Delete(int32_t start, int32_t count) {
  const int32_t length = GetLength();
  start = std::max(start, 1);
  if (start > length) return;
  count = std::clamp(count, 0, length - start + 1);
  if (count == 0) return;
  ShiftUnits(start - 1 + count, length, -count);
  SetLength(length - count);
}

bool VString::Insert(VString& other, int32_t position) {
  const int32_t length = GetLength();
  position = std::clamp(position, 1, length + 1);
  StringText text(other, GetCharset(), &other == this);
  if (!text.IsComplete()) return false;
  const int32_t room = capacity_ - (position - 1);
  int32_t count = text.Count();
  int32_t tail = length - (position - 1);
  if (count > room) {
    // The inserted text alone overflows: it is cut, and the old end goes.
    count = room;
    tail = 0;
  } else if (int64_t{count} + tail > room) {
    tail = room - count;
  }
  if (!SetLength(position - 1 + count + tail)) return false;
  ShiftUnits(position - 1, position - 1 + tail, count);
  PutUnits(position - 1, text.Units(), count);
  LeaveNullWhenFilled();
  return true;
}

bool VString::InsertChar(char16_t character, int32_t position) {
  const int32_t length = GetLength();
  position = std::clamp(position, 1, length + 1);
  uint8_t bytes[kCharBytes];
  const void* units = &character;
  int32_t count = 1;
  if (!IsUnicode()) {
    bool complete = false;
    count = ConvertUnits(&character, 1, kUnicodeCharset, GetCharset(), bytes,
                         bytes + kCharBytes, &complete);
    // A character the set lacks is dropped, as in every conversion.
    if (count == 0) return true;
    units = bytes;
  }
  if (int64_t{length} + count > capacity_ || !SetLength(length + count)) return false;
  ShiftUnits(position - 1, length, count);
  PutUnits(position - 1, units, count);
  LeaveNullWhenFilled();
  return true;
}

bool VString::Replace(VString& other, int32_t start, int32_t count) {
  const int32_t length = GetLength();
  start = std::max(start, 1);
  if (start > length) return true;
  count = std::clamp(count, 0, length - start + 1);
  StringText text(other, GetCharset(), &other == this);
  if (!text.IsComplete()) return false;
  const int32_t inserted = text.Count();
  const int64_t newLength = int64_t{length} - count + inserted;
  if (newLength > capacity_) return false;
  const int32_t tailStart = start - 1 + count;
  // Growing first, so that a handle that cannot grow leaves the text as it
  // was.
  if (inserted > count && !SetLength(static_cast<int32_t>(newLength))) return false;
  ShiftUnits(tailStart, length, inserted - count);
  PutUnits(start - 1, text.Units(), inserted);
  if (inserted < count) SetLength(static_cast<int32_t>(newLength));
  return true;
}

// --- Search ----------------------------------------------------------------

int32_t VString::Find(VString& pattern, int32_t start, bool exact) {
  start = std::max(start, 1);
  if (start > GetLength()) return 0;
  if (IsUnicode()) return FindUnicode(pattern, start, exact);
  // 8-bit strings search a UTF-16 copy of themselves.
  return AsUnicode(*this, [&](VString& copy) { return copy.FindUnicode(pattern, start, exact); });
}

// Each window is compared as the first text and the pattern as the second,
// so a wildcard ending the pattern matches any window that starts with the
// rest. The window is as long as the pattern, whatever its length.
int32_t VString::FindUnicode(VString& pattern, int32_t start, bool exact) {
  return AsUnicode(pattern, [&](VString& wanted) -> int32_t {
    const int32_t length = GetLength();
    const int32_t count = wanted.GetLength();
    if (int64_t{start} + count - 1 > length) return 0;
    const int32_t flags = exact ? kCaseCounts : kCaseBlind;
    auto scan = [&](VString& window) {
      const auto* chars = static_cast<const char16_t*>(LockChars());
      if (!chars) return 0;
      int32_t found = 0;
      for (int32_t position = start; position <= length - count + 1; ++position) {
        window.SetFromUniChars(chars, position - 1, count);
        if (window.Compare(wanted, flags) == 0) {
          found = position;
          break;
        }
      }
      UnlockChars();
      return found;
    };
    if (count <= VUniStr255::kCapacity) {
      VUniStr255 window;
      return scan(window);
    }
    VUniHandleString window;
    return scan(window);
  });
}

// 8-bit strings compare the UTF-16 form of each byte; both kinds honour the
// direction.
int32_t VString::FindChar(char16_t character, int32_t from, bool backward) {
  const int32_t length = GetLength();
  if (backward) {
    for (int32_t position = std::min(from, length); position >= 1; --position) {
      if (GetCharAt(position) == character) return position;
    }
    return 0;
  }
  for (int32_t position = std::max(from, 1); position <= length; ++position) {
    if (GetCharAt(position) == character) return position;
  }
  return 0;
}

// Each occurrence is replaced in one step, so a fixed string never loses
// the end of its text to a replacement that does not fit: the work stops
// there instead.
void VString::ReplaceAll(VString& pattern, VString& replacement, int32_t start, int32_t count) {
  const int32_t patternLength = pattern.GetLength();
  // An empty pattern is found everywhere and would never stop.
  if (patternLength < 1) return;
  start = std::max(start, 1);
  while (count != 0 && GetLength() >= start) {
    const int32_t found = Find(pattern, start, false);
    if (found == 0) return;
    const int32_t before = GetLength();
    if (!Replace(replacement, found, patternLength)) return;
    const int32_t inserted = GetLength() - (before - patternLength);
    start = found + inserted;
    if (count > 0) --count;
  }
}

// --- Stripping -------------------------------------------------------------

bool VString::StripEnclosing(char16_t character) {
  const int32_t length = GetLength();
  if (length < 2 || GetCharAt(1) != character || GetCharAt(length) != character) return false;
  Keep(2, length - 2);
  return true;
}

bool VString::StripLeading(char16_t character) {
  if (GetLength() < 1 || GetCharAt(1) != character) return false;
  Delete(1, 1);
  return true;
}

void VString::Trim(char16_t character) {
  int32_t leading = 0;
  while (leading < GetLength() && GetCharAt(leading + 1) == character) ++leading;
  Delete(1, leading);
  const int32_t length = GetLength();
  int32_t trailing = 0;
  while (trailing < length && GetCharAt(length - trailing) == character) ++trailing;
  Delete(length - trailing + 1, trailing);
}

// --- Case ------------------------------------------------------------------

namespace {

enum class CaseMapping { kUpper, kLower };

void MapCase(char16_t* units, int32_t count, CaseMapping mapping, bool variant) {
  if (mapping == CaseMapping::kUpper) {
    gTextEncoding->ToUpper(units, count, variant);
  } else {
    gTextEncoding->ToLower(units, count, variant);
  }
}

// UTF-16 strings map in place; 8-bit strings through a UTF-16 copy that is
// converted back.
void ChangeCase(VString& text, CaseMapping mapping, bool variant) {
  const int32_t length = text.GetLength();
  if (length < 1 || !gTextEncoding) return;
  if (text.IsUnicode()) {
    auto* units = static_cast<char16_t*>(text.LockChars());
    if (!units) return;
    MapCase(units, length, mapping, variant);
    text.UnlockChars();
    return;
  }
  char16_t stack[kCaseStackUnits];
  char16_t* units = stack;
  int64_t room = kCaseStackUnits;
  if (length > kCaseStackChars) {
    room = int64_t{length} * kCaseBytesPerChar / 2;
    if (room * 2 > INT32_MAX) return;
    units = static_cast<char16_t*>(gMemoryManager->NewPointer(static_cast<uint32_t>(room * 2)));
    if (!units) return;
  }
  int32_t count = 0;
  bool complete = false;
  if (const void* chars = text.LockChars()) {
    count = ConvertUnits(chars, length, text.GetCharset(), kUnicodeCharset, units, units + room,
                         &complete);
    text.UnlockChars();
  }
  if (complete) {
    MapCase(units, count, mapping, variant);
    text.SetFromUniChars(units, 0, count);
  }
  if (units != stack) gMemoryManager->DisposePointer(units);
}

}  // namespace

void VString::ToUpper(bool variant) { ChangeCase(*this, CaseMapping::kUpper, variant); }

void VString::ToLower(bool variant) { ChangeCase(*this, CaseMapping::kLower, variant); }
