// Comparing strings with other strings, texts and values. The order itself
// is the collation's.

#include "foundation/strings/RawText.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"

namespace {

constexpr int32_t kCaseCounts = 1;
constexpr int32_t kCaseBlind = 0;
// A zero-terminated text up to this long is compared in a fixed string.
constexpr int32_t kShortCStringLimit = 254;

}  // namespace

int32_t VString::Compare(VString& other, int32_t flags) {
  if (!gTextEncoding) return kNotComparable;
  return gTextEncoding->CompareStrings(this, &other, flags);
}

int32_t VString::Compare(VValue& other, bool exact, int32_t) {
  const int32_t flags = exact ? kCaseCounts : kCaseBlind;
  if (other.GetKind() == kTextKind) {
    if (auto* text = dynamic_cast<VString*>(&other)) return Compare(*text, flags);
  }
  VUniStr255 text;
  other.GetText(text, nullptr, -1);
  return Compare(text, flags);
}

int32_t VString::ComparePascal8(const uint8_t* text, int32_t charset, int32_t flags) {
  VUniStr255 other;
  if (text) other.SetFromChars8(text, 1, text[0], Resolve8(charset));
  return Compare(other, flags);
}

int32_t VString::CompareCString(const char* text, int32_t charset, int32_t flags) {
  const int32_t length = CStringLength(text);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  if (length <= kShortCStringLimit) {
    VUniStr255 other;
    other.SetFromChars8(bytes, 0, length, Resolve8(charset));
    return Compare(other, flags);
  }
  VUniHandleString other;
  other.SetFromChars8(bytes, 0, length, Resolve8(charset));
  return Compare(other, flags);
}

int32_t VString::CompareUniCString(const char16_t* text, int32_t flags) {
  const int32_t length = UniStringLength(text);
  if (length <= kShortCStringLimit) {
    VUniStr255 other;
    other.SetFromUniChars(text, 0, length);
    return Compare(other, flags);
  }
  VUniHandleString other;
  other.SetFromUniChars(text, 0, length);
  return Compare(other, flags);
}

// The comparison reads no further than a string's length, so the caller's
// counted text serves as it is, unterminated; nothing writes to it.
int32_t VString::CompareUniPascal(const char16_t* text, int32_t flags) {
  if (!text) {
    VUniStr4 empty;
    return Compare(empty, flags);
  }
  VUniStr over(const_cast<char16_t*>(text), text[0], false);
  return Compare(over, flags);
}
