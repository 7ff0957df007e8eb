#include "foundation/strings/VStringLocalePrivate.h"

#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"
#include "platform/win32/Time.h"
#include "services/VEnvironment.h"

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
    wildcard_ = gTextEncoding->GetWildcard();
    enabled_ = gTextEncoding->IsWildcardEnabled();
    gTextEncoding->SetWildcard(wildcard_, false);
  }
  ~WildcardOff() {
    if (gTextEncoding) gTextEncoding->SetWildcard(wildcard_, enabled_);
  }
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

char16_t DecimalSeparator() { return gEnvironment ? gEnvironment->GetDecimalSeparator() : u'.'; }
char16_t GroupingSeparator() { return gEnvironment ? gEnvironment->GetGroupingSeparator() : u','; }
char16_t DateSeparator() { return gEnvironment ? gEnvironment->GetDateSeparator() : u'/'; }
char16_t TimeSeparator() { return gEnvironment ? gEnvironment->GetTimeSeparator() : u':'; }
int32_t DateOrder() { return gEnvironment ? gEnvironment->GetDateOrder() : kMonthDayYear; }
VString* AmSuffix() { return gEnvironment ? &gEnvironment->GetAmSuffix() : nullptr; }
VString* PmSuffix() { return gEnvironment ? &gEnvironment->GetPmSuffix() : nullptr; }

int32_t CurrentYear() {
  if (gEnvironment) {
    VDateTimeRecord now;
    gEnvironment->GetLocalDateTime(now);
    return now.year;
  }
  w32::SYSTEMTIME now;
  w32::GetLocalTime(&now);
  return now.wYear;
}

bool BooleanText(VString& text, bool value) {
  if (!gEnvironment) return false;
  gEnvironment->GetBooleanText(text, value);
  return true;
}

int32_t MatchBooleanText(VString& text) {
  if (!gEnvironment) return kNoBoolean;
  VUniStr15 trueText;
  VUniStr15 falseText;
  gEnvironment->GetBooleanText(trueText, true);
  gEnvironment->GetBooleanText(falseText, false);
  const WildcardOff exact;
  if (Equals(text, trueText)) return kTrueText;
  if (Equals(text, falseText)) return kFalseText;
  return kNoBoolean;
}

}  // namespace string_locale
