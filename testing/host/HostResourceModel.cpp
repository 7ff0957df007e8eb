/*
 * Plays a host's resource file in memory, so that tests can fill it through Add and plug-in calls
 * can work on it through Answer. Answer picks an operation by selector; the operation reads its
 * arguments from the parameter block and writes its results into the same block. A loaded resource
 * has two copies of its bytes, the model's data and a porting-layer handle that the plug-in may
 * change. Load makes the handle, WriteBack brings changes back into data, and Unload writes back
 * before disposing. Errors go into the block's error field while Answer still returns true.
 */
#include "testing/host/HostResourceModel.h"

#include <algorithm>
#include <cstring>

#include "platform/tbport/Memory.h"

namespace standin {

namespace {

// Fields of the block this family reads and writes.
enum Offset : int32_t {
  // These are byte offsets into a packed block: the 32-bit handle sits at 266, which is not a
  // multiple of four, so an ordinary struct would not line up. The name has the 256 bytes from 10
  // to 265.
  kReference = 0,
  kSecondShort = 2,
  kFlag = 8,
  kName = 10,
  kHandle = 266,
  kError = 270,
  kType = 272,
  kId = 276,
  kSize = 280,
};

constexpr int32_t kNameMax = 255;
constexpr int32_t kStoredNameMax = 80;
constexpr int32_t kNameEntrySize = 32;
constexpr int16_t kFirstFreeId = 128;

}  // namespace

// Resource has no destructor of its own, so loaded handles must be disposed of here. A detached
// resource has handle 0 and is skipped, because its handle now belongs to whoever detached it.
HostResourceModel::~HostResourceModel() {
  for (Resource& resource : resources_)
    if (resource.handle != 0) tbport::DisposeHandle(resource.handle);
}

// The resource starts unloaded, and its handle is made on the first Get. Duplicates are not
// refused here, and ById keeps finding the one added first.
void HostResourceModel::Add(uint32_t type, int16_t id, const std::string& name,
                            std::vector<uint8_t> data, bool mustRelease) {
  Resource resource;
  resource.type = type;
  resource.id = id;
  resource.name = name;
  resource.data = std::move(data);
  resource.mustRelease = mustRelease;
  resources_.push_back(std::move(resource));
}

// Writes a loaded resource back first, so that a test sees the bytes the plug-in has put in the
// handle. The pointer goes into resources_ and may dangle after the next add or remove.
const HostResourceModel::Resource* HostResourceModel::Find(uint32_t type, int16_t id) {
  Resource* resource = ById(type, id);
  if (resource && resource->handle != 0) WriteBack(*resource);
  return resource;
}

void HostResourceModel::SetHostFile(int16_t reference, int16_t number) {
  hostReference_ = reference;
  hostNumber_ = number;
}

void HostResourceModel::SetOpenedFile(int16_t reference, int16_t number) {
  openedReference_ = reference;
  openedNumber_ = number;
}

HostResourceModel::Resource* HostResourceModel::ById(uint32_t type, int16_t id) {
  for (Resource& resource : resources_)
    if (resource.type == type && resource.id == id) return &resource;
  return nullptr;
}

HostResourceModel::Resource* HostResourceModel::ByName(uint32_t type, const std::string& name) {
  for (Resource& resource : resources_)
    if (resource.type == type && resource.name == name) return &resource;
  return nullptr;
}

HostResourceModel::Resource* HostResourceModel::ByHandle(uint32_t handle) {
  if (handle == 0) return nullptr;
  for (Resource& resource : resources_)
    if (resource.handle == handle) return &resource;
  return nullptr;
}

// The index counts from 1 within one type, in the order the resources were added. With types A, B,
// A, index 2 of A gives the third entry; 0 or a negative index matches nothing.
HostResourceModel::Resource* HostResourceModel::ByIndex(uint32_t type, int32_t index) {
  int32_t seen = 0;
  for (Resource& resource : resources_)
    if (resource.type == type && ++seen == index) return &resource;
  return nullptr;
}

// A nonzero handle decides alone: if no resource has it, the result is null, with no second try by
// name or id. A stale handle in the block therefore hides a valid name.
HostResourceModel::Resource* HostResourceModel::Named(BlockView block) {
  if (block.U32(kHandle) != 0) return ByHandle(block.U32(kHandle));
  const std::string name = block.Text(kName);
  if (!name.empty()) return ByName(block.U32(kType), name);
  return ById(block.U32(kType), static_cast<int16_t>(block.I32(kId)));
}

// Repeated loads return the same handle until the resource is unloaded, detached or removed, so
// changes made through it stay visible to later calls.
uint32_t HostResourceModel::Load(Resource& resource) {
  if (resource.handle == 0) resource.handle = NewHandleWith(resource.data.data(), resource.data.size());
  return resource.handle;
}

// Takes the size from the handle, not from data, because the plug-in may have resized it. An empty
// handle leaves data empty and is not locked.
void HostResourceModel::WriteBack(Resource& resource) {
  const int32_t size = tbport::GetHandleSize(resource.handle);
  resource.data.assign(static_cast<size_t>(size), 0);
  if (size == 0) return;
  std::memcpy(resource.data.data(), tbport::HLock(resource.handle), resource.data.size());
  tbport::HUnlock(resource.handle);
}

void HostResourceModel::Unload(Resource& resource) {
  if (resource.handle == 0) return;
  WriteBack(resource);
  tbport::DisposeHandle(resource.handle);
  resource.handle = 0;
}

// Searches upwards from 128 within the type, so with 128 and 129 taken it returns 130. It reserves
// nothing: two calls without an add between them give the same id.
int16_t HostResourceModel::FreeId(uint32_t type) {
  int16_t id = kFirstFreeId;
  while (ById(type, id)) ++id;
  return id;
}

bool HostResourceModel::Answer(int32_t selector, BlockView block) {
  switch (selector) {
    case kOpenHostFile:
      block.SetI16(kReference, hostReference_);
      block.SetI16(kSecondShort, hostNumber_);
      return true;
    case kOpenFile:
    case kOpenOrCreateFile:
      block.SetI16(kReference, openedReference_);
      block.SetI16(kSecondShort, openedNumber_);
      return true;
    case kCloseFile:
      closed_.push_back(block.I16(kReference));
      return true;
    case kAdd:
      AddResource(block);
      return true;
    case kRemove: {
      Resource* resource = Named(block);
      if (!resource) {
        block.SetI16(kError, kNotFound);
        return true;
      }
      // The handle goes first, since erasing the entry would lose the last record of it. The
      // pointer difference on the next line gives the entry's index in the vector.
      if (resource->handle != 0) tbport::DisposeHandle(resource->handle);
      resources_.erase(resources_.begin() + (resource - resources_.data()));
      return true;
    }
    case kGet:
      Get(block, Named(block));
      return true;
    case kGetIndexed:
      // For this selector the id field carries the index, not an id.
      Get(block, ByIndex(block.U32(kType), block.I32(kId)));
      return true;
    case kInfo:
      Info(block);
      return true;
    case kTypes:
      Types(block);
      return true;
    case kUniqueId:
      block.SetI32(kId, FreeId(block.U32(kType)));
      return true;
    case kNames:
      Names(block);
      return true;
    case kIds:
      Ids(block);
      return true;
    case kLoading: {
      // The flag byte is both argument and result: the new state is read before the old one
      // overwrites it, so the caller can restore it later.
      const bool previous = loading_;
      loading_ = block.U8(kFlag) != 0;
      block.Bytes()[kFlag] = previous ? 1 : 0;
      return true;
    }
    case kReleaseTracked:
    case kLock:
    case kUpdate:
      return true;
    case kRelease: {
      // Releasing a resource that is not found changes nothing and sets no error.
      if (Resource* resource = Named(block)) Unload(*resource);
      return true;
    }
    case kDetach: {
      Resource* resource = ByHandle(block.U32(kHandle));
      if (!resource) {
        block.SetI16(kError, kNotFound);
        return true;
      }
      // Data must be saved before the handle is forgotten. The handle is not disposed of, as the
      // caller keeps it, and a later Get makes a fresh one from data.
      WriteBack(*resource);
      resource->handle = 0;
      return true;
    }
    case kWrite: {
      if (Resource* resource = ByHandle(block.U32(kHandle))) WriteBack(*resource);
      return true;
    }
    case kSetInfo: {
      // Looks up by type and id alone, because the name field holds the new name here and Named
      // would search for it.
      Resource* resource = ById(block.U32(kType), static_cast<int16_t>(block.I32(kId)));
      if (!resource) {
        block.SetI16(kError, kNotFound);
        return true;
      }
      resource->name = block.Text(kName).substr(0, kStoredNameMax);
      return true;
    }
    case kCount: {
      const uint32_t type = block.U32(kType);
      block.SetI32(kSize, static_cast<int32_t>(std::count_if(
                              resources_.begin(), resources_.end(),
                              [type](const Resource& r) { return r.type == type; })));
      return true;
    }
    case kUse: {
      const int16_t previous = current_;
      current_ = block.I16(kReference);
      block.SetI16(kReference, previous);
      return true;
    }
    default:
      return false;
  }
}

// A nonzero flag asks for a free id; otherwise the block's id is used. The duplicate check comes
// before the handle is taken over, so after a refusal the handle is still the caller's.
void HostResourceModel::AddResource(BlockView block) {
  const uint32_t type = block.U32(kType);
  const int16_t id =
      block.U8(kFlag) != 0 ? FreeId(type) : static_cast<int16_t>(block.I32(kId));
  if (ById(type, id)) {
    block.SetI16(kError, kAddFailed);
    return;
  }
  Resource resource;
  resource.type = type;
  resource.id = id;
  resource.name = block.Text(kName).substr(0, kStoredNameMax);
  // The host takes the plug-in's handle over as the resource's data.
  resource.handle = block.U32(kHandle);
  resources_.push_back(std::move(resource));
  // Works on the stored entry, since the local one has been moved from, and fills data from the
  // handle just taken over.
  WriteBack(resources_.back());
  // Tells the caller which id was used, which matters when FreeId chose it.
  block.SetI32(kId, id);
}

void HostResourceModel::Get(BlockView block, Resource* resource) {
  // The flag must be read before it is cleared, because the same byte returns the answer. It comes
  // back as 1 only if the caller asked and the resource has mustRelease set.
  const bool flagWanted = block.U8(kFlag) != 0;
  block.Bytes()[kFlag] = 0;
  if (!resource) {
    block.SetI16(kError, kNotFound);
    return;
  }
  block.SetU32(kHandle, Load(*resource));
  if (flagWanted && resource->mustRelease) block.Bytes()[kFlag] = 1;
}

void HostResourceModel::Info(BlockView block) {
  Resource* resource = Named(block);
  if (!resource) {
    block.SetI16(kError, kNotFound);
    return;
  }
  // Brings data up to date so that the size reported below matches the handle as it is now.
  if (resource->handle != 0) WriteBack(*resource);
  block.SetU32(kType, resource->type);
  block.SetI32(kId, resource->id);
  block.SetText(kName, resource->name, kNameMax);
  block.SetI32(kSize, static_cast<int32_t>(resource->data.size()));
}

// Lists each type once, in order of first appearance, as four bytes apiece. Types A, B, A give an
// 8-byte handle.
void HostResourceModel::Types(BlockView block) {
  std::vector<uint32_t> types;
  for (const Resource& resource : resources_)
    if (std::find(types.begin(), types.end(), resource.type) == types.end())
      types.push_back(resource.type);
  std::vector<uint8_t> bytes(types.size() * 4);
  for (size_t i = 0; i < types.size(); ++i) WriteWord(bytes.data() + i * 4, types[i]);
  block.SetU32(kHandle, NewHandleWith(bytes.data(), bytes.size()));
}

// Writes 32-byte entries: a length byte, up to 31 characters, then zeros. A 40-character name is
// cut to 31. The order is the same as in Ids, so entry n in both lists is the same resource.
void HostResourceModel::Names(BlockView block) {
  std::vector<uint8_t> bytes;
  for (const Resource& resource : resources_) {
    if (resource.type != block.U32(kType)) continue;
    uint8_t entry[kNameEntrySize] = {};
    const size_t length = std::min<size_t>(resource.name.size(), kNameEntrySize - 1);
    entry[0] = static_cast<uint8_t>(length);
    std::memcpy(entry + 1, resource.name.data(), length);
    bytes.insert(bytes.end(), entry, entry + kNameEntrySize);
  }
  block.SetU32(kHandle, NewHandleWith(bytes.data(), bytes.size()));
}

void HostResourceModel::Ids(BlockView block) {
  std::vector<uint8_t> bytes;
  for (const Resource& resource : resources_) {
    if (resource.type != block.U32(kType)) continue;
    const auto id = static_cast<uint16_t>(resource.id);
    // The machine's order: low byte first here.
    bytes.push_back(static_cast<uint8_t>(id & 0xFF));
    bytes.push_back(static_cast<uint8_t>(id >> 8));
  }
  block.SetU32(kHandle, NewHandleWith(bytes.data(), bytes.size()));
}

}  // namespace standin
