#include "platform/win32/Process.h"

#include <mutex>

namespace w32 {
namespace {

constexpr const char* kDefaultCommandLine = "\"C:\\Norvo\\Norvo.exe\"";

struct ProcessState {
  std::mutex mutex;
  std::string commandLine = kDefaultCommandLine;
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

namespace hooks {

void SetCommandLine(const std::string& commandLine) {
  ProcessState& s = State();
  std::lock_guard lock(s.mutex);
  s.commandLine = commandLine;
}

void ResetProcess() { SetCommandLine(kDefaultCommandLine); }

}  // namespace hooks
}  // namespace w32
