#include "platform/win32/CodePage.h"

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

}  // namespace

BOOL IsDBCSLeadByte(uint8_t) { return 0; }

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

}  // namespace w32
