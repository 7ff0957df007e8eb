#include "grid/ColumnLetters.h"

#include "foundation/strings/VString.h"

namespace {

constexpr int32_t kLetterCount = 26;
// Enough for the largest column, 2147483647 = "FXSHRXW".
constexpr int32_t kMostLetters = 7;
constexpr int64_t kLargestNumber = 2147483647;

/// The letter's digit 1..26, upper or lower case; 0 for anything else.
int32_t LetterDigit(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A' + 1;
  if (c >= u'a' && c <= u'z') return c - u'a' + 1;
  return 0;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

void ColumnLetters(VString& string, int32_t column) {
  char letters[kMostLetters + 1] = {};
  int32_t first = kMostLetters;
  // Bijective base 26: each digit is 1..26, so take one off before dividing.
  while (column > 0) {
    --column;
    letters[--first] = static_cast<char>('A' + column % kLetterCount);
    column /= kLetterCount;
  }
  string.SetFromWinCString(letters + first);
}

int32_t ColumnNumber(VString& string) {
  int64_t column = 0;
  const int32_t length = string.GetLength();
  for (int32_t i = 1; i <= length; ++i) {
    const int32_t digit = LetterDigit(string.GetCharAt(i));
    if (digit == 0) return 0;
    column = column * kLetterCount + digit;
    // Longer words would wrap; past the last column they name none.
    if (column > kLargestNumber) return 0;
  }
  return static_cast<int32_t>(column);
}

bool ParseCellReference(VString& string, int32_t& column, int32_t& row) {
  int64_t letters = 0;
  int64_t digits = 0;
  bool sawLetter = false;
  bool sawDigit = false;
  const int32_t length = string.GetLength();
  for (int32_t i = 1; i <= length; ++i) {
    const char16_t c = string.GetCharAt(i);
    if (const int32_t digit = LetterDigit(c)) {
      if (sawDigit) return false;
      sawLetter = true;
      letters = letters * kLetterCount + digit;
    } else if (IsDigit(c)) {
      if (!sawLetter) return false;
      sawDigit = true;
      digits = digits * 10 + (c - u'0');
    } else {
      return false;
    }
    if (letters > kLargestNumber || digits > kLargestNumber) return false;
  }
  column = static_cast<int32_t>(letters);
  row = static_cast<int32_t>(digits);
  return true;
}
