/*
 * Reads resources out of a Windows module through the Win32 resource calls and offers them as
 * numeric handles. A four-byte type code is turned into a text type name, the module is searched
 * by that name and a text name or position, and a hit is wrapped in a heap record whose address is
 * the handle. The data calls then load the bytes on first use and keep the pointer in that record.
 * Everything relies on the shared module handle, so it must stay loaded while handles or data
 * pointers are in use. Writing operations and lookups by numeric id report failure or do nothing.
 */
#include "foundation/resources/VModuleResourceFile.h"

#include <string>
#include <vector>

#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/files/VFileSystemItem.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VWinStr.h"

namespace {

// Module names are cut here, as the module's own tools cut them.
constexpr int32_t kLongestName = 30;
constexpr int32_t kLongestPath = 259;
constexpr uint32_t kLargestIntegerType = 0xFFFF;
constexpr char kDigitPrefix = '_';
constexpr char kIdPrefix = '#';

// A handle is simply the record's address, so only handles made by NewRecord and not yet released
// may be passed in. A zero handle becomes a null pointer, which LockData and GetDataSize check
// for.
VModuleResource* RecordOf(ResHandle resource) {
  return reinterpret_cast<VModuleResource*>(static_cast<uintptr_t>(resource));
}

/// The names of the type in the module's order; empty when it has none.
std::vector<w32::ResourceKey> NamesOf(w32::HMODULE module, uint32_t type) {
  std::vector<w32::ResourceKey> names;
  if (module == 0) return names;
  char typeName[6];
  VModuleResourceFile::TypeName(type, typeName);
  w32::EnumResourceNamesA(
      module, std::string(typeName),
      [](w32::HMODULE, const w32::ResourceKey&, const w32::ResourceKey& name,
         w32::LONG_PTR param) -> w32::BOOL {
        // The callback captures nothing, so the vector travels through the LONG_PTR parameter; it
        // outlives the enumeration, which finishes before NamesOf returns.
        reinterpret_cast<std::vector<w32::ResourceKey>*>(param)->push_back(name);
        // A nonzero result keeps the enumeration going; returning 0 would stop after the first
        // name.
        return 1;
      },
      reinterpret_cast<w32::LONG_PTR>(&names));
  return names;
}

}  // namespace

// Borrows a module the caller already has: owned_ is not set here, and the destructor frees only
// an owned module.
VModuleResourceFile::VModuleResourceFile(w32::HMODULE module) : module_(module) {}

VModuleResourceFile::VModuleResourceFile(VString& path) { LoadModule(path); }

VModuleResourceFile::VModuleResourceFile(VFileSystemItem& file) {
  VUniHandleString path;
  file.GetFullPathString(path);
  LoadModule(path);
}

VModuleResourceFile::~VModuleResourceFile() {
  ReleaseCachedList();
  // LoadModule sets owned_ even when loading fails, so the zero check is needed as well.
  if (owned_ && module_ != 0) w32::FreeLibrary(module_);
}

// A failed load leaves module_ at 0, with no other report. Lookups then find nothing and the list
// calls return null.
void VModuleResourceFile::LoadModule(VString& path) {
  char text[kLongestPath + 1];
  path.GetCString8(text, sizeof text, kWindowsCharset);
  module_ = w32::LoadLibraryA(text);
  owned_ = true;
}

// --- Names ---------------------------------------------------------------------

void VModuleResourceFile::TypeName(uint32_t type, char name[6]) {
  int32_t at = 0;
  const char first = static_cast<char>(type >> 24);
  if (first >= '0' && first <= '9') name[at++] = kDigitPrefix;
  for (int32_t shift = 24; shift >= 0; shift -= 8) name[at++] = static_cast<char>(type >> shift);
  name[at] = 0;
}

// Goes the other way from TypeName: integer types are returned as they are, and text loses one
// leading '_' before four characters are packed. Short text is padded with spaces and extra
// characters are ignored, so "_1234" gives 0x31323334 and "AB" gives 0x41422020.
uint32_t VModuleResourceFile::TypeFromKey(const w32::ResourceKey& key) {
  if (const auto* id = std::get_if<uint16_t>(&key)) return *id;
  const std::string& text = std::get<std::string>(key);
  size_t at = !text.empty() && text[0] == kDigitPrefix ? 1 : 0;
  uint32_t type = 0;
  for (int32_t i = 0; i < 4; ++i, ++at) {
    // The cast to unsigned keeps characters above 0x7F from sign-extending and overwriting the
    // higher bytes in the OR below.
    const auto c = static_cast<uint8_t>(at < text.size() ? text[at] : ' ');
    type = type << 8 | c;
  }
  return type;
}

