// Moving text into and out of strings across the three character sets.

#include <algorithm>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/RawText.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringConvertPrivate.h"
#include "foundation/text/VTextEncoding.h"

namespace string_convert {

namespace {

// Room for a conversion on the stack is used up to these source counts;
// above them a pointer of twice (or once) the count plus the slack. Either
// holds the largest result: two bytes per character in a double-byte code
// page, one UTF-16 unit per byte.
constexpr int32_t kBytesToUniOnStack = 491;
constexpr int64_t kBytesToUniSlack = 40;
constexpr int32_t kUniToBytesOnStack = 501;
constexpr int64_t kUniToBytesSlack = 20;
constexpr int32_t kBytesToBytesOnStack = 1003;
constexpr int64_t kBytesToBytesSlack = 20;

// The distance is taken in bytes and then divided, so 6 bytes written make 3 UTF-16 units.
int32_t UnitsBetween(const void* start, const void* end, int32_t unitSize) {
  return static_cast<int32_t>((static_cast<const uint8_t*>(end) -
                               static_cast<const uint8_t*>(start)) / unitSize);
}

}  // namespace

// The target is tested first, so a UTF-16 source with a UTF-16 target would be read as Windows
// bytes; callers handle equal sets themselves. The converters move the out pointer forward, and
// the count answered is how far it moved. Without a text encoding, conversions to or from UTF-16
// write nothing and leave *complete false.
int32_t ConvertUnits(const void* source, int32_t count, VStringCharset from, VStringCharset to,
                     void* destination, void* end, bool* complete) {
  *complete = false;
  if (to == kUnicodeCharset) {
    if (!gTextEncoding) return 0;
    const auto* bytes = static_cast<const uint8_t*>(source);
    char16_t* out = static_cast<char16_t*>(destination);
    auto* stop = static_cast<char16_t*>(end);
    *complete = from == kMacCharset ? gTextEncoding->MacToUnicode(bytes, out, stop, count)
                                    : gTextEncoding->WinToUnicode(bytes, out, stop, count);
    return UnitsBetween(destination, out, 2);
  }
  uint8_t* out = static_cast<uint8_t*>(destination);
  auto* stop = static_cast<uint8_t*>(end);
  if (from == kUnicodeCharset) {
    if (!gTextEncoding) return 0;
    const auto* codes = static_cast<const char16_t*>(source);
    *complete = to == kMacCharset ? gTextEncoding->UnicodeToMac(codes, out, stop, count)
                                  : gTextEncoding->UnicodeToWin(codes, out, stop, count);
  } else {
    const auto* bytes = static_cast<const uint8_t*>(source);
    *complete = to == kMacCharset ? WinToMacText(bytes, out, stop, count)
                                  : MacToWinText(bytes, out, stop, count);
  }
  return UnitsBetween(destination, out, 1);
}

// Without a 0 in the text the answer is length itself, and nothing beyond length is read, so the
// text need not be terminated.
int32_t TextLength(const void* chars, int32_t length, int32_t charSize) {
  if (charSize == 2) {
    const auto* units = static_cast<const char16_t*>(chars);
    return static_cast<int32_t>(std::find(units, units + length, u'\0') - units);
  }
  const auto* bytes = static_cast<const uint8_t*>(chars);
  return static_cast<int32_t>(std::find(bytes, bytes + length, uint8_t{0}) - bytes);
}

// The three sums are 1022, 1022 and 1023 bytes, so a source at its threshold still fits the stack
// buffer with its slack. Raising a threshold or a slack means checking against kStackBytes, which
// the 1024 here repeats.
static_assert(2 * kBytesToUniOnStack + kBytesToUniSlack <= 1024);
static_assert(2 * kUniToBytesOnStack + kUniToBytesSlack <= 1024);
static_assert(kBytesToBytesOnStack + kBytesToBytesSlack <= 1024);

// pointer_ is set only when the stack buffer was not used, so stack and borrowed texts have
// nothing to dispose of.
ConvertedText::~ConvertedText() {
  if (pointer_) gMemoryManager->DisposePointer(pointer_);
}

// Reports the room's full size through size, from which Convert works out where the converter must
// stop. The stack buffer reports all its 1024 bytes, whatever was asked for.
void* ConvertedText::Room(bool onStack, int64_t bytes, int64_t* size) {
  if (onStack) {
    *size = kStackBytes;
    return stack_;
  }
  // The size is worked out in 64 bits so that a huge count is refused here instead of wrapping
  // around: 1073741804 bytes bound for UTF-16 would need 2147483648 bytes, one more than the
  // limit.
  if (bytes > INT32_MAX) return nullptr;
  *size = bytes;
  pointer_ = gMemoryManager->NewPointer(static_cast<uint32_t>(bytes));
  return pointer_;
}

// Settles the text in one of three ways: nothing to convert, units borrowed or copied within one
// set, or units converted into new room. A second call could overwrite pointer_ and lose the first
// block.
void ConvertedText::Convert(const void* chars, int32_t count, VStringCharset from,
                            VStringCharset to, bool copy) {
  // A missing or empty text counts as a complete conversion of no units, which lets a setter empty
  // its string with it.
  if (!chars || count <= 0) {
    complete_ = true;
    return;
  }
  int64_t size = 0;
  if (from == to) {
    if (!copy) {
      // Borrowed units are only a pointer to the caller's characters, which must stay in place and
      // unchanged for as long as this object is read.
      units_ = chars;
      count_ = count;
      borrowed_ = true;
      complete_ = true;
      return;
    }
    // A plain copy has a known size and needs no slack, so the stack takes up to 1024 bytes, that
    // is 512 UTF-16 units.
    const int64_t bytes = int64_t{count} * UnitSize(from);
    void* room = Room(bytes <= kStackBytes, bytes, &size);
    if (!room) return;
    std::memcpy(room, chars, static_cast<size_t>(bytes));
    units_ = room;
    count_ = count;
    complete_ = true;
    return;
  }
  void* room = nullptr;
  if (to == kUnicodeCharset) {
    room = Room(count <= kBytesToUniOnStack, 2 * int64_t{count} + kBytesToUniSlack, &size);
  } else if (from == kUnicodeCharset) {
    room = Room(count <= kUniToBytesOnStack, 2 * int64_t{count} + kUniToBytesSlack, &size);
  } else {
    room = Room(count <= kBytesToBytesOnStack, int64_t{count} + kBytesToBytesSlack, &size);
  }
  // Without room complete_ stays false and the count 0, which callers check before they touch
  // their string.
  if (!room) return;
  count_ = ConvertUnits(chars, count, from, to, room, static_cast<uint8_t*>(room) + size,
                        &complete_);
  units_ = room;
}

// Takes the length and the lock, then keeps the lock only if the text was borrowed. An empty
// source is complete without being locked; a source whose characters cannot be locked leaves the
// text incomplete. Unlike VString::Append, this does not stop at a 0 inside the text.
StringText::StringText(VString& source, VStringCharset to, bool copy) : source_(source) {
  const int32_t length = source.GetLength();
  if (length < 1) {
    text_.Convert(nullptr, 0, source.GetCharset(), to, copy);
    return;
  }
  const void* chars = source.LockChars();
  if (!chars) return;
  text_.Convert(chars, length, source.GetCharset(), to, copy);
  if (text_.IsBorrowed()) {
    locked_ = true;
  } else {
    // A converted or copied text no longer depends on the source, so the source is free to grow
    // while this object lives.
    source.UnlockChars();
  }
}

StringText::~StringText() {
  if (locked_) source_.UnlockChars();
}

}  // namespace string_convert

