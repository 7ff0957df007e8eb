/*
 * Renders an area of a device context as text, one character per pixel and one newline-ended line
 * per row.
 */
#include "platform/win32/AsciiArt.h"

#include "platform/win32/Gdi.h"

namespace w32 {

std::string AsciiArt(HDC dc, const RECT& area, const std::vector<std::pair<COLORREF, char>>& legend) {
  std::string art;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      char mark = pixel == CLR_INVALID ? ' ' : '?';
      for (const auto& [color, symbol] : legend) {
        // Without a break, the last of several entries for one colour wins.
        if (color == pixel) mark = symbol;
      }
      art += mark;
    }
    art += '\n';
  }
  return art;
}

}  // namespace w32
