/*
 * Turns the tokens of one resource source into resource definitions by recursive descent, deciding
 * each step from the current token alone. The resource type picks the grammar of the body. Parse
 * methods fill a structure owned by their caller and return false once they have reported an error
 * they cannot read past; the main loop then drops the unfinished definition and looks for a later
 * 'resource'. Some errors, such as an id out of range, are reported while reading goes on. Names
 * standing for ids are stored unresolved, since the compiler looks them up only after it has
 * parsed every source.
 */
#include "tools/rescomp/Parser.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/rescomp/Lexer.h"

namespace rescomp {
namespace {

constexpr int64_t kSmallestId = -32768;
constexpr int64_t kLargestId = 32767;
constexpr size_t kLongestName = 255;
// A fixed pstring's length counts its length byte, so 256 is that byte plus the 255 characters it
// can count.
constexpr int64_t kLongestFixedPString = 256;
constexpr int64_t kLongestFixedCString = 65535;

// The values are the Mac resource attribute bits. Each is a single bit, so a set of attributes is
// their bitwise or.
enum ResourceAttribute : uint8_t {
  kAttributeSystemHeap = 64,
  kAttributePurgeable = 32,
  kAttributeLocked = 16,
  kAttributeProtected = 8,
  kAttributePreload = 4,
};

struct AttributeName {
  const char* name;
  uint8_t bit;
};

constexpr std::array<AttributeName, 5> kAttributeNames = {{
    {"sysheap", kAttributeSystemHeap},
    {"purgeable", kAttributePurgeable},
    {"locked", kAttributeLocked},
    {"protected", kAttributeProtected},
    {"preload", kAttributePreload},
}};

// Ties the word that opens a field to its kind. A new kind needs a row here and also a case in the
// switch of ParseField.
struct FieldKeyword {
  const char* keyword;
  FieldKind kind;
};

constexpr std::array<FieldKeyword, 15> kFieldKeywords = {{
    {"int8", FieldKind::kInt8},
    {"uint8", FieldKind::kUInt8},
    {"int16", FieldKind::kInt16},
    {"uint16", FieldKind::kUInt16},
    {"int32", FieldKind::kInt32},
    {"uint32", FieldKind::kUInt32},
    {"fourcc", FieldKind::kFourCharCode},
    {"pstring", FieldKind::kPString},
    {"cstring", FieldKind::kCString},
    {"hex", FieldKind::kHex},
    {"file", FieldKind::kFile},
    {"words", FieldKind::kWords},
    {"list16", FieldKind::kList16},
    {"list16minus1", FieldKind::kList16Minus1},
    {"list32", FieldKind::kList32},
}};

// Packs the bytes with the first one highest, so "TEXT" gives 0x54455854. The cast to uint8_t
// keeps a byte of 0x80 or above from being sign-extended over the bytes already packed. Only the
// last four bytes of a longer string would survive the shifts.
uint32_t FourCharCodeValue(const std::string& bytes) {
  uint32_t value = 0;
  for (char c : bytes) value = (value << 8) | static_cast<uint8_t>(c);
  return value;
}

// Types with a grammar of their own are listed here; any other type is written as a list of typed
// fields. The trailing space in "STR " is part of the type, as a code has four bytes.
BodyKind BodyKindOf(uint32_t type) {
  if (type == FourCharCodeValue("STR#")) return BodyKind::kStringList;
  if (type == FourCharCodeValue("STR ")) return BodyKind::kString;
  if (type == FourCharCodeValue("TEXT")) return BodyKind::kText;
  if (type == FourCharCodeValue("cicn")) return BodyKind::kColorIcon;
  if (type == FourCharCodeValue("CURS")) return BodyKind::kCursor;
  return BodyKind::kFields;
}

// A parser serves one source and is run once. It owns its tokens, while the diagnostics and the
// definition list are borrowed from the caller.
class Parser {
 public:
  Parser(const std::string& path, std::vector<Token> tokens, Diagnostics* diagnostics,
         std::vector<ResourceDefinition>* definitions)
      : path_(path),
        tokens_(std::move(tokens)),
        diagnostics_(diagnostics),
        definitions_(definitions) {}

