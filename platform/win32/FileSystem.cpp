/*
 * Answers Windows file calls from host folders that stand for drives. A Windows path is first made
 * absolute against the current folder, then its drive letter picks a host root, and each name is
 * matched to a host entry without regard to case. Attributes and access lists that the host does
 * not hold are kept in maps keyed by the normalized host path. All this state sits behind one
 * mutex that is not recursive, so paths must be resolved before a function takes the lock. The
 * hooks set up drives, read back kept access and put everything back to its first state.
 */
#include "platform/win32/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <vector>
#include <system_error>

#include "platform/win32/CodePage.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystemPrivate.h"
#include "platform/win32/Finds.h"

namespace w32 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLongPathPrefix = "\\\\?\\";
// Separators are absent because paths are split at them before names are checked. The colon is
// here, so a name with a stream fails the plain check and is then tried as "file:stream".
constexpr std::string_view kForbiddenInNames = "<>:\"|?*";
constexpr char kFirstPrintable = 0x20;

// Must be a drive, a colon and a separator at least, since relative paths are joined to what
// follows the first three characters.
constexpr const char* kFirstCurrentFolder = "C:\\";

// The mutex guards every other field. The access and attributes maps are keyed by lexically normal
// host paths; a lookup with another spelling of the path would miss.
struct FileSystemState {
  std::mutex mutex;
  std::map<char, fs::path> drives;  // by upper-case letter
  std::set<char> streamDrives;      // drives whose files have named streams
  std::map<fs::path, hooks::FileAccess> access;
  std::map<fs::path, DWORD> attributes;  // read-only and hidden bits set by tests
  std::string currentFolder = kFirstCurrentFolder;
  DWORD securityFailure = ERROR_SUCCESS;
};

// Built on first use, which the language makes safe across threads and independent of the order of
// static initialization.
FileSystemState& State() {
  static FileSystemState state;
  return state;
}

// The cast matters: std::toupper is undefined for negative values, which bytes from 0x80 up would
// be where char is signed.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Compares byte by byte. In the default C locale just A to Z fold, so accented letters that differ
// in case do not match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

bool IsValidName(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char c) {
    // The cast keeps bytes from 0x80 up, which are letters in Windows code pages, from counting as
    // control characters.
    return static_cast<unsigned char>(c) < kFirstPrintable ||
           kForbiddenInNames.find(c) != std::string_view::npos;
  });
}

std::string_view WithoutLongPathPrefix(std::string_view path) {
  if (path.substr(0, kLongPathPrefix.size()) == kLongPathPrefix)
    path.remove_prefix(kLongPathPrefix.size());
  return path;
}

/// The existing entry of the folder that the Windows name stands for: the
/// same name, else the first in order that differs only in case; else the
/// name itself. Host names.
std::string MatchName(const fs::path& folder, const std::string& windowsName) {
  const std::string name = hooks::HostName(windowsName);
  std::error_code ec;
  // Looks at the link itself, so a link whose target is gone still counts as an exact match.
  if (fs::exists(fs::symlink_status(folder / name, ec))) return name;
  std::string found;
  // A folder that cannot be read sets the error code and ends the search, which leaves the asked
  // name as the answer.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // The comparison is made in Windows bytes, as the host entry is UTF-8. Host order is
    // unspecified, so the smallest entry wins to keep the answer stable: for "readme" with both
    // "README" and "Readme" present, it is "README".
    if (SameIgnoringCase(hooks::WindowsName(entry), windowsName) && (found.empty() || entry < found))
      found = entry;
  }
  return found.empty() ? name : found;
}

/// The drive letter and names of a path made absolute against the current
/// folder, with "." dropped and ".." applied (never above the drive); none for
/// UNC paths and "D:name" forms.
struct AbsolutePath {
  char drive = 0;
  std::vector<std::string> names;
};

