/*
 * Reads the system selection colour at each call and widens it for the toolbox; a null argument is
 * ignored.
 */
#include "platform/tbport/Highlight.h"

#include "platform/win32/SystemColors.h"

namespace tbport {
namespace {

// Maps the full range exactly: 255 x 257 = 65535, and 0 stays 0.
constexpr uint16_t kWiden = 257;

}  // namespace

void LMGetHiliteRGB(ToolboxRgbColor* color) {
  if (!color) return;
  const w32::COLORREF highlight = w32::GetSysColor(w32::COLOR_HIGHLIGHT);
  color->red = static_cast<uint16_t>(w32::GetRValue(highlight) * kWiden);
  color->green = static_cast<uint16_t>(w32::GetGValue(highlight) * kWiden);
  color->blue = static_cast<uint16_t>(w32::GetBValue(highlight) * kWiden);
}

}  // namespace tbport
