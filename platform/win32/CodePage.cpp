/*
 * Converts text between UTF-16 and code pages 1252 and 932, with arithmetic for the regular ranges
 * and small tables for the rest. MultiByteToWideChar and WideCharToMultiByte resolve the page
 * argument once, then take the input one character at a time; the same loop measures when room is
 * 0 and writes otherwise. A process-wide atomic switch decides what GetACP, and through it CP_ACP,
 * stands for, and whether IsDBCSLeadByte can answer TRUE. A page named by its number does not
 * depend on the switch.
 */
#include "platform/win32/CodePage.h"

#include <atomic>

namespace w32 {
namespace {

constexpr uint8_t kFirstSpecial = 0x80;
constexpr uint8_t kLastSpecial = 0x9F;

/// Bytes 0x80-0x9F; the rest of the code page is Latin-1.
constexpr char16_t kSpecials[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code page 932: the two ranges of lead bytes and the half-width katakana.
constexpr uint8_t kFirstLeadLow = 0x81;
constexpr uint8_t kLastLeadLow = 0x9F;
constexpr uint8_t kFirstLeadHigh = 0xE0;
constexpr uint8_t kLastLeadHigh = 0xFC;
constexpr uint8_t kFirstKana = 0xA1;
constexpr uint8_t kLastKana = 0xDF;
constexpr char16_t kFirstKanaUnit = 0xFF61;
constexpr uint8_t kLastAscii = 0x7F;

struct DoubleByte {
  uint8_t lead;
  uint8_t trail;
  char16_t unit;
};

// The double-byte characters the tests use. Several have 0x5C, the
// backslash, as their trail byte: the reason the lead bytes matter.
constexpr DoubleByte kDoubleBytes[] = {
    {0x81, 0x40, 0x3000},  // ideographic space
    {0x82, 0xA0, 0x3042},  // hiragana a
    {0x83, 0x5C, 0x30BD},  // katakana so
    {0x94, 0x5C, 0x80FD},  // "ability"
    {0x95, 0x5C, 0x8868},  // "table"
};

std::atomic<bool> gDoubleByte{false};

}  // namespace

uint32_t GetACP() { return gDoubleByte ? kJapaneseCodePage : kWesternCodePage; }

namespace {

// Tests the ranges alone and not the switch, so a conversion that names 932 still pairs its bytes
// while IsDBCSLeadByte answers 0.
bool IsCp932LeadByte(uint8_t byte) {
  const bool low = byte >= kFirstLeadLow && byte <= kLastLeadLow;
  const bool high = byte >= kFirstLeadHigh && byte <= kLastLeadHigh;
  return low || high;
}

}  // namespace

BOOL IsDBCSLeadByte(uint8_t byte) {
  if (!gDoubleByte) return 0;
  return IsCp932LeadByte(byte) ? 1 : 0;
}

char16_t Cp1252ToUnicode(uint8_t byte) {
  if (byte < kFirstSpecial || byte > kLastSpecial) return byte;
  return kSpecials[byte - kFirstSpecial];
}

int32_t UnicodeToCp1252(char16_t unit) {
  // Units 0x80 to 0x9F must go on to the search, because only some of them stand for themselves in
  // the table: 0x81 is found at index 1 and gives 0x81, while 0x80 is not found and gives -1.
  if (unit < kFirstSpecial || (unit > kLastSpecial && unit <= 0xFF)) return unit;
  for (int32_t i = 0; i < 32; ++i)
    if (kSpecials[i] == unit) return kFirstSpecial + i;
  return -1;
}

int32_t Cp932ByteToUnicode(uint8_t byte) {
  if (byte <= kLastAscii) return byte;
  // The katakana run in the same order in both sets, so an offset is enough: 0xB1 - 0xA1 = 0x10,
  // and 0xFF61 + 0x10 = 0xFF71.
  if (byte >= kFirstKana && byte <= kLastKana) return kFirstKanaUnit + (byte - kFirstKana);
  return -1;
}

int32_t Cp932PairToUnicode(uint8_t lead, uint8_t trail) {
  for (const DoubleByte& entry : kDoubleBytes)
    if (entry.lead == lead && entry.trail == trail) return entry.unit;
  return -1;
}

namespace {

// The code page a conversion works in, 0 for one the stand-in does not play.
uint32_t ResolveCodePage(uint32_t codePage) {
  if (codePage == CP_ACP) return GetACP();
  if (codePage == kWesternCodePage || codePage == kJapaneseCodePage) return codePage;
  return 0;
}

// The bytes of one UTF-16 unit in code page 932; 0 when it has none.
int32_t UnicodeToCp932(char16_t unit, uint8_t (&bytes)[2]) {
  if (unit <= kLastAscii) {
    bytes[0] = static_cast<uint8_t>(unit);
    return 1;
  }
  if (unit >= kFirstKanaUnit && unit <= kFirstKanaUnit + (kLastKana - kFirstKana)) {
    bytes[0] = static_cast<uint8_t>(kFirstKana + (unit - kFirstKanaUnit));
    return 1;
  }
  for (const DoubleByte& entry : kDoubleBytes) {
    if (entry.unit != unit) continue;
    bytes[0] = entry.lead;
    bytes[1] = entry.trail;
    return 2;
  }
  return 0;
}

// One character of code-page text at bytes[0..count): its unit and the
// bytes it takes.
int32_t DecodeOne(uint32_t codePage, const uint8_t* bytes, int32_t count, char16_t& unit) {
  if (codePage == kWesternCodePage) {
    unit = Cp1252ToUnicode(bytes[0]);
    return 1;
  }
  if (IsCp932LeadByte(bytes[0])) {
    // A lead byte with nothing after it must not read bytes[1], which would lie past the caller's
    // count.
    if (count < 2) {
      unit = kDefaultCharacter;
      return 1;
    }
    const int32_t pair = Cp932PairToUnicode(bytes[0], bytes[1]);
    unit = pair < 0 ? kDefaultCharacter : static_cast<char16_t>(pair);
    // Both bytes are used up even when the table lacks the pair, so 0x95 0x5D 'b' becomes "?b" and
    // the trail byte does not show up as a character of its own.
    return 2;
  }
  const int32_t single = Cp932ByteToUnicode(bytes[0]);
  unit = single < 0 ? kDefaultCharacter : static_cast<char16_t>(single);
  return 1;
}

}  // namespace

int32_t MultiByteToWideChar(uint32_t codePage, uint32_t, const uint8_t* bytes, int32_t count,
                            char16_t* units, int32_t room) {
  const uint32_t page = ResolveCodePage(codePage);
  // Bad arguments answer 0, as empty input does, so the result alone does not tell them apart.
  if (page == 0 || !bytes || count < 0 || room < 0 || (room > 0 && !units)) return 0;
  int32_t written = 0;
  for (int32_t position = 0; position < count;) {
    char16_t unit = 0;
    position += DecodeOne(page, bytes + position, count - position, unit);
    if (room > 0) {
      // The units written so far stay in the buffer; the 0 tells the caller not to use them.
      if (written >= room) return 0;
      units[written] = unit;
    }
    ++written;
  }
  return written;
}

int32_t WideCharToMultiByte(uint32_t codePage, uint32_t, const char16_t* units, int32_t count,
                            uint8_t* bytes, int32_t room) {
  const uint32_t page = ResolveCodePage(codePage);
  if (page == 0 || !units || count < 0 || room < 0 || (room > 0 && !bytes)) return 0;
  int32_t written = 0;
  for (int32_t position = 0; position < count; ++position) {
    uint8_t encoded[2] = {};
    int32_t length = 1;
    if (page == kWesternCodePage) {
      const int32_t byte = UnicodeToCp1252(units[position]);
      encoded[0] = static_cast<uint8_t>(byte < 0 ? kDefaultCharacter : byte);
    } else {
      length = UnicodeToCp932(units[position], encoded);
      if (length == 0) {
        encoded[0] = static_cast<uint8_t>(kDefaultCharacter);
        length = 1;
      }
    }
    if (room > 0) {
      // The whole character is checked before its first byte is copied. With room 2, 'a' followed
      // by U+3042 fails at 1 + 2 > 2 and leaves no lone lead byte behind.
      if (written + length > room) return 0;
      for (int32_t i = 0; i < length; ++i) bytes[written + i] = encoded[i];
    }
    written += length;
  }
  return written;
}

namespace hooks {

void SetDoubleByteCodePage(bool on) { gDoubleByte = on; }
bool IsDoubleByteCodePage() { return gDoubleByte; }

}  // namespace hooks
}  // namespace w32
