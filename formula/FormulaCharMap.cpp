#include "formula/FormulaCharMap.h"

#include <utility>

#include "foundation/strings/VString.h"

namespace {

std::u16string UnitsOf(VString& text) {
  std::u16string units(static_cast<size_t>(text.GetLength()), u'\0');
  const int32_t count = text.GetUniChars(units.data(), static_cast<int32_t>(units.size()));
  units.resize(static_cast<size_t>(count));
  return units;
}

// The character at the same place in to as c has in from; c itself when
// from does not hold it or to is shorter.
char16_t MapThrough(const std::u16string& from, const std::u16string& to, char16_t c) {
  const size_t at = from.find(c);
  if (at == std::u16string::npos || at >= to.size()) return c;
  return to[at];
}

}  // namespace

FormulaCharMap::FormulaCharMap(VString& typed, VString& read)
    : typed_(UnitsOf(typed)), read_(UnitsOf(read)) {
  NoteTyped();
}

FormulaCharMap::FormulaCharMap(std::u16string typed, std::u16string read)
    : typed_(std::move(typed)), read_(std::move(read)) {
  NoteTyped();
}

void FormulaCharMap::NoteTyped() {
  for (char16_t c : typed_) {
    if (c < kQuickCount) typedQuick_[c] = true;
  }
}

char16_t FormulaCharMap::TranslateListed(char16_t c) const { return MapThrough(typed_, read_, c); }

char16_t FormulaCharMap::Untranslate(char16_t c) const { return MapThrough(read_, typed_, c); }
