#pragma once

#include <cstdint>

#include "platform/win32/GlobalMemory.h"

// The ANSI code page of the stand-in: Windows code page 1252, a single-byte
// set, so no byte leads a double-byte character. For tests of double-byte
// text a switch makes it code page 932 instead, with that code page's lead
// bytes and a small conversion table of the stand-in's own.
namespace w32 {

/// The code pages the stand-in can play.
enum AnsiCodePage : uint32_t {
  kWesternCodePage = 1252,
  kJapaneseCodePage = 932,
};

/// The ANSI code page: 1252, or 932 while the double-byte switch is on.
uint32_t GetACP();

/// FALSE under code page 1252; under 932 TRUE for 0x81-0x9F and 0xE0-0xFC.
BOOL IsDBCSLeadByte(uint8_t byte);

/// The UTF-16 unit of a code page 1252 byte. The five bytes the code page
/// leaves undefined stand for the control characters of the same value.
char16_t Cp1252ToUnicode(uint8_t byte);
/// The code page 1252 byte of a UTF-16 unit; -1 when the code page has none.
int32_t UnicodeToCp1252(char16_t unit);

/// The UTF-16 unit of a single byte of code page 932 (ASCII and the
/// half-width katakana 0xA1-0xDF); -1 for a lead byte or an unused one.
int32_t Cp932ByteToUnicode(uint8_t byte);
/// The UTF-16 unit of a double-byte character of code page 932; -1 when the
/// stand-in's table does not hold it. The table holds only what tests use.
int32_t Cp932PairToUnicode(uint8_t lead, uint8_t trail);

/// The code page argument that names the ANSI code page.
constexpr uint32_t CP_ACP = 0;
/// What an unconvertible character becomes, either way.
constexpr char16_t kDefaultCharacter = u'?';

/// Text of a code page (CP_ACP, 1252 or 932) to UTF-16: count bytes, a lead
/// byte with its trail as one unit. With room 0 only the number of units is
/// answered; otherwise at most room units are written and their number
/// answered, 0 when they do not all fit or the code page is unknown. A lead
/// byte at the end stands for the default character.
int32_t MultiByteToWideChar(uint32_t codePage, uint32_t flags, const uint8_t* bytes,
                            int32_t count, char16_t* units, int32_t room);
/// UTF-16 to text of a code page, the same way round: room 0 answers the
/// number of bytes; a unit the code page lacks becomes the default
/// character.
int32_t WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* units,
                            int32_t count, uint8_t* bytes, int32_t room);

namespace hooks {

/// On: the ANSI code page is 932 and IsDBCSLeadByte and the conversions of
/// CP_ACP follow it. Tests that
/// turn it on turn it off again before they end.
void SetDoubleByteCodePage(bool on);
bool IsDoubleByteCodePage();

}  // namespace hooks
}  // namespace w32
