#pragma once

// The packed cell styles of the older chunked document, as its reader and
// their tests share them. A packed style is kept as 20 bytes in the
// machine's order, the image CellAttributes::FromLegacyStyle reads:
//
//   0 font number (16), 2 size (16), 4 face byte, 5 a byte, 6 text colour
//   (32), 10 second colour (32), 14 alignment byte, 15 format code (signed
//   byte), 16 protection flags (16), 18 a short.
//
// Before version 15 the document stores 16-byte entries without the second
// colour; they are widened with the second colour 0x00FFFFFF.

#include <cstdint>

#include "cells/CellAttributes.h"

class VStream;

namespace legacy_document {

/// The first version whose styles carry their second colour.
constexpr int16_t kWideStyleVersion = 15;
/// The bytes of one stored entry of "FMT ".
constexpr int32_t kWideStyleEntrySize = 20;
constexpr int32_t kNarrowStyleEntrySize = 16;
/// The second colour of a style stored without one.
constexpr uint32_t kWidenedSecondColor = 0x00FFFFFF;

/// Offsets in the packed image besides those FromLegacyStyle names.
enum PackedField : int32_t {
  kPackedFormatCode = 15,
  kPackedLastShort = 18,
};

struct PackedStyle {
  uint8_t bytes[CellAttributes::kLegacyStyleSize] = {};

  int8_t FormatCode() const { return static_cast<int8_t>(bytes[kPackedFormatCode]); }
};

/// One entry of "FMT " at the stream's position, in the stream's order:
/// 20 bytes when wide, else 16 widened.
PackedStyle ReadStyleEntry(VStream& stream, bool wide);

/// A style of the document's header: font, size, face, a byte, the text
/// colour and, when wide, the second colour (else 0x00FFFFFF). The rest of
/// the image is 0: no alignment, no format, no protection.
PackedStyle ReadHeaderStyle(VStream& stream, bool wide);

/// The three format words FromLegacyStyle takes, for a format code: every
/// format unset for 0 and below; 1 to 18 the first format; 19 to 39 the
/// fourth, code - 18; 40 and above the first format customId, unset when
/// customId is 0 (no such custom text).
void FormatWords(int8_t code, uint16_t customId,
                 uint32_t (&words)[CellAttributes::kLegacyFormatWords]);

/// The 0-based number of the custom format text a code names; -1 for the
/// codes that name none.
int32_t CustomFormatIndex(int8_t code);

}  // namespace legacy_document
