#include "foundation/strings/VString.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"

namespace {

// Answers of ReadFrom besides the stream's status.
constexpr int32_t kReadEmptyText = -3;
constexpr int32_t kReadNotTaken = 100;

// The flat form's count is one unit; an 8-bit count holds at most this.
constexpr int32_t kFlatMaxChars = 255;
constexpr int32_t kFlatCountUnits = 1;
constexpr int32_t kFlatSpareUnits = 1;

int32_t UnitWidth(int32_t charset) { return charset == kUnicodeCharset ? 2 : 1; }

}  // namespace

VString::VString(int32_t capacity) : capacity_(capacity) {}

// --- Null state ------------------------------------------------------------

void VString::SetNull(bool isNull, int32_t index) {
  if (isNull) SetEmpty(true);
  VValue::SetNull(isNull, index);
}

void VString::Clear() {
  SetEmpty(true);
  SetNull(false, -1);
}

// --- Characters ------------------------------------------------------------

void VString::Terminate() {
  void* chars = LockChars();
  if (!chars) return;
  const int32_t length = GetLength();
  if (GetCharSize() == 2) {
    static_cast<char16_t*>(chars)[length] = 0;
  } else {
    static_cast<uint8_t*>(chars)[length] = 0;
  }
  UnlockChars();
}

// --- Stream form -----------------------------------------------------------

int32_t VString::WriteTo(VStream& stream, int32_t tag) {
  if (tag == kValueStreamTag) {
    stream.PutLong(kTextKind);
    stream.PutLong(GetStorageKind());
  }
  const int32_t length = GetLength();
  stream.PutLong(length);
  if (length < 1) return stream.GetStatus();
  stream.PutLong(GetCharset());
  void* chars = LockChars();
  if (!chars) {
    // Writing the length without the characters would put every reader out
    // of step.
    stream.SetStatus(kStreamCannotLock);
    return stream.GetStatus();
  }
  if (IsUnicode()) {
    stream.PutShorts(static_cast<const int16_t*>(chars), length);
    stream.PutShort(0);
  } else {
    stream.PutBytes(chars, length);
    stream.PutByte(0);
  }
  UnlockChars();
  return stream.GetStatus();
}

int32_t VString::ReadFrom(VStream& stream, int32_t) {
  bool lost = false;
  return ReadFromTellingLoss(stream, &lost);
}

int32_t VString::ReadFromTellingLoss(VStream& stream, bool* lost) {
  *lost = false;
  int32_t count = 0;
  if (stream.ReadLong(&count) != kStreamOK) return stream.GetStatus();
  if (count < 1) {
    Clear();
    return kReadEmptyText;
  }
  int32_t stored = 0;
  if (stream.ReadLong(&stored) != kStreamOK) return stream.GetStatus();
  // The width of the units follows from the charset, so past a corrupt one
  // there is no telling how far to skip.
  if (stored < kMacCharset || stored > kUnicodeCharset) return kReadNotTaken;

  // A length the stream cannot hold is refused before anything is allocated.
  const int64_t bytes = (int64_t{count} + 1) * UnitWidth(stored);
  const int64_t left = int64_t{stream.GetLength()} - stream.GetPosition();
  if (bytes > left) {
    stream.SetStatus(kStreamEndOfData);
    return kStreamEndOfData;
  }
  if (count > capacity_) {
    stream.Skip(static_cast<int32_t>(bytes));
    return kReadNotTaken;
  }
  const auto charset = static_cast<VStringCharset>(stored);
  if (charset == GetCharset()) return ReadCharsFrom(stream, count, charset, lost);
  return ReadConvertedFrom(stream, count, charset, lost);
}

int32_t VString::ReadCharsFrom(VStream& stream, int32_t count, VStringCharset stored, bool* lost) {
  const int32_t bytes = (count + 1) * UnitWidth(stored);
  // The text fits the capacity, so only memory can keep it out.
  if (!SetLength(count)) {
    stream.Skip(bytes);
    *lost = true;
    return kReadNotTaken;
  }
  void* chars = LockChars();
  if (!chars) {
    stream.Skip(bytes);
    *lost = true;
    return kReadNotTaken;
  }
  int32_t units = count + 1;
  if (stored == kUnicodeCharset) {
    stream.ReadUniChars(static_cast<char16_t*>(chars), &units);
  } else {
    stream.ReadBytes(chars, &units);
  }
  UnlockChars();
  // The stored terminator is whatever the stream held.
  Terminate();
  // A null string is empty, so one holding text is not null: as after the
  // other two ways of reading.
  SetNull(false, -1);
  return stream.GetStatus();
}

