#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/Fonts.h"

// The deterministic font model of the GDI stand-in: every metric and advance
// follows from the face (its entry in the face table, or "Arial" for a face
// the table does not have) and the LOGFONT, in integer arithmetic, so text
// measures the same on every machine.
//
// - em = -lfHeight for a negative height (character height), lfHeight -
//   lfHeight / 9 for a positive one (cell height), 13 for 0.
// - internal leading = em / 8; tmHeight = em + internal leading; tmDescent =
//   (tmHeight + 3) / 5; tmAscent = tmHeight - tmDescent; external leading
//   em / 16, 0 for a face that is not TrueType.
// - The advance of a UTF-16 unit is max(1, (em * u + 8) / 16), one more when
//   bold, with u in sixteenths of an em from the character's class (see
//   AdvanceUnits). A bold font is one of weight 600 or more.
namespace w32::fonts {

/// What a font measures and draws like.
struct FontModel {
  std::string face;
  int32_t em = 13;
  int32_t weight = FW_NORMAL;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool fixedPitch = false;
  bool serif = false;
  bool trueType = true;
  BYTE charSet = ANSI_CHARSET;
  BYTE family = FF_SWISS;
  /// The class width of U+2026 (16 unless the face says otherwise).
  int32_t ellipsisUnits = 16;
};

/// Larger heights are taken as this one, so no metric overflows.
constexpr int32_t kLargestEm = 0x00FFFFFF;

/// The model of a logical font. A weight of 0 counts as FW_NORMAL.
FontModel ModelOf(const LOGFONTA& font);
/// The em size a LOGFONT height gives, at most kLargestEm.
int32_t EmOfHeight(int32_t lfHeight);
/// Every field of the metrics the model gives.
TEXTMETRICA MetricsOf(const FontModel& font);
/// The class width of a character, in sixteenths of an em.
int32_t AdvanceUnits(const FontModel& font, char16_t ch);
/// The advance of one UTF-16 unit, in pixels.
int32_t Advance(const FontModel& font, char16_t ch);
/// The sum of the advances.
int32_t Extent(const FontModel& font, const char16_t* text, int32_t count);

}  // namespace w32::fonts
