#pragma once

// SYLK and tab-delimited text leave the area as Windows-1252 bytes; both
// writers gather a line's bytes before handing them to the stream.

#include <cstdint>
#include <string>

#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"

namespace windows_text {

/// Appends the text's characters in the Windows set: one byte each at most.
inline void Append(VString& text, std::string& bytes) {
  const int32_t length = text.GetLength();
  if (length <= 0) return;
  const size_t start = bytes.size();
  // ASCII is itself in the Windows set; only other texts need the tables.
  if (text.IsUnicode()) {
    const auto* chars = static_cast<const char16_t*>(text.LockChars());
    bool ascii = chars != nullptr;
    for (int32_t i = 0; ascii && i < length; ++i) ascii = chars[i] < 0x80;
    if (ascii) {
      bytes.resize(start + static_cast<size_t>(length));
      for (int32_t i = 0; i < length; ++i) bytes[start + i] = static_cast<char>(chars[i]);
    }
    if (chars != nullptr) text.UnlockChars();
    if (ascii) return;
  }
  bytes.resize(start + static_cast<size_t>(length));
  const int32_t written =
      text.GetChars8(reinterpret_cast<uint8_t*>(bytes.data() + start), length, kWindowsCharset);
  bytes.resize(start + static_cast<size_t>(written > 0 ? written : 0));
}

inline void Write(VStream& stream, const std::string& bytes) {
  if (!bytes.empty()) stream.PutBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace windows_text
