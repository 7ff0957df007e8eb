/*
 * Works on the resources of one file by filling a call block, sending it through VHostBridge and
 * reading the answer from the same block. The constructors obtain a file reference, which CallHost
 * puts into each block it sends, and a file number, which an owning object closes at the end.
 * Methods that need the file return early without one. Lists arrive as handles that are copied and
 * disposed of here. Handles the host flags on fetching are kept in tracked_ and get an additional
 * release call. Methods that change or release resources announce it through ResourcesChanging or
 * HandleChanging before calling the host.
 */
#include "host/VHostResourceFile.h"

#include <algorithm>
#include <cstring>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VMacStr.h"
#include "host/VHostBridge.h"
#include "host/VHostCallBlock.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/GlobalMemory.h"

namespace {

using Field = VHostCallBlock::Field;

// The most a single count byte can express.
constexpr int32_t kLongestName = 255;
// The host takes at most this much of a name it stores.
constexpr int32_t kLongestStoredName = 80;

// Entries of the name list the host answers: a count byte and the name.
constexpr int32_t kNameEntrySize = 32;
// Byte 0 of an entry is the count, which leaves 32 - 1 = 31 characters.
constexpr int32_t kNameEntryMax = kNameEntrySize - 1;
constexpr int32_t kTypeSize = 4;
constexpr int32_t kIdSize = 2;

constexpr uint8_t kOn = 1;
constexpr uint8_t kOff = 0;

/// A count-byte text of up to 255 characters.
struct Pascal {
  // One count byte and 255 characters; the zeros make a fresh value the empty name.
  uint8_t bytes[kLongestName + 1] = {0};
};

// A null name gives the empty text. The characters start at byte 1, and the limit passed to
// GetChars8 keeps the count within its byte.
Pascal MacName(VString* name) {
  Pascal out;
  if (name)
    out.bytes[0] = static_cast<uint8_t>(name->GetChars8(out.bytes + 1, kLongestName, kMacCharset));
  return out;
}

Pascal PascalFromC(const char* name) {
  Pascal out;
  if (!name) return out;
  // Without the limit a name of 300 characters would store the count 300 - 256 = 44; with it the
  // name is cut to 255.
  const size_t length = std::min<size_t>(std::strlen(name), kLongestName);
  std::memcpy(out.bytes + 1, name, length);
  out.bytes[0] = static_cast<uint8_t>(length);
  return out;
}

// A null pointer leaves the text field as it was, while a count of 0 still writes an empty text.
// At most max characters are meant to go into the block.
void PutName(VHostCallBlock& block, const uint8_t* pascalName, int32_t max) {
  if (pascalName) block.SetPascal(Field::kText, pascalName + 1, pascalName[0], max);
}

// Unlike the overload above, this one writes the field even for a null name, because MacName turns
// that into an empty text.
void PutName(VHostCallBlock& block, VString* name, int32_t max) {
  const Pascal mac = MacName(name);
  PutName(block, mac.bytes, max);
}

// The buffer holds characters only, without a count byte, so the count that GetPascal returns is
// needed to set the name.
void ReadName(const VHostCallBlock& block, VString& name) {
  uint8_t chars[kLongestName] = {};
  const int32_t count = block.GetPascal(Field::kText, chars, kLongestName);
  name.SetFromChars8(chars, 0, count, kMacCharset);
}

// Blocks carry handles in 32 bits. A wider value becomes 0 instead of losing its upper half:
// 0x100000005 cut to 32 bits would be 5 and could name a different handle.
ToolboxHandle ToPorting(ResHandle resource) {
  const auto value = static_cast<uintptr_t>(resource);
  return value > UINT32_MAX ? 0 : static_cast<ToolboxHandle>(value);
}

ResHandle FromPorting(ToolboxHandle handle) { return static_cast<ResHandle>(handle); }

// The handle field counts only after a call that succeeded, so 0 covers both a failed call and an
// answer without a handle.
ToolboxHandle AnsweredHandle(const VHostCallBlock& block) {
  return block.Failed() ? 0 : block.GetU32(Field::kHandle);
}

/// A copy of the handle's bytes; the handle is disposed of.
std::vector<uint8_t> TakeBytes(ToolboxHandle handle) {
  std::vector<uint8_t> bytes;
  if (handle == 0) return bytes;
  const int32_t size = tbport::GetHandleSize(handle);
  // An empty handle skips the lock and the copy but is still disposed of below.
  if (size > 0) {
    const auto* data = static_cast<const uint8_t*>(tbport::HLock(handle));
    if (data) bytes.assign(data, data + size);
    tbport::HUnlock(handle);
  }
  tbport::DisposeHandle(handle);
  return bytes;
}

/// The id at the byte offset of a host list of ids.
int16_t IdAt(const std::vector<uint8_t>& ids, size_t at) {
  // Copied bytewise because the list gives no promise of alignment. The caller must make sure that
  // at + 2 does not pass the end.
  int16_t id = 0;
  std::memcpy(&id, ids.data() + at, kIdSize);
  return id;
}

/// The array when it holds count elements; otherwise it is deleted.
template <class Array>
Array* IfCounted(Array* array, int32_t count) {
  // Callers fill elements 1 to count without further checks, so a shorter array must not reach
  // them. The argument may be deleted here; only the returned pointer may be used afterwards.
  if (array->Count() == count) return array;
  delete array;
  return nullptr;
}

}  // namespace

