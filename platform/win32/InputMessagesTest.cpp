/*
 * Plays scripted timeline steps against two overlapping windows and compares every message that
 * reaches their procedures with an expected list. The recording procedure appends to a global
 * list, which Play clears, fills by taking one step and dispatching, and returns as a copy. The
 * tests cover capture and focus bookkeeping, the routing of mouse, key and posted messages,
 * deactivation, repeated painting, and the packing of signed points.
 */
#include "platform/win32/InputMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Timeline.h"
#include "platform/win32/Capture.h"
#include "platform/win32/Input.h"
#include "platform/win32/Time.h"

namespace input_messages_test {

namespace {

using standin::Timeline;

struct Received {
  w32::HWND window = 0;
  w32::UINT message = 0;
  w32::WPARAM wParam = 0;
  w32::LPARAM lParam = 0;
  // The defaulted comparison covers all four fields, which lets whole lists be compared with
  // EXPECT_EQ.
  friend bool operator==(const Received&, const Received&) = default;
};

// Global because a window procedure is a plain function with no access to the fixture.
std::vector<Received> gReceived;

w32::LRESULT Recording(w32::HWND window, w32::UINT message, w32::WPARAM wParam,
                       w32::LPARAM lParam) {
  gReceived.push_back({window, message, wParam, lParam});
  return 0;
}

std::string Describe(const std::vector<Received>& messages) {
  std::string text;
  for (const Received& r : messages) {
    text += "(" + std::to_string(r.window) + ", 0x" + std::to_string(r.message) + ", " +
            std::to_string(r.wParam) + ", " + std::to_string(r.lParam) + ") ";
  }
  return text;
}

// Two top-level windows that overlap, on a timeline of their own, with a
// procedure that records what reaches them:
//   back:  a plain border, frame (10, 10)-(112, 92), client (11, 11) 100 x 80;
//   front: a caption, frame (80, 50)-(186, 151), client (83, 72) 100 x 76.
// Capture, focus and the clock are put back at the end.
class InputMessagesTest : public ::testing::Test {
 protected:
  InputMessagesTest() {
    w32::hooks::SetTickCount(0);
    back_ = Make(w32::WS_POPUP | w32::WS_BORDER, 10, 10, 102, 82);
    // Created second, so it lies in front of the back window where the two overlap.
    front_ = Make(w32::WS_POPUP | w32::WS_CAPTION, 80, 50, 106, 101);
    gReceived.clear();
  }
  ~InputMessagesTest() override {
    w32::DestroyWindow(front_);
    w32::DestroyWindow(back_);
    w32::hooks::ResetCaptureAndFocus();
    w32::hooks::ResetClock();
    gReceived.clear();
  }

  static w32::HWND Make(w32::DWORD style, int32_t x, int32_t y, int32_t width, int32_t height) {
    const w32::HWND window =
        w32::CreateWindowExA(0, "Test", "", style | w32::WS_VISIBLE, x, y, width, height, 0, 0, 0,
                             nullptr);
    // The recording procedure is put in after creation, so messages sent while the window is being
    // created are not recorded.
    w32::SetWindowLongPtrA(window, w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(&Recording));
    // A new window's client area starts unmarked here: only the paint test
    // wants an update region.
    w32::ValidateRect(window, nullptr);
    return window;
  }

  /// Takes the step, then dispatches what it posted.
  std::vector<Received> Play() {
    gReceived.clear();
    // Takes at most one step, so a script of several steps needs several calls. With no step
    // pending, the dispatch still runs its paint pass.
    standin::AdvanceInput();
    w32::DispatchTimelineMessages();
    return gReceived;
  }

