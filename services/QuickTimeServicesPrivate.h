#pragma once

#include <cstdint>

class VValue;

/// True when the command line holds "-s" between its second character and
/// its end or its first double quote (so a quoted program path hides what
/// follows it). Null counts as empty.
bool HasQuickTimeOffSwitch(const char* commandLine);
/// The progress text of the number (1 to 4); null when none is set.
VValue* ProgressText(int32_t number);
