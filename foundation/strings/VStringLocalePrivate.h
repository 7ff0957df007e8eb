#pragma once

// What the text conversions of strings read from the environment. Without
// an environment (before start-up, after shut-down) the United States
// settings hold, there are no AM and PM suffixes and no boolean texts.

#include <cstdint>

class VString;

namespace string_locale {

char16_t DecimalSeparator();
char16_t GroupingSeparator();
char16_t DateSeparator();
char16_t TimeSeparator();
/// A VDateOrder code.
int32_t DateOrder();
/// The suffixes, each with its leading space; null without an environment.
VString* AmSuffix();
VString* PmSuffix();
/// The year the machine's clock says it is.
int32_t CurrentYear();

/// Sets text to the environment's text for the value; false, text
/// untouched, without an environment.
bool BooleanText(VString& text, bool value);
/// 1 when the text equals the text for true, 0 when it equals the text for
/// false, -1 for anything else. Case-blind, and exact otherwise: the
/// comparison's wildcard stays off, so "@" or "T@" names neither.
int32_t MatchBooleanText(VString& text);

}  // namespace string_locale
