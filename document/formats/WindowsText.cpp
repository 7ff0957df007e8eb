#include <cstdint>
#include <string>

#include "document/formats/WindowsTextPrivate.h"
#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"

namespace windows_text {

namespace {

constexpr char16_t kFirstNonAscii = 0x80;
constexpr char kReplacement = '?';
// Room for one character's bytes, two in a double-byte set.
constexpr int32_t kLongestCharacter = 4;

/// The bytes of one UTF-16 unit in the Windows set; the replacement when
/// the set has none.
void AppendUnit(char16_t unit, std::string& bytes) {
  uint8_t encoded[kLongestCharacter] = {};
  uint8_t* end = encoded;
  if (gTextEncoding != nullptr) {
    const char16_t* source = &unit;
    gTextEncoding->UnicodeToWin(source, end, encoded + kLongestCharacter, 1);
  }
  if (end == encoded) {
    bytes.push_back(kReplacement);
    return;
  }
  bytes.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(end - encoded));
}

/// A text of one of the 8-bit sets, through the tables between them.
void AppendBytes(VString& text, int32_t length, std::string& bytes) {
  const size_t start = bytes.size();
  bytes.resize(start + static_cast<size_t>(length));
  const int32_t written =
      text.GetChars8(reinterpret_cast<uint8_t*>(bytes.data() + start), length, kWindowsCharset);
  bytes.resize(start + static_cast<size_t>(written > 0 ? written : 0));
}

}  // namespace

void Append(VString& text, std::string& bytes) {
  const int32_t length = text.GetLength();
  if (length <= 0) return;
  if (!text.IsUnicode()) {
    AppendBytes(text, length, bytes);
    return;
  }
  const auto* chars = static_cast<const char16_t*>(text.LockChars());
  if (chars == nullptr) return;
  bytes.reserve(bytes.size() + static_cast<size_t>(length));
  // ASCII is itself in the Windows set; only other characters need the
  // tables.
  for (int32_t i = 0; i < length; ++i) {
    if (chars[i] < kFirstNonAscii) {
      bytes.push_back(static_cast<char>(chars[i]));
    } else {
      AppendUnit(chars[i], bytes);
    }
  }
  text.UnlockChars();
}

}  // namespace windows_text
