#pragma once

#include <string>

class VString;

/// The key an area name is kept under: two names get the same key exactly
/// when VString::Compare with kCompareLiteral (case-blind, the wildcard an
/// ordinary character) finds them equal. The text up to its first 0, each
/// character folded as the comparison folds it: codes up to 192 by their
/// weights (a to z as A to Z), the others as the locale comparison folds
/// width, kana type and case. A null name has a key of its own.
std::u16string AreaNameKey(VString& name);

/// One character as AreaNameKey folds it.
char16_t FoldAreaNameCharacter(char16_t code);
