#include "panes/VPopupList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/looks/VLook.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/PopupListTestSupportPrivate.h"
#include "panes/VPaneGuard.h"
#include "platform/tbport/Events.h"
#include "platform/win32/Capture.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Input.h"
#include "platform/win32/InputMessages.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/RecordingLook.h"

namespace vpopup_list_loop_test {

namespace {

using namespace popup_testing;

/// A key typed while the list is open: its key messages to the focus window.
void KeyPress(standin::Timeline& input, int32_t virtualKey) { input.Stroke(virtualKey); }

/// Runs `hook` on the host's next -144, while the loop yields.
void AtNextYield(standin::StandInHost& host, std::function<void()> hook) {
  host.Processes().RunOnNextYield(std::move(hook));
}

constexpr int32_t kMainClientWidth = 800;
constexpr int32_t kMainClientHeight = 600;

/// A world with the stand-in host behind the bridge, whose main window has
/// a client area of 800 x 600.
struct LoopWorld : PopupWorld {
  LoopWorld() : host(h.HostWithMainWindow(kMainClientWidth, kMainClientHeight)) {
    const w32::HWND main = TestPopupList::MainHwnd();
    w32::RECT client{};
    w32::GetClientRect(main, &client);
    EXPECT_EQ(client.right - client.left, kMainClientWidth);
    EXPECT_EQ(client.bottom - client.top, kMainClientHeight);
  }

  /// A list whose top-window origin is (x, y).
  TestPopupList* MakeListAt(int32_t x, int32_t y, int32_t width = 120) {
    return MakeList(x, y - w32::GetSystemMetrics(w32::SM_CYCAPTION), width, 20);
  }

  /// Opens the list by a click on its arrow; the loop runs before it returns.
  void ClickArrow(TestPopupList& list) {
    VRectShape arrow;
    list.GetArrowRect(&arrow);
    h.Click(list, arrow.GetLeft() + 2, arrow.GetTop() + 2);
  }

  /// The screen point of a point of the main window's client area.
  static w32::POINT OnScreen(int32_t x, int32_t y) {
    w32::POINT point{x, y};
    w32::ClientToScreen(TestPopupList::MainHwnd(), &point);
    return point;
  }

  /// The selectors of the host's log among those the loop makes.
  std::vector<int32_t> LoopCalls() const {
    std::vector<int32_t> selectors;
    for (const auto& call : host.Calls()) {
      if (call.selector == -357 || call.selector == -418 || call.selector == -143 ||
          call.selector == -144) {
        selectors.push_back(call.selector);
      }
    }
    return selectors;
  }

  /// Everything the loop borrowed is back.
  void ExpectRestored() const { before.ExpectRestored(host); }

