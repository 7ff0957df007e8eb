#include "tools/rescomp/MacCharset.h"

#include <array>

namespace rescomp {
namespace {

// The plug-in reads Mac text through its Windows tables: a Mac byte is taken
// as the Windows byte its built-in western table pairs it with, and that byte
// as code page 1252. The compiler uses the same composition, so every text
// written here reads back as written (Mac Roman would turn a euro sign into a
// currency sign, for one).
constexpr std::array<uint8_t, 128> kMacToWindows = {
    196, 197, 199, 201, 209, 214, 220, 225, 224, 226, 228, 227, 229, 231, 233, 232,
    234, 235, 237, 236, 238, 239, 241, 243, 242, 244, 246, 245, 250, 249, 251, 252,
    134, 176, 162, 163, 167, 149, 182, 223, 174, 169, 153, 180, 168, 128, 198, 216,
    129, 177, 141, 142, 165, 181, 143, 144, 222, 254, 157, 170, 186, 166, 230, 248,
    191, 161, 172, 178, 131, 179, 185, 171, 187, 133, 160, 192, 195, 213, 140, 156,
    150, 151, 147, 148, 145, 146, 247, 190, 255, 159, 189, 164, 139, 155, 138, 154,
    135, 183, 130, 132, 137, 194, 202, 193, 203, 200, 205, 206, 207, 204, 211, 212,
    173, 210, 218, 219, 217, 208, 136, 152, 175, 188, 221, 215, 184, 158, 240, 253,
};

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
