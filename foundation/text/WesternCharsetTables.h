#pragma once

#include "platform/tbport/MacCharset.h"

// The built-in western tables between the Mac and the Windows character sets,
// for bytes 128 to 255. The porting layer owns the one copy of the data: the
// plug-in, the resource compiler and the layer's text drawing all pair the
// bytes the same way, so the plug-in reads back every text as it was written
// and shows it with the glyphs it was written with.

using tbport::kMacToWindows;
using tbport::kWindowsToMac;
