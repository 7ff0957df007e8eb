#pragma once

#include "platform/win32/GdiObjects.h"

namespace w32 {

/// While a point is set, GetCursorPos answers it instead of the input
/// timeline: the menu stand-in's user rests the mouse there. Null ends it.
void SetMenuLoopCursor(const POINT* point);

}  // namespace w32