// --- Life ----------------------------------------------------------------------

VHostResourceFile::VHostResourceFile() {
  // Does not set owner_, unlike the two constructors below; without it the destructor closes
  // nothing.
  VHostCallBlock block;
  OpenThroughHost(kHostResOpenHostFile, block);
}

VHostResourceFile::VHostResourceFile(uint32_t file) {
  VHostCallBlock block;
  block.SetU32(Field::kHandle, file);
  block.Bytes()[Field::kFirstFlag] = kOff;
  OpenThroughHost(kHostResOpenFile, block);
  // Set even when the open failed. The destructor tests the reference and the number separately
  // before closing either.
  owner_ = true;
}

VHostResourceFile::VHostResourceFile(uint32_t file, uint32_t type, uint32_t creator) {
  VHostCallBlock block;
  block.SetU32(Field::kHandle, file);
  // The same flag is off in the plain open above; here it goes with the type and creator.
  block.Bytes()[Field::kFirstFlag] = kOn;
  block.SetU32(Field::kFirstLong, type);
  block.SetU32(Field::kSecondLong, creator);
  OpenThroughHost(kHostResOpenOrCreateFile, block);
  owner_ = true;
}

// Calls the bridge directly, since CallHost would write fileReference_, which is only learned from
// this answer.
void VHostResourceFile::OpenThroughHost(int32_t selector, VHostCallBlock& block) {
  VHostBridge::Call(selector, &block);
  // A host that cannot give the file leaves none, not whatever it left at 0.
  if (block.Failed()) return;
  fileReference_ = block.GetI16(Field::kFirstShort);
  fileNumber_ = block.GetI16(Field::kSecondShort);
}

VHostResourceFile::~VHostResourceFile() {
  // Comes before the owner test, so the cached list is dropped for borrowed files too.
  ForgetCachedList();
  if (!owner_) return;
  if (HasFile()) {
    VHostCallBlock block;
    CallHost(kHostResCloseFile, block);
  }
  // The host closes by file reference and the porting layer by file number, so an owned file takes
  // two closes, the host's first.
  if (fileNumber_ != kNoFile) tbport::CloseResFile(fileNumber_);
}

void VHostResourceFile::CallHost(int32_t selector, VHostCallBlock& block) const {
  // Overwrites whatever the caller put into the first short. Calls that need that field for
  // something else go to VHostBridge directly.
  block.SetI16(Field::kFirstShort, fileReference_);
  VHostBridge::Call(selector, &block);
}

// --- Adding and removing --------------------------------------------------------

