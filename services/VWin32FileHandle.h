#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "platform/win32/NamedObjects.h"

class VFileItem;

namespace tbport {
struct FileSpec;
}

/// The one Win32 file handle of a file item, and the only place where the
/// kernel's file functions are called for it. Every operation answers a
/// file result code; a failed call answers the mapping of the thread's last
/// error. The handle is a 32-bit stand-in number, 0 while closed.
class VWin32FileHandle : public VStreamable {
 public:
  VWin32FileHandle() = default;
  VWin32FileHandle(const VWin32FileHandle&) = delete;
  VWin32FileHandle& operator=(const VWin32FileHandle&) = delete;
  /// Closes the handle when one is held, without a result.
  ~VWin32FileHandle() override;

  void Attach(VFileItem* item) { item_ = item; }
  bool IsOpen() const { return handle_ != 0; }

  /// Opens the existing file: mode 1 reads, 2 writes, 3 does both, each
  /// letting others read; 4 does both and lets others write too. -2 for
  /// another mode. The flag is the caller's and selects nothing.
  int32_t Open(int32_t mode, int32_t flag);
  /// Creates the file, open for reading and writing; fails when it exists.
  int32_t CreateNew();
  /// Forgets the handle even when the system refuses to close it.
  int32_t Close();
  int32_t Flush();
  /// Reads up to *count bytes; *count becomes what came, 200 when fewer.
  int32_t Read(void* buffer, int32_t* count);
  int32_t Write(const void* buffer, int32_t count);
  /// The position, -1 when it cannot be read.
  int32_t Tell();
  /// Moves to the position from the start, or by it when relative.
  int32_t Seek(int32_t position, bool relative);
  /// The file's size, open or not; -1 when it cannot be had or passes 31
  /// bits (files of 2 GiB and more are outside the model).
  int32_t GetSize();
  /// The file's length becomes size; the position stays where it was.
  int32_t SetEndOfFile(int32_t size);
  int32_t Delete();
  /// Moves the file to the new path (Windows character set), never over an
  /// existing file.
  int32_t Move(const char* newPath);
  /// The free bytes of the file's volume into space (0 on failure).
  int32_t GetFreeSpace(int64_t& space);
  /// The porting layer's FileSpec of the file; its answer.
  int32_t GetFileSpec(tbport::FileSpec& spec);
  /// Writes the type and creator into the file's Finder information
  /// stream: 0 or -1; written says whether a record was written. A volume
  /// without named streams counts as success with nothing written.
  int32_t WriteFinderInfo(uint32_t type, uint32_t creator, bool& written);
  /// Takes the Win32 handle of a porting-layer file reference number: 201
  /// while a handle is held.
  int32_t AdoptFileReference(int16_t reference);

  /// The thread's last error as a result code: 0, 200 (end of file), 203
  /// (disk full) or -1.
  static int32_t MapWin32Error();

 private:
  /// The item's full path in the Windows character set; false when it does
  /// not fit limit bytes (a cut path would name another file).
  bool FullPath(char* buffer, int32_t limit);
  /// The mapped error of a call that failed: never 0.
  static int32_t FailedCall();

  VFileItem* item_ = nullptr;
  w32::HANDLE handle_ = 0;
};
