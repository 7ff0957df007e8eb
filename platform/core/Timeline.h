#pragma once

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

  friend bool operator==(const InputState&, const InputState&) = default;
};

/// One step of a script: a change of the state, then a tick advance.
struct TimelineStep {
  /// Named in the trace.
  std::string what;
  /// Applied to the state when the step is taken; may be empty.
  std::function<void(InputState&)> change;
  uint32_t ticks = 1;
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
