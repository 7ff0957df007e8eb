// The packed styles of the older chunked document: stored entries widened
// and turned to the machine's order, format codes turned into the format
// words, and both into a cell attribute record.

#include <cstdint>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "document/formats/LegacyStylePrivate.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "sheet/SheetArea.h"

namespace legacy_document {

namespace {

using Field = CellAttributes::LegacyStyleField;

// Format codes by range.
constexpr int8_t kLastFirstFormatCode = 18;
constexpr int8_t kLastFourthFormatCode = 39;
constexpr int8_t kFirstCustomFormatCode = 40;

constexpr uint32_t kAllUnset = 0xFFFFFFFF;
// The third word: the picture format unset, reals-as-times and the byte
// after it 0.
constexpr uint32_t kPictureFormatUnset = 0x0000FFFF;

/// Font, size, face, the byte and the text colour, common to both kinds of
/// style; typed reads turn them to the machine's order.
void ReadHead(VStream& stream, PackedStyle& style) {
  WriteLE16(style.bytes, Field::kLegacyFont, static_cast<uint16_t>(stream.GetShort()));
  WriteLE16(style.bytes, Field::kLegacySize, static_cast<uint16_t>(stream.GetShort()));
  style.bytes[Field::kLegacyStyle] = stream.GetByte();
  style.bytes[Field::kLegacyStyle + 1] = stream.GetByte();
  WriteLE32(style.bytes, Field::kLegacyTextColor, stream.GetULong());
}

void ReadSecondColor(VStream& stream, bool wide, PackedStyle& style) {
  // The constant of a widened style is the machine's value, not the
  // stream's: it is never turned.
  WriteLE32(style.bytes, Field::kLegacyBackground, wide ? stream.GetULong() : kWidenedSecondColor);
}

}  // namespace

PackedStyle ReadStyleEntry(VStream& stream, bool wide) {
  PackedStyle style;
  ReadHead(stream, style);
  ReadSecondColor(stream, wide, style);
  style.bytes[Field::kLegacyAlignment] = stream.GetByte();
  style.bytes[kPackedFormatCode] = stream.GetByte();
  WriteLE16(style.bytes, Field::kLegacyFlags, static_cast<uint16_t>(stream.GetShort()));
  WriteLE16(style.bytes, kPackedLastShort, static_cast<uint16_t>(stream.GetShort()));
  return style;
}

PackedStyle ReadHeaderStyle(VStream& stream, bool wide) {
  PackedStyle style;
  ReadHead(stream, style);
  ReadSecondColor(stream, wide, style);
  return style;
}

void FormatWords(int8_t code, uint16_t customId,
                 uint32_t (&words)[CellAttributes::kLegacyFormatWords]) {
  words[0] = kAllUnset;
  words[1] = kAllUnset;
  words[2] = kPictureFormatUnset;
  // Each word holds two formats, the first in its low half.
  if (code <= 0) return;
  if (code <= kLastFirstFormatCode) {
    words[0] = 0xFFFF0000u | static_cast<uint16_t>(code);
  } else if (code <= kLastFourthFormatCode) {
    words[1] = 0x0000FFFFu | static_cast<uint32_t>(code - kLastFirstFormatCode) << 16;
  } else if (customId != 0) {
    words[0] = 0xFFFF0000u | customId;
  }
}

int32_t CustomFormatIndex(int8_t code) {
  return code >= kFirstCustomFormatCode ? code - kFirstCustomFormatCode : -1;
}

}  // namespace legacy_document

CellAttributes SheetArea::LegacyStyleAttributes(
    const uint8_t (&packed)[CellAttributes::kLegacyStyleSize],
    const std::vector<std::string>& formatTexts) {
  using namespace legacy_document;
  const auto code = static_cast<int8_t>(packed[kPackedFormatCode]);
  uint16_t customId = 0;
  const int32_t index = CustomFormatIndex(code);
  if (index >= 0 && static_cast<size_t>(index) < formatTexts.size()) {
    const std::string& bytes = formatTexts[static_cast<size_t>(index)];
    VUniHandleString text;
    text.SetFromChars8(reinterpret_cast<const uint8_t*>(bytes.data()), 0,
                       static_cast<int32_t>(bytes.size()), kMacCharset);
    customId = FindDisplayFormat(text);
  }
  uint32_t words[CellAttributes::kLegacyFormatWords];
  FormatWords(code, customId, words);
  CellAttributes attributes;
  attributes.FromLegacyStyle(*this, packed, words);
  return attributes;
}