int16_t VHostResourceFile::AddResource(uint32_t type, int16_t id, VString* name,
                                       const void* data, int32_t length) {
  if (!HasFile() || length < 0) return kNoResourceId;
  const ToolboxHandle copy = tbport::NewHandle(length);
  // A zero handle is accepted for an empty resource only; for a positive length it means that no
  // memory was available.
  if (copy == 0 && length > 0) return kNoResourceId;
  if (data && length > 0) {
    std::memcpy(tbport::HLock(copy), data, static_cast<size_t>(length));
    tbport::HUnlock(copy);
  }
  // Announced only once the copy exists, so an early return above disturbs nothing.
  ResourcesChanging(type);
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  block.SetI32(Field::kSecondLong, id);
  // The flag tells the host whether the caller left the id open. The id returned at the end is
  // read back from the block, not taken from the argument.
  block.Bytes()[Field::kFirstFlag] = id == kNoResourceId ? kOn : kOff;
  PutName(block, name, kLongestStoredName);
  block.SetU32(Field::kHandle, copy);
  CallHost(kHostResAdd, block);
  // After a failure the copy still belongs to this method and must be freed. After success it is
  // left with the host and must not be disposed of here.
  if (block.Failed()) {
    tbport::DisposeHandle(copy);
    return kNoResourceId;
  }
  return block.GetI16(Field::kSecondLong);
}

bool VHostResourceFile::Remove(VHostCallBlock& block) {
  CallHost(kHostResRemove, block);
  return !block.Failed();
}

bool VHostResourceFile::RemoveResourceHandle(ResHandle resource) {
  if (!HasFile()) return false;
  HandleChanging(resource);
  // Dropped from the list without a release call, so that ReleaseTracked does not send one later
  // for a removed resource.
  Untrack(ToPorting(resource));
  VHostCallBlock block;
  block.SetU32(Field::kHandle, ToPorting(resource));
  return Remove(block);
}

bool VHostResourceFile::RemoveResource(uint32_t type, int16_t id) {
  if (!HasFile()) return false;
  ResourcesChanging(type);
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  block.SetI32(Field::kSecondLong, id);
  return Remove(block);
}

bool VHostResourceFile::RemoveNamedResource(uint32_t type, VString& name) {
  if (!HasFile()) return false;
  ResourcesChanging(type);
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  // A name to search for may use the full 255 characters; the limit of 80 applies where a name is
  // stored.
  PutName(block, &name, kLongestName);
  return Remove(block);
}

bool VHostResourceFile::RemoveAll(uint32_t type) {
  if (!HasFile()) return false;
  ResourcesChanging(type);
  VHostCallBlock list;
  list.SetU32(Field::kFirstLong, type);
  CallHost(kHostResIds, list);
  // After a failed call AnsweredHandle gives 0 and this gives no bytes, so it can run before the
  // test below. A successful call without a handle counts as nothing to remove and returns true.
  const std::vector<uint8_t> ids = TakeBytes(AnsweredHandle(list));
  if (list.Failed()) return false;
  // The ids were copied before the first removal, so the list cannot shift while resources
  // disappear. An incomplete last id is skipped: 5 bytes give the offsets 0 and 2 only.
  for (size_t at = 0; at + kIdSize <= ids.size(); at += kIdSize) {
    VHostCallBlock block;
    block.SetU32(Field::kFirstLong, type);
    block.SetI32(Field::kSecondLong, IdAt(ids, at));
    // Stops at the first failure; resources removed up to then stay removed.
    if (!Remove(block)) return false;
  }
  return true;
}

// --- Fetching ---------------------------------------------------------------------

ResHandle VHostResourceFile::Fetch(int32_t selector, VHostCallBlock& block, bool* outFlag) {
  if (outFlag) *outFlag = false;
  // One byte serves both ways: it asks whether the caller wants the flag, and after the call it
  // holds the host's answer.
  block.Bytes()[Field::kFirstFlag] = outFlag ? kOn : kOff;
  CallHost(selector, block);
  const ToolboxHandle handle = AnsweredHandle(block);
  if (handle == 0 || !outFlag) return FromPorting(handle);
  *outFlag = block.Bytes()[Field::kFirstFlag] != 0;
  // Each handle is entered once however often it is fetched, so a single Untrack is enough to
  // forget it.
  if (*outFlag && !IsTracked(FromPorting(handle))) tracked_.push_back(handle);
  return FromPorting(handle);
}

