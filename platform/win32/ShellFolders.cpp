/*
 * Plays folder choices that tests queued beforehand, in the order they were queued.
 * SHBrowseForFolderA records the call, takes the front answer and packs it into a block of the
 * shell allocator; SHGetPathFromIDListA reads the path back out, and the caller frees the block
 * through the allocator SHGetMalloc gives. Script, records, live blocks and the OLE count share
 * one state behind one mutex.
 */
#include "platform/win32/ShellFolders.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>

namespace w32 {
namespace {

constexpr size_t kPathSize = 260;  // MAX_PATH

// A list's block: a mark, whether it has a path, then the path.
constexpr uint32_t kListMark = 0x4C444950;  // "PIDL"
struct ListBlock {
  uint32_t mark;
  uint32_t hasPath;
  char path[kPathSize];
};

// The default kind is a cancel, which is what a browse gets when the script is empty.
struct FolderAnswer {
  enum Kind { kCancel, kChoice, kNoPath } kind = kCancel;
  std::string path;
};

struct ShellState {
  std::mutex mutex;
  std::deque<FolderAnswer> script;
  std::vector<hooks::FolderBrowseCall> calls;
  std::set<void*> live;
  int32_t oleStarts = 0;
};

ShellState& State() {
  static ShellState state;
  return state;
}

class ShellAllocator final : public IMalloc {
 public:
  // Size 0 still gets one byte, so null means failure alone. The block is zeroed, and
  // SHBrowseForFolderA relies on that to end its path.
  void* Alloc(size_t size) override {
    void* block = std::calloc(1, size == 0 ? 1 : size);
    if (!block) return nullptr;
    ShellState& s = State();
    std::lock_guard lock(s.mutex);
    s.live.insert(block);
    return block;
  }
  void Free(void* block) override {
    if (!block) return;
    ShellState& s = State();
    {
      // The entry goes before the memory does. Freed first, the address could be handed to another
      // thread's Alloc, and this erase would then drop that live block.
      std::lock_guard lock(s.mutex);
      // A block the allocator never gave is left alone, as a fault would be.
      if (s.live.erase(block) == 0) return;
    }
    std::free(block);
  }
  // The allocator is a static object that no Release destroys, so the counts are fixed numbers.
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
};

ShellAllocator& Allocator() {
  static ShellAllocator allocator;
  return allocator;
}

}  // namespace

HRESULT SHGetMalloc(IMalloc** allocator) {
  if (!allocator) return E_INVALIDARG;
  *allocator = &Allocator();
  return S_OK;
}

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* browse) {
  if (!browse) return nullptr;
  FolderAnswer answer;
  {
    // This scope must end before Alloc below, which locks the same non-recursive mutex.
    ShellState& s = State();
    std::lock_guard lock(s.mutex);
    hooks::FolderBrowseCall call;
    call.owner = browse->hwndOwner;
    call.hasTitle = browse->lpszTitle != nullptr;
    if (call.hasTitle) call.title = browse->lpszTitle;
    call.flags = browse->ulFlags;
    call.hasRoot = browse->pidlRoot != nullptr;
    call.hasDisplayName = browse->pszDisplayName != nullptr;
    s.calls.push_back(call);
    if (!s.script.empty()) {
      answer = s.script.front();
      s.script.pop_front();
    }
  }
  if (answer.kind == FolderAnswer::kCancel) return nullptr;
  auto* block = static_cast<ListBlock*>(Allocator().Alloc(sizeof(ListBlock)));
  if (!block) return nullptr;
  block->mark = kListMark;
  block->hasPath = answer.kind == FolderAnswer::kChoice;
  // Copies at most 259 bytes; the last one stays zero from Alloc, so a longer path is cut but
  // still ended.
  std::strncpy(block->path, answer.path.c_str(), kPathSize - 1);
  if (browse->pszDisplayName) {
    // The search starts before the last character, so a closing backslash does not count as the
    // separator: "C:\Games" gives "Games", and "C:\" gives itself.
    const size_t slash = answer.path.find_last_of('\\', answer.path.size() > 1 ? answer.path.size() - 2 : 0);
    const std::string name = slash == std::string::npos ? answer.path : answer.path.substr(slash + 1);
    std::strncpy(browse->pszDisplayName, name.c_str(), kPathSize - 1);
    browse->pszDisplayName[kPathSize - 1] = 0;
  }
  return reinterpret_cast<LPITEMIDLIST>(block);
}

BOOL SHGetPathFromIDListA(LPITEMIDLIST list, char* path) {
  if (!list || !path) return 0;
  const auto* block = reinterpret_cast<const ListBlock*>(list);
  if (block->mark != kListMark || !block->hasPath) {
    path[0] = 0;
    return 0;
  }
  // Copies all 260 bytes however short the path is, so the caller's buffer must be that large.
  std::memcpy(path, block->path, kPathSize);
  return 1;
}

HRESULT OleInitialize(void* reserved) {
  if (reserved) return E_INVALIDARG;
  ShellState& s = State();
  std::lock_guard lock(s.mutex);
  return s.oleStarts++ == 0 ? S_OK : S_FALSE;
}

namespace hooks {

void ScriptFolderChoice(const std::string& path) {
  ShellState& s = State();
  std::lock_guard lock(s.mutex);
  s.script.push_back({FolderAnswer::kChoice, path});
}

void ScriptFolderWithoutPath() {
  ShellState& s = State();
  std::lock_guard lock(s.mutex);
  s.script.push_back({FolderAnswer::kNoPath, {}});
}

void ScriptFolderCancel() {
  ShellState& s = State();
  std::lock_guard lock(s.mutex);
  s.script.push_back({FolderAnswer::kCancel, {}});
}

std::vector<FolderBrowseCall> FolderBrowseCalls() {
  ShellState& s = State();
  std::lock_guard lock(s.mutex);
  return s.calls;
}

int32_t LiveShellAllocations() {
  ShellState& s = State();
  std::lock_guard lock(s.mutex);
  return static_cast<int32_t>(s.live.size());
}

int32_t OleStartCount() {
  ShellState& s = State();
  std::lock_guard lock(s.mutex);
  return s.oleStarts;
}

void ResetShellFolders() {
  ShellState& s = State();
  std::lock_guard lock(s.mutex);
  // The live set is kept: Free ignores blocks missing from it, so clearing it would leak lists
  // still held.
  s.script.clear();
  s.calls.clear();
  s.oleStarts = 0;
}

}  // namespace hooks
}  // namespace w32
