#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/rescomp/Diagnostics.h"

// What the parser reads from the sources, before names are resolved and data
// is laid out.
namespace rescomp {

/// An integer as written: a literal, or the symbolic name of a resource id.
struct ValueRef {
  int64_t number = 0;
  std::string name;  // empty for a literal
  SourceLocation location;
};

/// A text field's content: Mac bytes, or a reference to a text by list id
/// and index, which is stored as the text ":list,index" (":id" for a "STR ").
struct TextValue {
  std::string bytes;
  bool isReference = false;
  ValueRef list;
  std::optional<ValueRef> index;
  SourceLocation location;
};

enum class FieldKind {
  kInt8,
  kUInt8,
  kInt16,
  kUInt16,
  kInt32,
  kUInt32,
  kFourCharCode,
  kPString,
  kCString,
  kHex,
  kFile,
  kWords,
  kList16,
  kList16Minus1,
  kList32,
};

struct Field {
  FieldKind kind = FieldKind::kInt8;
  SourceLocation location;
  ValueRef value;             // integer kinds
  TextValue text;             // kPString, kCString
  int32_t fixedLength = 0;    // kPString, kCString: bytes taken, 0 for as long as the text
  bool padToEven = false;     // kPString
  std::string bytes;          // kFourCharCode, kHex, kFile
  std::vector<ValueRef> words;
  std::vector<std::vector<Field>> records;  // list kinds
};

/// The resource types whose body is texts or pixel art rather than fields.
enum class BodyKind {
  kStringList,  // 'STR#'
  kString,      // 'STR '
  kText,        // 'TEXT'
  kColorIcon,   // 'cicn'
  kCursor,      // 'CURS'
  kFields,
};

struct LocatedText {
  std::string bytes;
  SourceLocation location;
};

/// One key of a colour icon's legend: a character of the pixel rows and
/// its colour, or the transparent key (outside the mask).
struct ColorKey {
  std::string key;  // Mac bytes; one byte when valid
  bool transparent = false;
  ValueRef red;
  ValueRef green;
  ValueRef blue;
  SourceLocation location;
};

/// A colour icon as pixel art: the legend, the pixel rows and, optionally,
/// the silhouette rows ('#' black, '.' white).
struct ColorIconSource {
  std::vector<ColorKey> colors;
  std::vector<LocatedText> pixels;
  std::vector<LocatedText> silhouette;
  bool hasSilhouette = false;
};

/// A cursor as pixel art: 16 image rows and 16 mask rows of 16 characters
/// ('#' set, '.' clear) and the hot spot's column and row.
struct CursorSource {
  std::vector<LocatedText> image;
  std::vector<LocatedText> mask;
  ValueRef hotColumn;
  ValueRef hotRow;
  bool hasImage = false;
  bool hasMask = false;
  bool hasHotSpot = false;
};

struct ResourceDefinition {
  SourceLocation location;
  uint32_t type = 0;
  int16_t id = 0;
  std::string symbol;  // empty when the id has no symbolic name
  std::optional<std::string> name;
  uint8_t attributes = 0;
  BodyKind body = BodyKind::kFields;
  std::vector<LocatedText> texts;
  std::vector<Field> fields;
  ColorIconSource icon;  // kColorIcon
  CursorSource cursor;   // kCursor
};

}  // namespace rescomp
