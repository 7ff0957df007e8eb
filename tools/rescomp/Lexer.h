#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rescomp/Diagnostics.h"

namespace rescomp {

enum class TokenKind {
  kIdentifier,   // text: the name or keyword
  kNumber,       // number
  kString,       // text: the bytes in the Mac character set
  kFourCharCode, // text: its four Mac bytes
  kPunctuation,  // text: one of { } [ ] = ,
  kEnd,
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;
  int64_t number = 0;
  int32_t line = 0;
};

/// Splits a source into tokens, converting string and four-character-code
/// literals from UTF-8 to Mac bytes. Problems go to diagnostics; the tokens
/// answered always end with kEnd so the parser can go on and find more.
std::vector<Token> Tokenize(const std::string& file, std::string_view source,
                            Diagnostics* diagnostics);

/// The value of a hexadecimal digit of either case; -1 for any other character.
int32_t HexDigitValue(char c);

}  // namespace rescomp
