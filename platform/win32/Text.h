#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Fonts.h"
#include "platform/win32/Gdi.h"

// Fonts, text measuring and text output of the GDI stand-in. Metrics and
// advances come from the font model (FontModel.h) of the font selected into
// the device context; glyphs from the stand-in's own bitmap font
// (Glyphs.h), scaled to the font's size. 8-bit text is read as code page
// 1252 (CodePage.h).
//
// Output follows GDI:
// - The device context's text alignment places the text: TA_LEFT, TA_CENTER
//   or TA_RIGHT on x; TA_TOP, TA_BASELINE or TA_BOTTOM on y. With
//   TA_UPDATECP the coordinates given are ignored, the text starts at the
//   current position and the position moves by the text's width (to the
//   right for TA_LEFT, to the left for TA_RIGHT, not for TA_CENTER).
// - In OPAQUE mode the text's cells are filled with the background colour
//   first; glyph pixels take the text colour. The mix mode plays no part.
// - Every pixel is clipped to the clip region and the bitmap.
// - A negative count, or one above 2^24, fails the call.
//
// Glyphs: with a the advance without the bold pixel, a character's glyph
// lies in the columns from pen + 1 up to (not including) pen + a - a / 8: a
// full-width design fills them, a narrow one keeps about its proportions,
// centred. Its cap rows run from baseline - (tmAscent - tmInternalLeading)
// to baseline - 1, descenders below. A character without a design is a
// hollow box over the columns and cap rows. Bold ORs the glyph with itself
// moved one pixel right; italic moves each row right by a quarter of its
// height above the baseline (rows just above it stay); underline is a bar
// of max(1, em / 14) rows at baseline + max(1, tmDescent / 2) across the
// whole advance. lfEscapement and lfOrientation are kept but text is drawn
// level.
//
// The call log of a text call holds its arguments (handles as numbers, a
// missing rectangle as four zeros), then the characters, one entry per byte
// or UTF-16 unit, then any advances given. CreateFontIndirectA logs the
// LOGFONT's fields in their order, the face name's length and its
// characters. hooks::LoggedText gets the characters back.
namespace w32 {

struct SIZE {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

// tmPitchAndFamily bits of TEXTMETRICA. TMPF_FIXED_PITCH set means variable
// pitch, as GDI has it.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;

constexpr int32_t FW_DONTCARE = 0;
constexpr int32_t FW_SEMIBOLD = 600;

/// TEXTMETRICA with UTF-16 units for the character fields.
using TEXTMETRICW = TextMetrics<char16_t>;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

/// A font for the LOGFONT as given; a face the table does not have measures
/// as "Arial". Null for a null pointer or an injected failure.
HFONT CreateFontIndirectA(const LOGFONTA* font);
/// The font model's metrics of the selected font.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

/// cx: the sum of the advances; cy: tmHeight. A negative count fails.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int32_t count, SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int32_t count, SIZE* size);
/// The older entry point; measures as GetTextExtentPoint32A.
BOOL GetTextExtentPointA(HDC dc, const char* text, int32_t count, SIZE* size);
/// The extent of the whole text in *size; in *fit (when given) the largest n
/// whose first n characters extend no further than maxExtent; in
/// positions[i] (when given, room for `count`) the extent of the first
/// i + 1 characters.
BOOL GetTextExtentExPointA(HDC dc, const char* text, int32_t count, int32_t maxExtent, int32_t* fit,
                           int32_t* positions, SIZE* size);
BOOL GetTextExtentExPointW(HDC dc, const char16_t* text, int32_t count, int32_t maxExtent,
                           int32_t* fit, int32_t* positions, SIZE* size);
/// The advances of the characters first .. last (code page 1252 bytes for
/// the A form).
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, int32_t* widths);
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, int32_t* widths);

BOOL TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t count);
BOOL TextOutW(HDC dc, int32_t x, int32_t y, const char16_t* text, int32_t count);
/// With `advances`, character i starts at the sum of advances[0 .. i - 1];
/// ETO_OPAQUE fills `rect` with the background colour first, ETO_CLIPPED
/// clips the text to it (both logical).
BOOL ExtTextOutA(HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect, const char* text,
                 UINT count, const int32_t* advances);
BOOL ExtTextOutW(HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect, const char16_t* text,
                 UINT count, const int32_t* advances);

namespace hooks {

/// The characters of a logged text call (TextOutA/W, ExtTextOutA/W,
/// GetTextExtentPoint32A/W, GetTextExtentPointA, GetTextExtentExPointA/W,
/// DrawTextExA), the face name of CreateFontIndirectA or the device name of
/// CreateDCA and CreateICA, 8-bit ones as their code page 1252 units; empty
/// for other calls.
std::u16string LoggedText(const GdiCallEntry& entry);
/// The advances a logged ExtTextOutA/W was given; empty without them.
std::vector<int32_t> LoggedAdvances(const GdiCallEntry& entry);

}  // namespace hooks
}  // namespace w32
