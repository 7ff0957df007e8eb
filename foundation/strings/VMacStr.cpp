/*
 * The text's length decides which of two owning classes holds the clone.
 */
#include "foundation/strings/VMacStr.h"

#include "foundation/strings/VHandleString.h"

VValue* VMacStr::Clone() { return NewOwningCopy<VMacStr255, VMacHandleString>(*this); }
