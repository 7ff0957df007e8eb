#include "platform/win32/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/win32/ErrorCodes.h"

namespace w32 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLongPathPrefix = "\\\\?\\";
constexpr std::string_view kForbiddenInNames = "<>:\"|?*";
constexpr char kFirstPrintable = 0x20;

struct FileSystemState {
  std::mutex mutex;
  std::map<char, fs::path> drives;  // by upper-case letter
  std::map<fs::path, hooks::FileAccess> access;
  DWORD securityFailure = ERROR_SUCCESS;
};

FileSystemState& State() {
  static FileSystemState state;
  return state;
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

bool IsValidName(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < kFirstPrintable ||
           kForbiddenInNames.find(c) != std::string_view::npos;
  });
}

std::string_view WithoutLongPathPrefix(std::string_view path) {
  if (path.substr(0, kLongPathPrefix.size()) == kLongPathPrefix)
    path.remove_prefix(kLongPathPrefix.size());
  return path;
}

/// The existing entry of the folder that the name stands for: the same name,
/// else the first in order that differs only in case; else the name itself.
std::string MatchName(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(folder / name, ec))) return name;
  std::string found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, name) && (found.empty() || entry < found)) found = entry;
  }
  return found.empty() ? name : found;
}

struct Resolved {
  std::optional<fs::path> path;
  DWORD error = ERROR_SUCCESS;
};

Resolved Resolve(std::string_view windowsPath) {
  const std::string_view path = WithoutLongPathPrefix(windowsPath);
  if (!IsDrivePath(path)) return {std::nullopt, ERROR_PATH_NOT_FOUND};
  fs::path host;
  {
    FileSystemState& s = State();
    std::lock_guard lock(s.mutex);
    const auto drive = s.drives.find(Upper(path[0]));
    if (drive == s.drives.end()) return {std::nullopt, ERROR_PATH_NOT_FOUND};
    host = drive->second;
  }
  int32_t depth = 0;
  size_t start = 2;
  while (start <= path.size()) {
    size_t stop = start;
    while (stop < path.size() && !IsSeparator(path[stop])) ++stop;
    const std::string name(path.substr(start, stop - start));
    start = stop + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (depth > 0) {
        host = host.parent_path();
        --depth;
      }
      continue;
    }
    if (!IsValidName(name)) return {std::nullopt, ERROR_INVALID_NAME};
    host /= MatchName(host, name);
    ++depth;
  }
  return {host, ERROR_SUCCESS};
}

/// The host path, or none with the thread's error set.
std::optional<fs::path> ResolveOrFail(const char* path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  Resolved resolved = Resolve(path);
  if (!resolved.path) SetLastError(resolved.error);
  return resolved.path;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::status(path, ec));
}

bool FolderExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::status(path, ec));
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

hooks::FileAccess AccessFrom(const SECURITY_DESCRIPTOR& descriptor) {
  hooks::FileAccess access;
  access.daclPresent = descriptor.daclPresent != 0;
  access.nullDacl = access.daclPresent && !descriptor.dacl;
  if (!access.daclPresent || !descriptor.dacl) return access;
  for (uint32_t i = 0; i < descriptor.dacl->count; ++i) {
    const AccessAllowedEntry& entry = descriptor.dacl->entries[i];
    const SID& sid = entry.trustee;
    const bool world = std::equal(std::begin(sid.authority.Value), std::end(sid.authority.Value),
                                  std::begin(SECURITY_WORLD_SID_AUTHORITY.Value)) &&
                       sid.subAuthorityCount == 1 && sid.subAuthority[0] == SECURITY_WORLD_RID;
    access.grants.push_back({world, entry.mask});
  }
  return access;
}

void KeepAccess(const fs::path& path, const SECURITY_DESCRIPTOR& descriptor) {
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.access[path.lexically_normal()] = AccessFrom(descriptor);
}

}  // namespace

bool IsDrivePath(std::string_view path) {
  path = WithoutLongPathPrefix(path);
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         IsSeparator(path[2]);
}

std::optional<std::filesystem::path> HostPathOf(std::string_view path) {
  return Resolve(path).path;
}

