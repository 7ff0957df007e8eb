// Strings to and from memory handles, hexadecimal text and HTML.

#include <algorithm>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/RawText.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringConvertPrivate.h"
#include "foundation/text/HtmlEncode.h"

using string_convert::StringText;
using string_convert::UnitSize;

namespace {

// CopyToHandle's first room: three bytes per character and some slack, in
// units of the target set, before the handle is cut to the text.
constexpr int64_t kRoomPerChar = 3;
constexpr int64_t kRoomSlack = 10;

constexpr char kHexDigits[] = "0123456789ABCDEF";
// Lies outside the digit values 0 to 15 and also outside any byte count, so GetHexBytes can return
// it for bad text.
constexpr int32_t kNotHex = -1;
// Hexadecimal text goes in pieces of this many bytes.
constexpr int32_t kHexChunkBytes = 128;

constexpr char16_t kFirstHighSurrogate = 0xD800;
constexpr char16_t kFirstLowSurrogate = 0xDC00;
constexpr char16_t kLastLowSurrogate = 0xDFFF;
constexpr uint32_t kFirstSupplementary = 0x10000;
// Each half of a pair carries 10 bits, and the 20 bits together count from kFirstSupplementary.
constexpr int32_t kSurrogateBits = 10;

// Takes both cases of A to F, although SetFromHexBytes writes capitals only.
int32_t HexValue(char16_t digit) {
  if (digit >= u'0' && digit <= u'9') return digit - u'0';
  if (digit >= u'A' && digit <= u'F') return digit - u'A' + 10;
  if (digit >= u'a' && digit <= u'f') return digit - u'a' + 10;
  return kNotHex;
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= kFirstHighSurrogate && unit < kFirstLowSurrogate;
}

bool IsLowSurrogate(char16_t unit) {
  return unit >= kFirstLowSurrogate && unit <= kLastLowSurrogate;
}

// The set a charset code names for a handle: -1 the own, 2 UTF-16, 0 Mac,
// anything else Windows.
VStringCharset HandleCharset(int32_t charset, VStringCharset own) {
  if (charset == kOwnCharset) return own;
  if (charset == kUnicodeCharset) return kUnicodeCharset;
  return charset == kMacCharset ? kMacCharset : kWindowsCharset;
}

}  // namespace

// --- Handles ---------------------------------------------------------------

void VString::SetFromHandle(VMemoryHandle handle, int32_t charset) {
  // Emptied before the handle is looked at, so a zero handle or a failed lock leaves an empty
  // string that is not null, never the old text.
  SetEmpty(false);
  SetNull(false, -1);
  if (handle == 0) return;
  const int32_t size = static_cast<int32_t>(std::min<uint32_t>(
      gMemoryManager->GetHandleSize(handle), static_cast<uint32_t>(INT32_MAX)));
  const void* data = gMemoryManager->LockHandle(handle);
  if (!data) return;
  const VStringCharset from = HandleCharset(charset, GetCharset());
  if (from == kUnicodeCharset) {
    const auto* units = static_cast<const char16_t*>(data);
    int32_t count = size / 2;
    // Drops one terminator at most. The size check keeps the index from going below 0, and an odd
    // last byte is ignored: 7 bytes hold 3 units.
    if (size > 1 && units[count - 1] == 0) --count;
    SetFromUniChars(units, 0, count);
  } else {
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t count = size;
    if (count > 0 && bytes[count - 1] == 0) --count;
    SetFromChars8(bytes, 0, count, from);
  }
  // The units are read straight from the locked block, so the lock must last until the string has
  // been set.
  gMemoryManager->UnlockHandle(handle);
}

