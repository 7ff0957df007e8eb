/*
 * Answers the command line and the program path from one mutex-guarded state that the hooks
 * replace, so callers see configured values and not those of the running program. Queries and
 * setters reach the same object, built on first use, and ResetProcess restores its defaults
 * through the setters.
 */
#include "platform/win32/Process.h"

#include <algorithm>
#include <mutex>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystem.h"

namespace w32 {
namespace {

constexpr const char* kDefaultCommandLine = "\"C:\\Norvo\\Norvo.exe\"";

constexpr const char* kDefaultModulePath = "C:\\Host\\Host.exe";

struct ProcessState {
  std::mutex mutex;
  std::string commandLine = kDefaultCommandLine;
  std::string modulePath = kDefaultModulePath;
  bool failModulePath = false;
};

ProcessState& State() {
  static ProcessState state;
  return state;
}

}  // namespace

const char* GetCommandLineA() {
  ProcessState& s = State();
  std::lock_guard lock(s.mutex);
  return s.commandLine.c_str();
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  std::string path;
  {
    ProcessState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.failModulePath) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    // Copied under the lock, so that the length and the characters used below come from one string
    // even if the path is set meanwhile.
    path = s.modulePath;
  }
  if (module != 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // One place is kept for the zero: 17 characters into a size of 5 copy 4, put the zero at index 4
  // and answer 5.
  const size_t copied = std::min<size_t>(path.size(), size - 1);
  path.copy(buffer, copied);
  buffer[copied] = 0;
  if (copied < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(copied);
}

namespace hooks {

void SetCommandLine(const std::string& commandLine) {
  ProcessState& s = State();
  std::lock_guard lock(s.mutex);
  s.commandLine = commandLine;
}

void SetModuleFileName(const std::string& path) {
  ProcessState& s = State();
  std::lock_guard lock(s.mutex);
  s.modulePath = path;
}

void FailGetModuleFileName(bool fail) {
  ProcessState& s = State();
  std::lock_guard lock(s.mutex);
  s.failModulePath = fail;
}

// The setters each take the lock, which is not recursive, so it must not be held here.
void ResetProcess() {
  SetCommandLine(kDefaultCommandLine);
  SetModuleFileName(kDefaultModulePath);
  FailGetModuleFileName(false);
}

}  // namespace hooks
}  // namespace w32
