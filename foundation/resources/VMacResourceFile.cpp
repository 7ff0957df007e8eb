/*
 * Answers resource calls by passing them to the porting layer for one open file number, which is
 * either opened here and owned or lent by the caller. Work by type, id, name or index makes the
 * file current through a CurrentFile guard, and lookups that need no data also hold a LoadingOff
 * guard; both undo themselves on return, early returns included. A lookup by name first becomes an
 * id, which then goes through the id-based method. Adding, removing and resizing call
 * ResourcesChanging or HandleChanging before the resource is touched. Errors are read from the
 * porting layer right after the call they belong to.
 */
#include "foundation/resources/VMacResourceFile.h"

#include <cstring>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/files/VFileSystemItem.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VWinStr.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/GlobalMemory.h"

namespace {

constexpr int32_t kLongestName = 255;
// Room left for the extension in a 255-character name.
constexpr int32_t kLongestStem = 251;
constexpr int32_t kExtensionLookBack = 4;
constexpr char kExtension[] = ".RSR";
constexpr char16_t kDot = u'.';
constexpr char16_t kFolderSeparator = u'\\';

/// A count-byte text of up to 255 characters, with room for a terminator.
struct Pascal {
  // Byte 0 is the count and the text starts at byte 1, so 255 characters and a terminator need 257
  // bytes. "Main" is held as 4, 'M', 'a', 'i', 'n'.
  uint8_t bytes[kLongestName + 2] = {0};
  // The pointer leads into this object. A temporary passed straight to a call lives until that
  // call returns, but the pointer must not be kept longer.
  operator const uint8_t*() const { return bytes; }
};

/// The name in the Mac character set; empty for none.
Pascal MacName(VString* name) {
  // The buffer starts zeroed, so a null name yields a count of 0 rather than a null pointer. The
  // limit of 255 keeps the count within its one byte.
  Pascal out;
  if (name)
    out.bytes[0] = static_cast<uint8_t>(name->GetChars8(out.bytes + 1, kLongestName, kMacCharset));
  return out;
}

// Porting handles are 32 bits wide. A larger value becomes 0, because cutting it down could hit
// another handle: 0x100000010 would turn into 0x10.
ToolboxHandle ToPorting(ResHandle resource) {
  const auto value = static_cast<uintptr_t>(resource);
  return value > UINT32_MAX ? 0 : static_cast<ToolboxHandle>(value);
}

ResHandle FromPorting(ToolboxHandle handle) { return static_cast<ResHandle>(handle); }

// Tells about the latest resource call only, so it has to be asked before another porting call
// replaces the result.
bool NoError() { return tbport::ResError() == tbport::noErr; }

/// The array when it holds count elements; otherwise it is deleted.
template <class Array>
Array* IfCounted(Array* array, int32_t count) {
  // Takes over the array: the caller gets it back or it is gone. A count of 0 that matches still
  // returns an empty array, so null means failure and not "nothing there".
  if (array->Count() == count) return array;
  delete array;
  return nullptr;
}

/// Lookups that need only the identity of a resource leave its data on disk.
class LoadingOff {
 public:
  // The setting is global to the porting layer, and the destructor turns it on rather than
  // restoring what it was. Guards therefore do not nest: the end of an inner one would switch
  // loading on for the rest of the outer one.
  LoadingOff() { tbport::SetResLoad(false); }
  LoadingOff(const LoadingOff&) = delete;
  LoadingOff& operator=(const LoadingOff&) = delete;
  ~LoadingOff() { tbport::SetResLoad(true); }
};

/// Resizes a porting-layer block (a moveable global-memory block).
bool ResizeBlock(ToolboxHandle block, int32_t length) {
  if (tbport::GetHandleSize(block) == length) return true;
  return w32::GlobalReAlloc(block, static_cast<size_t>(length), w32::GMEM_MOVEABLE) != 0;
}

void CopyInto(ToolboxHandle block, const void* data, int32_t length) {
  // Null data or a zero length leaves the block's bytes as they are; the block must already have
  // room for length bytes.
  if (!data || length <= 0) return;
  std::memcpy(tbport::HLock(block), data, static_cast<size_t>(length));
  tbport::HUnlock(block);
}

}  // namespace

