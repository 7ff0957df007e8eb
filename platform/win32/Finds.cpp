/*
 * Lists folders through the Windows find calls and removes empty folders. Starting a search reads
 * the whole folder into a sorted list and files it under a number from the shared handle table;
 * each further call hands out the next entry until the list ends. The narrow and wide calls share
 * this path and differ only in how they take the pattern and fill the result. One mutex guards the
 * table of searches and their positions. Removing a folder consults the same table, because an
 * open search on it or inside it blocks the removal.
 */
#include "platform/win32/Finds.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/FileSystemPrivate.h"

namespace w32 {
namespace {

namespace fs = std::filesystem;
using standin::HandleKind;

// Only these two patterns are served, and both mean every entry, including names without a dot.
constexpr std::string_view kEveryEntry = "*";
constexpr std::string_view kEveryEntryWithDot = "*.*";
constexpr char kStreamMark = ':';

struct Entry {
  std::string name;  // Windows character set, as on disk
  DWORD attributes = 0;
  uint64_t size = 0;
};

// A snapshot: files added or deleted after the start do not change what the search returns. The
// index next points at the entry to hand out next, and folder is kept in normal form for comparing
// paths.
struct Search {
  fs::path folder;
  std::vector<Entry> entries;
  size_t next = 0;
};

// The map owns the searches, while the handle table holds only plain pointers to them. A number
// must therefore be released there before its search is destroyed.
struct FindsState {
  std::mutex mutex;
  std::map<HANDLE, std::unique_ptr<Search>> searches;
};

FindsState& State() {
  static FindsState state;
  return state;
}

// Sets the error and passes the failure value through, so that a caller can do both in one return.
template <typename Answer>
Answer Fail(DWORD error, Answer answer) {
  SetLastError(error);
  return answer;
}

// The cast matters for letters above 127: a negative char is not a valid argument to toupper.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Compares without regard to case first. Names equal but for case, which the host may hold side by
// side, fall back to byte order, so A comes before a and the sort stays well defined.
bool ComesBefore(const std::string& a, const std::string& b) {
  const auto folded = [](char x, char y) { return Upper(x) < Upper(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  return a < b;
}

/// The folder part of a pattern that asks for every entry; false for any
/// other pattern.
bool FolderOfPattern(std::string_view pattern, std::string* folder) {
  const size_t separator = pattern.find_last_of("\\/");
  const std::string_view last =
      separator == std::string_view::npos ? pattern : pattern.substr(separator + 1);
  if (last != kEveryEntry && last != kEveryEntryWithDot) return false;
  // "*" alone searches the current folder.
  *folder =
      separator == std::string_view::npos ? "." : std::string(pattern.substr(0, separator + 1));
  return true;
}

// A root is just letter, colon and backslash; a one-letter folder below it already has four
// characters.
bool IsDriveRoot(const detail::ResolvedPath& resolved) { return resolved.windows.size() == 3; }

std::vector<Entry> EntriesOf(const fs::path& folder, bool root) {
  std::vector<Entry> entries;
  std::error_code ec;
  // An error ends the walk without throwing, and the entries read so far are still returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    Entry entry;
    entry.name = hooks::WindowsName(it->path().filename().string());
    // Named streams live in side files beside their file.
    if (entry.name.find(kStreamMark) != std::string::npos || entry.name.size() >= MAX_PATH)
      continue;
    entry.attributes = detail::AttributesOf(it->path());
    // An entry whose attributes cannot be read, for instance because it has just vanished, is left
    // out instead of failing the search.
    if (entry.attributes == INVALID_FILE_ATTRIBUTES) continue;
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      std::error_code sizeError;
      const uintmax_t size = fs::file_size(it->path(), sizeError);
      // A failed size query keeps the file in the list with size 0.
      entry.size = sizeError ? 0 : size;
    }
    entries.push_back(std::move(entry));
  }
  // The host gives entries in no particular order; sorting makes repeated searches agree.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return ComesBefore(a.name, b.name); });
  // Added after sorting so that they stay in front. A drive root has neither, which makes it the
  // one folder whose list can be empty.
  if (!root) {
    entries.insert(entries.begin(),
                   {Entry{".", FILE_ATTRIBUTE_DIRECTORY}, Entry{"..", FILE_ATTRIBUTE_DIRECTORY}});
  }
  return entries;
}

// Splits the size into 32-bit halves: 5368709120 bytes become high 1 and low 1073741824.
void FillCommon(const Entry& entry, DWORD* attributes, DWORD* sizeHigh, DWORD* sizeLow) {
  *attributes = entry.attributes;
  *sizeHigh = static_cast<DWORD>(entry.size >> 32);
  *sizeLow = static_cast<DWORD>(entry.size);
}

void Fill(const Entry& entry, WIN32_FIND_DATAA* data) {
  *data = WIN32_FIND_DATAA{};
  FillCommon(entry, &data->dwFileAttributes, &data->nFileSizeHigh, &data->nFileSizeLow);
  // copy adds no terminator; the zero comes from clearing the structure first. Names of MAX_PATH
  // or more were already dropped from the list, so nothing is cut here.
  entry.name.copy(data->cFileName, MAX_PATH - 1);
}

void Fill(const Entry& entry, WIN32_FIND_DATAW* data) {
  *data = WIN32_FIND_DATAW{};
  FillCommon(entry, &data->dwFileAttributes, &data->nFileSizeHigh, &data->nFileSizeLow);
  for (size_t i = 0; i < entry.name.size() && i < MAX_PATH - 1; ++i)
    data->cFileName[i] = Cp1252ToUnicode(static_cast<uint8_t>(entry.name[i]));
}

/// Starts a search of the pattern's folder; the search's first entry into
/// first.
HANDLE Start(const char* function, const std::string& pattern, Entry* first) {
  // Logged before any check, so refused patterns appear in the log as well.
  detail::LogFileCall(function, pattern);
  std::string folder;
  if (!FolderOfPattern(pattern, &folder))
    return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  const detail::ResolvedPath resolved = detail::ResolvePath(folder);
  if (!resolved.host) return Fail(resolved.error, INVALID_HANDLE_VALUE);
  std::error_code ec;
  const fs::file_status status = fs::status(*resolved.host, ec);
  if (!fs::exists(status)) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (!fs::is_directory(status)) return Fail(ERROR_DIRECTORY, INVALID_HANDLE_VALUE);
  auto search = std::make_unique<Search>();
  search->folder = resolved.host->lexically_normal();
  search->entries = EntriesOf(*resolved.host, IsDriveRoot(resolved));
  if (search->entries.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  *first = search->entries[0];
  // Entry 0 goes out with the start itself, so the first next call continues at 1.
  search->next = 1;
  FindsState& s = State();
  // The folder has been read by now; the lock covers only issuing the number and storing the
  // search under it.
  std::lock_guard lock(s.mutex);
  // The table gets a plain pointer, which stays valid when the owning pointer moves into the map
  // below.
  const HANDLE number = standin::Handles().Issue(HandleKind::FileSearch, search.get());
  if (number == 0) return Fail(ERROR_NOT_ENOUGH_MEMORY, INVALID_HANDLE_VALUE);
  s.searches[number] = std::move(search);
  SetLastError(ERROR_SUCCESS);
  return number;
}

/// The search's next entry; false with the error set when there is none.
bool Advance(HANDLE number, Entry* entry) {
  FindsState& s = State();
  std::lock_guard lock(s.mutex);
  const auto found = s.searches.find(number);
  // The number must be known both here and in the handle table as a file search.
  if (found == s.searches.end() || !standin::Handles().Resolve(number, HandleKind::FileSearch))
    return Fail(ERROR_INVALID_HANDLE, false);
  Search& search = *found->second;
  // Reaching the end does not close the search: further calls give the same error until FindClose.
  if (search.next >= search.entries.size()) return Fail(ERROR_NO_MORE_FILES, false);
  *entry = search.entries[search.next++];
  return true;
}

bool AnySearchAtOrInside(const fs::path& folder) {
  // The trailing separator stops docs from matching a sibling such as docs2, as it would in a bare
  // prefix comparison.
  const std::string inside = (folder / "").string();
  FindsState& s = State();
  std::lock_guard lock(s.mutex);
  return std::any_of(s.searches.begin(), s.searches.end(), [&](const auto& entry) {
    const fs::path& searched = entry.second->folder;
    return searched == folder || (searched / "").string().rfind(inside, 0) == 0;
  });
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !data) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  Entry first;
  const HANDLE search = Start("FindFirstFileA", pattern, &first);
  // On failure the caller's structure is left untouched.
  if (search != INVALID_HANDLE_VALUE) Fill(first, data);
  return search;
}

HANDLE FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* data) {
  if (!pattern || !data) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::string narrow;
  for (; *pattern; ++pattern) {
    const int32_t byte = UnicodeToCp1252(*pattern);
    // A character without a byte in the Windows set could not match an entry's stored name, so the
    // call stops before a search starts.
    if (byte < 0) return Fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);
    narrow.push_back(static_cast<char>(byte));
  }
  Entry first;
  const HANDLE search = Start("FindFirstFileW", narrow, &first);
  if (search != INVALID_HANDLE_VALUE) Fill(first, data);
  return search;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
  if (!data) return Fail(ERROR_INVALID_PARAMETER, 0);
  Entry entry;
  if (!Advance(search, &entry)) return 0;
  Fill(entry, data);
  return 1;
}

