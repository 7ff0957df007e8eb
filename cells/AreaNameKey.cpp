#include "cells/AreaNameKey.h"

#include "foundation/strings/VString.h"

namespace {

// The ranges the locale comparison folds.
enum FoldRange : char16_t {
  kFullWidthFirst = 0xFF01,  // full-width "!"
  kFullWidthLast = 0xFF5E,   // full-width "~"
  kAsciiPrintableFirst = 0x21,
  kKatakanaFirst = 0x30A1,
  kKatakanaLast = 0x30F6,
  kHiraganaFirst = 0x3041,
  kGreekFirst = 0x0370,
  kCyrillicFirst = 0x0400,
  kCyrillicEnd = 0x0530,
};

// Stands for a null name, which no text equals: texts stop at their first 0.
constexpr char16_t kNullNameKey = 0;

bool InRange(char16_t code, char16_t first, char16_t last) { return code >= first && code <= last; }

char16_t Plus(char16_t code, int32_t offset) { return static_cast<char16_t>(code + offset); }

// Capital and small letters side by side; the small one is the key.
char16_t FoldPair(char16_t code, bool capitalIsEven) {
  const bool isEven = (code & 1) == 0;
  return isEven == capitalIsEven ? Plus(code, 1) : code;
}

char16_t FoldLatin(char16_t code) {
  if (InRange(code, u'A', u'Z')) return Plus(code, u'a' - u'A');
  if (code == 0x00B5) return 0x03BC;  // micro sign: Greek small mu
  if (InRange(code, 0x00C0, 0x00DE) && code != 0x00D7) return Plus(code, 0x20);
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
  if (InRange(code, 0x0388, 0x038A)) return Plus(code, 0x25);
  if (code == 0x038C) return 0x03CC;
  if (InRange(code, 0x038E, 0x038F)) return Plus(code, 0x3F);
  if (InRange(code, 0x0391, 0x03A1) || InRange(code, 0x03A3, 0x03AB)) return Plus(code, 0x20);
  if (code == 0x03C2) return 0x03C3;  // final sigma
  return code;
}

char16_t FoldCyrillic(char16_t code) {
  if (InRange(code, 0x0400, 0x040F)) return Plus(code, 0x50);
  if (InRange(code, 0x0410, 0x042F)) return Plus(code, 0x20);
  if (InRange(code, 0x0460, 0x0481) || InRange(code, 0x048A, 0x04BF) ||
      InRange(code, 0x04D0, 0x052F)) {
    return FoldPair(code, true);
  }
  if (code == 0x04C0) return 0x04CF;
  if (InRange(code, 0x04C1, 0x04CE)) return FoldPair(code, false);
  return code;
}

}  // namespace

char16_t FoldAreaNameCharacter(char16_t code) {
  // Codes up to 192 weigh alike only as a capital and its small letter,
  // which the case fold below joins too; 192 weighs apart from every other
  // such code but equals its small letter through the locale.
  if (InRange(code, kFullWidthFirst, kFullWidthLast)) {
    code = Plus(code, kAsciiPrintableFirst - kFullWidthFirst);
  }
  if (InRange(code, kKatakanaFirst, kKatakanaLast)) code = Plus(code, kHiraganaFirst - kKatakanaFirst);
  if (code < kGreekFirst) return FoldLatin(code);
  if (code < kCyrillicFirst) return FoldGreek(code);
  if (code < kCyrillicEnd) return FoldCyrillic(code);
  return code;
}

std::u16string AreaNameKey(VString& name) {
  if (name.IsNull(-1)) return std::u16string(1, kNullNameKey);
  std::u16string key;
  const int32_t length = name.GetLength();
  for (int32_t position = 1; position <= length; ++position) {
    const char16_t code = name.GetCharAt(position);
    if (code == 0) break;
    key.push_back(FoldAreaNameCharacter(code));
  }
  return key;
}