ResHandle VHostResourceFile::FetchByName(uint32_t type, const uint8_t* pascalName, bool* outFlag) {
  // Cleared before the file test, so the caller reads a defined value on the early return as well.
  if (outFlag) *outFlag = false;
  if (!HasFile()) return kNoResHandle;
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  PutName(block, pascalName, kLongestName);
  return Fetch(kHostResGet, block, outFlag);
}

ResHandle VHostResourceFile::GetResourceByCName(uint32_t type, const char* name, bool* outFlag) {
  // A null C name becomes an empty name here, whereas a null Pascal name leaves the text field
  // unwritten.
  const Pascal mac = PascalFromC(name);
  return FetchByName(type, mac.bytes, outFlag);
}

ResHandle VHostResourceFile::GetResourceByPascalName(uint32_t type, const uint8_t* name,
                                                     bool* outFlag) {
  return FetchByName(type, name, outFlag);
}

ResHandle VHostResourceFile::GetResourceByName(uint32_t type, VString& name, bool* outFlag) {
  const Pascal mac = MacName(&name);
  return FetchByName(type, mac.bytes, outFlag);
}

ResHandle VHostResourceFile::GetResource(uint32_t type, int16_t id, bool* outFlag) {
  if (outFlag) *outFlag = false;
  if (!HasFile()) return kNoResHandle;
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  block.SetI32(Field::kSecondLong, id);
  return Fetch(kHostResGet, block, outFlag);
}

ResHandle VHostResourceFile::GetIndexedResource(uint32_t type, int16_t index, bool* outFlag) {
  if (outFlag) *outFlag = false;
  if (!HasFile()) return kNoResHandle;
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  // The index travels in the field that GetResource uses for the id; the selector tells the host
  // which one it is.
  block.SetI32(Field::kSecondLong, index);
  return Fetch(kHostResGetIndexed, block, outFlag);
}

bool VHostResourceFile::HasResource(uint32_t type, int16_t id) {
  // Fetched only to learn that it exists, and released at once. With no flag requested, this fetch
  // adds nothing to tracked_.
  const ResHandle found = GetResource(type, id, nullptr);
  if (found == kNoResHandle) return false;
  ReleaseResourceHandle(found);
  return true;
}

// --- Identity -----------------------------------------------------------------------

bool VHostResourceFile::Info(VHostCallBlock& block) {
  // The caller identifies the resource by handle, by type and id, or by type and name. The answer
  // comes back in the same block: the id in the second long, the size in the third, the name in
  // the text field.
  CallHost(kHostResInfo, block);
  return !block.Failed();
}

int16_t VHostResourceFile::GetResourceId(ResHandle resource) {
  if (!HasFile()) return kNoResourceId;
  VHostCallBlock block;
  block.SetU32(Field::kHandle, ToPorting(resource));
  return Info(block) ? block.GetI16(Field::kSecondLong) : kNoResourceId;
}

int16_t VHostResourceFile::GetIdByIndex(uint32_t type, int16_t index) {
  // Failure is 0 throughout this method, not kNoResourceId as in GetResourceId.
  if (!HasFile()) return 0;
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  block.SetI32(Field::kSecondLong, index);
  CallHost(kHostResGetIndexed, block);
  if (AnsweredHandle(block) == 0) return 0;
  // The host answers the id of the handle it just gave, in the same block.
  return Info(block) ? block.GetI16(Field::kSecondLong) : 0;
}

int16_t VHostResourceFile::IdByName(uint32_t type, const uint8_t* pascalName) {
  if (!HasFile()) return kNoResourceId;
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  PutName(block, pascalName, kLongestName);
  return Info(block) ? block.GetI16(Field::kSecondLong) : kNoResourceId;
}

