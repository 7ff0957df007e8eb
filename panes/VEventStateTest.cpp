/*
 * Checks how an event state answers when it is built from a toolbox record, copied, read live, or
 * given explicit values. The button query and the default constructor read the harness input, so
 * tests set that input first. Click counting compares an event with the last click counted, so
 * those cases run in order on one harness. The last test sends clicks to a pane that stores what
 * its handler received.
 */
#include "panes/VEventState.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "platform/core/Timeline.h"
#include "services/VEnvironment.h"
#include "testing/panes/PaneHarness.h"

namespace vevent_state_test {

namespace {

using pane_testing::PaneHarness;

// The time 77 and the point (300, -5) are fixed, so callers can test for them. The negative
// vertical shows that the sign survives.
tbport::ToolboxEventRecord Record(int16_t what, int32_t message, uint16_t modifiers) {
  tbport::ToolboxEventRecord record;
  record.SetWhat(what);
  record.SetMessage(message);
  record.SetWhen(77);
  record.SetWhereV(-5);
  record.SetWhereH(300);
  record.SetModifiers(modifiers);
  return record;
}

TEST(VEventStateTest, RecordsGiveButtonWheelAndModifiers) {
  PaneHarness h;
  struct Case {
    const char* name;
    int16_t what;
    int32_t message;
    uint16_t modifiers;
    bool liveButtonDown;
    bool buttonUp;
    int16_t wheel;
    bool control, command, option, shift;
  };
  // The wheel amount is the low word of the message, signed: 0x12340078 gives 0x0078 = 120 with
  // the high word ignored, and 0xFF88 gives -120. Kinds 1 and 2 settle the button themselves,
  // against the live button; kinds 3 and 39 follow the live one.
  const Case kCases[] = {
      {"mouse down, live button up", 1, 0, 0, false, false, 0, false, false, false, false},
      {"mouse up, live button down", 2, 0, 0, true, true, 0, false, false, false, false},
      {"wheel forwards", 39, 0x12340078, 0, false, true, 120, false, false, false, false},
      {"wheel backwards, button held", 39, 0xFF88, 0, true, false, -120, false, false, false,
       false},
      {"another kind follows the live button", 3, 0, 0, true, false, 0, false, false, false,
       false},
      {"control and command", 1, 0, 0x1100, false, false, 0, true, true, false, false},
      {"option and shift", 1, 0, 0x0A00, false, false, 0, false, false, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::InputState state;
    state.leftButton = c.liveButtonDown;
    h.input.SetState(state);
    // The one step the button query takes keeps the button as it is.
    h.input.Hold(1);
    const VEventState event(Record(c.what, c.message, c.modifiers));
    int32_t x = 0;
    int32_t y = 0;
    event.Get(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, -5);
    EXPECT_EQ(event.GetEventX(), 300);
    EXPECT_EQ(event.GetWhen(), 77u);
    EXPECT_EQ(event.IsButtonUp(), c.buttonUp);
    EXPECT_EQ(event.GetWheelDelta(), c.wheel);
    EXPECT_EQ(event.IsControl(), c.control);
    EXPECT_EQ(event.IsCommand(), c.command);
    EXPECT_EQ(event.IsOption(), c.option);
    EXPECT_EQ(event.IsShift(), c.shift);
    EXPECT_EQ(event.GetClickCount(), 0);
    EXPECT_TRUE(event.HasEventRecord());
  }
}

TEST(VEventStateTest, ACopyKeepsTheStateButNotTheRecord) {
  const tbport::ToolboxEventRecord record = Record(1, 0, 0x0200);
  VEventState original(record);
  // Offset moves the point that Get returns to (300 - 10, -5 + 4) = (290, -1). The event position
  // and the stored record keep their first values, which the checks below rely on.
  original.Offset(-10, 4);
  tbport::ToolboxEventRecord kept;
  original.GetEventRecord(kept);
  EXPECT_EQ(kept, record);

  const VEventState copy(original);
  EXPECT_FALSE(copy.HasEventRecord());
  tbport::ToolboxEventRecord untouched = Record(2, 9, 0x1000);
  const tbport::ToolboxEventRecord before = untouched;
  copy.GetEventRecord(untouched);
  EXPECT_EQ(untouched, before);
  int32_t x = 0;
  int32_t y = 0;
  copy.Get(&x, &y);
  EXPECT_EQ(x, 290);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(copy.GetEventX(), 300);
  EXPECT_TRUE(copy.IsShift());
}

TEST(VEventStateTest, TheLiveStateReadsTheTimeline) {
  PaneHarness h;
  h.input.AdvanceClock(42);
  standin::InputState state;
  state.mouseX = 300;
  state.mouseY = 200;
  // The right button reads as control and the Ctrl key as command. Shift is left unset as the one
  // modifier that must stay false.
  state.rightButton = true;
  state.control = true;
  state.alt = true;
  h.input.SetState(state);
  h.input.Hold(1);
  const VEventState event;
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(event.GetEventY(), 200);
  EXPECT_EQ(event.GetWhen(), 42u);
  EXPECT_TRUE(event.IsControl()) << "the right button";
  EXPECT_TRUE(event.IsCommand()) << "Ctrl";
  EXPECT_TRUE(event.IsOption()) << "Alt";
  EXPECT_FALSE(event.IsShift());
  EXPECT_FALSE(event.HasEventRecord());
}

TEST(VEventStateTest, ClicksCountAgainstTheLastOne) {
  PaneHarness h;
  struct Case {
    const char* name;
    uint32_t tick;
    int32_t x;
    int32_t y;
    bool buttonUp;
    int16_t count;
  };
  // Each row depends on the rows before it. The click at 20 counts 3 because it is measured from
  // the click at 10, not from the button-up at 15. The click at 60 comes 30 ticks after the one at
  // 30, which is already too late; the one at 61 is 2 pixels away after 1 tick, so it counts 2.
  const Case kCases[] = {
      {"first", 0, 50, 50, false, 1},
      {"second within the interval", 10, 50, 50, false, 2},
      {"a button-up answers 0", 15, 90, 90, true, 0},
      {"third: the button-up reset nothing", 20, 50, 50, false, 3},
      {"three pixels off restarts", 30, 53, 50, false, 1},
      {"the full interval restarts", 60, 53, 50, false, 1},
      {"two down still continues", 61, 53, 52, false, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Ticks in the table are absolute, so the clock moves by the difference. They must not go down
    // from row to row, as the subtraction is unsigned.
    h.input.AdvanceClock(c.tick - gEnvironment->ElapsedTicks());
    VEventState event(c.x, c.y, gEnvironment->ElapsedTicks(), c.buttonUp, false, false, false,
                      false, 0, 0);
    event.CountClicks();
    EXPECT_EQ(event.GetClickCount(), c.count);
    EXPECT_EQ(event.IsDoubleClick(), c.count > 1);
    EXPECT_EQ(event.IsTripleClick(), c.count > 2);
  }
}

// Keeps a copy of the last click it got.
class ClickedPane : public VPane {
 public:
  ClickedPane(VContainerPane* parent, const VRectShape& frame) : VPane(parent, &frame) {}
  bool MouseDown(VEventState& event) override {
    event.Get(&x, &y);
    shift = event.IsShift();
    command = event.IsCommand();
    count = event.GetClickCount();
    hadRecord = event.HasEventRecord();
    return true;
  }
  int32_t x = -1;
  int32_t y = -1;
  bool shift = false;
  bool command = false;
  int16_t count = -1;
  bool hadRecord = false;
};

TEST(VEventStateTest, ScriptedClicksArriveInThePanesCoordinates) {
  PaneHarness h;
  // The frame lies off the window's corner, so the handler sees (3, 4) only if the point arrives
  // in the pane's own coordinates.
  ClickedPane pane(&h.Window(), VRectShape(30, 40, 50, 50));
  struct Case {
    const char* name;
    pane_testing::ClickOptions options;
    int16_t count;
  };
  // The explicit event brings its click count of 2 to the handler; the one from a record arrives
  // with 0, as its clicks have not been counted.
  const Case kCases[] = {
      {"explicit state", {true, false, 2, false}, 2},
      {"from an event record", {true, true, 1, true}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(h.Click(pane, 3, 4, c.options));
    EXPECT_EQ(pane.x, 3);
    EXPECT_EQ(pane.y, 4);
    EXPECT_EQ(pane.shift, c.options.shift);
    EXPECT_EQ(pane.command, c.options.ctrl);
    EXPECT_EQ(pane.count, c.count);
    EXPECT_EQ(pane.hadRecord, c.options.fromRecord);
  }
}

}  // namespace

}  // namespace vevent_state_test
