#pragma once

// How a failing test prints a cell rectangle. Included by tests only; it
// stays in the global namespace beside CellRect, where argument lookup
// finds it.

#include <ostream>

#include "cells/CellRect.h"

inline void PrintTo(const CellRect& r, std::ostream* out) {
  *out << "(" << r.firstColumn << ", " << r.firstRow << ", " << r.lastColumn << ", " << r.lastRow
       << ")";
}