int16_t VHostResourceFile::IdFromPascalName(uint32_t type, const uint8_t* name) {
  return IdByName(type, name);
}

int16_t VHostResourceFile::IdFromCName(uint32_t type, const char* name) {
  const Pascal mac = PascalFromC(name);
  return IdByName(type, mac.bytes);
}

int16_t VHostResourceFile::IdFromName(uint32_t type, VString& name) {
  const Pascal mac = MacName(&name);
  return IdByName(type, mac.bytes);
}

void VHostResourceFile::GetResourceName(VString& name, uint32_t type, int16_t id) {
  // Emptied first, so a missing file or a failed call leaves an empty name and not the previous
  // one.
  name.SetEmpty(false);
  if (!HasFile()) return;
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  block.SetI32(Field::kSecondLong, id);
  if (Info(block)) ReadName(block, name);
}

void VHostResourceFile::GetHandleName(VString& name, ResHandle resource) {
  name.SetEmpty(false);
  if (!HasFile()) return;
  VHostCallBlock block;
  block.SetU32(Field::kHandle, ToPorting(resource));
  if (Info(block)) ReadName(block, name);
}

int32_t VHostResourceFile::GetResourceSize(uint32_t type, int16_t id) {
  if (!HasFile()) return 0;
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  block.SetI32(Field::kSecondLong, id);
  // 0 stands for a failed call as well as for an empty resource.
  return Info(block) ? block.GetI32(Field::kThirdLong) : 0;
}

void VHostResourceFile::SetResourceInfo(uint32_t type, int16_t id, VString& name) {
  if (!HasFile()) return;
  ResourcesChanging(type);
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  block.SetI32(Field::kSecondLong, id);
  // The name is stored by this call, so the shorter limit of 80 applies.
  PutName(block, &name, kLongestStoredName);
  CallHost(kHostResSetInfo, block);
}

// --- Listing ------------------------------------------------------------------------

bool VHostResourceFile::FetchList(int32_t selector, uint32_t type,
                                  std::vector<uint8_t>& bytes) const {
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  CallHost(selector, block);
  const ToolboxHandle handle = AnsweredHandle(block);
  // A missing handle is a failure, but an empty one is not: callers then build an array of 0
  // elements instead of returning null.
  if (handle == 0) return false;
  bytes = TakeBytes(handle);
  return true;
}

VLongArray* VHostResourceFile::GetResourceTypes() {
  std::vector<uint8_t> bytes;
  if (!HasFile() || !FetchList(kHostResTypes, 0, bytes)) return nullptr;
  // Counts whole entries only: 10 bytes give 10 / 4 = 2 types and the last 2 bytes are ignored.
  const auto count = static_cast<int32_t>(bytes.size() / kTypeSize);
  auto* types = IfCounted(new VLongArray(count), count);
  if (!types) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    int32_t type = 0;
    std::memcpy(&type, bytes.data() + i * kTypeSize, kTypeSize);
    // The arrays count from 1, the byte list from 0.
    types->SetLong(type, i + 1);
  }
  return types;
}

VTextArray* VHostResourceFile::GetResourceNames(uint32_t type) {
  std::vector<uint8_t> bytes;
  if (!HasFile() || !FetchList(kHostResNames, type, bytes)) return nullptr;
  const auto count = static_cast<int32_t>(bytes.size() / kNameEntrySize);
  auto* names = IfCounted(new VTextArray(count), count);
  if (!names) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    // Entries have a fixed size whatever the length of the name, so the third one starts at 2 * 32
    // = 64.
    const uint8_t* entry = bytes.data() + i * kNameEntrySize;
    // A count past the entry would read the next one.
    const int32_t length = std::min<int32_t>(entry[0], kNameEntryMax);
    auto* name = new VMacStr63();
    // The offset 1 skips the count byte.
    name->SetFromChars8(entry, 1, length, kMacCharset);
    names->SetOwnedAt(name, i + 1);
  }
  return names;
}

