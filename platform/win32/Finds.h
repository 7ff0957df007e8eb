#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/Files.h"
#include "platform/win32/NamedObjects.h"

// Searches of a folder and the removal of folders, over the mapped drives of
// platform/win32/FileSystem.h.
//
// A search lists every entry of one folder: the patterns "folder\*" and
// "folder\*.*" both mean every entry, and no other pattern is known
// (ERROR_INVALID_PARAMETER). The entries are those of the moment the search
// starts, ordered by name without regard to the case of ASCII letters (the
// exact bytes break ties), "." and ".." first in every folder but a drive's
// root, which has neither. The side files of named streams are never
// listed. An entry gives its name, its attributes (the hidden and read-only
// bits from the stand-in's table included) and its size; its times stay 0,
// since nothing in the system reads them from a search.
//
// A folder holding an open file, or searched by an open search, can't be
// removed (ERROR_SHARING_VIOLATION); that is checked before whether it is
// empty, so tests reach the violation with the file still inside.
namespace w32 {

constexpr int32_t MAX_PATH = 260;

constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  DWORD dwReserved0 = 0;
  DWORD dwReserved1 = 0;
  char cFileName[MAX_PATH] = {};
  char cAlternateFileName[14] = {};
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  DWORD dwReserved0 = 0;
  DWORD dwReserved1 = 0;
  char16_t cFileName[MAX_PATH] = {};
  char16_t cAlternateFileName[14] = {};
};

/// Starts a search and gives its first entry. INVALID_HANDLE_VALUE with
/// ERROR_FILE_NOT_FOUND when the folder has no entry at all (a drive's empty
/// root), ERROR_PATH_NOT_FOUND when it is missing or the path names nothing,
/// ERROR_DIRECTORY for a file, ERROR_INVALID_PARAMETER for another pattern.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
/// The same for a UTF-16 pattern ("\\?\" accepted); the names come in UTF-16.
HANDLE FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* data);
/// The next entry; FALSE with ERROR_NO_MORE_FILES after the last one, and
/// ERROR_INVALID_HANDLE for a number that is no open search.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
/// Ends a search; ERROR_INVALID_HANDLE for a number that is no open search.
BOOL FindClose(HANDLE search);

/// Removes an empty folder. ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND
/// when it is missing, ERROR_DIRECTORY for a file, ERROR_ACCESS_DENIED for a
/// drive's root, ERROR_SHARING_VIOLATION while a file inside is open or a
/// search of it or of a folder inside runs, ERROR_DIR_NOT_EMPTY when it holds
/// anything.
BOOL RemoveDirectoryA(const char* path);

/// Controls of the stand-in, for tests.
namespace hooks {

/// Searches started and not yet closed.
size_t OpenSearchCount();

}  // namespace hooks

namespace detail {
/// Ends every open search (the file system's reset).
void CloseSearches();
}  // namespace detail

}  // namespace w32
