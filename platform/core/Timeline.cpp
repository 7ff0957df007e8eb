/*
 * Plays a queued script of input steps to the system's input queries and drives the Win32 tick
 * count along with it. Helpers such as Press and Wait append steps; Advance takes one from the
 * front, changes the state, puts messages in the outbox, adds a trace line and then moves the
 * clock. Queries reach the installed timeline through CurrentInput, which copies the state, and
 * AdvanceInput, which consumes a step. One mutex guards state, script, trace and outbox, while the
 * clock is moved outside it.
 */
#include "platform/core/Timeline.h"

#include <atomic>
#include <utility>

#include "platform/win32/Time.h"

namespace standin {
namespace {

// 100 milliseconds are 6 ticks.
constexpr uint64_t kMillisecondsPerTenth = 100;
constexpr uint64_t kTicksPerTenth = 6;

// Not owned, so a Timeline must outlive the scope that installs it. The atomic covers the pointer
// alone; the timeline's mutex guards its contents.
std::atomic<Timeline*> gInstalled{nullptr};

std::string Point(int32_t x, int32_t y) {
  std::string text(1, '(');
  text += std::to_string(x);
  text += ", ";
  text += std::to_string(y);
  text += ')';
  return text;
}

std::string KeyName(int32_t key) {
  switch (key) {
    case Timeline::kLeftButton:
      return "left button";
    case Timeline::kRightButton:
      return "right button";
    case Timeline::kMiddleButton:
      return "middle button";
    case Timeline::kShift:
      return "shift";
    case Timeline::kControl:
      return "control";
    case Timeline::kAlt:
      return "alt";
    case Timeline::kCapsLock:
      return "caps lock";
    case Timeline::kNumLock:
      return "num lock";
    default:
      return "key " + std::to_string(key);
  }
}

/// The state's flag for a virtual key; null for keys the timeline does not
/// hold.
bool* FlagOf(InputState& state, int32_t key) {
  // Keys with a field of their own are caught first, so kShift (0x10) answers state.shift and
  // keys[0x10] stays untouched. For the rest 255 is the last index; -1 and 256 give null.
  switch (key) {
    case Timeline::kLeftButton:
      return &state.leftButton;
    case Timeline::kRightButton:
      return &state.rightButton;
    case Timeline::kMiddleButton:
      return &state.middleButton;
    case Timeline::kShift:
      return &state.shift;
    case Timeline::kControl:
      return &state.control;
    case Timeline::kAlt:
      return &state.alt;
    case Timeline::kCapsLock:
      return &state.capsLock;
    case Timeline::kNumLock:
      return &state.numLock;
    default:
      if (key < 0 || key >= static_cast<int32_t>(state.keys.size())) return nullptr;
      return &state.keys[static_cast<size_t>(key)];
  }
}

/// A message for each button that went down or up between the states.
void PostButtonChanges(const InputState& before, const InputState& after,
                       std::vector<TimelineMessage>& outbox) {
  const struct {
    int32_t key;
    bool was;
    bool is;
  } kButtons[] = {
      {Timeline::kLeftButton, before.leftButton, after.leftButton},
      {Timeline::kRightButton, before.rightButton, after.rightButton},
      {Timeline::kMiddleButton, before.middleButton, after.middleButton},
  };
  for (const auto& button : kButtons) {
    // Only a real change posts: pressing a button that is already down adds no message.
    if (button.was == button.is) continue;
    TimelineMessage message;
    message.kind = TimelineMessage::kMouseButton;
    message.code = button.key;
    message.down = button.is;
    // The position after the change, so a press that also moves the mouse reports the new point.
    message.x = after.mouseX;
    message.y = after.mouseY;
    outbox.push_back(message);
  }
}

/// A step that changes nothing and posts the messages.
TimelineStep PostingStep(std::string what, std::vector<TimelineMessage> messages) {
  return TimelineStep{std::move(what), nullptr, 1, std::move(messages)};
}

TimelineMessage KeyOf(uint32_t message, int32_t virtualKey) {
  TimelineMessage key;
  key.kind = TimelineMessage::kKey;
  key.message = message;
  key.code = virtualKey;
  // Anything but the two up messages counts as down, kImeKeyDownMessage included.
  key.down = message != Timeline::kKeyUpMessage && message != Timeline::kSysKeyUpMessage;
  return key;
}

}  // namespace

uint32_t AdvanceTickCount(uint32_t milliseconds, uint32_t ticks) {
  // For 16 ms and 1 tick: 96 / 100 is tick 0, later is 1, and (100 + 5) / 6 gives 17 ms, which
  // reads back as tick 1. The 64-bit type keeps the products from wrapping.
  const uint64_t now = uint64_t{milliseconds} * kTicksPerTenth / kMillisecondsPerTenth;
  const uint64_t later = now + ticks;
  // Rounded up: the first millisecond that reads back as the later tick.
  const uint64_t result =
      (later * kMillisecondsPerTenth + kTicksPerTenth - 1) / kTicksPerTenth;
  // The cast keeps the low 32 bits: 4294967295 ms plus 1 tick makes 4294967300, which becomes 4.
  return static_cast<uint32_t>(result);
}

InputState Timeline::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

// Posts no button messages, even if buttons differ: only Advance compares states, and it takes its
// "before" copy later.
void Timeline::SetState(const InputState& state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

Timeline& Timeline::Then(TimelineStep step) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(step));
  return *this;
}

