/*
 * Stands in for the library loader: modules are either built in, with a table of exports, or files
 * that hold only resources. LoadLibraryA turns a name into an identity, then shares the module
 * already loaded under it or parses the file and has Register issue a handle; FreeLibrary drops
 * references and unloads at zero. Resources are reached in stages: FindResourceA gives a locator,
 * LoadResource a data handle for it, and LockResource the bytes. The public functions take the
 * module table's mutex, and the enumerations release it before they run their callbacks.
 */
#include "platform/win32/Modules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Files.h"
#include "platform/win32/Msimg32.h"
#include "platform/win32/Version.h"

namespace w32 {
namespace {

namespace fs = std::filesystem;
using standin::HandleKind;
using standin::Handles;

constexpr uint8_t kMagic[4] = {'S', 'P', 'M', 'D'};
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderSize = 8;
constexpr uint8_t kIntegerKey = 0;
constexpr uint8_t kTextKey = 1;
constexpr uint32_t kLargestId = 0xFFFF;
constexpr const char* kMsimg32 = "MSIMG32";
// Mapped into every process: never unloaded, and not counted as loaded.
constexpr const char* kKernel32 = "KERNEL32";
constexpr const char* kAdvapi32 = "ADVAPI32";
constexpr const char* kBuiltInModules[] = {kMsimg32, kKernel32, kAdvapi32};
// Marks an identity as built in, so that LoadLibraryA reads no file for it and GetProcAddress can
// match it against the export table.
constexpr const char* kBuiltInPrefix = "builtin:";

struct Export {
  const char* module;
  const char* name;
  FARPROC address;
  /// Null for an export every version has.
  bool (*present)();
};

// An address is stored as a FARPROC and must be cast back to the function's own type before it is
// called.
const Export kExports[] = {
    {kMsimg32, "TransparentBlt", reinterpret_cast<FARPROC>(&TransparentBlt), nullptr},
    {kKernel32, "VerifyVersionInfoA", reinterpret_cast<FARPROC>(&VerifyVersionInfoA),
     &detail::VerifyVersionInfoExported},
    {kKernel32, "GetFileAttributesExW", reinterpret_cast<FARPROC>(&GetFileAttributesExW),
     &detail::GetFileAttributesExExported},
    {kAdvapi32, "AllocateAndInitializeSid", reinterpret_cast<FARPROC>(&AllocateAndInitializeSid),
     nullptr},
    {kAdvapi32, "FreeSid", reinterpret_cast<FARPROC>(&FreeSid), nullptr},
    {kAdvapi32, "InitializeAcl", reinterpret_cast<FARPROC>(&InitializeAcl), nullptr},
    {kAdvapi32, "AddAccessAllowedAce", reinterpret_cast<FARPROC>(&AddAccessAllowedAce), nullptr},
    {kAdvapi32, "InitializeSecurityDescriptor",
     reinterpret_cast<FARPROC>(&InitializeSecurityDescriptor), nullptr},
    {kAdvapi32, "SetSecurityDescriptorDacl", reinterpret_cast<FARPROC>(&SetSecurityDescriptorDacl),
     nullptr},
    {kAdvapi32, "SetFileSecurityA", reinterpret_cast<FARPROC>(&SetFileSecurityA), nullptr},
};
constexpr const char* kLibrarySuffix = ".DLL";

struct Module;

struct Resource {
  Module* owner = nullptr;
  ResourceKey type;
  ResourceKey name;
  std::vector<uint8_t> data;
  HRSRC locator = 0;   // issued on the first find
  HGLOBAL loaded = 0;  // issued on the first load
};

// Kept behind a unique_ptr so that its address survives the move into the table: its resources
// point back to it through owner, and its handle resolves to it.
struct Module {
  std::string identity;
  HMODULE handle = 0;
  int32_t references = 0;
  bool resident = false;
  // In enumeration order.
  std::vector<std::unique_ptr<Resource>> resources;
};

// The mutex guards the modules with their resources and the two flags; helpers that take a
// ModuleTable expect it to be held. The flags are read only when a name is turned into an
// identity, so a built-in module already loaded keeps working through its handle after its flag is
// cleared.
struct ModuleTable {
  std::mutex mutex;
  std::map<HMODULE, std::unique_ptr<Module>> modules;
  bool msimg32Present = true;
  bool advapi32Present = true;
};

ModuleTable& Table() {
  static ModuleTable table;
  return table;
}

// Changes ASCII letters only, whatever the locale; other bytes pass unchanged and so compare
// exactly.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

/// "#123" is the integer 123, as Win32 reads such names.
ResourceKey Normalized(const ResourceKey& key) {
  // A lone "#", a non-digit or a value above 65535 leaves the key as text: "#65535" becomes an id,
  // "#65536" does not. Checking after each digit also keeps value from overflowing, since it
  // cannot pass 655359.
  const auto* text = std::get_if<std::string>(&key);
  if (!text || text->size() < 2 || (*text)[0] != '#') return key;
  uint32_t value = 0;
  for (size_t i = 1; i < text->size(); ++i) {
    const char c = (*text)[i];
    if (c < '0' || c > '9') return key;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > kLargestId) return key;
  }
  return static_cast<uint16_t>(value);
}

// An id and a text are never equal here, so "#5" matches 5 only after Normalized. That is why the
// texts read from a file and the keys looked up both go through it first.
bool SameKey(const ResourceKey& a, const ResourceKey& b) {
  if (a.index() != b.index()) return false;
  if (const auto* id = std::get_if<uint16_t>(&a)) return *id == std::get<uint16_t>(b);
  return Upper(std::get<std::string>(a)) == Upper(std::get<std::string>(b));
}

/// Texts in the order of their upper-case form, then ids upward.
bool KeyBefore(const ResourceKey& a, const ResourceKey& b) {
  if (a.index() != b.index()) return a.index() == 1;
  if (const auto* id = std::get_if<uint16_t>(&a)) return *id < std::get<uint16_t>(b);
  return Upper(std::get<std::string>(a)) < Upper(std::get<std::string>(b));
}

// --- Reading a module file ---------------------------------------------------

class Reader {
 public:
  // Keeps a reference, so the bytes must outlive the reader. position_ never passes the end, so
  // the subtractions below cannot wrap, and a read that fails leaves it where it was.
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool AtEnd() const { return position_ == bytes_.size(); }

