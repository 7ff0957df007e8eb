#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/FontModel.h"
#include "platform/win32/GdiPrivate.h"
#include "platform/win32/Text.h"

// What the text entry points and DrawTextExA share.
namespace w32::gdi {

/// The LOGFONT of a font object (a stock font's from its face and height).
LOGFONTA LogFontOf(const FontObj& font);
/// The model of the font selected into the device context.
fonts::FontModel FontOf(DcObj& dc);

/// Characters with their advances; `underlined` marks characters drawn with
/// an underline of their own (a prefixed character).
struct TextRun {
  std::u16string text;
  std::vector<int32_t> advances;
  std::vector<bool> underlined;
};

/// The run with the model's advances.
TextRun MeasuredRun(const fonts::FontModel& font, std::u16string text);
/// The sum of the run's advances.
int64_t RunWidth(const TextRun& run);
/// 8-bit text read as code page 1252.
std::u16string Widen(const char* text, int32_t count);

/// Paints the run's glyphs with the first cell at device x on the device
/// baseline, in the text colour, within the visible region and `clip`
/// (device) when given; in OPAQUE mode the cells get the background
/// colour first.
void PaintRun(DcObj& dc, const fonts::FontModel& font, int32_t x, int32_t baseline,
              const TextRun& run, const std::optional<RECT>& clip);
/// Fills the device rectangle with the background colour, within the
/// visible region.
void PaintBackground(DcObj& dc, const RECT& area);

/// Logs the characters of a text call (8-bit ones as their bytes).
void LogChars(GdiCall& call, const char* text, int32_t count);
void LogChars(GdiCall& call, const char16_t* text, int32_t count);

}  // namespace w32::gdi
