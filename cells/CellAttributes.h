#pragma once

#include <cstdint>

class SheetArea;
class VGraphicsPort;
class VStream;

/// The presentation record of a cell, a row, a column, a range, a named
/// style, the area's defaults or the common attributes of a selection. Every
/// field can be unset, so records are combined layer over layer. A plain
/// record copied by value; its stream form is written field by field.
class CellAttributes {
 public:
  /// Markers of an unset field, one per width.
  enum Unset : uint32_t {
    kUnsetFlag = 2,
    kUnsetWord = 0xFFFF,      // style, input filter, font and the formats
    kUnsetSize = 255,         // a 16-bit field whose unset value is 255
    kUnsetFace = 0xAAA8,      // every face field 2
    kUnsetAlignment = 255,
    kUnsetColor = 0xFFFFFFFF,
  };

  /// The seven 2-bit fields of the face word: the shift of each.
  enum FaceShift : int32_t {
    kBoldShift = 14,
    kItalicShift = 12,
    kUnderlineShift = 10,
    kOutlineShift = 8,
    kShadowShift = 6,
    kCondenseShift = 4,
    kExtendShift = 2,
  };

  /// Values of one face field.
  enum FaceValue : uint16_t {
    kFaceOff = 0,
    kFaceOn = 1,
    kFaceUnset = 2,
  };

  /// Bits of the classic style byte.
  enum StyleBit : uint8_t {
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
    kStyleOutline = 8,
    kStyleShadow = 16,
    kStyleCondense = 32,
    kStyleExtend = 64,
  };

  /// Bits of ClearByMask: which fields a mask unsets.
  enum ClearMask : uint16_t {
    kClearStyle = 0x0001,
    kClearInputFilter = 0x0002,
    kClearHidden = 0x0004,
    kClearLocked = 0x0008,
    kClearSpellCheck = 0x0010,
    kClearFifthFlag = 0x0020,
    kClearBackground = 0x0040,
    kClearFontGroup = 0x0080,  // font, size, face and the six text colours
    kClearAlignment = 0x0100,
    kClearFormats = 0x0200,
    kClearJoined = 0x0400,
    kClearFace = 0x0800,
    kClearSize = 0x1000,
    kClearFont = 0x2000,
    kClearTextColors = 0x4000,
  };

  /// Sizes of the stream form.
  enum StreamSize : int32_t {
    kStreamSize = 62,
    kStreamSizeWithVersion = 64,
  };

  /// The newest version of the versioned stream form.
  static constexpr int16_t kStreamVersion = 1;

  CellAttributes() = default;

  // Fields in the order of the record; each starts unset.
  uint8_t locked = kUnsetFlag;
  uint8_t hidden = kUnsetFlag;
  uint8_t joined = kUnsetFlag;  // no grid line towards a neighbour that is also joined
  uint8_t spellCheck = kUnsetFlag;
  uint8_t fifthFlag = kUnsetFlag;
  uint8_t reserved = 0;  // carried with the flags; nothing gives it a meaning
  uint16_t style = kUnsetWord;
  uint16_t inputFilter = kUnsetWord;
  uint32_t backgroundEven = kUnsetColor;
  uint32_t backgroundOdd = kUnsetColor;
  // The font group.
  uint16_t font = kUnsetWord;
  uint16_t size = kUnsetSize;
  uint16_t face = kUnsetFace;
  uint32_t textEven = kUnsetColor;
  uint32_t textOdd = kUnsetColor;
  uint32_t zeroEven = kUnsetColor;
  uint32_t zeroOdd = kUnsetColor;
  uint32_t minusEven = kUnsetColor;
  uint32_t minusOdd = kUnsetColor;
  // The alignment group.
  uint8_t horizontal = kUnsetAlignment;
  uint8_t vertical = kUnsetAlignment;
  uint8_t rotation = kUnsetAlignment;
  // The format group.
  uint16_t numericFormat = kUnsetWord;
  uint16_t stringFormat = kUnsetWord;
  uint16_t booleanFormat = kUnsetWord;
  uint16_t dateTimeFormat = kUnsetWord;
  uint16_t pictureFormat = kUnsetWord;
  uint8_t realsAsTimes = 0;  // outside every layer operation; never stored
};
