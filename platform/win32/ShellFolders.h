#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Com.h"
#include "platform/win32/Windows.h"

// The shell's folder browser and its allocator, and OLE's start. No one is
// there to pick a folder: each browse plays the next answer a test scripted
// (an empty script cancels). An item-id list here is a block of the shell
// allocator holding its path; the allocator counts the blocks still alive,
// so a test sees a list that nobody freed.
namespace w32 {

/// An item-id list: opaque to callers, freed through the shell allocator.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using BFFCALLBACK = int32_t (*)(HWND window, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOA {
  HWND hwndOwner = 0;
  LPITEMIDLIST pidlRoot = nullptr;
  char* pszDisplayName = nullptr;  // 260 bytes, receives the folder's name
  const char* lpszTitle = nullptr;
  UINT ulFlags = 0;
  BFFCALLBACK lpfn = nullptr;
  LPARAM lParam = 0;
  int32_t iImage = 0;
};

/// The shell's allocator, as far as the system uses it.
class IMalloc {
 public:
  virtual void* Alloc(size_t size) = 0;
  /// Frees a block of this allocator; null is ignored.
  virtual void Free(void* block) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IMalloc() = default;
};

/// The process's one allocator (each call counts a reference); S_OK.
HRESULT SHGetMalloc(IMalloc** allocator);
/// Records the call and plays the next answer: a new list from the shell
/// allocator, or null when cancelled.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* browse);
/// The list's path into 260 bytes; FALSE for a null list or one without a
/// file-system path.
BOOL SHGetPathFromIDListA(LPITEMIDLIST list, char* path);
/// Counted; S_OK for the first start, S_FALSE after it. Never undone here.
HRESULT OleInitialize(void* reserved);

/// Controls and observations of the stand-in, for tests.
namespace hooks {

struct FolderBrowseCall {
  HWND owner = 0;
  bool hasTitle = false;
  std::string title;
  UINT flags = 0;
  bool hasRoot = false;
  bool hasDisplayName = false;
};

/// The next browse answers a list for the path.
void ScriptFolderChoice(const std::string& path);
/// The next browse answers a list without a file-system path.
void ScriptFolderWithoutPath();
/// The next browse is cancelled.
void ScriptFolderCancel();
std::vector<FolderBrowseCall> FolderBrowseCalls();
/// Blocks of the shell allocator not yet freed.
int32_t LiveShellAllocations();
/// OleInitialize calls since the last reset.
int32_t OleStartCount();
/// No script, no calls, no OLE starts. Live blocks stay counted.
void ResetShellFolders();

}  // namespace hooks
}  // namespace w32
