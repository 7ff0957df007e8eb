// Collation: every comparison of texts in the system ends here.

#include "foundation/text/VTextEncoding.h"

#include <array>
#include <memory>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/Locale.h"

namespace {

constexpr char16_t kLastWeightedCode = 192;
constexpr int32_t kCaseCountsMask = 0xFF;
// A copy shorter than this fits a VUniStr255.
constexpr int32_t kShortCopyLimit = 255;

// Each code weighs itself, except that the small letters a to z weigh as
// their capitals and 192 weighs more than every other code below 193.
constexpr std::array<int16_t, kLastWeightedCode + 1> MakeSortWeights() {
  std::array<int16_t, kLastWeightedCode + 1> weights{};
  for (int16_t code = 0; code <= kLastWeightedCode; ++code) weights[code] = code;
  for (int16_t code = u'a'; code <= u'z'; ++code) weights[code] = code - (u'a' - u'A');
  weights[kLastWeightedCode] = 256;
  return weights;
}

constexpr std::array<int16_t, kLastWeightedCode + 1> kSortWeights = MakeSortWeights();

int32_t Sign(int32_t difference) { return (difference > 0) - (difference < 0); }

bool BothWeighted(char16_t a, char16_t b) {
  return a <= kLastWeightedCode && b <= kLastWeightedCode;
}

int32_t CompareWeighted(char16_t a, char16_t b, bool caseCounts) {
  if (caseCounts) return Sign(static_cast<int32_t>(a) - static_cast<int32_t>(b));
  return Sign(kSortWeights[a] - kSortWeights[b]);
}

bool IsNullString(VString* string) { return !string || string->IsNull(-1); }

/// True, with the order in order, when either string is null.
bool OrderNulls(VString* first, VString* second, int32_t& order) {
  const bool firstNull = IsNullString(first);
  const bool secondNull = IsNullString(second);
  if (!firstNull && !secondNull) return false;
  order = firstNull == secondNull ? 0 : (firstNull ? -1 : 1);
  return true;
}

// The characters of a UTF-16 string, locked while the view lives. Past the
// length it reads 0, as the terminator would, so an unterminated string is
// never read beyond its characters.
class LockedChars {
 public:
  explicit LockedChars(VUniString& string) : string_(string) {
    const int32_t length = string.GetLength();
    if (length < 1) return;
    chars_ = static_cast<const char16_t*>(string.LockChars());
    if (chars_) length_ = length;
  }
  ~LockedChars() {
    if (chars_) string_.UnlockChars();
  }
  LockedChars(const LockedChars&) = delete;
  LockedChars& operator=(const LockedChars&) = delete;

  int32_t Length() const { return length_; }
  char16_t At(int32_t index) const { return index < length_ ? chars_[index] : 0; }

 private:
  VUniString& string_;
  const char16_t* chars_ = nullptr;
  int32_t length_ = 0;
};

// The pattern is the second text without its trailing wildcard; texts
// shorter than it are compared literally, wildcard included.
bool IsPrefixPattern(const LockedChars& a, const LockedChars& b, char16_t wildcard) {
  const int32_t lb = b.Length();
  return lb >= 1 && b.At(lb - 1) == wildcard && a.Length() >= lb - 1;
}

// Only after IsPrefixPattern, so the first text is at least as long as the
// pattern.
int32_t ComparePrefix(const LockedChars& a, const LockedChars& b, bool caseCounts) {
  const int32_t patternLength = b.Length() - 1;
  for (int32_t i = 0; i < patternLength; ++i) {
    const int32_t order = CompareCharacters(a.At(i), b.At(i), caseCounts);
    if (order != 0) return order;
  }
  return 0;
}

int32_t CompareWalk(const LockedChars& a, const LockedChars& b, bool caseCounts) {
  for (int32_t i = 0;; ++i) {
    const char16_t ca = a.At(i);
    const char16_t cb = b.At(i);
    if (BothWeighted(ca, cb)) {
      const int32_t order = CompareWeighted(ca, cb, caseCounts);
      if (order != 0) return order;
      // Only code 0 weighs 0, so both texts end here.
      if (ca == 0) return 0;
      continue;
    }
    if (ca == 0) return -1;
    if (cb == 0) return 1;
    const int32_t order = CompareCharacters(ca, cb, caseCounts);
    if (order != 0) return order;
  }
}

// A string as UTF-16: the string itself, or a temporary copy of it.
class UniText {
 public:
  explicit UniText(VString& string) {
    if (string.IsUnicode()) {
      text_ = static_cast<VUniString*>(&string);
      return;
    }
    if (string.GetLength() < kShortCopyLimit) {
      copy_.reset(new VUniStr255());
    } else {
      copy_.reset(new VUniHandleString());
    }
    copy_->Assign(string);
    text_ = copy_.get();
  }

  VUniString* Get() const { return text_; }

 private:
  std::unique_ptr<VUniString> copy_;
  VUniString* text_ = nullptr;
};

}  // namespace

int32_t CompareCharacters(char16_t first, char16_t second, bool caseCounts) {
  if (BothWeighted(first, second)) return CompareWeighted(first, second, caseCounts);
  if (first == second) return 0;
  uint32_t flags = w32::NORM_IGNOREKANATYPE | w32::NORM_IGNOREWIDTH;
  if (!caseCounts) flags |= w32::NORM_IGNORECASE;
  const int32_t answer =
      w32::CompareStringW(w32::LOCALE_USER_DEFAULT, flags, &first, 1, &second, 1);
  // Callers take any negative answer for "sorts before": a failed comparison
  // still has to order, or a < b and b < a could both hold. Code order does.
  if (answer == 0) return first < second ? -1 : 1;
  return answer - w32::CSTR_EQUAL;
}

int32_t VTextEncoding::CompareUniStrings(VUniString* first, VUniString* second, int32_t flags) {
  int32_t order = 0;
  if (OrderNulls(first, second, order)) return order;
  const bool caseCounts = (flags & kCaseCountsMask) != 0;
  const LockedChars a(*first);
  const LockedChars b(*second);
  const bool literal = (flags & kCompareLiteral) != 0;
  if (!literal && wildcardEnabled_ && IsPrefixPattern(a, b, wildcard_)) {
    return ComparePrefix(a, b, caseCounts);
  }
  return CompareWalk(a, b, caseCounts);
}

int32_t VTextEncoding::CompareStrings(VString* first, VString* second, int32_t flags) {
  int32_t order = 0;
  if (OrderNulls(first, second, order)) return order;
  const UniText a(*first);
  const UniText b(*second);
  return CompareUniStrings(a.Get(), b.Get(), flags);
}

bool VTextEncoding::OrdersPlainly(VString* string) {
  if (IsNullString(string)) return false;
  const UniText text(*string);
  const LockedChars chars(*text.Get());
  const int32_t length = chars.Length();
  for (int32_t i = 0; i < length; ++i) {
    if (chars.At(i) > kLastWeightedCode) return false;
  }
  return !(wildcardEnabled_ && length >= 1 && chars.At(length - 1) == wildcard_);
}
