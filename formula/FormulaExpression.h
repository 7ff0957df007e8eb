#pragma once

#include <cstdint>
#include <vector>

// The expression parser: the compiler's second pass. It reads the token
// list through the start word of each token (positions[0] is the formula
// kind word), builds a tree by operator precedence with two stacks, checks
// its structure and writes the postfix program that ends with -1000. The
// tree lives for one compilation only.

/// Thrown inside the parser with the syntax error's code.
struct FormulaSyntaxError {
  int16_t code;
};

/// The program of the token list into program; on a syntax error the
/// error's code and false.
bool BuildFormulaProgram(const std::vector<uint16_t>& tokens, const std::vector<int32_t>& positions,
                         std::vector<int16_t>& program, int16_t& error);