  std::optional<uint8_t> Byte() {
    if (bytes_.size() - position_ < 1) return std::nullopt;
    return bytes_[position_++];
  }

  std::optional<uint16_t> Word() {
    if (bytes_.size() - position_ < 2) return std::nullopt;
    const auto value = static_cast<uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
    position_ += 2;
    return value;
  }

  std::optional<uint32_t> Long() {
    if (bytes_.size() - position_ < 4) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= uint32_t{bytes_[position_ + i]} << (8 * i);
    position_ += 4;
    return value;
  }

  // Comparing count with what is left before the copy is made refuses a huge size from the file
  // without allocating for it.
  std::optional<std::vector<uint8_t>> Bytes(size_t count) {
    if (bytes_.size() - position_ < count) return std::nullopt;
    std::vector<uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                             bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + count));
    position_ += count;
    return out;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
};

// A key is a tag byte, then a 16-bit id, or a length byte and that many characters. A missing tag
// equals neither constant and so ends in nullopt; an empty text is refused. A text "#12" becomes
// the id 12 here and counts as the same key as a stored id 12.
std::optional<ResourceKey> ReadKey(Reader& in) {
  const std::optional<uint8_t> tag = in.Byte();
  if (tag == kIntegerKey) {
    const std::optional<uint16_t> id = in.Word();
    if (!id) return std::nullopt;
    return ResourceKey(*id);
  }
  if (tag != kTextKey) return std::nullopt;
  const std::optional<uint8_t> length = in.Byte();
  if (!length || *length == 0) return std::nullopt;
  const auto text = in.Bytes(*length);
  if (!text) return std::nullopt;
  return Normalized(ResourceKey(std::string(text->begin(), text->end())));
}