Timeline& Timeline::Then(const std::string& what, const InputState& state, uint32_t ticks) {
  // The captured copy replaces every field, so keys and locks set by earlier steps are lost unless
  // the given state holds them too.
  return Then(TimelineStep{what, [state](InputState& s) { s = state; }, ticks});
}

Timeline& Timeline::Press(int32_t x, int32_t y) {
  return Then(TimelineStep{"press at " + Point(x, y),
                           [x, y](InputState& s) {
                             s.mouseX = x;
                             s.mouseY = y;
                             s.leftButton = true;
                           },
                           1});
}

Timeline& Timeline::MoveTo(int32_t x, int32_t y, int32_t steps) {
  if (steps < 1) steps = 1;
  // The start is wherever the mouse is when the first of these steps is
  // taken, so each step moves a share of the distance left.
  for (int32_t i = 0; i < steps; ++i) {
    // From 10 to 20 in 4 steps, left runs 4, 3, 2, 1 and the mouse goes to 12, 14, 17, 20. The
    // division truncates; the last step divides by 1 and so takes up the remainder.
    const int32_t left = steps - i;
    Then(TimelineStep{"move towards " + Point(x, y),
                      [x, y, left](InputState& s) {
                        s.mouseX += (x - s.mouseX) / left;
                        s.mouseY += (y - s.mouseY) / left;
                      },
                      1});
  }
  return *this;
}

Timeline& Timeline::Hold(uint32_t ticks) {
  // Separate steps, because an advance point takes one step whatever its ticks: Hold(3) spans
  // three left-button queries, Wait(3) only one.
  for (uint32_t i = 0; i < ticks; ++i) Then(TimelineStep{"hold", nullptr, 1});
  return *this;
}

Timeline& Timeline::Release() {
  return Then(TimelineStep{"release", [](InputState& s) { s.leftButton = false; }, 1});
}

Timeline& Timeline::Key(int32_t virtualKey, bool down) {
  return Then(TimelineStep{KeyName(virtualKey) + (down ? " down" : " up"),
                           [virtualKey, down](InputState& s) {
                             // For a key outside 0 to 255 the step is still taken, traced and
                             // timed, but the state stays as it was.
                             if (bool* flag = FlagOf(s, virtualKey)) *flag = down;
                           },
                           1});
}

Timeline& Timeline::Wait(uint32_t ticks) {
  return Then(TimelineStep{"wait " + std::to_string(ticks) + " ticks", nullptr, ticks});
}

size_t Timeline::PendingSteps() const {
  std::lock_guard lock(mutex_);
  return script_.size();
}

std::string Timeline::Trace() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const std::string& line : trace_) text += line + "\n";
  // The current idle run is not in trace_ yet; Advance writes it there when the next step is taken
  // and resets the count, so a run is listed once.
  if (idleAdvances_ > 0)
    text += "script empty: buttons up, " + std::to_string(idleAdvances_) + " ticks\n";
  return text;
}