  // Only a definition read through its closing brace is appended. One with a reported but
  // tolerated error, such as a name that is too long, is appended too, so a definition in the list
  // does not mean the source was free of errors.
  void Run() {
    while (Current().kind != TokenKind::kEnd) {
      if (!IsKeyword("resource")) {
        Error("expected 'resource'");
        SkipToNextResource();
        continue;
      }
      ResourceDefinition definition;
      if (!ParseResource(&definition)) {
        SkipToNextResource();
        continue;
      }
      definitions_->push_back(std::move(definition));
    }
  }

 private:
  // Indexing without a check relies on the token list ending in a kEnd token, which Advance never
  // steps past.
  const Token& Current() const { return tokens_[position_]; }
  SourceLocation Here() const { return {path_, Current().line}; }
  void Advance() {
    if (Current().kind != TokenKind::kEnd) ++position_;
  }
  void Error(const std::string& message) { diagnostics_->Error(Here(), message); }
  void ErrorAt(const SourceLocation& location, const std::string& message) {
    diagnostics_->Error(location, message);
  }

  bool IsKeyword(const char* keyword) const {
    return Current().kind == TokenKind::kIdentifier && Current().text == keyword;
  }
  bool IsPunctuation(const char* mark) const {
    return Current().kind == TokenKind::kPunctuation && Current().text == mark;
  }

  // Consumes the mark when it is there. On a mismatch the current token stays, so the error
  // carries its line.
  bool Expect(const char* mark) {
    if (IsPunctuation(mark)) {
      Advance();
      return true;
    }
    Error(std::string("expected '") + mark + "'" + Found());
    return false;
  }

  // Unlike Expect, this does not consume the token on success: the caller still has to read its
  // text or number and then advance.
  bool ExpectKind(TokenKind kind, const char* what) {
    if (Current().kind == kind) return true;
    Error(std::string("expected ") + what + Found());
    return false;
  }

  // The tail of an "expected" message, with its own leading space or comma: "expected '{'"
  // followed by ", found a number".
  std::string Found() const {
    switch (Current().kind) {
      case TokenKind::kEnd: return " before the end of the file";
      case TokenKind::kIdentifier: return ", found '" + Current().text + "'";
      case TokenKind::kPunctuation: return ", found '" + Current().text + "'";
      case TokenKind::kNumber: return ", found a number";
      case TokenKind::kString: return ", found a string";
      case TokenKind::kFourCharCode: return ", found a four-character code";
    }
    return "";
  }

  void SkipToNextResource() {
    Advance();
    while (Current().kind != TokenKind::kEnd && !IsKeyword("resource")) Advance();
  }

  // Reads: resource 'TYPE' [symbol =] id ["name"] [attributes] { body }, where the parts in
  // brackets may be left out. The caller has already checked the word 'resource', so it is skipped
  // unseen.
  bool ParseResource(ResourceDefinition* definition) {
    definition->location = Here();
    Advance();
    if (!ExpectKind(TokenKind::kFourCharCode, "a resource type such as 'STR#'")) return false;
    definition->type = FourCharCodeValue(Current().text);
    definition->body = BodyKindOf(definition->type);
    Advance();
    if (!ParseId(definition)) return false;
    // The string token itself sets the name, so a resource written with "" has an empty name,
    // which differs from having none.
    if (Current().kind == TokenKind::kString) {
      if (Current().text.size() > kLongestName) {
        Error("resource name of " + std::to_string(Current().text.size()) +
              " bytes is longer than 255");
      }
      definition->name = Current().text;
      Advance();
    }
    if (IsPunctuation("[") && !ParseAttributes(&definition->attributes)) return false;
    if (!Expect("{")) return false;
    if (!ParseBody(definition)) return false;
    // The closing brace is consumed here for all kinds of body, which is why the body methods must
    // stop in front of it.
    return Expect("}");
  }

