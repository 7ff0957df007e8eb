#pragma once

#include "platform/tbport/ToolboxTypes.h"

// What the value and field wrappers of the bridge share.

class VValue;

/// The host's Mac picture in the handle as a new picture value (the
/// caller's), through the host's conversion to an enhanced metafile; null
/// when the host cannot convert it. The handle stays the caller's.
VValue* NewPictureFromHostHandle(ToolboxHandle picture);
