#pragma once

#include <cstdint>

class VLongArray;
class VString;
class VTextArray;

// The keyed name list: "XDLN" 128 of the plug-in's resource file, a 16-bit
// count, then per entry a 32-bit key and a count-byte name in the Mac
// character set. It is read once from the file and kept; without a
// resource file there is no list.

/// The name of the first entry with the key; false, the name empty, when
/// there is none.
bool LookupListedName(int32_t key, VString& name);
/// Appends every key to keys and every name, as a new Mac string of
/// capacity 255, to names, in list order; either may be null.
void ListListedNames(VLongArray* keys, VTextArray* names);
