/*
 * Works out font metrics and text widths from a LOGFONT and the face table, in integers only.
 * ModelOf looks the face up once and puts what it finds into a FontModel; the measuring functions
 * then need only that model. A width goes from AdvanceUnits, in sixteenths of an em, through
 * Advance, in pixels, to Extent, which adds the pixels up.
 */
#include "platform/win32/FontModel.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/win32/Glyphs.h"

namespace w32::fonts {
namespace {

constexpr const char* kFallbackFace = "Arial";
constexpr int32_t kDefaultEm = 13;
constexpr int32_t kCellHeightDivisor = 9;
constexpr int32_t kBoldWeight = 600;
constexpr int32_t kUnitsPerEm = 16;
constexpr int32_t kFixedUnits = 10;
constexpr int32_t kWideUnits = 16;
constexpr int32_t kOtherUnits = 9;
constexpr char16_t kEllipsis = 0x2026;
constexpr BYTE kPitchMask = 0x03;
constexpr BYTE kFamilyMask = 0xF0;
constexpr int32_t kDigitizedAspect = 96;

struct UnitClass {
  std::string_view members;
  int32_t units;
};

// These sets are searched before the general letter widths, so 'i' gets 4 and not the 9 of other
// small letters.
constexpr UnitClass kClasses[] = {
    {" .,:;!'|il", 4},
    {"fjtrI()[]{}", 5},
    {"mw", 13},
    {"MW", 15},
};
constexpr int32_t kLowerUnits = 9;
constexpr int32_t kUpperUnits = 11;

struct WideRange {
  char16_t first;
  char16_t last;
};

// Hangul, CJK, Yi, compatibility and full-width forms.
constexpr WideRange kWideRanges[] = {
    {0x1100, 0x115F}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6},
};

// Both ends of a range count as wide. Surrogate halves lie in none of the ranges.
bool IsWide(char16_t ch) {
  return std::any_of(std::begin(kWideRanges), std::end(kWideRanges),
                     [&](const WideRange& r) { return ch >= r.first && ch <= r.last; });
}

bool IsAsciiLetter(char16_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

int32_t ClassUnits(char16_t ch) {
  // The 0x80 test must come before the cast: U+0169 cut to eight bits would be 0x69 and pass for
  // 'i'.
  for (const UnitClass& c : kClasses)
    if (ch < 0x80 && c.members.find(static_cast<char>(ch)) != std::string_view::npos)
      return c.units;
  if (ch >= 'a' && ch <= 'z') return kLowerUnits;
  if (ch >= 'A' && ch <= 'Z') return kUpperUnits;
  return kOtherUnits;
}

// Tries the name asked for, then the fallback's table entry, and last a face built from the
// fallback name alone, so there is always a result even with no entry for either.
hooks::FontFace FaceFor(const std::string& name) {
  if (std::optional<hooks::FontFace> face = FindFace(name)) return *face;
  if (std::optional<hooks::FontFace> face = FindFace(kFallbackFace)) return *face;
  return hooks::FontFace{kFallbackFace};
}

}  // namespace

int32_t EmOfHeight(int32_t lfHeight) {
  if (lfHeight == 0) return kDefaultEm;
  // Widened first, because negating the smallest 32-bit height would overflow. Heights of -16 and
  // 18 both give an em of 16, the latter as 18 - 18 / 9.
  const int64_t height = lfHeight;
  const int64_t em = height < 0 ? -height : height - height / kCellHeightDivisor;
  return static_cast<int32_t>(std::min<int64_t>(em, kLargestEm));
}

FontModel ModelOf(const LOGFONTA& font) {
  const char* name = font.lfFaceName;
  // The length is bounded by the array, so a name that fills it without a terminator is not read
  // past its end.
  const std::string requested(name, strnlen(name, sizeof font.lfFaceName));
  const hooks::FontFace face = FaceFor(requested);
  FontModel model;
  // Keeps the name as requested, even when the other traits come from the fallback face.
  model.face = requested;
  model.em = EmOfHeight(font.lfHeight);
  model.weight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
  model.bold = model.weight >= kBoldWeight;
  model.italic = font.lfItalic != 0;
  model.underline = font.lfUnderline != 0;
  // Either the face or the LOGFONT is enough to make the font fixed-pitch.
  model.fixedPitch = (face.pitchAndFamily & kPitchMask) == FIXED_PITCH ||
                     (font.lfPitchAndFamily & kPitchMask) == FIXED_PITCH;
  model.serif = (face.pitchAndFamily & kFamilyMask) == FF_ROMAN;
  model.trueType = face.fontType == TRUETYPE_FONTTYPE;
  model.charSet = face.charSet;
  model.family = static_cast<BYTE>(face.pitchAndFamily & kFamilyMask);
  model.ellipsisUnits = face.ellipsisUnits;
  return model;
}

TEXTMETRICA MetricsOf(const FontModel& font) {
  TEXTMETRICA m{};
  // With an em of 16 the leading is 2, the height 18, the descent 21 / 5 = 4 and the ascent 14.
  // Taking the ascent as the remainder keeps ascent plus descent equal to the height.
  const int32_t internalLeading = font.em / 8;
  m.tmHeight = font.em + internalLeading;
  m.tmDescent = (m.tmHeight + 3) / 5;
  m.tmAscent = m.tmHeight - m.tmDescent;
  m.tmInternalLeading = internalLeading;
  m.tmExternalLeading = font.trueType ? font.em / 16 : 0;
  m.tmAveCharWidth = Advance(font, u'x');
  // The ellipsis can be wider than 'W', as its units come from the face; in a fixed-pitch font one
  // character stands for all.
  m.tmMaxCharWidth = font.fixedPitch ? Advance(font, u'W')
                                     : std::max(Advance(font, u'W'), Advance(font, kEllipsis));
  m.tmWeight = font.weight;
  m.tmDigitizedAspectX = kDigitizedAspect;
  m.tmDigitizedAspectY = kDigitizedAspect;
  m.tmFirstChar = 0x20;
  m.tmLastChar = 0xFF;
  m.tmDefaultChar = 0x1F;
  m.tmBreakChar = 0x20;
  m.tmItalic = font.italic ? 1 : 0;
  m.tmUnderlined = font.underline ? 1 : 0;
  BYTE pitch = font.fixedPitch ? 0 : 0x01;  // GDI's bit means variable pitch
  if (font.trueType) pitch |= 0x02 | 0x04;
  m.tmPitchAndFamily = static_cast<BYTE>(pitch | font.family);
  m.tmCharSet = font.charSet;
  return m;
}

// The order decides: fixed pitch overrides everything, and the ellipsis and wide characters are
// settled before folding. A serif face narrows ASCII letters by one unit, so 'M' drops from 15 to
// 14 while digits stay at 9.
int32_t AdvanceUnits(const FontModel& font, char16_t ch) {
  if (font.fixedPitch) return kFixedUnits;
  if (ch == kEllipsis) return font.ellipsisUnits;
  if (IsWide(ch)) return kWideUnits;
  const char16_t base = glyphs::Fold(ch);
  const int32_t units = ClassUnits(base);
  return font.serif && IsAsciiLetter(base) ? units - 1 : units;
}

int32_t Advance(const FontModel& font, char16_t ch) {
  // Adding 8, half of 16, rounds to the nearest pixel: at an em of 13, 'x' gives (117 + 8) / 16 =
  // 7. At an em of 1, 'i' gives 12 / 16 = 0 and is raised to 1. The bold pixel is added after that
  // minimum.
  const int64_t scaled = (int64_t{font.em} * AdvanceUnits(font, ch) + 8) / kUnitsPerEm;
  const auto advance = static_cast<int32_t>(std::max<int64_t>(scaled, 1));
  return advance + (font.bold ? 1 : 0);
}

int32_t Extent(const FontModel& font, const char16_t* text, int32_t count) {
  // The sum is 64-bit and is capped at the end, so a long text in a huge font can't wrap to a
  // negative width. A count of zero or less gives 0 without reading the text.
  int64_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += Advance(font, text[i]);
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

}  // namespace w32::fonts