// Integer names become text in the '#' notation Win32 uses for them, so id 12 reads "#12".
void VModuleResourceFile::NameFromKey(const w32::ResourceKey& key, VString& name) {
  if (const auto* id = std::get_if<uint16_t>(&key)) {
    const std::string text = kIdPrefix + std::to_string(*id);
    name.SetFromWinCString(text.c_str());
    return;
  }
  name.SetFromWinCString(std::get<std::string>(key).c_str());
}

// --- Lookups --------------------------------------------------------------------

ResHandle VModuleResourceFile::NewRecord(w32::HRSRC locator) {
  auto* record = new VModuleResource();
  record->locator = locator;
  record->size = static_cast<int32_t>(w32::SizeofResource(module_, locator));
  return static_cast<ResHandle>(reinterpret_cast<uintptr_t>(record));
}

ResHandle VModuleResourceFile::GetResourceByCName(uint32_t type, const char* name, bool* outFlag) {
  // The flag is set before any check, so it is true even when nothing is found and says nothing
  // about success.
  if (outFlag) *outFlag = true;
  if (module_ == 0 || !name) return kNoResHandle;
  char typeName[6];
  TypeName(type, typeName);
  const w32::HRSRC locator = w32::FindResourceA(module_, std::string(name), std::string(typeName));
  return locator == 0 ? kNoResHandle : NewRecord(locator);
}

ResHandle VModuleResourceFile::GetResourceByPascalName(uint32_t type, const uint8_t* name,
                                                       bool* outFlag) {
  // Passing null on, rather than returning here, still sets the caller's flag.
  if (!name) return GetResourceByCName(type, nullptr, outFlag);
  VMacStr255 text;
  text.SetFromMacPascal(name);
  return GetResourceByName(type, text, outFlag);
}

// Cuts the name to the length limit before searching, whereas GetResourceByCName searches for its
// text unshortened.
ResHandle VModuleResourceFile::GetResourceByName(uint32_t type, VString& name, bool* outFlag) {
  char text[kLongestName + 1];
  name.GetCString8(text, sizeof text, kWindowsCharset);
  return GetResourceByCName(type, text, outFlag);
}

ResHandle VModuleResourceFile::GetIndexedResource(uint32_t type, int16_t index, bool*) {
  const std::vector<w32::ResourceKey> names = NamesOf(module_, type);
  // Positions count from 1: with three names, 3 picks names[2], while 0 and 4 give no handle.
  if (index < 1 || static_cast<size_t>(index) > names.size()) return kNoResHandle;
  char typeName[6];
  TypeName(type, typeName);
  const w32::HRSRC locator =
      w32::FindResourceA(module_, names[static_cast<size_t>(index - 1)], std::string(typeName));
  return locator == 0 ? kNoResHandle : NewRecord(locator);
}

// The caller receives a newly allocated array, or null if there is no module or the enumeration
// fails.
VLongArray* VModuleResourceFile::GetResourceTypes() {
  if (module_ == 0) return nullptr;
  auto* types = new VLongArray();
  const w32::BOOL listed = w32::EnumResourceTypesA(
      module_,
      [](w32::HMODULE, const w32::ResourceKey& type, w32::LONG_PTR param) -> w32::BOOL {
        reinterpret_cast<VLongArray*>(param)->AppendLong(
            static_cast<int32_t>(TypeFromKey(type)), false);
        return 1;
      },
      reinterpret_cast<w32::LONG_PTR>(types));
  if (listed) return types;
  // A partly filled array is discarded, so callers never see an incomplete list.
  delete types;
  return nullptr;
}