// Adds the parts of the path to names that may already be there, so ".." can also remove a folder
// that came from the current one. For example "a\.\b\..\c" adds a and c.
void AppendNames(std::string_view rest, std::vector<std::string>* names) {
  size_t start = 0;
  while (start <= rest.size()) {
    size_t stop = start;
    while (stop < rest.size() && !IsSeparator(rest[stop])) ++stop;
    const std::string name(rest.substr(start, stop - start));
    start = stop + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // At the drive's root there is nothing to remove, and ".." is ignored.
      if (!names->empty()) names->pop_back();
      continue;
    }
    names->push_back(name);
  }
}

// With the current folder "C:\work", "a" becomes C:\work\a, "\a" becomes C:\a, and an empty path
// becomes C:\work itself.
std::optional<AbsolutePath> Absolute(std::string_view path, const std::string& current) {
  AbsolutePath absolute;
  if (path.substr(0, kLongPathPrefix.size()) == kLongPathPrefix) {
    path.remove_prefix(kLongPathPrefix.size());
    // After the long-path prefix a drive must follow; relative and network forms are refused.
    if (!IsDrivePath(path)) return std::nullopt;
  }
  if (IsDrivePath(path)) {
    absolute.drive = Upper(path[0]);
    AppendNames(path.substr(3), &absolute.names);
    return absolute;
  }
  // "D:name" would need a current folder for each drive, and just one is kept.
  if (path.size() >= 2 && path[1] == ':') return std::nullopt;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return std::nullopt;
  // Guards the substr(3) below.
  if (current.size() < 3) return std::nullopt;
  absolute.drive = current[0];
  if (!path.empty() && IsSeparator(path[0])) {
    AppendNames(path.substr(1), &absolute.names);
  } else {
    AppendNames(std::string_view(current).substr(3), &absolute.names);
    AppendNames(path, &absolute.names);
  }
  return absolute;
}

// A path without names keeps its backslash, as in "C:\"; other paths end without one.
std::string WindowsForm(const AbsolutePath& absolute) {
  std::string windows{absolute.drive, ':', '\\'};
  for (size_t i = 0; i < absolute.names.size(); ++i) {
    if (i > 0) windows += '\\';
    windows += absolute.names[i];
  }
  return windows;
}

/// "file:stream" with both parts valid names.
bool SplitStream(const std::string& name, std::string* file, std::string* stream) {
  // Splits at the first colon. A second one lands in the stream's part and makes it invalid, so
  // "a:b:c" is refused.
  const size_t colon = name.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == name.size()) return false;
  *file = name.substr(0, colon);
  *stream = name.substr(colon + 1);
  return IsValidName(*file) && IsValidName(*stream);
}

}  // namespace

namespace detail {

// Yields either a host path or an error. The path need not exist: names without a match are used
// as asked, so callers can create them. Nothing here sets the last error; that is left to callers.
ResolvedPath ResolvePath(std::string_view windowsPath) {
  ResolvedPath resolved;
  fs::path host;
  bool streams = false;
  std::optional<AbsolutePath> absolute;
  {
    // The lock covers just the reading of shared state, and the slower folder searches run without
    // it on copies.
    FileSystemState& s = State();
    std::lock_guard lock(s.mutex);
    absolute = Absolute(windowsPath, s.currentFolder);
    if (!absolute) {
      resolved.error = ERROR_PATH_NOT_FOUND;
      return resolved;
    }
    const auto drive = s.drives.find(absolute->drive);
    if (drive == s.drives.end()) {
      resolved.error = ERROR_PATH_NOT_FOUND;
      return resolved;
    }
    host = drive->second;
    streams = s.streamDrives.count(absolute->drive) != 0;
  }
  for (size_t i = 0; i < absolute->names.size(); ++i) {
    const std::string& name = absolute->names[i];
    if (IsValidName(name)) {
      // Each name is searched in the folder found so far, so the case of every level is settled
      // before the next.
      host /= MatchName(host, name);
      continue;
    }
    std::string file;
    std::string stream;
    const bool last = i + 1 == absolute->names.size();
    // A stream can be named on the last part alone, and on a drive that has streams turned on.
    if (!streams || !last || !SplitStream(name, &file, &stream)) {
      resolved.error = ERROR_INVALID_NAME;
      return resolved;
    }
    // A stream is a host file of its own named "file:stream". The file's real spelling is found
    // first: if the host has "Notes.txt", asking for "notes.txt:tag" looks for "Notes.txt:tag".
    const std::string matched = hooks::WindowsName(MatchName(host, file));
    host /= MatchName(host, matched + ":" + stream);
    resolved.stream = true;
  }
  resolved.host = host;
  // Keeps the names as the caller spelled them, not as the host does.
  resolved.windows = WindowsForm(*absolute);
  return resolved;
}

// Turns a failed resolution into the last error. The stream flag may be null, and is left
// untouched when the path is null.
std::optional<fs::path> ResolveOrFail(const char* path, bool* stream) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  ResolvedPath resolved = ResolvePath(path);
  if (!resolved.host) SetLastError(resolved.error);
  if (stream) *stream = resolved.stream;
  return resolved.host;
}