std::unique_ptr<Resource> ReadResource(Reader& in) {
  auto resource = std::make_unique<Resource>();
  const std::optional<ResourceKey> type = ReadKey(in);
  const std::optional<ResourceKey> name = type ? ReadKey(in) : std::nullopt;
  const std::optional<uint32_t> size = name ? in.Long() : std::nullopt;
  if (!size) return nullptr;
  auto data = in.Bytes(*size);
  if (!data) return nullptr;
  resource->type = *type;
  resource->name = *name;
  resource->data = std::move(*data);
  return resource;
}

// Groups resources by type and orders them by name within it. DistinctTypes and HasDuplicates
// compare neighbours only, so they depend on this order.
bool Before(const std::unique_ptr<Resource>& a, const std::unique_ptr<Resource>& b) {
  if (!SameKey(a->type, b->type)) return KeyBefore(a->type, b->type);
  return KeyBefore(a->name, b->name);
}

bool HasDuplicates(const std::vector<std::unique_ptr<Resource>>& sorted) {
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (SameKey(sorted[i - 1]->type, sorted[i]->type) &&
        SameKey(sorted[i - 1]->name, sorted[i]->name))
      return true;
  }
  return false;
}

/// The resources of a module file's bytes; false when they are malformed.
bool ParseModuleFile(const std::vector<uint8_t>& bytes, Module& module) {
  if (bytes.size() < kHeaderSize || !std::equal(kMagic, kMagic + 4, bytes.begin())) return false;
  Reader in(bytes);
  in.Bytes(sizeof kMagic);
  if (in.Word() != kVersion) return false;
  const uint16_t count = in.Word().value_or(0);
  for (uint16_t i = 0; i < count; ++i) {
    std::unique_ptr<Resource> resource = ReadResource(in);
    if (!resource) return false;
    resource->owner = &module;
    module.resources.push_back(std::move(resource));
  }
  // Bytes left over after the counted resources make the file malformed.
  if (!in.AtEnd()) return false;
  std::stable_sort(module.resources.begin(), module.resources.end(), Before);
  return !HasDuplicates(module.resources);
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- The table ---------------------------------------------------------------

/// The built-in module a name stands for; empty when none.
std::string BuiltInIdentity(const ModuleTable& table, const std::string& name) {
  // "msimg32.dll" becomes "MSIMG32" and then "builtin:MSIMG32". A bare ".dll" keeps its text, as
  // only a longer name loses the suffix. A name with a directory in front matches no built-in
  // module.
  std::string upper = Upper(name);
  const std::string suffix = kLibrarySuffix;
  if (upper.size() > suffix.size() && upper.ends_with(suffix))
    upper.resize(upper.size() - suffix.size());
  // A module switched off is treated as an ordinary name, so LoadLibraryA goes on to look for a
  // file.
  if (upper == kMsimg32 && !table.msimg32Present) return {};
  if (upper == kAdvapi32 && !table.advapi32Present) return {};
  for (const char* builtIn : kBuiltInModules)
    if (upper == builtIn) return kBuiltInPrefix + upper;
  return {};
}

/// The built-in identity, or else the canonical path of a module file.
std::string IdentityOf(const ModuleTable& table, const std::string& name) {
  std::string identity = BuiltInIdentity(table, name);
  if (!identity.empty()) return identity;
  std::error_code ec;
  // Resolves relative parts and links, so that two spellings of one path share a module and its
  // reference count. The file need not exist; on an error the name itself serves as identity.
  identity = fs::weakly_canonical(fs::path(name), ec).string();
  return ec ? name : identity;
}

Module* FindLoaded(ModuleTable& table, const std::string& identity) {
  for (auto& [handle, module] : table.modules)
    if (module->identity == identity) return module.get();
  return nullptr;
}

// The handle is issued for the module's address, which stays the same while the unique_ptr moves
// into the map. Callers look for the identity with FindLoaded first, so that it is not registered
// twice.
HMODULE Register(ModuleTable& table, std::unique_ptr<Module> module) {
  module->handle = Handles().Issue(HandleKind::Module, module.get());
  module->references = 1;
  module->resident = module->identity == std::string(kBuiltInPrefix) + kKernel32;
  const HMODULE handle = module->handle;
  table.modules[handle] = std::move(module);
  return handle;
}

Module* ModuleOf(HMODULE handle) {
  return static_cast<Module*>(Handles().Resolve(handle, HandleKind::Module));
}

// A locator counts only together with the module it came from; with another module's handle it is
// refused like an unknown one.
Resource* ResourceOf(HMODULE module, HRSRC locator) {
  auto* resource = static_cast<Resource*>(Handles().Resolve(locator, HandleKind::ModuleResource));
  if (!resource || resource->owner->handle != module) return nullptr;
  return resource;
}

// Handles are released while the objects they point to still exist. The handle is copied first
// because erase destroys module, and the caller's reference dangles afterwards too. Pointers given
// out by LockResource end here as well.
void Unload(ModuleTable& table, Module& module) {
  for (auto& resource : module.resources) {
    if (resource->locator) Handles().Release(resource->locator);
    if (resource->loaded) Handles().Release(static_cast<uint32_t>(resource->loaded));
  }
  const HMODULE handle = module.handle;
  Handles().Release(handle);
  table.modules.erase(handle);
}

// Comparing with the last type alone is enough because ParseModuleFile sorted the resources.
std::vector<ResourceKey> DistinctTypes(const Module& module) {
  std::vector<ResourceKey> types;
  for (const auto& resource : module.resources)
    if (types.empty() || !SameKey(types.back(), resource->type)) types.push_back(resource->type);
  return types;
}

}  // namespace