using string_convert::ConvertedText;
using string_convert::ConvertUnits;
using string_convert::TextLength;
using string_convert::UnitSize;
using string_convert::kCharBytes;

namespace {

// Below this, bytes and UTF-16 codes are the same in every character set.
constexpr char16_t kFirstNonAscii = 128;
// The greatest counts of the counted forms.
constexpr int32_t kMaxPascal8Count = 255;
constexpr int32_t kMaxUniPascalCount = 65535;

// The isWindows value that names the same set as a charset code.
int32_t IsWindowsOfCharset(int32_t charset) {
  if (charset == kOwnCharset) return kOwnCharset;
  return charset == kMacCharset ? 0 : 1;
}

}  // namespace

// --- Conversion helpers ----------------------------------------------------

bool VString::HoldsText(const void* chars) {
  if (!chars) return false;
  const void* own = LockChars();
  if (!own) return false;
  const auto begin = reinterpret_cast<uintptr_t>(own);
  // The range takes in one unit past the last character, so a pointer to the very end of the text
  // counts as the string's own, and even an empty string has a range of one unit.
  const auto end = begin + (static_cast<uintptr_t>(GetLength()) + 1) * GetCharSize();
  UnlockChars();
  const auto at = reinterpret_cast<uintptr_t>(chars);
  return at >= begin && at < end;
}