  bool ParseId(ResourceDefinition* definition) {
    // An identifier before the number is the symbol other resources can use for this id, as in
    // "kMain = 128". Without one the symbol stays empty.
    if (Current().kind == TokenKind::kIdentifier) {
      definition->symbol = Current().text;
      Advance();
      if (!Expect("=")) return false;
    }
    if (!ExpectKind(TokenKind::kNumber, "a resource id")) return false;
    const int64_t id = Current().number;
    // The error does not end the resource, so mistakes further on are still found. The cast below
    // then wraps the number: 40000 would be stored as -25536.
    if (id < kSmallestId || id > kLargestId) {
      Error("resource id " + std::to_string(id) + " out of range (-32768 to 32767)");
    }
    definition->id = static_cast<int16_t>(id);
    Advance();
    return true;
  }

  // Called on the opening bracket and consumes the closing one. "[locked, preload]" gives 16 | 4 =
  // 20; repeating an attribute changes nothing, and an unknown one is reported and passed over.
  // The end of the file stops the loop, because it is not an identifier.
  bool ParseAttributes(uint8_t* attributes) {
    Advance();
    while (!IsPunctuation("]")) {
      if (!ExpectKind(TokenKind::kIdentifier, "an attribute name")) return false;
      const AttributeName* found = nullptr;
      for (const AttributeName& attribute : kAttributeNames) {
        if (Current().text == attribute.name) found = &attribute;
      }
      if (found == nullptr) {
        Error("unknown attribute '" + Current().text +
              "' (sysheap, purgeable, locked, protected, preload)");
      } else {
        *attributes |= found->bit;
      }
      Advance();
      // Commas are optional between attributes, and one before the closing bracket is accepted.
      if (IsPunctuation(",")) Advance();
    }
    Advance();
    return true;
  }

  bool ParseBody(ResourceDefinition* definition) {
    switch (definition->body) {
      case BodyKind::kFields:
        return ParseFields(&definition->fields);
      case BodyKind::kColorIcon:
        return ParseColorIcon(definition->location, &definition->icon);
      case BodyKind::kCursor:
        return ParseCursor(definition->location, &definition->cursor);
      case BodyKind::kString:
        // Only 'STR ' requires a string. The case then shares the loop below with string lists and
        // texts, which may be empty.
        if (!ExpectKind(TokenKind::kString, "the string of the 'STR ' resource")) return false;
        [[fallthrough]];
      case BodyKind::kStringList:
      case BodyKind::kText:
        while (Current().kind == TokenKind::kString) {
          definition->texts.push_back({Current().text, Here()});
          Advance();
        }
        // The extra strings are kept, and the error points at the second one, the first that
        // should not be there.
        if (definition->body == BodyKind::kString && definition->texts.size() > 1) {
          ErrorAt(definition->texts[1].location, "a 'STR ' resource holds one string");
        }
        return true;
    }
    return false;
  }

