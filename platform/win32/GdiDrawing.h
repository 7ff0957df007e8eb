#pragma once

#include <cstdint>

#include "platform/win32/Brushes.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Pens.h"
#include "platform/win32/Regions.h"

// Lines, shapes and region painting of the GDI stand-in, into the bitmap
// selected into the device context. Coordinates are logical (see Gdi.h);
// every pixel drawn is clipped to the clip region and the bitmap. A device
// coordinate beyond GDI's 28-bit space (+-0x07FFFFFF) fails the call, and
// Ellipse and RoundRect take boxes up to 32767 wide and high (as the region
// calls do). Pens and
// brushes mix with the pixels by the device context's ROP2 mode; FillRect and
// InvertRect do not.
//
// Edge rules, as GDI draws:
// - A line covers the pixels of Bresenham's walk from its start up to, not
//   including, its end point (pens of width 1 or less).
// - The stand-in's own rule, which no description of GDI states: a thin pen
//   stroking a path (StrokePath) leaves out each figure's end pixel too, as
//   LineTo does. The port strokes its lines as paths and moves the end point
//   one pixel on itself where its drawing model reaches the end; it relies on
//   a path and LineTo covering the same pixels, so that a line ends where the
//   model says however it was drawn.
// - Rectangle, Ellipse and RoundRect with the null pen fill the shape of the
//   box less its right column and bottom row: Rectangle(0, 0, 10, 10) fills
//   pixels 0..8. With a pen of width 1 the outline lies inside the box (pixels
//   0..9) and the brush fills what is inside the outline.
// - A wider pen is centred on that one-pixel outline, its odd pixel going
//   inward: width w reaches (w - 1) / 2 pixels outside the box.
// - Polygon fills the pixels whose centres lie inside it (as
//   CreatePolygonRgn) and outlines it through its vertices.
// - FillRect, InvertRect and the regions cover [left, right) x [top, bottom).
// Each shape lays down every pixel once: the outline, and the inside less the
// outline, so mixes such as R2_XORPEN apply once per pixel.
//
// The call log of a drawing call holds its arguments as given (a point list
// as the count, then each point's x and y) and, in GdiCallEntry::pen and
// ::brush, the pen and brush it drew with.
namespace w32 {

using LPARAM = intptr_t;
/// Called by LineDDA for each point of a line.
using LINEDDAPROC = void (*)(int32_t x, int32_t y, LPARAM data);

/// Sets the current position; the previous one in `previous` when given.
BOOL MoveToEx(HDC dc, int32_t x, int32_t y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
/// Draws from the current position to (x, y) with the selected pen and moves
/// the current position there. Inside a path, adds the segment instead.
BOOL LineTo(HDC dc, int32_t x, int32_t y);
/// Joined lines through the points; the current position stays. Inside a
/// path, adds them as a figure.
BOOL Polyline(HDC dc, const POINT* points, int32_t count);

BOOL Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
BOOL Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
/// Corners rounded by an ellipse of cornerWidth x cornerHeight.
BOOL RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
               int32_t cornerWidth, int32_t cornerHeight);
/// Filled by the polygon fill mode (ALTERNATE unless set), closed from the
/// last point to the first. FALSE for fewer than 2 points.
BOOL Polygon(HDC dc, const POINT* points, int32_t count);
/// ALTERNATE or WINDING; the previous mode, 0 for another value.
int32_t SetPolyFillMode(HDC dc, int32_t mode);
int32_t GetPolyFillMode(HDC dc);

/// Opens a path, dropping any earlier one: MoveToEx, LineTo and Polyline
/// then add figures of straight segments instead of drawing.
BOOL BeginPath(HDC dc);
/// Closes the path for StrokePath. FALSE without an open path.
BOOL EndPath(HDC dc);
/// Drops an open or closed path.
BOOL AbortPath(HDC dc);
/// Draws the closed path with the selected pen and drops it: each figure as
/// joined lines, a wide geometric pen with its end caps and joins. A thin
/// pen leaves out the figure's end pixel (the stand-in's rule, see above).
/// FALSE without a closed path.
BOOL StrokePath(HDC dc);

/// Calls `proc` for each point of the line's walk (the pixels LineTo would
/// draw), the end point excluded. The walk moves one pixel a step along the
/// longer axis and takes the nearest pixel on the other, an exact half
/// rounding back toward the start. Called outside GDI's lock, so `proc` may
/// draw.
BOOL LineDDA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, LINEDDAPROC proc, LPARAM data);

/// Fills the rectangle with the brush, copying (the mix mode is not used).
/// A rectangle with its edges reversed is empty. A system colour number in
/// place of a brush is not supported: it is refused as an invalid handle.
int32_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
/// Inverts every pixel of the rectangle, whatever the mix mode.
BOOL InvertRect(HDC dc, const RECT* rect);
/// Fills the region (logical coordinates) with the selected brush.
BOOL PaintRgn(HDC dc, HRGN region);
/// Fills the region with `brush`.
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
/// Paints the region's border with `brush`: the pixels of the region that
/// lie less than `width` columns or `height` rows from its outside.
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int32_t width, int32_t height);
/// Inverts every pixel of the region, whatever the mix mode.
BOOL InvertRgn(HDC dc, HRGN region);

}  // namespace w32
