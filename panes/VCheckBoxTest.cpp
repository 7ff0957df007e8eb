/*
 * Checks how check boxes and radio buttons react to scripted mouse input, what state they hand to
 * the look, and how they behave when a handler destroys them. Each case builds a fresh world with
 * a window and commands, makes a box from a template, sets the command's value and then presses or
 * redraws. Results are read from the command's value, the messages the window received and the
 * draws a recording look collected. The recording look is installed after the box is set up, so it
 * sees just the draws the case is about.
 */
#include "panes/VCheckBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/values/VScalarValues.h"
#include "graphics/looks/VLook.h"
#include "panes/ButtonTestSupportPrivate.h"
#include "panes/VCommand.h"
#include "panes/VPaneGuard.h"
#include "testing/panes/RecordingLook.h"

namespace vcheck_box_test {

namespace {

using button_testing::ButtonWorld;
using pane_testing::LookCall;
using pane_testing::ScopedRecordingLook;
using namespace button_testing;

/// The states a look was asked to draw an element in, in order.
std::vector<int32_t> StatesOf(const std::vector<LookCall>& calls) {
  std::vector<int32_t> states;
  for (const LookCall& call : calls) states.push_back(call.state);
  return states;
}

enum class Kind { kCheck, kRadio };

// The port is needed only while the constructor measures the title, so it may end with this
// function. The box belongs to the window it is made in, and the tests do not delete it
// themselves. Command 0 keeps the template's number.
VCheckBox* MakeBox(ButtonWorld& w, Kind kind, int16_t templateId, int32_t command) {
  ButtonWorld::Port port(w.h.Window());
  if (kind == Kind::kRadio) {
    return new VRadioButton(&w.h.Window(), port.Get(), ButtonWorld::File(), templateId, command);
  }
  return new VThemedCheckBox(&w.h.Window(), port.Get(), ButtonWorld::File(), templateId, command);
}

// --- Clicks ----------------------------------------------------------------------------

TEST(VCheckBoxClicks, EachKindMovesItsValueOnAsItShould) {
  struct Case {
    const char* name;
    Kind kind;
    int16_t templateId;
    int32_t command;
    int32_t start;
    std::vector<int32_t> afterEachClick;
  };
  // The tri-state row starts at 0 and goes to 1, 2 and back to 0, sending three times. The radio
  // button that starts on expects 1 after both clicks and no message at all; the one that starts
  // off sends on its first click and is silent on the second.
  const Case kCases[] = {
      {"TriStateCycles", Kind::kCheck, kCheckMixed, 0, 0, {1, 2, 0}},
      {"PlainBoxFlips", Kind::kCheck, kCheckTitled, 0, 0, {1, 0, 1}},
      {"MixedPlainBoxGoesOff", Kind::kCheck, kCheckTitled, 0, 2, {0, 1}},
      {"RadioOnStaysOn", Kind::kRadio, kCheckTitled, kChoice, 1, {1, 1}},
      {"RadioOffGoesOn", Kind::kRadio, kCheckTitled, kChoice, 0, {1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VCheckBox* box = MakeBox(w, c.kind, c.templateId, c.command);
    const int32_t command = box->GetCommandId();
    w.Command(command)->SetLongValue(nullptr, c.start, kRedrawNone);
    // Holds the value before each click, so the expected messages follow from whether the value
    // changes.
    int32_t before = c.start;
    for (const int32_t expected : c.afterEachClick) {
      // Cleared before every press, so the comparison below covers this click alone.
      w.ClearMessages();
      w.Press(*box, 5, 5);
      EXPECT_EQ(w.Value(command), expected);
      // A click that changes the value sends the command once; one that
      // does not, nothing.
      const std::vector<int32_t> sent =
          expected == before ? std::vector<int32_t>{} : std::vector<int32_t>{command};
      EXPECT_EQ(w.Commands(), sent);
      before = expected;
    }
  }
}

TEST(VCheckBoxClicks, OnlyAReleaseInsideCounts) {
  struct Case {
    const char* name;
    bool leaves;
    bool comesBack;
  };
  const Case kCases[] = {
      {"ReleasedOutside", true, false},
      {"OutAndBackIn", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VCheckBox* box = MakeBox(w, Kind::kCheck, kCheckTitled, 0);
    // An x of -20 lies left of the box, so moving there makes the box show its released state
    // again.
    const w32::POINT outside = w.At(*box, -20, 5);
    const w32::POINT inside = w.At(*box, 6, 6);
    // A scripted press replaces the plain click and has to end with its own release, or the
    // tracking would not see the button go up.
    w.Press(*box, 5, 5, [&](standin::Timeline& t) {
      if (c.leaves) t.MoveTo(outside.x, outside.y);
      if (c.comesBack) t.MoveTo(inside.x, inside.y);
      t.Release();
    });
    // Coming back inside before the release counts as a normal click: 0 becomes 1 and one command
    // goes out. Staying outside leaves the value at 0 with no message.
    EXPECT_EQ(w.Value(kCheck), c.comesBack ? 1 : 0);
    EXPECT_EQ(w.Commands().size(), c.comesBack ? 1u : 0u);
  }
}

TEST(VCheckBoxClicks, AGreyedOrUnboundBoxIgnoresClicks) {
  struct Case {
    const char* name;
    int32_t command;  // 0: the template's
    bool disable;
  };
  // The number 999 belongs to no command in this world, so that box has none and takes the same
  // early way out of MouseDown as the disabled one.
  const Case kCases[] = {
      {"Disabled", 0, true},
      {"Unbound", 999, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VCheckBox* box = MakeBox(w, Kind::kCheck, kCheckTitled, c.command);
    if (c.disable) w.Command(kCheck)->SetEnabled(false, kRedrawNone);
    w.Press(*box, 5, 5);
    EXPECT_TRUE(w.Commands().empty());
    EXPECT_EQ(w.Value(kCheck), 0);
    // Shows that the click stopped before EnsureCommandValue, which would have stored a long 0 in
    // the command.
    EXPECT_EQ(w.Command(kCheck)->GetValue(), nullptr) << "the value was not even made";
  }
}

TEST(VCheckBoxClicks, AValueOfAnotherKindBecomesALongFirst) {
  ButtonWorld w;
  VCheckBox* box = MakeBox(w, Kind::kCheck, kCheckMixed, 0);
  // A real 1 is on: the tri-state box goes on to mixed.
  w.Command(kTri)->SetValue(nullptr, new VReal(1.0), true, kRedrawNone);
  // The press converts the real 1.0 to a long 1 first, so the step is taken from on and ends at 2.
  w.Press(*box, 5, 5);
  ASSERT_NE(w.Command(kTri)->GetValue(), nullptr);
  EXPECT_EQ(w.Command(kTri)->GetValue()->GetKind(), kLongKind);
  EXPECT_EQ(w.Value(kTri), 2);
}

// --- Drawing -----------------------------------------------------------------------------

TEST(VCheckBoxDrawing, TheTrackingShowsThePressedStateOnlyWhileInside) {
  struct Case {
    const char* name;
    int32_t start;
    int32_t pressed;
    int32_t released;
  };
  const Case kCases[] = {
      {"Off", 0, kStatePushed, 1},
      {"On", 1, kStatePushedOn, 2},
      {"Mixed", 2, kStatePushedMixed, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The Windows look: no redraw after the send muddles the sequence.
    ButtonWorld w(kAppearanceWindowsSecond);
    VCheckBox* box = MakeBox(w, Kind::kCheck, kCheckMixed, 0);
    // Set before the recording look exists and without a redraw, so the start value adds no draw
    // to the sequence.
    w.Command(kTri)->SetLongValue(nullptr, c.start, kRedrawNone);
    ScopedRecordingLook look(w.h.Window());
    const w32::POINT outside = w.At(*box, 5, -10);
    const w32::POINT inside = w.At(*box, 5, 6);
    w.Press(*box, 5, 5, [&](standin::Timeline& t) {
      t.MoveTo(outside.x, outside.y).MoveTo(inside.x, inside.y).Release();
    });
    // One draw each for the press, leaving, coming back and the release. For the row that starts
    // on this is pushed-on, 1, pushed-on, 2. The start value can stand for the state shown outside
    // because values 0 to 2 are also the states.
    const std::vector<int32_t> expected{c.pressed, c.start, c.pressed, c.released};
    EXPECT_EQ(StatesOf(look.CallsOf(kElementCheckBox)), expected) << w.h.input.Trace();
  }
}

TEST(VCheckBoxDrawing, TheStateFollowsTheValueAndTheEnabledState) {
  struct Case {
    const char* name;
    Kind kind;
    int32_t value;
    bool enabled;
    bool plain;
    int32_t element;
    int32_t state;
  };
  // The last two rows show that the plain drawing style comes before both the value and the
  // enabled state: an on box and a disabled mixed one are each drawn as off.
  const Case kCases[] = {
      {"Off", Kind::kCheck, 0, true, false, kElementCheckBox, kStateOff},
      {"On", Kind::kCheck, 1, true, false, kElementCheckBox, kStateOn},
      {"Mixed", Kind::kRadio, 2, true, false, kElementRadioButton, kStateMixed},
      {"DisabledOff", Kind::kCheck, 0, false, false, kElementCheckBox, kStateDisabled},
      {"DisabledOn", Kind::kRadio, 1, false, false, kElementRadioButton, kStateDisabledOn},
      {"DisabledMixed", Kind::kCheck, 2, false, false, kElementCheckBox, kStateDisabledMixed},
      {"PlainOn", Kind::kCheck, 1, true, true, kElementCheckBox, kStateOff},
      {"PlainDisabled", Kind::kRadio, 2, false, true, kElementRadioButton, kStateOff},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VCheckBox* box = MakeBox(w, c.kind, kCheckTitled, 0);
    w.Command(kCheck)->SetLongValue(nullptr, c.value, kRedrawNone);
    w.Command(kCheck)->SetEnabled(c.enabled, kRedrawNone);
    if (c.plain) box->SetDrawingStyle(kDrawingPlain);
    ScopedRecordingLook look(w.h.Window());
    // Redraws within the call, so the recorded draws can be read on the next line.
    box->Invalidate(kRedrawNow);
    const std::vector<LookCall> calls = look.CallsOf(c.element);
    // Has to stop the case here, since the lines below read the first element.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, c.state);
    EXPECT_EQ(calls[0].title, "Bold");
  }
}

TEST(VCheckBoxDrawing, UnboundBoxesDrawDisabled) {
  ButtonWorld w;
  VCheckBox* box = MakeBox(w, Kind::kCheck, kCheckTitled, 999);
  ScopedRecordingLook look(w.h.Window());
  box->Invalidate(kRedrawNow);
  // With no command the value counts as 0 and the box as disabled, which gives the greyed off
  // state.
  EXPECT_EQ(StatesOf(look.CallsOf(kElementCheckBox)), std::vector<int32_t>{kStateDisabled});
}

TEST(VCheckBoxDrawing, PictureLooksDrawABoxThatWentOffAgainAfterTheSend) {
  struct Case {
    const char* name;
    int16_t look;
    int32_t start;
    size_t drawsAfterSend;
  };
  // The extra draw needs both a picture look and a box that went off. The third row goes from 0 to
  // 1 and the fourth uses another look, so neither draws again.
  const Case kCases[] = {
      {"CopOff", kAppearanceCop, 1, 1},
      {"SecondCopOff", kAppearanceCopSecond, 1, 1},
      {"CopOn", kAppearanceCop, 0, 0},
      {"WindowsOff", kAppearanceWindowsSecond, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w(c.look);
    VCheckBox* box = MakeBox(w, Kind::kCheck, kCheckTitled, 0);
    w.Command(kCheck)->SetLongValue(nullptr, c.start, kRedrawNone);
    ScopedRecordingLook look(w.h.Window());
    size_t drawsAtSend = 0;
    w.h.Window().onMessage = [&](VStreamable*, int32_t code, intptr_t) {
      // Notes how many draws had happened when the command arrived; the difference at the end is
      // what came after the send.
      if (code == kCheck) drawsAtSend = look.CallsOf(kElementCheckBox).size();
      return true;
    };
    w.Press(*box, 5, 5);
    // If the command had not arrived, the count at the send would still be 0 and the difference
    // would cover every draw, so the case stops here.
    ASSERT_EQ(w.Commands(), std::vector<int32_t>{kCheck});
    EXPECT_EQ(look.CallsOf(kElementCheckBox).size() - drawsAtSend, c.drawsAfterSend);
  }
}

// --- Liveness ------------------------------------------------------------------------------

TEST(VCheckBoxLiveness, AHandlerMayTakeTheBoxOrTheWindow) {
  struct Case {
    const char* name;
    bool closeWindow;
    int16_t look;
  };
  // From on to off: the picture look would draw the box again after the
  // send.
  const Case kCases[] = {
      {"DeletesTheBox", false, kAppearanceCop},
      {"ClosesTheWindow", true, kAppearanceCop},
      {"DeletesTheBoxUnderWindows", false, kAppearanceWindowsSecond},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w(c.look);
    VCheckBox* box = MakeBox(w, Kind::kCheck, kCheckTitled, 0);
    box->EnableHelpTip(true);
    w.Command(kCheck)->SetLongValue(nullptr, 1, kRedrawNone);
    // Watches the box from outside, because the pointer itself may not be used once the handler
    // has run.
    const VPaneGuard boxAlive(box);
    // Starts at -1 so that a handler that was not called cannot pass for a finished tip.
    int32_t tipAtSend = -1;
    w.h.Window().onMessage = [&w, box, &tipAtSend, closeWindow = c.closeWindow](
                                 VStreamable*, int32_t code, intptr_t) {
      if (code != kCheck) return false;
      // Read before the box is destroyed in either way below.
      tipAtSend = box->GetTipState();
      if (closeWindow) {
        // Dropping the window destroys the box along with it.
        w.h.DropWindow();
        return true;
      }
      delete box;
      return true;
    };
    // MouseDown is still running when the handler destroys the box, and has to return without
    // touching a member. That matters for the Windows look too, as the resolved appearance is read
    // for either look.
    w.Press(*box, 5, 5);
    EXPECT_FALSE(boxAlive.IsAlive());
    // The tip had ended before the command went out.
    EXPECT_EQ(tipAtSend, kTipDone);
  }
}

// --- Copies --------------------------------------------------------------------------------

TEST(VCheckBoxCopies, ACloneIsOfTheSameKindOnTheSameCommand) {
  ButtonWorld w;
  // The mixed template is used because its flag differs from the default false, so a clone that
  // missed the flag would be noticed.
  VCheckBox* radio = MakeBox(w, Kind::kRadio, kCheckMixed, 0);
  VPane* copy = radio->Clone(&w.h.Window(), 0);
  auto* box = dynamic_cast<VRadioButton*>(copy);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetCommand(), w.Command(kTri));
  EXPECT_TRUE(box->IsMixedOnClick());
  EXPECT_EQ(box->GetElementCode(), kElementRadioButton);
  // The copy is bound: a click on it moves the shared value.
  w.Press(*box, 5, 5);
  // The shared command had no value yet, which counts as off, so the click gives 1.
  EXPECT_EQ(w.Value(kTri), 1);
}

}  // namespace

}  // namespace vcheck_box_test
