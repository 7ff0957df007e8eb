#pragma once

#include <cstdint>

#include "panes/menus/PaletteResource.h"

/// The entry a palette index names: ((index - 1) mod 256) + 1, the modulo
/// never negative (0 names 256, -1 names 255).
int32_t PaletteEntryOfIndex(int32_t index);
