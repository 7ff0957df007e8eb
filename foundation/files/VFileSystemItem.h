#pragma once

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VHandleString.h"

class VString;

/// One file or folder, named by its path (Windows-style). For a file whose
/// extension was split off, the path holds the name without it.
class VFileSystemItem : public VStreamable {
 public:
  /// From a zero-terminated path in the Windows character set.
  explicit VFileSystemItem(const char* path);
  /// From a path in any string.
  explicit VFileSystemItem(VString& path);
  VFileSystemItem(const VFileSystemItem&) = delete;
  VFileSystemItem& operator=(const VFileSystemItem&) = delete;
  ~VFileSystemItem() override;

  /// The path itself, not a copy: callers read and set it.
  VUniHandleString& Path() { return path_; }
  /// The path, then a dot and the item's own extension when it keeps one.
  /// Without one the path comes back alone: the file-type map that gives
  /// the extension of a file type is not there yet.
  void PathWithExtension(VString& out);

 protected:
  /// Splits the extension off the path: the text after the last dot that
  /// follows the last backslash goes, and is kept as the item's own
  /// extension when keep is set (a file whose type is unknown). A path
  /// without such a dot stays whole and keeps no extension text.
  void SplitExtension(bool keep);

 private:
  VUniHandleString path_;
  /// Owned; null unless the item keeps an extension of its own.
  VUniHandleString* keptExtension_ = nullptr;
};