VIntegerArray* VHostResourceFile::GetResourceIds(uint32_t type) {
  std::vector<uint8_t> bytes;
  if (!HasFile() || !FetchList(kHostResIds, type, bytes)) return nullptr;
  const auto count = static_cast<int32_t>(bytes.size() / kIdSize);
  auto* ids = IfCounted(new VIntegerArray(count), count);
  if (!ids) return nullptr;
  // The third id lies at byte offset 4 and becomes element 3.
  for (int32_t i = 0; i < count; ++i) ids->SetShort(IdAt(bytes, i * kIdSize), i + 1);
  return ids;
}

int16_t VHostResourceFile::UniqueId(uint32_t type) {
  if (!HasFile()) return 0;
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  CallHost(kHostResUniqueId, block);
  return block.Failed() ? 0 : block.GetI16(Field::kSecondLong);
}

// A count of 40000 is answered as 32767, where a plain cast would give -25536; a negative count
// becomes 0.
int16_t VHostResourceFile::CountResources(uint32_t type) {
  if (!HasFile()) return 0;
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  CallHost(kHostResCount, block);
  if (block.Failed()) return 0;
  // The host counts in 32 bits; the container in 16.
  return static_cast<int16_t>(std::clamp<int32_t>(block.GetI32(Field::kThirdLong), 0, INT16_MAX));
}

// --- Releasing ------------------------------------------------------------------------

bool VHostResourceFile::IsTracked(ResHandle resource) const {
  const ToolboxHandle handle = ToPorting(resource);
  // Handle 0 is not looked up, so a resource value too wide for ToPorting counts as untracked.
  return handle != 0 && std::find(tracked_.begin(), tracked_.end(), handle) != tracked_.end();
}

bool VHostResourceFile::Untrack(ToolboxHandle handle) {
  const auto at = std::find(tracked_.begin(), tracked_.end(), handle);
  if (at == tracked_.end()) return false;
  tracked_.erase(at);
  return true;
}

void VHostResourceFile::ReleaseTracked(ToolboxHandle handle) {
  // Forgetting the handle first makes a repeated release harmless: the second time it is no longer
  // listed and no call is made.
  if (!Untrack(handle)) return;
  VHostCallBlock block;
  block.SetU32(Field::kHandle, handle);
  block.SetU32(Field::kFirstLong, handle);
  CallHost(kHostResReleaseTracked, block);
}

void VHostResourceFile::ReleaseResourceHandle(ResHandle resource) {
  if (!HasFile()) return;
  HandleChanging(resource);
  const ToolboxHandle handle = ToPorting(resource);
  // A tracked handle takes two calls, the tracked release and then the ordinary one below; any
  // other handle gets only the latter.
  ReleaseTracked(handle);
  VHostCallBlock block;
  block.SetU32(Field::kHandle, handle);
  block.SetU32(Field::kFirstLong, handle);
  CallHost(kHostResRelease, block);
}

void VHostResourceFile::ReleaseResource(uint32_t type, int16_t id) {
  if (!HasFile()) return;
  // Only a handle can be looked up in tracked_, so the type and id must first be turned into one.
  // With nothing tracked that search is spared.
  if (!tracked_.empty()) {
    // Loading is switched off around the search so that finding a resource about to be released
    // does not load it.
    VHostCallBlock off;
    off.Bytes()[Field::kFirstFlag] = kOff;
    CallHost(kHostResLoading, off);
    // The host answers the former setting in the byte that carried the new one; it is kept for the
    // restoring call.
    const uint8_t previous = off.Bytes()[Field::kFirstFlag];

    VHostCallBlock find;
    find.SetU32(Field::kFirstLong, type);
    find.SetI32(Field::kSecondLong, id);
    CallHost(kHostResGet, find);
    const ToolboxHandle found = AnsweredHandle(find);

    // Restored before the result is examined, so the setting returns to its former value whether
    // or not the resource was found.
    VHostCallBlock restore;
    restore.Bytes()[Field::kFirstFlag] = previous;
    CallHost(kHostResLoading, restore);
    if (found != 0) {
      HandleChanging(FromPorting(found));
      ReleaseTracked(found);
    }
  }
  // Sent even when the search found nothing or was skipped; the host finds the resource itself by
  // type and id.
  VHostCallBlock block;
  block.SetU32(Field::kFirstLong, type);
  block.SetI32(Field::kSecondLong, id);
  CallHost(kHostResRelease, block);
}

