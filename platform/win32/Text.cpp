/*
 * Measures and draws text on a device context using the modelled widths of its font. The narrow
 * and wide entry points share templates: narrow text is widened from code page 1252, and from
 * there both take the same path. A call opens a GdiCall, resolves the context, checks its
 * arguments and, if it takes text, logs the characters before measuring or drawing. LoggedText and
 * LoggedAdvances read that log back by position, so the order of logged arguments is a contract
 * between the calls and the readers.
 */
#include "platform/win32/Text.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/win32/CodePage.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/TextPrivate.h"

namespace w32 {
namespace gdi {

// The object's own height, face and pitch take precedence over those in the stored logFont.
LOGFONTA LogFontOf(const FontObj& font) {
  LOGFONTA logical = font.logFont;
  logical.lfHeight = font.height;
  // A long face is cut to leave one byte, which the memset below has made the terminator.
  const size_t count = std::min(font.face.size(), sizeof logical.lfFaceName - 1);
  std::memset(logical.lfFaceName, 0, sizeof logical.lfFaceName);
  std::memcpy(logical.lfFaceName, font.face.data(), count);
  // Swaps the pitch in the low four bits and keeps the family in the high four: 0x22 becomes 0x21.
  if (font.fixedPitch) logical.lfPitchAndFamily = (logical.lfPitchAndFamily & 0xF0) | FIXED_PITCH;
  return logical;
}

fonts::FontModel FontOf(DcObj& dc) {
  const auto* font = Find<FontObj>(dc.state.font.value);
  // A context whose font handle finds no object is measured with the model for an all-zero
  // LOGFONTA.
  if (!font) return fonts::ModelOf(LOGFONTA{});
  return fonts::ModelOf(LogFontOf(*font));
}

// Gives one advance per UTF-16 unit, so both lists have the same length; the text is moved only
// after the loop has read it.
TextRun MeasuredRun(const fonts::FontModel& font, std::u16string text) {
  TextRun run;
  run.advances.reserve(text.size());
  for (char16_t ch : text) run.advances.push_back(fonts::Advance(font, ch));
  run.text = std::move(text);
  return run;
}

int64_t RunWidth(const TextRun& run) {
  // Summed in 64 bits so that a long run with large advances cannot overflow.
  int64_t width = 0;
  for (int32_t advance : run.advances) width += advance;
  return width;
}

// One byte becomes one unit, so a count for the narrow text also holds for the result.
std::u16string Widen(const char* text, int32_t count) {
  std::u16string wide;
  wide.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    wide.push_back(Cp1252ToUnicode(static_cast<uint8_t>(text[i])));
  return wide;
}

void LogChars(GdiCall& call, const char* text, int32_t count) {
  // The cast keeps high bytes positive: where char is signed, 0xE9 would be logged as -23 instead
  // of 233.
  for (int32_t i = 0; i < count; ++i) call.AppendArg(static_cast<uint8_t>(text[i]));
}

void LogChars(GdiCall& call, const char16_t* text, int32_t count) {
  for (int32_t i = 0; i < count; ++i) call.AppendArg(text[i]);
}

}  // namespace gdi

namespace {

using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;

constexpr int32_t kLargestRun = 1 << 24;

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The count is 64 bits wide so that an unsigned count above INT32_MAX arrives as a large number
// and is refused, not as a negative one. Null text is allowed only with a count of 0.
bool ValidText(const void* text, int64_t count) {
  return count >= 0 && count <= kLargestRun && (text || count == 0);
}

template <typename Char>
std::u16string WideOf(const Char* text, int32_t count) {
  if constexpr (sizeof(Char) == 1) {
    return gdi::Widen(text, count);
  } else {
    return std::u16string(text, text + count);
  }
}

template <typename Char>
BOOL Extent(const char* name, HDC dc, const Char* text, int32_t count, SIZE* size) {
  GdiCall call(name, {LogValue(dc), count});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !size || !ValidText(text, count)) return call.Answer(0);
  // Logged only after the checks, since this reads the text; a refused call therefore has its
  // count in the log but no characters.
  gdi::LogChars(call, text, count);
  const fonts::FontModel font = gdi::FontOf(*context);
  const std::u16string wide = WideOf(text, count);
  *size = {fonts::Extent(font, wide.data(), count), fonts::MetricsOf(font).tmHeight};
  return call.Answer(1);
}

// Writes the running width after each character to `positions`, for the whole text and not only
// the part that fits. With advances 5, 5, 5 and a maxExtent of 12, positions are 5, 10, 15, the
// fit is 2 and the size's width is 15.
template <typename Char>
BOOL ExtentEx(const char* name, HDC dc, const Char* text, int32_t count, int32_t maxExtent,
              int32_t* fit, int32_t* positions, SIZE* size) {
  GdiCall call(name, {LogValue(dc), count, maxExtent});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !size || !ValidText(text, count)) return call.Answer(0);
  gdi::LogChars(call, text, count);
  const fonts::FontModel font = gdi::FontOf(*context);
  const std::u16string wide = WideOf(text, count);
  int64_t extent = 0;
  int32_t fitting = 0;
  for (int32_t i = 0; i < count; ++i) {
    extent += fonts::Advance(font, wide[static_cast<size_t>(i)]);
    // The count grows only while every earlier character fitted, so it is the length of an
    // unbroken prefix.
    if (extent <= maxExtent && fitting == i) fitting = i + 1;
    if (positions) positions[i] = Clamp32(extent);
  }
  if (fit) *fit = fitting;
  *size = {Clamp32(extent), fonts::MetricsOf(font).tmHeight};
  return call.Answer(1);
}

