#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"

// Brushes of the GDI stand-in. A brush lays down one of: nothing (BS_NULL),
// one colour (BS_SOLID), an 8 x 8 hatch of lines in its colour (BS_HATCHED),
// or a tiled bitmap (BS_PATTERN). Hatch and pattern cells are aligned to the
// device's (0, 0).
//
// Hatches, one 8 x 8 cell, row y and column x counted from the cell's top
// left (the stand-in's own layout):
//   HS_HORIZONTAL  row 0            HS_VERTICAL   column 0
//   HS_CROSS       row 0, column 0  HS_FDIAGONAL  x == y   (like "\")
//   HS_BDIAGONAL   x + y == 7 (like "/")   HS_DIAGCROSS  both diagonals
// The lines take the brush's colour; the gaps take the device context's
// background colour when the background mode is OPAQUE and are left alone
// when it is TRANSPARENT.
//
// A pattern brush made from a monochrome (1 bit per pixel) bitmap paints
// clear (0) bits in the device context's text colour and set (1) bits in its
// background colour, whatever the mode. A colour bitmap paints its pixels.
namespace w32 {

// LOGBRUSH styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;

// Hatch styles.
constexpr int32_t HS_HORIZONTAL = 0;
constexpr int32_t HS_VERTICAL = 1;
constexpr int32_t HS_FDIAGONAL = 2;
constexpr int32_t HS_BDIAGONAL = 3;
constexpr int32_t HS_CROSS = 4;
constexpr int32_t HS_DIAGCROSS = 5;

struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  /// The HS_ style for BS_HATCHED; the HBITMAP's number for BS_PATTERN.
  uintptr_t lbHatch = 0;
};

HBRUSH CreateSolidBrush(COLORREF color);
/// Null for a style outside HS_HORIZONTAL..HS_DIAGCROSS.
HBRUSH CreateHatchBrush(int32_t style, COLORREF color);
/// Keeps a copy of the bitmap's pixels: the bitmap may be deleted at once.
/// Null for an invalid bitmap.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
/// BS_SOLID, BS_NULL, BS_HATCHED or BS_PATTERN; null for anything else.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

}  // namespace w32