/// Makes the container's file current for one operation and the previous
/// one current again afterwards.
class VMacResourceFile::CurrentFile {
 public:
  // Each guard remembers the file it replaced, so guards may nest as long as they end in reverse
  // order, which scoping ensures.
  explicit CurrentFile(int16_t fileNumber) : previous_(tbport::CurResFile()) {
    tbport::UseResFile(fileNumber);
  }
  CurrentFile(const CurrentFile&) = delete;
  CurrentFile& operator=(const CurrentFile&) = delete;
  ~CurrentFile() { tbport::UseResFile(previous_); }

 private:
  int16_t previous_;
};

// --- Life ----------------------------------------------------------------------

VMacResourceFile::VMacResourceFile(int16_t fileNumber) : fileNumber_(fileNumber) {}

VMacResourceFile::VMacResourceFile(VString& name, bool create) { Open(name, create); }

VMacResourceFile::VMacResourceFile(VFileSystemItem& file, bool create) {
  Open(file.Path(), create);
}

VMacResourceFile::~VMacResourceFile() {
  // A failed open also leaves owned_ set, so the open test has to come before anything that uses
  // the file number. The cached list is released and changes are written while the file is still
  // open; closing comes last.
  if (!IsOpen()) return;
  ReleaseCachedList();
  Update();
  if (owned_) tbport::CloseResFile(fileNumber_);
}

void VMacResourceFile::AddFileExtension(VString& name) {
  const int32_t length = name.GetLength();
  // Positions count from 1 and only the last four are examined. "Notes.txt" has 9 characters, so 9
  // down to 6 are tried, the dot at 6 is found, and "Notes" becomes "Notes.RSR". In "Notes.html"
  // the dot at 6 lies outside 10 to 7, which gives "Notes.html.RSR".
  for (int32_t i = length; i >= 1 && i > length - kExtensionLookBack; --i) {
    const char16_t c = name.GetCharAt(i);
    // A dot before the separator belongs to a folder name and must not cut the path.
    if (c == kFolderSeparator) break;
    if (c == kDot) {
      name.Keep(1, i - 1);
      break;
    }
  }
  // 251 characters plus the four of the extension make exactly 255; a longer name stays without
  // it.
  if (name.GetLength() <= kLongestStem) name.AppendCString8(kExtension, true);
}

void VMacResourceFile::Open(VString& name, bool create) {
  // Opening a resource file makes it the current one, so the caller's current file is noted first
  // and put back at the end, whether or not the open worked.
  const int16_t previous = tbport::CurResFile();
  Pascal path = MacName(&name);
  // The string is laid over path's own bytes, so that the extension added through it shows up in
  // the path used for opening and creating.
  VMacStr over(path.bytes, kLongestName, false);
  AddFileExtension(over);
  fileNumber_ = tbport::OpenResFile(path);
  // Creating only makes the file; a second open is needed to get its number. If that fails too,
  // the number stays kNoFile and the container counts as closed.
  if (fileNumber_ == kNoFile && create) {
    tbport::CreateResFile(path);
    fileNumber_ = tbport::OpenResFile(path);
  }
  owned_ = true;
  if (IsOpen()) tbport::InstallSwapProc(fileNumber_, SwapRsrcProc);
  tbport::UseResFile(previous);
}

void VMacResourceFile::SetFileNumber(int16_t fileNumber) {
  // Choosing the present number again changes nothing, ownership included; going on would close
  // the very file being selected.
  if (fileNumber == fileNumber_) return;
  // The list belongs to the file being left; its blocks go with that file.
  ForgetCachedList();
  // Update and the close both use fileNumber_, so they must run before the new number is stored.
  if (IsOpen()) {
    Update();
    if (owned_) tbport::CloseResFile(fileNumber_);
  }
  fileNumber_ = fileNumber;
  owned_ = false;
}

// --- Adding and removing ------------------------------------------------------

int16_t VMacResourceFile::AddResource(uint32_t type, int16_t id, VString* name, const void* data,
                                      int32_t length) {
  if (!IsOpen() || length < 0) return kNoResourceId;
  CurrentFile current(fileNumber_);
  ResourcesChanging(type);
  // kNoResourceId asks for a free id. The flag decides whether the id must be free in this file
  // alone or in every open file.
  if (id == kNoResourceId) {
    id = IsThisFileOnly() ? tbport::Unique1ID(type) : tbport::UniqueID(type);
    if (id == kNoResourceId) return kNoResourceId;
  } else {
    // Loaded, so that the data put in place is the data written.
    const ToolboxHandle existing = tbport::Get1Resource(type, id);
    // The search covers this file alone whatever the flag says, so a resource with the same type
    // and id in another open file is not overwritten but gets a namesake here.
    if (existing != 0) return Replace(existing, name, data, length) ? id : kNoResourceId;
    // Only "not found" shows that the id is free. After another error, such as a failed load,
    // adding could put a second resource under the same id.
    if (tbport::ResError() != tbport::resNotFound) return kNoResourceId;
  }
  // Until the porting layer accepts the block it belongs to this method, which frees it on
  // failure. Once added, it belongs to the resource file and must not be disposed of here.
  const ToolboxHandle block = tbport::NewHandle(length);
  if (block == 0) return kNoResourceId;
  CopyInto(block, data, length);
  tbport::AddResource(block, type, id, MacName(name));
  if (NoError()) return id;
  tbport::DisposeHandle(block);
  return kNoResourceId;
}

