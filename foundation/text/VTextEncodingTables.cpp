/*
 * Decides whether a loaded table can be walked without leaving its bytes, by checking its counts,
 * widths and order against its size. IsValidTable chooses the check by layout: byte-to-code tables
 * have their own entry walk, while the other three layouts share one range walk that differs in
 * start offset and slot size. A number is read only once the size is known to cover it, and
 * nothing is kept between calls.
 */
#include "foundation/text/VTextEncodingTablesPrivate.h"

#include <cstring>

namespace text_tables {
namespace {

constexpr uint64_t kRangeHeaderSize = 2 * kNumberSize;

// Orders two byte sequences of at most k bytes, each ending early at a 0
// byte; a sequence that ends first is the smaller.
int32_t CompareSequences(const uint8_t* a, const uint8_t* b, int32_t k) {
  for (int32_t i = 0; i < k; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

bool IsValidByteToCode(const uint8_t* data, uint64_t size) {
  if (size < kNumberSize) return false;
  const int16_t k = ReadSigned16(data);
  if (k == kOneBytePerChar) return size >= kNumberSize + uint64_t{kByteCount} * kNumberSize;
  if (k < kOneBytePerChar || size < 2 * kNumberSize) return false;
  const uint64_t count = Read16(data + kNumberSize);
  const uint64_t entrySize = kNumberSize + EvenWidth(k);
  // A 16-bit count times the entry size cannot overflow 64 bits. With k = 2 an entry takes 4
  // bytes, so n = 3 needs 4 + 12 = 16.
  if (2 * kNumberSize + count * entrySize > size) return false;
  const uint8_t* previous = nullptr;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* sequence = data + 2 * kNumberSize + i * entrySize + kNumberSize;
    // An empty sequence would match nothing and breaks the order.
    if (sequence[0] == 0) return false;
    // Equal neighbours are refused too, so no sequence occurs twice.
    if (previous && CompareSequences(previous, sequence, k) >= 0) return false;
    previous = sequence;
  }
  return true;
}

// Walks n ranges from offset on, each followed by (last - first + 1) slots
// of slotSize bytes.
bool AreValidRanges(const uint8_t* data, uint64_t size, uint64_t offset, uint64_t slotSize) {
  // The count sits just before offset, so this also covers reading it.
  if (size < offset) return false;
  const uint64_t count = Read16(data + offset - kNumberSize);
  // -1 lets the first range start at code 0.
  int32_t previousLast = -1;
  for (uint64_t i = 0; i < count; ++i) {
    if (offset + kRangeHeaderSize > size) return false;
    const int32_t first = Read16(data + offset);
    const int32_t last = Read16(data + offset + kNumberSize);
    if (last < first || first <= previousLast) return false;
    // For 0x80 to 0x81 with 2-byte slots this steps 4 + 2 * 2 = 8 bytes.
    offset += kRangeHeaderSize + static_cast<uint64_t>(last - first + 1) * slotSize;
    if (offset > size) return false;
    previousLast = last;
  }
  return true;
}

bool IsValidCodeToBytes(const uint8_t* data, uint64_t size) {
  if (size < 2 * kNumberSize) return false;
  const int16_t width = ReadSigned16(data);
  if (width < 1) return false;
  return AreValidRanges(data, size, 2 * kNumberSize, EvenWidth(width));
}

}  // namespace

uint16_t Read16(const uint8_t* data) {
  uint16_t value;
  // Copied rather than read through a cast pointer, so data need not be aligned.
  std::memcpy(&value, data, sizeof value);
  return value;
}

bool IsValidTable(Layout layout, const uint8_t* data, uint32_t size) {
  if (!data) return false;
  switch (layout) {
    case Layout::kByteToCode:
      return IsValidByteToCode(data, size);
    case Layout::kCodeToBytes:
      return IsValidCodeToBytes(data, size);
    case Layout::kCaseMapping:
      return AreValidRanges(data, size, kNumberSize, kNumberSize);
    case Layout::kClassSet:
      // A class range has no slots: membership is the range itself, so only the headers are
      // walked.
      return AreValidRanges(data, size, kNumberSize, 0);
  }
  return false;
}

}  // namespace text_tables
