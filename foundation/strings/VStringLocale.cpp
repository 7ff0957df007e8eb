/*
 * Decides whether a string is the locale's text for true or for false, by fetching both texts and
 * comparing without regard to case. The wildcard setting lives in the shared gTextEncoding, so a
 * scope guard turns it off for the comparisons and puts it back on return.
 */
#include "foundation/strings/VStringLocalePrivate.h"

#include "foundation/strings/VLocale.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"

namespace string_locale {

namespace {

constexpr int32_t kCaseBlind = 0;

enum BooleanMatch : int32_t {
  kNoBoolean = -1,
  kFalseText = 0,
  kTrueText = 1,
};

// Switches the comparison's wildcard off for as long as it lives.
class WildcardOff {
 public:
  WildcardOff() {
    if (!gTextEncoding) return;
    // Both settings are read before the switch-off, since the destructor writes them back; the
    // wildcard character itself stays the same.
    wildcard_ = gTextEncoding->GetWildcard();
    enabled_ = gTextEncoding->IsWildcardEnabled();
    gTextEncoding->SetWildcard(wildcard_, false);
  }
  ~WildcardOff() {
    if (gTextEncoding) gTextEncoding->SetWildcard(wildcard_, enabled_);
  }
  // A copy would restore the saved setting a second time, possibly over a later change.
  WildcardOff(const WildcardOff&) = delete;
  WildcardOff& operator=(const WildcardOff&) = delete;

 private:
  char16_t wildcard_ = u'@';
  bool enabled_ = false;
};

// An empty boolean text (resources missing) matches nothing: an empty
// string is no boolean.
bool Equals(VString& text, VString& booleanText) {
  if (booleanText.GetLength() == 0) return false;
  return text.Compare(booleanText, kCaseBlind) == 0;
}

}  // namespace

int32_t MatchBooleanText(VString& text) {
  VUniStr15 trueText;
  VUniStr15 falseText;
  if (!current_locale::BooleanText(trueText, true)) return kNoBoolean;
  current_locale::BooleanText(falseText, false);
  // Needs a name: an unnamed temporary would end here and turn the wildcard back on before the
  // comparisons.
  const WildcardOff exact;
  // True is tried first, so if both texts were equal the answer would be 1.
  if (Equals(text, trueText)) return kTrueText;
  if (Equals(text, falseText)) return kFalseText;
  return kNoBoolean;
}

}  // namespace string_locale
