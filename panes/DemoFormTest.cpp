/*
 * Drives a demo form with scripted mouse and key input and checks what its controls show, send and
 * leave behind. One fixture gives each test a fresh harness and form. Apart from the title test,
 * which compares drawn pixels directly, the tests hand RunSession a list of steps, each a name, an
 * action and a check; a null action makes a step that only checks. Steps build on the state left
 * by the ones before, so their order matters. Where a click or key runs a loop of its own, the
 * input that ends the loop must be queued before that click or key is sent.
 */
#include "testing/panes/DemoForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/arrays/VValueArray.h"
#include "foundation/geometry/VPoint.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "host/VHelpTipState.h"
#include "panes/VCheckBox.h"
#include "panes/VChoiceButton.h"
#include "panes/VCommand.h"
#include "panes/VDragTypeList.h"
#include "panes/VDropDownList.h"
#include "panes/VEditField.h"
#include "panes/VKeyStroke.h"
#include "panes/VMenuButton.h"
#include "panes/VPaneDragTracker.h"
#include "panes/VPaneMessage.h"
#include "panes/VPopupList.h"
#include "panes/VPushButton.h"
#include "panes/VScrollBarPane.h"
#include "panes/VTextEditPane.h"
#include "panes/VTextField.h"
#include "platform/core/Timeline.h"
#include "platform/tbport/Events.h"
#include "platform/tbport/Scrap.h"
#include "platform/win32/Capture.h"
#include "platform/win32/Input.h"
#include "platform/win32/Windows.h"
#include "services/VCursorManager.h"
#include "services/VEnvironment.h"
#include "testing/host/StandInHost.h"

