#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VKeyStroke.h"
#include "panes/VPopupList.h"
#include "panes/VTextField.h"
#include "platform/win32/Capture.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

// What the popup list's tests share: a small list over one plain pane, and
// a window whose commands come from the control fixtures.
namespace popup_testing {

// 'XCOM' 160 and 'XKEY' 160 of testing/fixtures/PanesControls.r: "Open" (9)
// has no shortcut.
constexpr int16_t kCommands = 160;
constexpr int16_t kKeyBindings = 160;
constexpr int32_t kOpen = 9;

constexpr int32_t kListWidth = 100;
constexpr int32_t kListHeight = 70;

/// The plain pane the test list's popup window holds: a box filled in
/// colour 0 and framed. It records the mouse calls it gets, with the
/// capture and the popup window's procedure at each click.
class RecorderPane : public VPane {
 public:
  explicit RecorderPane(VContainerPane* window) : VPane(window, nullptr) {}

  bool MouseDown(VEventState&) override {
    Note("down");
    return true;
  }
  bool MouseUp(VEventState&) override {
    Note("up");
    return true;
  }
  void MouseEnter(VEventState&) override { calls.push_back("enter"); }
  void MouseWithin(VEventState&) override { calls.push_back("within"); }
  void MouseLeave(VEventState&) override { calls.push_back("leave"); }

  std::vector<std::string> calls;
  std::vector<w32::HWND> captureAtClick;
  std::vector<w32::LONG_PTR> procAtClick;

 private:
  void Note(const char* what) {
    calls.push_back(what);
    captureAtClick.push_back(w32::GetCapture());
    procAtClick.push_back(w32::GetWindowLongPtrA(GetHwnd(), w32::GWLP_WNDPROC));
  }
};

/// A popup list whose list is 100 x 70 and whose popup window holds one
/// plain pane. It records the keys, the messages the base passes down and,
/// at EndPopup, the window procedures of the main and the popup window.
/// Escape and Return close it, Escape as a cancel, as the drop-down list
/// does.
class TestPopupList : public VPopupList {
 public:
  TestPopupList(VContainerPane* parent, int32_t command) : VPopupList(parent, command) {
    SetFocusable(true);
  }

  bool CanPopUp() override { return canPopUp; }
  int32_t ListWidth(int32_t available) override {
    widthAsked.push_back(available);
    return kListWidth;
  }
  int32_t ListHeight(int32_t available) override {
    heightAsked.push_back(available);
    return kListHeight;
  }
  void DrawValue(VGraphicsPort*, const VRectShape& box) override { valueBoxes.push_back(box); }

  void BuildPopupContent(VPopupWindow* window) override {
    builtIn = window;
    popupHwnd = window->GetHwnd();
    popupProcAtBuild = w32::GetWindowLongPtrA(popupHwnd, w32::GWLP_WNDPROC);
    window->GetPosition(&popupX, &popupY);
    window->GetSize(&popupWidth, &popupHeight);
    content = new RecorderPane(window);
  }
  void EndPopup() override {
    ++endPopups;
    const w32::HWND main = MainHwnd();
    mainProcAtEnd = w32::GetWindowLongPtrA(main, w32::GWLP_WNDPROC);
    popupProcAtEnd = builtIn ? w32::GetWindowLongPtrA(builtIn->GetHwnd(), w32::GWLP_WNDPROC) : 0;
    if (onEnd) onEnd();
  }
  void OpenPopup(VEventState& event) override {
    ++opens;
    if (runLoop) TrackModal(event);
  }
  void CreateTextField() override {
    VRectShape box;
    GetTextRect(&box);
    SetTextField(new VTextFieldPane(this, &box));
  }
  void UpdateFromList() override { ++updates; }
  int32_t KeyDown(VKeyStroke& key) override {
    keys.push_back(key.GetKeyCode());
    characters.push_back(key.GetCharacter());
    if (key.GetKeyCode() == kKeyCodeEscape) {
      SetCancelled(true);
      ClosePopup();
    } else if (key.GetKeyCode() == kKeyCodeReturn) {
      ClosePopup();
    }
    if (onKey) onKey(key);
    return kKeyHandled;
  }

  static w32::HWND MainHwnd() { return static_cast<w32::HWND>(gEnvironment->GetMainWindow()); }

  bool canPopUp = true;
  bool runLoop = true;
  int32_t opens = 0;
  int32_t updates = 0;
  int32_t endPopups = 0;
  std::vector<int32_t> widthAsked;
  std::vector<int32_t> heightAsked;
  std::vector<VRectShape> valueBoxes;
  std::vector<int16_t> keys;
  std::vector<char16_t> characters;
  VPopupWindow* builtIn = nullptr;   // gone after the loop
  RecorderPane* content = nullptr;   // gone after the loop
  w32::HWND popupHwnd = 0;
  w32::LONG_PTR popupProcAtBuild = 0;
  int32_t popupX = 0;  // on the screen
  int32_t popupY = 0;
  int32_t popupWidth = 0;
  int32_t popupHeight = 0;
  w32::LONG_PTR mainProcAtEnd = 0;
  w32::LONG_PTR popupProcAtEnd = 0;
  std::function<void(VKeyStroke&)> onKey;
  std::function<void()> onEnd;
};

/// A harness whose window knows the control fixtures' commands. A text
/// field's shared world goes with it.
struct PopupWorld {
  explicit PopupWorld(int16_t look = kAppearanceWindowsSecond) : h(look) {
    h.Window().LoadCommands(GetPlugInResourceFile(), kCommands, kKeyBindings);
  }

  /// A list bound to "Open" at (x, y), width x height, in the window.
  TestPopupList* MakeList(int32_t x, int32_t y, int32_t width = 120, int32_t height = 20) {
    auto* list = new TestPopupList(&h.Window(), kOpen);
    list->MoveTo(x, y, kRedrawNone);
    list->SetSize(width, height, kRedrawNone);
    return list;
  }

  pane_testing::ScopedSharedWorld sharedWorld;  // before the harness: the panes go first
  pane_testing::PaneHarness h;
};

/// What the modal loop borrows, as it was when noted: the host main
/// window's procedure, the capture and the focus.
struct LoopBaseline {
  LoopBaseline()
      : mainProc(w32::GetWindowLongPtrA(TestPopupList::MainHwnd(), w32::GWLP_WNDPROC)),
        capture(w32::GetCapture()),
        focus(w32::GetFocus()) {}

  /// Everything the loop borrowed is back and no loop runs; the loop ran,
  /// and its -143 and -144 paired.
  void ExpectRestored(const standin::StandInHost& host) const {
    EXPECT_EQ(w32::GetWindowLongPtrA(TestPopupList::MainHwnd(), w32::GWLP_WNDPROC), mainProc);
    EXPECT_EQ(w32::GetCapture(), capture);
    EXPECT_EQ(w32::GetFocus(), focus);
    EXPECT_FALSE(VPopupList::IsLoopRunning());
    EXPECT_EQ(VPopupList::GetOpenList(), nullptr);
    int32_t depth = 0;
    int32_t begins = 0;
    for (const auto& call : host.Calls()) {
      if (call.selector == -143) ++depth, ++begins;
      if (call.selector == -144) --depth;
      EXPECT_GE(depth, 0);
      EXPECT_LE(depth, 1);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_GT(begins, 0) << "the loop ran";
  }

  w32::LONG_PTR mainProc;
  w32::HWND capture;
  w32::HWND focus;
};

}  // namespace popup_testing