// The own set of a UTF-16 string cannot describe 8-bit text, so its bytes are read as Windows. Any
// value other than 0 and the own code also means Windows.
VStringCharset VString::CharsetOfIsWindows(int32_t isWindows) {
  if (isWindows == kOwnCharset) return IsUnicode() ? kWindowsCharset : GetCharset();
  return isWindows == 0 ? kMacCharset : kWindowsCharset;
}

// A text taken from this string's own characters is copied first: emptying
// or growing the string would otherwise change it while it is read.
void VString::SetFromText(const void* chars, int32_t count, VStringCharset from) {
  // Only text in the same set would be borrowed and so needs the forced copy; text in another set
  // is converted into separate room anyway.
  const bool copy = from == GetCharset() && HoldsText(chars);
  ConvertedText text(chars, count, from, GetCharset(), copy);
  // The string is still untouched here, so a conversion that failed leaves the old text and null
  // state as they were.
  if (!text.IsComplete()) return;
  SetEmpty(false);
  AppendOwnUnits(text.Units(), text.Count());
  // A null pointer or a count of 0 also gets this far, and leaves the string empty but not null.
  SetNull(false, -1);
}

void VString::AppendText(const void* chars, int32_t count, VStringCharset from) {
  // Unlike in SetFromText, a missing or empty text changes nothing, so a null string stays null.
  if (!chars || count <= 0) return;
  const bool copy = from == GetCharset() && HoldsText(chars);
  ConvertedText text(chars, count, from, GetCharset(), copy);
  if (!text.IsComplete()) return;
  AppendOwnUnits(text.Units(), text.Count());
  LeaveNullWhenFilled();
}

// The length is checked after the append, so a null string becomes non-null only once it holds
// characters.
void VString::LeaveNullWhenFilled() {
  if (null_ && GetLength() > 0) SetNull(false, -1);
}

// --- Virtual setters and appends -------------------------------------------

void VString::SetFromUniChars(const char16_t* chars, int32_t offset, int32_t count) {
  // The offset is added only to a real pointer; otherwise a null text with an offset would no
  // longer look null to SetFromText.
  SetFromText(chars ? chars + offset : nullptr, count, kUnicodeCharset);
}

void VString::SetFromChars8(const uint8_t* chars, int32_t offset, int32_t count,
                            int32_t charset) {
  // A UTF-16 string's own code reads the bytes as Windows characters.
  SetFromText(chars ? chars + offset : nullptr, count, Resolve8(charset));
}

void VString::AppendUniCString(const char16_t* text) {
  AppendText(text, UniStringLength(text), kUnicodeCharset);
}

void VString::AppendUniPascal(const char16_t* text) {
  if (!text) return;
  // The first unit is the count and the text starts after it. No terminator is looked for.
  AppendText(text + 1, text[0], kUnicodeCharset);
}

void VString::AppendPascal8(const uint8_t* text, int32_t isWindows) {
  if (!text) return;
  AppendText(text + 1, text[0], CharsetOfIsWindows(isWindows));
}

void VString::AppendCString8(const char* text, int32_t isWindows) {
  AppendText(text, CStringLength(text), CharsetOfIsWindows(isWindows));
}

void VString::AppendChar8(uint8_t character, int32_t isWindows) {
  AppendText(&character, 1, CharsetOfIsWindows(isWindows));
}

void VString::AppendUniChar(char16_t character) {
  AppendText(&character, 1, kUnicodeCharset);
}

// --- Non-virtual setters and appends ---------------------------------------

void VString::Append(VString& other) {
  const int32_t length = other.GetLength();
  if (length < 1) return;
  const void* chars = other.LockChars();
  if (!chars) return;
  // Characters behind an embedded 0 are left out, so a source of "ab", 0, "cd" adds just "ab".
  const int32_t count = TextLength(chars, length, other.GetCharSize());
  // Read from a copy when appending to itself: a locked handle cannot grow.
  const bool self = &other == this;
  ConvertedText text(chars, count, other.GetCharset(), GetCharset(), self);
  if (self) other.UnlockChars();
  if (text.IsComplete()) AppendOwnUnits(text.Units(), text.Count());
  // The units may be borrowed from the other string, so its lock is held until they have been
  // appended.
  if (!self) other.UnlockChars();
  LeaveNullWhenFilled();
}