// Combines what the host tells with the bits kept for the path. It takes the state's lock, so
// callers must not hold it.
DWORD AttributesOf(const fs::path& host) {
  std::error_code ec;
  const fs::file_status status = fs::status(host, ec);
  if (!fs::exists(status)) return INVALID_FILE_ATTRIBUTES;
  DWORD attributes = 0;
  if (fs::is_directory(status)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    attributes |= FILE_ATTRIBUTE_READONLY;
  }
  {
    FileSystemState& s = State();
    std::lock_guard lock(s.mutex);
    const auto kept = s.attributes.find(host.lexically_normal());
    if (kept != s.attributes.end()) attributes |= kept->second;
  }
  // FILE_ATTRIBUTE_NORMAL stands for no other bit being set, so it is answered alone.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Carries kept attributes and access along with a renamed file; an empty target drops them, as for
// a deleted one.
void MoveKept(const fs::path& from, const fs::path& to) {
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  const fs::path source = from.lexically_normal();
  const auto attributes = s.attributes.find(source);
  if (attributes != s.attributes.end()) {
    // Inserting into a std::map leaves iterators valid, so the source entry can still be erased by
    // key or read afterwards.
    if (!to.empty()) s.attributes[to.lexically_normal()] = attributes->second;
    s.attributes.erase(source);
  }
  const auto access = s.access.find(source);
  if (access != s.access.end()) {
    if (!to.empty()) s.access[to.lexically_normal()] = access->second;
    s.access.erase(source);
  }
}

}  // namespace detail

namespace {

using detail::ResolveOrFail;

// Follows links, so unlike the check in MatchName a link without a target does not exist.
bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::status(path, ec));
}

bool FolderExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::status(path, ec));
}

// Lets a caller set the error and answer 0 in one return statement.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Tells three cases apart: no list, a null list, which in Windows lets everyone in, and a list
// whose entries are copied. An empty list gives no grants and so is not the same as a null one.
hooks::FileAccess AccessFrom(const SECURITY_DESCRIPTOR& descriptor) {
  hooks::FileAccess access;
  access.daclPresent = descriptor.daclPresent != 0;
  access.nullDacl = access.daclPresent && !descriptor.dacl;
  if (!access.daclPresent || !descriptor.dacl) return access;
  for (uint32_t i = 0; i < descriptor.dacl->count; ++i) {
    const AccessAllowedEntry& entry = descriptor.dacl->entries[i];
    const SID& sid = entry.trustee;
    // Everyone is the world authority with exactly one sub-authority, the world one; both must
    // match.
    const bool world = std::equal(std::begin(sid.authority.Value), std::end(sid.authority.Value),
                                  std::begin(SECURITY_WORLD_SID_AUTHORITY.Value)) &&
                       sid.subAuthorityCount == 1 && sid.subAuthority[0] == SECURITY_WORLD_RID;
    access.grants.push_back({world, entry.mask});
  }
  return access;
}

// Stores a copy, so the caller's descriptor and list may go away afterwards. An earlier record for
// the path is replaced.
void KeepAccess(const fs::path& path, const SECURITY_DESCRIPTOR& descriptor) {
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.access[path.lexically_normal()] = AccessFrom(descriptor);
}