int32_t VHostResourceFile::Update() {
  if (!HasFile()) return kNoFileError;
  VHostCallBlock block;
  CallHost(kHostResUpdate, block);
  // The host's error code is passed on unchanged, so callers can tell it from kNoFileError, the
  // answer without a file, only if the two differ.
  return block.GetI16(Field::kError);
}

// --- Data -----------------------------------------------------------------------------

void* VHostResourceFile::LockData(ResHandle resource) {
  if (!HasFile()) return nullptr;
  const ToolboxHandle handle = ToPorting(resource);
  VHostCallBlock block;
  block.SetU32(Field::kHandle, handle);
  block.Bytes()[Field::kFirstFlag] = kOn;
  CallHost(kHostResLock, block);
  // The block has no room for a 64-bit address: the porting layer's own lock
  // of the handle number gives it.
  return tbport::HLock(handle);
}

void VHostResourceFile::UnlockData(ResHandle resource) {
  if (!HasFile()) return;
  const ToolboxHandle handle = ToPorting(resource);
  VHostCallBlock block;
  block.SetU32(Field::kHandle, handle);
  // Locking and unlocking share a selector; the flag off means unlock.
  block.Bytes()[Field::kFirstFlag] = kOff;
  CallHost(kHostResLock, block);
  tbport::HUnlock(handle);
}

int32_t VHostResourceFile::GetDataSize(ResHandle resource) {
  if (!HasFile()) return 0;
  return tbport::GetHandleSize(ToPorting(resource));
}

bool VHostResourceFile::SetDataSize(ResHandle resource, int32_t length) {
  if (!HasFile() || length < 0) return false;
  HandleChanging(resource);
  const ToolboxHandle handle = ToPorting(resource);
  // A moveable block keeps its lock count across a resize.
  if (tbport::GetHandleSize(handle) != length)
    w32::GlobalReAlloc(handle, static_cast<size_t>(length), w32::GMEM_MOVEABLE);
  // Judged by the size afterwards and not by the answer of GlobalReAlloc. More than was asked is
  // accepted: a block of 16 bytes for a length of 10 succeeds.
  return tbport::GetHandleSize(handle) >= length;
}

VMemoryHandle VHostResourceFile::DetachResource(ResHandle resource) {
  if (!HasFile()) return 0;
  HandleChanging(resource);
  const ToolboxHandle handle = ToPorting(resource);
  VHostCallBlock block;
  block.SetU32(Field::kHandle, handle);
  CallHost(kHostResDetach, block);
  // When the host refuses, the handle stays in tracked_ and remains the host's, so the caller gets
  // 0.
  if (block.Failed()) return 0;
  // The handle is the caller's now: the host no longer wants it released.
  Untrack(handle);
  return gMemoryManager->FromPortingHandle(handle, true);
}

void VHostResourceFile::WriteResource(ResHandle resource) {
  if (!HasFile()) return;
  HandleChanging(resource);
  VHostCallBlock block;
  block.SetU32(Field::kHandle, ToPorting(resource));
  CallHost(kHostResWrite, block);
}

// --- Current file -----------------------------------------------------------------------

void VHostResourceFile::BeginUse() {
  if (!HasFile()) return;
  VHostCallBlock block;
  CallHost(kHostResUse, block);
  // A failed switch pushes "none", so that the matching EndUse stays paired
  // and restores nothing.
  useStack_.Push(block.Failed() ? kNoFile : block.GetI16(Field::kFirstShort));
}