HMODULE LoadLibraryA(const char* name) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (!name || !*name) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::string identity = IdentityOf(table, name);
  // Nothing is read again: a module file changed on disk keeps its loaded contents until the last
  // reference is freed.
  if (Module* loaded = FindLoaded(table, identity)) {
    ++loaded->references;
    return loaded->handle;
  }
  auto module = std::make_unique<Module>();
  module->identity = identity;
  if (!identity.starts_with(kBuiltInPrefix)) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFile(fs::path(name));
    if (!bytes) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    if (!ParseModuleFile(*bytes, *module)) {
      SetLastError(ERROR_BAD_EXE_FORMAT);
      return 0;
    }
  }
  return Register(table, std::move(module));
}

BOOL FreeLibrary(HMODULE handle) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  Module* module = ModuleOf(handle);
  if (!module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The count stops at 0 and the module stays, however often it is freed, so its handle remains
  // valid.
  if (module->resident) {
    if (module->references > 0) --module->references;
    return 1;
  }
  if (--module->references == 0) Unload(table, *module);
  return 1;
}

HMODULE GetModuleHandleA(const char* name) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (!name || !*name) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::string identity = IdentityOf(table, name);
  if (Module* loaded = FindLoaded(table, identity)) return loaded->handle;
  // KERNEL32 counts as loaded even if nobody loaded it, so it is registered on first use. For a
  // module found above no reference is added: the handle lasts only as long as others keep the
  // module loaded.
  if (identity != std::string(kBuiltInPrefix) + kKernel32) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  auto module = std::make_unique<Module>();
  module->identity = identity;
  return Register(table, std::move(module));
}