  /// The sections of a colour icon up to the closing brace, which is left
  /// for the caller: `colors { "k" r g b ... }`, `pixels { "row" ... }` and
  /// optionally `silhouette { "row" ... }`, each once, in any order.
  bool ParseColorIcon(const SourceLocation& resource, ColorIconSource* icon) {
    bool seenColors = false;
    bool seenPixels = false;
    while (!IsPunctuation("}")) {
      // Checked first so that an unclosed body is reported as a missing brace rather than a
      // missing section name. Expect fails here and supplies the false.
      if (Current().kind == TokenKind::kEnd) return Expect("}");
      if (!ExpectKind(TokenKind::kIdentifier, "'colors', 'pixels' or 'silhouette'")) return false;
      const std::string section = Current().text;
      // The silhouette's flag lives in the icon because leaving that section out is legal. The
      // other two are needed only for the checks at the end.
      bool* seen = section == "colors"       ? &seenColors
                   : section == "pixels"     ? &seenPixels
                   : section == "silhouette" ? &icon->hasSilhouette
                                             : nullptr;
      if (seen == nullptr) {
        Error("unknown colour icon section '" + section + "' (colors, pixels, silhouette)");
        return false;
      }
      // A repeated section is still read, and its entries are added after those of the first.
      if (*seen) Error("the colour icon has a second '" + section + "' section");
      *seen = true;
      Advance();
      const bool parsed = section == "colors" ? ParseColorKeys(&icon->colors)
                                              : ParseRows(section == "pixels" ? &icon->pixels
                                                                              : &icon->silhouette);
      if (!parsed) return false;
    }
    // A missing section has no token to point at, so the error takes the location of the resource.
    if (!seenColors) ErrorAt(resource, "a colour icon needs a 'colors' section");
    if (!seenPixels) ErrorAt(resource, "a colour icon needs a 'pixels' section");
    return true;
  }

  /// The sections of a cursor up to the closing brace, which is left for
  /// the caller: `image { "row" ... }`, `mask { "row" ... }` and
  /// `hotspot COLUMN ROW`, each once, in any order.
  bool ParseCursor(const SourceLocation& resource, CursorSource* cursor) {
    while (!IsPunctuation("}")) {
      if (Current().kind == TokenKind::kEnd) return Expect("}");
      if (!ExpectKind(TokenKind::kIdentifier, "'image', 'mask' or 'hotspot'")) return false;
      const std::string section = Current().text;
      bool* seen = section == "image"     ? &cursor->hasImage
                   : section == "mask"    ? &cursor->hasMask
                   : section == "hotspot" ? &cursor->hasHotSpot
                                          : nullptr;
      if (seen == nullptr) {
        Error("unknown cursor section '" + section + "' (image, mask, hotspot)");
        return false;
      }
      if (*seen) Error("the cursor has a second '" + section + "' section");
      *seen = true;
      Advance();
      bool parsed = false;
      if (section == "hotspot") {
        // The column comes first. If it cannot be read, the row is not tried, so one mistake gives
        // one error. The compiler checks the range, 0 to 15.
        parsed = ParseValue(&cursor->hotColumn) && ParseValue(&cursor->hotRow);
      } else {
        parsed = ParseRows(section == "image" ? &cursor->image : &cursor->mask);
      }
      if (!parsed) return false;
    }
    if (!cursor->hasImage) ErrorAt(resource, "a cursor needs an 'image' section");
    if (!cursor->hasMask) ErrorAt(resource, "a cursor needs a 'mask' section");
    if (!cursor->hasHotSpot) ErrorAt(resource, "a cursor needs a 'hotspot'");
    return true;
  }

  /// `{ "k" red green blue ... }`, a key being `none` instead of its colour
  /// for the transparent one.
  bool ParseColorKeys(std::vector<ColorKey>* colors) {
    if (!Expect("{")) return false;
    while (!IsPunctuation("}")) {
      if (!ExpectKind(TokenKind::kString, "a key character in quotes")) return false;
      ColorKey key;
      key.key = Current().text;
      key.location = Here();
      Advance();
      // This test must come before ParseValue, which accepts any identifier as an id name: it
      // would take 'none' for the red component and then ask for two more values.
      if (IsKeyword("none")) {
        key.transparent = true;
        Advance();
      } else if (!ParseValue(&key.red) || !ParseValue(&key.green) || !ParseValue(&key.blue)) {
        return false;
      }
      colors->push_back(std::move(key));
    }
    Advance();
    return true;
  }

