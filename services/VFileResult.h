#pragma once

#include <cstdint>

/// What file operations answer: 0 for success, never an exception. File
/// items, folders and the file stream share the codes.
enum VFileResult : int32_t {
  kFileOK = 0,
  kFileFailed = -1,        // a system error without a code of its own
  kFileNotSupported = -2,  // an open mode outside 1 to 4; reserved operations
  kFileOutOfMemory = 100,
  kFileEndOfFile = 200,
  kFileNotOpen = 201,
  kFileAlreadyOpen = 202,
  kFileDiskFull = 203,
  kFileMissing = 208,
  kFileFolderNotMade = 209,
  kFileNotDeleted = 210,
  kFileCannotOpen = 211,
  kFileCloseFailed = 212,
  kFileNotWritable = 213,
  kFileVerifierRefused = 215,
  kFileFolderNotEmpty = 216,
  kFileExists = 217,
  kFileBadName = 219,
  kFileNoFolderReference = 401,
};
