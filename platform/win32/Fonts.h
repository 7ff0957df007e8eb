#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/Windows.h"

// Font enumeration of the GDI stand-in. The faces come from a fixed table, the
// same on every machine: Times New Roman, Arial, Wingdings, Courier New,
// MS Sans Serif and Symbol, in that (unsorted) order. TrueType faces have
// four styles; MS Sans Serif is a raster face with one. Tests may add and
// remove faces. A printer's device context lists one face more, the
// printer's own (hooks::kPrinterFontFace, TrueType), after the table's.
namespace w32 {

using BYTE = uint8_t;

constexpr int32_t LF_FACESIZE = 32;
constexpr int32_t LF_FULLFACESIZE = 64;

// Character sets.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE SYMBOL_CHARSET = 2;

// Output precisions as enumeration reports them.
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;  // raster faces
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_STROKE_PRECIS = 3;  // TrueType and vector faces

// Pitch and family.
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

// Weights.
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

// Font types handed to the enumeration callback.
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

struct LOGFONTA {
  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60);

/// What EnumFontFamiliesA hands over for each face and style.
struct ENUMLOGFONTA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
};
static_assert(sizeof(ENUMLOGFONTA) == 156);

/// A font's metrics, in the A and W forms alike but for the type of the
/// four character fields.
template <typename Char>
struct TextMetrics {
  int32_t tmHeight;
  int32_t tmAscent;
  int32_t tmDescent;
  int32_t tmInternalLeading;
  int32_t tmExternalLeading;
  int32_t tmAveCharWidth;
  int32_t tmMaxCharWidth;
  int32_t tmWeight;
  int32_t tmOverhang;
  int32_t tmDigitizedAspectX;
  int32_t tmDigitizedAspectY;
  Char tmFirstChar;
  Char tmLastChar;
  Char tmDefaultChar;
  Char tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

/// Enumeration sets only the fields the face table knows (the metrics are
/// 0); GetTextMetricsA sets them all.
using TEXTMETRICA = TextMetrics<BYTE>;

/// The font arrives as an ENUMLOGFONTA, whose first member it points at.
/// Answers 0 to stop the enumeration.
using FONTENUMPROCA = int32_t (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType,
                                  LPARAM param);

/// With a null family, calls back once per face (its regular style); with a
/// family name (matched without regard to ASCII case), once per style of that
/// face. Answers the callback's last answer, 1 when it was not called, and
/// 0 for an invalid device context or a null callback.
int32_t EnumFontFamiliesA(HDC dc, const char* family, FONTENUMPROCA callback, LPARAM param);

/// Controls of the stand-in, for tests.
namespace hooks {

/// A face of the table.
struct FontFace {
  std::string name;  // Windows character set, at most 31 bytes
  BYTE charSet = ANSI_CHARSET;
  BYTE outPrecision = OUT_STROKE_PRECIS;
  BYTE pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  /// TRUETYPE_FONTTYPE gives four styles, any other type one.
  DWORD fontType = TRUETYPE_FONTTYPE;
  /// The font model's class width of U+2026, in sixteenths of an em.
  int32_t ellipsisUnits = 16;
};

/// The face a printer's device context lists after the table's.
constexpr const char* kPrinterFontFace = "Printer Gothic";

/// Adds the face at the end of the table, or replaces the face of that name.
void AddFontFace(const FontFace& face);
/// Takes the face of that name (ASCII case ignored) out of the table.
void RemoveFontFace(const std::string& name);
/// The fixed table again.
void ResetFontFaces();

}  // namespace hooks

namespace fonts {
/// The face of the table with that name (ASCII case ignored), if any.
std::optional<hooks::FontFace> FindFace(const std::string& name);
}  // namespace fonts
}  // namespace w32
