// The resource half of the resource role: lookups over the chain of open
// files, loading, and the operations on a resource's handle.

#include "platform/tbport/Resources.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/tbport/Memory.h"
#include "platform/tbport/ResourceManagerPrivate.h"
#include "platform/win32/GlobalMemory.h"

namespace tbport {

using namespace detail;

namespace {

constexpr uint32_t kPictureType = 0x50494354;  // PICT
// UnusedId hands out no id below this one.
constexpr int16_t kFirstUniqueId = 128;
// Cannot be mistaken for an id from UnusedId, whose search only goes upwards from 128.
constexpr int16_t kNoId = -1;

// Points into the chain without owning anything. Entries are allocated one by one, so the pointers
// survive additions to the list, but not the removal of the resource or the closing of its file.
struct Located {
  ResourceFile* file = nullptr;
  ResourceEntry* entry = nullptr;
};

/// The current file, then (for all files) those opened before it.
std::vector<ResourceFile*> SearchedFiles(bool allFiles) {
  std::vector<ResourceFile*> files;
  for (auto& file : Manager().chain) {
    // An empty list means that the current file has not been reached yet. With a chain of 3, 2, 1
    // and 2 current, this skips 3 and collects 2 and 1, or just 2 when one file is asked for.
    // Without a current file the result is empty.
    if (files.empty() && file->refNum != Manager().current) continue;
    files.push_back(file.get());
    if (!allFiles) break;
  }
  return files;
}

std::optional<std::string> NameFrom(const uint8_t* pascal) {
  // A null pointer and an empty string both mean no name, so an empty name is never stored.
  if (!pascal || pascal[0] == 0) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// Only a to z are folded; other bytes, accented letters included, must match exactly.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(const std::optional<std::string>& a, const std::string& b) {
  if (!a || a->size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (FoldAscii((*a)[i]) != FoldAscii(b[i])) return false;
  return true;
}

template <typename Visit>
void ForEachEntry(bool allFiles, Visit visit) {
  for (ResourceFile* file : SearchedFiles(allFiles))
    for (auto& entry : file->resources) visit(*entry);
}

// The first match wins, so a resource in the current file hides one with the same type and id in a
// file opened earlier.
template <typename Match>
Located Find(bool allFiles, Match match) {
  for (ResourceFile* file : SearchedFiles(allFiles))
    for (auto& entry : file->resources)
      if (match(*entry)) return {file, entry.get()};
  return {};
}

Located FindByIndex(bool allFiles, uint32_t type, int16_t index) {
  int16_t seen = 0;
  // Indexes start at 1, and only entries of the right type raise the counter: for index 2 the
  // first match brings it to 1 and is passed over, the second brings it to 2 and is taken.
  return Find(allFiles, [&](const ResourceEntry& e) { return e.type == type && ++seen == index; });
}

Located FindByHandle(ToolboxHandle handle) {
  // Entries nobody has asked for hold 0, so without this test a null handle would match the first
  // of them. The search below covers the whole chain, whichever file is current.
  if (handle == 0) return {};
  for (auto& file : Manager().chain)
    for (auto& entry : file->resources)
      if (entry->handle == handle) return {file.get(), entry.get()};
  return {};
}

/// The resource behind a handle, for a call that has begun; resNotFound set
/// when there is none.
Located ResourceOf(ToolboxHandle handle, int16_t notFound = resNotFound) {
  Located found = FindByHandle(handle);
  if (!found.entry) SetError(notFound);
  return found;
}

bool ResizeBlock(ToolboxHandle handle, size_t size) {
  if (static_cast<size_t>(GetHandleSize(handle)) == size) return true;
  return w32::GlobalReAlloc(handle, size, w32::GMEM_MOVEABLE) != 0;
}

// Fills the entry's block from the stored record and converts it in place, leaving the record in
// file order for the next load. A failure leaves loaded false, so a later call can try again.
int16_t Load(ResourceFile& file, ResourceEntry& entry) {
  if (entry.loaded) return noErr;
  if (!entry.disk) return resNotFound;  // unwritten data is changed, so never unloaded
  const std::vector<uint8_t>& stored = entry.disk->data;
  if (stored.size() > static_cast<size_t>(INT32_MAX)) return memFullErr;
  const int32_t size = static_cast<int32_t>(stored.size());
  // An entry can have a handle without data, after a purge or a lookup with loading off. That
  // block is resized instead of replaced, so handles already given out remain good.
  if (entry.handle == 0) entry.handle = NewHandle(size);
  else if (!ResizeBlock(entry.handle, stored.size())) return memFullErr;
  if (entry.handle == 0) return memFullErr;
  auto* data = static_cast<uint8_t*>(HLock(entry.handle));
  if (size > 0) std::memcpy(data, stored.data(), stored.size());
  ConvertToNative(file, entry.type, data, size);
  HUnlock(entry.handle);
  entry.loaded = true;
  return noErr;
}

/// The handle of a found resource, loaded unless loading is off.
ToolboxHandle Answer(Located found) {
  if (!found.entry) {
    SetError(resNotFound);
    return 0;
  }
  ResourceEntry& entry = *found.entry;
  // With loading off the caller gets an empty block that still identifies the resource;
  // LoadResource can fill it later. Data already in memory is answered as usual.
  if (!Manager().resLoad && !entry.loaded) {
    if (entry.handle == 0) entry.handle = NewHandle(0);
    if (entry.handle == 0) SetError(memFullErr);
    return entry.handle;
  }
  return SetError(Load(*found.file, entry)) ? entry.handle : 0;
}

ToolboxHandle GetById(bool allFiles, uint32_t type, int16_t id) {
  if (!BeginCall()) return 0;
  return Answer(
      Find(allFiles, [&](const ResourceEntry& e) { return e.type == type && e.id == id; }));
}

ToolboxHandle GetByName(bool allFiles, uint32_t type, const uint8_t* name) {
  if (!BeginCall()) return 0;
  const std::optional<std::string> wanted = NameFrom(name);
  // An empty name finds nothing; it does not stand for resources without a name.
  if (!wanted) return Answer({});
  return Answer(Find(allFiles, [&](const ResourceEntry& e) {
    return e.type == type && SameName(e.name, *wanted);
  }));
}

ToolboxHandle GetByIndex(bool allFiles, uint32_t type, int16_t index) {
  if (!BeginCall()) return 0;
  return Answer(FindByIndex(allFiles, type, index));
}

// Finding none is no error. The same id in two searched files counts twice, which agrees with how
// FindByIndex numbers them.
int16_t Count(bool allFiles, uint32_t type) {
  if (!BeginCall()) return 0;
  int16_t count = 0;
  ForEachEntry(allFiles, [&](const ResourceEntry& e) {
    if (e.type == type) ++count;
  });
  return count;
}

// Lists each type once, in the order of its first appearance. TypeAt relies on that order, so an
// index can mean another type after resources or files change.
std::vector<uint32_t> Types(bool allFiles) {
  std::vector<uint32_t> types;
  ForEachEntry(allFiles, [&](const ResourceEntry& e) {
    if (std::find(types.begin(), types.end(), e.type) == types.end()) types.push_back(e.type);
  });
  return types;
}

int16_t CountTypesIn(bool allFiles) {
  if (!BeginCall()) return 0;
  return static_cast<int16_t>(Types(allFiles).size());
}

uint32_t TypeAt(bool allFiles, int16_t index) {
  if (!BeginCall()) return 0;
  const std::vector<uint32_t> types = Types(allFiles);
  // Indexes start at 1, so 0 is refused before the subtraction below.
  if (index < 1 || static_cast<size_t>(index) > types.size()) {
    SetError(resNotFound);
    return 0;
  }
  return types[static_cast<size_t>(index - 1)];
}

int16_t UnusedId(bool allFiles, uint32_t type) {
  if (!BeginCall()) return kNoId;
  std::set<int16_t> used;
  ForEachEntry(allFiles, [&](const ResourceEntry& e) {
    if (e.type == type) used.insert(e.id);
  });
  // The counter is wider than an id so that it can pass 32767 and end the loop. With 128, 129 and
  // 131 in use, the answer is 130.
  for (int32_t id = kFirstUniqueId; id <= INT16_MAX; ++id)
    if (!used.count(static_cast<int16_t>(id))) return static_cast<int16_t>(id);
  SetError(addResFailed);
  return kNoId;
}

}  // namespace

ToolboxHandle GetResource(uint32_t type, int16_t id) { return GetById(true, type, id); }
ToolboxHandle Get1Resource(uint32_t type, int16_t id) { return GetById(false, type, id); }

ToolboxHandle GetNamedResource(uint32_t type, const uint8_t* name) {
  return GetByName(true, type, name);
}

ToolboxHandle Get1NamedResource(uint32_t type, const uint8_t* name) {
  return GetByName(false, type, name);
}

ToolboxHandle GetIndResource(uint32_t type, int16_t index) { return GetByIndex(true, type, index); }
ToolboxHandle Get1IndResource(uint32_t type, int16_t index) {
  return GetByIndex(false, type, index);
}

int16_t CountResources(uint32_t type) { return Count(true, type); }
int16_t Count1Resources(uint32_t type) { return Count(false, type); }
int16_t CountTypes() { return CountTypesIn(true); }
int16_t Count1Types() { return CountTypesIn(false); }
uint32_t GetIndType(int16_t index) { return TypeAt(true, index); }
uint32_t Get1IndType(int16_t index) { return TypeAt(false, index); }
int16_t UniqueID(uint32_t type) { return UnusedId(true, type); }
int16_t Unique1ID(uint32_t type) { return UnusedId(false, type); }

ToolboxHandle GetPicture(int16_t id) { return GetResource(kPictureType, id); }

void GetResInfo(ToolboxHandle resource, int16_t* id, uint32_t* type, uint8_t* name) {
  if (!BeginCall()) return;
  const ResourceEntry* entry = ResourceOf(resource).entry;
  if (!entry) return;
  // Each result is optional, and none is written when the handle names no resource.
  if (id) *id = entry->id;
  if (type) *type = entry->type;
  if (!name) return;
  const std::string text = entry->name.value_or(std::string());
  // The caller's buffer needs room for the length byte and the whole name, up to 256 bytes for a
  // name set through these calls. A resource without a name gives length 0.
  name[0] = static_cast<uint8_t>(text.size());
  std::memcpy(name + 1, text.data(), text.size());
}

void SetResInfo(ToolboxHandle resource, int16_t id, const uint8_t* name) {
  if (!BeginCall()) return;
  Located found = ResourceOf(resource);
  if (!found.entry) return;
  found.entry->id = id;
  // Null keeps the old name, while an empty string takes the name away.
  if (name) found.entry->name = NameFrom(name);
  found.file->mapChanged = true;
}

int16_t GetResAttrs(ToolboxHandle resource) {
  if (!BeginCall()) return 0;
  const ResourceEntry* entry = ResourceOf(resource).entry;
  if (!entry) return 0;
  // The changed bit is not kept in attributes, so it is added for the answer only.
  return static_cast<int16_t>(entry->attributes | (entry->changed ? resChanged : 0));
}

int32_t GetResourceSizeOnDisk(ToolboxHandle resource) {
  if (!BeginCall()) return 0;
  const ResourceEntry* entry = ResourceOf(resource).entry;
  if (!entry) return 0;
  // A resource never written has no stored size yet, so the size of its block stands in.
  if (entry->disk) return static_cast<int32_t>(entry->disk->data.size());
  return GetHandleSize(entry->handle);
}

void AddResource(ToolboxHandle data, uint32_t type, int16_t id, const uint8_t* name) {
  if (!BeginCall()) return;
  ResourceFile* file = FindFile(Manager().current);
  if (!file) {
    SetError(resFNotFound);
    return;
  }
  // One handle may stand for one resource only, since FindByHandle answers the first entry that
  // holds it.
  if (data == 0 || FindByHandle(data).entry) {
    SetError(addResFailed);
    return;
  }
  auto entry = std::make_unique<ResourceEntry>();
  entry->type = type;
  entry->id = id;
  entry->name = NameFrom(name);
  entry->changed = true;
  // The entry takes over the caller's block: closing the file disposes of it, unless the resource
  // is removed or detached before.
  entry->handle = data;
  entry->loaded = true;
  file->resources.push_back(std::move(entry));
  file->mapChanged = true;
}

void ChangedResource(ToolboxHandle resource) {
  if (!BeginCall()) return;
  // Only sets the mark. The bytes are read when the file is written, so edits made between this
  // call and the write are included.
  if (ResourceEntry* entry = ResourceOf(resource).entry) entry->changed = true;
}

void WriteResource(ToolboxHandle resource) {
  if (!BeginCall()) return;
  Located found = ResourceOf(resource);
  if (found.entry) SetError(WriteOneResource(*found.file, *found.entry));
}

void RemoveResource(ToolboxHandle resource) {
  if (!BeginCall()) return;
  Located found = ResourceOf(resource, rmvResFailed);
  if (!found.entry) return;
  auto& list = found.file->resources;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const auto& e) { return e.get() == found.entry; });
  // The file still holds the resource until its next update, and WriteOneResource needs this
  // record to write it back. A resource never written leaves nothing to remember.
  if (found.entry->disk) found.file->pendingRemovals.push_back(*found.entry->disk);
  found.file->mapChanged = true;
  // Only the entry is destroyed; the block is not disposed of and is the caller's from now on.
  list.erase(it);
}