VTextArray* VModuleResourceFile::GetResourceNames(uint32_t type) {
  if (module_ == 0) return nullptr;
  char typeName[6];
  TypeName(type, typeName);
  auto* names = new VTextArray();
  const w32::BOOL listed = w32::EnumResourceNamesA(
      module_, std::string(typeName),
      [](w32::HMODULE, const w32::ResourceKey&, const w32::ResourceKey& key,
         w32::LONG_PTR param) -> w32::BOOL {
        auto* name = new VWinStr255();
        NameFromKey(key, *name);
        reinterpret_cast<VTextArray*>(param)->AppendOwned(name, false);
        return 1;
      },
      reinterpret_cast<w32::LONG_PTR>(names));
  if (listed) return names;
  delete names;
  return nullptr;
}

VIntegerArray* VModuleResourceFile::GetResourceIds(uint32_t) { return nullptr; }

int16_t VModuleResourceFile::CountResources(uint32_t type) {
  return static_cast<int16_t>(NamesOf(module_, type).size());
}

void VModuleResourceFile::ReleaseResourceHandle(ResHandle resource) {
  // Must come before the delete, while the handle still refers to a live record.
  HandleChanging(resource);
  delete RecordOf(resource);
}

// --- Data -----------------------------------------------------------------------

void* VModuleResourceFile::LockData(ResHandle resource) {
  VModuleResource* record = RecordOf(resource);
  if (!record || module_ == 0) return nullptr;
  if (record->loaded == 0) record->loaded = w32::LoadResource(module_, record->locator);
  if (!record->data && record->loaded != 0) record->data = w32::LockResource(record->loaded);
  return record->data;
}

int32_t VModuleResourceFile::GetDataSize(ResHandle resource) {
  const VModuleResource* record = RecordOf(resource);
  return record ? record->size : 0;
}

VMemoryHandle VModuleResourceFile::DetachResource(ResHandle resource) {
  const void* data = LockData(resource);
  const int32_t size = GetDataSize(resource);
  // Null data counts as failure only when bytes were expected; a size of zero still goes on to
  // make a handle.
  if (!data && size > 0) return 0;
  return gMemoryManager->NewHandleFromData(data, static_cast<uint32_t>(size));
}

// --- Read-only and id-less ------------------------------------------------------

int16_t VModuleResourceFile::AddResource(uint32_t, int16_t, VString*, const void*, int32_t) {
  return kNoResourceId;
}
bool VModuleResourceFile::RemoveResourceHandle(ResHandle) { return false; }
bool VModuleResourceFile::RemoveResource(uint32_t, int16_t) { return false; }
bool VModuleResourceFile::RemoveNamedResource(uint32_t, VString&) { return false; }
// Lookups by number find nothing, even where the module has integer names; those are reached by
// position through GetIndexedResource.
ResHandle VModuleResourceFile::GetResource(uint32_t, int16_t, bool*) { return kNoResHandle; }
int16_t VModuleResourceFile::GetResourceId(ResHandle) { return kNoResourceId; }
int16_t VModuleResourceFile::GetIdByIndex(uint32_t, int16_t) { return kNoResourceId; }
int16_t VModuleResourceFile::IdFromPascalName(uint32_t, const uint8_t*) { return kNoResourceId; }
int16_t VModuleResourceFile::IdFromCName(uint32_t, const char*) { return kNoResourceId; }
int16_t VModuleResourceFile::IdFromName(uint32_t, VString&) { return kNoResourceId; }
int16_t VModuleResourceFile::UniqueId(uint32_t) { return kNoResourceId; }
void VModuleResourceFile::ReleaseResource(uint32_t, int16_t) {}
int32_t VModuleResourceFile::Update() { return kNotWritable; }
void VModuleResourceFile::GetResourceName(VString&, uint32_t, int16_t) {}
void VModuleResourceFile::GetHandleName(VString&, ResHandle) {}
// Nothing to undo: LockData keeps no lock count, and its pointer stays valid after this call.
void VModuleResourceFile::UnlockData(ResHandle) {}
bool VModuleResourceFile::SetDataSize(ResHandle, int32_t) { return false; }
void VModuleResourceFile::WriteResource(ResHandle) {}
int32_t VModuleResourceFile::GetResourceSize(uint32_t, int16_t) { return 0; }
bool VModuleResourceFile::RemoveAll(uint32_t) { return false; }
void VModuleResourceFile::SetResourceInfo(uint32_t, int16_t, VString&) {}
bool VModuleResourceFile::HasResource(uint32_t, int16_t) { return false; }