bool VMacResourceFile::Replace(ToolboxHandle existing, VString* name, const void* data,
                               int32_t length) {
  // The resource stays where it is: nothing is removed before the new data
  // is in place, so a failure loses nothing.
  if (!ResizeBlock(existing, length)) return false;
  CopyInto(existing, data, length);
  // SetResInfo takes the id together with the name, so the present id is read and handed back
  // unchanged.
  int16_t id = 0;
  tbport::GetResInfo(existing, &id, nullptr, nullptr);
  tbport::SetResInfo(existing, id, MacName(name));
  if (!NoError()) return false;
  // Without this mark the new data would exist in memory only, and Update would not write it.
  tbport::ChangedResource(existing);
  return NoError();
}

// Expects the resource's file to be current where the caller can arrange it. On failure the block
// is left alone, since it still belongs to the file.
bool VMacResourceFile::Remove(ToolboxHandle resource) {
  tbport::RemoveResource(resource);
  if (!NoError()) return false;
  // The porting layer hands the block back; nobody else will free it.
  tbport::DisposeHandle(resource);
  return true;
}

bool VMacResourceFile::RemoveResourceHandle(ResHandle resource) {
  if (!IsOpen()) return false;
  // Announced while the handle is still valid; after Remove it refers to a freed block.
  HandleChanging(resource);
  return Remove(ToPorting(resource));
}

bool VMacResourceFile::RemoveResource(uint32_t type, int16_t id) {
  if (!IsOpen()) return false;
  CurrentFile current(fileNumber_);
  ResourcesChanging(type);
  LoadingOff loadingOff;
  const ToolboxHandle resource = Find(type, id);
  return resource != 0 && Remove(resource);
}

bool VMacResourceFile::RemoveNamedResource(uint32_t type, VString& name) {
  // Removes a single resource per call, the one the name lookup finds, even when several share the
  // name.
  const int16_t id = IdFromName(type, name);
  return id != kNoResourceId && RemoveResource(type, id);
}

bool VMacResourceFile::RemoveAll(uint32_t type) {
  if (!IsOpen()) return false;
  CurrentFile current(fileNumber_);
  ResourcesChanging(type);
  LoadingOff loadingOff;
  // Bounded by the count and confined to this file: a removal that silently
  // does nothing cannot keep the loop going.
  const int16_t count = tbport::Count1Resources(type);
  for (int16_t i = 0; i < count; ++i) {
    // The index stays at 1 because the remaining resources move down after each removal. With
    // three resources, an index that grew would take the first, then the original third, and miss
    // the second.
    const ToolboxHandle resource = tbport::Get1IndResource(type, 1);
    if (resource == 0) break;
    // Stops at the first failure; resources removed before it stay removed.
    if (!Remove(resource)) return false;
  }
  return true;
}

// --- Lookups ------------------------------------------------------------------

ToolboxHandle VMacResourceFile::Find(uint32_t type, int16_t id) {
  // The caller must already have made this file current, since both searches start from the
  // current file.
  return IsThisFileOnly() ? tbport::Get1Resource(type, id) : tbport::GetResource(type, id);
}

ResHandle VMacResourceFile::GetResourceByCName(uint32_t type, const char* name, bool* outFlag) {
  // The getters by name resolve to an id and leave the rest to GetResource, so its picture case
  // and its handling of outFlag hold for them too.
  return GetResource(type, IdFromCName(type, name), outFlag);
}

ResHandle VMacResourceFile::GetResourceByPascalName(uint32_t type, const uint8_t* name,
                                                    bool* outFlag) {
  return GetResource(type, IdFromPascalName(type, name), outFlag);
}

ResHandle VMacResourceFile::GetResourceByName(uint32_t type, VString& name, bool* outFlag) {
  return GetResource(type, IdFromNumericName(type, name), outFlag);
}

