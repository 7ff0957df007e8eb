#include "grid/ColumnLetters.h"

#include "foundation/strings/VString.h"

namespace {

constexpr int32_t kLetterCount = 26;
// Enough for the largest column, 2147483647 = "FXSHRXW".
constexpr int32_t kMostLetters = 7;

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
