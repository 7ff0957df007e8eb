#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VHandleString.h"

class VString;
class VFolderItem;

/// One file or folder, named by its path (Windows-style). For a file whose
/// extension was split off, the path holds the name without it.
///
/// The item stands on the foundation floor, where the resource files use
/// it by path alone; the file and folder classes above add the disk. So the
/// base is a plain item rather than an abstract one: its full path is the
/// path and the kept extension, and it has no parent folder.
class VFileSystemItem : public VStreamable {
 public:
  /// What the item knows of its file or folder on disk.
  enum State : int32_t {
    kUnchecked = 0,
    kMissing = 1,
    kOtherKind = 2,  // a folder where a file was named, or the reverse
    kExists = 3,
    kOpenForReading = 4,
    kOpenForWriting = 5,
    kOpenForReadingAndWriting = 6,
    kOpenShared = 7,
  };

  /// From a zero-terminated path in the Windows character set.
  explicit VFileSystemItem(const char* path);
  /// From a zero-terminated UTF-16 path.
  explicit VFileSystemItem(const char16_t* path);
  /// From a length-prefixed path in the Mac character set.
  explicit VFileSystemItem(const uint8_t* path);
  /// From a path in any string.
  explicit VFileSystemItem(VString& path);
  /// The folder's path (which ends with a backslash) and the name. A name
  /// that could leave the folder (empty, "." or "..", or holding \, / or :)
  /// leaves the path empty, which names nothing.
  VFileSystemItem(VFileSystemItem& folder, VString& name);
  VFileSystemItem(const VFileSystemItem&) = delete;
  VFileSystemItem& operator=(const VFileSystemItem&) = delete;
  ~VFileSystemItem() override;

  /// The last component of the path.
  virtual void GetName(VString& out);
  /// The path, then a dot and the item's extension when it has one.
  virtual void GetFullPath(VString& out);
  /// A new folder item (the caller's) for the folder holding the item, or
  /// null.
  virtual VFolderItem* GetParentFolder() { return nullptr; }
  virtual bool IsFolder() { return false; }
  virtual bool IsTypeUnknown() { return false; }

  /// Whether the item exists as its own kind (state above 2); reads the
  /// disk when the state is unchecked.
  bool Exists() { return GetState() > kOtherKind; }
  /// Reads the disk when the state is unchecked.
  State GetState();

  /// The path itself, not a copy: callers read and set it.
  VUniHandleString& Path() { return path_; }
  /// The full path; a folder's path unchanged.
  void GetFullPathString(VString& out);
  /// The full path and a 0 unit into size units; false, and an empty string
  /// when there is room for one, when it does not fit (a path cut to fit
  /// would name another file).
  bool GetFullPathUni(char16_t* buffer, int32_t size);
  /// The same in an 8-bit character set, into size bytes.
  bool GetFullPathCString(char* buffer, int32_t size, int32_t charset);
  /// Empty for a folder; for a file the dot and the extension that the full
  /// path adds, or empty.
  void GetExtension(VString& out);

  /// The name after the last backslash (a final backslash left out when
  /// ignoreTrailing is set). With strip, and a backslash other than the
  /// first character, the name ends before its last dot. A path without a
  /// backslash comes back whole.
  static void ExtractFileName(VString& path, VString& name, bool strip, bool ignoreTrailing);
  /// The part before the last backslash; empty when there is none.
  static void ExtractFolderPath(VString& path, VString& folder);
  /// Whether a name given on its own stays in its folder: not empty, "."
  /// or "..", and without \, / or :.
  static bool IsPlainName(VString& name);

 protected:
  /// Splits the extension off the path: the text after the last dot that
  /// follows the last backslash goes, and is kept as the item's own
  /// extension when keep is set (a file whose type is unknown). A path
  /// without such a dot stays whole and keeps an empty extension.
  void SplitExtension(bool keep);
  /// What the disk says of the item: missing, the other kind or existing.
  /// The plain item knows no disk; the file and folder items read it.
  virtual State ReadState() { return kMissing; }
  /// Appends the dot and the extension of the full path, if any.
  virtual void AppendExtension(VString& out);
  /// Null unless the item keeps an extension of its own.
  VUniHandleString* KeptExtension() { return keptExtension_; }

  int32_t state_ = kUnchecked;

 private:
  VUniHandleString path_;
  /// Owned; null unless the item keeps an extension of its own.
  VUniHandleString* keptExtension_ = nullptr;
};
