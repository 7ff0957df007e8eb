/*
 * Decides whether one byte of the Mac character set belongs to a character class, using fixed
 * ranges and no stored state. CharInClass picks the class and joins the small predicates above it.
 * The alphanumeric and alphabetic classes take accented Mac letters, while the identifier classes
 * keep to ASCII letters; the underscore counts in these four.
 */
#include "services/VEnvironment.h"

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kFirstPrintable = 32;
constexpr uint8_t kLastPrintable = 126;
// From here on the Mac character set has no control characters.
constexpr uint8_t kFirstHighCharacter = 128;
// Accented letters of the Mac character set: the block of accented small
// and capital letters, and the ligatures and capitals outside it.
constexpr uint8_t kFirstAccentedLetter = 128;
constexpr uint8_t kLastAccentedLetter = 159;
constexpr uint8_t kCapitalAE = 174;
constexpr uint8_t kSmallAE = 190;
constexpr uint8_t kFirstCapitalRun = 203;
constexpr uint8_t kLastCapitalRun = 207;

bool InRange(uint8_t character, uint8_t lowest, uint8_t highest) {
  return lowest <= character && character <= highest;
}

bool IsDigit(uint8_t character) { return InRange(character, '0', '9'); }

bool IsAsciiLetter(uint8_t character) {
  return InRange(character, 'a', 'z') || InRange(character, 'A', 'Z');
}

bool IsMacLetter(uint8_t character) {
  return InRange(character, kFirstAccentedLetter, kLastAccentedLetter) ||
         character == kCapitalAE || character == kSmallAE ||
         InRange(character, kFirstCapitalRun, kLastCapitalRun);
}

}  // namespace

// A class number without a case holds no character, so the answer is false. Byte 142, an accented
// e, is alphabetic through the 128 to 159 block but is refused for identifiers.
bool VEnvironment::CharInClass(uint8_t character, int32_t charClass) {
  switch (charClass) {
    case kCharClassPrintable:
      // Byte 127 lies between the two ranges and is refused, as are the control characters other
      // than tab and return.
      return character == kTab || character == kReturn ||
             InRange(character, kFirstPrintable, kLastPrintable) ||
             character >= kFirstHighCharacter;
    case kCharClassAlphanumeric:
      return IsDigit(character) || IsAsciiLetter(character) || IsMacLetter(character) ||
             character == '_';
    case kCharClassAlphabetic:
      return IsAsciiLetter(character) || IsMacLetter(character) || character == '_';
    case kCharClassIdentifier:
      return IsDigit(character) || IsAsciiLetter(character) || character == '_';
    case kCharClassIdentifierStart:
      return IsAsciiLetter(character) || character == '_';
    case kCharClassDigit:
      return IsDigit(character);
    default:
      return false;
  }
}
