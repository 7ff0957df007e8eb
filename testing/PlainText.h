#pragma once

// Framework strings to and from plain one-byte text, for tests and tools
// whose texts are all in the one-byte range.

#include <string>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"

namespace plain_text {

inline VUniHandleString Text(const std::string& text) {
  VUniHandleString out;
  out.SetFromCString8(text.c_str(), 1);
  return out;
}

inline std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

}  // namespace plain_text
