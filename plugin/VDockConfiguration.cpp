/*
 * Builds, checks, finds and saves the resource set that describes a dock window's commands, key
 * bindings and bars. A set is a memory handle assembled from the plug-in's file and stamped with
 * the version of the window's preferences list. Loading takes a stored set, keeps it only if the
 * stamp still matches, and otherwise assembles a new one; the window then holds the handle in
 * configuration_ and builds itself from it. Saving writes the present bars into that same handle
 * and stores a copy, so it depends on a load having come first.
 */
#include "plugin/VDockConfiguration.h"

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/ResourceData.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "host/VHostResourceFile.h"
#include "panes/VCommandList.h"
#include "panes/VKeyBinding.h"
#include "panes/VStatusBar.h"
#include "plugin/VDockWindow.h"
#include "plugin/VPackage.h"
#include "plugin/VToolbar.h"

namespace {

// 'XPRF'.
constexpr int32_t kListVersion = 0;
constexpr int32_t kListCount = 4;
constexpr int32_t kListEntries = 6;
// A list with two entries takes 6 + 2 * 8 = 22 bytes.
constexpr int32_t kListEntrySize = 8;
constexpr int32_t kEntryType = 0;
constexpr int32_t kEntryFirst = 4;
constexpr int32_t kEntryLast = 6;
// Stands in the first id of an entry; the last id is then not looked at.
constexpr int16_t kEveryId = -1;
// "XDVE": its id and size.
constexpr int16_t kVersionId = 0;
constexpr int32_t kVersionSize = 4;
// 'XDOK': the menu-bar id, the status bar's, the count and the toolbar ids.
constexpr int32_t kDockMenuBar = 0;
constexpr int32_t kDockCount = 4;
constexpr int32_t kDockSlots = 6;
// Ids follow the 6-byte head, so a dock with three tool bars takes 6 + 3 * 2 = 12 bytes.
constexpr int32_t kDockSlotSize = 2;

/// A window's 'XPRF' as the plug-in's file has it.
struct PreferencesList {
  bool present = false;  // with its 4-byte version
  bool cut = false;      // shorter than the entries its count claims
  uint32_t version = 0;
  std::vector<uint8_t> data;
  int32_t entries = 0;  // the whole entries its data holds, at most its count
};

// Data under 4 bytes counts as no list, and 4 or 5 bytes give a version without entries. With 22
// bytes and a count of 3, only two entries fit, so entries is 2 and cut is true.
PreferencesList ReadList(VResourceFile* file, int16_t id) {
  PreferencesList list;
  if (file == nullptr ||
      !CopyResourceData(file, VDockConfiguration::kPreferencesListType, id, &list.data)) {
    return list;
  }
  const auto size = static_cast<int32_t>(list.data.size());
  if (size < kVersionSize) return list;
  list.present = true;
  list.version = LoadNative<uint32_t>(list.data.data() + kListVersion);
  if (size < kListEntries) return list;
  const int32_t claimed = LoadNative<int16_t>(list.data.data() + kListCount);
  list.entries = ClampEntryCount(claimed, size, kListEntries, kListEntrySize);
  list.cut = list.entries < claimed;
  return list;
}

/// Copies the file's resources of the type whose ids pass the test (first
/// -1: every one) into the set, the last first.
void CopyType(VResourceFile& file, VResourceFile& set, uint32_t type, int16_t first,
              int16_t last) {
  for (int32_t index = file.CountResources(type); index >= 1; --index) {
    const ResHandle resource = file.GetIndexedResource(type, static_cast<int16_t>(index), nullptr);
    if (resource == kNoResHandle) continue;
    const int16_t id = file.GetResourceId(resource);
    // Both ends of the range belong to it: first 128 and last 130 take 128, 129 and 130.
    if (first == kEveryId || (id >= first && id <= last)) {
      VUniStr255 name;
      file.GetHandleName(name, resource);
      const int32_t size = file.GetDataSize(resource);
      // Null data is accepted only for an empty resource, which is still added to the set; a
      // resource with a size that cannot be locked is left out.
      const void* data = file.LockData(resource);
      if (data != nullptr || size == 0)
        set.AddResource(type, id, name.GetLength() > 0 ? &name : nullptr, data, size);
      // Only after AddResource, which reads through the locked pointer.
      file.UnlockData(resource);
    }
    file.ReleaseResourceHandle(resource);
  }
}

// Accepts 0, so callers need not check the handle first.
void Dispose(VMemoryHandle handle) {
  if (handle != 0 && gMemoryManager != nullptr) gMemoryManager->DisposeHandle(handle);
}

}  // namespace

