// Moving text into and out of strings across the three character sets.

#include <algorithm>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"

namespace {

// Temporary room for a conversion: on the stack up to a threshold, else a
// memory-manager pointer. Each size has room for the largest result (two
// bytes per character in a double-byte code page), so a conversion that
// gets its room always completes.
constexpr int32_t kStackBytes = 1024;
constexpr int32_t kStackUnits = kStackBytes / 2;
// At 491 characters the sum 2 * 491 + 40 gives 1022 bytes, which still fits the 1024 on the stack.
// From 492 on, the room comes from the memory manager.
constexpr int32_t kBytesToUniOnStack = 491;
constexpr int64_t kBytesToUniSlack = 40;
constexpr int32_t kUniToBytesOnStack = 501;
constexpr int64_t kUniToBytesSlack = 20;
constexpr int32_t kBytesToBytesOnStack = 1003;
constexpr int64_t kBytesToBytesSlack = 20;

// A single character converts into at most this many bytes.
constexpr int32_t kCharBytes = 8;
// Below this, bytes and UTF-16 codes are the same in every character set.
constexpr char16_t kFirstNonAscii = 128;

// Text of one character set turned into the units of another. Text already
// in the wanted set is used where it lies.
class ConvertedText {
 public:
  // Picks one of four routes: nothing to convert, text used in place, or a conversion to or from
  // UTF-16 or between the two byte sets. Null or empty input counts as complete with zero units,
  // so a setter given nothing produces an empty string and does not treat it as a failure.
  ConvertedText(const void* chars, int32_t count, VStringCharset from, VStringCharset to) {
    if (!chars || count <= 0) {
      complete_ = true;
      return;
    }
    if (from == to) {
      // The units are borrowed here, so the caller's text must stay valid, and locked if it came
      // from a lock, for as long as Units() is read.
      units_ = chars;
      count_ = count;
      complete_ = true;
      return;
    }
    if (to == kUnicodeCharset) {
      ToUnicode(static_cast<const uint8_t*>(chars), count, from);
    } else if (from == kUnicodeCharset) {
      FromUnicode(static_cast<const char16_t*>(chars), count, to);
    } else {
      // Only the target is passed on. Neither side is UTF-16 and the two differ, so the target
      // alone tells which byte set the source is in.
      Between8(static_cast<const uint8_t*>(chars), count, to);
    }
  }
  ~ConvertedText() {
    // Only room obtained from the memory manager is owned. Borrowed text and the stack buffer
    // leave pointer_ null.
    if (pointer_) gMemoryManager->DisposePointer(pointer_);
  }
  // A copy would dispose of the same pointer twice, and its units_ could still point into the
  // stack_ of the original.
  ConvertedText(const ConvertedText&) = delete;
  ConvertedText& operator=(const ConvertedText&) = delete;

  /// False when the room could not be had or the conversion stopped early.
  bool IsComplete() const { return complete_; }
  // Valid only during the lifetime of this object, since the units may lie in stack_ or in
  // pointer_. Check IsComplete() first, because a conversion that stopped early also sets them.
  const void* Units() const { return units_; }
  int32_t Count() const { return count_; }

 private:
  // Room of the size, or null.
  void* Room(bool onStack, int64_t bytes, int64_t* size) {
    if (onStack) {
      *size = kStackBytes;
      return stack_;
    }
    // The sizes are computed in 64 bits so that this test sees the true value: 1,100,000,000
    // characters at two bytes each exceed INT32_MAX and are refused, where a 32-bit product would
    // have overflowed.
    if (bytes > INT32_MAX) return nullptr;
    *size = bytes;
    pointer_ = gMemoryManager->NewPointer(static_cast<uint32_t>(bytes));
    return pointer_;
  }

  void ToUnicode(const uint8_t* source, int32_t count, VStringCharset from) {
    int64_t size = 0;
    void* room = Room(count <= kBytesToUniOnStack, 2 * int64_t{count} + kBytesToUniSlack, &size);
    // Returning here leaves complete_ false, which callers see as a failed conversion. Room
    // already allocated is still released by the destructor.
    if (!room || !gTextEncoding) return;
    auto* start = static_cast<char16_t*>(room);
    char16_t* out = start;
    // The size is in bytes but the end is counted in UTF-16 units, so the 1024-byte stack buffer
    // ends 512 units after its start.
    char16_t* end = start + size / 2;
    complete_ = from == kMacCharset ? gTextEncoding->MacToUnicode(source, out, end, count)
                                    : gTextEncoding->WinToUnicode(source, out, end, count);
    // The converter advances out past what it wrote, so the distance from start is the number of
    // units produced, which can differ from the source count.
    Finish(start, static_cast<int32_t>(out - start));
  }

