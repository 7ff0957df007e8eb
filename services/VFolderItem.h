#pragma once

#include <cstdint>

#include "foundation/files/VFileSystemItem.h"

class VString;

/// A folder by name. Its path ends with a backslash unless it is empty.
class VFolderItem : public VFileSystemItem {
 public:
  /// From a zero-terminated path in the Windows character set.
  explicit VFolderItem(const char* path);
  explicit VFolderItem(VString& path);
  ~VFolderItem() override = default;

  /// The last folder's name, the trailing backslash left out.
  void GetName(VString& out) override;
  /// The folder up to the second-to-last backslash; a root gives a new item
  /// for the same path.
  /// The folder's absolute path as the system resolves it, without a
  /// trailing backslash unless it is a root; the process's current folder
  /// when the folder cannot be made current.
  void GetFullPath(VString& out) override;
  VFolderItem* GetParentFolder() override;
  bool IsFolder() override { return true; }

  /// Makes the folder in its existing parent: 0; 217 when it exists, 209
  /// when the system refuses (or the path does not fit its 259 bytes).
  /// Replacing an existing folder needs folder deletion, which is not
  /// there yet: -2 (not supported), the folder untouched.
  int32_t Create(bool replace);

 protected:
  State ReadState() override;

 private:
  void EndWithSeparator();
  /// The path in the Windows set for the folder calls; false when it does
  /// not fit their 259 bytes.
  bool SystemPath(char* buffer);
};
