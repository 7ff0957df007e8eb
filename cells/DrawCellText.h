#pragma once

#include <cstdint>

class CellArea;
class CellAttributes;
class VGraphicsPort;
class VString;

/// Draws a cell's display text in the rectangle with the alignment group's
/// horizontal and vertical alignment and rotation. A text that does not fit
/// is clipped, runs over into empty neighbours of a sheet cell, or, for a
/// value that is not text in a Talo area, becomes a cross in the grid colour.
/// The port's font must already be set; valueKind picks the standard
/// horizontal alignment.
void DrawCellText(const CellAttributes& alignment, CellArea& area, int32_t column, int32_t row,
                  VGraphicsPort& port, VString& text, int32_t valueKind, int32_t left, int32_t top,
                  int32_t width, int32_t height);
