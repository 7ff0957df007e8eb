#include "platform/quicktime/QuickTime.h"

#include "platform/core/ReadLocked.h"
#include "platform/quicktime/QuickTimePrivate.h"

namespace qt {
namespace {

constexpr int32_t kNoFlags = -1;

}  // namespace

QuickTimeState& State() {
  static QuickTimeState state;
  return state;
}

int16_t StartLibrary(int32_t flags) {
  QuickTimeState& s = State();
  std::lock_guard lock(s.mutex);
  s.calls.push_back(hooks::Call::kStartLibrary);
  s.lastFlags = flags;
  if (!s.standIn) return kQuickTimeMissing;
  // A scripted failure returns before libraryRunning is set, so the later calls keep answering
  // kQuickTimeMissing.
  if (s.standIn->libraryStatus != 0) return s.standIn->libraryStatus;
  s.libraryRunning = true;
  return 0;
}

int16_t StartMovieToolbox() {
  QuickTimeState& s = State();
  std::lock_guard lock(s.mutex);
  s.calls.push_back(hooks::Call::kStartMovieToolbox);
  if (!s.libraryRunning) return kQuickTimeMissing;
  // Reading standIn needs no check of its own: libraryRunning is set only with one installed, and
  // RemoveStandIn clears both under one lock.
  if (s.standIn->movieToolboxStatus != 0) return s.standIn->movieToolboxStatus;
  s.movieToolboxRunning = true;
  return 0;
}

int16_t QueryAttribute(uint32_t selector, int32_t* response) {
  QuickTimeState& s = State();
  std::lock_guard lock(s.mutex);
  s.calls.push_back(hooks::Call::kQueryAttribute);
  if (!s.libraryRunning) return kQuickTimeMissing;
  if (selector != kVersionSelector || !response) return kUnknownSelector;
  *response = s.standIn->version;
  return 0;
}

void EndMovieToolbox() {
  QuickTimeState& s = State();
  std::lock_guard lock(s.mutex);
  s.calls.push_back(hooks::Call::kEndMovieToolbox);
  s.movieToolboxRunning = false;
}

void EndLibrary() {
  QuickTimeState& s = State();
  std::lock_guard lock(s.mutex);
  s.calls.push_back(hooks::Call::kEndLibrary);
  s.libraryRunning = false;
}

namespace hooks {

void InstallStandIn(const StandIn& standIn) {
  // This must come before the lock below, because RemoveStandIn takes the same non-recursive mutex
  // and would otherwise deadlock.
  RemoveStandIn();
  QuickTimeState& s = State();
  std::lock_guard lock(s.mutex);
  s.standIn = standIn;
}

void RemoveStandIn() {
  QuickTimeState& s = State();
  std::lock_guard lock(s.mutex);
  s.standIn.reset();
  s.libraryRunning = false;
  s.movieToolboxRunning = false;
  s.lastFlags = kNoFlags;
  s.calls.clear();
  ClearImaging(s);
}

std::vector<Call> Calls() { return standin::ReadLocked(State(), &QuickTimeState::calls); }

int32_t LastLibraryFlags() { return standin::ReadLocked(State(), &QuickTimeState::lastFlags); }

bool LibraryRunning() { return standin::ReadLocked(State(), &QuickTimeState::libraryRunning); }

bool MovieToolboxRunning() {
  return standin::ReadLocked(State(), &QuickTimeState::movieToolboxRunning);
}

}  // namespace hooks
}  // namespace qt
