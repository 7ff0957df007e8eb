/*
 * Measures and copies zero-terminated and count-prefixed texts between plain buffers. Each copy
 * first cuts its count to the text and to size - 1, which keeps one place for the terminator or
 * count byte, then moves the characters and writes that extra byte last.
 */
#include "foundation/strings/RawText.h"

#include <algorithm>
#include <cstring>

namespace {

// A count byte counts this many characters at most.
constexpr int32_t kMaxPascalCount = 255;

}  // namespace

int32_t CStringLength(const char* text) {
  if (!text) return 0;
  return static_cast<int32_t>(std::strlen(text));
}

int32_t UniStringLength(const char16_t* text) {
  if (!text) return 0;
  int32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

void CopyCString(const char* source, char* destination, int32_t size) {
  if (!destination || size < 1) return;
  const int32_t count = std::min(CStringLength(source), size - 1);
  // memmove, because the two buffers may overlap.
  if (count > 0) std::memmove(destination, source, count);
  destination[count] = 0;
}

void CopyPascalString(const uint8_t* source, uint8_t* destination, int32_t size) {
  if (!destination || size < 1) return;
  const int32_t count = source ? std::min<int32_t>(source[0], size - 1) : 0;
  if (count > 0) std::memmove(destination + 1, source + 1, count);
  // A count that claimed the characters cut off would send readers past
  // the copy.
  destination[0] = static_cast<uint8_t>(count);
}

void PascalToCString(const uint8_t* source, char* destination, int32_t size) {
  if (!destination || size < 1) return;
  // A count of 4 into size 2 copies one character and the 0.
  const int32_t count = source ? std::min<int32_t>(source[0], size - 1) : 0;
  if (count > 0) std::memmove(destination, source + 1, count);
  destination[count] = 0;
}

void CStringToPascal(const char* source, uint8_t* destination, int32_t size) {
  if (!destination || size < 1) return;
  const int32_t count = std::min({CStringLength(source), size - 1, kMaxPascalCount});
  if (count > 0) std::memmove(destination + 1, source, count);
  // Written after the move: when converting in place, the count would otherwise overwrite the
  // first character before it was moved.
  destination[0] = static_cast<uint8_t>(count);
}