ResHandle VMacResourceFile::GetResource(uint32_t type, int16_t id, bool* outFlag) {
  if (outFlag) *outFlag = false;
  if (!IsOpen()) return kNoResHandle;
  CurrentFile current(fileNumber_);
  // Pictures have their own porting call, so the this-file-only flag is not consulted for them.
  if (type == kPictureResource) return FromPorting(tbport::GetPicture(id));
  return FromPorting(Find(type, id));
}

int16_t VMacResourceFile::GetResourceId(ResHandle resource) {
  if (!IsOpen()) return kNoResourceId;
  CurrentFile current(fileNumber_);
  int16_t id = kNoResourceId;
  tbport::GetResInfo(ToPorting(resource), &id, nullptr, nullptr);
  // The handle comes from outside and may not be a resource, so the id counts only if the call
  // succeeded.
  return NoError() ? id : kNoResourceId;
}

int16_t VMacResourceFile::GetIdByIndex(uint32_t type, int16_t index) {
  if (!IsOpen()) return kNoResourceId;
  CurrentFile current(fileNumber_);
  LoadingOff loadingOff;
  const ToolboxHandle resource =
      IsThisFileOnly() ? tbport::Get1IndResource(type, index) : tbport::GetIndResource(type, index);
  if (resource == 0) return kNoResourceId;
  int16_t id = kNoResourceId;
  tbport::GetResInfo(resource, &id, nullptr, nullptr);
  return id;
}

int16_t VMacResourceFile::IdFromPascalName(uint32_t type, const uint8_t* name) {
  // The other text forms end here: IdFromCName goes to IdFromName, which converts to Mac
  // characters and calls this method. The name given must therefore be a count-byte Mac string.
  if (!IsOpen() || !name) return kNoResourceId;
  CurrentFile current(fileNumber_);
  LoadingOff loadingOff;
  const ToolboxHandle resource = IsThisFileOnly() ? tbport::Get1NamedResource(type, name)
                                                  : tbport::GetNamedResource(type, name);
  if (resource == 0) return kNoResourceId;
  int16_t id = kNoResourceId;
  tbport::GetResInfo(resource, &id, nullptr, nullptr);
  return id;
}

int16_t VMacResourceFile::IdFromCName(uint32_t type, const char* name) {
  if (!IsOpen() || !name) return kNoResourceId;
  VWinStr255 text;
  text.SetFromWinCString(name);
  return IdFromName(type, text);
}

int16_t VMacResourceFile::IdFromName(uint32_t type, VString& name) {
  if (!IsOpen()) return kNoResourceId;
  // The converted name is a temporary that lasts until the call returns.
  return IdFromPascalName(type, MacName(&name));
}

VLongArray* VMacResourceFile::GetResourceTypes() {
  if (!IsOpen()) return nullptr;
  CurrentFile current(fileNumber_);
  const int16_t count = IsThisFileOnly() ? tbport::Count1Types() : tbport::CountTypes();
  auto* types = IfCounted(new VLongArray(count), count);
  if (!types) return nullptr;
  for (int16_t i = count; i >= 1; --i) {
    const uint32_t type = IsThisFileOnly() ? tbport::Get1IndType(i) : tbport::GetIndType(i);
    // Types are unsigned 32-bit codes kept in a signed array; a reader has to cast back before
    // comparing. Each is stored at its own index, so filling from the end does not reverse the
    // order.
    types->SetLong(static_cast<int32_t>(type), i);
  }
  return types;
}

ToolboxHandle VMacResourceFile::FindByIndex(uint32_t type, int16_t index) {
  // Loading is on again as soon as this returns, so listing switches it off and on once per entry.
  // The caller must hold the CurrentFile guard.
  LoadingOff loadingOff;
  return IsThisFileOnly() ? tbport::Get1IndResource(type, index)
                          : tbport::GetIndResource(type, index);
}

VTextArray* VMacResourceFile::GetResourceNames(uint32_t type) {
  if (!IsOpen()) return nullptr;
  CurrentFile current(fileNumber_);
  const int16_t count = IsThisFileOnly() ? tbport::Count1Resources(type)
                                         : tbport::CountResources(type);
  auto* names = IfCounted(new VTextArray(count), count);
  if (!names) return nullptr;
  for (int16_t i = 1; i <= count; ++i) {
    const ToolboxHandle resource = FindByIndex(type, i);
    // Counted but not found: the porting layer ran out of memory, and a
    // list with a gap would pass for the whole one.
    if (resource == 0) {
      delete names;
      return nullptr;
    }
    // Made anew for each entry, so a name that is not filled in comes out empty instead of
    // repeating the previous one.
    Pascal text;
    tbport::GetResInfo(resource, nullptr, nullptr, text.bytes);
    auto* name = new VMacStr255();
    name->SetFromChars8(text.bytes, 1, text.bytes[0], kMacCharset);
    // The array owns the string from here on, which is why the failure path above deletes only the
    // array.
    names->SetOwnedAt(name, i);
  }
  return names;
}

