#pragma once

#include <cstdint>

class VString;

/// Sets the string to the column's letters, bijective base 26 (1 A, 26 Z,
/// 27 AA, 703 AAA) as Windows-character-set text; 0 or less gives the empty
/// string.
void ColumnLetters(VString& string, int32_t column);
