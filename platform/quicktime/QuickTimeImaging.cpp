/*
 * Keeps memory handles as numbered byte blocks and graphics importers as numbered copies of
 * scripts, all in the shared QuickTimeState. Public calls lock its mutex once and then use the
 * unlocked helpers; std::mutex is not recursive, so code holding it must call NewBlock and not
 * NewMemoryHandle. An importer is opened by path or by type, may be pointed at a data handle,
 * yields its scripted picture as a new handle and is dropped by CloseComponent. Scripted
 * allocation failures and the live counts let a test exercise error paths and find leaks.
 */
#include <algorithm>

#include "platform/core/ReadLocked.h"
#include "platform/quicktime/QuickTime.h"
#include "platform/quicktime/QuickTimePrivate.h"

// Memory handles and graphics importers of the stand-in. Every role answers
// kQuickTimeMissing (and no handle) until the library has been started.
namespace qt {
namespace {

// Sizes past this are refused as memory that is not there.
constexpr int32_t kLargestBlock = 64 * 1024 * 1024;

using Lock = std::lock_guard<std::mutex>;

bool Running(const QuickTimeState& s) { return s.libraryRunning; }

// Counts the allocation and answers whether the script lets it succeed.
bool Allocate(QuickTimeState& s, int32_t size) {
  // Counted before the size check, so refused requests also use up a number in the sequence
  // FailAllocation relies on.
  ++s.allocations;
  if (size < 0 || size > kLargestBlock) return false;
  return s.failingAllocation == 0 || static_cast<int64_t>(s.allocations) != s.failingAllocation;
}

// A new handle of the bytes, its allocation already granted.
uint32_t AddBlock(QuickTimeState& s, std::vector<uint8_t> bytes) {
  // Numbers start at 1 and are not reused until ClearImaging, which leaves 0 free to mean failure
  // and keeps a stale handle from naming a newer block.
  const uint32_t handle = s.nextHandle++;
  s.blocks[handle].bytes = std::move(bytes);
  s.memoryError = 0;
  return handle;
}

// Sets the memory error on success as well as failure, so LastMemoryError() reflects the latest
// lookup. Code that searches s.blocks directly leaves that error unchanged.
MemoryBlock* Find(QuickTimeState& s, uint32_t handle) {
  const auto found = s.blocks.find(handle);
  if (found == s.blocks.end()) {
    s.memoryError = kBadHandle;
    return nullptr;
  }
  s.memoryError = 0;
  return &found->second;
}

// The script is copied, so scripting the same path or type again does not alter importers already
// open.
Component OpenImporter(QuickTimeState& s, const hooks::ImporterScript& script) {
  const Component component = s.nextComponent++;
  s.importers[component] = script;
  return component;
}

}  // namespace

uint32_t NewBlock(QuickTimeState& s, std::vector<uint8_t> bytes) {
  // Clamping before the cast keeps a huge size from wrapping into an acceptable one: 4 GiB would
  // become 0, but clamped it exceeds kLargestBlock and is refused.
  if (!Allocate(s, static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)))) {
    s.memoryError = kMemoryFull;
    return 0;
  }
  return AddBlock(s, std::move(bytes));
}

void ClearImaging(QuickTimeState& s) {
  s.blocks.clear();
  s.nextHandle = 1;
  s.memoryError = 0;
  s.allocations = 0;
  s.failingAllocation = 0;
  s.fileScripts.clear();
  s.typeScripts.clear();
  s.importers.clear();
  s.importerData.clear();
  s.nextComponent = 1;
  ClearExporting(s);
  ClearCompressing(s);
}

uint32_t NewMemoryHandle(int32_t size) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!Running(s)) return 0;
  if (!Allocate(s, size)) {
    s.memoryError = kMemoryFull;
    return 0;
  }
  return AddBlock(s, std::vector<uint8_t>(static_cast<size_t>(size)));
}

int32_t MemoryHandleSize(uint32_t handle) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!Running(s)) return 0;
  const MemoryBlock* block = Find(s, handle);
  return block ? static_cast<int32_t>(block->bytes.size()) : 0;
}

void SetMemoryHandleSize(uint32_t handle, int32_t size) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!Running(s)) return;
  MemoryBlock* block = Find(s, handle);
  if (!block) return;
  // Resizing may move the bytes and invalidate a pointer handed out by LockMemoryHandle, so a
  // locked block is refused, before the attempt counts as an allocation.
  if (block->locks > 0) {
    s.memoryError = kHandleLocked;
    return;
  }
  if (!Allocate(s, size)) {
    s.memoryError = kMemoryFull;
    return;
  }
  // Added bytes are zero and existing ones are kept up to the new size.
  block->bytes.resize(static_cast<size_t>(size));
}

uint8_t* LockMemoryHandle(uint32_t handle) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!Running(s)) return nullptr;
  MemoryBlock* block = Find(s, handle);
  if (!block) return nullptr;
  // Locks nest, and each needs its own unlock before the block can be resized. The returned
  // pointer is used after the mutex is released, so it relies on the block not being resized or
  // disposed of meanwhile.
  ++block->locks;
  return block->bytes.data();
}

void UnlockMemoryHandle(uint32_t handle) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!Running(s)) return;
  MemoryBlock* block = Find(s, handle);
  if (block && block->locks > 0) --block->locks;
}

