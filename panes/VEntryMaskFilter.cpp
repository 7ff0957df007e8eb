#include "panes/VEntryMaskFilter.h"

#include <algorithm>

namespace {

// The mask's markers.
constexpr char16_t kPlaceholderMarker = u'!';
constexpr char16_t kFieldMarker = u'#';
constexpr char16_t kClassMarker = u'&';
constexpr char16_t kAlternativeClassMarker = u'~';
constexpr char16_t kQuote = u'"';
// Ends a literal run without being a marker of its own.
constexpr char16_t kLiteralStop = u'@';
// Inside a quoted set.
constexpr char16_t kElementSeparator = u';';
constexpr char16_t kRangeJoiner = u'-';

// Class characters after "&" or "~".
constexpr char16_t kDigitsClass = u'9';
constexpr char16_t kAlphanumericClass = u'@';
constexpr char16_t kCapitalsClass = u'A';
constexpr char16_t kLettersClass = u'a';

constexpr char16_t kStartPlaceholder = u'_';
constexpr char16_t kNoPlaceholder = 0;
constexpr VMaskCharRange kAnyCharacter = {0, 0xFFFF};
constexpr VMaskCharRange kDigits = {u'0', u'9'};
constexpr VMaskCharRange kSmallLetters = {u'a', u'z'};
constexpr VMaskCharRange kCapitals = {u'A', u'Z'};

bool EndsLiteral(char16_t character) {
  return character == kFieldMarker || character == kClassMarker || character == kLiteralStop ||
         character == kAlternativeClassMarker || character == kPlaceholderMarker ||
         character == kQuote;
}

// One element of a quoted set as it is being read: a first character,
// then optionally "-" and a last one.
struct PendingElement {
  bool hasLowest = false;
  bool joined = false;
  bool hasHighest = false;
  char16_t lowest = 0;
  char16_t highest = 0;

  void Take(char16_t character) {
    if (!hasLowest) {
      lowest = character;
      hasLowest = true;
    } else if (!joined && character == kRangeJoiner) {
      joined = true;
    } else if (joined && !hasHighest) {
      highest = character;
      hasHighest = true;
    }
    // Anything further in the element has no meaning and is passed over.
  }

  // An element cut short after "-" stands for its first character alone.
  void AddTo(std::vector<VMaskCharRange>& charClass) {
    if (hasLowest) charClass.push_back({lowest, hasHighest ? highest : lowest});
    *this = PendingElement();
  }
};

// Reads the quoted set that starts at mask[at] (the opening quotation
// mark) into charClass; answers the index after the set.
int32_t ReadQuotedSet(const char16_t* mask, int32_t length, int32_t at,
                      std::vector<VMaskCharRange>& charClass) {
  charClass.clear();
  PendingElement element;
  int32_t i = at + 1;
  for (; i < length; ++i) {
    const char16_t character = mask[i];
    if (character == kQuote) {
      element.AddTo(charClass);
      return i + 1;
    }
    if (character == kElementSeparator) {
      element.AddTo(charClass);
      continue;
    }
    element.Take(character);
  }
  element.AddTo(charClass);
  return i;
}

}  // namespace

VMaskField::VMaskField(int32_t first, int32_t last, char16_t placeholder, bool alternative,
                       const std::vector<VMaskCharRange>& charClass)
    : VMaskItem(first, last),
      placeholder_(placeholder),
      alternative_(alternative ? 1 : 0),
      class_(charClass) {}

bool VMaskField::InClass(char16_t character) const {
  for (const VMaskCharRange& range : class_) {
    if (range.lowest <= character && character <= range.highest) return true;
  }
  return false;
}

VEntryMaskFilter::VEntryMaskFilter(VString& mask) { ParseMask(mask); }

VEntryMaskFilter::~VEntryMaskFilter() = default;

VString* VEntryMaskFilter::GetMaskText() { return &maskText_; }

