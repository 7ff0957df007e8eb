#pragma once

#include <cstdint>

#include "foundation/strings/VString.h"

// What the font and text files of the graphics port share: runs of
// characters converted to another character set, and a string's characters
// held locked.
namespace port_text {

/// Mac 8-bit, Windows 8-bit or UTF-16.
inline bool KnownCharset(int32_t charset) {
  return charset == kMacCharset || charset == kWindowsCharset || charset == kUnicodeCharset;
}

/// Runs up to this length are converted in a buffer inside the run; longer
/// ones in a pointer block of the memory manager.
constexpr int32_t kShortRun = 128;

/// A run of UTF-16 units converted from Mac or Windows 8-bit characters.
/// Empty when there is no text encoding or no memory.
class UnicodeRun {
 public:
  UnicodeRun(const uint8_t* chars, int32_t count, int32_t charset);
  ~UnicodeRun();
  UnicodeRun(const UnicodeRun&) = delete;
  UnicodeRun& operator=(const UnicodeRun&) = delete;

  const char16_t* Chars() const { return chars_; }
  int32_t Count() const { return count_; }

 private:
  char16_t buffer_[kShortRun];
  char16_t* heap_ = nullptr;
  char16_t* chars_ = buffer_;
  int32_t count_ = 0;
};

/// A run of Windows 8-bit characters converted from UTF-16 or Mac text, or
/// copied from Windows text; units without a Windows byte vanish. Empty
/// when there is no text encoding or no memory.
class WindowsRun {
 public:
  WindowsRun(const void* chars, int32_t count, int32_t charset);
  ~WindowsRun();
  WindowsRun(const WindowsRun&) = delete;
  WindowsRun& operator=(const WindowsRun&) = delete;

  const char* Chars() const { return reinterpret_cast<const char*>(chars_); }
  int32_t Count() const { return count_; }

 private:
  // Room for the longest Windows character of one UTF-16 unit.
  static constexpr int32_t kBytesPerUnit = 3;

  uint8_t buffer_[kShortRun * kBytesPerUnit];
  uint8_t* heap_ = nullptr;
  uint8_t* chars_ = buffer_;
  int32_t count_ = 0;
};

/// A string's characters, locked while this lives.
class LockedText {
 public:
  explicit LockedText(VString& text)
      : text_(text), chars_(text.LockChars()), count_(text.GetLength()),
        charset_(text.GetCharset()) {}
  ~LockedText() { text_.UnlockChars(); }
  LockedText(const LockedText&) = delete;
  LockedText& operator=(const LockedText&) = delete;

  const void* Chars() const { return chars_; }
  int32_t Count() const { return count_; }
  int32_t Charset() const { return charset_; }

 private:
  VString& text_;
  const void* chars_;
  int32_t count_;
  int32_t charset_;
};

}  // namespace port_text