// Char appears in no parameter, so callers must name it; it selects the range of codes and whether
// they are converted from code page 1252.
template <typename Char>
BOOL CharWidths(const char* name, HDC dc, UINT first, UINT last, int32_t* widths) {
  GdiCall call(name, {LogValue(dc), first, last});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  const UINT most = sizeof(Char) == 1 ? 0xFF : 0xFFFF;
  // The upper limit also keeps the loop's counter from wrapping past `last`.
  if (!context || !widths || first > last || last > most) return call.Answer(0);
  const fonts::FontModel font = gdi::FontOf(*context);
  for (UINT code = first; code <= last; ++code) {
    const char16_t ch = sizeof(Char) == 1 ? Cp1252ToUnicode(static_cast<uint8_t>(code))
                                          : static_cast<char16_t>(code);
    // The array starts at `first`: codes 65 to 67 fill entries 0 to 2, so the caller needs last -
    // first + 1 of them.
    widths[code - first] = fonts::Advance(font, ch);
  }
  return call.Answer(1);
}

/// Where a run of the given width starts, by the text alignment, and where
/// the current position goes with TA_UPDATECP.
struct Placement {
  POINT start;  // logical: left end of the run, on the baseline
  POINT nextPosition;
};

// For x = 100 and a width of 30, left alignment starts at 100 and moves on to 130, right alignment
// starts at 70 and moves to 70, and centring starts at 85 and leaves the position at 100.
Placement Place(const DcObj& dc, const TEXTMETRICA& tm, int32_t x, int32_t y, int64_t width) {
  const UINT align = dc.state.textAlign;
  const bool updateCp = (align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the current position replaces x and y entirely.
  const POINT reference = updateCp ? dc.state.position : POINT{x, y};
  int64_t left = reference.x;
  int64_t next = reference.x;
  // TA_CENTER contains the TA_RIGHT bit, so the masked value is compared as a whole; testing
  // single bits would confuse the two.
  if ((align & TA_CENTER) == TA_CENTER) {
    left -= width / 2;
  } else if ((align & TA_CENTER) == TA_RIGHT) {
    left -= width;
    next -= width;
  } else {
    next += width;
  }
  int64_t baseline = reference.y;
  // TA_BASELINE likewise contains the TA_BOTTOM bit.
  if ((align & TA_BASELINE) == TA_BASELINE) {
    // on the baseline already
  } else if ((align & TA_BASELINE) == TA_BOTTOM) {
    baseline -= tm.tmDescent;
  } else {
    // By default y is the top of the text: with y = 50 and an ascent of 11 the baseline is 61.
    baseline += tm.tmAscent;
  }
  // The next position keeps the reference y, not the baseline, so successive calls stay on one
  // line.
  return {{Clamp32(left), Clamp32(baseline)}, {Clamp32(next), reference.y}};
}

// What a drawing call adds to its text. The pointers are borrowed for the length of the call, and
// both may be null.
struct Output {
  int32_t x;
  int32_t y;
  UINT options;
  const RECT* rect;
  const int32_t* advances;
};

BOOL DrawRun(GdiCall& call, DcObj& dc, const Output& out, std::u16string text) {
  const fonts::FontModel font = gdi::FontOf(dc);
  gdi::TextRun run = gdi::MeasuredRun(font, std::move(text));
  // The caller's advances replace the measured ones before placing, so centring and right
  // alignment use the spacing actually drawn. There must be one for each unit of text.
  if (out.advances) std::copy(out.advances, out.advances + run.text.size(), run.advances.begin());
  const Placement place = Place(dc, fonts::MetricsOf(font), out.x, out.y, gdi::RunWidth(run));
  if (dc.state.textAlign & TA_UPDATECP) dc.state.position = place.nextPosition;
  std::optional<RECT> clip;
  if (out.rect) {
    // The rectangle has an effect only through the two options below; the clip is kept in device
    // coordinates, as PaintRun gets its position in them too.
    const RECT area = gdi::ToDevice(dc, *out.rect);
    // Painted before the run, or it would cover the text.
    if (out.options & ETO_OPAQUE) gdi::PaintBackground(dc, area);
    if (out.options & ETO_CLIPPED) clip = area;
  }
  // Alignment was worked out in logical units, so the conversion to device units comes last.
  const POINT device = gdi::ToDevice(dc, place.start.x, place.start.y);
  gdi::PaintRun(dc, font, device.x, device.y, run, clip);
  return call.Answer(1);
}

template <typename Char>
BOOL TextOut(const char* name, HDC dc, int32_t x, int32_t y, const Char* text, int32_t count) {
  GdiCall call(name, {LogValue(dc), x, y, count});
  DcObj* context = gdi::ResolveCanvas(call, dc.value);
  if (!context || !ValidText(text, count)) return call.Answer(0);
  gdi::LogChars(call, text, count);
  return DrawRun(call, *context, {x, y, 0, nullptr, nullptr}, WideOf(text, count));
}

template <typename Char>
BOOL ExtTextOut(const char* name, HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect,
                const Char* text, UINT count, const int32_t* advances) {
  // A missing rectangle is logged as four zeros, so the characters start at argument 9 either way.
  const RECT r = rect ? *rect : RECT{};
  GdiCall call(name, {LogValue(dc), x, y, options, r.left, r.top, r.right, r.bottom, count});
  DcObj* context = gdi::ResolveCanvas(call, dc.value);
  if (!context || !ValidText(text, count)) return call.Answer(0);
  // Cannot lose anything, because ValidText has limited the count.
  const auto length = static_cast<int32_t>(count);
  gdi::LogChars(call, text, length);
  // Advances follow the characters, where LoggedAdvances looks for them; without any, nothing is
  // added.
  for (int32_t i = 0; advances && i < length; ++i) call.AppendArg(advances[i]);
  return DrawRun(call, *context, {x, y, options, rect, advances}, WideOf(text, length));
}

/// Where the characters of a logged text call start.
const std::map<std::string, size_t>& CharsStart() {
  // Each number is how many arguments the call logs before its characters, the last of them being
  // the character count. Adding an argument to one of these calls means changing its number here.
  static const std::map<std::string, size_t> starts = {
      {"TextOutA", 4},
      {"TextOutW", 4},
      {"ExtTextOutA", 9},
      {"ExtTextOutW", 9},
      {"GetTextExtentPoint32A", 2},
      {"GetTextExtentPoint32W", 2},
      {"GetTextExtentPointA", 2},
      {"GetTextExtentExPointA", 3},
      {"GetTextExtentExPointW", 3},
      {"DrawTextExA", 7},
      {"CreateFontIndirectA", 14},
      {"CreateDCA", 1},
      {"CreateICA", 1},
  };
  return starts;
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  const LOGFONTA f = font ? *font : LOGFONTA{};
  // The length is bounded by the field, so a face name that fills it without a terminator is not
  // read past its end.
  const auto faceLength = static_cast<int32_t>(strnlen(f.lfFaceName, sizeof f.lfFaceName));
  GdiCall call("CreateFontIndirectA",
               {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight, f.lfItalic,
                f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                f.lfQuality, f.lfPitchAndFamily, faceLength});
  gdi::LogChars(call, f.lfFaceName, faceLength);
  // Comes after the logging, so a refused creation still shows its arguments; a null font shows
  // zeros.
  if (call.Injected() || !font) return call.Answer(HFONT());
  auto object = std::make_unique<gdi::FontObj>();
  object->logFont = *font;
  object->face.assign(f.lfFaceName, static_cast<size_t>(faceLength));
  object->height = font->lfHeight;
  // Only the low two bits hold the pitch; the family bits above them are ignored.
  object->fixedPitch = (font->lfPitchAndFamily & 0x03) == FIXED_PITCH;
  return call.Answer(HFONT(gdi::AddObject(std::move(object))));
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  GdiCall call("GetTextMetricsA", {LogValue(dc)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !metrics) return call.Answer(0);
  *metrics = fonts::MetricsOf(gdi::FontOf(*context));
  return call.Answer(1);
}

// Takes the same metrics as the narrow call and converts the four character fields to Unicode. The
// values are listed by position, so their order must match the members of TEXTMETRICW.
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  GdiCall call("GetTextMetricsW", {LogValue(dc)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !metrics) return call.Answer(0);
  const TEXTMETRICA m = fonts::MetricsOf(gdi::FontOf(*context));
  *metrics = {m.tmHeight,
              m.tmAscent,
              m.tmDescent,
              m.tmInternalLeading,
              m.tmExternalLeading,
              m.tmAveCharWidth,
              m.tmMaxCharWidth,
              m.tmWeight,
              m.tmOverhang,
              m.tmDigitizedAspectX,
              m.tmDigitizedAspectY,
              Cp1252ToUnicode(m.tmFirstChar),
              Cp1252ToUnicode(m.tmLastChar),
              Cp1252ToUnicode(m.tmDefaultChar),
              Cp1252ToUnicode(m.tmBreakChar),
              m.tmItalic,
              m.tmUnderlined,
              m.tmStruckOut,
              m.tmPitchAndFamily,
              m.tmCharSet};
  return call.Answer(1);
}

// The name passed on is what the log records, and LoggedText finds the characters by it.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int32_t count, SIZE* size) {
  return Extent("GetTextExtentPoint32A", dc, text, count, size);
}

BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int32_t count, SIZE* size) {
  return Extent("GetTextExtentPoint32W", dc, text, count, size);
}

