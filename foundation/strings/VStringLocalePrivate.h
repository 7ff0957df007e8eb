#pragma once

// What the text conversions of strings make of the locale beyond what
// current_locale (foundation/strings/VLocale.h) reads.

#include <cstdint>

class VString;

namespace string_locale {

/// 1 when the text equals the text for true, 0 when it equals the text for
/// false, -1 for anything else (always without a locale). Case-blind, and
/// exact otherwise: the comparison's wildcard stays off, so "@" or "T@"
/// names neither.
int32_t MatchBooleanText(VString& text);

}  // namespace string_locale