// Used by Assemble when the window's list yields no entries; every id of these types is then
// copied.
const uint32_t VDockConfiguration::kBuiltInTypes[kBuiltInTypeCount] = {
    0x58424152,  // XBAR
    0x58425554,  // XBUT
    0x58434154,  // XCAT
    0x58434348,  // XCCH
    0x5843484B,  // XCHK
    0x58434F4D,  // XCOM
    0x58444F4B,  // XDOK
    0x58445250,  // XDRP
    0x58454454,  // XEDT
    0x58494323,  // XIC#
    0x5849434F,  // XICO
    0x584B4559,  // XKEY
    0x584B4C49,  // XKLI
    0x584C4348,  // XLCH
    0x584D4241,  // XMBA
    0x584D4255,  // XMBU
    0x584D4E55,  // XMNU
    0x5850524F,  // XPRO
    0x58524144,  // XRAD
    0x58544823,  // XTH#
    0x5854484D,  // XTHM
    0x58545854,  // XTXT
    0x53545223,  // STR#
};

// --- The set ---------------------------------------------------------------------------

VMemoryHandle VDockConfiguration::Assemble(VResourceFile* file, VString& name, int16_t id) {
  // Returns a handle that the caller must keep or dispose of, or 0 without a file, a memory
  // manager or a new handle.
  if (file == nullptr || gMemoryManager == nullptr) return 0;
  // A ready-made set named like the window is taken as it is.
  if (name.GetLength() > 0) {
    const ResHandle ready = file->GetResourceByName(kDialogSetType, name, nullptr);
    if (ready != kNoResHandle) {
      // Detaching hands the memory to the caller. If it yields 0, the set is assembled below as
      // though none had been found.
      const VMemoryHandle handle = file->DetachResource(ready);
      if (handle != 0) return handle;
    }
  }
  const VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  if (image == 0) return 0;
  // The set works on image, which outlives it: the set is destroyed before the handle is returned.
  auto set = std::make_unique<VMemoryResourceSet>(image, true);
  const PreferencesList list = ReadList(file, id);
  if (list.entries > 0) {
    // The last entry first: only the set's order depends on it.
    for (int32_t k = list.entries - 1; k >= 0; --k) {
      const uint8_t* entry = list.data.data() + kListEntries + k * kListEntrySize;
      CopyType(*file, *set, LoadNative<uint32_t>(entry + kEntryType),
               LoadNative<int16_t>(entry + kEntryFirst), LoadNative<int16_t>(entry + kEntryLast));
    }
  } else {
    for (const uint32_t type : kBuiltInTypes) CopyType(*file, *set, type, kEveryId, 0);
  }
  // In the set's own order, which the check reads it in.
  const uint32_t version = list.present ? list.version : 0;
  // Without a list the stamp is 0, but IsCurrent then refuses the set whatever its stamp, because
  // it requires a list.
  set->AddResource(kVersionType, kVersionId, nullptr, &version, kVersionSize);
  // Has to follow the last AddResource and come before the set is destroyed, as image is what the
  // caller receives.
  set->Update();
  set.reset();
  return image;
}

// The versions must be equal, not merely recent: a stamp of 5 fails against a list of 4 as well as
// of 6. A missing or cut list fails too, so the caller assembles afresh.
bool VDockConfiguration::IsCurrent(VResourceFile* file, VMemoryHandle set, int16_t id) {
  const PreferencesList list = ReadList(file, id);
  if (!list.present || list.cut || set == 0) return false;
  VMemoryResourceSet view(set, false);
  std::vector<uint8_t> stamp;
  if (!CopyResourceData(&view, kVersionType, kVersionId, &stamp)) return false;
  // A stamp shorter than 4 bytes must not reach the 4-byte load below.
  if (stamp.size() < static_cast<size_t>(kVersionSize)) return false;
  return LoadNative<uint32_t>(stamp.data()) == list.version;
}

// Passes the resource's memory to the caller, who must dispose of it when it is not kept. A
// missing file or name gives 0, so callers may pass a null preferences file.
VMemoryHandle VDockConfiguration::Take(VResourceFile* file, uint32_t type, VString& name) {
  if (file == nullptr) return 0;
  const ResHandle resource = file->GetResourceByName(type, name, nullptr);
  if (resource == kNoResHandle) return 0;
  return file->DetachResource(resource);
}

