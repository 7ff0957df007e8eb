#pragma once

#include <cstdint>

class CellArea;
class StyleTable;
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

  /// The legacy style record: offsets of its fields in the reader's
  /// little-endian image.
  enum LegacyStyleField : int32_t {
    kLegacyFont = 0,        // 16-bit system font number, 0xFFFF none
    kLegacySize = 2,        // 16-bit, 0xFFFF none; the low byte is the size
    kLegacyStyle = 4,       // the style byte; bit 7 set: none
    kLegacyTextColor = 6,   // 32-bit, -1 none
    kLegacyBackground = 10, // 32-bit, -1 none
    kLegacyAlignment = 14,
    kLegacyFlags = 16,      // bit 0 hidden, bit 15 locked
    kLegacyStyleSize = 20,
  };
  /// The legacy format group as three 32-bit words.
  static constexpr int32_t kLegacyFormatWords = 3;

  CellAttributes() = default;

  // --- Face word ---------------------------------------------------------
  /// The classic style byte: the bit of every face field that is on.
  static uint8_t FaceToStyle(uint16_t face);
  /// The face word of a style byte: every field on or off, none unset.
  static uint16_t StyleToFace(uint8_t style);
  /// One 2-bit field of a face word, by its shift.
  static uint16_t FaceField(uint16_t face, int32_t shift) { return (face >> shift) & 3; }
  static uint16_t WithFaceField(uint16_t face, int32_t shift, uint16_t value);
  void SetFaceUnset() { face = kUnsetFace; }

  // --- Layers ------------------------------------------------------------
  /// Every field unset; the reserved byte and reals-as-times stay.
  void SetUnset();
  /// Unset, then every set field of other.
  void CopyFrom(const CellAttributes& other);
  bool IsAllUnset() const;
  /// No field unset.
  bool IsComplete() const;
  /// Every unset field takes other's value; with keepAlignment the three
  /// alignment bytes are left alone.
  void InheritFrom(const CellAttributes& other, bool keepAlignment);
  /// Every field set in other is copied in.
  void Overwrite(const CellAttributes& other);
  /// Every field set in other becomes unset here.
  void ClearWhereSet(const CellAttributes& other);
  /// Unsets the fields the ClearMask bits name.
  void ClearByMask(uint16_t mask);
  /// Every set field equals other's; unset fields match anything.
  bool Matches(const CellAttributes& other) const;
  /// Field for field, unset markers included; the reserved byte and
  /// reals-as-times do not count.
  bool Equals(const CellAttributes& other) const;
  /// Every field that differs from other's becomes unset; answers whether
  /// everything is unset afterwards.
  bool IntersectWith(const CellAttributes& other);

  /// This layer's effective attributes onto out: with takeDefaults out starts
  /// as the area's cell defaults (heading: its heading defaults); the named
  /// style and the styles it names come next, then this record's set fields.
  void Resolve(CellArea& area, CellAttributes& out, bool takeDefaults, bool heading) const;
  /// The layer a named style makes: its set fields over those of the style
  /// it names, and so on down the chain, which ends at a missing style or
  /// one met before. The layer's style is the last id named. Resolve and
  /// the area's layers both take a style through this.
  static CellAttributes StyleLayer(StyleTable& styles, uint16_t id);
  /// Resolves this record from nothing; the first call (first true, which it
  /// clears) copies the result into accumulated and answers false, later
  /// ones intersect accumulated with it and answer IntersectWith's answer.
  bool AccumulateCommon(CellArea& area, CellAttributes& accumulated, bool& first,
                        bool takeDefaults, bool heading) const;

  // --- Conversions -------------------------------------------------------
  /// The attributes of a legacy style record and its three format words.
  void FromLegacyStyle(CellArea& area, const uint8_t (&legacyStyle)[kLegacyStyleSize],
                       const uint32_t (&legacyFormats)[kLegacyFormatWords]);
  /// The defaults of a new document from the look's field font (else
  /// "Courier" 9) and standard colours; the port takes the font, scaled by
  /// the area's zoom.
  void FromSystemFont(CellArea& area, VGraphicsPort& port);

  // --- Drawing -----------------------------------------------------------
  /// Which pair of text colours a formatted value takes; any other class
  /// leaves the port's colour alone.
  enum SignClass : int32_t {
    kSignMinus = -1,
    kSignZero = 0,
    kSignPlus = 1,
  };
  /// Alignment codes: horizontal left, centre, right; vertical top, centre,
  /// bottom. 0 is the standard alignment.
  enum AlignmentCode : int32_t {
    kAlignStandard = 0,
    kAlignStart = 1,
    kAlignCentre = 2,
    kAlignEnd = 3,
  };

  /// Font, size, face and, by sign class and row parity, text colour of the
  /// font group; zoomed scales the size by the area's zoom.
  void ApplyFontToPort(CellArea& area, VGraphicsPort& port, bool evenRow, int32_t signClass,
                       bool zoomed) const;
  /// As ApplyFontToPort with the even-row text colour, whatever the value.
  void ApplyFontToPortScaled(CellArea& area, VGraphicsPort& port, bool zoomed) const;
  /// 1 top, 2 centre, 3 bottom: the vertical byte, bottom when standard or
  /// unset.
  int32_t VerticalAlignment(CellArea& area) const;

  // --- Stream form -------------------------------------------------------
  /// The 62-byte form, with withVersion its version first. Reading a newer
  /// version throws LumoLanguageErrorKind 24 before anything else is read.
  void Read(VStream& stream, bool withVersion);
  void Write(VStream& stream, bool withVersion) const;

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
