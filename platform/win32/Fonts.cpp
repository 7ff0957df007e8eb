/*
 * Keeps the process-wide table of font faces and enumerates it through a caller's callback. An
 * enumeration first copies the matching faces and styles into a list while the GDI lock is held,
 * then releases the lock and passes the entries on one by one. The hooks edit the same table and
 * FindFace copies an entry out of it, each under that lock. Edits made during an enumeration
 * therefore do not affect the list already taken.
 */
#include "platform/win32/Fonts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/GdiPrivate.h"

namespace w32 {
namespace {

using hooks::FontFace;

// The name becomes elfStyle and the suffix of the full name; Describe treats "Regular" specially.
struct Style {
  const char* name;
  int32_t weight;
  bool italic;
};

// This is the order in which the callback receives the styles of a family.
constexpr Style kTrueTypeStyles[] = {
    {"Regular", FW_NORMAL, false},
    {"Bold", FW_BOLD, false},
    {"Italic", FW_NORMAL, true},
    {"Bold Italic", FW_BOLD, true},
};
constexpr Style kSingleStyle[] = {{"Regular", FW_NORMAL, false}};

// Builds a new vector on each call, so ResetFontFaces gets an unedited table. The initializers are
// positional, and ellipsisUnits keeps its default of 16.
std::vector<FontFace> FixedFaces() {
  return {
      {"Times New Roman", ANSI_CHARSET, OUT_STROKE_PRECIS, VARIABLE_PITCH | FF_ROMAN,
       TRUETYPE_FONTTYPE},
      {"Arial", ANSI_CHARSET, OUT_STROKE_PRECIS, VARIABLE_PITCH | FF_SWISS, TRUETYPE_FONTTYPE},
      {"Wingdings", SYMBOL_CHARSET, OUT_STROKE_PRECIS, VARIABLE_PITCH | FF_DONTCARE,
       TRUETYPE_FONTTYPE},
      {"Courier New", ANSI_CHARSET, OUT_STROKE_PRECIS, FIXED_PITCH | FF_MODERN, TRUETYPE_FONTTYPE},
      {"MS Sans Serif", ANSI_CHARSET, OUT_STRING_PRECIS, VARIABLE_PITCH | FF_SWISS,
       RASTER_FONTTYPE},
      {"Symbol", SYMBOL_CHARSET, OUT_STROKE_PRECIS, VARIABLE_PITCH | FF_ROMAN, TRUETYPE_FONTTYPE},
  };
}

// Takes no lock itself: callers must hold gdi::Mutex() for as long as they use the reference.
std::vector<FontFace>& Faces() {
  static std::vector<FontFace> faces = FixedFaces();
  return faces;
}

// Folds ASCII letters only, independent of the locale. The size test comes first because
// std::equal would otherwise read past the end of a shorter b.
bool SameName(const std::string& a, const std::string& b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

/// Copies at most size - 1 bytes and ends them with 0.
void CopyText(const std::string& text, char* out, size_t size) {
  // The size must be at least 1, or size - 1 wraps around. A 40-byte name in a 32-byte field keeps
  // min(40, 31) = 31 bytes.
  const size_t count = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), count);
  out[count] = 0;
}

ENUMLOGFONTA Describe(const FontFace& face, const Style& style) {
  ENUMLOGFONTA font{};
  LOGFONTA& logical = font.elfLogFont;
  logical.lfWeight = style.weight;
  logical.lfItalic = style.italic ? 1 : 0;
  logical.lfCharSet = face.charSet;
  logical.lfOutPrecision = face.outPrecision;
  logical.lfPitchAndFamily = face.pitchAndFamily;
  CopyText(face.name, logical.lfFaceName, sizeof logical.lfFaceName);
  const std::string styleName = style.name;
  // A regular style uses the bare face name, "Arial", while others append theirs, as in "Arial
  // Bold".
  const std::string fullName = styleName == "Regular" ? face.name : face.name + " " + styleName;
  CopyText(fullName, reinterpret_cast<char*>(font.elfFullName), sizeof font.elfFullName);
  CopyText(styleName, reinterpret_cast<char*>(font.elfStyle), sizeof font.elfStyle);
  return font;
}

TEXTMETRICA Measure(const ENUMLOGFONTA& font) {
  TEXTMETRICA metrics{};
  metrics.tmWeight = font.elfLogFont.lfWeight;
  metrics.tmItalic = font.elfLogFont.lfItalic;
  metrics.tmCharSet = font.elfLogFont.lfCharSet;
  metrics.tmPitchAndFamily = font.elfLogFont.lfPitchAndFamily;
  return metrics;
}

/// The face a printer offers besides the screen's.
FontFace PrinterFace() {
  return {hooks::kPrinterFontFace, ANSI_CHARSET, OUT_STROKE_PRECIS, VARIABLE_PITCH | FF_SWISS,
          TRUETYPE_FONTTYPE};
}

// A context without capabilities of its own follows the process-wide ones and counts as a screen
// here.
bool IsPrinterContext(const gdi::DcObj& dc) {
  return dc.deviceCaps && dc.deviceCaps->technology == DT_RASPRINTER;
}

/// The fonts one enumeration hands over, in order.
std::vector<std::pair<ENUMLOGFONTA, DWORD>> Listing(const char* family, bool printer) {
  std::vector<std::pair<ENUMLOGFONTA, DWORD>> fonts;
  // A copy, so that the printer's face can be appended for this listing without entering the
  // shared table.
  std::vector<FontFace> faces = Faces();
  if (printer) faces.push_back(PrinterFace());
  for (const FontFace& face : faces) {
    if (!family) {
      fonts.emplace_back(Describe(face, kSingleStyle[0]), face.fontType);
      continue;
    }
    // A family that matches nothing leaves the list empty, which the caller reports as 1, not as a
    // failure.
    if (!SameName(face.name, family)) continue;
    if (face.fontType == TRUETYPE_FONTTYPE) {
      for (const Style& style : kTrueTypeStyles)
        fonts.emplace_back(Describe(face, style), face.fontType);
    } else {
      fonts.emplace_back(Describe(face, kSingleStyle[0]), face.fontType);
    }
  }
  return fonts;
}

}  // namespace

