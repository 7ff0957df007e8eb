#include "tools/rescomp/MacCharset.h"

#include "foundation/text/WesternCharsetTables.h"
#include "platform/win32/CodePage.h"

namespace rescomp {
namespace {

// The plug-in reads Mac text through its Windows tables: a Mac byte is taken
// as the Windows byte its built-in western table pairs it with, and that byte
// as code page 1252. The compiler uses the same composition, so every text
// written here reads back as written (Mac Roman would turn a euro sign into a
// currency sign, for one).

constexpr char32_t kFirstHighByte = 0x80;
// Code page 1252 leaves five of 0x80 to 0x9F undefined; the code page answers
// them as the control characters of the same value, which no text means.
constexpr char32_t kLastControl = 0x9F;
constexpr char32_t kLargestUnit = 0xFFFF;

bool IsHighControl(char32_t character) {
  return character >= kFirstHighByte && character <= kLastControl;
}

}  // namespace

std::optional<char32_t> CharacterForMacByte(uint8_t byte) {
  if (byte < kFirstHighByte) return byte;
  const char32_t character = w32::Cp1252ToUnicode(kMacToWindows[byte - kFirstHighByte]);
  if (IsHighControl(character)) return std::nullopt;
  return character;
}

std::optional<uint8_t> MacByteForCharacter(char32_t character) {
  if (character < kFirstHighByte) return static_cast<uint8_t>(character);
  if (IsHighControl(character) || character > kLargestUnit) return std::nullopt;
  const int32_t windows = w32::UnicodeToCp1252(static_cast<char16_t>(character));
  if (windows < 0) return std::nullopt;
  return kWindowsToMac[windows - kFirstHighByte];
}

}  // namespace rescomp