// Entries are stored in one form, so a search started by either variant can be continued by the
// other.
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data) {
  if (!data) return Fail(ERROR_INVALID_PARAMETER, 0);
  Entry entry;
  if (!Advance(search, &entry)) return 0;
  Fill(entry, data);
  return 1;
}

BOOL FindClose(HANDLE search) {
  FindsState& s = State();
  std::lock_guard lock(s.mutex);
  const auto found = s.searches.find(search);
  if (found == s.searches.end() || !standin::Handles().Resolve(search, HandleKind::FileSearch))
    return Fail(ERROR_INVALID_HANDLE, 0);
  // Released before the erase, which destroys the object the table points to. A second close then
  // finds no entry and fails.
  standin::Handles().Release(search);
  s.searches.erase(found);
  return 1;
}

// The checks run from existence through kind to use and content, so the first obstacle decides the
// error. A file gives ERROR_DIRECTORY, and a drive root is refused even when empty.
BOOL RemoveDirectoryA(const char* path) {
  detail::LogFileCall("RemoveDirectoryA", path ? path : "");
  if (!path) return Fail(ERROR_INVALID_PARAMETER, 0);
  const detail::ResolvedPath resolved = detail::ResolvePath(path);
  if (!resolved.host) return Fail(resolved.error, 0);
  const fs::path host = resolved.host->lexically_normal();
  std::error_code ec;
  const fs::file_status status = fs::status(host, ec);
  if (!fs::exists(status)) {
    // With the parent present only the last name is missing; otherwise the path itself is wrong.
    return Fail(fs::is_directory(fs::status(host.parent_path(), ec)) ? ERROR_FILE_NOT_FOUND
                                                                      : ERROR_PATH_NOT_FOUND,
                0);
  }
  if (!fs::is_directory(status)) return Fail(ERROR_DIRECTORY, 0);
  if (IsDriveRoot(resolved)) return Fail(ERROR_ACCESS_DENIED, 0);
  // Comes before the emptiness check, so a folder that is both in use and not empty reports the
  // sharing violation.
  if (detail::AnyFileOpenInside(host) || AnySearchAtOrInside(host))
    return Fail(ERROR_SHARING_VIOLATION, 0);
  if (!fs::is_empty(host, ec)) return Fail(ERROR_DIR_NOT_EMPTY, 0);
  if (!fs::remove(host, ec)) return Fail(ERROR_ACCESS_DENIED, 0);
  detail::MoveKept(host, fs::path());
  return 1;
}

namespace hooks {

// Counts searches not yet closed, including those that have run to their end.
size_t OpenSearchCount() {
  FindsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.searches.size();
}

}  // namespace hooks

namespace detail {

// Gives all numbers back before the searches are destroyed; a number used afterwards is answered
// with ERROR_INVALID_HANDLE.
void CloseSearches() {
  FindsState& s = State();
  std::lock_guard lock(s.mutex);
  for (const auto& [number, search] : s.searches) standin::Handles().Release(number);
  s.searches.clear();
}

}  // namespace detail
}  // namespace w32