  void FromUnicode(const char16_t* source, int32_t count, VStringCharset to) {
    int64_t size = 0;
    void* room = Room(count <= kUniToBytesOnStack, 2 * int64_t{count} + kUniToBytesSlack, &size);
    if (!room || !gTextEncoding) return;
    auto* start = static_cast<uint8_t*>(room);
    uint8_t* out = start;
    complete_ = to == kMacCharset ? gTextEncoding->UnicodeToMac(source, out, start + size, count)
                                  : gTextEncoding->UnicodeToWin(source, out, start + size, count);
    Finish(start, static_cast<int32_t>(out - start));
  }

  void Between8(const uint8_t* source, int32_t count, VStringCharset to) {
    int64_t size = 0;
    void* room = Room(count <= kBytesToBytesOnStack, int64_t{count} + kBytesToBytesSlack, &size);
    if (!room) return;
    auto* start = static_cast<uint8_t*>(room);
    uint8_t* out = start;
    complete_ = to == kMacCharset ? WinToMacText(source, out, start + size, count)
                                  : MacToWinText(source, out, start + size, count);
    Finish(start, static_cast<int32_t>(out - start));
  }

  void Finish(const void* units, int32_t count) {
    units_ = units;
    count_ = count;
  }

  // Aligned for char16_t because ToUnicode writes UTF-16 units straight into these bytes.
  alignas(char16_t) uint8_t stack_[kStackBytes];
  void* pointer_ = nullptr;
  const void* units_ = nullptr;
  int32_t count_ = 0;
  bool complete_ = false;
};

static_assert(kStackUnits >= kBytesToUniOnStack);
static_assert(kStackBytes >= 2 * kUniToBytesOnStack + kUniToBytesSlack);
static_assert(kStackBytes >= kBytesToBytesOnStack + kBytesToBytesSlack);

// Units before the first 0 among the first length ones.
int32_t TextLength(const void* chars, int32_t length, int32_t charSize) {
  if (charSize == 2) {
    const auto* units = static_cast<const char16_t*>(chars);
    // When there is no 0, find returns the end of the range and the result is the full length.
    return static_cast<int32_t>(std::find(units, units + length, u'\0') - units);
  }
  const auto* bytes = static_cast<const uint8_t*>(chars);
  return static_cast<int32_t>(std::find(bytes, bytes + length, uint8_t{0}) - bytes);
}

}  // namespace

// --- Setters ---------------------------------------------------------------

void VString::SetFromText(const void* chars, int32_t count, VStringCharset from) {
  // Conversion comes before the string is emptied, so a failed one leaves the old contents and
  // null state untouched.
  ConvertedText text(chars, count, from, GetCharset());
  if (!text.IsComplete()) return;
  SetEmpty(false);
  AppendOwnUnits(text.Units(), text.Count());
  SetNull(false, -1);
}

void VString::SetFromUniChars(const char16_t* chars, int32_t offset, int32_t count) {
  // The null test must precede the addition: null plus an offset would no longer compare as null,
  // and the check in ConvertedText would miss it. The offset counts UTF-16 units.
  SetFromText(chars ? chars + offset : nullptr, count, kUnicodeCharset);
}

void VString::SetFromChars8(const uint8_t* chars, int32_t offset, int32_t count,
                            int32_t charset) {
  // A UTF-16 string's own code reads the bytes as Windows characters.
  const VStringCharset from = Charset8(charset == kOwnCharset ? GetCharset() : charset);
  SetFromText(chars ? chars + offset : nullptr, count, from);
}

void VString::Assign(VString& other) {
  // Emptying first would lose the very text about to be read.
  if (&other == this) return;
  // The null state is copied first, and a null source ends the work there. Otherwise the text is
  // replaced, and a source without characters leaves this string empty but not null.
  SetNull(other.IsNull(-1), -1);
  if (IsNull(-1)) return;
  SetEmpty(false);
  const int32_t length = other.GetLength();
  if (length < 1) return;
  const void* chars = other.LockChars();
  if (!chars) return;
  // The copy stops at the first 0 even if the stored length goes further: five units holding a, b,
  // 0, c, d give a count of 2. SetFromText makes no such cut.
  const int32_t count = TextLength(chars, length, other.GetCharSize());
  ConvertedText text(chars, count, other.GetCharset(), GetCharset());
  if (text.IsComplete()) AppendOwnUnits(text.Units(), text.Count());
  // The lock is held until after the append, because with equal character sets the units being
  // appended are the other string's own storage.
  other.UnlockChars();
}