// Measures exactly as GetTextExtentPoint32A does; only the logged name differs.
BOOL GetTextExtentPointA(HDC dc, const char* text, int32_t count, SIZE* size) {
  return Extent("GetTextExtentPointA", dc, text, count, size);
}

BOOL GetTextExtentExPointA(HDC dc, const char* text, int32_t count, int32_t maxExtent, int32_t* fit,
                           int32_t* positions, SIZE* size) {
  return ExtentEx("GetTextExtentExPointA", dc, text, count, maxExtent, fit, positions, size);
}

BOOL GetTextExtentExPointW(HDC dc, const char16_t* text, int32_t count, int32_t maxExtent,
                           int32_t* fit, int32_t* positions, SIZE* size) {
  return ExtentEx("GetTextExtentExPointW", dc, text, count, maxExtent, fit, positions, size);
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, int32_t* widths) {
  return CharWidths<char>("GetCharWidth32A", dc, first, last, widths);
}

BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, int32_t* widths) {
  return CharWidths<char16_t>("GetCharWidth32W", dc, first, last, widths);
}

BOOL TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t count) {
  return TextOut("TextOutA", dc, x, y, text, count);
}

BOOL TextOutW(HDC dc, int32_t x, int32_t y, const char16_t* text, int32_t count) {
  return TextOut("TextOutW", dc, x, y, text, count);
}

