#include "plugin/VPackage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "host/VHostBridge.h"
#include "panes/VPane.h"
#include "platform/tbport/Devices.h"
#include "platform/tbport/Drawing.h"
#include "services/VFileItem.h"
#include "services/VFolderItem.h"

namespace {

VPackage* gPackage = nullptr;

constexpr uint32_t kPackageType = 0x4E424E58;      // 'NBNX'
constexpr uint32_t kPreferencesType = 0x58505246;  // 'XPRF'

// From this interface level on the host reads the package's answer.
constexpr int16_t kAnsweredLevel = 0x600;
constexpr int32_t kPackageAnswer = 0x660;

// "NBNX": the resource id, when its data reaches that far.
constexpr int32_t kPackageIdOffset = 8;
constexpr int32_t kPackageIdEnd = 10;

// Routine names that mark an area routine.
constexpr char16_t kAreaMark = u'_';
constexpr char16_t kOtherAreaMark = u'%';
constexpr int32_t kLastRoutine = INT16_MAX;
constexpr int32_t kSelectorMask = 0xFFFF;

// "XPRF": version, entry count, then 8-byte entries of a type and an id
// range (first -1: every resource of the type).
constexpr int32_t kTemplateVersion = 0;
constexpr int32_t kTemplateCount = 4;
constexpr int32_t kTemplateHeader = 6;
constexpr int32_t kTemplateEntry = 8;
constexpr int32_t kEntryType = 0;
constexpr int32_t kEntryFirst = 4;
constexpr int32_t kEntryLast = 6;
constexpr int16_t kEveryId = -1;

constexpr char kPreferencesSuffix[] = " Prefs";
constexpr int32_t kPreferencesSuffixLength = sizeof kPreferencesSuffix - 1;

// Host records are read and written a byte at a time in the machine's
// order: nothing about their alignment is known.
int16_t ReadI16(const uint8_t* at) {
  int16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

int32_t ReadI32(const uint8_t* at) {
  int32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

uint32_t ReadU32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void WriteI32(uint8_t* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

int16_t ReadBigEndian16(const uint8_t* at) { return static_cast<int16_t>(at[0] << 8 | at[1]); }

/// The fields of a notice record; a missing record reads as zeros.
struct NoticeRecord {
  int32_t first = 0;
  int16_t second = 0;
  int32_t third = 0;
};

NoticeRecord ReadNoticeRecord(const uint8_t* record) {
  NoticeRecord notice;
  if (!record) return notice;
  notice.first = ReadI32(record + kNoticeFirstLong);
  notice.second = ReadI16(record + kNoticeShort);
  notice.third = ReadI32(record + kNoticeSecondLong);
  return notice;
}

/// The value notices -3 and -4 carry in place of a parameter address.
int32_t NoticeValue(void* parameters) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(parameters));
}

/// The path of the host's preferences folder, ending with a backslash;
/// false when the host gives none.
bool PreferencesFolderPath(VString& out) {
  VFolderItem* folder = VHostBridge::GetPreferencesFolder();
  if (!folder) return false;
  out.Assign(folder->Path());
  delete folder;
  return true;
}

/// Lets every user of the machine use the resource file opened under the
/// path. A file that stays private still serves this user: the answer is
/// not used.
void MakeResourceFileAccessible(VString& path) {
  VUniHandleString onDisk;
  onDisk.Assign(path);
  VMacResourceFile::AddFileExtension(onDisk);
  VFileItem(onDisk, 0, 0).MakeAccessible();
}

/// Opens (creating it when missing) the resource file under the path,
/// searched alone and open to every user; null when it cannot be opened.
VMacResourceFile* OpenSharedResourceFile(VString& path) {
  auto* file = new VMacResourceFile(path, true);
  if (!file->IsOpen()) {
    delete file;
    return nullptr;
  }
  // Lookups must not fall through to the files opened before: the
  // plug-in's own holds an "XPRF" of the same name and resources that a
  // refresh must never remove.
  file->SetThisFileOnly(true);
  MakeResourceFileAccessible(path);
  return file;
}

/// The resource's data, copied: nothing keeps a pointer into a handle that
/// the calls in between may release.
std::vector<uint8_t> CopyOfData(VResourceFile& file, ResHandle resource) {
  const int32_t size = std::max(file.GetDataSize(resource), 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  const void* data = file.LockData(resource);
  if (data && size > 0) std::memcpy(bytes.data(), data, bytes.size());
  file.UnlockData(resource);
  return bytes;
}

bool InList(PointerList& list, VPane* instance) { return list.IndexOf(instance) > 0; }

/// Whether the file lists the resource although it could not be read: then
/// memory ran out. Looking it up by index or name, and asking here, leave
/// the porting layer an empty handle for it, which goes again.
bool ListedButUnread(VResourceFile& file, uint32_t type, int16_t id) {
  if (id == kNoResourceId || !file.HasResource(type, id)) return false;
  file.ReleaseResource(type, id);
  return true;
}

bool ListedByNameButUnread(VResourceFile& file, uint32_t type, VString& name) {
  return ListedButUnread(file, type, file.IdFromName(type, name));
}

/// Whether the file itself, not the files opened before it, holds resources
/// of the type. Counting takes no memory, so it still answers when the
/// lookup by name could not.
bool HoldsOwnOfType(VResourceFile& file, uint32_t type) {
  const bool alone = file.IsThisFileOnly();
  file.SetThisFileOnly(true);
  const bool holds = file.CountResources(type) > 0;
  file.SetThisFileOnly(alone);
  return holds;
}

}  // namespace

/// A resource file shared by key, with the number of its users.
class VPackage::SharedFile : public VStreamable {
 public:
  SharedFile(int16_t key, VResourceFile* file) : key_(key), file_(file) {}
  ~SharedFile() override { delete file_; }
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  int16_t Key() const { return key_; }
  VResourceFile* File() const { return file_; }
  void Acquire() { ++uses_; }
  /// True when the last user left.
  bool Release() { return --uses_ <= 0; }

 private:
  int16_t key_;
  int16_t uses_ = 0;
  VResourceFile* file_;  // owned
};

// --- Life ----------------------------------------------------------------------

VPackage::VPackage(uint8_t* startupRecord) {
  if (startupRecord && ReadI16(startupRecord + kStartupInterfaceLevel) >= kAnsweredLevel)
    WriteI32(startupRecord + kStartupAnswer, kPackageAnswer);
  for (PointerList* list : InstanceLists()) list->SetNoDuplicates(true);
  plugInFile_ = GetResourceFile();
  complete_ = ReadPackageResource() && ReadAreaRoutines();
}

VPackage::~VPackage() {
  ClosePreferencesFile();
  if (areaRoutines_ && gMemoryManager) gMemoryManager->DisposePointer(areaRoutines_);
  areaRoutines_ = nullptr;
  while (auto* entry = static_cast<SharedFile*>(sharedFiles_.First())) {
    sharedFiles_.RemoveAt(1, true);
    delete entry;
  }
  for (PointerList* list : InstanceLists()) list->RemoveAll(true);
}

bool VPackage::ReadPackageResource() {
  resourceId_ = kNoResourceId;
  if (!plugInFile_) return true;
  const int16_t id = plugInFile_->GetIdByIndex(kPackageType, 1);
  resourceId_ = id;
  // Counted but not found: the porting layer ran out of memory.
  if (id == kNoResourceId && plugInFile_->CountResources(kPackageType) > 0) return false;
  plugInFile_->GetResourceName(name_, kPackageType, id);
  const ResHandle resource = plugInFile_->GetResource(kPackageType, id, nullptr);
  if (resource == kNoResHandle) return !ListedButUnread(*plugInFile_, kPackageType, id);
  // Nothing converts "NBNX": its bytes stand as the file stores them,
  // big-endian.
  const std::vector<uint8_t> data = CopyOfData(*plugInFile_, resource);
  if (data.size() >= kPackageIdEnd) resourceId_ = ReadBigEndian16(data.data() + kPackageIdOffset);
  plugInFile_->ReleaseResourceHandle(resource);
  return true;
}

bool VPackage::ReadAreaRoutines() {
  if (!plugInFile_ || !gMemoryManager) return true;
  const auto listId = static_cast<int16_t>(resourceId_);
  // Held through the scan, which reads the same loaded list: a list that
  // cannot be loaded must not pass for one without area routines.
  const ResHandle list = plugInFile_->GetResource(kStringListResource, listId, nullptr);
  if (list == kNoResHandle) return !ListedButUnread(*plugInFile_, kStringListResource, listId);
  std::vector<int16_t> found;
  VUniStr255 item;
  for (int32_t n = 1; n <= kLastRoutine; ++n) {
    plugInFile_->GetIndexedString(item, listId, static_cast<int16_t>(n));
    if (item.GetLength() == 0) break;
    const char16_t mark = item.GetCharAt(1);
    if (mark == kAreaMark || mark == kOtherAreaMark) found.push_back(static_cast<int16_t>(n));
  }
  plugInFile_->ReleaseResourceHandle(list);
  if (found.empty()) return true;
  const auto bytes = static_cast<uint32_t>((found.size() + 1) * sizeof(int16_t));
  areaRoutines_ = static_cast<int16_t*>(gMemoryManager->NewPointer(bytes));
  if (!areaRoutines_) return false;
  std::copy(found.begin(), found.end(), areaRoutines_);
  areaRoutines_[found.size()] = 0;
  return true;
}

// --- Default slots ---------------------------------------------------------------

bool VPackage::Startup() { return true; }

void VPackage::Shutdown() {}

void VPackage::CallRoutine(int32_t, void*, int32_t*) {}

VPane* VPackage::DoCreatePlugIn(int32_t, void*) { return nullptr; }

VPane* VPackage::DoCreateDesignPlugIn(int32_t, void*) { return nullptr; }

VPane* VPackage::DoCreateOutputPlugIn(int32_t, void*) { return nullptr; }

VPane* VPackage::DoCreatePrintingPlugIn(int32_t, void*) { return nullptr; }

int16_t VPackage::GetPlugInToolIconID(int32_t) { return 0; }

void VPackage::AfterCloseDetachedWindows(int32_t) {}

void VPackage::DoNotice206(int32_t, int16_t, int32_t, int32_t) {}

bool VPackage::AnswerNotice205(int32_t, int16_t, int32_t*, int32_t*) { return false; }

void VPackage::DoNotice207(int32_t, int16_t, int32_t, int32_t) {}

void VPackage::DoNotice201() {}

void VPackage::DoNotice202() {}

void VPackage::DoNotice3(int32_t) {}

void VPackage::DoNotice4(int32_t) {}

bool VPackage::SwapResource(uint32_t, uint32_t, int32_t, void*) { return false; }

// --- Dispatch ----------------------------------------------------------------------

void VPackage::Dispatch(int32_t selector, void* parameters, int32_t* result) {
  const ToolboxPort port = tbport::GetPort();
  const tbport::ToolboxDevice device = tbport::GetGDevice();
  if (selector < 0) {
    HandleHostSelector(selector, parameters, result);
  } else if (IsAreaRoutine(selector)) {
    DispatchAreaEvent(selector, parameters, result);
  } else {
    CallRoutine(selector, parameters, result);
  }
  tbport::SetPort(port);
  tbport::SetGDevice(device);
}

int32_t VPackage::RoutineOfSelector(int32_t selector) { return selector & kSelectorMask; }

bool VPackage::IsAreaRoutine(int32_t selector) const {
  if (!areaRoutines_) return false;
  const int32_t routine = RoutineOfSelector(selector);
  for (const int16_t* entry = areaRoutines_; *entry != 0; ++entry)
    if ((*entry & kSelectorMask) == routine) return true;
  return false;
}

void VPackage::HandleHostSelector(int32_t selector, void* parameters, int32_t* result) {
  auto* record = static_cast<uint8_t*>(parameters);
  const int32_t cellValue = result ? *result : 0;
  switch (selector) {
    case kStartNotice:
    case kStartQuietNotice:
      if (!OpenPreferencesFile()) complete_ = false;
      Startup();
      return;
    case kStopNotice:
    case kStopQuietNotice:
      Shutdown();
      return;
    case kNotice3:
      DoNotice3(NoticeValue(parameters));
      return;
    case kNotice4:
      DoNotice4(NoticeValue(parameters));
      CloseDetachedWindows(NoticeValue(parameters));
      return;
    case kNotice201:
      DoNotice201();
      ++noticeBalance_;
      return;
    case kNotice202:
      DoNotice202();
      --noticeBalance_;
      return;
    case kNotice205:
      HandleNotice205(record, result);
      return;
    case kNotice206: {
      const NoticeRecord notice = ReadNoticeRecord(record);
      DoNotice206(notice.first, notice.second, cellValue, notice.third);
      return;
    }
    case kNotice207: {
      const NoticeRecord notice = ReadNoticeRecord(record);
      DoNotice207(notice.first, notice.second, cellValue, notice.third);
      return;
    }
    default:
      return;
  }
}

void VPackage::HandleNotice205(uint8_t* record, int32_t* result) {
  int32_t answer = 0;
  int32_t extra = 0;
  const NoticeRecord notice = ReadNoticeRecord(record);
  const bool answered = AnswerNotice205(notice.first, notice.second, &answer, &extra);
  if (!answered) {
    answer = 0;
    extra = 0;
  }
  if (record) WriteI32(record + kNoticeSecondLong, extra);
  if (result) *result = answer;
}

void VPackage::CloseDetachedWindows(int32_t value) {
  if (value != 1 || detachedWindows_.IsEmpty()) return;
  const int32_t closed = detachedWindows_.Count();
  while (auto* window = static_cast<VPane*>(detachedWindows_.First())) {
    // It leaves the list here as well as in its destructor, so that one
    // whose destructor does not cannot hold the loop.
    detachedWindows_.RemoveAt(1, true);
    window->Close();
    delete window;
  }
  AfterCloseDetachedWindows(closed);
}

// --- Preferences file ----------------------------------------------------------------

VResourceFile* VPackage::GetPreferencesFile() {
  if (!preferencesFile_) OpenPreferencesFile();
  return preferencesFile_;
}

void VPackage::ClosePreferencesFile() {
  delete preferencesFile_;
  preferencesFile_ = nullptr;
}

bool VPackage::OpenPreferencesFile() {
  // Closed first: a second open of the same file would share the porting
  // layer's file, which deleting the old object would then close.
  ClosePreferencesFile();
  VUniHandleString path;
  if (!PreferencesFolderPath(path)) return true;
  // A text that cannot grow stays as it was, and a path cut short would
  // open another file (an empty folder path, one in the current folder):
  // the folder's path and the whole name must both have come through.
  if (path.GetLength() == 0) return false;
  const int32_t whole = path.GetLength() + name_.GetLength() + kPreferencesSuffixLength;
  path.Append(name_);
  path.AppendCString8(kPreferencesSuffix, true);
  if (path.GetLength() != whole) return false;
  preferencesFile_ = OpenSharedResourceFile(path);
  return RefreshPreferences();
}

bool VPackage::RefreshPreferences() {
  if (!plugInFile_ || !preferencesFile_) return true;
  const ResHandle source = plugInFile_->GetResourceByName(kPreferencesType, name_, nullptr);
  // The plug-in's file holds its "XPRF" under the package's name alone: one
  // of the type that cannot be found ran out of memory, perhaps in the very
  // lookup that would tell.
  if (source == kNoResHandle) {
    const bool listed = ListedByNameButUnread(*plugInFile_, kPreferencesType, name_);
    return !listed && !HoldsOwnOfType(*plugInFile_, kPreferencesType);
  }
  const std::vector<uint8_t> wanted = CopyOfData(*plugInFile_, source);
  plugInFile_->ReleaseResourceHandle(source);
  // Too short to hold a version and a count: nothing to bring up to.
  if (wanted.size() < kTemplateHeader) return true;

  const ResHandle own = preferencesFile_->GetResourceByName(kPreferencesType, name_, nullptr);
  // One that is there but cannot be read must not be taken for missing: a
  // second copy would be added beside it.
  if (own == kNoResHandle && ListedByNameButUnread(*preferencesFile_, kPreferencesType, name_))
    return false;
  if (own != kNoResHandle) {
    const int16_t ownId = preferencesFile_->GetResourceId(own);
    const std::vector<uint8_t> kept = CopyOfData(*preferencesFile_, own);
    preferencesFile_->ReleaseResourceHandle(own);
    // One too short to hold its version counts as outdated.
    const bool current = kept.size() >= sizeof(int32_t) &&
                         ReadI32(kept.data()) >= ReadI32(wanted.data() + kTemplateVersion);
    if (current) return true;
    // Kept, it would stand beside the new list as a second one.
    if (!preferencesFile_->RemoveResource(kPreferencesType, ownId)) return false;
  }

  // The count as the resource claims it, but never past its data.
  const auto held = static_cast<int32_t>((wanted.size() - kTemplateHeader) / kTemplateEntry);
  const int32_t count =
      std::clamp(static_cast<int32_t>(ReadI16(wanted.data() + kTemplateCount)), 0, held);
  for (int32_t k = 0; k < count; ++k)
    if (!CopyPreferenceEntry(wanted.data() + kTemplateHeader + k * kTemplateEntry)) return false;
  // The version goes in last: a refresh that ran out of memory part-way
  // leaves the file outdated, so the next start-up refreshes it again.
  return preferencesFile_->AddResource(kPreferencesType,
                                       preferencesFile_->UniqueId(kPreferencesType), &name_,
                                       wanted.data(),
                                       static_cast<int32_t>(wanted.size())) != kNoResourceId;
}

bool VPackage::CopyPreferenceEntry(const uint8_t* entry) {
  const uint32_t type = ReadU32(entry + kEntryType);
  const int16_t first = ReadI16(entry + kEntryFirst);
  const int16_t last = ReadI16(entry + kEntryLast);
  // Every resource of the type: what the plug-in no longer has goes too.
  if (first == kEveryId && !preferencesFile_->RemoveAll(type)) return false;
  const int16_t count = plugInFile_->CountResources(type);
  for (int16_t i = 1; i <= count; ++i) {
    const ResHandle resource = plugInFile_->GetIndexedResource(type, i, nullptr);
    // Counted but not found: the porting layer ran out of memory.
    if (resource == kNoResHandle) return false;
    const int16_t id = plugInFile_->GetResourceId(resource);
    bool copied = true;
    if (first == kEveryId || (id >= first && id <= last)) {
      if (first != kEveryId) preferencesFile_->RemoveResource(type, id);
      VUniStr255 name;
      plugInFile_->GetHandleName(name, resource);
      const std::vector<uint8_t> data = CopyOfData(*plugInFile_, resource);
      copied = preferencesFile_->AddResource(type, id, &name, data.data(),
                                             static_cast<int32_t>(data.size())) != kNoResourceId;
    }
    plugInFile_->ReleaseResourceHandle(resource);
    if (!copied) return false;
  }
  return true;
}

// --- Shared resource files -----------------------------------------------------------

VPackage::SharedFile* VPackage::FindSharedFile(int16_t key) {
  const int32_t count = sharedFiles_.Count();
  for (int32_t i = 1; i <= count; ++i) {
    auto* entry = static_cast<SharedFile*>(sharedFiles_.GetAt(i));
    if (entry->Key() == key) return entry;
  }
  return nullptr;
}

VResourceFile* VPackage::AcquireSharedResourceFile(int16_t key, VString& folderName) {
  SharedFile* entry = FindSharedFile(key);
  if (!entry) {
    VResourceFile* file = OpenFolderResourceFile(folderName);
    if (!file) return nullptr;
    entry = new SharedFile(key, file);
    sharedFiles_.Prepend(entry);
  }
  entry->Acquire();
  return entry->File();
}

void VPackage::ReleaseSharedResourceFile(VResourceFile* file) {
  if (!file) return;
  const int32_t count = sharedFiles_.Count();
  for (int32_t i = 1; i <= count; ++i) {
    auto* entry = static_cast<SharedFile*>(sharedFiles_.GetAt(i));
    if (entry->File() != file) continue;
    if (!entry->Release()) return;
    sharedFiles_.RemoveAt(i, true);
    delete entry;
    return;
  }
}

VResourceFile* VPackage::OpenFolderResourceFile(VString& folderName) {
  // The file is named by the host's first text; without one it would be
  // nameless.
  if (!gHostBridge || gHostBridge->GetFirstHostText().GetLength() == 0) return nullptr;
  VUniHandleString path;
  if (!PreferencesFolderPath(path)) return nullptr;
  path.Append(folderName);
  VFolderItem folder(path);
  if (!folder.Exists()) folder.Create(false);
  if (!folder.Exists()) return nullptr;
  path.Assign(folder.Path());
  path.Append(gHostBridge->GetFirstHostText());
  return OpenSharedResourceFile(path);
}

// --- Instance lists ----------------------------------------------------------------

int32_t VPackage::GetInstanceKind(VPane* instance) {
  if (!instance) return kNoInstance;
  if (InList(areaWindows_, instance)) return kAreaWindowKind;
  if (InList(detachedWindows_, instance)) return kDetachedKind;
  if (InList(outputInstances_, instance)) return kOutputKind;
  if (InList(printingInstances_, instance)) return kPrintingKind;
  if (InList(designInstances_, instance)) return kDesignKind;
  return kNoInstance;
}

void VPackage::AddAreaWindow(VPane* window) { areaWindows_.Append(window); }

void VPackage::RemoveAreaWindow(VPane* window) {
  areaWindows_.Remove(window, true);
  if (focusedAreaWindow_ == window) focusedAreaWindow_ = nullptr;
}

void VPackage::AddDesignInstance(VPane* instance) { designInstances_.Append(instance); }

void VPackage::RemoveDesignInstance(VPane* instance) { designInstances_.Remove(instance, true); }

void VPackage::AddDetachedWindow(VPane* window) { detachedWindows_.Append(window); }

void VPackage::RemoveDetachedWindow(VPane* window) { detachedWindows_.Remove(window, true); }

void VPackage::AddOutputInstance(VPane* instance) { outputInstances_.Append(instance); }

void VPackage::RemoveOutputInstance(VPane* instance) { outputInstances_.Remove(instance, true); }

void VPackage::AddPrintingInstance(VPane* instance) { printingInstances_.Append(instance); }

void VPackage::RemovePrintingInstance(VPane* instance) {
  printingInstances_.Remove(instance, true);
}

// --- Globals -----------------------------------------------------------------------

VPackage* VPackage::GetPackage() { return gPackage; }

void VPackage::SetPackage(VPackage* package) {
  gPackage = package;
  SetPackageIdentity(package);
  SetResourceSwapper(package);
}

VResourceFile* VPackage::GetResourceFile() { return GetPlugInResourceFile(); }

void VPackage::SetResourceFile(VResourceFile* file) { SetPlugInResourceFile(file); }
