#pragma once

#include <cstdint>

class VFileSystemItem;

/// Gives every user of the machine read and write access to the item's file
/// or folder on disk, and nothing more: 0, or -1 when the access cannot be
/// set (the item is missing, the system refuses, or the full path does not
/// fit the system's 999 bytes). Where the system keeps no access lists
/// there is nothing to set: 0.
int32_t MakeItemAccessible(VFileSystemItem& item);
