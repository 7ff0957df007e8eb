/*
 * Checks the timeline through the Win32 input and clock queries that a program would call, next to
 * direct tests of the tick arithmetic. The fixture fixes the clock at 0; a test then installs its
 * timeline with ScopedTimeline, queues steps and polls the left button to take them one by one.
 * Between polls it compares key state, cursor, tick count and pending steps with expected values.
 * Tests without a ScopedTimeline show that queued steps and a set state have no effect until
 * installation.
 */
#include "platform/core/Timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/win32/Input.h"
#include "platform/win32/Time.h"

namespace timeline_test {

namespace {

using standin::InputState;
using standin::ScopedTimeline;
using standin::Timeline;

// The top bit of the 16-bit answer. The cast makes it negative (-32768), so it compares equal to a
// query result of the same type.
constexpr int16_t kDown = static_cast<int16_t>(0x8000);

// Repeats the timeline's rounding down with literal numbers, so the tests do not lean on the
// constants they check.
uint32_t Tick() { return static_cast<uint32_t>(uint64_t{w32::GetTickCount()} * 6 / 100); }

// Not a plain read: with a timeline installed, each call takes a step and moves the clock, so the
// number of calls matters.
bool LeftDown() { return (w32::GetAsyncKeyState(w32::VK_LBUTTON) & kDown) != 0; }

// Each test plays its own timeline on a clock fixed at 0, and leaves no
// timeline and the machine's clock behind.
class TimelineTest : public ::testing::Test {
 protected:
  TimelineTest() { w32::hooks::SetTickCount(0); }
  ~TimelineTest() override { w32::hooks::ResetClock(); }