  // Consumes both braces. The first token that is not a string ends the rows, and Expect reports
  // it unless it is the closing brace.
  bool ParseRows(std::vector<LocatedText>* rows) {
    if (!Expect("{")) return false;
    while (Current().kind == TokenKind::kString) {
      rows->push_back({Current().text, Here()});
      Advance();
    }
    return Expect("}");
  }

  /// Fields up to the closing brace, which is left for the caller.
  bool ParseFields(std::vector<Field>* fields) {
    while (!IsPunctuation("}")) {
      if (Current().kind == TokenKind::kEnd) return Expect("}");
      Field field;
      if (!ParseField(&field)) return false;
      fields->push_back(std::move(field));
    }
    return true;
  }

  // Reads the type word and then whatever that type takes. Words are compared whole, so
  // "list16minus1" is not mistaken for "list16".
  bool ParseField(Field* field) {
    field->location = Here();
    if (!ExpectKind(TokenKind::kIdentifier, "a field type")) return false;
    const FieldKeyword* keyword = nullptr;
    for (const FieldKeyword& candidate : kFieldKeywords) {
      if (Current().text == candidate.keyword) keyword = &candidate;
    }
    if (keyword == nullptr) {
      Error("unknown field type '" + Current().text + "'");
      return false;
    }
    field->kind = keyword->kind;
    Advance();
    switch (field->kind) {
      case FieldKind::kInt8:
      case FieldKind::kUInt8:
      case FieldKind::kInt16:
      case FieldKind::kUInt16:
      case FieldKind::kInt32:
      case FieldKind::kUInt32:
        return ParseValue(&field->value);
      case FieldKind::kFourCharCode:
        if (!ExpectKind(TokenKind::kFourCharCode, "a four-character code such as 'TEXT'")) {
          return false;
        }
        field->bytes = Current().text;
        Advance();
        return true;
      case FieldKind::kPString:
        // A pstring is either padded to an even size or given a fixed length; after 'even' a
        // bracket is a syntax error.
        if (IsKeyword("even")) {
          field->padToEven = true;
          Advance();
        } else if (IsPunctuation("[") && !ParseFixedLength(kLongestFixedPString, field)) {
          return false;
        }
        return ParseText(&field->text);
      case FieldKind::kCString:
        if (IsPunctuation("[") && !ParseFixedLength(kLongestFixedCString, field)) return false;
        return ParseText(&field->text);
      case FieldKind::kHex:
        return ParseHex(&field->bytes);
      case FieldKind::kFile:
        return ParseFile(&field->bytes);
      case FieldKind::kWords:
        return ParseWords(&field->words);
      case FieldKind::kList16:
      case FieldKind::kList16Minus1:
      case FieldKind::kList32:
        return ParseRecords(&field->records);
    }
    return false;
  }

  // Accepts a number or any identifier, without checking that the name exists or the number fits:
  // it may be defined further down or in another source. An empty name tells the compiler to use
  // the number.
  bool ParseValue(ValueRef* value) {
    value->location = Here();
    if (Current().kind == TokenKind::kIdentifier) {
      value->name = Current().text;
      Advance();
      return true;
    }
    if (!ExpectKind(TokenKind::kNumber, "a number or a resource id name")) return false;
    value->number = Current().number;
    Advance();
    return true;
  }

  bool ParseFixedLength(int64_t longest, Field* field) {
    Advance();
    if (!ExpectKind(TokenKind::kNumber, "the field's length in bytes")) return false;
    const int64_t length = Current().number;
    // Zero must be refused, since the compiler reads a fixedLength of 0 as "no fixed length". A
    // length of 1 leaves room for the empty string only, as one byte goes to the count or the
    // terminating zero.
    if (length < 1 || length > longest) {
      Error("field length " + std::to_string(length) + " out of range (1 to " +
            std::to_string(longest) + ")");
      return false;
    }
    field->fixedLength = static_cast<int32_t>(length);
    Advance();
    return Expect("]");
  }

