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

BOOL IsDBCSLeadByte(uint8_t byte) {
  if (!gDoubleByte) return 0;
  const bool low = byte >= kFirstLeadLow && byte <= kLastLeadLow;
  const bool high = byte >= kFirstLeadHigh && byte <= kLastLeadHigh;
  return low || high ? 1 : 0;
}

char16_t Cp1252ToUnicode(uint8_t byte) {
  if (byte < kFirstSpecial || byte > kLastSpecial) return byte;
  return kSpecials[byte - kFirstSpecial];
}

int32_t UnicodeToCp1252(char16_t unit) {
  if (unit < kFirstSpecial || (unit > kLastSpecial && unit <= 0xFF)) return unit;
  for (int32_t i = 0; i < 32; ++i)
    if (kSpecials[i] == unit) return kFirstSpecial + i;
  return -1;
}

int32_t Cp932ByteToUnicode(uint8_t byte) {
  if (byte <= kLastAscii) return byte;
  if (byte >= kFirstKana && byte <= kLastKana) return kFirstKanaUnit + (byte - kFirstKana);
  return -1;
}

int32_t Cp932PairToUnicode(uint8_t lead, uint8_t trail) {
  for (const DoubleByte& entry : kDoubleBytes)
    if (entry.lead == lead && entry.trail == trail) return entry.unit;
  return -1;
}

namespace hooks {

void SetDoubleByteCodePage(bool on) { gDoubleByte = on; }
bool IsDoubleByteCodePage() { return gDoubleByte; }

}  // namespace hooks
}  // namespace w32