// --- Copy-out --------------------------------------------------------------

void VString::GetPascal8(uint8_t* buffer, int32_t max, int32_t charset) {
  constexpr int32_t kMaxCount = 255;
  // The length must fit in the single byte at buffer[0], so at most 255 bytes of text follow it. A
  // negative max is treated as 0.
  max = std::clamp(max, 0, kMaxCount);
  const VStringCharset target = Charset8(charset == kOwnCharset ? GetCharset() : charset);
  const int32_t length = GetLength();
  const void* chars = length > 0 ? LockChars() : nullptr;
  int32_t written = 0;
  if (chars && target == GetCharset()) {
    written = std::min(length, max);
    std::memcpy(buffer + 1, chars, written);
  } else if (chars) {
    // A converted text ends at buffer + max, one short of a copied one.
    uint8_t* out = buffer + 1;
    // With max 0 this makes end equal to out, an empty range, instead of placing it before the
    // first text byte.
    uint8_t* end = buffer + std::max(max, 1);
    if (IsUnicode()) {
      const auto* source = static_cast<const char16_t*>(chars);
      if (gTextEncoding && target == kMacCharset) gTextEncoding->UnicodeToMac(source, out, end, length);
      if (gTextEncoding && target == kWindowsCharset) gTextEncoding->UnicodeToWin(source, out, end, length);
    } else {
      const auto* source = static_cast<const uint8_t*>(chars);
      if (target == kMacCharset) WinToMacText(source, out, end, length);
      if (target == kWindowsCharset) MacToWinText(source, out, end, length);
    }
    written = static_cast<int32_t>(out - (buffer + 1));
  }
  if (chars) UnlockChars();
  buffer[0] = static_cast<uint8_t>(written);
}

// --- Raw appends -----------------------------------------------------------

void VUniString::AppendOwnUnits(const void* units, int32_t count) {
  // The cast relies on the caller having already converted the units to this string's character
  // set, as ConvertedText does.
  AppendUniChars(static_cast<const char16_t*>(units), count);
}

void VUniString::AppendUniChars(const char16_t* chars, int32_t count) {
  const int32_t start = GetLength();
  // Text beyond the capacity is dropped silently: with capacity 255 and length 250, an append of
  // 10 units keeps 5. A full string gets a count of 0 and returns below.
  count = std::min(count, capacity_ - start);
  if (!chars || count <= 0 || !SetLength(start + count)) return;
  auto* own = static_cast<char16_t*>(LockChars());
  if (!own) return;
  std::memmove(own + start, chars, count * sizeof(char16_t));
  UnlockChars();
}

void VByteString::AppendOwnUnits(const void* units, int32_t count) {
  AppendBytes(static_cast<const uint8_t*>(units), count);
}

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
  // Positions start at 1, so position 1 reads chars[0]. A result of 0 means out of range or
  // unreadable, though a stored 0 looks the same.
  if (position < 1 || position > GetLength()) return 0;
  const auto* chars = static_cast<const char16_t*>(LockChars());
  if (!chars) return 0;
  const char16_t character = chars[position - 1];
  UnlockChars();
  return character;
}

void VUniString::SetCharAt(int32_t position, char16_t character) {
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
  // Bytes below 128 need no table, so they can be read even when gTextEncoding is absent. Higher
  // ones then yield 0.
  if (byte < kFirstNonAscii) return byte;
  if (!gTextEncoding) return 0;
  return IsMacCharset() ? gTextEncoding->MacCharToUnicode(byte)
                        : gTextEncoding->WinCharToUnicode(byte);
}

void VByteString::SetCharAt(int32_t position, char16_t character) {
  if (position < 1 || position > GetLength()) return;
  // This initial byte is the final one only for characters below 128. For others, out is set back
  // to the start and the converter overwrites it.
  uint8_t bytes[kCharBytes] = {static_cast<uint8_t>(character)};
  uint8_t* out = bytes + 1;
  if (character >= kFirstNonAscii) {
    if (!gTextEncoding) return;
    const char16_t* source = &character;
    out = bytes;
    if (IsMacCharset()) {
      gTextEncoding->UnicodeToMac(source, out, bytes + kCharBytes, 1);
    } else {
      gTextEncoding->UnicodeToWin(source, out, bytes + kCharBytes, 1);
    }
    // An unmoved out means the converter produced nothing, so the character already at that
    // position is kept.
    if (out == bytes) return;
  }
  auto* chars = static_cast<uint8_t*>(LockChars());
  if (!chars) return;
  chars[position - 1] = bytes[0];
  UnlockChars();
}
