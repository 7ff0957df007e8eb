#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VHandleString.h"

class VFileSystemItem;
class VFolderItem;
class VFileTypeFilter;

/// Hands out a new item (the caller's) for each entry of a folder that the
/// flags and the type filter accept. First starts (and restarts) the walk;
/// until then, and after the end, Next answers null.
class VFolderIterator : public VStreamable {
 public:
  /// Bits of the constructors' flags.
  enum Flags : int32_t {
    kFolders = 2,
    kFiles = 4,
    kHidden = 8,
    kResolveLinks = 16,
  };

  explicit VFolderIterator(int32_t flags);
  /// Deletes the filter.
  ~VFolderIterator() override;
  VFolderIterator(const VFolderIterator&) = delete;
  VFolderIterator& operator=(const VFolderIterator&) = delete;

  virtual VFileSystemItem* Next() = 0;
  /// A new item for the entry last handed out; null before the first and
  /// after the end.
  virtual VFileSystemItem* Current() = 0;
  /// Marks a running walk to start again at the next Next; answers 0.
  virtual int32_t Rewind() = 0;
  virtual VFileSystemItem* First() = 0;
  /// Walks on to the end, from the current entry (or from the first when
  /// the walk has ended), and answers the last item; every other one is
  /// deleted on the way.
  virtual VFileSystemItem* Last();
  /// Entries handed out since the start; 0 once the walk has ended.
  virtual int32_t Count() = 0;
  virtual bool IsDone() = 0;

  /// The iterator takes the filter whose types it accepts (null: all), and
  /// deletes the one it had.
  void SetFilter(VFileTypeFilter* filter);
  /// True without a filter or with an empty one; else when the item's type
  /// is listed, where four question marks stand for every type. A folder
  /// has no type.
  bool Accepts(VFileSystemItem& item);

 protected:
  /// Owned; null for none.
  VFileTypeFilter* filter_ = nullptr;
  bool resolveLinks_ = false;
  bool includeHidden_ = false;
  bool includeFolders_ = false;
  bool includeFiles_ = false;
};

/// Walks a folder with the system's searches: the wide calls on a
/// "\\?\" path on systems of the NT family, the 8-bit calls elsewhere.
class VWin32FolderIterator : public VFolderIterator {
 public:
  /// With a type other than 0 the filter is an unnamed one of that type
  /// (listed only when the file-type map lists it).
  VWin32FolderIterator(VFolderItem& folder, int32_t flags, uint32_t type);
  /// Ends an open search.
  ~VWin32FolderIterator() override;

  VFileSystemItem* Next() override;
  VFileSystemItem* Current() override;
  int32_t Rewind() override;
  VFileSystemItem* First() override;
  int32_t Count() override;
  bool IsDone() override;

 private:
  enum Position : int32_t { kEnded = -1, kStarting = 0, kRunning = 1 };

  /// Starts a new search on the pattern; false when the search finds
  /// nothing. The entry's name and attributes come out.
  bool StartSearch(VString& name, uint32_t& attributes);
  bool NextEntry(VString& name, uint32_t& attributes);
  void CloseSearch();
  /// The item for one entry, or null when the entry is not wanted.
  VFileSystemItem* MakeItem(VString& name, uint32_t attributes);

  VUniHandleString pattern_;
  bool wide_ = false;
  VUniHandleString folderPath_;
  VUniHandleString currentPath_;
  bool lastWasFolder_ = false;
  uint32_t search_;
  int32_t position_ = kEnded;
  int32_t count_ = 0;
};
