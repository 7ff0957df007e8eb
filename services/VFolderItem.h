#pragma once

#include <cstdint>

#include "foundation/files/VFileSystemItem.h"

class VString;

/// A folder by name. Its path ends with a backslash unless it is empty. So
/// far the item is made, asked whether it exists and created.
class VFolderItem : public VFileSystemItem {
 public:
  /// What the item knows of its folder on disk.
  enum State : int32_t {
    kUnchecked = 0,
    kMissing = 1,
    kOtherKind = 2,  // a file by that name
    kExists = 3,
  };

  /// From a zero-terminated path in the Windows character set.
  explicit VFolderItem(const char* path);
  explicit VFolderItem(VString& path);
  ~VFolderItem() override = default;

  /// Whether the folder exists as a folder. The disk is read once; Create
  /// updates the answer.
  bool Exists();
  /// Checks the disk when the state is unchecked.
  State GetState();
  /// Makes the folder in its existing parent: 0; 217 when it exists, 209
  /// when the system refuses (or the path does not fit its 259 bytes).
  /// Replacing an existing folder needs folder deletion, which is not
  /// there yet: -2 (not supported), the folder untouched.
  int32_t Create(bool replace);

 private:
  void EndWithSeparator();
  /// The path in the Windows set for the folder calls; false when it does
  /// not fit their 259 bytes.
  bool SystemPath(char* buffer);

  State state_ = kUnchecked;
};
