#pragma once

#include <array>
#include <string>

class VString;

/// The characters the formula lexer reads differently from how they are
/// typed: a character at position i of the typed list is read as the
/// character at position i of the read list. Writing a formula's text maps
/// back. Equal-length lists are expected; past the shorter one nothing maps.
class FormulaCharMap {
 public:
  /// The identity map (both lists empty).
  FormulaCharMap() = default;
  FormulaCharMap(VString& typed, VString& read);
  FormulaCharMap(std::u16string typed, std::u16string read);

  /// The character as the lexer reads it.
  char16_t Translate(char16_t c) const {
    // The lexer asks for every character it reads, and most map to
    // themselves.
    if (c < kQuickCount && !typedQuick_[c]) return c;
    return TranslateListed(c);
  }
  /// The character as it is typed.
  char16_t Untranslate(char16_t c) const;

 private:
  static constexpr char16_t kQuickCount = 128;

  char16_t TranslateListed(char16_t c) const;
  void NoteTyped();

  std::u16string typed_;
  std::u16string read_;
  // For the characters below kQuickCount: whether the typed list holds it.
  std::array<bool, kQuickCount> typedQuick_{};
};