  bool ParseText(TextValue* text) {
    text->location = Here();
    if (IsKeyword("ref")) {
      Advance();
      text->isReference = true;
      if (!ParseValue(&text->list)) return false;
      // Without a comma the reference names a 'STR ' resource; with one it names a text of a
      // 'STR#' list. The compiler stores "ref 128, 3" as ":128,3".
      if (!IsPunctuation(",")) return true;
      Advance();
      // The optional must hold a value before ParseValue can write into it.
      text->index.emplace();
      return ParseValue(&*text->index);
    }
    if (!ExpectKind(TokenKind::kString, "a string or a text reference (ref list, index)")) {
      return false;
    }
    text->bytes = Current().text;
    Advance();
    return true;
  }

  // Joins digits in pairs, high digit first: "1F" gives 1 * 16 + 15 = 31. Blanks are skipped even
  // inside a pair, so "1 F" is the same byte, and an empty string gives no bytes.
  bool ParseHex(std::string* bytes) {
    if (!ExpectKind(TokenKind::kString, "a string of hexadecimal digits")) return false;
    // The high digit waiting for its partner, or -1 when there is none; 0 cannot mark that, being
    // a digit.
    int32_t pending = -1;
    for (char c : Current().text) {
      if (c == ' ' || c == '\t') continue;
      const int32_t digit = HexDigitValue(c);
      if (digit < 0) {
        Error("hex data holds a character that is not a hexadecimal digit");
        return false;
      }
      if (pending < 0) {
        pending = digit;
      } else {
        bytes->push_back(static_cast<char>(pending * 16 + digit));
        pending = -1;
      }
    }
    if (pending >= 0) {
      Error("hex data has an odd number of digits");
      return false;
    }
    Advance();
    return true;
  }

  bool ParseFile(std::string* bytes) {
    if (!ExpectKind(TokenKind::kString, "a file path in quotes")) return false;
    // For a source "res/app.r", the path "icon.bin" leads to "res/icon.bin". An absolute path
    // replaces the folder altogether.
    const std::filesystem::path path =
        std::filesystem::path(path_).parent_path() / Current().text;
    // Binary mode keeps the platform from translating line endings, so the field holds the file's
    // exact bytes.
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
      Error("cannot read file '" + path.string() + "'");
      return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    Advance();
    return true;
  }

  bool ParseWords(std::vector<ValueRef>* words) {
    if (!Expect("{")) return false;
    while (!IsPunctuation("}")) {
      ValueRef value;
      if (!ParseValue(&value)) return false;
      words->push_back(std::move(value));
    }
    Advance();
    return true;
  }

  // Reads "{ { fields } { fields } }". Records may themselves hold lists, through ParseFields and
  // ParseField. They need not have the same shape, and an empty one counts as a record.
  bool ParseRecords(std::vector<std::vector<Field>>* records) {
    if (!Expect("{")) return false;
    while (!IsPunctuation("}")) {
      if (!Expect("{")) return false;
      std::vector<Field> fields;
      if (!ParseFields(&fields)) return false;
      // ParseFields succeeds only in front of a closing brace, so this step consumes the record's
      // own brace.
      Advance();
      records->push_back(std::move(fields));
    }
    Advance();
    return true;
  }

  // A reference, not a copy: the path must outlive the parser.
  const std::string& path_;
  std::vector<Token> tokens_;
  // Index of the current token; it only moves forward.
  size_t position_ = 0;
  Diagnostics* diagnostics_;
  std::vector<ResourceDefinition>* definitions_;
};

}  // namespace

// The source is split into tokens completely before parsing begins, and both steps report to the
// same diagnostics. The parser lives only for this statement, so its reference to the path stays
// valid.
void ParseSource(const std::string& path, std::string_view source, Diagnostics* diagnostics,
                 std::vector<ResourceDefinition>* definitions) {
  Parser(path, Tokenize(path, source, diagnostics), diagnostics, definitions).Run();
}

}  // namespace rescomp