VIntegerArray* VMacResourceFile::GetResourceIds(uint32_t type) {
  if (!IsOpen()) return nullptr;
  CurrentFile current(fileNumber_);
  const int16_t count = IsThisFileOnly() ? tbport::Count1Resources(type)
                                         : tbport::CountResources(type);
  auto* ids = IfCounted(new VIntegerArray(count), count);
  if (!ids) return nullptr;
  for (int16_t i = 1; i <= count; ++i) {
    const ToolboxHandle resource = FindByIndex(type, i);
    // As with the names, a missing entry discards the whole list instead of leaving a gap.
    if (resource == 0) {
      delete ids;
      return nullptr;
    }
    int16_t id = kNoResourceId;
    tbport::GetResInfo(resource, &id, nullptr, nullptr);
    ids->SetShort(id, i);
  }
  return ids;
}

int16_t VMacResourceFile::UniqueId(uint32_t type) {
  if (!IsOpen()) return kNoResourceId;
  CurrentFile current(fileNumber_);
  // Free in this file only, whatever the flag says, whereas AddResource with kNoResourceId follows
  // the flag.
  return tbport::Unique1ID(type);
}

void VMacResourceFile::ReleaseResource(uint32_t type, int16_t id) {
  if (!IsOpen()) return;
  CurrentFile current(fileNumber_);
  LoadingOff loadingOff;
  const ToolboxHandle resource = Find(type, id);
  if (resource == 0) return;
  // Called before the release, while the handle still identifies the resource.
  HandleChanging(FromPorting(resource));
  tbport::ReleaseResource(resource);
}

void VMacResourceFile::ReleaseResourceHandle(ResHandle resource) {
  if (!IsOpen()) return;
  HandleChanging(resource);
  const ToolboxHandle block = ToPorting(resource);
  // A changed resource keeps its block, because releasing it could lose data not yet written to
  // the file.
  if (tbport::GetResAttrs(block) & tbport::resChanged) return;
  tbport::ReleaseResource(block);
}

int32_t VMacResourceFile::Update() {
  if (!IsOpen()) return kNoFileError;
  tbport::UpdateResFile(fileNumber_);
  // Zero means success, as for the porting layer's other results.
  return tbport::ResError();
}

ResHandle VMacResourceFile::GetIndexedResource(uint32_t type, int16_t index, bool* outFlag) {
  if (outFlag) *outFlag = false;
  if (!IsOpen()) return kNoResHandle;
  CurrentFile current(fileNumber_);
  return FromPorting(IsThisFileOnly() ? tbport::Get1IndResource(type, index)
                                      : tbport::GetIndResource(type, index));
}

void VMacResourceFile::GetResourceName(VString& name, uint32_t type, int16_t id) {
  name.SetEmpty(false);
  if (!IsOpen()) return;
  ToolboxHandle resource = 0;
  {
    CurrentFile current(fileNumber_);
    LoadingOff loadingOff;
    resource = Find(type, id);
  }
  if (resource != 0) GetHandleName(name, FromPorting(resource));
}

void VMacResourceFile::GetHandleName(VString& name, ResHandle resource) {
  name.SetEmpty(false);
  if (!IsOpen()) return;
  CurrentFile current(fileNumber_);
  Pascal text;
  tbport::GetResInfo(ToPorting(resource), nullptr, nullptr, text.bytes);
  if (NoError()) name.SetFromChars8(text.bytes, 1, text.bytes[0], kWindowsCharset);
}

int16_t VMacResourceFile::CountResources(uint32_t type) {
  if (!IsOpen()) return 0;
  CurrentFile current(fileNumber_);
  return IsThisFileOnly() ? tbport::Count1Resources(type) : tbport::CountResources(type);
}

// --- Data -----------------------------------------------------------------------