void DetachResource(ToolboxHandle resource) {
  if (!BeginCall()) return;
  ResourceEntry* entry = ResourceOf(resource).entry;
  if (!entry) return;
  // A pending change would be lost with the block.
  if (entry->changed) {
    SetError(resAttrErr);
    return;
  }
  // The entry and its stored record stay, so the next lookup loads a second, separate block while
  // the old one is the caller's.
  entry->handle = 0;
  entry->loaded = false;
}

void LoadResource(ToolboxHandle resource) {
  if (!BeginCall()) return;
  Located found = ResourceOf(resource);
  // Loads even while SetResLoad has loading off, since Load does not look at that setting.
  if (found.entry) SetError(Load(*found.file, *found.entry));
}

void ReleaseResource(ToolboxHandle resource) {
  if (!BeginCall()) return;
  ResourceEntry* entry = ResourceOf(resource).entry;
  if (!entry) return;
  // Unsaved data is given up only when the hook allows it; the mark is then cleared below, and a
  // later load reads what the file last held.
  if (entry->changed && !Manager().releaseChanged) {
    SetError(resAttrErr);
    return;
  }
  DisposeHandle(entry->handle);
  // The handle is dead after this, unlike after a purge, so the next lookup has to make a new one.
  entry->handle = 0;
  entry->loaded = false;
  entry->changed = false;
}

namespace hooks {

// Empties a loaded block but keeps its handle, the state from which Load fills the same block
// again. It avoids BeginCall and ResourceOf, so ResError and a waiting injected error stay as they
// were.
bool PurgeResourceData(ToolboxHandle resource) {
  ResourceEntry* entry = FindByHandle(resource).entry;
  if (!entry || !entry->loaded || !entry->disk) return false;
  // Changed data could not be read back from the file, and a locked block may have pointers into
  // it.
  if (entry->changed || w32::GlobalFlags(resource) > 0) return false;
  if (!ResizeBlock(resource, 0)) return false;
  entry->loaded = false;
  return true;
}

// Waits for the next call that goes through BeginCall; UseResFile does not, and so leaves it in
// place.
void InjectResError(int16_t code) { Manager().injectedError = code; }

void ReleaseChangedData(bool release) { Manager().releaseChanged = release; }

}  // namespace hooks
}  // namespace tbport
