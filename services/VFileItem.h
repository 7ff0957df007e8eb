#pragma once

#include <cstdint>

#include "foundation/files/VFileSystemItem.h"

class VString;
class VFolderItem;

/// A file by name, with the classic Mac view of it: a four-character file
/// type and creator (0 for unknown and none). Its extension on disk comes
/// from the type through the environment's file-type map, unless the type
/// is unknown and the item keeps the extension it was named with.
class VFileItem : public VFileSystemItem {
 public:
  /// The extension is split off the path when the environment exists (and
  /// kept when the type is unknown). A type of 0 is derived from the name
  /// through the environment's file-type map, the creator then 0.
  VFileItem(VString& path, uint32_t type, uint32_t creator);
  /// From a zero-terminated path in the Windows character set.
  VFileItem(const char* path, uint32_t type, uint32_t creator);
  /// From a zero-terminated UTF-16 path.
  VFileItem(const char16_t* path, uint32_t type, uint32_t creator);
  /// From a length-prefixed path in the Mac character set.
  VFileItem(const uint8_t* path, uint32_t type, uint32_t creator);
  /// The name in the folder; a name that could leave the folder names
  /// nothing (the item is missing, 208).
  VFileItem(VFolderItem& folder, VString& name, uint32_t type, uint32_t creator);
  ~VFileItem() override = default;

  VFolderItem* GetParentFolder() override;
  /// True for type 0 and for four question marks.
  bool IsTypeUnknown() override;

  uint32_t GetFileType() const { return type_; }
  uint32_t GetCreator() const { return creator_; }

  /// Gives every user of the machine read and write access to the file on
  /// disk, and nothing more: 0, or -1 when the access cannot be set (the
  /// file is missing, the system refuses, or the full path does not fit
  /// the system's 999 bytes).
  int32_t MakeAccessible();

 protected:
  /// The kept extension, else the map's extension of the type.
  void AppendExtension(VString& out) override;

 private:
  void Initialise(uint32_t type, uint32_t creator);

  uint32_t type_ = 0;
  uint32_t creator_ = 0;
};