int32_t VString::ReadConvertedFrom(VStream& stream, int32_t count, VStringCharset stored,
                                   bool* lost) {
  const int32_t bytes = (count + 1) * UnitWidth(stored);
  void* block = gMemoryManager->NewPointer(static_cast<uint32_t>(bytes));
  if (!block) {
    // Skipped all the same, so the values after this one still read.
    stream.Skip(bytes);
    Clear();
    *lost = true;
    return kStreamOutOfMemory;
  }
  int32_t units = count + 1;
  if (stored == kUnicodeCharset) {
    stream.ReadUniChars(static_cast<char16_t*>(block), &units);
  } else {
    stream.ReadBytes(block, &units);
  }
  if (stream.GetStatus() == kStreamOK) {
    if (stored == kUnicodeCharset) {
      SetFromUniChars(static_cast<const char16_t*>(block), 0, count);
    } else {
      SetFromChars8(static_cast<const uint8_t*>(block), 0, count, stored);
    }
  }
  gMemoryManager->DisposePointer(block);
  return stream.GetStatus();
}

// --- Flat form -------------------------------------------------------------
// The writer, the reader and the size all count the characters actually
// written, so a long string or one that loses characters in conversion
// never puts the next value out of step. Longer texts are cut at 255.

int32_t VString::WriteFlatChars(uint8_t* buffer) {
  if (!IsUnicode()) {
    GetPascal8(buffer, kFlatMaxChars, kWindowsCharset);
    return buffer[0];
  }
  const int32_t count = std::min(GetLength(), kFlatMaxChars);
  const auto unit = static_cast<uint16_t>(count);
  std::memcpy(buffer, &unit, sizeof unit);
  if (count == 0) return 0;
  const void* chars = LockChars();
  if (!chars) {
    const uint16_t none = 0;
    std::memcpy(buffer, &none, sizeof none);
    return 0;
  }
  std::memcpy(buffer + sizeof unit, chars, count * sizeof(char16_t));
  UnlockChars();
  return count;
}

uint8_t* VString::WriteToBuffer(uint8_t* buffer, int32_t) {
  const int32_t size = GetCharSize();
  const int32_t count = WriteFlatChars(buffer);
  std::memset(buffer + (kFlatCountUnits + count) * size, 0, kFlatSpareUnits * size);
  return buffer + (kFlatCountUnits + count + kFlatSpareUnits) * size;
}

int32_t VString::GetFlatSize() {
  int32_t count = std::min(GetLength(), kFlatMaxChars);
  if (!IsUnicode()) {
    // Only the conversion knows how many characters it keeps.
    uint8_t scratch[kFlatCountUnits + kFlatMaxChars];
    count = WriteFlatChars(scratch);
  }
  return (kFlatCountUnits + count + kFlatSpareUnits) * GetCharSize();
}

const uint8_t* VString::ReadFromBuffer(const uint8_t* buffer, int32_t) {
  if (!IsUnicode()) {
    const int32_t count = buffer[0];
    SetFromChars8(buffer + kFlatCountUnits, 0, count, kWindowsCharset);
    return buffer + kFlatCountUnits + count + kFlatSpareUnits;
  }
  uint16_t unit = 0;
  std::memcpy(&unit, buffer, sizeof unit);
  const int32_t count = unit;
  const uint8_t* chars = buffer + sizeof unit;
  const uint8_t* next = buffer + (kFlatCountUnits + count + kFlatSpareUnits) * sizeof(char16_t);
  // The buffer is unaligned: the characters are taken through an aligned copy.
  char16_t local[kFlatMaxChars + 1];
  char16_t* copy = local;
  if (count > kFlatMaxChars + 1) {
    copy = static_cast<char16_t*>(gMemoryManager->NewPointer(count * sizeof(char16_t)));
    if (!copy) return next;
  }
  std::memcpy(copy, chars, count * sizeof(char16_t));
  SetFromUniChars(copy, 0, count);
  if (copy != local) gMemoryManager->DisposePointer(copy);
  return next;
}

// --- Factory ---------------------------------------------------------------

VString* NewStringOfStorageKind(int32_t kind) {
  switch (kind) {
    case kUniFixedStorage: return new VUniStr255();
    case kUniHandleStorage: return new VUniHandleString();
    case kMacFixedStorage: return new VMacStr255();
    case kMacHandleStorage: return new VMacHandleString();
    case kWinFixedStorage: return new VWinStr255();
    case kWinHandleStorage: return new VWinHandleString();
    default: return nullptr;
  }
}
