/*
 * Supplies the behaviour of a filter without a mask, and simple filters for numbers and character
 * ranges. The number filters copy their separators from the environment when they are built, then
 * judge a character by itself and its position, without looking at the text around it.
 */
#include "panes/VKeyFilter.h"

#include "panes/VEntryMaskFilter.h"
#include "services/VEnvironment.h"

// Null makes the key and click handling take its maskless path, which does not call the two empty
// moves below.
VString* VKeyFilter::GetMaskText() { return nullptr; }

void VKeyFilter::NextEditablePosition(int32_t&) {}

void VKeyFilter::PreviousEditablePosition(int32_t&) {}

// Not virtual: the cast finds out at run time whether this filter has mask fields to ask.
char16_t VKeyFilter::PlaceholderAt(int32_t position) {
  const auto* mask = dynamic_cast<const VEntryMaskFilter*>(this);
  if (mask == nullptr) return kDefaultPlaceholder;
  return mask->FieldPlaceholderAt(position);
}

namespace {

constexpr char16_t kMinus = u'-';

bool IsDigit(char16_t character) { return character >= u'0' && character <= u'9'; }

// Without an environment (tools, early start-up) the separators of the
// English locale hold.
char16_t LocaleThousands() {
  return gEnvironment != nullptr ? gEnvironment->GetGroupingSeparator() : u',';
}

char16_t LocaleDecimal() {
  return gEnvironment != nullptr ? gEnvironment->GetDecimalSeparator() : u'.';
}

}  // namespace

VSignedIntegerFilter::VSignedIntegerFilter() : thousands_(LocaleThousands()) {}

// A minus passes at position 0 and is refused at 1, where the separator becomes acceptable
// instead.
bool VSignedIntegerFilter::AcceptChar(char16_t& character, int32_t position) {
  if (IsDigit(character)) return true;
  if (position <= 0) return character == kMinus;
  return character == thousands_;
}

VIntegerFilter::VIntegerFilter() : thousands_(LocaleThousands()) {}

bool VIntegerFilter::AcceptChar(char16_t& character, int32_t position) {
  if (IsDigit(character)) return true;
  if (position <= 0) return false;
  return character == thousands_;
}

VSignedNumberFilter::VSignedNumberFilter()
    : thousands_(LocaleThousands()), decimal_(LocaleDecimal()) {}

bool VSignedNumberFilter::AcceptChar(char16_t& character, int32_t position) {
  if (IsDigit(character)) return true;
  if (position <= 0) return character == kMinus;
  return character == thousands_ || character == decimal_;
}

VNumberFilter::VNumberFilter() : thousands_(LocaleThousands()), decimal_(LocaleDecimal()) {}

bool VNumberFilter::AcceptChar(char16_t& character, int32_t position) {
  if (IsDigit(character)) return true;
  if (position <= 0) return false;
  return character == thousands_ || character == decimal_;
}

VCharRangeFilter::VCharRangeFilter(char16_t lowest, char16_t highest)
    : lowest_(lowest), highest_(highest) {}

// Both ends count: from a to f, f passes and g does not. With lowest above highest nothing passes.
bool VCharRangeFilter::AcceptChar(char16_t& character, int32_t) {
  return lowest_ <= character && character <= highest_;
}
