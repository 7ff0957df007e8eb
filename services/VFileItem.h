#pragma once

#include <cstdint>

#include "foundation/files/VFileSystemItem.h"
#include "services/VWin32FileHandle.h"

class VString;
class VFolderItem;
class VFileStream;
class VDateRef;
class VTimeRef;

namespace tbport {
struct FileSpec;
}

class VFileItem;

/// Asked after a file that was open for writing is closed: false makes the
/// close answer 215.
class VFileCloseVerifier : public VStreamable {
 public:
  virtual bool Verify(VFileItem& item) = 0;
};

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
  /// Deletes an owned verifier and closes the file without a flush, a
  /// verification or a result.
  ~VFileItem() override;

  VFolderItem* GetParentFolder() override;
  /// True for type 0 and for four question marks.
  bool IsTypeUnknown() override;

  uint32_t GetFileType() const { return type_; }
  uint32_t GetCreator() const { return creator_; }

  // --- Open files -----------------------------------------------------------
  // Operations answer the file result codes (services/VFileResult.h).

  /// Mode 1 reads, 2 writes, 3 both, 4 both shared; the state becomes mode
  /// + 3. Mode 0 takes the first of 4, 3, 2 and 1 that opens (211 when none
  /// does). 202 when open, 208 when missing.
  int32_t Open(int32_t mode, int32_t flag = 0);
  /// 201 (with report) or 0 when not open. A writing file is flushed first;
  /// the handle is forgotten even when closing fails (212); after a writing
  /// file the verifier may refuse (215).
  int32_t Close(bool report);
  virtual int32_t Read(void* buffer, int32_t* count);
  virtual int32_t Write(const void* buffer, int32_t count);
  virtual int32_t ReadAt(void* buffer, int32_t* count, int32_t position);
  virtual int32_t WriteAt(const void* buffer, int32_t count, int32_t position);
  int32_t ReadAtValue(void* buffer, int32_t count, int32_t position);
  /// -1 when not open.
  int32_t GetPosition();
  int32_t SetPosition(int32_t position);
  int32_t Skip(int32_t delta);
  /// 213 unless open for writing.
  int32_t SetEndOfFile(int32_t size);
  /// The attached stream's size while one writes the file, else the size
  /// on disk; -1 when missing or past 31 bits.
  int32_t GetSize();
  int32_t Flush();

  // --- The file on disk ----------------------------------------------------

  /// Creates the file, open for reading and writing (state 6); an existing
  /// one is deleted first with replace (210 when it cannot be), else 217.
  /// A typed file records its type and creator in its Finder information
  /// when the map gives the type an alias.
  int32_t Create(bool replace);
  /// 202 when open, 208 when missing.
  int32_t Delete();
  /// A new file holding an empty Mac resource file (288 bytes): 217 when
  /// open, or existing without allowExisting. Stays open for reading and
  /// writing with keepOpen.
  int32_t CreateResourceFile(bool keepOpen, bool allowExisting);
  /// Copies this file's data into the destination: created with replace,
  /// or, with keepDestination, an existing file cut to nothing first.
  int32_t CopyTo(VFileItem& destination, bool replace, bool keepDestination);
  /// The same into a file of this item's type and creator at the path.
  int32_t CopyToPath(VString& path, bool replace, bool keepDestination);
  /// Creates this file (with replace) and copies the source's data into it.
  int32_t CopyFrom(VFileItem& source, bool replace);
  /// Moves the file within its folder: 202 when open, 219 for a name that
  /// would leave the folder, 208 when missing.
  int32_t Rename(VString& newName);
  /// Kind 1 the last write, 2 the creation, 3 the last access, in universal
  /// time; a zero date and midnight when the file cannot be read.
  void GetDate(int32_t kind, VDateRef& date, VTimeRef& time);
  /// The last write as 100-nanosecond units since 1601; 0 when unreadable.
  int64_t GetModificationStamp();
  /// The free bytes of the file's volume.
  int32_t GetFreeSpace(int64_t& space) { return holder_.GetFreeSpace(space); }
  int32_t GetFileSpec(tbport::FileSpec& spec) { return holder_.GetFileSpec(spec); }
  /// Takes the porting layer's open file: 201 while a handle is held.
  int32_t AdoptFileReference(int16_t reference) { return holder_.AdoptFileReference(reference); }

  // --- Shell links (VFileItemLinks.cpp) -----------------------------------

  /// Whether the existing file is a shell link: its kept extension is LNK,
  /// or, without one, the map gives its type the extension LNK.
  bool IsShellLink();
  /// A new item (the caller's) for where the link leads, following a chain
  /// of links to its end (at most 16 of them): a folder item for a folder,
  /// else a file item for an existing file. A file that is no link gives an
  /// item for itself. Null when the item is not known to exist, when the
  /// chain ends at nothing or is longer than 16.
  VFileSystemItem* ResolveShellLink();
  /// Saves a link to the target at this item's path: 0; 217 when the item
  /// is known to exist or is open; -1 when the link can't be made or its
  /// path does not fit the system's 260 UTF-16 characters.
  int32_t CreateShellLink(VFileSystemItem& target);

  void SetCloseVerifier(VFileCloseVerifier* verifier, bool owned);
  /// 202 when another stream writes the file and a different one is
  /// offered; null detaches.
  int32_t AttachStream(VFileStream* stream);
  VFileStream* GetAttachedStream() const { return stream_; }
  bool GetTypeMapFlag();

  /// Gives every user of the machine read and write access to the file on
  /// disk, and nothing more: 0, or -1 when the access cannot be set (the
  /// file is missing, the system refuses, or the full path does not fit
  /// the system's 999 bytes).
  int32_t MakeAccessible();

 protected:
  State ReadState() override;
  /// The kept extension, else the map's extension of the type.
  void AppendExtension(VString& out) override;

 private:
  void Initialise(uint32_t type, uint32_t creator);
  /// Splits the extension off the path when the item's type replaces it.
  void SplitNameExtension();

  /// Whether the file is open in a mode that writes.
  bool IsOpenForWriting() const { return state_ > kOpenForReading; }
  bool IsOpen() const { return state_ > kExists; }
  /// Reads data out of the source through two streams into this open
  /// file; size is the bytes to copy.
  int32_t TransferFrom(VFileItem& source, int32_t size, bool flag);

  uint32_t type_ = 0;
  uint32_t creator_ = 0;
  VFileCloseVerifier* verifier_ = nullptr;
  VFileStream* stream_ = nullptr;  // not owned
  bool ownsVerifier_ = false;
  VWin32FileHandle holder_;
};