  Timeline timeline_;
};

TEST(TimelineClockTest, TickAdvanceLandsOnTheFirstMillisecondOfTheNextTick) {
  struct Case {
    uint32_t milliseconds;
    uint32_t ticks;
    uint32_t expected;
  };
  // As an example, 17 ms lies in tick 1 and tick 2 begins at 33.3 ms, so one tick on gives 34.
  const Case kCases[] = {
      {0, 1, 17},  // 16 would read back as tick 0
      {17, 1, 34},
      {16, 1, 17},  // anywhere inside tick 0 goes to tick 1
      {0, 6, 100},
      {99, 1, 100},
      {0, 60, 1000},
      {1000, 0, 1000},
      // Near the top: the 64-bit result wraps at 2^32.
      {4294967295u, 1, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.milliseconds << " + " << c.ticks);
    EXPECT_EQ(standin::AdvanceTickCount(c.milliseconds, c.ticks), c.expected);
  }
}

TEST(TimelineClockTest, EveryTickReadsBackFromZeroToOneHundredThousand) {
  uint32_t milliseconds = 0;
  for (uint32_t tick = 1; tick <= 100000; ++tick) {
    // Each pass starts from the previous result, so a rounding error in one advance would carry
    // into the later ones.
    milliseconds = standin::AdvanceTickCount(milliseconds);
    const uint32_t readBack = static_cast<uint32_t>(uint64_t{milliseconds} * 6 / 100);
    if (readBack != tick) {
      ADD_FAILURE() << "tick " << tick << " reads back as " << readBack;
      // Stops at the first mismatch, as the ticks after it would probably fail as well and flood
      // the output.
      return;
    }
  }
}

TEST_F(TimelineTest, WithoutATimelineTheInputIsIdleAndNothingAdvances) {
  ASSERT_EQ(standin::InstalledTimeline(), nullptr);
  InputState busy;
  busy.leftButton = busy.rightButton = busy.shift = busy.capsLock = true;
  busy.mouseX = 40;
  timeline_.SetState(busy);  // not installed: not seen
  timeline_.Press(1, 1);

  EXPECT_EQ(w32::GetAsyncKeyState(w32::VK_LBUTTON), 0);
  EXPECT_EQ(w32::GetAsyncKeyState(w32::VK_RBUTTON), 0);
  EXPECT_EQ(w32::GetKeyState(w32::VK_SHIFT), 0);
  EXPECT_EQ(w32::GetKeyState(w32::VK_CAPITAL), 0);
  // Starts away from the origin, so (0, 0) below proves that the call wrote the point.
  w32::POINT point{7, 7};
  EXPECT_TRUE(w32::GetCursorPos(&point));
  EXPECT_EQ(point, (w32::POINT{0, 0}));
  EXPECT_EQ(w32::GetTickCount(), 0u);
  // The left-button query above had no installed timeline to advance, so the press is still
  // queued.
  EXPECT_EQ(timeline_.PendingSteps(), 1u);
}

TEST_F(TimelineTest, TheKeyboardStateHoldsEveryKeyDownAndTheLockToggles) {
  ScopedTimeline installed(timeline_);
  timeline_.Key('A', true).Key(Timeline::kShift, true).Key(Timeline::kNumLock, true);
  while (timeline_.PendingSteps() > 0) LeftDown();

  uint8_t state[256];
  // A filler that matches none of the expected values, so a byte the call leaves unwritten fails
  // the comparison.
  std::fill(std::begin(state), std::end(state), uint8_t{0x55});
  ASSERT_TRUE(w32::GetKeyboardState(state));
  for (int32_t key = 0; key < 256; ++key) {
    // 0x80 marks a key that is down and 0x01 a lock that is on; all other bytes must be 0, the
    // left button's included.
    uint8_t expected = 0;
    if (key == 'A' || key == Timeline::kShift) expected = 0x80;
    if (key == Timeline::kNumLock) expected = 0x01;
    EXPECT_EQ(state[key], expected) << "key " << key;
  }
  EXPECT_EQ(w32::GetAsyncKeyState('A'), static_cast<int16_t>(0x8000));
  EXPECT_EQ(w32::GetAsyncKeyState('B'), 0);

  timeline_.Key('A', false).Key(Timeline::kNumLock, false);
  while (timeline_.PendingSteps() > 0) LeftDown();
  ASSERT_TRUE(w32::GetKeyboardState(state));
  EXPECT_EQ(state['A'], 0);
  EXPECT_EQ(state[Timeline::kNumLock], 0);
  // A null buffer is refused with a false result.
  EXPECT_FALSE(w32::GetKeyboardState(nullptr));
}

TEST_F(TimelineTest, AnEmptyScriptEndsAButtonDownLoop) {
  ScopedTimeline installed(timeline_);
  InputState held;
  held.leftButton = held.rightButton = held.middleButton = true;
  timeline_.SetState(held);

  // The bound of 1000 keeps a broken release from hanging the test. The count stays 0 because the
  // query advances before it answers.
  int32_t passes = 0;
  while (LeftDown() && passes < 1000) ++passes;

  EXPECT_EQ(passes, 0) << "the first query finds the script empty and releases";
  EXPECT_EQ(timeline_.State(), InputState()) << "every button goes up";
  EXPECT_EQ(Tick(), 1u) << "and the clock still moves";
  EXPECT_FALSE(LeftDown());
  EXPECT_EQ(Tick(), 2u);
}

TEST_F(TimelineTest, EachLeftButtonQueryTakesOneStepAndOtherQueriesOnlyRead) {
  ScopedTimeline installed(timeline_);
  // Five steps: one press, two holds, one key and one release.
  timeline_.Press(50, 60).Hold(2).Key(Timeline::kShift, true).Release();

  // Reading everything else changes nothing.
  auto readOthers = [&](size_t pending, uint32_t tick) {
    w32::POINT point;
    w32::GetCursorPos(&point);
    w32::GetAsyncKeyState(w32::VK_RBUTTON);
    w32::GetAsyncKeyState(w32::VK_SHIFT);
    // GetKeyState of the left button only reads; GetAsyncKeyState is the advance point.
    w32::GetKeyState(w32::VK_LBUTTON);
    w32::GetKeyState(w32::VK_NUMLOCK);
    w32::GetTickCount();
    EXPECT_EQ(timeline_.PendingSteps(), pending);
    EXPECT_EQ(Tick(), tick);
  };

  struct Pass {
    bool left;
    bool shift;
  };
  // One entry per left-button query. The sixth meets an empty script: the button stays up and
  // shift stays down, since an idle advance releases only buttons.
  const Pass kPasses[] = {{true, false}, {true, false}, {true, false}, {true, true},
                          {false, true}, {false, true}};
  size_t pending = 5;
  uint32_t tick = 0;
  for (const Pass& pass : kPasses) {
    SCOPED_TRACE(tick);
    readOthers(pending, tick);
    EXPECT_EQ(LeftDown(), pass.left);
    // Pending steps stop at 0 on the sixth pass, while the tick still goes up.
    if (pending > 0) --pending;
    ++tick;
    EXPECT_EQ(timeline_.PendingSteps(), pending);
    EXPECT_EQ(Tick(), tick);
    EXPECT_EQ(w32::GetKeyState(w32::VK_SHIFT) == kDown, pass.shift);
    w32::POINT point;
    w32::GetCursorPos(&point);
    EXPECT_EQ(point, (w32::POINT{50, 60}));
  }
  EXPECT_NE(timeline_.Trace().find("press at (50, 60)"), std::string::npos) << timeline_.Trace();
  EXPECT_NE(timeline_.Trace().find("shift down"), std::string::npos);
  EXPECT_NE(timeline_.Trace().find("script empty: buttons up, 1 ticks"), std::string::npos);
}

TEST_F(TimelineTest, KeysButtonsAndLocksAnswerAsTheStateSays) {
  ScopedTimeline installed(timeline_);
  struct Case {
    int32_t helperKey;  // the timeline's code
    int32_t virtualKey;
    bool lock;  // answered in the low bit of GetKeyState
  };
  const Case kCases[] = {
      {Timeline::kRightButton, w32::VK_RBUTTON, false},
      {Timeline::kMiddleButton, w32::VK_MBUTTON, false},
      {Timeline::kShift, w32::VK_SHIFT, false},
      {Timeline::kControl, w32::VK_CONTROL, false},
      {Timeline::kAlt, w32::VK_MENU, false},
      {Timeline::kCapsLock, w32::VK_CAPITAL, true},
      {Timeline::kNumLock, w32::VK_NUMLOCK, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.virtualKey);
    const int16_t on = c.lock ? int16_t{1} : kDown;
    // Two steps, matched by the two left-button queries below, so each case leaves the script
    // empty and the key up for the next one.
    timeline_.Key(c.helperKey, true).Key(c.helperKey, false);
    // Queuing alone changes nothing; the key goes down only when the step is taken.
    EXPECT_EQ(w32::GetKeyState(c.virtualKey), 0);
    w32::GetAsyncKeyState(w32::VK_LBUTTON);
    EXPECT_EQ(w32::GetKeyState(c.virtualKey), on);
    EXPECT_EQ(w32::GetAsyncKeyState(c.virtualKey), c.lock ? 0 : kDown)
        << "locks have no down state of their own";
    w32::GetAsyncKeyState(w32::VK_LBUTTON);
    EXPECT_EQ(w32::GetKeyState(c.virtualKey), 0);
  }
  EXPECT_EQ(w32::GetKeyState('A'), 0) << "keys the timeline does not hold";
}

TEST_F(TimelineTest, MovesWalkTheLineAndWaitsMoveTheClock) {
  ScopedTimeline installed(timeline_);
  InputState start;
  start.mouseX = 10;
  start.mouseY = 100;
  timeline_.SetState(start);
  // Six steps in all: four moves, one wait and one jump, as MoveTo takes a single step by default.
  timeline_.MoveTo(20, 70, 4).Wait(30).MoveTo(-5, -5);

  std::vector<w32::POINT> seen;
  std::vector<uint32_t> ticks;
  for (int32_t i = 0; i < 6; ++i) {
    w32::GetAsyncKeyState(w32::VK_LBUTTON);
    w32::POINT point;
    w32::GetCursorPos(&point);
    seen.push_back(point);
    ticks.push_back(Tick());
  }
  // Vertically the shares are -30 / 4 = -7, -23 / 3 = -7, -16 / 2 = -8 and -8 / 1 = -8, giving 93,
  // 86, 78 and 70. The wait leaves the point alone.
  const std::vector<w32::POINT> kExpected = {{12, 93}, {14, 86}, {17, 78}, {20, 70},
                                             {20, 70}, {-5, -5}};
  EXPECT_EQ(seen, kExpected);
  // The wait is one query worth 30 ticks, hence the jump from 4 to 34.
  EXPECT_EQ(ticks, (std::vector<uint32_t>{1, 2, 3, 4, 34, 35}));
}

TEST_F(TimelineTest, TheClockAdvancesDirectlyWithoutTakingSteps) {
  ScopedTimeline installed(timeline_);
  timeline_.Press(1, 1);
  timeline_.AdvanceClock(45);
  EXPECT_EQ(Tick(), 45u);
  EXPECT_EQ(timeline_.PendingSteps(), 1u);
  timeline_.AdvanceClock(0);
  // Tick 45 begins at exactly 45 x 100 / 6 = 750 ms, and advancing by 0 leaves the clock there.
  EXPECT_EQ(w32::GetTickCount(), 750u);
}

TEST_F(TimelineTest, AScopedTimelinePutsBackTheOneBefore) {
  // Declared outside the scopes, so it outlives its installation.
  Timeline inner;
  {
    ScopedTimeline outer(timeline_);
    {
      ScopedTimeline nested(inner);
      EXPECT_EQ(standin::InstalledTimeline(), &inner);
    }
    // The inner scope has ended and its destructor restored the pointer it had saved, not null.
    EXPECT_EQ(standin::InstalledTimeline(), &timeline_);
  }
  EXPECT_EQ(standin::InstalledTimeline(), nullptr);
}

}  // namespace

}  // namespace timeline_test
