#include "tools/rescomp/MacCharset.h"

#include <array>

#include "foundation/text/WesternCharsetTables.h"

namespace rescomp {
namespace {

// The plug-in reads Mac text through its Windows tables: a Mac byte is taken
// as the Windows byte its built-in western table pairs it with, and that byte
// as code page 1252. The compiler uses the same composition, so every text
// written here reads back as written (Mac Roman would turn a euro sign into a
// currency sign, for one).
//
// Code page 1252 bytes 128 to 159; 0 marks the five bytes it leaves undefined.
// Bytes 160 to 255 are the Latin-1 characters of the same number.
constexpr std::array<char16_t, 32> kWindows128To159 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr uint8_t kFirstHighByte = 128;
constexpr uint8_t kFirstLatin1Byte = 160;

std::optional<char32_t> CharacterForWindowsByte(uint8_t byte) {
  if (byte < kFirstHighByte || byte >= kFirstLatin1Byte) return byte;
  const char16_t character = kWindows128To159[byte - kFirstHighByte];
  if (character == 0) return std::nullopt;
  return character;
}

}  // namespace

std::optional<char32_t> CharacterForMacByte(uint8_t byte) {
  if (byte < kFirstHighByte) return byte;
  return CharacterForWindowsByte(kMacToWindows[byte - kFirstHighByte]);
}

std::optional<uint8_t> MacByteForCharacter(char32_t character) {
  if (character < kFirstHighByte) return static_cast<uint8_t>(character);
  for (int32_t byte = kFirstHighByte; byte <= 0xFF; ++byte) {
    if (CharacterForMacByte(static_cast<uint8_t>(byte)) == character) {
      return static_cast<uint8_t>(byte);
    }
  }
  return std::nullopt;
}

}  // namespace rescomp