void VHostResourceFile::EndUse() {
  // An EndUse without a matching BeginUse has nothing to restore and makes no call.
  if (!HasFile() || useStack_.IsEmpty()) return;
  const int16_t previous = useStack_.Pop();
  if (previous == kNoFile) return;
  VHostCallBlock block;
  // CallHost would replace this with our own reference, so the call goes straight to the bridge.
  block.SetI16(Field::kFirstShort, previous);
  VHostBridge::Call(kHostResUse, &block);
}

// --- Single calls ---------------------------------------------------------------

namespace {

// Also a possible value of the fields read, so an answer of -1 cannot be told from a failed call.
constexpr int16_t kNoAnswer = -1;

}  // namespace

int16_t VHostResourceFile::Call349(uint8_t first, uint8_t second, VString& name, int16_t third,
                                   int16_t fourth) {
  if (!HasFile()) return kNoAnswer;
  VHostCallBlock block;
  block.Bytes()[Field::kFirstFlag] = first;
  block.Bytes()[Field::kSecondFlag] = second;
  PutName(block, &name, kLongestName);
  block.SetI32(Field::kFirstLong, third);
  block.SetI32(Field::kSecondLong, fourth);
  CallHost(kHostResCall349, block);
  // Read from the field in which CallHost had sent the file reference.
  return block.Failed() ? kNoAnswer : block.GetI16(Field::kFirstShort);
}

// Needs no open file and does not send this object's reference. The first argument and the answer
// share the second short.
int16_t VHostResourceFile::Call350(VString& name, int16_t first, int32_t second, int16_t third,
                                   int16_t fourth, int16_t fifth) {
  VHostCallBlock block;
  PutName(block, &name, kLongestStoredName);
  block.SetI16(Field::kSecondShort, first);
  block.SetI32(Field::kFirstLong, second);
  block.SetI32(Field::kSecondLong, third);
  block.SetI32(Field::kThirdLong, fourth);
  block.SetI32(Field::kFourthLong, fifth);
  VHostBridge::Call(kHostResCall350, &block);
  return block.Failed() ? kNoAnswer : block.GetI16(Field::kSecondShort);
}

void VHostResourceFile::Call351(int16_t first, int16_t second, int16_t third, int16_t fourth,
                                int16_t fifth) {
  VHostCallBlock block;
  block.SetI32(Field::kFirstLong, first);
  block.SetI32(Field::kSecondLong, second);
  block.SetI32(Field::kThirdLong, third);
  block.SetI32(Field::kFourthLong, fourth);
  // The fifth value has a short field of its own, while the other four are widened to 32 bits. No
  // answer is read.
  block.SetI16(Field::kShortValue, fifth);
  VHostBridge::Call(kHostResCall351, &block);
}

void VHostResourceFile::Call352() {
  if (!HasFile()) return;
  VHostCallBlock block;
  CallHost(kHostResCall352, block);
}

void VHostResourceFile::Call415(int32_t first, int32_t second, VString& name) {
  // The name may use the full 255 characters here, unlike in Call350, which stops at 80.
  VHostCallBlock block;
  block.SetI32(Field::kFirstLong, first);
  block.SetI32(Field::kSecondLong, second);
  PutName(block, &name, kLongestName);
  VHostBridge::Call(kHostResCall415, &block);
}

int32_t VHostResourceFile::Call417(ToolboxHandle handle) {
  VHostCallBlock block;
  block.SetU32(Field::kHandle, handle);
  VHostBridge::Call(kHostResCall417, &block);
  return block.Failed() ? kNoAnswer : block.GetI32(Field::kFirstLong);
}

// Uses the same selector as the overload above but fills other fields and leaves the handle unset.
// Both read their answer from the first long.
int32_t VHostResourceFile::Call417(int32_t first, int16_t second) {
  VHostCallBlock block;
  block.SetI32(Field::kFifthLong, first);
  block.SetI16(Field::kShortValue, second);
  VHostBridge::Call(kHostResCall417, &block);
  return block.Failed() ? kNoAnswer : block.GetI32(Field::kFirstLong);
}
