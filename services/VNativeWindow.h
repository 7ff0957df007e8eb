#pragma once

#include "platform/win32/Windows.h"

class VRectShape;

/// Marks the shape's rectangle of the window's client area for update, or
/// takes it off the update region when `validate`; the whole client area
/// without a shape.
void InvalidateWindowRect(w32::HWND window, const VRectShape* rect, bool validate);
