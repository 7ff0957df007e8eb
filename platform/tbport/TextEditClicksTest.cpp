/*
 * Drives Click and checks the selection, the number of call-back passes and the scripted steps
 * left over. The drag tests install a timeline of presses, moves and releases before they call
 * Click, which uses up the steps as it tracks the button. The call-back is a plain function
 * without a context argument, so it shares the global gLog with the tests, and the fixture clears
 * that log around each test.
 */
#include <string>

#include "platform/core/Timeline.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditTestSupport.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Time.h"

namespace tbport {

namespace text_edit_clicks_test {
namespace {

using testing::FontProbe;
using testing::kApplicationFace;
using testing::kDefaultSize;
using testing::TextEditFixture;

// The click-loop call-back's view of the world: plain functions, as the
// record takes them.
struct LoopLog {
  int32_t calls = 0;
  int32_t answerFalseAt = 0;  // 0: always true
  // The record the call-back disposes of; 0 for none.
  ToolboxTextEdit disposeAt = 0;
  std::vector<std::pair<int16_t, int16_t>> selections;
};
LoopLog gLog;

// Logs the selection before it disposes, because Record answers null afterwards. With
// answerFalseAt 2 the first call answers true and the second false.
bool CountingLoop(ToolboxTextEdit record) {
  ++gLog.calls;
  gLog.selections.emplace_back(Record(record)->selStart, Record(record)->selEnd);
  if (gLog.disposeAt == record) DisposeRecord(record);
  return gLog.answerFalseAt == 0 || gLog.calls < gLog.answerFalseAt;
}

/// The canvas port is no window: its coordinates are the screen's, so the
/// timeline's mouse lands where the record sees it.
class TextEditClicksTest : public TextEditFixture {
 protected:
  void SetUp() override {
    TextEditFixture::SetUp();
    w32::hooks::SetTickCount(0);
    gLog = LoopLog();
  }
  void TearDown() override {
    gLog = LoopLog();
    w32::hooks::ResetClock();
    TextEditFixture::TearDown();
  }

