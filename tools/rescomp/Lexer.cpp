/*
 * Cuts resource source text into tokens in a single forward pass. Tokenize runs a Lexer whose loop
 * skips blanks and '#' comments, then picks a reader by the next character; the readers share one
 * position and one line counter. Quoted text is decoded from UTF-8 and stored as Mac bytes. An
 * error is reported at the current line and scanning goes on, usually with a usable token, so that
 * one run finds as many problems as it can.
 */
#include "tools/rescomp/Lexer.h"

#include <cstdio>
#include <optional>

#include "tools/rescomp/MacCharset.h"

namespace rescomp {
namespace {

// Far above every field's range, low enough that no arithmetic overflows.
constexpr int64_t kLargestLiteral = int64_t{1} << 40;
constexpr int32_t kFourCharCodeLength = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }

std::string CodePointName(char32_t character) {
  // The largest code point decoded here, "U+10FFFF", takes 8 characters and the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
  return buffer;
}

class Lexer {
 public:
  // Keeps a reference to the file name and a view of the source, not copies, so both must outlive
  // the lexer.
  Lexer(const std::string& file, std::string_view source, Diagnostics* diagnostics)
      : file_(file), source_(source), diagnostics_(diagnostics) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    while (SkipSpaceAndComments()) {
      std::optional<Token> token = Next();
      if (token) tokens.push_back(std::move(*token));
    }
    tokens.push_back({TokenKind::kEnd, "", 0, line_});
    return tokens;
  }

 private:
  bool AtEnd() const { return position_ >= source_.size(); }
  // Past the end this answers '\0', which is no digit, identifier character or UTF-8 continuation
  // byte, so the scanning loops stop there without a check of their own.
  char Peek(size_t ahead = 0) const {
    return position_ + ahead < source_.size() ? source_[position_ + ahead] : '\0';
  }
  void Error(const std::string& message) { diagnostics_->Error({file_, line_}, message); }

