#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The input a test plays to the system: where the mouse is, which buttons
// and keys are down, and the clock. One timeline at a time is installed for
// the process; without one, every input query answers an idle state (nothing
// down, the mouse at (0, 0), the locks off) and nothing advances.
//
// A script is a queue of steps. Each left-button query of the system (the
// Win32 asynchronous key state of the left button, later the porting layer's
// button queries) is an advance point: it takes the next step, applies its
// change and moves the clock on by the step's ticks. Every other query only
// reads. With the script empty an advance point releases the buttons and
// still moves the clock one tick, so every "while the button is down" loop
// ends and every wait on the clock elapses.
//
// The clock is the Win32 stand-in's fixed tick count (milliseconds): whoever
// installs the timeline fixes it first. A tick advance moves it to the first
// millisecond of the next tick (AdvanceTickCount), so ElapsedTicks reads
// every tick back.
namespace standin {

/// Moves a millisecond count m on by `ticks` sixtieths of a second: to
/// ceil((floor(m x 6 / 100) + ticks) x 100 / 6), in 64 bits, wrapping at
/// 2^32. Used by the timeline and by the stand-in host's delay.
uint32_t AdvanceTickCount(uint32_t milliseconds, uint32_t ticks = 1);

/// The state of the input devices.
struct InputState {
  /// The mouse on the screen.
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  bool leftButton = false;
  bool rightButton = false;
  bool middleButton = false;
  bool shift = false;
  bool control = false;
  bool alt = false;
  /// Toggles, answered in the low bit of the key state.
  bool capsLock = false;
  bool numLock = false;
  /// Every other key down, by virtual key (the fields above hold their own).
  std::array<bool, 256> keys = {};

  friend bool operator==(const InputState&, const InputState&) = default;
};

/// A window message a step posts when it is taken. The Win32 stand-in
/// routes it when it dispatches the timeline's messages (background work):
/// mouse buttons to the capture window or the window under the point, keys
/// and characters to the focus window, the rest as the kind says.
struct TimelineMessage {
  enum Kind : int32_t {
    /// A button went down or up (`code` the button's virtual key) with the
    /// mouse at (x, y) on the screen; made by the timeline itself.
    kMouseButton = 1,
    /// WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP or WM_IME_KEYDOWN
    /// (`message`) of the virtual key `code`.
    kKey = 2,
    /// WM_CHAR of the character `code` (a Windows-charset byte).
    kChar = 3,
    /// The application loses the activation.
    kDeactivateApp = 4,
    /// `message` with wParam and lParam sent to the window `window`.
    kToWindow = 5,
  };
  Kind kind = kToWindow;
  int32_t code = 0;
  bool down = false;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t window = 0;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

/// One step of a script: a change of the state, then a tick advance.
struct TimelineStep {
  /// Named in the trace.
  std::string what;
  /// Applied to the state when the step is taken; may be empty.
  std::function<void(InputState&)> change;
  uint32_t ticks = 1;
  /// Posted when the step is taken, after the change.
  std::vector<TimelineMessage> messages = {};
};

class Timeline {
 public:
  /// Virtual key codes the helpers take.
  enum Key : int32_t {
    kLeftButton = 0x01,
    kRightButton = 0x02,
    kMiddleButton = 0x04,
    kShift = 0x10,
    kControl = 0x11,
    kAlt = 0x12,
    kCapsLock = 0x14,
    kNumLock = 0x90,
  };

  Timeline() = default;
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // --- The present state (no step, no tick) ---
  InputState State() const;
  void SetState(const InputState& state);

  // --- The script: each helper queues steps and answers the timeline ---
  /// A step of its own.
  Timeline& Then(TimelineStep step);
  /// One step that takes the whole state.
  Timeline& Then(const std::string& what, const InputState& state, uint32_t ticks = 1);
  /// The mouse to (x, y) and the left button down: one step.
  Timeline& Press(int32_t x, int32_t y);
  /// The mouse to (x, y) in `steps` steps (at least 1) along the straight
  /// line, the last one landing exactly.
  Timeline& MoveTo(int32_t x, int32_t y, int32_t steps = 1);
  /// `ticks` steps of one tick that change nothing: the button stays as it
  /// is for that many queries.
  Timeline& Hold(uint32_t ticks);
  /// The left button up: one step.
  Timeline& Release();
  /// A key or button down or up (a lock key: its toggle on or off): one step.
  /// Any virtual key from 0 to 255.
  Timeline& Key(int32_t virtualKey, bool down);
  /// One step that changes nothing and moves the clock `ticks` on.
  Timeline& Wait(uint32_t ticks);

  /// Steps still queued.
  size_t PendingSteps() const;
  /// The steps taken so far, one line each (runs of empty-script advances as
  /// one line), for failure messages.
  std::string Trace() const;

  // --- Advancing ---
  /// An advance point: takes the next step (or releases the buttons when
  /// none is left) and moves the clock. Called by the left-button queries.
  void Advance();
  /// Moves the clock `ticks` on without taking a step.
  void AdvanceClock(uint32_t ticks);

 private:
  mutable std::mutex mutex_;
  InputState state_;
  std::deque<TimelineStep> script_;
  std::vector<std::string> trace_;
  // Empty-script advances since the last line of the trace.
  uint64_t idleAdvances_ = 0;

  // --- Messages: steps that post window messages ---
 public:
  /// Win32 message numbers the helpers post.
  enum Message : uint32_t {
    kKeyDownMessage = 0x0100,
    kKeyUpMessage = 0x0101,
    kSysKeyDownMessage = 0x0104,
    kSysKeyUpMessage = 0x0105,
    kImeKeyDownMessage = 0x0290,
  };
  /// One step that posts WM_KEYDOWN then WM_KEYUP of the virtual key to the
  /// focus window (a typed key as the popup loop sees it).
  Timeline& Stroke(int32_t virtualKey);
  /// One step that posts one key message (kKeyDownMessage, kKeyUpMessage,
  /// kSysKeyDownMessage, kSysKeyUpMessage or kImeKeyDownMessage) of the
  /// virtual key to the focus window.
  Timeline& KeyMessage(uint32_t message, int32_t virtualKey);
  /// One step that posts WM_CHAR of the character to the focus window.
  Timeline& Char(uint8_t character);
  /// One step in which the application loses the activation:
  /// WM_ACTIVATEAPP (FALSE) to the host's main window, then WM_ACTIVATE
  /// (WA_INACTIVE) to the active window.
  Timeline& DeactivateApp();
  /// One step that sends the message to the window.
  Timeline& PostTo(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  /// The messages of the steps taken so far, oldest first, and forgets
  /// them. The Win32 stand-in takes them when it dispatches.
  std::vector<TimelineMessage> TakeMessages();
  /// Messages posted and not yet taken.
  size_t PendingMessages() const;

 private:
  std::vector<TimelineMessage> outbox_;
};

/// The installed timeline; null while none is.
Timeline* InstalledTimeline();

/// Installs a timeline for its own life and withdraws it after, putting back
/// the one installed before.
class ScopedTimeline {
 public:
  explicit ScopedTimeline(Timeline& timeline);
  ~ScopedTimeline();
  ScopedTimeline(const ScopedTimeline&) = delete;
  ScopedTimeline& operator=(const ScopedTimeline&) = delete;

 private:
  Timeline* previous_;
};

/// What the input queries answer: the installed timeline's state, or the
/// idle state.
InputState CurrentInput();
/// An advance point on the installed timeline; nothing without one.
void AdvanceInput();

}  // namespace standin
