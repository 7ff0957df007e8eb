#pragma once

#include "platform/tbport/ToolboxTypes.h"

// The system role's highlight colour. The layer answers the Windows
// selection colour (COLOR_HIGHLIGHT of the system colours), each 8-bit
// component widened to 16 bits (c x 257), so it follows the system colour
// settings (tests change it through the Win32 stand-in's system colours).
namespace tbport {

/// The colour the system highlights selected text with.
void LMGetHiliteRGB(ToolboxRgbColor* color);

}  // namespace tbport