  // Lines "Hello\r" (0), "World\r" (6), "Again" (12) from (10, 10).
  const std::string text_ = "Hello\rWorld\rAgain";
  FontProbe font_{kApplicationFace, kDefaultSize};
  // A vertical position 2 pixels below the line's top, so that it falls inside the line and not on
  // its edge.
  int16_t Line(int32_t line) const { return static_cast<int16_t>(10 + line * font_.LineHeight() + 2); }
  // The x just after the given text, which must be the beginning of its line, as the measuring
  // starts at the left edge, 10.
  int16_t X(const char* before) const { return static_cast<int16_t>(10 + font_.Extent(before)); }
};

TEST_F(TextEditClicksTest, AClickPlacesTheCaretAndShiftExtendsFromTheAnchor) {
  const ToolboxTextEdit record = Make(false);
  ASSERT_TRUE(Set(record, text_));
  struct Case {
    const char* what;
    ToolboxPoint point;
    bool extend;
    int16_t selStart, selEnd;
  };
  // The cases run in order on one record, each going on from the anchor and selection the last one
  // left. The click sets the anchor 8 (line start 6 plus 2), the three extensions keep 8 as one
  // end, and the last click moves the anchor to 4.
  const Case kCases[] = {
      {"a click in the second line", {Line(1), X("Wo")}, false, 8, 8},
      {"shift further on", {Line(2), X("Ag")}, true, 8, 14},
      {"shift before the anchor", {Line(0), X("H")}, true, 1, 8},
      {"shift back past it again", {Line(1), X("Worl")}, true, 8, 10},
      {"a plain click collapses", {Line(0), X("Hell")}, false, 4, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Click(record, c.point, c.extend);
    EXPECT_EQ(Record(record)->selStart, c.selStart);
    EXPECT_EQ(Record(record)->selEnd, c.selEnd);
  }
}

TEST_F(TextEditClicksTest, ADragSelectsFromThePressToTheMouse) {
  const ToolboxTextEdit record = Make(false);
  ASSERT_TRUE(Set(record, text_));
  SetClickLoop(record, CountingLoop);
  standin::Timeline timeline;
  const standin::ScopedTimeline installed(timeline);
  // To the end of line 2 (just left of its CR) in three steps.
  timeline.Press(5, 5).MoveTo(X("World") + 1, Line(1), 3).Release();
  // The point lies above and left of the text and gives offset 0. The drag ends behind "World" at
  // 6 + 5 = 11, before the CR.
  Click(record, ToolboxPoint{5, 5}, false);
  EXPECT_EQ(Record(record)->selStart, 0);
  EXPECT_EQ(Record(record)->selEnd, 11);
  EXPECT_EQ(timeline.PendingSteps(), 0u) << timeline.Trace();
  // One call per pass while the button was down: the press and three moves.
  EXPECT_EQ(gLog.calls, 4);
}

TEST_F(TextEditClicksTest, TheCallBackEndsTheTrackingByAnsweringFalse) {
  const ToolboxTextEdit record = Make(false);
  ASSERT_TRUE(Set(record, text_));
  SetClickLoop(record, CountingLoop);
  gLog.answerFalseAt = 2;
  standin::Timeline timeline;
  const standin::ScopedTimeline installed(timeline);
  // The timeline takes x first, while ToolboxPoint takes the vertical coordinate first, so the
  // arguments look swapped against the Click below. Of the four steps the press and the first move
  // are used; the second move and the release stay pending.
  timeline.Press(X("He"), Line(0)).MoveTo(X("Ag"), Line(2)).MoveTo(X("A"), Line(2)).Release();
  Click(record, ToolboxPoint{Line(0), X("He")}, false);
  EXPECT_EQ(gLog.calls, 2);
  // The second pass's mouse was never followed.
  EXPECT_EQ(Record(record)->selStart, 2);
  EXPECT_EQ(Record(record)->selEnd, 2);
  EXPECT_EQ(timeline.PendingSteps(), 2u);

  // Without a call-back the drag follows the mouse to the release.
  SetClickLoop(record, nullptr);
  standin::Timeline again;
  const standin::ScopedTimeline installedAgain(again);
  again.Press(X("He"), Line(0)).MoveTo(X("Ag"), Line(2)).Release();
  Click(record, ToolboxPoint{Line(0), X("He")}, false);
  EXPECT_EQ(Record(record)->selStart, 2);
  EXPECT_EQ(Record(record)->selEnd, 14);
  // Still 2 from the first drag: the removed call-back was not called again.
  EXPECT_EQ(gLog.calls, 2);
}

TEST_F(TextEditClicksTest, OnAWindowTheMouseIsFollowedInTheWindowsCoordinates) {
  const ToolboxWindow window = NewWindow({100, 100, 300, 400}, "", true, kDocumentWindow, 0);
  ASSERT_NE(window, 0u);
  SetPort(window);
  // Made while the window is the current port, so the record keeps the window as its port after
  // the current port changes below.
  const ToolboxTextEdit record = NewPlainRecord({10, 10, 110, 230}, {10, 10, 110, 230});
  ASSERT_TRUE(Set(record, text_));
  // Tracking leaves the current port as it found it.
  SetPort(port_);
  {
    standin::Timeline timeline;
    const standin::ScopedTimeline installed(timeline);
    // The mouse is scripted in screen coordinates and the window starts at (100, 100), hence the
    // added 100; the point given to Click is in the port's coordinates.
    timeline.Press(100 + X("He"), 100 + Line(0)).MoveTo(100 + X("Ag"), 100 + Line(2), 2).Release();
    Click(record, ToolboxPoint{Line(0), X("He")}, false);
  }
  EXPECT_EQ(Record(record)->selStart, 2);
  EXPECT_EQ(Record(record)->selEnd, 14);
  EXPECT_EQ(GetPort(), port_);
  DisposeRecord(record);
  DisposeWindow(window);
}

TEST_F(TextEditClicksTest, ACallBackThatEndsTheRecordEndsTheTracking) {
  const ToolboxTextEdit record = NewPlainRecord({10, 10, 110, 230}, {10, 10, 110, 230});
  ASSERT_TRUE(Set(record, text_));
  SetClickLoop(record, CountingLoop);
  // answerFalseAt stays 0, so the call-back answers true even after disposing. The tracking ends
  // because Click looks the record up again and finds none.
  gLog.disposeAt = record;
  standin::Timeline timeline;
  const standin::ScopedTimeline installed(timeline);
  // The button is held on after the press, so a count of one call shows that the tracking stopped
  // at once and not at the release.
  timeline.Press(X("He"), Line(0)).Hold(3).Release();
  Click(record, ToolboxPoint{Line(0), X("He")}, false);
  EXPECT_EQ(gLog.calls, 1);
  EXPECT_EQ(Record(record), nullptr);
}

}  // namespace

}  // namespace text_edit_clicks_test
}  // namespace tbport
