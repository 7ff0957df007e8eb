/*
 * Plays a colour dialog from a queue of scripted answers and records what each accepted call
 * passed in. The hooks fill the queue, ChooseColorA takes one answer from its front per call, and
 * a mutex guards the queue and the record together.
 */
#include "platform/win32/ColorDialog.h"

#include <deque>
#include <mutex>

namespace w32 {
namespace {

struct ColorAnswer {
  bool confirm = false;
  COLORREF color = 0;
  std::vector<std::pair<int32_t, COLORREF>> edits;
};

struct ColorDialogState {
  std::mutex mutex;
  std::deque<ColorAnswer> script;
  std::vector<hooks::ColorDialogCall> calls;
};

ColorDialogState& State() {
  static ColorDialogState state;
  return state;
}

constexpr int32_t kCustomColorCount = 16;

}  // namespace

BOOL ChooseColorA(CHOOSECOLORA* choose) {
  // A refused call is neither recorded nor does it use up an answer.
  if (!choose || !choose->lpCustColors) return 0;
  ColorDialogState& s = State();
  std::lock_guard lock(s.mutex);
  hooks::ColorDialogCall call;
  call.structSize = choose->lStructSize;
  call.owner = choose->hwndOwner;
  call.initial = choose->rgbResult;
  for (int32_t i = 0; i < kCustomColorCount; ++i) call.customColors[i] = choose->lpCustColors[i];
  call.flags = choose->Flags;
  // Recorded before the answer is played, so the entry holds the custom colours as they were
  // before any edits, and cancelled calls appear too.
  s.calls.push_back(call);
  if (s.script.empty()) return 0;
  const ColorAnswer answer = s.script.front();
  s.script.pop_front();
  if (!answer.confirm) return 0;
  for (const auto& [index, color] : answer.edits) {
    // Edits outside 0 to 15 are skipped, as they would write past the caller's array.
    if (index >= 0 && index < kCustomColorCount) choose->lpCustColors[index] = color;
  }
  choose->rgbResult = answer.color;
  return 1;
}

namespace hooks {

void ScriptColorCancel() {
  ColorDialogState& s = State();
  std::lock_guard lock(s.mutex);
  s.script.push_back(ColorAnswer{});
}

void ScriptColorConfirm(COLORREF color, std::vector<std::pair<int32_t, COLORREF>> edits) {
  ColorDialogState& s = State();
  std::lock_guard lock(s.mutex);
  s.script.push_back(ColorAnswer{true, color, std::move(edits)});
}

std::vector<ColorDialogCall> ColorDialogCalls() {
  ColorDialogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.calls;
}

void ResetColorDialog() {
  ColorDialogState& s = State();
  std::lock_guard lock(s.mutex);
  s.script.clear();
  s.calls.clear();
}

}  // namespace hooks
}  // namespace w32