int32_t EnumFontFamiliesA(HDC dc, const char* family, FONTENUMPROCA callback, LPARAM param) {
  // Declared outside the block so the list outlives the GdiCall, whose scope ends before the first
  // callback.
  std::vector<std::pair<ENUMLOGFONTA, DWORD>> fonts;
  {
    gdi::GdiCall call("EnumFontFamiliesA", {gdi::LogValue(dc)});
    if (call.Injected()) return call.Answer(0);
    const gdi::DcObj* context = gdi::Resolve<gdi::DcObj>(call, dc.value);
    if (!context) return call.Answer(0);
    if (!callback) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return call.Answer(0);
    }
    fonts = Listing(family, IsPrinterContext(*context));
    call.Answer(1);
  }
  // Called without the GDI lock: the callback is the caller's code.
  int32_t answer = 1;
  // The callback may change the face table, since this loop walks its own list. The pointers it
  // receives are good only during the call: metrics ends with each turn and the list with the
  // function.
  for (const auto& [font, type] : fonts) {
    const TEXTMETRICA metrics = Measure(font);
    answer = callback(&font.elfLogFont, &metrics, type, param);
    if (answer == 0) break;
  }
  return answer;
}

namespace hooks {

void AddFontFace(const FontFace& face) {
  std::lock_guard lock(gdi::Mutex());
  for (FontFace& existing : Faces()) {
    if (SameName(existing.name, face.name)) {
      // Replacing in place keeps the face's position in the enumeration but adopts the new
      // spelling of its name.
      existing = face;
      return;
    }
  }
  Faces().push_back(face);
}

void RemoveFontFace(const std::string& name) {
  std::lock_guard lock(gdi::Mutex());
  // A name that is not in the table is no error; nothing is erased.
  std::erase_if(Faces(), [&](const FontFace& face) { return SameName(face.name, name); });
}

void ResetFontFaces() {
  std::lock_guard lock(gdi::Mutex());
  Faces() = FixedFaces();
}

}  // namespace hooks

namespace fonts {

// Returns a copy, so the result stays valid after the lock is released and the table changes.
std::optional<hooks::FontFace> FindFace(const std::string& name) {
  std::lock_guard lock(gdi::Mutex());
  for (const FontFace& face : Faces())
    if (SameName(face.name, name)) return face;
  return std::nullopt;
}

}  // namespace fonts
}  // namespace w32
