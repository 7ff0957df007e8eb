#pragma once

#include <cstdint>

struct RoutineCall;

// Packed cell references, as routines exchange cells with the host: (column
// - 1) in the high 16 bits and (row - 1) in the low 16 bits.

/// The row is taken as a signed 16-bit value, so row 0 sets every bit and
/// (0, 0) packs to -1. Computed unsigned: the same bits for cells of the
/// sheet, and no overflow for any other.
int32_t PackCellReference(int32_t column, int32_t row);
/// The low half plus 1 and the high half (arithmetically) plus 1, each as a
/// 16-bit value: -1 gives (0, 0).
void UnpackCellReference(int32_t cell, int16_t* column, int16_t* row);

/// The routines of references, colours, fonts, the palette, cell values,
/// entries and names, and the ones kept for old methods; false for other
/// numbers. Failures are thrown.
bool RunCellRoutine(RoutineCall& call);
