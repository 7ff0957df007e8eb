#pragma once

#include <cstdint>

#include "foundation/files/VFileSystemItem.h"

class VString;

/// A file by name, with the classic Mac view of it: a four-character file
/// type and creator (0 for unknown and none). So far the item is made and
/// made accessible; opening, reading and writing come with the file stream.
class VFileItem : public VFileSystemItem {
 public:
  /// The extension is split off the path when the environment exists (and
  /// kept when the type is unknown). A type of 0 stays 0 until the
  /// environment's file-type map can derive one from the name.
  VFileItem(VString& path, uint32_t type, uint32_t creator);
  /// From a zero-terminated path in the Windows character set.
  VFileItem(const char* path, uint32_t type, uint32_t creator);
  ~VFileItem() override = default;

  uint32_t GetFileType() const { return type_; }
  uint32_t GetCreator() const { return creator_; }
  /// True for type 0 and for four question marks.
  bool IsTypeUnknown() const;

  /// Gives every user of the machine read and write access to the file on
  /// disk, and nothing more: 0, or -1 when the access cannot be set (the
  /// file is missing, the system refuses, or the full path does not fit
  /// the system's 999 bytes).
  int32_t MakeAccessible();

 private:
  void SplitExtensionWhenMapped();

  uint32_t type_ = 0;
  uint32_t creator_ = 0;
};
