#pragma once

// Helpers of the tests of numbers, dates, times and values as text. The
// fixtures with the environment and the stand-in host are cross-folder
// (testing/cross/TextTestFixtures.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/strings/VString.h"

namespace text_test {

/// The string's characters as UTF-16.
inline std::u16string Text(VString& string) {
  std::u16string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position)
    text.push_back(string.GetCharAt(position));
  return text;
}

/// Sets UTF-16 text; the string's own set converts it.
inline void Put(VString& string, std::u16string_view text) {
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
}

}  // namespace text_test