FARPROC GetProcAddress(HMODULE handle, const char* name) {
  std::lock_guard lock(Table().mutex);
  const Module* module = ModuleOf(handle);
  if (!module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Export names are matched with their case. present is asked only once module and name match,
  // and with the lock held, so it must not call back into a function here that takes the lock.
  for (const Export& entry : kExports) {
    if (name && module->identity == std::string(kBuiltInPrefix) + entry.module &&
        std::string(name) == entry.name && (!entry.present || entry.present()))
      return entry.address;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

HRSRC FindResourceA(HMODULE handle, const ResourceKey& name, const ResourceKey& type) {
  std::lock_guard lock(Table().mutex);
  Module* module = ModuleOf(handle);
  if (!module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const ResourceKey wantedType = Normalized(type);
  const ResourceKey wantedName = Normalized(name);
  bool typeFound = false;
  for (auto& resource : module->resources) {
    if (!SameKey(resource->type, wantedType)) continue;
    typeFound = true;
    if (!SameKey(resource->name, wantedName)) continue;
    // Issued once and kept, so repeated finds give the same locator and Unload has just one to
    // release.
    if (!resource->locator)
      resource->locator = Handles().Issue(HandleKind::ModuleResource, resource.get());
    return resource->locator;
  }
  SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return 0;
}

DWORD SizeofResource(HMODULE module, HRSRC locator) {
  std::lock_guard lock(Table().mutex);
  const Resource* resource = ResourceOf(module, locator);
  if (!resource) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(resource->data.size());
}

HGLOBAL LoadResource(HMODULE module, HRSRC locator) {
  std::lock_guard lock(Table().mutex);
  Resource* resource = ResourceOf(module, locator);
  if (!resource) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!resource->loaded)
    resource->loaded = Handles().Issue(HandleKind::ModuleResourceData, resource);
  return resource->loaded;
}

void* LockResource(HGLOBAL data) {
  std::lock_guard lock(Table().mutex);
  // Tested before the narrowing cast, which would turn 0x100000005 into 5 and could match another
  // handle.
  if (data > UINT32_MAX) return nullptr;
  auto* resource = static_cast<Resource*>(
      Handles().Resolve(static_cast<uint32_t>(data), HandleKind::ModuleResourceData));
  // The pointer is to the module's own bytes, not a copy, and lasts until the module is unloaded.
  // An empty resource gives null here, although SizeofResource answers 0 for it without an error.
  if (!resource || resource->data.empty()) return nullptr;
  return resource->data.data();
}

BOOL EnumResourceTypesA(HMODULE handle, ENUMRESTYPEPROCA callback, LONG_PTR param) {
  // Filled under the lock, then walked without it: the mutex is not recursive, so a callback that
  // looked up a resource while it was held would deadlock. Being a copy, the list also survives a
  // callback that frees the module.
  std::vector<ResourceKey> types;
  {
    std::lock_guard lock(Table().mutex);
    const Module* module = ModuleOf(handle);
    if (!module || !callback) {
      SetLastError(module ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
      return 0;
    }
    types = DistinctTypes(*module);
  }
  if (types.empty()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  // Called without the lock: a callback may look resources up.
  for (const ResourceKey& type : types) {
    if (!callback(handle, type, param)) {
      SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
      return 0;
    }
  }
  return 1;
}

BOOL EnumResourceNamesA(HMODULE handle, const ResourceKey& type, ENUMRESNAMEPROCA callback,
                        LONG_PTR param) {
  std::vector<ResourceKey> names;
  const ResourceKey wanted = Normalized(type);
  {
    std::lock_guard lock(Table().mutex);
    const Module* module = ModuleOf(handle);
    if (!module || !callback) {
      SetLastError(module ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
      return 0;
    }
    for (const auto& resource : module->resources)
      if (SameKey(resource->type, wanted)) names.push_back(resource->name);
  }
  if (names.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  for (const ResourceKey& name : names) {
    // The callback gets type as the caller wrote it, "#5" included, while the comparison above
    // used the normalized form.
    if (!callback(handle, type, name, param)) {
      SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
      return 0;
    }
  }
  return 1;
}

namespace hooks {

// Counts modules, not references: one library loaded twice adds 1.
size_t LoadedModuleCount() {
  std::lock_guard lock(Table().mutex);
  size_t count = 0;
  for (const auto& [handle, module] : Table().modules)
    if (!module->resident) ++count;
  return count;
}

void SetMsimg32Present(bool present) {
  std::lock_guard lock(Table().mutex);
  Table().msimg32Present = present;
}

void SetAdvapi32Present(bool present) {
  std::lock_guard lock(Table().mutex);
  Table().advapi32Present = present;
}

}  // namespace hooks
}  // namespace w32
