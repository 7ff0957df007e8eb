#pragma once

#include <cstdint>

#include "platform/win32/Brushes.h"
#include "platform/win32/GdiObjects.h"

// Pens of the GDI stand-in. A cosmetic pen (CreatePen up to width 1, or
// ExtCreatePen without PS_GEOMETRIC) draws one pixel wide in a solid colour,
// lines by Bresenham's walk without their last point. A geometric pen draws
// its width with end caps and joins and carries a brush (solid, hatched,
// pattern or null).
//
// The stand-in's own rules:
// - A geometric pen of width 0 draws one pixel wide, like a cosmetic pen.
// - A geometric pen of width 1 draws like a cosmetic one (no caps).
// - CreatePen with a width above 1 makes a geometric pen with round caps and
//   round joins, as GDI does.
// - The dashed styles (PS_DASH ... PS_DASHDOTDOT) are kept but draw solid:
//   nothing here draws dashed lines.
// - PS_INSIDEFRAME keeps a wide outline of Rectangle, Ellipse and RoundRect
//   inside the box; elsewhere it draws as PS_SOLID.
// - Mitre joins fall back to bevels beyond a mitre length of 10 half-widths,
//   GDI's default mitre limit.
namespace w32 {

// Line styles (PS_STYLE_MASK).
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT PS_STYLE_MASK = 0x0000000F;
// End caps (PS_ENDCAP_MASK).
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
// Joins (PS_JOIN_MASK).
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
// Pen types (PS_TYPE_MASK).
constexpr UINT PS_COSMETIC = 0x00000000;
constexpr UINT PS_GEOMETRIC = 0x00010000;
constexpr UINT PS_TYPE_MASK = 0x000F0000;

/// Null for an unknown style. Width 0 or 1 gives a cosmetic pen; a larger
/// width a geometric one with round caps and joins.
HPEN CreatePen(int32_t style, int32_t width, COLORREF color);
/// PS_GEOMETRIC pens take any brush of `brush` (a BS_PATTERN bitmap is
/// copied, so it may be deleted at once) and a width of 0 or more; cosmetic
/// pens need width 1 and BS_SOLID. User styles (`styleCount`, `styles`) are
/// not supported: they must be 0 and null. Null on a bad argument
/// (ERROR_INVALID_PARAMETER).
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles);

}  // namespace w32
