#pragma once

#include <cstdint>

class VString;

/// Sets the string to the column's letters, bijective base 26 (1 A, 26 Z,
/// 27 AA, 703 AAA) as Windows-character-set text; 0 or less gives the empty
/// string.
void ColumnLetters(VString& string, int32_t column);

/// The column the letters name, upper or lower case; 0 for the empty text,
/// for any other character and for letters past column 2147483647.
int32_t ColumnNumber(VString& string);

/// Reads a reference such as "B12": letters for the column, then decimal
/// digits for the row (row 0 when there are none). False when a digit comes
/// before any letter, a letter follows a digit, another character occurs or
/// a number passes 2147483647; column and row are then left as they were.
bool ParseCellReference(VString& string, int32_t& column, int32_t& row);
