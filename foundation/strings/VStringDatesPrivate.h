#pragma once

// The date and time parsers, shared by the getters and ToValue.

#include <cstdint>

#include "foundation/values/VValue.h"

class VString;

namespace string_dates {

/// The date the whole text names; the zero date when it names none.
VDateRecord ParseDate(VString& text);
/// The seconds of the time of day the text names; kNotATime otherwise.
int32_t ParseTime(VString& text);

}  // namespace string_dates
