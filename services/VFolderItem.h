#pragma once

#include <cstdint>
#include <string>

#include "foundation/files/VFileSystemItem.h"

class VString;
class VLongArray;
class VTextArray;

/// A folder by name. Its path ends with a backslash unless it is empty.
class VFolderItem : public VFileSystemItem {
 public:
  /// An empty path, which names nothing.
  VFolderItem();
  /// From a zero-terminated path in the Windows character set.
  explicit VFolderItem(const char* path);
  /// From a zero-terminated UTF-16 path.
  explicit VFolderItem(const char16_t* path);
  /// From a length-prefixed path in the Mac character set.
  explicit VFolderItem(const uint8_t* path);
  explicit VFolderItem(VString& path);
  /// Deletes the saved current folder.
  ~VFolderItem() override;

  /// The last folder's name, the trailing backslash left out.
  void GetName(VString& out) override;
  /// The folder's absolute path as the system resolves it, without a
  /// trailing backslash unless it is a root; empty when the folder cannot
  /// be made current. The process's current folder is put back.
  void GetFullPath(VString& out) override;
  /// The folder up to the second-to-last backslash; a root gives a new item
  /// for the same path.
  VFolderItem* GetParentFolder() override;
  bool IsFolder() override { return true; }
  /// Gives every user of the machine read and write access to the folder,
  /// as for files: 0, or -1 when it cannot be set.
  int32_t MakeAccessible();

  /// The path becomes the text, with a backslash appended when missing; the
  /// saved current folder goes.
  void SetPath(VString& path);
  /// A new folder item (the caller's) for the name inside this folder. A
  /// name that could leave the folder (empty, "." or "..", or holding \, /
  /// or :) gives an item with an empty path, which names nothing.
  VFolderItem* GetSubfolder(VString& name);

  /// Makes the folder in its existing parent: 0 (state 3). 217 when it
  /// exists; with replace an existing folder is deleted first and a failed
  /// deletion answered. 209 when the system refuses (or the path does not
  /// fit its 259 bytes).
  int32_t Create(bool replace);
  /// Removes the empty folder (state 1): 208 when it is missing, 216 when it
  /// holds anything, 210 when the system refuses.
  int32_t Delete();
  /// Whether the folder exists and holds nothing but its "." and ".."
  /// entries; a drive's root has neither, so it never counts as empty.
  bool IsEmpty();
  /// A new array (the caller's) of the names in the folder, or null when it
  /// is missing or can't be searched. Kind 1 leaves folders out, kind 2
  /// files, any other kind lists both; names beginning with a dot never
  /// come. With a type list only files whose extension the file-type map
  /// gives one of the types are listed.
  VTextArray* ListContents(VLongArray* types, int32_t kind);

  /// 0 when the folder exists and became the process's current folder; -1
  /// otherwise.
  int32_t MakeCurrent();
  /// The path becomes the process's current folder: 0, or -1 when the
  /// system gives none.
  int32_t SetFromCurrentFolder();
  /// Keeps the process's current folder (replacing one kept before) and
  /// makes this folder current: 0, or -1 when it does not exist.
  int32_t PushCurrentFolder();
  /// Makes the kept folder current again and keeps it: 0, or -1 when none
  /// was kept.
  int32_t PopCurrentFolder();
  /// The porting layer's folder and volume numbers of the folder itself:
  /// 0, or 401 when it gives no folder number.
  int32_t GetFolderReference(int32_t& folderNumber, int16_t& volume);

 protected:
  State ReadState() override;

 private:
  void EndWithSeparator();
  /// The path in the Windows set for the folder calls; false when it does
  /// not fit their 259 bytes.
  bool SystemPath(char* buffer);
  /// Path and "*.*" for the 8-bit search calls; false when that does not
  /// fit their 259 bytes.
  bool SearchPattern(std::string& pattern);
  void ForgetSavedFolder();

  /// Owned; null until PushCurrentFolder.
  VFolderItem* savedFolder_ = nullptr;
};