// Works by making the handle roomy, writing the text, measuring it and then cutting the handle.
// For 5 characters to UTF-16 the room is 3 * 5 + 10 = 25 units or 50 bytes; with the terminator, 6
// units or 12 bytes remain.
bool VString::CopyToHandle(VMemoryHandle handle, int32_t charset, bool terminator) {
  if (handle == 0) return false;
  const VStringCharset target = HandleCharset(charset, GetCharset());
  const int32_t unit = UnitSize(target);
  // Counted in 64 bits, so that a long text is refused by the next check instead of overflowing.
  const int64_t units = kRoomPerChar * GetLength() + kRoomSlack;
  if (units * unit > INT32_MAX) return false;
  if (!gMemoryManager->SetHandleSize(handle, static_cast<uint32_t>(units * unit))) return false;
  void* data = gMemoryManager->LockHandle(handle);
  if (!data) return false;
  int32_t written = 0;
  if (target == kUnicodeCharset) {
    auto* text = static_cast<char16_t*>(data);
    GetUniCString(text, static_cast<int32_t>(units));
    // Measured in the written text, since a conversion can change the number of units.
    written = UniStringLength(text);
  } else {
    auto* text = static_cast<char*>(data);
    GetCString8(text, static_cast<int32_t>(units), target);
    written = CStringLength(text);
  }
  gMemoryManager->UnlockHandle(handle);
  const int32_t kept = written + (terminator ? 1 : 0);
  // Only shrinks, which cannot fail for want of memory.
  gMemoryManager->SetHandleSize(handle, static_cast<uint32_t>(kept * unit));
  return true;
}

// The caller owns the handle returned; 0 means failure.
VMemoryHandle VString::NewTextHandle(int32_t charset, bool terminator) {
  const VMemoryHandle handle = gMemoryManager->NewEmptyHandle();
  if (handle == 0) return 0;
  // An empty handle would pass for an empty text.
  if (!CopyToHandle(handle, charset, terminator)) {
    gMemoryManager->DisposeHandle(handle);
    return 0;
  }
  return handle;
}

// --- Values ----------------------------------------------------------------

void VString::AppendValueText(VValue& value) {
  VUniHandleString text;
  text.AssignFrom(value, -1);
  Append(text);
}

// --- Hexadecimal text ------------------------------------------------------

void VString::SetFromHexBytes(const uint8_t* bytes, int32_t count) {
  Clear();
  if (!bytes) return;
  char digits[2 * kHexChunkBytes];
  // 300 bytes go as pieces of 128, 128 and 44, so the digits buffer stays at 256 characters for
  // any count.
  for (int32_t done = 0; done < count; done += kHexChunkBytes) {
    const int32_t piece = std::min(kHexChunkBytes, count - done);
    for (int32_t i = 0; i < piece; ++i) {
      const uint8_t byte = bytes[done + i];
      // The high half comes first: 0x3F becomes "3" and then "F".
      digits[2 * i] = kHexDigits[byte >> 4];
      digits[2 * i + 1] = kHexDigits[byte & 0x0F];
    }
    AppendText(digits, 2 * piece, kWindowsCharset);
  }
}

// Every pair is checked before anything is written, so bad text leaves the
// buffer alone.
int32_t VString::GetHexBytes(uint8_t* buffer, int32_t size) {
  // An odd last character is neither checked nor used, so "3FZ" counts as the one pair "3F".
  const int32_t pairs = GetLength() / 2;
  for (int32_t position = 1; position <= 2 * pairs; ++position) {
    if (HexValue(GetCharAt(position)) == kNotHex) return kNotHex;
  }
  // Without a buffer the digits are still checked, but the result is 0. A size smaller than the
  // number of pairs cuts the output, and a negative one writes nothing.
  const int32_t count = buffer ? std::clamp(size, 0, pairs) : 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t high = HexValue(GetCharAt(2 * i + 1));
    const int32_t low = HexValue(GetCharAt(2 * i + 2));
    buffer[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return count;
}

// --- HTML ------------------------------------------------------------------

int32_t VString::WriteHtmlEncoded(VStream& stream) {
  StringText text(*this, kUnicodeCharset, false);
  if (!text.IsComplete()) return stream.GetStatus();
  const auto* units = static_cast<const char16_t*>(text.Units());
  const int32_t count = text.Count();
  for (int32_t i = 0; i < count && stream.GetStatus() == kStreamOK; ++i) {
    uint32_t code = units[i];
    // A pair is one character; a half alone is left to the encoder.
    if (IsHighSurrogate(units[i]) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
      // For D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = kFirstSupplementary + ((code - kFirstHighSurrogate) << kSurrogateBits) +
             (units[i + 1] - kFirstLowSurrogate);
      // Steps over the low half, which would otherwise be encoded a second time by itself.
      ++i;
    }
    const uint8_t* encoded = HtmlEncodeChar(code);
    // The first byte of the encoder's result is the length and the text follows it.
    stream.PutBlock(encoded + 1, encoded[0]);
  }
  return stream.GetStatus();
}