namespace demo_form_test {

namespace {

using pane_testing::DemoForm;
using pane_testing::PaneHarness;
using pane_testing::RunSession;
using pane_testing::ScopedSharedWorld;
using pane_testing::SessionStep;

// The host calls that open and close a modal loop, always in pairs.
constexpr int32_t kModalBegin = -143;
constexpr int32_t kModalYield = -144;

// The field has a text pane only while it is being edited, so "<idle>" tells a closed field apart
// from one that is open but empty.
std::string FieldText(VEditField& field) {
  VTextFieldPane* text = field.GetTextField();
  if (text == nullptr) return "<idle>";
  VUniHandleString value;
  text->GetText(value);
  char buffer[256] = {};
  value.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

/// A click at pane-local (x, y) with the button scripted: the press goes
/// there, `then` queues what follows it, and the click's loop plays it.
void PressThenClick(PaneHarness& h, VPane& pane, int32_t x, int32_t y,
                    const std::function<void(standin::Timeline&)>& then) {
  // The script takes screen coordinates while Click takes pane-local ones, so the same point is
  // converted for the press. The whole script is queued before Click is called, because control
  // does not come back here until the click's loop is over.
  const w32::POINT at = h.ScreenPoint(pane, x, y);
  then(h.input.Press(at.x, at.y));
  h.Click(pane, x, y);
}

/// The form in a fresh harness; the shared text world goes after it.
class DemoFormTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order of declaration, so this one has to stay first to
  // outlive the harness and the form.
  ScopedSharedWorld world_;
  PaneHarness h;
  // Built from the harness, so it must be declared after it; it is also destroyed before it.
  DemoForm form{h};
};

// --- The edit field ---------------------------------------------------------------------

TEST_F(DemoFormTest, EditFieldRoundTrip) {
  bool refuse = false;
  // The handler reads refuse by reference at the time of each message, so a later step can switch
  // the refusal on without installing a new handler.
  h.Window().onMessage = [&](VStreamable*, int32_t code, intptr_t) {
    // False comes back only for the count field's message while refuse is set; any other message
    // is accepted.
    return !(code == DemoForm::kCount && refuse);
  };
  RunSession(h, {
      {"click the field", [&] { h.Click(*form.count, 30, 10); },
       [&] {
         EXPECT_EQ(form.Focus(), form.count);
         EXPECT_NE(form.count->GetTextField(), nullptr);
       }},
      {"type 12a3", [&] { h.Type("12a3"); },
       [&] { EXPECT_EQ(FieldText(*form.count), "123") << "the integer filter refuses the a"; }},
      {"tab commits", [&] { h.Key(kKeyCodeTab); },
       [&] {
         // The letter was dropped while typing, so the tab commits "123" in a single message.
         EXPECT_EQ(form.Count(DemoForm::kCount), 1);
         EXPECT_EQ(form.Text(DemoForm::kCount), "123");
         EXPECT_EQ(form.Focus(), form.fruit) << "the next control";
       }},
      {"idle field shows 123", [&] { h.Idle(1); },
       [&] { EXPECT_EQ(form.count->GetTextField(), nullptr); }},
      {"refusing handler", [&] {
         refuse = true;
         h.Click(*form.count, 30, 10);
         h.Type("45");
         h.Key(kKeyCodeTab);
       },
       [&] {
         // The refused commit was still sent, which makes it the second message. What must not
         // change is the form's value, which stays at the "123" accepted earlier.
         EXPECT_EQ(form.Count(DemoForm::kCount), 2);
         EXPECT_EQ(form.Text(DemoForm::kCount), "123");
         // Reading "123" rather than "<idle>" also shows that the field is still being edited
         // after the refusal.
         EXPECT_EQ(FieldText(*form.count), "123") << "the text comes back";
         EXPECT_EQ(form.Focus(), form.count) << "the focus stays";
       }},
  });
}

// --- The drop-down list ---------------------------------------------------------------

TEST_F(DemoFormTest, DropDownSessionCommitsOnceCancelsThreeWaysAndTypesAhead) {
  standin::StandInHost& host = h.Host();
  auto mainHwnd = [] { return static_cast<w32::HWND>(gEnvironment->GetMainWindow()); };
  // The window procedure, the capture and the focus are noted before a list opens, so that
  // expectRestored can compare them after each way of closing it.
  const w32::LONG_PTR mainProc = w32::GetWindowLongPtrA(mainHwnd(), w32::GWLP_WNDPROC);
  const w32::HWND capture = w32::GetCapture();
  // The focus is moved to the list before the Win32 focus is read; read earlier, the baseline
  // could name another window.
  ASSERT_TRUE(form.fruit->RequestFocus());
  const w32::HWND focus = w32::GetFocus();
  // The form takes every value the list commits.
  h.Window().onMessage = [](VStreamable*, int32_t, intptr_t) { return true; };
  // Drops what was sent while the form was set up and focused, so the first pick can be expected
  // to count exactly 1.
  h.Window().messages.clear();
  auto expectRestored = [&] {
    EXPECT_FALSE(form.fruit->IsPopupOpen());
    EXPECT_FALSE(VPopupList::IsLoopRunning());
    EXPECT_EQ(w32::GetWindowLongPtrA(mainHwnd(), w32::GWLP_WNDPROC), mainProc);
    EXPECT_EQ(w32::GetCapture(), capture);
    EXPECT_EQ(w32::GetFocus(), focus);
    // Walks the host's recorded calls as brackets: a begin adds one, a yield takes one away. Two
    // sessions in a row give depths 1, 0, 1, 0. A nested loop would reach 2, a stray yield -1, and
    // a loop left open would end at 1.
    int32_t depth = 0;
    int32_t begins = 0;
    for (const auto& call : host.Calls()) {
      // The comma makes both increments one statement, so both depend on the condition.
      if (call.selector == kModalBegin) ++depth, ++begins;
      if (call.selector == kModalYield) --depth;
      EXPECT_GE(depth, 0);
      EXPECT_LE(depth, 1);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_GT(begins, 0) << "the loop ran";
  };
  // Down opens the closed list; the loop runs the queued script before the
  // key returns. The first step goes to the loop's reading of the button.
  auto openWith = [&](const std::function<void(standin::Timeline&)>& script) {
    h.input.Wait(1);
    script(h.input);
    h.Key(kKeyCodeDownArrow);
  };
  const w32::POINT outside = h.ScreenPoint(h.Window(), 600, 450);
  // The first step stores its message count here and the later steps compare with it, so the step
  // that picks "cherry" has to run first.
  int32_t picks = 0;
  // Shared by the three ways of cancelling: the value stays at the earlier pick and the message
  // count does not move.
  auto expectNothingSent = [&] {
    EXPECT_EQ(form.Text(DemoForm::kFruit), "cherry");
    EXPECT_EQ(form.Count(DemoForm::kFruit), picks) << "nothing sent";
    expectRestored();
  };
  RunSession(h, {
      {"down, down, return", [&] {
         openWith([](standin::Timeline& t) {
           t.Stroke(w32::VK_DOWN).Stroke(w32::VK_DOWN).Stroke(w32::VK_RETURN);
         });
       },
       [&] {
         EXPECT_EQ(form.Text(DemoForm::kFruit), "cherry");
         picks = form.Count(DemoForm::kFruit);
         EXPECT_EQ(picks, 1) << "committed once";
         expectRestored();
       }},
      {"escape", [&] {
         // Down comes before Escape so that the highlight has moved and there is a changed choice
         // to throw away. The two cancelling steps after this one do the same.
         openWith([](standin::Timeline& t) { t.Stroke(w32::VK_DOWN).Stroke(w32::VK_ESCAPE); });
       },
       expectNothingSent},
      {"click outside", [&] {
         openWith([&](standin::Timeline& t) {
           t.Stroke(w32::VK_DOWN).Press(outside.x, outside.y).Release();
         });
       },
       expectNothingSent},
      {"deactivate the application", [&] {
         openWith([](standin::Timeline& t) { t.Stroke(w32::VK_DOWN).DeactivateApp(); });
       },
       expectNothingSent},
      {"type du", [&] {
         openWith([](standin::Timeline& t) {
           t.Char('d').Char('u').Stroke(w32::VK_RETURN);
         });
       },
       [&] {
         // The current choice and the committed text differ on purpose: the list stands on choice
         // 4 while the form receives only the two letters typed.
         EXPECT_EQ(form.fruit->GetChoices()->GetCurrent(), 4) << "dune";
         EXPECT_EQ(form.Count(DemoForm::kFruit), picks + 1);
         // The typed text is what an editable list commits; the list shows
         // the first choice it begins.
         EXPECT_EQ(form.Text(DemoForm::kFruit), "du");
         expectRestored();
       }},
  });
}

// --- Tab navigation -----------------------------------------------------------------------

TEST_F(DemoFormTest, TabWalksEveryFocusableControlAndShiftTabWalksBack) {
  VPane* textPane = form.text->content;
  // The grid keeps Tab while it has cells to walk: the cells it selects on
  // the way, up to the pane the key leaves for.
  std::vector<int32_t> walked;
  // Presses Tab until the focus leaves the grid and notes the selected cell after each press that
  // stays inside. The press that leaves adds nothing. The bound of twice the cell count ends the
  // loop if the focus never gets out, and the comparison of the walked cells then fails instead of
  // the test hanging.
  auto walkGrid = [&](uint16_t modifiers) {
    walked.clear();
    for (int32_t i = 0; i <= 2 * DemoForm::kGridCells && form.Focus() == form.grid; ++i) {
      h.Key(kKeyCodeTab, modifiers);
      if (form.Focus() == form.grid) walked.push_back(form.grid->GetSelected());
    }
  };
  std::vector<int32_t> forwards;
  std::vector<int32_t> backwards;
  for (int32_t cell = 1; cell <= DemoForm::kGridCells; ++cell) {
    forwards.push_back(cell);
    // Inserting at the front builds the reverse order: after cells 1, 2 and 3 the list reads 3, 2,
    // 1.
    backwards.insert(backwards.begin(), cell);
  }
  // The forward walk ends on the last cell, so coming back the first Shift+Tab inside the grid
  // already selects the one before it. With four cells the walks are 1, 2, 3, 4 and then 3, 2, 1.
  backwards.erase(backwards.begin());
  RunSession(h, {
      {"click the field", [&] { h.Click(*form.count, 30, 10); },
       [&] { EXPECT_EQ(form.Focus(), form.count); }},
      {"tab to the fruit list", [&] { h.Key(kKeyCodeTab); },
       [&] { EXPECT_EQ(form.Focus(), form.fruit); }},
      {"tab to the text", [&] { h.Key(kKeyCodeTab); },
       [&] { EXPECT_EQ(form.Focus(), textPane); }},
      {"tab to the grid", [&] { h.Key(kKeyCodeTab); },
       [&] { EXPECT_EQ(form.Focus(), form.grid); }},
      {"tab through the cells and back to the field", [&] { walkGrid(0); },
       [&] {
         EXPECT_EQ(walked, forwards);
         EXPECT_EQ(form.Focus(), form.count);
       }},
      {"shift-tab to the grid", [&] { h.Key(kKeyCodeTab, tbport::kShiftKey); },
       [&] { EXPECT_EQ(form.Focus(), form.grid); }},
      {"shift-tab back through the cells to the text", [&] { walkGrid(tbport::kShiftKey); },
       [&] {
         EXPECT_EQ(walked, backwards);
         EXPECT_EQ(form.Focus(), textPane);
       }},
      {"shift-tab to the fruit list", [&] { h.Key(kKeyCodeTab, tbport::kShiftKey); },
       [&] { EXPECT_EQ(form.Focus(), form.fruit); }},
      {"shift-tab to the field", [&] { h.Key(kKeyCodeTab, tbport::kShiftKey); },
       [&] { EXPECT_EQ(form.Focus(), form.count); }},
      {"only the grid spoke", nullptr,
       [&] {
         // Moving the focus through unedited controls must not commit anything, so any code but
         // the grid's selection message is a failure.
         for (int32_t code : form.Sent()) EXPECT_EQ(code, DemoForm::kGridSelect);
       }},
  });
}

// --- Radio group and tri-state box ------------------------------------------------------

TEST_F(DemoFormTest, RadioGroupAndTriStateBoxCountOneMessagePerClick) {
  using Values = std::vector<int32_t>;
  // Reads the three buttons in the order small, medium, large, so {0, 1, 0} means that only medium
  // is on.
  auto members = [&] {
    return Values{form.Value(DemoForm::kSmall), form.Value(DemoForm::kMedium),
                  form.Value(DemoForm::kLarge)};
  };
  // A press on the control released beside the form's controls.
  auto releaseOutside = [&](VPane& pane) {
    // The point has to miss the form's controls, as the release must count for none of them.
    const w32::POINT away = h.ScreenPoint(h.Window(), 250, 400);
    PressThenClick(h, pane, 5, 5,
                   [&](standin::Timeline& t) { t.MoveTo(away.x, away.y).Release(); });
  };
  RunSession(h, {
      {"medium", [&] { h.Click(*form.medium, 5, 5); },
       [&] {
         // The group's value is the id of the chosen button, while each button's own value is just
         // 0 or 1; both views have to agree.
         EXPECT_EQ(form.Value(DemoForm::kSizeGroup), DemoForm::kMedium);
         EXPECT_EQ(members(), (Values{0, 1, 0}));
         EXPECT_EQ(form.Sent(), Values{DemoForm::kMedium});
       }},
      {"large", [&] { h.Click(*form.large, 5, 5); },
       [&] {
         EXPECT_EQ(form.Value(DemoForm::kSizeGroup), DemoForm::kLarge);
         EXPECT_EQ(members(), (Values{0, 0, 1}));
         EXPECT_EQ(form.Sent(), (Values{DemoForm::kMedium, DemoForm::kLarge}));
       }},
      {"large again stays on", [&] { h.Click(*form.large, 5, 5); },
       [&] {
         // A radio button is not a toggle: clicking the chosen one must not leave the group with
         // nothing chosen.
         EXPECT_EQ(members(), (Values{0, 0, 1}));
         EXPECT_EQ(form.Value(DemoForm::kSizeGroup), DemoForm::kLarge);
       }},
      {"small released outside", [&] {
         // Cleared before the action so that an empty list proves the abandoned press sent
         // nothing. The next step relies on this too, as it expects the bold box's message to be
         // the only one.
         h.Window().messages.clear();
         releaseOutside(*form.small);
       },
       [&] {
         EXPECT_EQ(members(), (Values{0, 0, 1}));
         EXPECT_EQ(form.Sent(), Values{});
       }},
      {"bold on", [&] { h.Click(*form.bold, 5, 5); },
       [&] {
         EXPECT_EQ(form.Value(DemoForm::kBold), 1);
         EXPECT_EQ(form.Sent(), Values{DemoForm::kBold});
       }},
      {"bold mixed", [&] { h.Click(*form.bold, 5, 5); },
       [&] { EXPECT_EQ(form.Value(DemoForm::kBold), 2); }},
      {"bold off", [&] { h.Click(*form.bold, 5, 5); },
       [&] {
         // Three clicks take the box through 0, 1, 2 and back to 0, with one message for each
         // click.
         EXPECT_EQ(form.Value(DemoForm::kBold), 0);
         EXPECT_EQ(form.Count(DemoForm::kBold), 3);
       }},
      {"bold released outside", [&] { releaseOutside(*form.bold); },
       [&] {
         // The box was off before the press, so a release counted by mistake would show as value 1
         // and a fourth message.
         EXPECT_EQ(form.Value(DemoForm::kBold), 0);
         EXPECT_EQ(form.Count(DemoForm::kBold), 3);
       }},
  });
}

// --- Titles -------------------------------------------------------------------------------

/// The title's ink inside a box of the window: its bounds and its pixels,
/// row by row.
struct TitleInk {
  // The bounds start inside out, so the first ink pixel sets all four sides. Right and bottom are
  // exclusive: a single pixel at (12, 7) gives 12, 7, 13, 8.
  w32::RECT bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  std::vector<std::string> rows;
};

// Works in two passes: the first finds the bounds of the black pixels, the second writes each row
// inside them as '#' and '.'. The rows start at the ink and not at the box, so equal titles drawn
// at different places compare equal.
TitleInk InkIn(const PaneHarness& h, const w32::RECT& box) {
  constexpr uint32_t kTextInk = 0x000000;
  TitleInk ink;
  for (int32_t y = box.top; y < box.bottom; ++y) {
    for (int32_t x = box.left; x < box.right; ++x) {
      if (h.Pixel(x, y) != kTextInk) continue;
      ink.bounds.left = std::min(ink.bounds.left, x);
      ink.bounds.top = std::min(ink.bounds.top, y);
      ink.bounds.right = std::max(ink.bounds.right, x + 1);
      ink.bounds.bottom = std::max(ink.bounds.bottom, y + 1);
    }
  }
  // With no ink the top is still above the bottom value, so this loop does not run and the rows
  // stay empty.
  for (int32_t y = ink.bounds.top; y < ink.bounds.bottom; ++y) {
    std::string row;
    for (int32_t x = ink.bounds.left; x < ink.bounds.right; ++x)
      row += h.Pixel(x, y) == kTextInk ? '#' : '.';
    ink.rows.push_back(row);
  }
  return ink;
}

/// Inside the pane's box, less the push button's frame.
w32::RECT InsideOf(const VPane& pane) {
  // The frame is cut off on all four sides because its dark pixels would count as ink. A pane at
  // (10, 20) of 70 x 20 gives left 12, top 22, right 78, bottom 38.
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  pane.GetOrigin(&x, &y);
  pane.GetSize(&width, &height);
  constexpr int32_t kFrame = 2;
  return {x + kFrame, y + kFrame, x + width - kFrame, y + height - kFrame};
}

// The menu button draws its title as a push button of the same text does,
// whole and centred: its first letter (the I's stem) is not cut.
TEST_F(DemoFormTest, TheMenuButtonsTitleIsDrawnAsAPushButtonsOfTheSameText) {
  VUniStr255 insert;
  insert.SetFromWinCString("Insert");
  // The repeat button borrows the menu button's text, so any difference in the ink comes from the
  // drawing and not from the letters.
  form.repeat->SetTitle(insert);
  h.Window().Invalidate(kRedrawLater);
  h.Update();

  const w32::RECT menuBox = InsideOf(*form.insert);
  const w32::RECT pushBox = InsideOf(*form.repeat);
  const TitleInk menu = InkIn(h, menuBox);
  const TitleInk push = InkIn(h, pushBox);
  // Two boxes without ink would compare equal below, so a missing title has to fail here.
  ASSERT_FALSE(menu.rows.empty());
  EXPECT_EQ(menu.rows, push.rows) << h.Art({menuBox.left - 2, menuBox.top - 2,
                                            menuBox.right + 2, menuBox.bottom + 2})
                                  << h.Art({pushBox.left - 2, pushBox.top - 2,
                                            pushBox.right + 2, pushBox.bottom + 2});
  // Centred: the room left of the title is the room right of it, within
  // the push button's uneven frame.
  for (const auto& [ink, box] : {std::pair{menu, menuBox}, std::pair{push, pushBox}}) {
    // A box from 12 to 78 with ink from 30 to 61 leaves 18 pixels on the left and 17 on the right,
    // a difference of 1, which passes.
    const int32_t leftRoom = ink.bounds.left - box.left;
    const int32_t rightRoom = box.right - ink.bounds.right;
    // Ink that touches the left edge of the box would mean the title may be cut there.
    EXPECT_GT(leftRoom, 0);
    EXPECT_LE(std::abs(leftRoom - rightRoom), 2) << leftRoom << " " << rightRoom;
  }
  // The I is the title's first two columns; each of its rows has ink.
  for (const std::string& row : menu.rows) EXPECT_NE(row.substr(0, 2), "..") << row;
}

// --- Repeat timing ----------------------------------------------------------------------

TEST_F(DemoFormTest, AutoRepeatAndScrollBarRepeatKeepTheirFirstDelays) {
  // The expected counts below are worked out for this interval; with another one they would fail
  // for no fault of the repeat, so the test stops here.
  ASSERT_EQ(gEnvironment->GetDoubleClickInterval(), 30u);
  // With a hold of 60 and a delay of 30 the button is expected to fire 1 + 60 + 2 - 30 = 33 times.
  constexpr uint32_t kButtonHold = 60;
  constexpr uint32_t kButtonDelay = 30;
  constexpr uint32_t kArrowHold = 30;
  constexpr uint32_t kArrowDelay = 10;
  VScrollBarPane* bar = form.text->Vertical();
  int32_t lineStep = 0;
  RunSession(h, {
      {"hold repeat 60 ticks", [&] {
         PressThenClick(h, *form.repeat, 10, 8,
                        [](standin::Timeline& t) { t.Hold(kButtonHold); });
       },
       [&] {
         // At the press, then on every pass from the delay to the release.
         EXPECT_EQ(form.Count(DemoForm::kRepeat),
                   static_cast<int32_t>(1 + kButtonHold + 2 - kButtonDelay));
       }},
      {"a long text", [&] {
         // The pane starts with the entry mask, which has to go before it can hold plain lines.
         form.DropMask();
         std::string lines;
         // Sixty lines give the bar enough range for the hold that follows; if it ran into its
         // maximum, the value would stop short of the expected number of steps.
         for (int32_t i = 1; i <= 60; ++i) lines += "Line " + std::to_string(i) + "\r";
         form.text->content->SetTextBytes(reinterpret_cast<const uint8_t*>(lines.data()),
                                         static_cast<int32_t>(lines.size()), true);
         // Measured after the text is in and kept outside the steps, because the arrow check
         // multiplies by it.
         lineStep = form.text->content->GetVerticalLineStep(false);
       },
       [&] {
         // A step of zero would let the arrow check pass with a bar that never moved.
         ASSERT_GT(lineStep, 0);
         EXPECT_EQ(bar->GetValue(), 0);
       }},
      {"hold the down arrow 30 ticks", [&] {
         int32_t width = 0;
         int32_t height = 0;
         bar->GetSize(&width, &height);
         const int32_t x = width / 2;
         // Half the bar's width up from its end is the middle of a square arrow: a bar of 16 x 200
         // is pressed at (8, 192).
         const int32_t y = height - width / 2;
         PressThenClick(h, *bar, x, y, [](standin::Timeline& t) { t.Hold(kArrowHold); });
       },
       [&] {
         // Pressed at the first pass, then from the delay on.
         const int32_t steps = static_cast<int32_t>(1 + kArrowHold + 2 - kArrowDelay);
         // The hold of 30 with a delay of 10 makes 1 + 30 + 2 - 10 = 23 steps, each moving the bar
         // by one line.
         EXPECT_EQ(bar->GetValue(), steps * lineStep);
       }},
  });
}

// --- Entry mask --------------------------------------------------------------------------

TEST_F(DemoFormTest, EntryMaskShowsThePatternAndGivesTheDigits) {
  VTextEditPane& pane = *form.text->content;
  // Gives what the pane hands out as its value, as opposed to the pattern it shows. The string
  // counts its characters from 1, hence the loop's bounds.
  auto value = [&] {
    VMacHandleString out;
    pane.GetValue(out, false);
    std::string bytes;
    for (int32_t i = 1; i <= out.GetLength(); ++i) bytes.push_back(static_cast<char>(out.GetCharAt(i)));
    return bytes;
  };
  // Sends the Right key after each digit to step on to the next place. After "123" the digit 4
  // lands beyond the bracket and the space, in the second group.
  auto typeWalking = [&](const std::string& digits) {
    for (char digit : digits) {
      h.Key(digit);
      h.Key(kKeyCodeRightArrow);
    }
  };
  RunSession(h, {
      {"focus the pane", [&] { ASSERT_TRUE(pane.RequestFocus()); },
       [&] { EXPECT_EQ(form.PaneText(), "(___) ___-____"); }},
      {"type 129", [&] { typeWalking("129"); },
       [&] { EXPECT_EQ(form.PaneText(), "(129) ___-____"); }},
      {"left, backspace", [&] {
         // Left steps back onto the 9. Backspace then blanks that place to an underscore and does
         // not pull the following characters in, so the pattern keeps its length.
         h.Key(kKeyCodeLeftArrow);
         h.Key(kKeyCodeBackspace);
       },
       [&] { EXPECT_EQ(form.PaneText(), "(12_) ___-____"); }},
      {"left, retype", [&] {
         h.Key(kKeyCodeLeftArrow);
         typeWalking("3");
       },
       [&] { EXPECT_EQ(form.PaneText(), "(123) ___-____"); }},
      {"the rest", [&] { typeWalking("4567890"); },
       [&] {
         EXPECT_EQ(form.PaneText(), "(123) 456-7890");
         // The brackets, the space and the dash belong to the mask and must not turn up in the
         // value.
         EXPECT_EQ(value(), "1234567890");
       }},
  });
}

// --- Help tips ---------------------------------------------------------------------------

TEST_F(DemoFormTest, HelpTipsWaitOnceThenFollowTheMouseAndAClickRearmsTheDelay) {
  h.Host();
  constexpr uint32_t kTipDelay = 30;
  // Sets the scripted mouse position first and then tells the control directly, so that both agree
  // on where the mouse is. The current state is copied and only its position changed, which leaves
  // keys and buttons as they were.
  auto enter = [&](VControl& control) {
    const w32::POINT at = h.ScreenPoint(control, 5, 5);
    standin::InputState state = h.input.State();
    state.mouseX = at.x;
    state.mouseY = at.y;
    h.input.SetState(state);
    VEventState event(5, 5, gEnvironment->ElapsedTicks(), false, false, false, false, false, 1, 0);
    control.MouseOver(event, true);
  };
  // Reports a point outside the control but leaves the scripted mouse where it is; the enter that
  // follows each leave moves it.
  auto leave = [&](VControl& control) {
    VEventState event(-1, -1, gEnvironment->ElapsedTicks(), false, false, false, false, false, 1, 0);
    control.MouseLeave(event);
  };
  // Lists the tips in the order shown. Earlier ones stay in the list, so the checks expect it to
  // grow.
  auto texts = [&] {
    std::vector<std::string> shown;
    for (const auto& tip : h.HelpTips()) shown.push_back(tip.text);
    return shown;
  };
  using Texts = std::vector<std::string>;
  RunSession(h, {
      {"rest on repeat", [&] {
         // Arms the delay explicitly, so the first tip has to wait whatever happened before.
         h.TipState().SetDelayNextTip(true);
         enter(*form.repeat);
         // Stops one tick short of the delay. The next step adds the last one, so a tip that comes
         // early and a tip that comes late both fail.
         h.Idle(kTipDelay - 1);
       },
       [&] { EXPECT_EQ(texts(), Texts{}) << "not yet"; }},
      {"rested 30 ticks", [&] { h.Idle(1); },
       [&] { EXPECT_EQ(texts(), Texts{"Repeat (Ctrl+R)"}); }},
      {"the neighbour at once", [&] {
         leave(*form.repeat);
         enter(*form.insert);
         // A single idle pass is enough here because the delay was used up by the first tip.
         h.Idle(1);
       },
       [&] { EXPECT_EQ(texts(), (Texts{"Repeat (Ctrl+R)", "Insert"})); }},
      {"a click re-arms", [&] {
         // The click arms the delay again, so the next control waits the full 30 ticks although
         // its neighbour showed at once: 29 passes bring nothing and the thirtieth brings the tip.
         h.Click(*form.insert, 5, 5);
         leave(*form.insert);
         enter(*form.fill);
         h.Idle(kTipDelay - 1);
       },
       [&] { EXPECT_EQ(texts().size(), 2u) << "the click armed the delay"; }},
      {"after the delay", [&] { h.Idle(1); },
       [&] { EXPECT_EQ(texts(), (Texts{"Repeat (Ctrl+R)", "Insert", "Fill colour"})); }},
  });
}

// --- Key bindings ------------------------------------------------------------------------

TEST_F(DemoFormTest, CtrlSFromTheTextPaneReachesItsBinding) {
  // With the mask on, the pane would show its phone pattern and not the plain word typed below.
  form.DropMask();
  RunSession(h, {
      {"type in the pane", [&] {
         ASSERT_TRUE(form.text->content->RequestFocus());
         h.Type("Notes");
       },
       [&] { EXPECT_EQ(form.PaneText(), "Notes"); }},
      {"ctrl-s", [&] { h.Key('S', tbport::kCommandKey); },
       [&] {
         // Comparing the whole list also shows that typing the word sent no message of its own.
         EXPECT_EQ(form.Sent(), std::vector<int32_t>{DemoForm::kSave});
         EXPECT_EQ(form.PaneText(), "Notes") << "the pane took no S";
       }},
  });
}

// While the list is open its loop owns the keys: Ctrl+S reaches the list,
// which leaves command keys alone, and no binding runs until it closes.
TEST_F(DemoFormTest, CtrlSWhileTheListIsOpenGoesToTheListFirst) {
  standin::StandInHost& host = h.Host();
  ASSERT_TRUE(form.fruit->RequestFocus());
  h.Window().onMessage = [](VStreamable*, int32_t, intptr_t) { return true; };
  const std::string before = form.Text(DemoForm::kFruit);
  RunSession(h, {
      {"ctrl-s while open, then escape", [&] {
         h.input.Wait(1);
         // Plays what Windows delivers for Ctrl+S: the key and then the control character 0x13,
         // which is 'S' (0x53) less 0x40. Ctrl is let go before Escape, so that Escape arrives as
         // a plain key and closes the list.
         h.input.Key(w32::VK_CONTROL, true)
             .Stroke('S')
             .Char(0x13)
             .Key(w32::VK_CONTROL, false)
             .Stroke(w32::VK_ESCAPE);
         h.Key(kKeyCodeDownArrow);
       },
       [&] {
         EXPECT_FALSE(VPopupList::IsLoopRunning());
         int32_t loops = 0;
         // Without proof that the loop ran, the zero counts below would also pass for a list that
         // never opened.
         for (const auto& call : host.Calls()) loops += call.selector == kModalBegin ? 1 : 0;
         EXPECT_GT(loops, 0) << "the list opened";
         EXPECT_EQ(form.Count(DemoForm::kSave), 0) << "no binding while the list is open";
         EXPECT_EQ(form.Text(DemoForm::kFruit), before);
         EXPECT_EQ(form.Count(DemoForm::kFruit), 0);
       }},
      {"ctrl-s on the closed list", [&] { h.Key('S', tbport::kCommandKey); },
       [&] {
         // The first step left this count at 0, so the 1 belongs to the key sent to the closed
         // list.
         EXPECT_EQ(form.Count(DemoForm::kSave), 1) << "the list passes it to the binding";
         EXPECT_EQ(form.Text(DemoForm::kFruit), before);
       }},
  });
}

// --- The text pane in its scroller ------------------------------------------------------

TEST_F(DemoFormTest, TextPaneInItsScrollerScrollsSelectsAndEditsThroughTheScrap) {
  // The scrap is shared beyond this test, so it is emptied here and again at the end to keep tests
  // from seeing each other's text.
  tbport::hooks::ResetScrap();
  form.DropMask();
  VTextEditPane& pane = *form.text->content;
  VScrollBarPane& bar = *form.text->Vertical();
  // Asks the pane itself for its scroll position, so the bar's own value can be checked against
  // it.
  auto scrolled = [&] {
    int32_t value = 0;
    int32_t maximum = 0;
    int32_t page = 0;
    pane.GetVerticalBarRange(&value, &maximum, &page);
    return value;
  };
  auto selection = [&] {
    int32_t start = 0;
    int32_t end = 0;
    pane.GetSelection(&start, &end);
    return std::pair{start, end};
  };
  // Declared outside the session because the lambdas capture them by reference and one of them
  // runs in a later step than the declaration's neighbours.
  int32_t width = 0;
  int32_t height = 0;
  int32_t thumbStart = 0;
  int32_t thumbEnd = 0;
  RunSession(h, {
      {"click and type", [&] {
         h.Click(pane, 10, 10);
         h.Type("Dear reader");
         h.Key(kKeyCodeReturn);
         for (int32_t i = 1; i <= 20; ++i) {
           const std::string line = "Row " + std::to_string(i) + "\r";
           // The rows go in at the caret and the greeting typed before them stays, as the check of
           // the first 18 characters shows.
           pane.SetTextBytes(reinterpret_cast<const uint8_t*>(line.data()),
                             static_cast<int32_t>(line.size()), false);
         }
         h.Type("Bye");
       },
       [&] {
         EXPECT_EQ(form.Focus(), &pane);
         // The greeting with its return is 12 characters and the first row with its return is 6,
         // which makes 18.
         EXPECT_EQ(form.PaneText().substr(0, 18), "Dear reader\rRow 1\r");
         EXPECT_GT(scrolled(), 0) << "typing keeps the caret at the end in view";
         EXPECT_EQ(bar.GetValue(), scrolled()) << "the bar follows";
       }},
      {"up to the top", [&] {
         // The greeting, twenty rows and the last line make 22 lines, so 25 presses are more than
         // enough to reach the first; Home then goes to its start.
         for (int32_t i = 0; i < 25; ++i) h.Key(kKeyCodeUpArrow);
         h.Key(kKeyCodeHome);
       },
       [&] {
         EXPECT_EQ(selection(), (std::pair{0, 0}));
         EXPECT_EQ(scrolled(), 0);
         EXPECT_EQ(bar.GetValue(), 0);
       }},
      {"drag-select below the view", [&] {
         pane.GetSize(&width, &height);
         // Twenty pixels under the pane's lower edge: the mouse rests outside during the hold, so
         // further scrolling comes from the click's loop and not from mouse moves.
         const w32::POINT below = h.ScreenPoint(pane, 40, height + 20);
         PressThenClick(h, pane, 5, 5, [&](standin::Timeline& t) {
           t.MoveTo(below.x, below.y).Hold(20).Release();
         });
       },
       [&] {
         EXPECT_EQ(selection().first, 0);
         EXPECT_GT(scrolled(), 0) << "the click loop scrolled on";
         EXPECT_GT(selection().second, 30) << "the selection grew past the first view";
         EXPECT_EQ(bar.GetValue(), scrolled());
       }},
      {"the thumb follows", nullptr,
       [&] {
         bar.GetThumbBounds(&thumbStart, &thumbEnd);
         EXPECT_GT(thumbStart, 0);
         int32_t bx = 0;
         int32_t by = 0;
         bar.GetScreenOrigin(&bx, &by);
         int32_t barWidth = 0;
         int32_t barHeight = 0;
         bar.GetSize(&barWidth, &barHeight);
         // The bar's origin is in screen coordinates while Pixel takes window ones, so the
         // window's place on the screen is taken off. A window at 100 with a bar at 340 gives 240,
         // plus half the bar's width to reach its middle.
         const int32_t x = bx - PaneHarness::kScreenX + barWidth / 2;
         const int32_t y = by - PaneHarness::kScreenY;
         // The thumb's first row is its colour; the dithered track above
         // it, two rows of it, is not.
         const uint32_t thumb = h.Pixel(x, y + (thumbStart + thumbEnd) / 2);
         EXPECT_EQ(h.Pixel(x, y + thumbStart), thumb);
         EXPECT_NE(h.Pixel(x, y + thumbStart - 1), thumb);
         EXPECT_NE(h.Pixel(x, y + thumbStart - 2), thumb);
       }},
      {"up and down keys", [&] {
         // Moves the caret back to the start without the keys, so the scrolling checked below has
         // to come from the twelve presses of Down.
         pane.SetSelection(0, 0);
         for (int32_t i = 0; i < 12; ++i) h.Key(kKeyCodeDownArrow);
       },
       [&] {
         EXPECT_GT(selection().first, 0);
         EXPECT_GT(scrolled(), 0) << "the caret went below the view";
         EXPECT_EQ(bar.GetValue(), scrolled());
       }},
      {"cut the greeting", [&] {
         // The 12 characters include the return, so the cut removes the whole line and the first
         // row moves up to the top.
         pane.SetSelection(0, 12);
         pane.HandleMessage(nullptr, kEditCut, 0);
       },
       [&] {
         EXPECT_EQ(form.PaneText().substr(0, 6), "Row 1\r");
         const auto scrap = tbport::GetScrap(tbport::kScrapText);
         // The text is read through the optional right after this, so an empty scrap has to stop
         // the check first.
         ASSERT_TRUE(scrap.has_value());
         EXPECT_EQ(std::string(scrap->begin(), scrap->end()), "Dear reader\r");
       }},
      {"paste it at the end", [&] {
         // Start and end are the same, so the paste inserts at the end and replaces nothing.
         const int32_t length = pane.GetLength(false);
         pane.SetSelection(length, length);
         pane.HandleMessage(nullptr, kEditPaste, 0);
       },
       [&] {
         const std::string text = form.PaneText();
         // On a shorter text the subtraction below would wrap around, as sizes are unsigned, and
         // substr would throw.
         ASSERT_GE(text.size(), 12u);
         EXPECT_EQ(text.substr(text.size() - 12), "Dear reader\r");
       }},
  });
  tbport::hooks::ResetScrap();
}

// --- Drag and drop -----------------------------------------------------------------------

constexpr int32_t kSwatchKind = 1;

/// A colour swatch that drags its colour to a tray. The source starts the
/// drag from its own click and hands the drop to the target, as panes do.
class Swatch : public VPane {
 public:
  Swatch(VContainerPane* parent, bool target) : VPane(parent, nullptr), target_(target) {
    VUniStr63 name;
    name.SetFromWinCString("COLR");
    // Both kinds of swatch use the same type name and differ only in the two flags, which are
    // swapped between the source and the tray.
    spec_.AddType(!target, target, name);
    // Only the tray lists the kinds it takes; the source names its kind on the tracker when a drag
    // begins.
    if (target) spec_.SetKinds(kSwatchKind);
  }
  VDragTypeList* GetDropSpec() override { return &spec_; }
  void DrawContent(VGraphicsPort* port) override {
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    port->SetPaintColorRGB(filled ? kInk : kEmpty);
    port->PaintRect(0, 0, width, height);
  }
  // The tray leaves the click unhandled. The source runs the whole drag inside this call: Track
  // returns when the drag is over, and if the tracker has a target the drop goes straight to it.
  bool MouseDown(VEventState& event) override {
    if (target_) return false;
    VPaneDragTracker tracker(this, event);
    tracker.SetKind(kSwatchKind);
    tracker.Track();
    VPane* target = tracker.GetTarget();
    // A drag that ends on no target has still used up the click, so the answer is true here as
    // well.
    if (target == nullptr) return true;
    int32_t x = 0;
    int32_t y = 0;
    GetMousePosition(&x, &y);
    target->ReceiveDrop(&spec_, kSwatchKind, VPoint(x, y));
    return true;
  }
  // Draws the frame in invert mode, where drawing the same frame twice restores the pixels. The
  // rectangle holds the box drawn last, so the caller has to pass the same one each time. Show at
  // (30, 30) draws a box from (22, 22); a move to (60, 40) draws that box again to remove it and
  // then one from (52, 32); erase draws the last box once more.
  void DrawDropFeedback(const VDragTypeList*, int32_t, VRectShape* rect, const VPoint& point,
                        int32_t mode) override {
    int32_t x = 0;
    int32_t y = 0;
    point.Get(&x, &y);
    VGraphicsPort* port = GetPort();
    if (port == nullptr) return;
    const int16_t mode0 = port->SetTransferMode(kInvertMode);
    // On the first showing nothing has been drawn yet, so drawing the old rectangle would leave a
    // stray frame.
    if (mode != kFeedbackShow) port->FrameRectShape(*rect);
    if (mode != kFeedbackErase) {
      *rect = VRectShape(x - 8, y - 8, 16, 16);
      port->FrameRectShape(*rect);
    }
    // The window's port is shared: leave it drawing as it did.
    port->SetTransferMode(mode0);
    Flush();
  }
  // Counts every drop but takes the colour only for the matching kind, so a wrong kind shows up as
  // a count without a fill. The drawing waits for the next update.
  void ReceiveDrop(const VDragTypeList*, int32_t kind, const VPoint&) override {
    ++drops;
    filled = kind == kSwatchKind;
    Invalidate(kRedrawLater);
  }

  static constexpr uint32_t kInk = 0x002080E0;
  static constexpr uint32_t kEmpty = 0x00E0E0E0;
  static constexpr int32_t kInvertMode = 2;
  static constexpr int32_t kFeedbackShow = 0;
  // Any mode other than these two is treated as a move: the old frame goes and a new one is drawn.
  static constexpr int32_t kFeedbackErase = 1;
  bool filled = false;
  int32_t drops = 0;

 private:
  bool target_;
  VDragTypeList spec_;
};

TEST_F(DemoFormTest, ADragBetweenTwoPanesLeavesTheDesktopAsItWas) {
  VCursorManager* previousCursors = gCursorManager;
  VCursorManager cursors;
  // The drag runs with a cursor manager of the test's own. It lives on the stack, so the global
  // pointer has to be put back before the function ends.
  gCursorManager = &cursors;
  auto* source = new Swatch(&h.Window(), false);
  source->MoveTo(20, 300, kRedrawNone);
  source->SetSize(40, 40, kRedrawNone);
  // A swatch starts empty, so the source is filled by hand; otherwise the tray would have no
  // different colour to take on.
  source->filled = true;
  auto* tray = new Swatch(&h.Window(), true);
  tray->MoveTo(300, 300, kRedrawNone);
  tray->SetSize(120, 80, kRedrawNone);
  const w32::RECT screen{PaneHarness::kScreenX, PaneHarness::kScreenY,
                         PaneHarness::kScreenX + PaneHarness::kClientWidth,
                         PaneHarness::kScreenY + PaneHarness::kClientHeight};
  // Filled by the check of the first step and compared after the drop, so the picture is taken
  // before any feedback is drawn.
  std::vector<uint32_t> desktop;
  RunSession(h, {
      {"before", [&] { h.Window().Invalidate(kRedrawLater); },
       [&] { desktop = h.ScreenPixels(screen); }},
      {"drag the swatch to the tray", [&] {
         // Two points inside the tray make the feedback appear at one place and move to another
         // before the release, so the removal of an old frame is tested too.
         const w32::POINT over = h.ScreenPoint(*tray, 30, 30);
         const w32::POINT into = h.ScreenPoint(*tray, 60, 40);
         PressThenClick(h, *source, 10, 10, [&](standin::Timeline& t) {
           t.MoveTo(over.x, over.y).MoveTo(into.x, into.y, 3).Release();
         });
       },
       [&] {
         EXPECT_EQ(tray->drops, 1);
         EXPECT_TRUE(tray->filled);
       }},
      {"the desktop as it was", nullptr,
       [&] {
         EXPECT_EQ(h.ScreenPixels(screen), desktop) << "no feedback is left behind";
         // The first point is the tray's middle, (300, 300) plus (60, 40), and the second lies 10
         // pixels inside the source at (20, 300). An unfilled tray would show the empty colour and
         // differ.
         EXPECT_EQ(h.Pixel(360, 340), h.Pixel(30, 310)) << "the tray shows the colour";
       }},
  });
  gCursorManager = previousCursors;
}

}  // namespace

}  // namespace demo_form_test
