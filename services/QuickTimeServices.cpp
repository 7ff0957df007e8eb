#include "services/QuickTimeServices.h"

#include <cstring>

#include "foundation/strings/VString.h"
#include "platform/quicktime/QuickTime.h"
#include "platform/tbport/QuickTimeSupport.h"
#include "platform/win32/Process.h"
#include "platform/win32/Version.h"
#include "services/QuickTimeServicesPrivate.h"

namespace {

constexpr int32_t kLibraryFlags = 0;
// Windows XP is NT 5.1.
constexpr w32::DWORD kXpMajorVersion = 5;
constexpr w32::DWORD kXpMinorVersion = 1;
constexpr char kOffSwitch[] = "-s";
constexpr size_t kOffSwitchLength = sizeof(kOffSwitch) - 1;
constexpr char kQuote = '"';
constexpr int32_t kProgressTextCount = 4;

int32_t version = 0;
VValue* progressTexts[kProgressTextCount] = {};

/// Starts the library and then the movie toolbox, and asks the version.
/// Whatever fails ends what was started, so that a QuickTime kept at 0 is
/// never left running.
int32_t StartQuickTime() {
  if (qt::StartLibrary(kLibraryFlags) != 0) return 0;
  if (qt::StartMovieToolbox() != 0) {
    qt::EndLibrary();
    return 0;
  }
  int32_t answer = 0;
  if (qt::QueryAttribute(qt::kVersionSelector, &answer) == 0 && answer != 0) return answer;
  qt::EndMovieToolbox();
  qt::EndLibrary();
  return 0;
}

/// False when the version cannot be read.
bool IsWindowsXp() {
  w32::OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!w32::GetVersionExA(&info)) return false;
  return info.dwMajorVersion == kXpMajorVersion && info.dwMinorVersion == kXpMinorVersion;
}

void SetProgressText(int32_t number, VString& text) {
  VValue*& slot = progressTexts[number - 1];
  delete slot;
  slot = text.Clone();
}

}  // namespace

bool HasQuickTimeOffSwitch(const char* commandLine) {
  if (!commandLine || commandLine[0] == '\0') return false;
  const char* start = commandLine + 1;
  const char* quote = std::strchr(start, kQuote);
  const size_t length = quote ? static_cast<size_t>(quote - start) : std::strlen(start);
  for (size_t at = 0; at + kOffSwitchLength <= length; ++at) {
    if (std::memcmp(start + at, kOffSwitch, kOffSwitchLength) == 0) return true;
  }
  return false;
}

VValue* ProgressText(int32_t number) {
  if (number < 1 || number > kProgressTextCount) return nullptr;
  return progressTexts[number - 1];
}

void QuickTimeInit() {
  const bool off = HasQuickTimeOffSwitch(w32::GetCommandLineA()) && IsWindowsXp();
  version = off ? 0 : StartQuickTime();
  if (version == 0) tbport::NoteQuickTimeVersion(0);
}

// The version goes back to 0 once QuickTime is left, so nothing uses it
// between a tear-down and the next start-up.
void QuickTimeTeardown() {
  for (VValue*& text : progressTexts) {
    delete text;
    text = nullptr;
  }
  if (version == 0) return;
  qt::EndMovieToolbox();
  qt::EndLibrary();
  version = 0;
}

int32_t QuickTimeVersion() { return version; }

void SetProgressText1(VString& text) { SetProgressText(1, text); }
void SetProgressText2(VString& text) { SetProgressText(2, text); }
void SetProgressText3(VString& text) { SetProgressText(3, text); }
void SetProgressText4(VString& text) { SetProgressText(4, text); }
