#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "panes/DropDownTestSupportPrivate.h"
#include "panes/PopupListTestSupportPrivate.h"
#include "panes/VDropDownList.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VPopupList.h"
#include "panes/VTextField.h"
#include "platform/win32/Capture.h"
#include "platform/win32/Input.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"
#include "testing/host/StandInHost.h"

namespace vdrop_down_list_session_test {

// Drop-down lists opened and closed through the real modal loop: keys and
// clicks are timeline steps the loop's background work delivers to the
// popup window's procedure.
namespace {

using namespace dropdown_testing;

constexpr int32_t kWoodsCommand = 248;
constexpr int32_t kEditableCommand = 249;

struct SessionWorld {
  explicit SessionWorld(int16_t templateId) : host(w.h.Host()) {
    list = w.Make(templateId);
    command = list->GetCommandId();
    EXPECT_TRUE(list->RequestFocus());
    before.focus = w32::GetFocus();
    w.h.Window().messages.clear();
    w.h.Window().onMessage = [this](VStreamable*, int32_t code, intptr_t) {
      return code != command || accept;
    };
    // The first step goes to the loop's reading of the button.
    w.h.input.Wait(1);
  }

  /// Down on the closed list: the loop runs the script before it returns.
  void OpenWithDown() { EXPECT_EQ(w.h.Key(kKeyCodeDownArrow), kKeyHandled); }

  void AtNextYield(std::function<void()> hook) {
    host.Processes().RunOnNextYield(std::move(hook));
  }

  /// Procedures, capture and focus back; -143 and -144 paired.
  void ExpectRestored() const { before.ExpectRestored(host); }

