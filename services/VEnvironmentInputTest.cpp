/*
 * Tests the environment's input queries against a scripted timeline. Modifiers, key states and the
 * right button are only read from the live state, but asking for the left button or for either
 * button also takes a step of the script, so the number and order of those asks matter. Key events
 * come by another path, an installed source that is peeked first and taken from only when the
 * event qualifies. Click counting works on the arguments given, the layer's double-click interval
 * and the last press, which the environment remembers between calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Timeline.h"
#include "platform/tbport/Events.h"
#include "platform/win32/Time.h"
#include "services/VEnvironment.h"
#include "services/VEnvironmentKeyEvents.h"

namespace venvironment_input_test {

namespace {

using standin::InputState;
using standin::Timeline;

// The mouse, keys and clicks as the environment reads them from a timeline
// on a clock fixed at 0. Each test makes its own environment and leaves none.
class VEnvironmentInputTest : public ::testing::Test {
 protected:
  VEnvironmentInputTest() : installed_(timeline_) { w32::hooks::SetTickCount(0); }
  // The body runs before the members are destroyed, so the environment goes while the timeline is
  // still installed.
  ~VEnvironmentInputTest() override {
    delete gEnvironment;
    gEnvironment = nullptr;
    tbport::hooks::ResetEvents();
    w32::hooks::ResetClock();
  }

  static VEnvironment& Start() {
    delete gEnvironment;
    gEnvironment = new VEnvironment();
    return *gEnvironment;
  }

  // Must stay declared before installed_, which is built from it: members are constructed in this
  // order and destroyed in reverse.
  Timeline timeline_;
  standin::ScopedTimeline installed_;
};

TEST_F(VEnvironmentInputTest, ElapsedTicksReadBackEveryTickFromZeroToOneHundredThousand) {
  VEnvironment& environment = Start();
  for (uint32_t tick = 0; tick <= 100000; ++tick) {
    if (environment.ElapsedTicks() != tick) {
      // Stops at the first wrong tick, so that one fault does not print up to 100,000 failures.
      ADD_FAILURE() << "tick " << tick << " reads back as " << environment.ElapsedTicks();
      return;
    }
    timeline_.AdvanceClock(1);
  }
}

TEST_F(VEnvironmentInputTest, MouseAndModifiersComeFromTheLiveState) {
  VEnvironment& environment = Start();
  struct Case {
    const char* what;
    InputState state;
    bool shift;
    bool control;
    bool alt;
  };
  InputState shift;
  shift.shift = true;
  shift.mouseX = -20;
  shift.mouseY = 700;
  InputState controlAlt;
  controlAlt.control = controlAlt.alt = true;
  controlAlt.mouseX = 300;
  controlAlt.mouseY = 200;
  InputState locks;  // locks are not modifiers
  locks.capsLock = locks.numLock = true;
  const Case kCases[] = {
      {"idle", InputState(), false, false, false},
      {"shift", shift, true, false, false},
      {"control and alt", controlAlt, false, true, true},
      {"locks", locks, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    timeline_.SetState(c.state);
    // Preset to 1, which neither case with a moved mouse expects, so that outputs left unwritten
    // are caught.
    int32_t h = 1;
    int32_t v = 1;
    environment.GetMousePosition(h, v);
    EXPECT_EQ(h, c.state.mouseX);
    EXPECT_EQ(v, c.state.mouseY);
    EXPECT_EQ(environment.IsShiftDown(), c.shift);
    EXPECT_EQ(environment.IsControlDown(), c.control);
    EXPECT_EQ(environment.IsAltDown(), c.alt);
  }
  EXPECT_EQ(timeline_.Trace(), "") << "none of these is an advance point";
  EXPECT_EQ(environment.ElapsedTicks(), 0u);
}

TEST_F(VEnvironmentInputTest, EitherButtonCountsAndEachAskTakesOneStep) {
  VEnvironment& environment = Start();
  // The steps are left down, right down, left up, right up. The first three asks find a button
  // down, the third only the right one; the fourth finds none, and the fifth has no step left and
  // still finds none.
  timeline_.Press(5, 5).Key(Timeline::kRightButton, true).Release().Key(Timeline::kRightButton,
                                                                        false);
  const bool kDown[] = {true, true, true, false, false};
  for (bool down : kDown) EXPECT_EQ(environment.IsMouseButtonDown(), down);
  EXPECT_EQ(timeline_.PendingSteps(), 0u);
  EXPECT_EQ(environment.ElapsedTicks(), 5u) << "one tick per ask, the last from an empty script";
}

TEST_F(VEnvironmentInputTest, EachButtonOnItsOwn) {
  VEnvironment& environment = Start();
  struct Case {
    const char* what;
    bool left;
    bool right;
  };
  const Case kCases[] = {
      {"neither", false, false},
      {"left", true, false},
      {"right", false, true},
      {"both", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    InputState state;
    state.leftButton = c.left;
    state.rightButton = c.right;
    timeline_.SetState(state);
    // This ask takes no step, so the state set directly on the timeline is enough for it.
    EXPECT_EQ(environment.IsRightButtonDown(), c.right);
    // The left button's ask is an advance point: the script holds the state.
    timeline_.Then(c.what, state);
    EXPECT_EQ(environment.IsLeftButtonDown(), c.left);
  }
  EXPECT_EQ(timeline_.PendingSteps(), 0u);
}

// The idle state with the one key down (a lock key toggled on).
InputState WithKeyDown(int32_t key) {
  InputState state;
  // The general modifiers, caps lock and the left button have fields of their own; another code,
  // such as 160 for left shift, sets only its entry in keys.
  switch (key) {
    case 0: break;
    case Timeline::kLeftButton: state.leftButton = true; break;
    case Timeline::kShift: state.shift = true; break;
    case Timeline::kControl: state.control = true; break;
    case Timeline::kAlt: state.alt = true; break;
    case Timeline::kCapsLock: state.capsLock = true; break;
    default: state.keys[static_cast<size_t>(key)] = true; break;
  }
  return state;
}

TEST_F(VEnvironmentInputTest, AnyKeyDownWithAndWithoutModifiers) {
  struct Case {
    const char* what;
    int32_t key;  // 0: none
    bool any;
    bool anyButModifiers;
  };
  // The left shift, right alt, Windows and application keys count as modifiers too, so passing
  // true hides them. Caps lock and the left mouse button do not count as keys either way. Code 58
  // lies just past '9' (57) and short of 'A' (65), and 136 just past F24 (135), so both answer
  // false.
  const Case kCases[] = {
      {"nothing", 0, false, false},
      {"shift", Timeline::kShift, true, false},
      {"control", Timeline::kControl, true, false},
      {"alt", Timeline::kAlt, true, false},
      {"left shift", 160, true, false},
      {"right alt", 165, true, false},
      {"left windows key", 91, true, false},
      {"application key", 93, true, false},
      {"caps lock down", Timeline::kCapsLock, false, false},
      {"pause", 19, true, true},
      {"scroll lock", 145, true, true},
      {"'A'", 'A', true, true},
      {"'Z'", 'Z', true, true},
      {"'9'", '9', true, true},
      {"escape", 27, true, true},
      {"cancel", 3, true, true},
      {"backspace", 8, true, true},
      {"tab", 9, true, true},
      {"clear", 12, true, true},
      {"return", 13, true, true},
      {"space", 32, true, true},
      {"F24", 135, true, true},
      {"numpad 0", 96, true, true},
      {"between the ranges", 58, false, false},
      {"past F24", 136, false, false},
      {"the left button", Timeline::kLeftButton, false, false},
  };
  VEnvironment& environment = Start();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    timeline_.SetState(WithKeyDown(c.key));
    EXPECT_EQ(environment.IsAnyKeyDown(false), c.any);
    EXPECT_EQ(environment.IsAnyKeyDown(true), c.anyButModifiers);
  }
  EXPECT_EQ(timeline_.Trace(), "") << "key states are read, not advanced";
}

// A host queue of one event that logs what the environment asks. Key
// strokes belong to the panes: the source answers a marker in their place.
class RecordingKeyEvents : public VEnvironmentKeyEvents {
 public:
  // The peek copies the event and leaves it queued.
  bool EventAvailable(int32_t mask, tbport::ToolboxEventRecord& event) override {
    log.push_back("available " + std::to_string(mask));
    if (!pending) return false;
    event = *pending;
    return true;
  }
  // The take empties the one-event queue, unless refuseTake plays an event that was seen but
  // cannot be taken.
  bool GetNextEvent(int32_t mask, tbport::ToolboxEventRecord& event) override {
    log.push_back("take " + std::to_string(mask));
    if (!pending || refuseTake) return false;
    event = *pending;
    pending = nullptr;
    return true;
  }
  VKeyStroke* NewKeyStroke(const tbport::ToolboxEventRecord& event) override {
    log.push_back("stroke " + std::to_string(event.Message()));
    return Marker();
  }
  // An address good only for comparison: it points at an int, not a VKeyStroke, so it must not be
  // dereferenced.
  static VKeyStroke* Marker() {
    static int marker = 0;
    return reinterpret_cast<VKeyStroke*>(&marker);
  }

  const tbport::ToolboxEventRecord* pending = nullptr;
  bool refuseTake = false;
  std::vector<std::string> log;
};

TEST_F(VEnvironmentInputTest, KeyEventsComeFromTheHostsQueue) {
  struct Case {
    const char* what;
    bool queued;
    int32_t message;
    uint16_t modifiers;
    bool ignoreModifiers;
    bool refuseTake;
    bool stroke;
    std::vector<std::string> log;
  };
  // Each log shows how far GetKeyEvent gets. It peeks with mask 8 and stops there, leaving the
  // event queued, when nothing waits, the message is 0, or modifiers are ignored and command,
  // control or caps lock is set. Ignoring modifiers thus means passing over such events, not
  // stripping the bits. Otherwise it takes with the wider mask 40 and asks for a stroke only if
  // the take succeeds. Message 0x41 is logged as 65.
  const Case kCases[] = {
      {"nothing queued", false, 0, 0, false, false, false, {"available 8"}},
      {"a key", true, 0x41, 0, true, false, true, {"available 8", "take 40", "stroke 65"}},
      {"command with modifiers ignored", true, 0x41, 0x0100, true, false, false, {"available 8"}},
      {"control with modifiers ignored", true, 0x41, 0x1000, true, false, false, {"available 8"}},
      {"caps lock with modifiers ignored", true, 0x41, 0x0400, true, false, false, {"available 8"}},
      {"the button bit is no modifier", true, 0x41, 0x0080, true, false, true,
       {"available 8", "take 40", "stroke 65"}},
      {"command kept", true, 0x41, 0x0100, false, false, true,
       {"available 8", "take 40", "stroke 65"}},
      {"an event without a message", true, 0, 0, false, false, false, {"available 8"}},
      {"the take fails", true, 0x41, 0, false, true, false, {"available 8", "take 40"}},
  };
  VEnvironment& environment = Start();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    tbport::ToolboxEventRecord event;
    event.SetWhat(tbport::kKeyDownEvent);
    event.SetMessage(c.message);
    event.SetModifiers(c.modifiers);
    RecordingKeyEvents events;
    events.pending = c.queued ? &event : nullptr;
    events.refuseTake = c.refuseTake;
    SetEnvironmentKeyEvents(&events);
    VKeyStroke* stroke = environment.GetKeyEvent(c.ignoreModifiers);
    // Removed before the loop body ends, because events is local to it and the installed pointer
    // would dangle.
    SetEnvironmentKeyEvents(nullptr);
    EXPECT_EQ(stroke, c.stroke ? RecordingKeyEvents::Marker() : nullptr);
    EXPECT_EQ(events.log, c.log);
  }
  EXPECT_EQ(environment.GetKeyEvent(false), nullptr) << "no source installed";
}

TEST_F(VEnvironmentInputTest, TheDoubleClickIntervalIsThePortingLayers) {
  VEnvironment& environment = Start();
  EXPECT_EQ(environment.GetDoubleClickInterval(), 30u);
  // The change reaches a living environment, so the interval is not a copy made at construction.
  tbport::hooks::SetDoubleClickTime(45);
  EXPECT_EQ(environment.GetDoubleClickInterval(), 45u);
}

TEST_F(VEnvironmentInputTest, ClicksCountWhileCloseInPlaceAndTime) {
  struct Click {
    const char* what;
    bool up;
    int32_t h;
    int32_t v;
    uint32_t when;
    int32_t count;
  };
  // One running sequence, so rows cannot be reordered. Each press is measured against the press
  // before it, with the interval at 30 ticks: at 60 the gap is exactly 30 and the count restarts,
  // while at 89 it is 29 and continues. Moving from (53, 50) to (51, 52) is 2 each way and passes;
  // from 52 down to 55 is 3 and does not. In the last row 5 - 0xFFFFFFF0 is 21 in unsigned 32-bit
  // arithmetic, so the count goes on across the wrap.
  const Click kClicks[] = {
      {"first", false, 50, 50, 0, 1},
      {"second", false, 50, 50, 10, 2},
      {"a button-up answers 0 and resets nothing", true, 400, 400, 15, 0},
      {"third", false, 50, 50, 20, 3},
      {"three pixels off restarts", false, 53, 50, 30, 1},
      {"30 ticks later is too late", false, 53, 50, 60, 1},
      {"two pixels off both ways continues", false, 51, 52, 89, 2},
      {"three pixels down restarts", false, 51, 55, 90, 1},
      {"the clock wrapping between clicks", false, 51, 55, 0xFFFFFFF0u, 1},
      {"", false, 51, 55, 5, 2},
  };
  VEnvironment& environment = Start();
  for (const Click& c : kClicks) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(environment.CountClicks(c.up, c.h, c.v, c.when), c.count);
  }
  int32_t h = 0;
  int32_t v = 0;
  environment.GetLastClickPosition(h, v);
  EXPECT_EQ(h, 51);
  EXPECT_EQ(v, 55);
}

}  // namespace

}  // namespace venvironment_input_test
