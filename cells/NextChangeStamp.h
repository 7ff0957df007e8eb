#pragma once

#include <cstdint>

/// Adds 1 to the process-wide change stamp and answers it; the first stamp
/// is 1. One stamp marks one wave of change notices, so that a content
/// reached twice in a wave handles it once. 64 bits, so the counter never
/// wraps onto a stamp a content still remembers.
int64_t NextChangeStamp();