  /// False at the end of the source.
  bool SkipSpaceAndComments() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '\n') {
        ++line_;
        ++position_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++position_;
      } else if (c == '#') {
        while (!AtEnd() && Peek() != '\n') ++position_;
      } else {
        return true;
      }
    }
    return false;
  }

  /// None after a stray character, which is reported and skipped.
  std::optional<Token> Next() {
    const char c = Peek();
    if (IsIdentifierStart(c)) return Identifier();
    // A minus sign belongs to a number only when a digit follows directly; otherwise it is
    // reported as an unexpected character.
    if (IsDigit(c) || (c == '-' && IsDigit(Peek(1)))) return Number();
    if (c == '"') return Quoted('"', TokenKind::kString);
    if (c == '\'') return FourCharCode();
    // Stepping on before any report guarantees that Run makes progress on bad input.
    ++position_;
    // The cast matters where char is signed. The whole run of high bytes is skipped, so a
    // multi-byte character gives one error and not one per byte.
    if (static_cast<uint8_t>(c) >= 0x80) {
      while (static_cast<uint8_t>(Peek()) >= 0x80) ++position_;
      Error("unexpected character outside a string");
      return std::nullopt;
    }
    if (c == '{' || c == '}' || c == '[' || c == ']' || c == '=' || c == ',') {
      return Token{TokenKind::kPunctuation, std::string(1, c), 0, line_};
    }
    Error(std::string("unexpected character '") + c + "'");
    return std::nullopt;
  }

  Token Identifier() {
    const size_t start = position_;
    while (IsIdentifierChar(Peek())) ++position_;
    return {TokenKind::kIdentifier, std::string(source_.substr(start, position_ - start)), 0,
            line_};
  }

  Token Number() {
    Token token{TokenKind::kNumber, "", 0, line_};
    const bool negative = Peek() == '-';
    if (negative) ++position_;
    int32_t base = 10;
    if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
      base = 16;
      position_ += 2;
    }
    int64_t value = 0;
    int32_t digits = 0;
    bool tooLarge = false;
    // Stops at the first character that is no digit of the base: in "12a" the 'a' is worth 10,
    // which base 10 refuses.
    for (int32_t digit = HexDigitValue(Peek()); digit >= 0 && digit < base;
         digit = HexDigitValue(Peek())) {
      value = value * base + digit;
      // Holding the value at the limit keeps the next multiplication far from overflow while the
      // remaining digits are still consumed.
      if (value > kLargestLiteral) {
        tooLarge = true;
        value = kLargestLiteral;
      }
      ++digits;
      ++position_;
    }
    // Swallows the rest of the word, so "12ab" is one error and not a number followed by an
    // identifier. "0x" without digits ends up here too.
    if (digits == 0 || IsIdentifierChar(Peek())) {
      while (IsIdentifierChar(Peek())) ++position_;
      Error("malformed number");
    } else if (tooLarge) {
      Error("number too large");
    }
    token.number = negative ? -value : value;
    return token;
  }

  Token FourCharCode() {
    Token token = Quoted('\'', TokenKind::kFourCharCode);
    // Counts Mac bytes after decoding, so an accented letter counts once however many UTF-8 bytes
    // it took.
    if (static_cast<int32_t>(token.text.size()) != kFourCharCodeLength) {
      Error("a four-character code needs exactly 4 characters, not " +
            std::to_string(token.text.size()));
      // Pads or cuts to four, so 'ab' becomes "ab" and two spaces and the token's length can be
      // relied on even after an error.
      token.text.resize(kFourCharCodeLength, ' ');
    }
    return token;
  }

  Token Quoted(char quote, TokenKind kind) {
    Token token{kind, "", 0, line_};
    ++position_;
    while (true) {
      // The newline is left in place for SkipSpaceAndComments, which is where lines are counted.
      if (AtEnd() || Peek() == '\n') {
        Error(kind == TokenKind::kString ? "unterminated string"
                                         : "unterminated four-character code");
        return token;
      }
      const char c = Peek();
      if (c == quote) {
        ++position_;
        return token;
      }
      if (c == '\\') {
        Escape(&token.text);
      } else {
        Character(&token.text);
      }
    }
  }

  void Escape(std::string* bytes) {
    // The position is still on the backslash, so the escape letter is one ahead.
    const char c = Peek(1);
    position_ += 2;
    switch (c) {
      case 'n': bytes->push_back('\n'); return;
      case 'r': bytes->push_back('\r'); return;
      case 't': bytes->push_back('\t'); return;
      case '"': bytes->push_back('"'); return;
      case '\'': bytes->push_back('\''); return;
      case '\\': bytes->push_back('\\'); return;
      case 'x': {
        const int32_t high = HexDigitValue(Peek());
        const int32_t low = HexDigitValue(Peek(1));
        if (high < 0 || low < 0) {
          Error("\\x needs two hexadecimal digits");
          return;
        }
        position_ += 2;
        // Stored as it is, without the character set conversion: \xA5 gives the byte 10 * 16 + 5 =
        // 165.
        bytes->push_back(static_cast<char>(high * 16 + low));
        return;
      }
      case '\n':
      case '\0':
        --position_;  // leave the end of the line to end the string
        Error("unknown escape at the end of the line");
        return;
      default:
        Error(std::string("unknown escape \\") + c);
        return;
    }
  }

  /// One UTF-8 character, stored as its Mac byte.
  void Character(std::string* bytes) {
    const std::optional<char32_t> character = DecodeUtf8();
    if (!character) {
      Error("text is not valid UTF-8");
      return;
    }
    const std::optional<uint8_t> mac = MacByteForCharacter(*character);
    if (!mac) {
      Error("character " + CodePointName(*character) + " has no Mac character set byte");
      return;
    }
    bytes->push_back(static_cast<char>(*mac));
  }

  // The lead byte is consumed even when it is invalid, so the caller's loop moves on. A byte that
  // should continue the character but does not is left unread, so a closing quote there still ends
  // the string. Example: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
  std::optional<char32_t> DecodeUtf8() {
    const auto lead = static_cast<uint8_t>(Peek());
    ++position_;
    if (lead < 0x80) return lead;
    int32_t continuation = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
      continuation = 1;
      value = lead & 0x1F;
      smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      continuation = 2;
      value = lead & 0x0F;
      smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      continuation = 3;
      value = lead & 0x07;
      smallest = 0x10000;
    } else {
      return std::nullopt;
    }
    for (int32_t i = 0; i < continuation; ++i) {
      const auto next = static_cast<uint8_t>(Peek());
      if ((next & 0xC0) != 0x80) return std::nullopt;
      value = (value << 6) | (next & 0x3F);
      ++position_;
    }
    // Refuses overlong forms, such as C0 AF for '/' (0x2F is below 0x80), values beyond Unicode
    // and surrogates.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return std::nullopt;
    }
    return value;
  }

  const std::string& file_;
  std::string_view source_;
  Diagnostics* diagnostics_;
  size_t position_ = 0;
  int32_t line_ = 1;
};

}  // namespace

int32_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<Token> Tokenize(const std::string& file, std::string_view source,
                            Diagnostics* diagnostics) {
  return Lexer(file, source, diagnostics).Run();
}

}  // namespace rescomp