  DropDownWorld w;
  standin::StandInHost& host;
  // Noted before the list is made; the focus once the list has it.
  popup_testing::LoopBaseline before;
  VDropDownList* list = nullptr;
  int32_t command = 0;
  bool accept = true;
};

TEST(VDropDownListSession, DownOpensDownReturnCommitsTheSecondChoiceOnce) {
  SessionWorld s(kWoods);
  s.w.h.input.Stroke(w32::VK_DOWN).Stroke(w32::VK_RETURN);
  s.OpenWithDown();
  EXPECT_FALSE(s.list->IsPopupOpen());
  EXPECT_EQ(s.list->GetListPane(), nullptr);
  EXPECT_EQ(s.w.CommandText(kWoodsCommand), "cherry");
  EXPECT_EQ(s.w.Sent(kWoodsCommand), 1);
  EXPECT_EQ(s.list->GetChoices()->GetCurrent(), 2);
  s.ExpectRestored();
}

// Whatever the keys showed while the list was open, a cancel keeps the
// value the list opened with.
TEST(VDropDownListSession, EscapeAClickOutsideAndDeactivationLeaveTheValue) {
  struct Case {
    const char* what;
    std::function<void(standin::Timeline&)> script;
  };
  const Case kCases[] = {
      {"Escape", [](standin::Timeline& t) { t.Stroke(w32::VK_DOWN).Stroke(w32::VK_ESCAPE); }},
      {"a click outside",
       [](standin::Timeline& t) {
         // The test window's bottom-right corner, far from the list.
         t.Stroke(w32::VK_DOWN).Press(720, 560).Release();
       }},
      {"the application deactivated",
       [](standin::Timeline& t) { t.Stroke(w32::VK_DOWN).DeactivateApp(); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SessionWorld s(kWoods);
    c.script(s.w.h.input);
    s.OpenWithDown();
    EXPECT_TRUE(s.list->IsCancelled());
    EXPECT_EQ(s.w.CommandText(kWoodsCommand), "cedar");
    EXPECT_EQ(s.list->GetChoices()->GetCurrent(), 1);
    EXPECT_EQ(s.w.Sent(kWoodsCommand), 0);
    s.ExpectRestored();
  }
}

// Closed without a cancel or a pick (here the host closes it during a
// yield): only a current choice is taken.
TEST(VDropDownListSession, ClosingWithNoCurrentChoiceCommitsNothing) {
  struct Case {
    const char* value;
    int32_t sent;
  };
  for (const Case& c : {Case{"zzz", 0}, Case{"dune", 1}}) {
    SCOPED_TRACE(c.value);
    SessionWorld s(kWoods);
    VUniStr255 text;
    text.SetFromWinCString(c.value);
    s.w.Command(kWoodsCommand)->SetTextValue(nullptr, text, kRedrawNone);
    VDropDownList* list = s.list;
    s.AtNextYield([list] { list->ClosePopup(); });
    s.OpenWithDown();
    EXPECT_FALSE(s.list->IsCancelled());
    EXPECT_EQ(s.w.CommandText(kWoodsCommand), c.value);
    EXPECT_EQ(s.w.Sent(kWoodsCommand), c.sent);
    s.ExpectRestored();
  }
}

TEST(VDropDownListSession, TypingQuicklyFindsAndAPauseStartsAfresh) {
  SessionWorld s(kWoods);
  // "c" after "cedar" finds "cherry"; "o" 5 ticks later "cobalt"; "d" 20
  // ticks later starts again and finds "dune".
  s.w.h.input.Char('c').Wait(4).Char('o').Wait(19).Char('d').Stroke(w32::VK_RETURN);
  std::vector<std::string> shown;
  std::function<void()> note = [&] {
    shown.push_back(s.w.CommandText(kWoodsCommand));
    if (s.list->IsPopupOpen()) s.AtNextYield(note);
  };
  s.AtNextYield(note);
  s.OpenWithDown();
  EXPECT_EQ(s.w.CommandText(kWoodsCommand), "dune");
  EXPECT_EQ(s.w.Sent(kWoodsCommand), 1);
  // Each pick reached the command as it was made.
  std::vector<std::string> picks;
  for (const std::string& text : shown) {
    if (picks.empty() || picks.back() != text) picks.push_back(text);
  }
  EXPECT_EQ(picks, (std::vector<std::string>{"cedar", "cherry", "cobalt", "dune"}));
  s.ExpectRestored();
}

TEST(VDropDownListSession, TypingInAnEditableListSelectsTheFirstMatch) {
  SessionWorld s(kEditableWoods);
  ASSERT_NE(s.list->GetTextField(), nullptr);
  s.w.h.input.Char('d').Char('u').Stroke(w32::VK_RETURN);
  // A cancel mark the typing must clear.
  VDropDownList* list = s.list;
  s.AtNextYield([list] { list->SetCancelled(true); });
  s.OpenWithDown();
  EXPECT_FALSE(s.list->IsCancelled());
  EXPECT_EQ(s.list->GetChoices()->GetCurrent(), 3);
  // The typed text is what the field commits.
  EXPECT_EQ(s.w.CommandText(kEditableCommand), "du");
  EXPECT_EQ(s.w.Sent(kEditableCommand), 1);
  s.ExpectRestored();
}

TEST(VDropDownListSession, ARefusingHandlerGetsTheOldTextBackAndTheFocusStays) {
  SessionWorld s(kEditableWoods);
  s.accept = false;
  s.w.h.input.Char('x').Stroke(w32::VK_RETURN);
  s.OpenWithDown();
  EXPECT_EQ(s.w.CommandText(kEditableCommand), "cedar");
  ASSERT_NE(s.list->GetTextField(), nullptr);
  VUniStr255 text;
  s.list->GetTextField()->GetText(text);
  EXPECT_EQ(Text(text), "cedar");
  EXPECT_TRUE(s.list->HasFocus());
  EXPECT_FALSE(s.list->CanLoseFocus());
  s.ExpectRestored();
}

// The host deletes the list while its loop yields.
TEST(VDropDownListSession, TheListDeletedDuringAYieldEndsTheLoopClean) {
  SessionWorld s(kWoods);
  s.w.h.input.Stroke(w32::VK_DOWN).Wait(3);
  const VPaneGuard alive(s.list);
  VDropDownList* list = s.list;
  s.AtNextYield([&s, list] {
    list->Close();
    delete list;
    s.list = nullptr;
  });
  s.OpenWithDown();
  EXPECT_FALSE(alive.IsAlive());
  EXPECT_EQ(s.w.Sent(kWoodsCommand), 0);
  s.ExpectRestored();
}

}  // namespace

}  // namespace vdrop_down_list_session_test