// Copies the set's bytes into the file under the name; the handle stays with the caller. An
// existing resource is resized and overwritten, and one that cannot be resized is removed and
// added again.
void VDockConfiguration::Store(VResourceFile* file, uint32_t type, VString& name,
                               VMemoryHandle set) {
  if (file == nullptr || set == 0 || gMemoryManager == nullptr) return;
  const auto size = static_cast<int32_t>(gMemoryManager->GetHandleSize(set));
  // Stays locked until the end, since both the copy and AddResource read through this pointer.
  const void* bytes = gMemoryManager->LockHandle(set);
  bool stored = false;
  const ResHandle existing = file->GetResourceByName(type, name, nullptr);
  if (existing != kNoResHandle) {
    if (file->SetDataSize(existing, size)) {
      void* data = file->LockData(existing);
      if (data != nullptr && bytes != nullptr) std::memcpy(data, bytes, static_cast<size_t>(size));
      file->UnlockData(existing);
      file->WriteResource(existing);
      file->ReleaseResourceHandle(existing);
      stored = true;
    } else {
      file->RemoveResourceHandle(existing);
    }
  }
  // Reached when the file had no resource of this name or when resizing it failed; in that case
  // the old one is already gone, so the name is not there twice.
  if (!stored) file->AddResource(type, kNoResourceId, &name, bytes, size);
  file->Update();
  gMemoryManager->UnlockHandle(set);
}

// Writes the ids in order, leaving out the menu bar. With menu bar 9, a count of 2 and ids 5, 9,
// 7, 8, the slots become 5 and 7, and 8 is dropped. The count itself is not changed, and data too
// short for its head is left alone.
void VDockConfiguration::WriteToolbarIds(uint8_t* dock, int32_t size, const int16_t* ids,
                                         int32_t count) {
  if (dock == nullptr || size < kDockSlots) return;
  const int16_t menuBar = LoadNative<int16_t>(dock + kDockMenuBar);
  // The slots the count claims, as far as the data holds them: a bar more
  // (one made by code, or the menu bar listed among the tool bars) has
  // none.
  const int32_t slots =
      ClampEntryCount(LoadNative<int16_t>(dock + kDockCount), size, kDockSlots, kDockSlotSize);
  int32_t slot = 0;
  for (int32_t i = 0; i < count && slot < slots; ++i) {
    // Goes on without advancing slot, so the menu bar leaves no gap between the tool bars.
    if (ids[i] == menuBar) continue;
    StoreNative(dock + kDockSlots + slot * kDockSlotSize, ids[i]);
    ++slot;
  }
}

// --- The window's configuration ---------------------------------------------------------

void VDockWindow::LoadCommands(VResourceFile* set, int16_t id) {
  if (commands_ != nullptr) commands_->Load(set, id);
}

// The global function of the same name does the work; without the leading :: the call would look
// up this member instead.
void VDockWindow::LoadKeyBindings(VResourceFile* set, int16_t id) {
  ::LoadKeyBindings(keyBindings_, set, id);
}

