/*
 * Clones a buffer-backed UTF-16 string; only this needs the handle string.
 */
#include "foundation/strings/VUniStr.h"

#include "foundation/strings/VHandleString.h"

VValue* VUniStr::Clone() { return NewOwningCopy<VUniStr255, VUniHandleString>(*this); }