  // Must be declared before installed_, which refers to it: members are built in this order and
  // destroyed in reverse, so the timeline outlives its installation.
  Timeline timeline_;
  standin::ScopedTimeline installed_{timeline_};
  w32::HWND back_ = 0;
  w32::HWND front_ = 0;
};

TEST_F(InputMessagesTest, CaptureAndFocusAnswerThePreviousWindowAndEndWithTheirWindow) {
  EXPECT_EQ(w32::SetCapture(back_), 0u);
  EXPECT_EQ(w32::SetCapture(front_), back_);
  EXPECT_EQ(w32::GetCapture(), front_);
  // A refused capture answers 0, the same as a capture with no previous holder, so GetCapture is
  // asked next to tell the two apart.
  EXPECT_EQ(w32::SetCapture(0x7FFFFF), 0u) << "no such window";
  EXPECT_EQ(w32::GetCapture(), front_);
  EXPECT_TRUE(w32::ReleaseCapture());
  EXPECT_EQ(w32::GetCapture(), 0u);

  EXPECT_EQ(w32::SetFocus(front_), 0u);
  EXPECT_EQ(w32::SetFocus(0x7FFFFF), 0u);
  EXPECT_EQ(w32::GetFocus(), front_) << "a refused focus leaves it where it was";
  EXPECT_EQ(w32::SetFocus(back_), front_);

  // A third window is used because the fixture's destructor still needs the other two.
  const w32::HWND gone = Make(w32::WS_POPUP, 0, 0, 10, 10);
  w32::SetCapture(gone);
  w32::SetFocus(gone);
  w32::DestroyWindow(gone);
  EXPECT_EQ(w32::GetCapture(), 0u) << "a destroyed window holds nothing";
  EXPECT_EQ(w32::GetFocus(), 0u);
}

TEST_F(InputMessagesTest, EachStepsMessagesReachTheWindowWindowsWouldPick) {
  using W = w32::WPARAM;
  auto at = [](int32_t x, int32_t y) { return w32::MakePointParam(x, y); };
  // Key-up forms carry the previous-state and transition bits.
  const w32::LPARAM kUp = 1 | w32::LPARAM{1} << 30 | w32::LPARAM{1} << 31;
  struct Case {
    const char* what;
    std::function<void(Timeline&)> step;
    w32::HWND capture;
    w32::HWND focus;
    std::vector<Received> expected;
  };
  const w32::HWND b = back_;
  const w32::HWND f = front_;
  // The cases run in order on one timeline, and a button left down by one case is released at the
  // start of a later one. Client points are the screen point less the client origin: (20, 30) is
  // (9, 19) in the back window at (11, 11), and (100, 100) is (17, 28) in the front one at (83,
  // 72). Under the front window's capture, (20, 30) becomes (-63, -42).
  const Case kCases[] = {
      {"a press in the back client area", [](Timeline& t) { t.Press(20, 30); }, 0, 0,
       {{b, w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, at(9, 19)}}},
      {"its release", [](Timeline& t) { t.Release(); }, 0, 0,
       {{b, w32::WM_LBUTTONUP, 0, at(9, 19)}}},
      {"the front window covers the back one", [](Timeline& t) { t.Press(100, 100); }, 0, 0,
       {{f, w32::WM_LBUTTONDOWN, w32::MK_LBUTTON, at(17, 28)}}},
      {"on the back window's border", [](Timeline& t) { t.Release().Press(10, 40); }, 0, 0,
       {{f, w32::WM_LBUTTONUP, 0, at(17, 28)},
        {b, w32::WM_NCLBUTTONDOWN, w32::HTBORDER, at(10, 40)}}},
      {"on the front window's caption", [](Timeline& t) { t.Release().Press(120, 60); }, 0, 0,
       {{b, w32::WM_NCLBUTTONUP, w32::HTBORDER, at(10, 40)},
        {f, w32::WM_NCLBUTTONDOWN, w32::HTCAPTION, at(120, 60)}}},
      {"the capture takes it wherever it is", [](Timeline& t) { t.Release().Press(20, 30); }, f, 0,
       {{f, w32::WM_LBUTTONUP, 0, at(37, -12)}, {f, w32::WM_LBUTTONDOWN, w32::MK_LBUTTON,
                                                at(-63, -42)}}},
      {"a press on no window goes nowhere", [](Timeline& t) { t.Release().Press(400, 400); }, 0, 0,
       {{b, w32::WM_LBUTTONUP, 0, at(9, 19)}}},
      {"the right button", [](Timeline& t) {
         // This release belongs to the press at (400, 400), which is over no window, so it adds
         // nothing to the expected list.
         t.Release().MoveTo(30, 20).Key(Timeline::kRightButton, true);
       }, 0, 0,
       {{b, w32::WM_RBUTTONDOWN, w32::MK_RBUTTON, at(19, 9)}}},
      {"the middle button in the frame",
       [](Timeline& t) {
         // The right button goes up before the mouse moves, so its message still carries (19, 9).
         // At x = 111 the point is just past the client area, which ends at 111, and still inside
         // the frame, which ends at 112.
         t.Key(Timeline::kRightButton, false).MoveTo(111, 20).Key(Timeline::kMiddleButton, true);
       },
       0, 0,
       {{b, w32::WM_RBUTTONUP, 0, at(19, 9)},
        {b, w32::WM_NCMBUTTONDOWN, w32::HTBORDER, at(111, 20)}}},
      {"a typed key goes to the focus", [](Timeline& t) { t.Stroke(w32::VK_DOWN); }, 0, b,
       {{b, w32::WM_KEYDOWN, W(w32::VK_DOWN), 1}, {b, w32::WM_KEYUP, W(w32::VK_DOWN), kUp}}},
      {"a character", [](Timeline& t) { t.Char('d'); }, 0, f, {{f, w32::WM_CHAR, W('d'), 1}}},
      {"the input method's key, on request",
       [](Timeline& t) { t.KeyMessage(Timeline::kImeKeyDownMessage, w32::VK_RETURN); }, 0, f,
       {{f, w32::WM_IME_KEYDOWN, W(w32::VK_RETURN), 1}}},
      {"system keys", [](Timeline& t) {
         // The down form carries only the repeat count, while the up form gets the same two extra
         // bits as an ordinary key-up.
         t.KeyMessage(Timeline::kSysKeyDownMessage, w32::VK_MENU)
             .KeyMessage(Timeline::kSysKeyUpMessage, w32::VK_MENU);
       }, 0, f,
       {{f, w32::WM_SYSKEYDOWN, W(w32::VK_MENU), 1}, {f, w32::WM_SYSKEYUP, W(w32::VK_MENU), kUp}}},
      {"keys without a focus go nowhere", [](Timeline& t) { t.Stroke(w32::VK_ESCAPE); }, 0, 0, {}},
      {"a message to a window, focus or not",
       [b](Timeline& t) { t.PostTo(b, w32::WM_ACTIVATE, w32::WA_INACTIVE, 0); }, 0, f,
       {{b, w32::WM_ACTIVATE, w32::WA_INACTIVE, 0}}},
      {"a message to a window that went", [](Timeline& t) { t.PostTo(0x7FFFFF, 1, 2, 3); }, 0, 0,
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // This only queues the steps; capture and focus are set below, before any of them is played.
    c.step(timeline_);
    if (c.capture) {
      w32::SetCapture(c.capture);
    } else {
      // Drops the capture left by an earlier case, which would otherwise take the button messages
      // of this one.
      w32::ReleaseCapture();
    }
    // A focus of 0 takes the focus away, which the case without a focus relies on since the cases
    // before it set one.
    w32::SetFocus(c.focus);
    std::vector<Received> received;
    while (timeline_.PendingSteps() > 0) {
      const std::vector<Received> step = Play();
      // Play clears the global list each time, so the messages of every step are gathered here.
      received.insert(received.end(), step.begin(), step.end());
    }
    // The whole list is compared, so a stray WM_PAINT would fail the case; that is why Make
    // validates each new window.
    EXPECT_EQ(received, c.expected) << Describe(received) << "\n" << timeline_.Trace();
  }
}

TEST_F(InputMessagesTest, DeactivationTellsEveryTopLevelWindowAndTheActiveOne) {
  // The focus is on the window behind, which shows that the active window follows the focus and
  // not the front-to-back order.
  w32::SetFocus(back_);
  timeline_.DeactivateApp();
  const std::vector<Received> received = Play();
  // The front window is the newer, so it hears first.
  const std::vector<Received> expected = {
      {front_, w32::WM_ACTIVATEAPP, 0, 0},
      {back_, w32::WM_ACTIVATEAPP, 0, 0},
      {back_, w32::WM_ACTIVATE, w32::WA_INACTIVE, 0},
  };
  EXPECT_EQ(received, expected) << Describe(received);
  EXPECT_EQ(w32::GetFocus(), back_) << "the stand-in keeps the focus where it was";
}

TEST_F(InputMessagesTest, WindowsWithAnUpdateRegionGetPaintOnEveryDispatch) {
  const w32::RECT part{5, 5, 10, 10};
  w32::InvalidateRect(back_, &part, 0);
  const w32::HWND hidden = Make(w32::WS_POPUP, 0, 0, 10, 10);
  // Hidden but with an update region, this window must be passed over by the paint pass.
  w32::ShowWindow(hidden, w32::SW_HIDE);
  w32::InvalidateRect(hidden, nullptr, 0);
  const std::vector<Received> kPaintBack = {{back_, w32::WM_PAINT, 0, 0}};
  EXPECT_EQ(Play(), kPaintBack);
  // The recording procedure returns without validating, so the region is still there for the
  // second dispatch.
  EXPECT_EQ(Play(), kPaintBack) << "nothing validated the region";
  w32::ValidateRect(back_, nullptr);
  EXPECT_TRUE(Play().empty());
  // The fixture destroys only its own two windows, so this one has to go here.
  w32::DestroyWindow(hidden);
}

TEST_F(InputMessagesTest, APointParamKeepsNegativeCoordinates) {
  // Both values are negative, so this fails if packing lets the sign of x spill into y or if
  // unpacking does not restore the sign.
  const w32::POINT point = w32::PointOfParam(w32::MakePointParam(-63, -42));
  EXPECT_EQ(point.x, -63);
  EXPECT_EQ(point.y, -42);
}

}  // namespace

}  // namespace input_messages_test