DWORD GetFileAttributesA(const char* path) {
  const std::optional<fs::path> host = ResolveOrFail(path);
  if (!host) return INVALID_FILE_ATTRIBUTES;
  std::error_code ec;
  const fs::file_status status = fs::status(*host, ec);
  if (fs::is_directory(status)) return FILE_ATTRIBUTE_DIRECTORY;
  if (fs::exists(status)) return FILE_ATTRIBUTE_NORMAL;
  SetLastError(FolderExists(host->parent_path()) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  return INVALID_FILE_ATTRIBUTES;
}

BOOL CreateDirectoryA(const char* path, const SECURITY_ATTRIBUTES* security) {
  const std::optional<fs::path> host = ResolveOrFail(path);
  if (!host) return 0;
  if (Exists(*host)) return Fail(ERROR_ALREADY_EXISTS);
  if (!FolderExists(host->parent_path())) return Fail(ERROR_PATH_NOT_FOUND);
  std::error_code ec;
  if (!fs::create_directory(*host, ec)) return Fail(ERROR_ACCESS_DENIED);
  if (security && security->lpSecurityDescriptor && security->lpSecurityDescriptor->daclPresent)
    KeepAccess(*host, *security->lpSecurityDescriptor);
  return 1;
}

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, uint8_t count, DWORD sub0,
                              DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5,
                              DWORD sub6, DWORD sub7, PSID* sid) {
  if (!authority || !sid || count == 0 || count > 8) return Fail(ERROR_INVALID_PARAMETER);
  auto* made = new SID;
  made->authority = *authority;
  made->subAuthorityCount = count;
  made->subAuthority = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
  *sid = made;
  return 1;
}

void* FreeSid(PSID sid) {
  delete sid;
  return nullptr;
}

BOOL InitializeAcl(ACL* acl, DWORD length, DWORD revision) {
  if (!acl) return Fail(ERROR_INVALID_PARAMETER);
  if (length < sizeof(ACL)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (revision != ACL_REVISION) return Fail(ERROR_INVALID_PARAMETER);
  *acl = ACL{};
  acl->revision = revision;
  return 1;
}

BOOL AddAccessAllowedAce(ACL* acl, DWORD revision, DWORD mask, PSID sid) {
  if (!acl || acl->revision != ACL_REVISION || revision != ACL_REVISION)
    return Fail(ERROR_INVALID_ACL);
  if (!sid || sid->subAuthorityCount == 0) return Fail(ERROR_INVALID_SID);
  if (acl->count >= ACL::kMaxEntries) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
  acl->entries[acl->count++] = {*sid, mask};
  return 1;
}

BOOL InitializeSecurityDescriptor(SECURITY_DESCRIPTOR* descriptor, DWORD revision) {
  if (!descriptor || revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_INVALID_PARAMETER);
  *descriptor = SECURITY_DESCRIPTOR{};
  descriptor->revision = revision;
  return 1;
}

BOOL SetSecurityDescriptorDacl(SECURITY_DESCRIPTOR* descriptor, BOOL present, const ACL* dacl,
                               BOOL defaulted) {
  if (!descriptor || descriptor->revision != SECURITY_DESCRIPTOR_REVISION)
    return Fail(ERROR_INVALID_SECURITY_DESCR);
  if (present && dacl && dacl->revision != ACL_REVISION) return Fail(ERROR_INVALID_ACL);
  descriptor->daclPresent = present ? 1 : 0;
  descriptor->dacl = present ? dacl : nullptr;
  descriptor->daclDefaulted = defaulted ? 1 : 0;
  return 1;
}

BOOL SetFileSecurityA(const char* path, DWORD info, const SECURITY_DESCRIPTOR* descriptor) {
  if (!descriptor || descriptor->revision != SECURITY_DESCRIPTOR_REVISION)
    return Fail(ERROR_INVALID_SECURITY_DESCR);
  {
    FileSystemState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.securityFailure != ERROR_SUCCESS) return Fail(s.securityFailure);
  }
  const std::optional<fs::path> host = ResolveOrFail(path);
  if (!host) return 0;
  if (!Exists(*host)) {
    return Fail(FolderExists(host->parent_path()) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  }
  if (info & DACL_SECURITY_INFORMATION) KeepAccess(*host, *descriptor);
  return 1;
}

namespace hooks {

void SetDriveRoot(char drive, std::string hostFolder) {
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  if (hostFolder.empty())
    s.drives.erase(Upper(drive));
  else
    s.drives[Upper(drive)] = fs::path(std::move(hostFolder));
}

std::optional<FileAccess> AccessOf(const char* path) {
  if (!path) return std::nullopt;
  const std::optional<fs::path> host = Resolve(path).path;
  if (!host) return std::nullopt;
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  const auto found = s.access.find(host->lexically_normal());
  if (found == s.access.end()) return std::nullopt;
  return found->second;
}

void FailFileSecurity(DWORD error) {
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.securityFailure = error;
}

void ResetFileSystem() {
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.drives.clear();
  s.access.clear();
  s.securityFailure = ERROR_SUCCESS;
}

}  // namespace hooks
}  // namespace w32
