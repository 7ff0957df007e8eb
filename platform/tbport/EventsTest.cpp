/*
 * Exercises the record layout, the double-click interval, the button queries, the event queue and
 * the background pass. Input comes from a scripted timeline installed for a scope, and one step is
 * used up per button query or background pass. Clock, queue, focus and the recorded messages are
 * shared between tests, so the tests that change them put them back.
 */
#include "platform/tbport/Events.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Timeline.h"
#include "platform/win32/Capture.h"
#include "platform/win32/Input.h"
#include "platform/win32/InputMessages.h"
#include "platform/win32/Time.h"
#include "platform/win32/Windows.h"

namespace tbport {
namespace {

// The image is written by hand with differing bytes, so a swapped byte order or a shifted offset
// shows up as a wrong value.
TEST(ToolboxEventRecordTest, FieldsSitAtTheirOffsetsInTheMachinesOrder) {
  // what 39, message 0x1234FF88, when 0x00010203, where v -2, h 300,
  // modifiers 0x1100.
  const uint8_t kImage[ToolboxEventRecord::kSize] = {
      0x27, 0x00,              // what
      0x88, 0xFF, 0x34, 0x12,  // message
      0x03, 0x02, 0x01, 0x00,  // when
      0xFE, 0xFF,              // where v
      0x2C, 0x01,              // where h
      0x00, 0x11,              // modifiers
  };
  const ToolboxEventRecord read(kImage);
  EXPECT_EQ(read.What(), kMouseWheelEvent);
  EXPECT_EQ(read.Message(), 0x1234FF88);
  // The low half is 0xFF88, or 65416, which as a signed 16-bit number is 65416 - 65536 = -120.
  EXPECT_EQ(static_cast<int16_t>(read.Message() & 0xFFFF), -120);
  EXPECT_EQ(read.When(), 0x00010203u);
  EXPECT_EQ(read.WhereV(), -2);
  EXPECT_EQ(read.WhereH(), 300);
  EXPECT_EQ(read.Modifiers(), kCommandKey | kControlKey);

  ToolboxEventRecord written;
  written.SetWhat(kMouseWheelEvent);
  written.SetMessage(0x1234FF88);
  written.SetWhen(0x00010203u);
  written.SetWhereV(-2);
  written.SetWhereH(300);
  written.SetModifiers(kCommandKey | kControlKey);
  // Comparing raw bytes matters here: a getter and setter sharing the same wrong offset would
  // still agree with each other.
  EXPECT_EQ(std::vector<uint8_t>(written.Bytes(), written.Bytes() + ToolboxEventRecord::kSize),
            std::vector<uint8_t>(kImage, kImage + ToolboxEventRecord::kSize));
  EXPECT_EQ(written, read);
  EXPECT_EQ(ToolboxEventRecord().What(), kNullEvent);
}

TEST(ToolboxEventsTest, TheDoubleClickIntervalIsThirtyTicksUntilSet) {
  EXPECT_EQ(GetDblTime(), 30u);
  hooks::SetDoubleClickTime(12);
  EXPECT_EQ(GetDblTime(), 12u);
  hooks::ResetEvents();
  EXPECT_EQ(GetDblTime(), 30u);
}

TEST(ToolboxEventsTest, ButtonQueriesTakeOneStepOfTheTimelineEach) {
  w32::hooks::SetTickCount(0);
  standin::Timeline timeline;
  {
    const standin::ScopedTimeline installed(timeline);
    // Press, hold and release make three steps for four queries, so the last one asks after the
    // script has run out.
    timeline.Press(10, 10).Hold(1).Release();
    struct Case {
      const char* query;
      bool (*ask)();
      bool down;
    };
    const Case kCases[] = {
        {"Button at the press", Button, true},
        {"StillDown while held", StillDown, true},
        {"Button at the release", Button, false},
        {"StillDown after the script", StillDown, false},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.query);
      EXPECT_EQ(c.ask(), c.down);
    }
    EXPECT_EQ(timeline.PendingSteps(), 0u);
  }
  w32::hooks::ResetClock();
}

// --- The event queue and background work ---

ToolboxEventRecord EventOf(int16_t what, int32_t message) {
  ToolboxEventRecord event;
  event.SetWhat(what);
  event.SetMessage(message);
  return event;
}

TEST(ToolboxEventQueueTest, FlushTakesTheMaskedKindsAndLeavesTheRestInOrder) {
  hooks::ResetEvents();
  const int16_t kPosted[] = {kMouseDownEvent, kUpdateEvent, kKeyDownEvent,
                             kMouseUpEvent,   kKeyUpEvent,  kActivateEvent};
  // The message is ten times the kind, 60 for the update event, so a record can be recognised by
  // more than its kind.
  for (int16_t what : kPosted) PostEvent(EventOf(what, what * 10));
  FlushEvents(kMouseDownMask | kKeyDownMask | kKeyUpMask);
  // Kinds 1, 3 and 4 give 2 + 8 + 16 = 26.
  EXPECT_EQ(kMouseDownMask | kKeyDownMask | kKeyUpMask, 26);

  ToolboxEventRecord event;
  EXPECT_FALSE(GetNextEvent(kMouseDownMask, &event));
  EXPECT_EQ(event, ToolboxEventRecord()) << "a null event when none passes";
  // The queue now holds update, mouse up, activate. The update at the front doesn't pass and is
  // skipped without being removed, and mouse up wins over activate by age, not by its place in the
  // mask.
  ASSERT_TRUE(GetNextEvent(kActivateMask | kMouseUpMask, &event));
  EXPECT_EQ(event.What(), kMouseUpEvent) << "the oldest that passes";
  ASSERT_TRUE(GetNextEvent(kEveryEvent, &event));
  EXPECT_EQ(event, EventOf(kUpdateEvent, kUpdateEvent * 10));
  ASSERT_TRUE(GetNextEvent(kEveryEvent, &event));
  EXPECT_EQ(event.What(), kActivateEvent);
  EXPECT_FALSE(GetNextEvent(kEveryEvent, &event));

  PostEvent(EventOf(kKeyDownEvent, 1));
  hooks::ResetEvents();
  EXPECT_TRUE(hooks::QueuedEvents().empty());
}

// Global because a window procedure is a plain function and can't capture a local list.
std::vector<w32::UINT> gMessages;

w32::LRESULT Recording(w32::HWND, w32::UINT message, w32::WPARAM, w32::LPARAM) {
  gMessages.push_back(message);
  return 0;
}

TEST(ToolboxEventQueueTest, BackgroundWorkTakesOneStepAndDispatchesWhatItPosted) {
  w32::hooks::SetTickCount(0);
  gMessages.clear();
  const w32::HWND window = w32::CreateWindowExA(0, "Test", "", w32::WS_POPUP | w32::WS_VISIBLE,
                                                0, 0, 50, 50, 0, 0, 0, nullptr);
  w32::SetWindowLongPtrA(window, w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(&Recording));
  // Keyboard messages go to the window with the focus, while the press at (10, 10) falls inside
  // the 50 by 50 window.
  w32::SetFocus(window);
  BackgroundWork();  // no timeline: the clock stays, nothing is sent
  EXPECT_EQ(w32::GetTickCount(), 0u);
  EXPECT_TRUE(gMessages.empty());
  {
    standin::Timeline timeline;
    const standin::ScopedTimeline installed(timeline);
    timeline.Press(10, 10).Stroke(w32::VK_RETURN).Release();
    const std::vector<std::vector<w32::UINT>> kPasses = {
        {w32::WM_LBUTTONDOWN},
        {w32::WM_KEYDOWN, w32::WM_KEYUP},
        {w32::WM_LBUTTONUP},
        {},
    };
    // One per scripted step: press, stroke, release. A stroke is a single step although it sends
    // both key down and key up. The count runs 2, 1, 0, 0 over the four passes.
    size_t pending = 3;
    for (const auto& expected : kPasses) {
      gMessages.clear();
      BackgroundWork();
      EXPECT_EQ(gMessages, expected);
      // The last pass finds the script used up, and an unsigned 0 would wrap round if decremented.
      if (pending > 0) --pending;
      EXPECT_EQ(timeline.PendingSteps(), pending);
    }
    // The fourth pass counts too: with a timeline installed the clock moves even when no step is
    // left, unlike the pass before it was installed.
    EXPECT_EQ(w32::GetTickCount(), standin::AdvanceTickCount(0, 4)) << "one tick per pass";
  }
  w32::DestroyWindow(window);
  w32::hooks::ResetCaptureAndFocus();
  w32::hooks::ResetClock();
  gMessages.clear();
}

}  // namespace
}  // namespace tbport
