// Conversions of character runs for the port's text operations.

#include <cstdint>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/text/VTextEncoding.h"
#include "graphics/port/VGraphicsPortTextPrivate.h"

namespace port_text {

// A null pointer, no characters, no encoder or no memory each return before count_ is set, so a
// caller reads the outcome from the count.
UnicodeRun::UnicodeRun(const uint8_t* chars, int32_t count, int32_t charset) {
  if (!chars || count <= 0 || !gTextEncoding) return;
  if (count > kShortRun) {
    heap_ = static_cast<char16_t*>(
        gMemoryManager->NewPointer(static_cast<uint32_t>(count) * sizeof(char16_t)));
    if (!heap_) return;
    chars_ = heap_;
  }
  const uint8_t* source = chars;
  char16_t* destination = chars_;
  // Charsets other than Mac are decoded as Windows text, so UTF-16 must not be passed here.
  if (charset == kMacCharset) {
    gTextEncoding->MacToUnicode(source, destination, chars_ + count, count);
  } else {
    gTextEncoding->WinToUnicode(source, destination, chars_ + count, count);
  }
  // The converter moves destination past its last unit, so the distance from the start is the
  // length.
  count_ = static_cast<int32_t>(destination - chars_);
}

UnicodeRun::~UnicodeRun() {
  if (heap_) gMemoryManager->DisposePointer(heap_);
}

WindowsRun::WindowsRun(const void* chars, int32_t count, int32_t charset) {
  if (!chars || count <= 0) return;
  const int64_t room = int64_t{count} * kBytesPerUnit;
  if (room > static_cast<int64_t>(sizeof buffer_)) {
    // room is computed in 64 bits so that the product cannot wrap; a size beyond 32 bits ends here
    // instead of being cut short for NewPointer.
    if (room > UINT32_MAX) return;
    heap_ = static_cast<uint8_t*>(gMemoryManager->NewPointer(static_cast<uint32_t>(room)));
    if (!heap_) return;
    chars_ = heap_;
  }
  if (charset == kWindowsCharset) {
    std::memcpy(chars_, chars, static_cast<size_t>(count));
    count_ = count;
    return;
  }
  // Windows bytes were copied above and need no encoder.
  if (!gTextEncoding) return;
  // Mac text goes through UTF-16; the run stays empty for other text.
  const UnicodeRun mac(charset == kMacCharset ? static_cast<const uint8_t*>(chars) : nullptr,
                       count, kMacCharset);
  // For Mac text source points into mac, which therefore has to live until the conversion is done.
  const char16_t* source =
      charset == kUnicodeCharset ? static_cast<const char16_t*>(chars) : mac.Chars();
  const int32_t units = charset == kUnicodeCharset ? count : mac.Count();
  uint8_t* destination = chars_;
  gTextEncoding->UnicodeToWin(source, destination, chars_ + room, units);
  count_ = static_cast<int32_t>(destination - chars_);
}

WindowsRun::~WindowsRun() {
  if (heap_) gMemoryManager->DisposePointer(heap_);
}

}  // namespace port_text
