/*
 * Turns Win32 paths into FileSpecs and keeps number tables for folders and open files.
 * PathToFileSpec cuts the last name off the path, has w32::HostPathOf map the path to the host
 * file system, and swaps the parent folder for a number from FolderNumber. The tables, their
 * counters and the security answer sit in one FilesState, and each function that touches it takes
 * its mutex.
 */
#include "platform/tbport/Files.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/win32/FileSystem.h"

namespace tbport {
namespace {

namespace fs = std::filesystem;

// Clear of the Mac's reserved folder numbers (1 and 2).
constexpr int32_t kFirstFolderNumber = 100;
constexpr int16_t kFirstReference = 1;

struct FilesState {
  std::mutex mutex;
  std::map<fs::path, int32_t> folders;
  int32_t nextFolder = kFirstFolderNumber;
  std::map<int16_t, w32::HANDLE> references;
  int16_t nextReference = kFirstReference;
  int32_t securityQuery = 1;
};

FilesState& State() {
  static FilesState state;
  return state;
}

// Takes the non-recursive mutex itself, so a caller must not already hold it.
int32_t FolderNumber(const fs::path& folder) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  // The counter moves only on an insertion: the first folder gets 100, the next new one 101, and
  // asking for the first again still gives 100.
  const auto [entry, added] = s.folders.try_emplace(folder.lexically_normal(), s.nextFolder);
  if (added) ++s.nextFolder;
  return entry->second;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

int16_t PathToFileSpec(const char* path, FileSpec* spec) {
  if (!path || !spec) return bdNamErr;
  const std::string text = path;
  size_t end = text.size();
  while (end > 0 && IsSeparator(text[end - 1])) --end;
  // For "M:\Docs\Sub\" end drops from 12 to 11 and start stops at 8, leaving "Sub".
  size_t start = end;
  while (start > 0 && !IsSeparator(text[start - 1])) --start;
  const std::string name = text.substr(start, end - start);
  if (name.empty() || name.size() > kLongestSpecName || name.find(':') != std::string::npos)
    return bdNamErr;
  const std::optional<fs::path> host = w32::HostPathOf(text.substr(0, end));
  if (!host) {
    // Tells a bad name from a bad folder: if the part before the name resolves alone, the name is
    // at fault.
    const bool badName = w32::HostPathOf(text.substr(0, start)).has_value();
    return badName ? bdNamErr : dirNFErr;
  }
  std::error_code ec;
  if (!fs::is_directory(fs::status(host->parent_path(), ec))) return dirNFErr;
  spec->vRefNum = kFileSpecVolume;
  spec->parID = FolderNumber(host->parent_path());
  std::memset(spec->name, 0, sizeof spec->name);
  // The 63-character limit checked above keeps the length in one byte and the name inside the
  // array.
  spec->name[0] = static_cast<uint8_t>(name.size());
  std::memcpy(spec->name + 1, name.data(), name.size());
  return fs::exists(fs::status(*host, ec)) ? 0 : fnfErr;
}

w32::HANDLE Win32HandleOfFileReference(int16_t refNum) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  const auto found = s.references.find(refNum);
  return found == s.references.end() ? 0 : found->second;
}

int32_t FileSecurityQuery() {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  return s.securityQuery;
}

namespace hooks {

int16_t AddFileReference(w32::HANDLE handle) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  const int16_t refNum = s.nextReference++;
  s.references[refNum] = handle;
  return refNum;
}

void SetFileSecurityQuery(int32_t answer) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  s.securityQuery = answer;
}

// Drops handles without closing them. Folder numbers restart at 100, so a FileSpec filled earlier
// may then match another folder's number.
void ResetFiles() {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  s.folders.clear();
  s.nextFolder = kFirstFolderNumber;
  s.references.clear();
  s.nextReference = kFirstReference;
  s.securityQuery = 1;
}

}  // namespace hooks
}  // namespace tbport
