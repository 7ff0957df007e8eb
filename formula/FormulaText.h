#pragma once

#include <cstdint>

class CompiledFormula;
class FormulaFunctionList;
class VString;
struct FormulaRef;

// Turning a compiled formula back into the text the compiler reads: in A1
// syntax for the cell editor and the display, in the R1C1 exchange syntax
// for exchange files. What is written in A1 syntax compiles back to the
// same tokens.

/// The character as it is typed: the package's character map read
/// backwards (every character unchanged without a map).
char16_t UntranslateFormulaChar(char16_t character);

/// Appends a number as formula text writes it: the general notation, or in
/// full where that would take an exponent, which the lexer does not read.
/// exchange writes "." as the decimal separator, else the locale's.
void AppendNumberLiteral(VString& out, double value, bool exchange);

/// Appends one reference of a formula in the cell (column, row). The two
/// table rows are the first and last row of the area's table link (0 when
/// there is none). A deleted reference, and one that names no cell of the
/// sheet, is written "#REF!".
void WriteFormulaReference(VString& out, const FormulaRef& reference, int32_t column, int32_t row,
                           int32_t tableFirstRow, int32_t tableLastRow, bool exchange);

/// Replaces out by the formula's text; list names the built-in functions
/// that have no English name, or all of them in A1 syntax. Empty, and
/// false, for an image that cannot be walked to its 0 word.
bool WriteCompiledFormulaText(VString& out, const CompiledFormula& formula, int32_t column,
                              int32_t row, int32_t tableFirstRow, int32_t tableLastRow,
                              bool exchange, const FormulaFunctionList& list);
