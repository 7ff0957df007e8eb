#pragma once

#include <cstdint>
#include <string_view>

// The font numbers of the porting layer. Numbers are given to the GDI
// stand-in's faces: 0 the system face (its raster sans-serif face), 1 the
// application face (its sans-serif TrueType face), then its other faces in
// table order, then faces added later, numbered when first seen. A number
// keeps its face for the run, even when the face leaves the table.
namespace tbport {

/// The face name of a font number as a counted text: a length byte and the
/// name in the Windows character set. An unknown number gives length 0.
/// The buffer holds 256 bytes.
void GetFontName(int16_t familyId, uint8_t* name);
/// The font number of a face name (Windows character set, ASCII case
/// ignored). A face of the GDI stand-in's table not numbered yet gets the
/// next number; a name that is no face there and never was answers 0.
int16_t GetFontNumber(std::string_view name);

/// Controls of the stand-in, for tests.
namespace hooks {

/// How many times GetFontName was asked since the last reset.
int32_t FontNameRequestCount();
/// Forgets every number given and the request count.
void ResetFontNumbers();

}  // namespace hooks
}  // namespace tbport