  standin::StandInHost& host;
  const LoopBaseline before;
};

// --- The scripted session ----------------------------------------------------------

TEST(VPopupListLoop, DownDownReturnAndEverythingBack) {
  LoopWorld w;
  TestPopupList* list = w.MakeListAt(100, 100);
  int32_t x = 0;
  int32_t y = 0;
  list->GetTopWindowOrigin(&x, &y);
  ASSERT_EQ(x, 100);
  ASSERT_EQ(y, 100);
  // A mouse-down that arrives while the list is open is not left for later.
  list->onKey = [](VKeyStroke&) {
    tbport::ToolboxEventRecord record;
    record.SetWhat(tbport::kMouseDownEvent);
    tbport::PostEvent(record);
  };
  // The first step goes to the loop's reading of the button.
  w.h.input.Wait(1);
  KeyPress(w.h.input, w32::VK_DOWN);
  KeyPress(w.h.input, w32::VK_DOWN);
  KeyPress(w.h.input, w32::VK_RETURN);
  pane_testing::ScopedRecordingLook look(w.h.Window());
  w.ClickArrow(*list);
  // The arrow shows pressed from the click until the button is found up.
  std::vector<int32_t> arrowStates;
  for (const auto& call : look.CallsOf(kElementDropDownArrow)) arrowStates.push_back(call.state);
  EXPECT_EQ(arrowStates, (std::vector<int32_t>{kStatePushed, kStateOff}));

  EXPECT_EQ(list->opens, 1);
  EXPECT_EQ(list->keys, (std::vector<int16_t>{kKeyCodeDownArrow, kKeyCodeDownArrow,
                                              kKeyCodeReturn}));
  EXPECT_EQ(list->endPopups, 1);
  EXPECT_FALSE(list->IsCancelled());
  EXPECT_FALSE(list->IsPopupOpen());
  // Placed below the control, in the main window's client area.
  const w32::POINT place = LoopWorld::OnScreen(102, 122);
  EXPECT_EQ(list->popupX, place.x);
  EXPECT_EQ(list->popupY, place.y);
  EXPECT_EQ(list->popupWidth, kListWidth);
  EXPECT_EQ(list->popupHeight, kListHeight);
  // The procedures were back before EndPopup, and stay so.
  EXPECT_EQ(list->mainProcAtEnd, w.before.mainProc);
  EXPECT_EQ(list->popupProcAtEnd, list->popupProcAtBuild);
  EXPECT_FALSE(w32::IsWindow(list->popupHwnd));
  EXPECT_EQ(list->GetPopupWindow(), nullptr);
  EXPECT_EQ(list->GetTrackPort(), nullptr);
  EXPECT_EQ(w.h.Window().PortsOut(), 0);
  w.ExpectRestored();

  // -357 (8), -418 (0) and -357 (0) make the window, then one -144/-143
  // pair per pass between the loop's -143 and -144.
  const std::vector<int32_t> calls = w.LoopCalls();
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ((std::vector<int32_t>(calls.begin(), calls.begin() + 4)),
            (std::vector<int32_t>{-357, -418, -357, -143}));
  for (size_t i = 4; i + 1 < calls.size(); i += 2) {
    EXPECT_EQ(calls[i], -144);
    EXPECT_EQ(calls[i + 1], -143);
  }
  EXPECT_EQ(calls.back(), -144);
  EXPECT_EQ(calls.size() % 2, 1u) << "a pass without its pair";
  std::vector<standin::HostCall> made;
  for (const auto& call : w.host.Calls()) {
    if (call.selector == -357 || call.selector == -418) made.push_back(call);
  }
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(static_cast<int16_t>(made[0].fields.at272), 8);
  EXPECT_EQ(made[1].fields.at8, 0);
  EXPECT_EQ(static_cast<int16_t>(made[2].fields.at272), 0);

  tbport::ToolboxEventRecord left;
  EXPECT_FALSE(tbport::GetNextEvent(tbport::kMouseDownMask, &left));
}

TEST(VPopupListLoop, ThePlacementTableThroughTheLoop) {
  struct Case {
    const char* name;
    int32_t x, y, width;
    int32_t listX, listY;
  };
  const Case kCases[] = {
      {"Below", 100, 100, 120, 102, 122},
      {"RightAligned", 740, 100, 50, 688, 122},
      {"Above", 100, 560, 120, 102, 488},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LoopWorld w;
    TestPopupList* list = w.MakeListAt(c.x, c.y, c.width);
    w.h.input.Wait(1);
    KeyPress(w.h.input, w32::VK_ESCAPE);
    w.ClickArrow(*list);
    const w32::POINT place = LoopWorld::OnScreen(c.listX, c.listY);
    EXPECT_EQ(list->popupX, place.x);
    EXPECT_EQ(list->popupY, place.y);
    // The width is asked for the client width, the height for the larger
    // room.
    EXPECT_EQ(list->widthAsked, (std::vector<int32_t>{kMainClientWidth}));
    EXPECT_EQ(list->heightAsked,
              (std::vector<int32_t>{PopupAvailableHeight(c.y, 20, kMainClientHeight, 19)}));
    EXPECT_TRUE(list->IsCancelled());
  }
}

// --- Cancel paths --------------------------------------------------------------------

TEST(VPopupListLoop, APressOutsideCancels) {
  LoopWorld w;
  TestPopupList* list = w.MakeListAt(100, 100);
  const w32::POINT outside = LoopWorld::OnScreen(400, 400);
  w.h.input.Wait(1).Press(outside.x, outside.y).Release();
  w.ClickArrow(*list);
  EXPECT_TRUE(list->IsCancelled());
  EXPECT_TRUE(list->keys.empty());
  EXPECT_EQ(list->endPopups, 1);
  w.ExpectRestored();
}

TEST(VPopupListLoop, DeactivationSendsEscape) {
  struct Case {
    const char* name;
    std::function<void(TestPopupList&)> deactivate;
  };
  const Case kCases[] = {
      {"Application",
       [](TestPopupList&) {
         w32::SendMessageA(TestPopupList::MainHwnd(), w32::WM_ACTIVATEAPP, 0, 0);
       }},
      {"PopupWindow",
       [](TestPopupList& list) {
         w32::SendMessageA(list.popupHwnd, w32::WM_ACTIVATE, w32::WA_INACTIVE, 0);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LoopWorld w;
    TestPopupList* list = w.MakeListAt(100, 100);
    AtNextYield(w.host, [&] { c.deactivate(*list); });
    w.ClickArrow(*list);
    EXPECT_EQ(list->keys, (std::vector<int16_t>{kKeyCodeEscape}));
    EXPECT_TRUE(list->IsCancelled());
    EXPECT_EQ(list->endPopups, 1);
    w.ExpectRestored();
  }
}

// From a focused list in the focused window: however the list closes, the
// window has the keyboard focus again and the list keeps the pane focus.
TEST(VPopupListLoop, TheFocusGoesBackWhereItWas) {
  struct Case {
    const char* name;
    std::function<void(standin::Timeline&)> close;
    bool cancelled;
  };
  const Case kCases[] = {
      {"Return", [](standin::Timeline& t) { KeyPress(t, w32::VK_RETURN); }, false},
      {"a press outside",
       [](standin::Timeline& t) {
         const w32::POINT outside = LoopWorld::OnScreen(400, 400);
         t.Press(outside.x, outside.y).Release();
       },
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LoopWorld w;
    TestPopupList* list = w.MakeListAt(100, 100);
    ASSERT_TRUE(list->RequestFocus());
    w32::SetFocus(w.h.Hwnd());
    ASSERT_EQ(w32::GetFocus(), w.h.Hwnd());
    c.close(w.h.input.Wait(1));
    w.ClickArrow(*list);
    EXPECT_EQ(list->endPopups, 1);
    EXPECT_EQ(list->IsCancelled(), c.cancelled);
    EXPECT_EQ(w32::GetFocus(), w.h.Hwnd());
    EXPECT_TRUE(list->HasFocus());
  }
}

// --- Clicks and the mouse inside ----------------------------------------------------

TEST(VPopupListLoop, ClicksInsideReachThePanesAsOutsideTheLoop) {
  LoopWorld w;
  TestPopupList* list = w.MakeListAt(100, 100);
  const w32::POINT inside = LoopWorld::OnScreen(102 + 10, 122 + 10);
  const w32::POINT further = LoopWorld::OnScreen(102 + 20, 122 + 10);
  const w32::POINT away = LoopWorld::OnScreen(400, 122 + 10);
  std::vector<std::string> calls;
  std::vector<w32::HWND> captures;
  std::vector<w32::LONG_PTR> procs;
  w.h.input.Wait(1).MoveTo(inside.x, inside.y).MoveTo(further.x, further.y);
  w.h.input.Press(further.x, further.y).Release().MoveTo(away.x, away.y);
  KeyPress(w.h.input, w32::VK_RETURN);
  list->onKey = [&](VKeyStroke&) {
    calls = list->content->calls;
    captures = list->content->captureAtClick;
    procs = list->content->procAtClick;
  };
  w.ClickArrow(*list);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "within", "down", "up", "leave"}));
  // During the click the capture was the one before the loop, and the
  // popup window had its own procedure.
  ASSERT_EQ(captures.size(), 2u);
  EXPECT_EQ(captures[0], w.before.capture);
  EXPECT_EQ(procs[0], list->popupProcAtBuild);
  EXPECT_FALSE(list->IsCancelled());
  w.ExpectRestored();
}

TEST(VPopupListLoop, ThePopupsPanesTalkToTheList) {
  LoopWorld w;
  TestPopupList* list = w.MakeListAt(100, 100);
  pane_testing::ScopedRecordingLook look(w.h.Window());
  size_t boxesBefore = 0;
  size_t boxesAfter = 0;
  AtNextYield(w.host, [&] {
    boxesBefore = look.CallsOf(kElementEditField).size();
    // The choice is taken and the control drawn at once on its port.
    EXPECT_TRUE(list->content->HandleMessage(list->content, kMsgPopupTakesChoice, 0));
    boxesAfter = look.CallsOf(kElementEditField).size();
    EXPECT_TRUE(list->content->HandleMessage(list->content, kMsgCloseRequest, 0));
  });
  w.ClickArrow(*list);
  EXPECT_EQ(list->updates, 1);
  EXPECT_EQ(boxesAfter, boxesBefore + 1);
  EXPECT_TRUE(list->keys.empty());
  EXPECT_FALSE(list->IsCancelled());
  EXPECT_EQ(list->endPopups, 1);
  w.ExpectRestored();
}

// --- Paint during the loop ------------------------------------------------------------

TEST(VPopupListLoop, AnInvalidatedPopupIsRedrawnOnTheNextPass) {
  LoopWorld w;
  TestPopupList* list = w.MakeListAt(100, 100);
  constexpr uint32_t kSmear = 0x00FF00FF;
  uint32_t before = 0;
  uint32_t smeared = 0;
  uint32_t after = 0;
  size_t updateRects = 1;
  auto pixel = [&] {
    const w32::HDC dc = w32::GetDC(list->popupHwnd);
    const uint32_t value = w32::GetPixel(dc, 0, 0);
    w32::ReleaseDC(list->popupHwnd, dc);
    return value;
  };
  AtNextYield(w.host, [&] {
    before = pixel();
    const w32::HDC dc = w32::GetDC(list->popupHwnd);
    for (int32_t x = 0; x < 4; ++x) w32::SetPixel(dc, x, 0, kSmear);
    w32::ReleaseDC(list->popupHwnd, dc);
    smeared = pixel();
    w32::InvalidateRect(list->popupHwnd, nullptr, 0);
    AtNextYield(w.host, [&] {
      after = pixel();
      updateRects = w32::hooks::UpdateRegionRects(list->popupHwnd).size();
      list->ClosePopup();
    });
  });
  w.ClickArrow(*list);
  EXPECT_NE(before, kSmear);
  EXPECT_EQ(smeared, kSmear);
  EXPECT_EQ(after, before) << "the pane's frame is drawn again";
  EXPECT_EQ(updateRects, 0u);
  w.ExpectRestored();
}

// --- The host closes the form ------------------------------------------------------------

TEST(VPopupListLoop, TheHostClosingTheFormEndsTheLoopClean) {
  struct Case {
    const char* name;
    bool wholeWindow;
  };
  const Case kCases[] = {{"Window", true}, {"ControlOnly", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LoopWorld w;
    TestPopupList* list = w.MakeListAt(100, 100);
    w32::HWND popup = 0;
    const VPaneGuard alive(list);
    AtNextYield(w.host, [&] {
      popup = list->popupHwnd;
      if (c.wholeWindow) {
        w.h.DropWindow();
        return;
      }
      list->Close();
      delete list;
    });
    w.ClickArrow(*list);
    EXPECT_FALSE(alive.IsAlive());
    EXPECT_NE(popup, 0u);
    EXPECT_FALSE(w32::IsWindow(popup));
    if (!c.wholeWindow) {
      EXPECT_EQ(w.h.Window().PortsOut(), 0);
    }
    w.ExpectRestored();
  }
}

TEST(VPopupListLoop, NoSecondListOpensWhileOneIs) {
  LoopWorld w;
  TestPopupList* list = w.MakeListAt(100, 100);
  TestPopupList* other = w.MakeListAt(300, 100);
  list->onKey = [&](VKeyStroke& key) {
    if (key.GetKeyCode() != kKeyCodeDownArrow) return;
    VEventState event(-32000, -32000, 0, false, false, false, false, false, 1, 0);
    other->OpenPopup(event);
    list->OpenPopup(event);
  };
  w.h.input.Wait(1);
  KeyPress(w.h.input, w32::VK_DOWN);
  KeyPress(w.h.input, w32::VK_RETURN);
  w.ClickArrow(*list);
  EXPECT_EQ(other->opens, 1);
  EXPECT_EQ(other->builtIn, nullptr);
  EXPECT_EQ(other->endPopups, 0);
  EXPECT_EQ(list->opens, 2);
  EXPECT_EQ(list->endPopups, 1);
  EXPECT_EQ(list->keys, (std::vector<int16_t>{kKeyCodeDownArrow, kKeyCodeReturn}));
  EXPECT_EQ(list->mainProcAtEnd, w.before.mainProc);
  w.ExpectRestored();
}

}  // namespace

}  // namespace vpopup_list_loop_test
