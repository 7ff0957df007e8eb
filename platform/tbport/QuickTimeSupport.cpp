/*
 * Records the QuickTime versions it is told in one list shared by the process, in order of
 * arrival; a mutex guards adding and clearing, and readers get a copy.
 */
#include "platform/tbport/QuickTimeSupport.h"

#include <mutex>

#include "platform/core/ReadLocked.h"

namespace tbport {
namespace {

struct SupportState {
  std::mutex mutex;
  std::vector<int32_t> noted;
};

// Built on the first call, whichever function makes it.
SupportState& State() {
  static SupportState state;
  return state;
}

}  // namespace

void NoteQuickTimeVersion(int32_t version) {
  SupportState& s = State();
  std::lock_guard lock(s.mutex);
  s.noted.push_back(version);
}

namespace hooks {

std::vector<int32_t> NotedQuickTimeVersions() {
  return standin::ReadLocked(State(), &SupportState::noted);
}

void ResetQuickTimeSupport() {
  SupportState& s = State();
  std::lock_guard lock(s.mutex);
  s.noted.clear();
}

}  // namespace hooks
}  // namespace tbport
