/*
 * Counts COM starts and ends under one mutex, so that CoInitialize can tell a first start from a
 * repeated one and unmatched ends show up separately.
 */
#include "platform/win32/Com.h"

#include <mutex>

namespace w32 {
namespace {

struct ComState {
  std::mutex mutex;
  int32_t starts = 0;
  int32_t unmatchedEnds = 0;
};

ComState& State() {
  static ComState state;
  return state;
}

}  // namespace

HRESULT CoInitialize(void* reserved) {
  if (reserved) return E_INVALIDARG;
  std::lock_guard lock(State().mutex);
  // Compares the count from before the increment: 0 gives S_OK, 1 or more S_FALSE.
  return State().starts++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  std::lock_guard lock(State().mutex);
  // Keeps the count from going below 0, which would make a later first start answer S_FALSE.
  if (State().starts == 0) {
    ++State().unmatchedEnds;
    return;
  }
  --State().starts;
}

namespace hooks {

int32_t ComStartCount() {
  std::lock_guard lock(State().mutex);
  return State().starts;
}

int32_t UnmatchedComEndCount() {
  std::lock_guard lock(State().mutex);
  return State().unmatchedEnds;
}

void ResetCom() {
  std::lock_guard lock(State().mutex);
  State().starts = 0;
  State().unmatchedEnds = 0;
}

}  // namespace hooks
}  // namespace w32