void DisposeMemoryHandle(uint32_t handle) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!Running(s)) return;
  // The lock count is not consulted, so pointers from LockMemoryHandle end with the block. An
  // unknown handle only sets kBadHandle.
  if (Find(s, handle)) s.blocks.erase(handle);
}

int16_t DuplicateMemoryHandle(uint32_t* handle) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!Running(s)) return kQuickTimeMissing;
  const MemoryBlock* block = Find(s, *handle);
  if (!block) return kBadHandle;
  // The copy starts unlocked. The caller's variable is overwritten only on success, and the
  // original block stays alive, so the caller must keep its number elsewhere to dispose of it.
  const uint32_t copy = NewBlock(s, block->bytes);
  if (copy == 0) return kMemoryFull;
  *handle = copy;
  return 0;
}

int16_t LastMemoryError() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return Running(s) ? s.memoryError : kQuickTimeMissing;
}

int16_t PathToFileSpec(const char* path, FileSpec* spec) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  if (!Running(s)) return kQuickTimeMissing;
  if (!path || !*path) return kNoFile;
  spec->path = path;
  return 0;
}

int16_t GraphicsImporterForFile(const FileSpec& spec, Component* importer) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  // Logged before the running check, so calls made too early are recorded too.
  s.calls.push_back(hooks::Call::kGraphicsImporterForFile);
  if (!Running(s)) return kQuickTimeMissing;
  const auto found = s.fileScripts.find(spec.path);
  if (found == s.fileScripts.end()) return kNoImporter;
  // A scripted error stops the open here, whereas an importer opened by type gets its number
  // anyway and reports the error from ImporterPicture.
  if (found->second.error != 0) return found->second.error;
  *importer = OpenImporter(s, found->second);
  return 0;
}

int16_t OpenDefaultComponent(uint32_t type, uint32_t subtype, Component* component) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.calls.push_back(hooks::Call::kOpenDefaultComponent);
  if (!Running(s)) return kQuickTimeMissing;
  if (type == kCompressionDialogType) return OpenCompressionDialog(s, subtype, component);
  // An exporter opens only for a scripted subtype, which DoExport later uses to find its image. It
  // starts with an otherwise empty record for the setters to fill.
  if (type == kGraphicsExporterType) {
    if (s.exporterScripts.count(subtype) == 0) return kNoComponent;
    *component = s.nextComponent++;
    s.exporters[*component].subtype = subtype;
    return 0;
  }
  const auto found = s.typeScripts.find(subtype);
  if (type != kGraphicsImporterType || found == s.typeScripts.end()) return kNoImporter;
  *component = OpenImporter(s, found->second);
  return 0;
}

int16_t SetImporterDataHandle(Component importer, uint32_t data) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.calls.push_back(hooks::Call::kSetImporterDataHandle);
  if (!Running(s)) return kQuickTimeMissing;
  if (s.importers.count(importer) == 0) return kNoImporter;
  if (s.blocks.count(data) == 0) return kBadHandle;
  // Only the number is stored, so the block must still exist when ImporterExportImageDialog reads
  // it.
  s.importerData[importer] = data;
  return 0;
}

int16_t ImporterPicture(Component importer, uint32_t* picture) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.calls.push_back(hooks::Call::kImporterPicture);
  if (!Running(s)) return kQuickTimeMissing;
  const auto found = s.importers.find(importer);
  if (found == s.importers.end()) return kNoImporter;
  if (found->second.error != 0) return found->second.error;
  // Each call makes a fresh handle holding the scripted picture, which the caller must dispose of;
  // closing the importer does not free it.
  const uint32_t handle = NewBlock(s, found->second.picture);
  if (handle == 0) return kMemoryFull;
  *picture = handle;
  return 0;
}

int16_t CloseComponent(Component component) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.calls.push_back(hooks::Call::kCloseComponent);
  if (!Running(s)) return kQuickTimeMissing;
  // Dropped outside the sum below, since it is an attribute of an importer and not an open
  // component. The data block itself remains the caller's.
  s.importerData.erase(component);
  const size_t closed =
      s.importers.erase(component) + s.exporters.erase(component) +
                        s.instances.erase(component) + s.dialogs.erase(component);
  // The caller need not say which kind it is closing: removal from any one map is success, and a
  // second close gives kNoImporter.
  return closed != 0 ? 0 : kNoImporter;
}

namespace hooks {

void ScriptFileImporter(const std::string& path, const ImporterScript& script) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.fileScripts[path] = script;
}

void ScriptDataImporter(uint32_t fileType, const ImporterScript& script) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  s.typeScripts[fileType] = script;
}

size_t LiveHandleCount() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.blocks.size();
}

void FailAllocation(int64_t nth) {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  // Converts a relative count to an absolute one: after 5 allocations, nth 2 makes the 7th fail,
  // and the 8th succeeds again. Zero turns the failure off.
  s.failingAllocation = nth == 0 ? 0 : static_cast<int64_t>(s.allocations) + nth;
}

size_t OpenComponentCount() {
  QuickTimeState& s = State();
  Lock lock(s.mutex);
  return s.importers.size() + s.exporters.size() + s.instances.size() + s.dialogs.size();
}

}  // namespace hooks
}  // namespace qt
