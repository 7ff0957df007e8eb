#pragma once

#include <cstdint>

#include "platform/tbport/Resources.h"
#include "platform/win32/NamedObjects.h"

// The porting layer's file records: a FileSpec names a file by
// volume, parent folder number and name, and a file reference number stands
// for an open file, which underneath is a Win32 file handle
// (platform/win32/Files.h).
//
// The layer has one volume, -1, for every mapped drive. A folder's number is
// handed out the first time its path is seen and stays the same for the
// run; the numbers of the drives' folders are never those of the Mac's root
// folder (2), which names no drive here.
namespace tbport {

constexpr int16_t kFileSpecVolume = -1;
// fnfErr is the resource manager's code, shared.
constexpr int16_t dirNFErr = -120;
constexpr int16_t bdNamErr = -37;
/// Longest name a FileSpec holds.
constexpr int32_t kLongestSpecName = 63;

struct FileSpec {
  int16_t vRefNum = 0;
  int32_t parID = 0;
  /// Length byte, then the name's characters (Windows character set).
  uint8_t name[kLongestSpecName + 1] = {};
};

/// Fills the FileSpec of a Win32 path (absolute, or relative to the
/// Win32 current folder). 0 when the file or folder exists; fnfErr, with the
/// FileSpec filled all the same, when only its folder does; dirNFErr
/// (nothing filled) when the folder is missing or the path names nothing;
/// bdNamErr for an empty name, one longer than 63 characters, a bad name or
/// a null argument.
int16_t PathToFileSpec(const char* path, FileSpec* spec);

/// The Win32 handle of an open file reference number; 0 when the number is
/// not open.
w32::HANDLE Win32HandleOfFileReference(int16_t refNum);

/// The porting layer's system query that decides whether file security
/// applies on systems whose minor version is not 0: non-zero when it does.
int32_t FileSecurityQuery();

/// Controls of the stand-in, for tests.
namespace hooks {

/// A new file reference number for a Win32 handle the test opened; the
/// layer does not close it.
int16_t AddFileReference(w32::HANDLE handle);
/// What FileSecurityQuery answers (1 until set).
void SetFileSecurityQuery(int32_t answer);
/// Forgets the reference numbers and folder numbers, and the query answers 1.
void ResetFiles();

}  // namespace hooks
}  // namespace tbport