void VEntryMaskFilter::ParseMask(VString& maskString) {
  items_.clear();
  maskText_.SetEmpty(false);

  char16_t mask[kMaxMaskLength] = {};
  const int32_t length = maskString.GetUniChars(mask, kMaxMaskLength);

  char16_t placeholder = kStartPlaceholder;
  std::vector<VMaskCharRange> charClass = {kAnyCharacter};
  bool alternative = false;
  int32_t position = 0;

  int32_t i = 0;
  while (i < length) {
    const char16_t character = mask[i];
    const bool atLastCharacter = i + 1 >= length;

    if (character == kPlaceholderMarker) {
      if (atLastCharacter) break;  // a marker with nothing after it means nothing
      placeholder = mask[i + 1];
      i += 2;
      continue;
    }

    if (character == kClassMarker || character == kAlternativeClassMarker) {
      if (atLastCharacter) break;
      alternative = character == kAlternativeClassMarker;
      const char16_t kind = mask[i + 1];
      i += 2;
      switch (kind) {
        case kDigitsClass:
          charClass = {kDigits};
          break;
        case kAlphanumericClass:
          charClass = {kDigits, kSmallLetters, kCapitals};
          break;
        case kCapitalsClass:
          charClass = {kCapitals};
          break;
        case kLettersClass:
          charClass = {kSmallLetters, kCapitals};
          break;
        case kQuote:
          i = ReadQuotedSet(mask, length, i - 1, charClass);
          break;
        default:
          break;  // an unknown class character keeps the class
      }
      continue;
    }

    // A run of "#" or a literal run.
    int32_t end = i + 1;
    if (character == kFieldMarker) {
      while (end < length && mask[end] == kFieldMarker) ++end;
    } else {
      while (end < length && !EndsLiteral(mask[end])) ++end;
    }
    // The mask text cannot show positions past its capacity: the mask is cut
    // there, so that no run keeps positions the shown text lacks.
    const bool cut = position + (end - i) > kMaxMaskTextLength;
    if (cut) end = i + (kMaxMaskTextLength - position);
    const int32_t runLength = end - i;
    if (runLength <= 0) break;

    const int32_t last = position + runLength - 1;
    if (character == kFieldMarker) {
      items_.push_back(
          std::make_unique<VMaskField>(position, last, placeholder, alternative, charClass));
      for (int32_t k = 0; k < runLength; ++k) maskText_.AppendUniChar(placeholder);
    } else {
      items_.push_back(std::make_unique<VMaskLiteral>(position, last));
      for (int32_t k = i; k < end; ++k) maskText_.AppendUniChar(mask[k]);
    }
    position += runLength;
    i = end;
    if (cut) break;
  }

  if (items_.empty()) {
    items_.push_back(
        std::make_unique<VMaskField>(0, kLastPosition, kNoPlaceholder, alternative, charClass));
  }
}

const VMaskItem* VEntryMaskFilter::ItemAt(int32_t position) const {
  for (const auto& item : items_) {
    if (item->Covers(position)) return item.get();
  }
  return nullptr;
}

char16_t VEntryMaskFilter::FieldPlaceholderAt(int32_t position) const {
  const VMaskItem* item = ItemAt(position);
  if (item == nullptr || item->IsLiteral()) return kDefaultPlaceholder;
  return static_cast<const VMaskField*>(item)->GetPlaceholder();
}

bool VEntryMaskFilter::AcceptChar(char16_t& character, int32_t position) {
  if (items_.empty()) return true;
  const VMaskItem* item = ItemAt(position);
  if (item == nullptr || item->IsLiteral()) return false;
  return static_cast<const VMaskField*>(item)->InClass(character);
}

void VEntryMaskFilter::NextEditablePosition(int32_t& position) {
  if (maskText_.GetLength() == 0) {
    position = -1;
    return;
  }
  for (const auto& item : items_) {
    if (item->IsLiteral() || item->GetLast() < position) continue;
    position = std::max(position, item->GetFirst());
    return;
  }
  position = -1;
}

void VEntryMaskFilter::PreviousEditablePosition(int32_t& position) {
  if (maskText_.GetLength() == 0) {
    position = -1;
    return;
  }
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const VMaskItem& item = **it;
    if (item.IsLiteral() || item.GetFirst() > position) continue;
    position = std::min(position, item.GetLast());
    return;
  }
  position = -1;
}

// Strings count characters from 1; positions from 0.
void VEntryMaskFilter::BuildShownText(VString& value, VString& shown) {
  shown.SetEmpty(false);
  const int32_t maskLength = maskText_.GetLength();
  const int32_t valueLength = value.GetLength();
  const int32_t shownLength = maskLength > 0 ? maskLength : valueLength;
  int32_t next = 0;  // the value's next character

  for (const auto& item : items_) {
    const int32_t last = std::min(item->GetLast(), shownLength - 1);
    for (int32_t p = item->GetFirst(); p <= last; ++p) {
      if (item->IsLiteral()) {
        shown.AppendUniChar(maskText_.GetCharAt(p + 1));
        continue;
      }
      const auto& field = static_cast<const VMaskField&>(*item);
      char16_t character = field.GetPlaceholder();
      if (next < valueLength) {
        char16_t typed = value.GetCharAt(next + 1);
        ++next;  // a rejected character is used up all the same
        if (AcceptChar(typed, p)) character = typed;
      }
      if (character != kNoPlaceholder) shown.AppendUniChar(character);
    }
  }
}

void VEntryMaskFilter::ExtractValue(VString& shown, VString& value) {
  value.SetEmpty(false);
  const int32_t maskLength = maskText_.GetLength();
  const int32_t shownLength = shown.GetLength();
  // A shown text shorter than the mask (the user deleted a run) gives what
  // it has.
  const int32_t limit = maskLength > 0 ? std::min(maskLength, shownLength) : shownLength;

  for (const auto& item : items_) {
    if (item->IsLiteral()) continue;
    const int32_t last = std::min(item->GetLast(), limit - 1);
    for (int32_t p = item->GetFirst(); p <= last; ++p) value.AppendUniChar(shown.GetCharAt(p + 1));
  }
}
