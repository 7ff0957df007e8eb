#pragma once

#include <cstdint>

// The stand-in's own bitmap font: a 5 x 9 design for the printable ASCII
// characters and the ellipsis. Rows 0-6 stand above the baseline (row 6
// sits on it), rows 7 and 8 hang below for descenders. Accented Latin
// letters fold to their base letter and typographic quotes and dashes to
// their ASCII forms; any other character has no design and is drawn as a
// hollow box.
namespace w32::glyphs {

constexpr int32_t kColumns = 5;
constexpr int32_t kRows = 9;
constexpr int32_t kRowsAboveBaseline = 7;

/// One design: a row of kColumns bits per entry, bit 4 the leftmost column.
struct Glyph {
  uint8_t rows[kRows];
};

/// The ASCII character a Latin letter, quote or dash is drawn and measured
/// as; other characters unchanged.
char16_t Fold(char16_t ch);
/// The design of a character after folding; null when there is none.
const Glyph* GlyphOf(char16_t ch);
/// The first and last columns with ink; false for a blank design.
bool InkColumns(const Glyph& glyph, int32_t* first, int32_t* last);

}  // namespace w32::glyphs