void VString::Assign(VString& other) {
  // Emptying first would lose the very text about to be read.
  if (&other == this) return;
  // The null state is taken over first; a null source ends the work here, as it has no text to
  // bring.
  SetNull(other.IsNull(-1), -1);
  if (IsNull(-1)) return;
  SetEmpty(false);
  Append(other);
}

void VString::SetFromUniChar(char16_t character) {
  SetFromText(&character, 1, kUnicodeCharset);
}

void VString::SetFromChar8(uint8_t character, int32_t isWindows) {
  SetFromText(&character, 1, CharsetOfIsWindows(isWindows));
}

void VString::SetFromUniCString(const char16_t* text) {
  SetFromText(text, UniStringLength(text), kUnicodeCharset);
}

void VString::SetFromUniPascal(const char16_t* text) {
  SetFromText(text ? text + 1 : nullptr, text ? text[0] : 0, kUnicodeCharset);
}

void VString::SetFromCString8(const char* text, int32_t isWindows) {
  SetFromText(text, CStringLength(text), CharsetOfIsWindows(isWindows));
}

void VString::SetFromPascal8(const uint8_t* text, int32_t isWindows) {
  SetFromText(text ? text + 1 : nullptr, text ? text[0] : 0, CharsetOfIsWindows(isWindows));
}

// The four fixed-set setters pass 0 for Mac and 1 for Windows.
void VString::SetFromMacPascal(const uint8_t* text) { SetFromPascal8(text, 0); }
void VString::SetFromMacCString(const char* text) { SetFromCString8(text, 0); }
void VString::SetFromWinPascal(const uint8_t* text) { SetFromPascal8(text, 1); }
void VString::SetFromWinCString(const char* text) { SetFromCString8(text, 1); }

void VString::AppendCStringInCharset(const char* text, int32_t charset) {
  AppendCString8(text, IsWindowsOfCharset(charset));
}

void VString::AppendPascalInCharset(const uint8_t* text, int32_t charset) {
  AppendPascal8(text, IsWindowsOfCharset(charset));
}

void VString::AppendCharInCharset(uint8_t character, int32_t charset) {
  AppendChar8(character, IsWindowsOfCharset(charset));
}

// --- Copies out ------------------------------------------------------------

int32_t VString::CopyOut(void* buffer, int32_t copyLimit, int32_t room, VStringCharset target) {
  const int32_t length = GetLength();
  if (!buffer || length < 1) return 0;
  const void* chars = LockChars();
  if (!chars) return 0;
  int32_t written = 0;
  if (target == GetCharset()) {
    // The clamp also turns a negative limit into 0, which keeps the size given to memcpy from
    // going negative.
    written = std::clamp(copyLimit, 0, length);
    std::memcpy(buffer, chars, static_cast<size_t>(written) * GetCharSize());
  } else if (room > 0) {
    bool complete = false;
    void* end = static_cast<uint8_t*>(buffer) + int64_t{room} * UnitSize(target);
    written = ConvertUnits(chars, length, GetCharset(), target, buffer, end, &complete);
  }
  UnlockChars();
  return written;
}

void VString::GetPascal8(uint8_t* buffer, int32_t max, int32_t charset) {
  if (!buffer) return;
  // The count must fit the single byte in front of the text. The buffer needs max + 1 bytes, 256
  // at the most; with a max of 0 just the zero count is written.
  max = std::clamp(max, 0, kMaxPascal8Count);
  buffer[0] = static_cast<uint8_t>(CopyOut(buffer + 1, max, max - 1, Resolve8(charset)));
}

void VString::GetUniPascal(char16_t* buffer, int32_t max) {
  if (!buffer) return;
  max = std::clamp(max, 0, kMaxUniPascalCount);
  buffer[0] = static_cast<char16_t>(CopyOut(buffer + 1, max, max - 1, kUnicodeCharset));
}

void VString::GetCString8(char* buffer, int32_t size, int32_t charset) {
  if (!buffer || size < 1) return;
  // One unit of size is kept back for the terminator: a size of 10 gives at most 9 characters, and
  // a size of 1 gives the terminator alone.
  buffer[CopyOut(buffer, size - 1, size - 1, Resolve8(charset))] = 0;
}

