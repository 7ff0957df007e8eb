#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"

class VResourceFile;
class VString;

/// A window's dock configuration: a resource set (the 'SERV' format, kept
/// in one memory handle) holding copies of the resources the window's bars,
/// commands and keys are made from, and an "XDVE" of id 0 with the version
/// of the window's 'XPRF' when the set was made. The window keeps it from
/// its load to its end; the bars write their places into it, and the whole
/// set is stored as one resource of a file, under the window's name.
///
/// 'XPRF' (after the resource layer's byte order): the version (i32 at 0),
/// the entry count (i16 at 4), then 8-byte entries from 6: a type, the
/// first id (i16; -1 for every resource of the type) and the last id. A
/// count is never read past the resource's data; an 'XPRF' cut inside the
/// entries its count claims is no version of the window's, nor is an
/// "XDVE" shorter than its 4 bytes: such a set is made again.
class VDockConfiguration {
 public:
  static constexpr uint32_t kPreferencesListType = 0x58505246;  // XPRF
  static constexpr uint32_t kVersionType = 0x58445645;          // XDVE
  static constexpr uint32_t kDialogSetType = 0x444F434B;        // DOCK
  static constexpr uint32_t kDockType = 0x58444F4B;             // XDOK
  /// The types copied when the window's 'XPRF' lists none, in order.
  static constexpr int32_t kBuiltInTypeCount = 23;
  static const uint32_t kBuiltInTypes[kBuiltInTypeCount];

  /// A new set for the window of the resource id, from the file: its
  /// "DOCK" of that name as it is, or copies of what the window's 'XPRF'
  /// lists (the built-in types without entries) and the "XDVE". 0 when
  /// memory fails.
  static VMemoryHandle Assemble(VResourceFile* file, VString& name, int16_t id);
  /// Whether the set is one of the window's present resources: the file's
  /// 'XPRF' of the id and the set's "XDVE" give the same version.
  static bool IsCurrent(VResourceFile* file, VMemoryHandle set, int16_t id);
  /// Stores the set under the type and name: into the resource there is,
  /// resized in place, else as a new resource; the file is updated.
  static void Store(VResourceFile* file, uint32_t type, VString& name, VMemoryHandle set);
  /// Takes the resource of that type and name out of the file into a
  /// handle of its own; 0 when the file has none.
  static VMemoryHandle Take(VResourceFile* file, uint32_t type, VString& name);
  /// Writes the bar ids into the toolbar slots of an 'XDOK' image, in
  /// order, as far as its count and its data go; the ids equal to its
  /// menu-bar id are left out. The count itself is not changed.
  static void WriteToolbarIds(uint8_t* dock, int32_t size, const int16_t* ids, int32_t count);
};
