#include "platform/tbport/Events.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Timeline.h"
#include "platform/win32/Time.h"

namespace tbport {
namespace {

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

}  // namespace
}  // namespace tbport