void VString::GetUniCString(char16_t* buffer, int32_t size) {
  if (!buffer || size < 1) return;
  buffer[CopyOut(buffer, size - 1, size - 1, kUnicodeCharset)] = 0;
}

int32_t VString::GetChars8(uint8_t* buffer, int32_t max, int32_t charset) {
  // The buffer gets neither count nor terminator, so the answered number is the only sign of where
  // the text ends.
  return CopyOut(buffer, max, max, Resolve8(charset));
}

int32_t VString::GetUniChars(char16_t* buffer, int32_t max) {
  return CopyOut(buffer, max, max, kUnicodeCharset);
}

// --- Raw appends -----------------------------------------------------------

void VUniString::AppendOwnUnits(const void* units, int32_t count) {
  AppendUniChars(static_cast<const char16_t*>(units), count);
}

void VUniString::AppendUniChars(const char16_t* chars, int32_t count) {
  const int32_t start = GetLength();
  // Text beyond the capacity is dropped without notice: with room for 255 and 250 in use,
  // appending 10 adds 5. A full string makes the count 0 and returns on the next line.
  count = std::min(count, capacity_ - start);
  if (!chars || count <= 0 || !SetLength(start + count)) return;
  // The string is locked only after SetLength, since growing may move the characters and a locked
  // handle cannot grow.
  auto* own = static_cast<char16_t*>(LockChars());
  if (!own) return;
  std::memmove(own + start, chars, count * sizeof(char16_t));
  UnlockChars();
}

void VByteString::AppendOwnUnits(const void* units, int32_t count) {
  AppendBytes(static_cast<const uint8_t*>(units), count);
}

// The byte counterpart of AppendUniChars, with the same cut at the capacity and the same order of
// growing first and locking after. The bytes must already be in this string's set.
void VByteString::AppendBytes(const uint8_t* bytes, int32_t count) {
  const int32_t start = GetLength();
  count = std::min(count, capacity_ - start);
  if (!bytes || count <= 0 || !SetLength(start + count)) return;
  auto* own = static_cast<uint8_t*>(LockChars());
  if (!own) return;
  std::memmove(own + start, bytes, count);
  UnlockChars();
}

// --- Single characters -----------------------------------------------------

char16_t VUniString::GetCharAt(int32_t position) {
  // Positions count from 1, so position 1 reads chars[0]. A position outside the text answers 0,
  // the same as a stored 0 character would.
  if (position < 1 || position > GetLength()) return 0;
  const auto* chars = static_cast<const char16_t*>(LockChars());
  if (!chars) return 0;
  const char16_t character = chars[position - 1];
  UnlockChars();
  return character;
}

void VUniString::SetCharAt(int32_t position, char16_t character) {
  // Only existing characters can be replaced; writing at the length plus 1 does not extend the
  // string.
  if (position < 1 || position > GetLength()) return;
  auto* chars = static_cast<char16_t*>(LockChars());
  if (!chars) return;
  chars[position - 1] = character;
  UnlockChars();
}

char16_t VByteString::GetCharAt(int32_t position) {
  if (position < 1 || position > GetLength()) return 0;
  const auto* chars = static_cast<const uint8_t*>(LockChars());
  if (!chars) return 0;
  const uint8_t byte = chars[position - 1];
  UnlockChars();
  // ASCII needs no conversion and works without a text encoding. Higher bytes depend on the
  // string's set: 0x8E in a Mac string answers U+00E9.
  if (byte < kFirstNonAscii) return byte;
  if (!gTextEncoding) return 0;
  return IsMacCharset() ? gTextEncoding->MacCharToUnicode(byte)
                        : gTextEncoding->WinCharToUnicode(byte);
}

void VByteString::SetCharAt(int32_t position, char16_t character) {
  if (position < 1 || position > GetLength()) return;
  uint8_t bytes[kCharBytes] = {static_cast<uint8_t>(character)};
  bool complete = false;
  // An ASCII character is already in place in bytes[0] and skips the conversion. For others, a
  // result of no bytes means that the set lacks the character or that there is no text encoding,
  // and the string keeps its old character.
  if (character >= kFirstNonAscii &&
      ConvertUnits(&character, 1, kUnicodeCharset, GetCharset(), bytes, bytes + kCharBytes,
                   &complete) < 1) {
    return;
  }
  auto* chars = static_cast<uint8_t*>(LockChars());
  if (!chars) return;
  chars[position - 1] = bytes[0];
  UnlockChars();
}
