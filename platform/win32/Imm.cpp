/*
 * Stands in for the system's input method and keyboard layout loading: accepted calls are recorded
 * in one mutex-guarded state, which tests control and read back through the hooks. A context
 * number is handed out only while the fake context is on, and it stays in a set of open contexts
 * until released. Composition, font, notify and conversion calls on a number outside that set
 * answer 0 and leave no record.
 */
#include "platform/win32/Imm.h"

#include <mutex>
#include <set>

namespace w32 {
namespace {

struct ImeState {
  std::mutex mutex;
  bool fakeContext = false;
  bool failLayouts = false;
  // Both counters start at 1 because 0 means no layout or no context.
  HKL nextLayout = 1;
  std::vector<hooks::ImeCall> calls;
  std::set<HIMC> open;
  // Contexts are never reused in a run, so a released one stays unknown.
  HIMC nextContext = 1;
};

ImeState& State() {
  static ImeState state;
  return state;
}

/// Records a call on a context taken and not released; false otherwise.
bool Record(hooks::ImeCall call) {
  ImeState& s = State();
  // The mutex is not recursive, so a function that already holds it must not call Record.
  // ImmGetContext and ImmReleaseContext append to the list themselves for that reason.
  std::lock_guard lock(s.mutex);
  if (s.open.count(call.context) == 0) return false;
  s.calls.push_back(std::move(call));
  return true;
}

}  // namespace

HIMC ImmGetContext(HWND window) {
  ImeState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.fakeContext || !IsWindow(window)) return 0;
  const HIMC context = s.nextContext++;
  s.open.insert(context);
  hooks::ImeCall call;
  call.name = "ImmGetContext";
  call.context = context;
  call.window = window;
  s.calls.push_back(call);
  return context;
}

BOOL ImmReleaseContext(HWND window, HIMC context) {
  ImeState& s = State();
  std::lock_guard lock(s.mutex);
  // The erase doubles as the check: a second release of the same number finds nothing and answers
  // 0. The window is recorded but not compared with the one that took the context.
  if (s.open.erase(context) == 0) return 0;
  hooks::ImeCall call;
  call.name = "ImmReleaseContext";
  call.context = context;
  call.window = window;
  s.calls.push_back(call);
  return 1;
}

BOOL ImmGetOpenStatus(HIMC context) {
  ImeState& s = State();
  std::lock_guard lock(s.mutex);
  return s.open.count(context) ? 1 : 0;
}

BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form) {
  if (!form) return 0;
  hooks::ImeCall call;
  call.name = "ImmSetCompositionWindow";
  call.context = context;
  call.form = *form;
  return Record(call) ? 1 : 0;
}

BOOL ImmSetCompositionFontA(HIMC context, const LOGFONTA* font) {
  if (!font) return 0;
  hooks::ImeCall call;
  call.name = "ImmSetCompositionFontA";
  call.context = context;
  call.font = *font;
  return Record(call) ? 1 : 0;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value) {
  hooks::ImeCall call;
  call.name = "ImmNotifyIME";
  call.context = context;
  call.action = action;
  call.index = index;
  call.value = value;
  return Record(call) ? 1 : 0;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence) {
  hooks::ImeCall call;
  call.name = "ImmSetConversionStatus";
  call.context = context;
  call.conversion = conversion;
  call.sentence = sentence;
  return Record(call) ? 1 : 0;
}

HKL LoadKeyboardLayoutA(const char* name, UINT flags) {
  ImeState& s = State();
  std::lock_guard lock(s.mutex);
  hooks::ImeCall call;
  call.name = "LoadKeyboardLayoutA";
  call.layoutName = name ? name : "";
  call.layoutFlags = flags;
  s.calls.push_back(call);
  // The call is recorded before this check, so failed loads show up in the list too, a null name
  // as an empty one. A failure uses up no layout number.
  if (!name || s.failLayouts) return 0;
  return s.nextLayout++;
}

namespace hooks {

void FailKeyboardLayouts(bool fail) {
  ImeState& s = State();
  std::lock_guard lock(s.mutex);
  s.failLayouts = fail;
}

void SetFakeImeContext(bool on) {
  ImeState& s = State();
  std::lock_guard lock(s.mutex);
  s.fakeContext = on;
}

std::vector<ImeCall> ImeCalls() {
  ImeState& s = State();
  std::lock_guard lock(s.mutex);
  return s.calls;
}

int32_t OpenImeContextCount() {
  ImeState& s = State();
  std::lock_guard lock(s.mutex);
  return static_cast<int32_t>(s.open.size());
}

// The two number counters keep running across a reset, so a context left over from before it is
// not in the open set and is refused.
void ResetIme() {
  ImeState& s = State();
  std::lock_guard lock(s.mutex);
  s.fakeContext = false;
  s.failLayouts = false;
  s.calls.clear();
  s.open.clear();
}

}  // namespace hooks
}  // namespace w32