void* VMacResourceFile::LockData(ResHandle resource) {
  if (!IsOpen()) return nullptr;
  const ToolboxHandle block = ToPorting(resource);
  // Size 0 is taken as purged. A resource that is really empty takes the same path, and loading it
  // does no harm to its content.
  if (tbport::GetHandleSize(block) == 0) tbport::LoadResource(block);
  // The pointer is good until the matching UnlockData; resizing or releasing the resource in
  // between would invalidate it.
  return tbport::HLock(block);
}

void VMacResourceFile::UnlockData(ResHandle resource) {
  if (!IsOpen()) return;
  tbport::HUnlock(ToPorting(resource));
}

int32_t VMacResourceFile::GetDataSize(ResHandle resource) {
  if (!IsOpen()) return 0;
  // Measures the block in memory without loading it, so purged data reports 0; GetResourceSize
  // gives the size in the file.
  return tbport::GetHandleSize(ToPorting(resource));
}

bool VMacResourceFile::SetDataSize(ResHandle resource, int32_t length) {
  if (!IsOpen() || length < 0) return false;
  CurrentFile current(fileNumber_);
  HandleChanging(resource);
  const ToolboxHandle block = ToPorting(resource);
  // Purged data is brought back first: data marked changed but not in
  // memory would be read from the file again.
  tbport::LoadResource(block);
  if (!NoError()) return false;
  ResizeBlock(block, length);
  tbport::ChangedResource(block);
  // Success is judged by the size the block really has, so a failed resize shows up here, while a
  // block larger than asked for is accepted.
  return NoError() && tbport::GetHandleSize(block) >= length;
}

VMemoryHandle VMacResourceFile::DetachResource(ResHandle resource) {
  if (!IsOpen()) return 0;
  CurrentFile current(fileNumber_);
  HandleChanging(resource);
  const ToolboxHandle block = ToPorting(resource);
  // The data must be in memory before the link to the file is cut, since a detached block cannot
  // be read in again.
  tbport::LoadResource(block);
  if (!NoError()) return 0;
  tbport::DetachResource(block);
  if (!NoError()) return 0;
  // From here the block belongs to the caller's memory handle and no longer goes away with the
  // file.
  return gMemoryManager->FromPortingHandle(block, true);
}

void VMacResourceFile::WriteResource(ResHandle resource) {
  if (!IsOpen()) return;
  CurrentFile current(fileNumber_);
  HandleChanging(resource);
  const ToolboxHandle block = ToPorting(resource);
  // The porting layer writes only resources marked as changed, so the mark has to come first.
  tbport::ChangedResource(block);
  if (NoError()) tbport::WriteResource(block);
}

int32_t VMacResourceFile::GetResourceSize(uint32_t type, int16_t id) {
  if (!IsOpen()) return 0;
  CurrentFile current(fileNumber_);
  LoadingOff loadingOff;
  const ToolboxHandle resource = Find(type, id);
  // Read from the file, so loading can stay off; a missing resource and an empty one both answer
  // 0.
  return resource == 0 ? 0 : tbport::GetResourceSizeOnDisk(resource);
}

void VMacResourceFile::SetResourceInfo(uint32_t type, int16_t id, VString& name) {
  if (!IsOpen()) return;
  CurrentFile current(fileNumber_);
  LoadingOff loadingOff;
  // Confined to this file, so that a resource of another open file is not renamed. The id is
  // passed back as it was.
  const ToolboxHandle resource = tbport::Get1Resource(type, id);
  if (resource != 0) tbport::SetResInfo(resource, id, MacName(&name));
}

bool VMacResourceFile::HasResource(uint32_t type, int16_t id) {
  if (!IsOpen()) return false;
  CurrentFile current(fileNumber_);
  LoadingOff loadingOff;
  return Find(type, id) != 0;
}

// --- Current file -----------------------------------------------------------------

void VMacResourceFile::BeginUse() {
  // A closed file pushes "none", so that the matching EndUse stays paired.
  if (!IsOpen()) {
    useStack_.Push(kNoFile);
    return;
  }
  // The switch is made only when the previous number was stored, for EndUse has nothing else to go
  // back to. With file 3 current and this one being 7, 3 is pushed and 7 becomes current; EndUse
  // pops 3 and restores it.
  if (useStack_.Push(tbport::CurResFile())) tbport::UseResFile(fileNumber_);
}

void VMacResourceFile::EndUse() {
  if (useStack_.IsEmpty()) return;
  const int16_t previous = useStack_.Pop();
  // kNoFile marks a BeginUse that switched nothing, so there is nothing to restore.
  if (previous != kNoFile) tbport::UseResFile(previous);
}
