/*
 * Clones a buffer-backed Windows string; only this needs the handle string.
 */
#include "foundation/strings/VWinStr.h"

#include "foundation/strings/VHandleString.h"

VValue* VWinStr::Clone() { return NewOwningCopy<VWinStr255, VWinHandleString>(*this); }
