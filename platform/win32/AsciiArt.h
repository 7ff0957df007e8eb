#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/GdiObjects.h"

namespace w32 {

/// A small area of a device context as text, for failure messages: one line
/// per row, one character per pixel from the legend, '?' for any other
/// colour and ' ' where GetPixel answers nothing (outside the bitmap or the
/// clip region).
std::string AsciiArt(HDC dc, const RECT& area, const std::vector<std::pair<COLORREF, char>>& legend);

}  // namespace w32