// A dialog's window looks only in the preferences file, any other window in up to three files. In
// both cases an outdated set is disposed of and a new one assembled from the plug-in's file.
void VDockWindow::LoadDockConfiguration(VString& name) {
  VResourceFile* plugInFile = VPackage::GetResourceFile();
  VPackage* package = VPackage::GetPackage();
  VResourceFile* preferences = package != nullptr ? package->GetPreferencesFile() : nullptr;
  const auto id = static_cast<int16_t>(resourceId_);
  VMemoryHandle found = 0;
  if (dialogWindow_) {
    found = VDockConfiguration::Take(preferences, VDockConfiguration::kDialogSetType, name);
    // Without this check a set stored before the plug-in's list changed its version would keep
    // being used.
    if (found != 0 && !VDockConfiguration::IsCurrent(plugInFile, found, id)) {
      Dispose(found);
      found = 0;
    }
    if (found == 0) {
      found = VDockConfiguration::Assemble(plugInFile, name, id);
      if (found != 0 && preferences != nullptr) {
        // The old set is removed first, so Store adds a new resource rather than resizing an old
        // one.
        preferences->RemoveNamedResource(VDockConfiguration::kDialogSetType, name);
        VDockConfiguration::Store(preferences, VDockConfiguration::kDialogSetType, name, found);
      }
    }
  } else {
    VHostBinding* binding = GetHostBinding();
    // The sets of such a window are filed under its binding's tag; without a binding the type is
    // 0.
    const uint32_t type = binding != nullptr ? binding->GetDataTag() : 0;
    VUniStr255 stored;
    // The name under which a new set is written: the one passed in, or the title if that is empty.
    stored.Assign(name.GetLength() > 0 ? name : static_cast<VString&>(title_));
    VResourceFile* hostFile = gHostBridge != nullptr ? gHostBridge->GetHostResourceFile() : nullptr;
    // The first stored set found ends the search, current or not.
    struct Place {
      VResourceFile* file;
      VString* name;
    };
    // Order decides: the layout file comes before the host's file, and in each the given name
    // before the title. The preferences file comes last and is asked for the title only.
    const Place places[] = {{layoutFile_, &name}, {layoutFile_, &title_}, {hostFile, &name},
                            {hostFile, &title_}, {preferences, &title_}};
    for (const Place& place : places) {
      if (place.file == nullptr || place.name->GetLength() == 0) continue;
      found = VDockConfiguration::Take(place.file, type, *place.name);
      if (found != 0) break;
    }
    if (found != 0 && !VDockConfiguration::IsCurrent(plugInFile, found, id)) {
      Dispose(found);
      found = 0;
    }
    if (found == 0) {
      found = VDockConfiguration::Assemble(plugInFile, title_, id);
      // Without a layout file the new set is not written here and lives only in configuration_.
      if (found != 0 && layoutFile_ != nullptr) {
        // The outdated set goes, whatever its size.
        layoutFile_->RemoveNamedResource(type, stored);
        VDockConfiguration::Store(layoutFile_, type, stored, found);
      }
    }
  }
  // Nothing was found or built, so the window keeps the configuration it had.
  if (found == 0) return;
  // configuration_ owns its handle, so the former one is disposed of before it is replaced. This
  // waits until a new one is certain.
  if (configuration_ != 0) Dispose(configuration_);
  configuration_ = found;
  {
    VMemoryResourceSet set(configuration_, false);
    LoadCommands(&set, id);
    LoadKeyBindings(&set, id);
    // Without a port the commands and key bindings are loaded all the same, but no bars are built.
    if (VGraphicsPort* port = GetPort()) {
      BuildFromResource(port, &set, id);
      Flush();
    }
  }
  Invalidate(kRedrawLater);
}

void VDockWindow::SaveDockConfiguration(VString& name) {
  // There is nothing to write into before a successful load.
  if (configuration_ == 0 || madeWithoutArea_) return;
  const auto id = static_cast<int16_t>(resourceId_);
  {
    VMemoryResourceSet set(configuration_, false);
    // A set without the window's dock resource is not saved at all, so neither tool bars nor the
    // status bar are written.
    const ResHandle dock = set.GetResource(VDockConfiguration::kDockType, id, nullptr);
    if (dock == kNoResHandle) return;
    auto* bytes = static_cast<uint8_t*>(set.LockData(dock));
    std::vector<int16_t> ids;
    std::vector<VToolbar*> bars;
    // The edge order fixes the order of the saved ids: bar 3 at the top, 5 at the left and 4
    // floating give 3, 5, 4.
    for (const int32_t edge : {kEdgeTop, kEdgeBottom, kEdgeLeft, kEdgeRight, kEdgeFloating}) {
      for (VToolbar* bar : BarsAt(edge)) {
        ids.push_back(static_cast<int16_t>(bar->GetTag()));
        bars.push_back(bar);
      }
    }
    // Also copes with a failed lock, as it returns at once on null data.
    VDockConfiguration::WriteToolbarIds(bytes, set.GetDataSize(dock), ids.data(),
                                        static_cast<int32_t>(ids.size()));
    for (VToolbar* bar : bars) bar->SaveToResource(&set);
    if (VStatusBar* status = GetStatusBar()) status->SaveToResource(&set);
    // The dock data is unlocked only after the ids are in it, then written and released while the
    // set still exists.
    set.UnlockData(dock);
    set.WriteResource(dock);
    set.ReleaseResourceHandle(dock);
  }
  VPackage* package = VPackage::GetPackage();
  VResourceFile* preferences = package != nullptr ? package->GetPreferencesFile() : nullptr;
  // With no preferences file Store returns without writing, and the changes stay in configuration_
  // alone.
  if (dialogWindow_) {
    VDockConfiguration::Store(preferences, VDockConfiguration::kDialogSetType, name, configuration_);
    return;
  }
  VHostBinding* binding = GetHostBinding();
  const uint32_t type = binding != nullptr ? binding->GetDataTag() : 0;
  VUniStr255 stored;
  stored.Assign(name.GetLength() > 0 ? name : static_cast<VString&>(title_));
  // The host's file is searched on loading but not written here: the set goes to the layout file,
  // or to the preferences if there is none.
  VDockConfiguration::Store(layoutFile_ != nullptr ? layoutFile_ : preferences, type, stored,
                            configuration_);
}