/// Path text of a UTF-16 path in the Windows character set; false when a
/// character has no byte there.
bool ToWindowsCharset(const char16_t* path, std::string* narrow) {
  // On failure the text converted so far stays in the output, and GetFileAttributesW logs that
  // part.
  for (; *path; ++path) {
    const int32_t byte = UnicodeToCp1252(*path);
    if (byte < 0) return false;
    narrow->push_back(static_cast<char>(byte));
  }
  return true;
}

/// The kernel's way of answering a text: its length when it fits with its
/// zero, else the size it needs.
DWORD CopyOut(const std::string& text, DWORD size, char* buffer) {
  // "C:\work" has 7 characters: a size of 7 writes nothing and answers 8, while a size of 8 copies
  // the text and answers 7.
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

}  // namespace

// Needs all three characters, so "C:" and "C:name" are not drive paths. The long-path prefix may
// stand in front.
bool IsDrivePath(std::string_view path) {
  path = WithoutLongPathPrefix(path);
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         IsSeparator(path[2]);
}

// For callers that handle failure themselves: the last error is not set here.
std::optional<std::filesystem::path> HostPathOf(std::string_view path) {
  return detail::ResolvePath(path).host;
}

DWORD GetFileAttributesA(const char* path) {
  detail::LogFileCall("GetFileAttributesA", path ? path : "");
  const std::optional<fs::path> host = ResolveOrFail(path);
  if (!host) return INVALID_FILE_ATTRIBUTES;
  const DWORD attributes = detail::AttributesOf(*host);
  // As in Windows, the error tells whether just the last name is missing or the folder above it
  // too.
  if (attributes == INVALID_FILE_ATTRIBUTES)
    SetLastError(FolderExists(host->parent_path()) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  return attributes;
}

// Narrows the path and then goes the same way as the A form. A character outside the Windows
// character set cannot be in a name here, so it is an invalid name.
DWORD GetFileAttributesW(const char16_t* path) {
  std::string narrow;
  if (!path || !ToWindowsCharset(path, &narrow)) {
    detail::LogFileCall("GetFileAttributesW", narrow);
    SetLastError(path ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  detail::LogFileCall("GetFileAttributesW", narrow);
  const std::optional<fs::path> host = ResolveOrFail(narrow.c_str());
  if (!host) return INVALID_FILE_ATTRIBUTES;
  const DWORD attributes = detail::AttributesOf(*host);
  if (attributes == INVALID_FILE_ATTRIBUTES)
    SetLastError(FolderExists(host->parent_path()) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  return attributes;
}

BOOL SetFileAttributesA(const char* path, DWORD attributes) {
  detail::LogFileCall("SetFileAttributesA", path ? path : "");
  const std::optional<fs::path> host = ResolveOrFail(path);
  if (!host) return 0;
  if (!Exists(*host)) {
    return Fail(FolderExists(host->parent_path()) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  }
  // The other bits are dropped without an error. The host file's permissions are not changed.
  const DWORD kept = attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  // Nothing to keep removes the entry, so the map holds no zero values.
  if (kept)
    s.attributes[host->lexically_normal()] = kept;
  else
    s.attributes.erase(host->lexically_normal());
  return 1;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  std::string current;
  {
    FileSystemState& s = State();
    std::lock_guard lock(s.mutex);
    current = s.currentFolder;
  }
  return CopyOut(current, size, buffer);
}

BOOL SetCurrentDirectoryA(const char* path) {
  detail::LogFileCall("SetCurrentDirectoryA", path ? path : "");
  if (!path) return Fail(ERROR_INVALID_PARAMETER);
  // Resolved directly, because the Windows form is needed below and ResolveOrFail gives just the
  // host path.
  const detail::ResolvedPath resolved = detail::ResolvePath(path);
  if (!resolved.host) return Fail(resolved.error);
  if (!Exists(*resolved.host)) return Fail(ERROR_FILE_NOT_FOUND);
  if (!FolderExists(*resolved.host)) return Fail(ERROR_DIRECTORY);
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  // Stored in absolute form, so later relative paths do not depend on how this one was written.
  s.currentFolder = resolved.windows;
  return 1;
}

DWORD SearchPathA(const char* folder, const char* fileName, const char* extension, DWORD size,
                  char* buffer, char** filePart) {
  detail::LogFileCall("SearchPathA", fileName ? fileName : "");
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string candidate = fileName;
  // Drive and network paths stand on their own, and the folder is ignored. Without a folder, a
  // relative name is taken against the current folder alone.
  const bool absolute = IsDrivePath(candidate) ||
                        (candidate.size() >= 2 && IsSeparator(candidate[0]) &&
                         IsSeparator(candidate[1]));
  if (!absolute && folder && *folder) {
    candidate = folder;
    if (!IsSeparator(candidate.back())) candidate += '\\';
    candidate += fileName;
  }
  const size_t nameStart = candidate.find_last_of("\\/") + 1;  // npos + 1 is 0
  // The extension is added just when the last name has no dot. Searching from the name's start
  // skips dots in folders: "v1.0\tool" with ".exe" becomes "v1.0\tool.exe".
  if (extension && *extension && candidate.find('.', nameStart) == std::string::npos)
    candidate += extension;
  const detail::ResolvedPath resolved = detail::ResolvePath(candidate);
  // A path that cannot be resolved is reported as a missing file too; its own error is not passed
  // on.
  if (!resolved.host || !Exists(*resolved.host)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const DWORD answer = CopyOut(resolved.windows, size, buffer);
  if (filePart && answer < size) *filePart = buffer + resolved.windows.find_last_of('\\') + 1;
  return answer;
}

BOOL CreateDirectoryA(const char* path, const SECURITY_ATTRIBUTES* security) {
  const std::optional<fs::path> host = ResolveOrFail(path);
  if (!host) return 0;
  if (Exists(*host)) return Fail(ERROR_ALREADY_EXISTS);
  // Makes one level at a time, so the parent must be there already.
  if (!FolderExists(host->parent_path())) return Fail(ERROR_PATH_NOT_FOUND);
  std::error_code ec;
  if (!fs::create_directory(*host, ec)) return Fail(ERROR_ACCESS_DENIED);
  // The access is recorded for AccessOf and not applied to the host folder. A descriptor without a
  // list leaves no record.
  if (security && security->lpSecurityDescriptor && security->lpSecurityDescriptor->daclPresent)
    KeepAccess(*host, *security->lpSecurityDescriptor);
  return 1;
}

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, uint8_t count, DWORD sub0,
                              DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5,
                              DWORD sub6, DWORD sub7, PSID* sid) {
  if (!authority || !sid || count == 0 || count > 8) return Fail(ERROR_INVALID_PARAMETER);
  // The caller owns the result and gives it back through FreeSid.
  auto* made = new SID;
  made->authority = *authority;
  made->subAuthorityCount = count;
  // All eight values are stored, and the count says how many of them mean something.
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
  // A list that InitializeAcl has not set up fails here by its revision.
  if (!acl || acl->revision != ACL_REVISION || revision != ACL_REVISION)
    return Fail(ERROR_INVALID_ACL);
  if (!sid || sid->subAuthorityCount == 0) return Fail(ERROR_INVALID_SID);
  if (acl->count >= ACL::kMaxEntries) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
  // The identifier is copied, so the caller may free it right after the call.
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
  // Just the pointer is kept, so the list must outlive the descriptor's use. A present but null
  // list is stored as such and differs from an absent one.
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
    // A failure set by FailFileSecurity comes before the path is even looked at.
    if (s.securityFailure != ERROR_SUCCESS) return Fail(s.securityFailure);
  }
  const std::optional<fs::path> host = ResolveOrFail(path);
  if (!host) return 0;
  if (!Exists(*host)) {
    return Fail(FolderExists(host->parent_path()) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  }
  // Without this bit the call succeeds and changes nothing. With it, even a descriptor without a
  // list is recorded.
  if (info & DACL_SECURITY_INFORMATION) KeepAccess(*host, *descriptor);
  return 1;
}

namespace hooks {

// Converts from the Windows code page to UTF-8 by way of one UTF-16 unit for each character.
std::string HostName(std::string_view windowsName) {
  std::string name;
  for (size_t i = 0; i < windowsName.size();) {
    const auto byte = static_cast<uint8_t>(windowsName[i]);
    // A lead byte takes the next byte with it; one at the very end has no partner and is converted
    // alone.
    const size_t count = IsDBCSLeadByte(byte) && i + 1 < windowsName.size() ? 2 : 1;
    char16_t unit = 0;
    if (MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const uint8_t*>(windowsName.data() + i),
                            static_cast<int32_t>(count), &unit, 1) != 1)
      unit = kDefaultCharacter;
    i += count;
    // A code page's characters all lie in the first plane.
    if (unit < 0x80) {
      name.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      // Two bytes, five bits and six: U+00E9 gives C3 A9.
      name.push_back(static_cast<char>(0xC0 | unit >> 6));
      name.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
      // Three bytes, with four, six and six bits: U+20AC gives E2 82 AC.
      name.push_back(static_cast<char>(0xE0 | unit >> 12));
      name.push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
      name.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  return name;
}

// The way back from UTF-8 to the Windows code page. Characters the code page lacks are replaced,
// so the result need not lead back to the same host name.
std::string WindowsName(std::string_view hostName) {
  std::u16string units;
  for (size_t i = 0; i < hostName.size();) {
    const auto lead = static_cast<uint8_t>(hostName[i]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Refuses continuation bytes in front, the leads C0 and C1, which could just encode ASCII in
    // overlong form, leads above F4, and sequences cut off by the end.
    bool whole = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4 && i + length <= hostName.size());
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For C3 A9 that is 3, and the loop makes 3 * 64 + 0x29 = 0xE9.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<uint8_t>(hostName[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    if (!whole) {
      units.push_back(lead);  // a byte that is no UTF-8 stands for itself
      // Moves on by one byte, so what follows a broken lead is read afresh.
      ++i;
      continue;
    }
    units.push_back(code > 0xFFFF ? kDefaultCharacter : static_cast<char16_t>(code));
    i += length;
  }
  const auto count = static_cast<int32_t>(units.size());
  // The first call, without a buffer, answers the size that the second one fills.
  std::string name(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, units.data(), count, nullptr, 0)),
                   '\0');
  WideCharToMultiByte(CP_ACP, 0, units.data(), count, reinterpret_cast<uint8_t*>(name.data()),
                      static_cast<int32_t>(name.size()));
  return name;
}


// An empty folder removes the drive. The letter is stored in upper case because Absolute looks it
// up that way.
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
  // Must come before the lock below, since ResolvePath takes the same mutex and would deadlock.
  const std::optional<fs::path> host = detail::ResolvePath(path).host;
  if (!host) return std::nullopt;
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  const auto found = s.access.find(host->lexically_normal());
  if (found == s.access.end()) return std::nullopt;
  return found->second;
}

// The error stays in force for each later SetFileSecurityA until ERROR_SUCCESS is set or the file
// system is reset.
void FailFileSecurity(DWORD error) {
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.securityFailure = error;
}

// Decides whether ResolvePath accepts "file:stream" on the drive; without it such a name is
// invalid.
void SetNamedStreams(char drive, bool on) {
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  if (on)
    s.streamDrives.insert(Upper(drive));
  else
    s.streamDrives.erase(Upper(drive));
}

void ResetFileSystem() {
  // Both calls run before the lock is taken, so they are free to use functions that take it.
  detail::CloseSearches();
  detail::ResetFiles();
  FileSystemState& s = State();
  std::lock_guard lock(s.mutex);
  // With no drives left, no path resolves until SetDriveRoot is called again.
  s.drives.clear();
  s.streamDrives.clear();
  s.access.clear();
  s.attributes.clear();
  s.currentFolder = kFirstCurrentFolder;
  s.securityFailure = ERROR_SUCCESS;
}

}  // namespace hooks
}  // namespace w32
