#pragma once

#include "platform/core/NumberedTable.h"

namespace standin {

/// Kinds of platform objects known by a 32-bit handle number. One table serves
/// the porting layer and Win32 alike, so a porting-layer handle is the number
/// of a moveable global-memory block.
enum class HandleKind : uint16_t {
  GlobalBlock = 1,
  FileMapping = 2,
  Mutex = 3,
  RegistryKey = 4,
  Module = 5,
  ModuleResource = 6,
  ModuleResourceData = 7,
  // --- Text-edit records ---
  TextEditRecord = 8,
  // --- Open files ---
  File = 9,
  FileSearch = 10,
};

using HandleTable = NumberedTable<HandleKind>;

/// The process-wide table of the platform library.
HandleTable& Handles();

}  // namespace standin