void Timeline::Advance() {
  uint32_t ticks = 1;
  {
    std::lock_guard lock(mutex_);
    // Read before the clock moves, so the trace shows the tick at which the step was taken, not
    // the one it leads to.
    const uint32_t tick = static_cast<uint32_t>(uint64_t{w32::GetTickCount()} * kTicksPerTenth /
                                                kMillisecondsPerTenth);
    const InputState before = state_;
    if (script_.empty()) {
      // Only the buttons are released; the mouse position, keys and locks keep their values.
      state_.leftButton = false;
      state_.rightButton = false;
      state_.middleButton = false;
      ++idleAdvances_;
      PostButtonChanges(before, state_, outbox_);
    } else {
      // Moved out first, since pop_front destroys the queued element.
      TimelineStep step = std::move(script_.front());
      script_.pop_front();
      if (idleAdvances_ > 0) {
        trace_.push_back("script empty: buttons up, " + std::to_string(idleAdvances_) +
                         " ticks");
        idleAdvances_ = 0;
      }
      // Runs with mutex_ held, and the mutex is not recursive: a change must work on the state it
      // is given and not call this timeline's locking methods.
      if (step.change) step.change(state_);
      PostButtonChanges(before, state_, outbox_);
      // The step's own messages follow the button messages its change caused.
      outbox_.insert(outbox_.end(), step.messages.begin(), step.messages.end());
      ticks = step.ticks;
      trace_.push_back("tick " + std::to_string(tick) + ": " + step.what + ", mouse " +
                       Point(state_.mouseX, state_.mouseY) +
                       (state_.leftButton ? ", button down" : ", button up"));
    }
  }
  AdvanceClock(ticks);
}

void Timeline::AdvanceClock(uint32_t ticks) {
  // Needed because AdvanceTickCount rounds to the start of a tick even for 0 ticks: a clock at 20
  // ms (tick 1) would go back to 17.
  if (ticks == 0) return;
  w32::hooks::SetTickCount(AdvanceTickCount(w32::GetTickCount(), ticks));
}

// --- Messages: steps that post window messages ---

Timeline& Timeline::Stroke(int32_t virtualKey) {
  // Both messages belong to one step, so a single advance point posts the pair. The key flags in
  // the state do not change.
  return Then(PostingStep(KeyName(virtualKey) + " typed",
                          {KeyOf(kKeyDownMessage, virtualKey), KeyOf(kKeyUpMessage, virtualKey)}));
}

Timeline& Timeline::KeyMessage(uint32_t message, int32_t virtualKey) {
  return Then(PostingStep(KeyName(virtualKey) + " message " + std::to_string(message),
                          {KeyOf(message, virtualKey)}));
}

Timeline& Timeline::Char(uint8_t character) {
  TimelineMessage typed;
  typed.kind = TimelineMessage::kChar;
  typed.code = character;
  return Then(PostingStep("character " + std::to_string(character), {typed}));
}

Timeline& Timeline::DeactivateApp() {
  TimelineMessage deactivate;
  deactivate.kind = TimelineMessage::kDeactivateApp;
  return Then(PostingStep("application deactivated", {deactivate}));
}

// wParam and lParam are held as plain values until the messages are taken, so whatever they point
// to must live at least that long.
Timeline& Timeline::PostTo(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TimelineMessage posted;
  posted.kind = TimelineMessage::kToWindow;
  posted.window = window;
  posted.message = message;
  posted.wParam = wParam;
  posted.lParam = lParam;
  return Then(PostingStep("message " + std::to_string(message) + " to window " +
                              std::to_string(window),
                          {posted}));
}

std::vector<TimelineMessage> Timeline::TakeMessages() {
  std::lock_guard lock(mutex_);
  // Swaps in an empty outbox under the lock, so each message is handed out once and later ones
  // wait for the next call.
  return std::exchange(outbox_, {});
}

size_t Timeline::PendingMessages() const {
  std::lock_guard lock(mutex_);
  return outbox_.size();
}

Timeline* InstalledTimeline() { return gInstalled.load(); }

ScopedTimeline::ScopedTimeline(Timeline& timeline) : previous_(gInstalled.exchange(&timeline)) {}

// Scopes must end in the reverse order of their start; otherwise this store would bring back a
// timeline whose scope is already over.
ScopedTimeline::~ScopedTimeline() { gInstalled.store(previous_); }

InputState CurrentInput() {
  const Timeline* timeline = InstalledTimeline();
  return timeline ? timeline->State() : InputState();
}

void AdvanceInput() {
  if (Timeline* timeline = InstalledTimeline()) timeline->Advance();
}

}  // namespace standin