BOOL ExtTextOutA(HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect, const char* text,
                 UINT count, const int32_t* advances) {
  return ExtTextOut("ExtTextOutA", dc, x, y, options, rect, text, count, advances);
}

BOOL ExtTextOutW(HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect, const char16_t* text,
                 UINT count, const int32_t* advances) {
  return ExtTextOut("ExtTextOutW", dc, x, y, options, rect, text, count, advances);
}

namespace hooks {

// Rebuilds the text of a logged call. For TextOutA with arguments dc, 10, 20, 2, 72, 105 the
// characters start at 4, the count before them is 2, and the result is "Hi".
std::u16string LoggedText(const GdiCallEntry& entry) {
  auto it = CharsStart().find(entry.name);
  if (it == CharsStart().end() || entry.args.size() < it->second) return {};
  const size_t start = it->second;
  const auto count = static_cast<size_t>(std::max<int64_t>(0, entry.args[start - 1]));
  // A refused call logged a count but no characters, so the end is held to the arguments present
  // and the text comes out empty.
  const size_t end = std::min(entry.args.size(), start + count);
  // The closing letter of the name tells whether the units are code page 1252 bytes or UTF-16.
  const bool narrow = entry.name.back() == 'A';
  std::u16string text;
  for (size_t i = start; i < end; ++i) {
    const int64_t unit = entry.args[i];
    text.push_back(narrow ? Cp1252ToUnicode(static_cast<uint8_t>(unit))
                          : static_cast<char16_t>(unit));
  }
  return text;
}

std::vector<int32_t> LoggedAdvances(const GdiCallEntry& entry) {
  constexpr size_t kExtTextOutChars = 9;
  if (entry.name != "ExtTextOutA" && entry.name != "ExtTextOutW") return {};
  if (entry.args.size() < kExtTextOutChars) return {};
  const auto count = static_cast<size_t>(entry.args[kExtTextOutChars - 1]);
  // A call without advances logged only its characters after the count, so it gives an empty list.
  // With a count of 2, characters are at 9 and 10, advances at 11 and 12, and 13 arguments are
  // needed.
  if (entry.args.size() < kExtTextOutChars + 2 * count) return {};
  std::vector<int32_t> advances;
  for (size_t i = kExtTextOutChars + count; i < kExtTextOutChars + 2 * count; ++i)
    advances.push_back(static_cast<int32_t>(entry.args[i]));
  return advances;
}

}  // namespace hooks
}  // namespace w32
