/*
 * Orders two UTF-16 texts by the first code unit that differs after folding, or else by length.
 * CompareStringW rejects bad calls, turns a count of -1 into a real length and sends each pair of
 * units through Fold, which applies the width, kana and case steps the flags ask for. Each step
 * maps one unit to one unit, so positions in both texts stay aligned. Surrogates fall outside the
 * folded ranges and compare by their own values. The state kept between calls is one atomic
 * failure switch.
 */
#include "platform/win32/Locale.h"

#include <atomic>

// The locale comparison of the stand-in: the kernel orders texts
// linguistically; here the folded code points decide, which keeps every
// answer the same on every machine.
namespace w32 {
namespace {

constexpr uint32_t kKnownFlags = NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;
constexpr int32_t kUpToZero = -1;

std::atomic<bool> failComparisons{false};

enum FoldRange : char16_t {
  kFullWidthFirst = 0xFF01,  // full-width "!"
  kFullWidthLast = 0xFF5E,   // full-width "~"
  kAsciiPrintableFirst = 0x21,
  kKatakanaFirst = 0x30A1,  // small a
  kKatakanaLast = 0x30F6,   // small ke
  kHiraganaFirst = 0x3041,
};

// Shifts by the distance between the two blocks: 0xFF21 - 0xFF01 + 0x21 = 0x41, "A". The
// ideographic space and half-width katakana lie outside the range and stay.
char16_t FoldWidth(char16_t code) {
  if (code < kFullWidthFirst || code > kFullWidthLast) return code;
  return static_cast<char16_t>(code - kFullWidthFirst + kAsciiPrintableFirst);
}

// The blocks run in parallel 0x60 apart: 0x30A2 becomes 0x3042. Codes after 0x30F6, such as the
// long vowel mark, stay.
char16_t FoldKana(char16_t code) {
  if (code < kKatakanaFirst || code > kKatakanaLast) return code;
  return static_cast<char16_t>(code - kKatakanaFirst + kHiraganaFirst);
}

bool InRange(char16_t code, char16_t first, char16_t last) { return code >= first && code <= last; }

// Capital and small letter pairs that sit side by side, the capital at the
// even or at the odd code.
char16_t FoldPair(char16_t code, bool capitalIsEven) {
  const bool isEven = (code & 1) == 0;
  // With even capitals 0x0100 becomes 0x0101 and 0x0101 stays; with odd ones 0x0141 becomes
  // 0x0142.
  return isEven == capitalIsEven ? static_cast<char16_t>(code + 1) : code;
}

char16_t FoldLatin(char16_t code) {
  if (InRange(code, u'A', u'Z')) return static_cast<char16_t>(code + 0x20);
  if (code == 0x00B5) return 0x03BC;  // micro sign: Greek small mu
  // 0x00D7 is the multiplication sign; adding 0x20 would make it equal to the division sign
  // 0x00F7.
  if (InRange(code, 0x00C0, 0x00DE) && code != 0x00D7) return static_cast<char16_t>(code + 0x20);
  // The runs leave out 0x0130, 0x0131, 0x0138 and 0x0149, which have no partner beside them.
  // 0x0138 and 0x0149 also shift the parity, hence the odd-capital run between them.
  if (InRange(code, 0x0100, 0x012F) || InRange(code, 0x0132, 0x0137) ||
      InRange(code, 0x014A, 0x0177)) {
    return FoldPair(code, true);
  }
  if (InRange(code, 0x0139, 0x0148) || InRange(code, 0x0179, 0x017E)) return FoldPair(code, false);
  if (code == 0x0178) return 0x00FF;  // Y with diaeresis
  if (code == 0x017F) return u's';    // long s
  return code;
}

char16_t FoldGreek(char16_t code) {
  if (code == 0x0386) return 0x03AC;
  if (InRange(code, 0x0388, 0x038A)) return static_cast<char16_t>(code + 0x25);
  if (code == 0x038C) return 0x03CC;
  if (InRange(code, 0x038E, 0x038F)) return static_cast<char16_t>(code + 0x3F);
  // The gap at 0x03A2 is an unassigned code, opposite the final sigma among the small letters.
  if (InRange(code, 0x0391, 0x03A1) || InRange(code, 0x03A3, 0x03AB)) {
    return static_cast<char16_t>(code + 0x20);
  }
  if (code == 0x03C2) return 0x03C3;  // final sigma
  return code;
}

char16_t FoldCyrillic(char16_t code) {
  if (InRange(code, 0x0400, 0x040F)) return static_cast<char16_t>(code + 0x50);
  if (InRange(code, 0x0410, 0x042F)) return static_cast<char16_t>(code + 0x20);
  // 0x0482 to 0x0489 are a sign and combining marks, not letter pairs.
  if (InRange(code, 0x0460, 0x0481) || InRange(code, 0x048A, 0x04BF) ||
      InRange(code, 0x04D0, 0x052F)) {
    return FoldPair(code, true);
  }
  // This capital's small letter sits at the end of the run, so the pairs in between start at odd
  // codes.
  if (code == 0x04C0) return 0x04CF;
  if (InRange(code, 0x04C1, 0x04CE)) return FoldPair(code, false);
  return code;
}

// Picks the helper by block; codes from 0x0530 up have no case here. The Latin helper answers the
// micro sign with the small Greek mu directly, so no second pass is needed.
char16_t FoldCase(char16_t code) {
  if (code < 0x0370) return FoldLatin(code);
  if (code < 0x0400) return FoldGreek(code);
  if (code < 0x0530) return FoldCyrillic(code);
  return code;
}

// Width has to go before case: 0xFF21 becomes "A" and then "a". The other way round FoldCase would
// pass it by and it would end as "A", unequal to a folded "a".
char16_t Fold(char16_t code, uint32_t flags) {
  if (flags & NORM_IGNOREWIDTH) code = FoldWidth(code);
  if (flags & NORM_IGNOREKANATYPE) code = FoldKana(code);
  if (flags & NORM_IGNORECASE) code = FoldCase(code);
  return code;
}

// The text must hold a 0, as nothing else stops the loop.
int32_t CountUpToZero(const char16_t* text) {
  int32_t count = 0;
  while (text[count] != 0) ++count;
  return count;
}

}  // namespace

int32_t CompareStringW(LCID, uint32_t flags, const char16_t* first, int32_t firstCount,
                       const char16_t* second, int32_t secondCount) {
  if (failComparisons.load()) return 0;
  if ((flags & ~kKnownFlags) != 0) return 0;
  // Null fails even with count 0, and so does a count below -1.
  if (!first || !second || firstCount < kUpToZero || secondCount < kUpToZero) return 0;
  if (firstCount == kUpToZero) firstCount = CountUpToZero(first);
  if (secondCount == kUpToZero) secondCount = CountUpToZero(second);
  // With explicit counts a 0 inside a text is compared like any other unit.
  for (int32_t i = 0; i < firstCount && i < secondCount; ++i) {
    const char16_t a = Fold(first[i], flags);
    const char16_t b = Fold(second[i], flags);
    if (a != b) return a < b ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
  }
  // The shared part is equal here, so length decides: "ab" comes before "abc".
  if (firstCount == secondCount) return CSTR_EQUAL;
  return firstCount < secondCount ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}

namespace hooks {

void FailCompareString(bool fail) { failComparisons.store(fail); }

}  // namespace hooks
}  // namespace w32
