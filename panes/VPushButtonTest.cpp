/*
 * Exercises push buttons through scripted mouse input and reads back command values, sent
 * messages, recorded look calls and pixels; the sizing table covers check boxes and menu buttons
 * too. A ButtonWorld supplies the window, the commands and the resource file. A test sets up the
 * command, queues mouse steps on a timeline, calls Press, and then compares what the press left
 * behind. Probes read state in the middle of a press, because the tracking has put the value back
 * by the time Press returns. The press, drawing and group tables build a new world for each case,
 * so no value or message carries over.
 */
#include "panes/VPushButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/looks/VLook.h"
#include "graphics/shapes/VColorIcon.h"
#include "panes/ButtonTestSupportPrivate.h"
#include "panes/VCheckBox.h"
#include "panes/VCommand.h"
#include "panes/VCommandList.h"
#include "panes/VMenuButton.h"
#include "panes/VPaneGuard.h"
#include "services/VEnvironment.h"
#include "testing/panes/RecordingLook.h"

namespace vpush_button_test {

namespace {

using button_testing::ButtonWorld;
using pane_testing::LookCall;
using pane_testing::ScopedRecordingLook;
using namespace button_testing;

// The port exists just for the constructor call, where the sizes are worked out from the icon and
// the title. Without a parent the button goes straight into the window. Command 0 keeps the number
// in the template, any other replaces it.
VPushButton* MakeButton(ButtonWorld& w, int16_t templateId, int32_t command = 0,
                        VContainerPane* parent = nullptr) {
  ButtonWorld::Port port(w.h.Window());
  VContainerPane* holder = parent != nullptr ? parent : &w.h.Window();
  return new VPushButton(holder, port.Get(), ButtonWorld::File(), templateId, command);
}

// Keeps the order and the repeats of the calls, so comparing with a list also checks how many
// times an element was drawn.
std::vector<int32_t> StatesOf(const std::vector<LookCall>& calls) {
  std::vector<int32_t> states;
  for (const LookCall& call : calls) states.push_back(call.state);
  return states;
}

/// Queues a step that runs `probe` inside the tracking loop. The step runs
/// under the timeline's lock: a probe only reads, and the test checks what
/// it read afterwards.
void Probe(standin::Timeline& t, std::function<void()> probe) {
  // The probe is copied into the step, but what it captured by reference must live until the press
  // is over. The step ignores the input state it is handed, so it leaves the mouse as it was.
  t.Then({"probe", [probe](standin::InputState&) { probe(); }, 1});
}

// --- Sizing ---------------------------------------------------------------------------

enum class Kind { kCheckBox, kPushButton, kMenuButton };

// Expected sizes are built from text widths and line heights measured in the same world, so the
// table holds whatever fonts the machine has. Fixed numbers stand only where an icon, a template
// or a default decides the size.
TEST(ButtonSizing, TemplatesFromTheBigEndianFileGiveTheirPlaceAndSize) {
  ButtonWorld w;
  const int32_t bold = kFontBold;
  const int32_t small = kFontSmall;
  const int32_t boldWord = w.TextWidth(bold, "Bold");
  const int32_t ok = w.TextWidth(bold, "OK");
  // The taller part wins: a 20 pixel icon area, or the title line plus 4. A line height of 15
  // gives 19, so the height stays 20; a line height of 18 gives 22.
  const int32_t buttonHeight = std::max(20, w.LineHeight(bold) + 4);
  // The room beside a menu button's title scales with the small font, as four of its spaces. An
  // untitled menu button is exactly this wide.
  const int32_t menuWidth = 4 * w.TextWidth(small, " ");
  const int32_t file = w.TextWidth(small, "File");
  const int32_t menuHeight = w.LineHeight(small) + 2;
  struct Case {
    const char* name;
    Kind kind;
    int16_t templateId;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
  };
  // A push button title adds 16 to its text width and the icon another 20, so an "OK" 18 pixels
  // wide gives 18 + 16 + 20 = 54. A check box adds 24 to its title, and the template's width
  // counts when it is larger. The missing templates show the defaults: position (0, 0), with 120
  // by 20 for a check box and 60 by 20 for a push button.
  const Case kCases[] = {
      {"CheckBoxWithoutTitle", Kind::kCheckBox, kCheckUntitled, 10, 10, 120, 20},
      {"CheckBoxTitleWiderThanTemplate", Kind::kCheckBox, kCheckTitled, 10, 40,
       std::max(10, boldWord + 24), 20},
      {"CheckBoxTemplateWiderThanTitle", Kind::kCheckBox, kCheckWide, 0, 0, 200, 30},
      {"CheckBoxTitleFromAList", Kind::kCheckBox, kCheckReference, 0, 0, boldWord + 24, 20},
      {"CheckBoxMissing", Kind::kCheckBox, kAbsentTemplate, 0, 0, 120, 20},
      {"ButtonWithIcon", Kind::kPushButton, kButtonIcon, 10, 10, 20, 20},
      {"ButtonWithIconAndTitle", Kind::kPushButton, kButtonIconTitle, 0, 0, ok + 16 + 20,
       buttonHeight},
      {"ButtonWithTitleFromAList", Kind::kPushButton, kButtonTitle, 0, 0, ok + 16,
       w.LineHeight(bold) + 4},
      {"ButtonWithWideIcon", Kind::kPushButton, kButtonWideIcon, 0, 0, 28, 16},
      {"ButtonWithIconList", Kind::kPushButton, kButtonIconList, 10, 10, 16, 16},
      {"ButtonTemplateLargerThanItsParts", Kind::kPushButton, kButtonLarge, 0, 0, 100, 40},
      {"ButtonWithoutIconOrTitle", Kind::kPushButton, kButtonByteList, 0, 0, 16, 16},
      {"ButtonMissing", Kind::kPushButton, kAbsentTemplate, 0, 0, 60, 20},
      {"MenuButton", Kind::kMenuButton, kMenuButtonFile, 0, 0, menuWidth + file, menuHeight},
      {"MenuButtonWithoutTitle", Kind::kMenuButton, kMenuButtonUntitled, 0, 0, menuWidth,
       menuHeight},
      {"MenuButtonTitleFromAList", Kind::kMenuButton, kMenuButtonReference, 0, 0,
       menuWidth + file, menuHeight},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VPane* pane = nullptr;
    {
      // The port is released at the end of this block, before the size is read, so the result must
      // have been settled during construction.
      ButtonWorld::Port port(w.h.Window());
      VResourceFile* file = ButtonWorld::File();
      switch (c.kind) {
        case Kind::kCheckBox:
          pane = new VThemedCheckBox(&w.h.Window(), port.Get(), file, c.templateId, 0);
          break;
        case Kind::kPushButton:
          pane = new VPushButton(&w.h.Window(), port.Get(), file, c.templateId, 0);
          break;
        case Kind::kMenuButton:
          pane = new VMenuButton(&w.h.Window(), port.Get(), file, c.templateId, 0);
          break;
      }
    }
    // No case expects -1, so a getter that failed to write its result would show up as a mismatch.
    int32_t x = -1;
    int32_t y = -1;
    int32_t width = -1;
    int32_t height = -1;
    pane->GetPosition(&x, &y);
    pane->GetSize(&width, &height);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    delete pane;
  }
}

// An id takes two bytes and a trailing half id is dropped: one byte gives no icon, one and a half
// ids give the main icon alone. A list of six ids stops after the fourth. An id of 0 inside the
// list leaves that place empty without moving the later ones forward.
TEST(ButtonIcons, AnIconListGivesAsManyIconsAsItHoldsUpToFour) {
  struct Case {
    const char* name;
    int16_t templateId;
    std::vector<int16_t> ids;  // main, on, mixed, disabled; 0 for none
  };
  const Case kCases[] = {
      {"OneByte", kButtonByteList, {0, 0, 0, 0}},
      {"OneIdAndAHalf", kButtonOddList, {kCicnMain, 0, 0, 0}},
      {"Full", kButtonIconList, {kCicnMain, kCicnOn, kCicnMixed, kCicnDisabled}},
      {"WithoutOnAndDisabled", kButtonIconListNoOn, {kCicnMain, 0, kCicnMixed, 0}},
      {"SixIds", kButtonLongList, {kCicnMain, kCicnOn, kCicnMixed, kCicnDisabled}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VPushButton* button = MakeButton(w, c.templateId);
    const VColorIcon* icons[] = {button->GetIcon(), button->GetOnIcon(), button->GetMixedIcon(),
                                 button->GetDisabledIcon()};
    std::vector<int16_t> ids;
    // A missing icon is written as 0, which lets one list of ids describe both which icons exist
    // and which place each took.
    for (const VColorIcon* icon : icons) ids.push_back(icon != nullptr ? icon->GetResourceId() : 0);
    EXPECT_EQ(ids, c.ids);
  }
}

// The icon is a local of the test, so a button that deleted it would be deleting an object that
// was never allocated with new. Both cases use the same icon, so the second would also suffer if
// the first button had taken it along.
TEST(ButtonSizing, AButtonMadeByCodeSizesFromItsIconAndTitleWithoutOwningTheIcon) {
  ButtonWorld w;
  VColorIcon icon(nullptr, ButtonWorld::File(), kCicnMain);
  VUniStr255 title;
  title.SetFromWinCString("OK");
  struct Case {
    const char* name;
    VColorIcon* icon;
    VString* title;
    int32_t width;
    int32_t height;
  };
  const Case kCases[] = {
      {"Icon", &icon, nullptr, 20, 20},
      {"IconAndTitle", &icon, &title, w.TextWidth(kFontBold, "OK") + 16 + 20,
       std::max(20, w.LineHeight(kFontBold) + 4)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VPushButton* button = nullptr;
    {
      ButtonWorld::Port port(w.h.Window());
      button = new VPushButton(&w.h.Window(), port.Get(), c.icon, c.title, kPress);
    }
    int32_t width = 0;
    int32_t height = 0;
    button->GetSize(&width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(button->GetIcon(), c.icon);
    EXPECT_FALSE(button->OwnsIcons());
    // The button has to go before the icon it borrows, which dies at the end of the test. Deleting
    // it here also gives the check after the loop its meaning.
    delete button;
  }
  // Still the caller's, and whole.
  EXPECT_TRUE(icon.IsLoaded());
}

// --- Presses -----------------------------------------------------------------------------

TEST(VPushButtonPress, APressCountsWhenReleasedInside) {
  // Leaving alone does not cancel a press; where the mouse is at the release decides. All three
  // cases take the same three readings, even when the mouse has not moved between them.
  struct Case {
    const char* name;
    bool leaves;
    bool comesBack;
  };
  const Case kCases[] = {
      {"Inside", false, false},
      {"ReleasedOutside", true, false},
      {"OutAndBackIn", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VPushButton* button = MakeButton(w, kButtonIcon);
    // Starting from 1 tells the restored value apart from both values shown during the press, -100
    // and 0.
    w.Command(kPress)->SetLongValue(nullptr, 1, kRedrawNone);
    // The button is 20 pixels wide, so x = 30 lies beyond its right edge while y = 5 stays level
    // with it.
    const w32::POINT outside = w.At(*button, 30, 5);
    const w32::POINT inside = w.At(*button, 6, 6);
    std::vector<int32_t> seen;
    auto look = [&] { seen.push_back(w.Value(kPress)); };
    w.Press(*button, 5, 5, [&](standin::Timeline& t) {
      Probe(t, look);
      if (c.leaves) t.MoveTo(outside.x, outside.y);
      Probe(t, look);
      if (c.comesBack) t.MoveTo(inside.x, inside.y);
      Probe(t, look);
      t.Release();
    });
    // Staying inside counts, and so does leaving and coming back. For the case that comes back the
    // readings are -100, 0, -100, and one command is sent.
    const bool counts = !c.leaves || c.comesBack;
    EXPECT_EQ(w.Commands().size(), counts ? 1u : 0u);
    // Pressed -100 inside, 0 outside, and the value back afterwards.
    const std::vector<int32_t> expected{
        kStatePushed, c.leaves ? 0 : kStatePushed, counts ? kStatePushed : 0};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(w.Value(kPress), 1);
    EXPECT_FALSE(button->IsPressed());
  }
}

/// Each message with the tick it came at and the value the command held.
struct Sent {
  uint32_t tick;
  int32_t value;
  // Memberwise comparison lets a whole run of sends be compared as one vector, ticks and values
  // together.
  friend bool operator==(const Sent&, const Sent&) = default;
};

// Lets a failed comparison print the ticks and values readably. It sits in the namespace of Sent
// so that the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& out, const Sent& s) {
  return out << "tick " << s.tick << " value " << s.value;
}

// The first send comes at once, at tick 0, and the next one waits for the double-click time of 30
// ticks. From then on every pass inside sends. Passes outside send nothing and show the value 0.
TEST(VPushButtonPress, AutoRepeatSendsAtThePressThenOnEveryPassAfterTheDoubleClickTime) {
  struct Case {
    const char* name;
    uint32_t heldInside;  // passes after the press step
    uint32_t heldOutside;
  };
  const Case kCases[] = {
      {"HeldInside", 60, 0},
      {"MovedOutside", 40, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    // The expected ticks below are written for an interval of 30, so with another setting the test
    // stops here instead of failing with a confusing list.
    ASSERT_EQ(gEnvironment->GetDoubleClickInterval(), 30u);
    VPushButton* button = MakeButton(w, kButtonRepeat);
    w.Command(kRepeat)->SetLongValue(nullptr, 2, kRedrawNone);
    std::vector<Sent> sent;
    // The value is taken while the message is being handled, because the press value is gone once
    // the button is released.
    w.h.Window().onMessage = [&](VStreamable*, int32_t code, intptr_t) {
      if (code == kRepeat) sent.push_back({gEnvironment->ElapsedTicks(), w.Value(kRepeat)});
      return true;
    };
    const w32::POINT outside = w.At(*button, 5, 40);
    // The probe that fills this is queued only when the case moves outside, so the check further
    // down depends on the same condition.
    int32_t valueOutside = -1;
    w.Press(*button, 5, 5, [&](standin::Timeline& t) {
      t.Hold(c.heldInside);
      if (c.heldOutside == 0) return;
      t.MoveTo(outside.x, outside.y).Hold(c.heldOutside);
      Probe(t, [&] { valueOutside = w.Value(kRepeat); });
    });
    // The press step is taken at tick 1, each held pass one tick later.
    std::vector<Sent> expected{{0, kStatePushed}};
    // The press step takes tick 1, so a hold of 60 passes ends at tick 61: sends at 30 to 61 are
    // 32, and 33 with the first. In the other case a hold of 40 ends at tick 41, which gives 12
    // and 1, and the ten passes outside add none.
    for (uint32_t tick = 30; tick <= c.heldInside + 1; ++tick) {
      expected.push_back({tick, kStatePushed});
    }
    EXPECT_EQ(sent, expected) << w.h.input.Trace();
    if (c.heldOutside != 0) {
      EXPECT_EQ(valueOutside, 0);
    }
    EXPECT_EQ(w.Value(kRepeat), 2);
    EXPECT_EQ(w.Commands().size(), expected.size()) << "nothing came after the release";
  }
}

// A handler may swap the command's value object between two sends, so the button must fetch the
// object again each time it writes. A pointer kept from the start of the press would refer to a
// deleted object.
TEST(VPushButtonPress, AutoRepeatWritesIntoTheValueAHandlerPutInPlace) {
  struct Case {
    const char* name;
    std::function<void(VCommand&)> replace;
    bool longAfter;
  };
  // The new long starts as 7 but ends as 1, since the end of the press writes the starting value
  // into whichever long is there. The real keeps its 7.0, because the button writes into long
  // values only.
  const Case kCases[] = {
      {"ANewLong", [](VCommand& c) { c.SetValue(nullptr, new VLong(7), true, kRedrawNone); }, true},
      {"AReal", [](VCommand& c) { c.SetValue(nullptr, new VReal(7.0), true, kRedrawNone); },
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VPushButton* button = MakeButton(w, kButtonRepeat);
    w.Command(kRepeat)->SetLongValue(nullptr, 1, kRedrawNone);
    int32_t sends = 0;
    // The old value object is gone after the first send.
    w.h.Window().onMessage = [&](VStreamable*, int32_t code, intptr_t) {
      // The code is tested first, so other messages are not counted. The replacement happens at
      // the first send only, and the later sends must cope with the new object.
      if (code == kRepeat && sends++ == 0) c.replace(*w.Command(kRepeat));
      return true;
    };
    w.Press(*button, 5, 5, [](standin::Timeline& t) { t.Hold(35); });
    // At the press, then at ticks 30 to 36 (the press step is tick 1).
    EXPECT_EQ(sends, 1 + 7);
    VValue* value = w.Command(kRepeat)->GetValue();
    ASSERT_NE(value, nullptr);
    if (c.longAfter) {
      EXPECT_EQ(value->GetKind(), kLongKind);
      EXPECT_EQ(value->GetLong(), 1) << "the value at the press is back";
    } else {
      EXPECT_EQ(value->GetKind(), kRealKind);
      EXPECT_EQ(value->GetReal(), 7.0) << "a value of another kind is left alone";
    }
  }
}

// Tells the flip itself from the temporary press value: a release outside must bring back the old
// value and send nothing.
TEST(VPushButtonPress, ATogglePressFlipsTheValueOnlyWhenReleasedInside) {
  struct Case {
    const char* name;
    int32_t start;
    bool releasedInside;
    int32_t after;
  };
  // Only a value of 1 turns to 0. Mixed, 2, counts as not on and becomes 1, the same as off.
  const Case kCases[] = {
      {"OffGoesOn", 0, true, 1},
      {"OnGoesOff", 1, true, 0},
      {"MixedGoesOn", 2, true, 1},
      {"OutsideKeepsOn", 1, false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VPushButton* button = MakeButton(w, kButtonToggle);
    w.Command(kToggle)->SetLongValue(nullptr, c.start, kRedrawNone);
    const w32::POINT outside = w.At(*button, 5, 40);
    w.Press(*button, 5, 5, [&](standin::Timeline& t) {
      if (!c.releasedInside) t.MoveTo(outside.x, outside.y);
      t.Release();
    });
    EXPECT_EQ(w.Value(kToggle), c.after);
    EXPECT_EQ(w.Commands().size(), c.releasedInside ? 1u : 0u);
  }
}

// The auto-repeating template makes this strict: a press that got through would send at once and
// again during the 40 passes. Command 0 keeps the template's command, which is then disabled;
// number 999 leaves the button with no command to send.
TEST(VPushButtonPress, AGreyedOrUnboundButtonIgnoresClicks) {
  struct Case {
    const char* name;
    int32_t command;
    bool disable;
  };
  const Case kCases[] = {
      {"Disabled", 0, true},
      {"Unbound", 999, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VPushButton* button = MakeButton(w, kButtonRepeat, c.command);
    if (c.disable) w.Command(kRepeat)->SetEnabled(false, kRedrawNone);
    w.Press(*button, 5, 5, [](standin::Timeline& t) { t.Hold(40); });
    EXPECT_TRUE(w.Commands().empty());
    // An ignored click must not even create a value: the template's command still has none, as
    // before the press.
    EXPECT_EQ(w.Command(kRepeat)->GetValue(), nullptr);
  }
}

// --- Drawing -----------------------------------------------------------------------------

/// Where the button's icon should lie and what colour it should show.
struct IconAt {
  int32_t left;  // pane-local
  int32_t top;
  uint32_t color;
};

// Two pixels pin down the icon's corner. If the icon is expected at (3, 3) but was drawn at (2,
// 2), the first check still passes and the second fails, as (2, 2) has its colour too. Drawn at
// (4, 4) it fails the first. For an icon at (0, 0) the second pixel lies just outside the button.
void ExpectIcon(ButtonWorld& w, VPane& button, const IconAt& icon) {
  int32_t ox = 0;
  int32_t oy = 0;
  button.GetOrigin(&ox, &oy);
  EXPECT_EQ(w.h.Pixel(ox + icon.left, oy + icon.top), icon.color)
      << w.h.Art({ox, oy, ox + 24, oy + 24});
  EXPECT_NE(w.h.Pixel(ox + icon.left - 1, oy + icon.top - 1), icon.color)
      << "the icon starts at (" << icon.left << ", " << icon.top << ")";
}

TEST(VPushButtonDrawing, StatesPickTheElementStateAndTheIcon) {
  struct Case {
    const char* name;
    int16_t templateId;
    int32_t command;  // 0: the template's
    int32_t value;
    bool enabled;
    // The mouse is over a hot-tracking button, which then draws as a flat button and has its own
    // hover states for off, on and mixed.
    bool hotAndIn;
    bool plain;
    int32_t element;
    std::vector<int32_t> states;  // of the element
    IconAt icon;
  };
  // The single icon sits 2 pixels in (20 x 20), a listed one fills the
  // button (16 x 16).
  const Case kCases[] = {
      {"Off", kButtonIcon, 0, 0, true, false, false, kElementPushButton, {0}, {2, 2, kMainColor}},
      {"OnMovesTheIcon", kButtonIcon, 0, 1, true, false, false, kElementPushButton, {1},
       {3, 3, kMainColor}},
      {"OnShowsTheOnIcon", kButtonIconList, 0, 1, true, false, false, kElementPushButton, {1},
       {1, 1, kOnColor}},
      {"Unbound", kButtonIconList, 999, 0, true, false, false, kElementPushButton,
       {kStateDisabled}, {0, 0, kDisabledColor}},
      {"DisabledShowsTheDisabledIcon", kButtonIconList, 0, 1, false, false, false,
       kElementPushButton, {kStateDisabled}, {0, 0, kDisabledColor}},
      {"MixedShowsTheMixedIcon", kButtonIconList, 0, 2, true, false, false, kElementPushButton,
       {kStateMixed}, {0, 0, kMixedColor}},
      {"HotAndOnShowsTheOnIcon", kButtonIconList, 0, 1, true, true, false, kElementFlatButton,
       {kStateHoverOn}, {1, 1, kOnColor}},
      {"HotAndOffStaysInPlace", kButtonIconList, 0, 0, true, true, false, kElementFlatButton,
       {kStateHoverOff}, {0, 0, kMainColor}},
      {"HotAndMixedShowsTheMixedIcon", kButtonIconList, 0, 2, true, true, false,
       kElementFlatButton, {kStateHoverMixed}, {0, 0, kMixedColor}},
      {"PlainShowsTheMainIcon", kButtonIconList, 0, 1, false, false, true, kElementPushButton,
       {kStateOff}, {0, 0, kMainColor}},
      {"IconOnlyDrawsNoButton", kButtonIconOnly, 0, 0, true, false, false, kElementPushButton,
       {}, {2, 2, kMainColor}},
  };
  // An on state moves the icon one pixel right and down, from (2, 2) to (3, 3) or from (0, 0) to
  // (1, 1). Disabled, mixed and hovering over an off button leave it in place. The plain style
  // overrides the rest: its case is both disabled and on, yet shows the off state with the main
  // icon.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VPushButton* button = MakeButton(w, c.templateId, c.command);
    if (VCommand* command = w.Command(kPress)) {
      command->SetLongValue(nullptr, c.value, kRedrawNone);
      command->SetEnabled(c.enabled, kRedrawNone);
    }
    if (c.plain) button->SetDrawingStyle(kDrawingPlain);
    // Installed after the value and the style are set, so the recording holds the one drawing made
    // below. The state lists rely on this, as they expect a single entry, or none for the
    // icon-only button.
    ScopedRecordingLook look(w.h.Window());
    // MouseEnter has to redraw by itself, so there is no Invalidate on this path; one would hide a
    // missing redraw or record a second call.
    if (c.hotAndIn) {
      button->SetHotTrack(true);
      VEventState in(5, 5, 0, false, false, false, false, false, 1, 0);
      button->MouseEnter(in);
    } else {
      button->Invalidate(kRedrawNow);
    }
    EXPECT_EQ(StatesOf(look.CallsOf(c.element)), c.states);
    ExpectIcon(w, *button, c.icon);
  }
}

// Pixel (10, 10) is in the middle of the 20 by 20 button, well inside the icon. The check asks
// only that the colour differs from the main one, not for a certain shade.
TEST(VPushButtonDrawing, ADisabledButtonWithoutItsOwnIconShadesTheMainOne) {
  ButtonWorld w;
  VPushButton* button = MakeButton(w, kButtonIcon);
  w.Command(kPress)->SetEnabled(false, kRedrawNone);
  button->Invalidate(kRedrawNow);
  int32_t ox = 0;
  int32_t oy = 0;
  button->GetOrigin(&ox, &oy);
  EXPECT_NE(w.h.Pixel(ox + 10, oy + 10), kMainColor) << w.h.Art({ox, oy, ox + 20, oy + 20});
}

TEST(VPushButtonDrawing, APressedButtonShowsItsOnIcon) {
  struct Case {
    const char* name;
    int16_t templateId;
    int32_t command;
    int32_t start;
    int32_t state;
    IconAt icon;
  };
  // A press moves the icon by one pixel, and a toggle that is already on moves it by two, with a
  // pushed state of its own. Without an on icon the main icon moves instead, from (2, 2) to (3,
  // 3).
  const Case kCases[] = {
      {"PlainPress", kButtonIconList, kPress, 0, kStatePushed, {1, 1, kOnColor}},
      {"PlainPressWithoutOnIcon", kButtonIcon, kPress, 0, kStatePushed, {3, 3, kMainColor}},
      {"ToggleOff", kButtonToggle, kToggle, 0, kStatePushed, {1, 1, kOnColor}},
      {"ToggleOn", kButtonToggle, kToggle, 1, kStatePushedOn, {2, 2, kOnColor}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VPushButton* button = MakeButton(w, c.templateId);
    w.Command(c.command)->SetLongValue(nullptr, c.start, kRedrawNone);
    ScopedRecordingLook look(w.h.Window());
    int32_t stateWhileHeld = 0;
    uint32_t atCorner = 0;
    uint32_t beforeCorner = 0;
    // Only read while held: the checks come after the press.
    w.Press(*button, 5, 5, [&](standin::Timeline& t) {
      Probe(t, [&] {
        // The last call recorded so far is the look while held. This needs the press to have drawn
        // at least once, as back() on an empty list is undefined.
        stateWhileHeld = look.CallsOf(kElementPushButton).back().state;
        int32_t ox = 0;
        int32_t oy = 0;
        button->GetOrigin(&ox, &oy);
        atCorner = w.h.Pixel(ox + c.icon.left, oy + c.icon.top);
        beforeCorner = w.h.Pixel(ox + c.icon.left - 1, oy + c.icon.top - 1);
      });
    });
    EXPECT_EQ(stateWhileHeld, c.state);
    EXPECT_EQ(atCorner, c.icon.color);
    EXPECT_NE(beforeCorner, c.icon.color)
        << "the icon starts at (" << c.icon.left << ", " << c.icon.top << ")";
  }
}

// With both parts present the frame is drawn without a title, and the title follows as a separate
// element. It starts 4 pixels after the icon and takes the rest of the width over the full height.
TEST(VPushButtonDrawing, ATitleBesideAnIconIsItsOwnElement) {
  ButtonWorld w;
  VPushButton* button = MakeButton(w, kButtonIconTitle);
  ScopedRecordingLook look(w.h.Window());
  button->Invalidate(kRedrawNow);
  int32_t width = 0;
  int32_t height = 0;
  button->GetSize(&width, &height);
  const std::vector<LookCall> frame = look.CallsOf(kElementPushButton);
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_FALSE(frame[0].hasTitle);
  const std::vector<LookCall> title = look.CallsOf(kElementButtonTitle);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].title, "OK");
  EXPECT_EQ(title[0].left, kIconSide + 4);
  EXPECT_EQ(title[0].width, width - kIconSide - 4);
  EXPECT_EQ(title[0].height, height);
}

// --- Groups ------------------------------------------------------------------------------

/// The three buttons of group 20, chained and attached as a tool bar does.
struct Group {
  // The buttons are created in the order the members are declared. The struct does not own them:
  // it may go out of scope while they live on in the window, which the liveness test uses.
  explicit Group(ButtonWorld& w)
      : one(MakeButton(w, kButtonGroupOne)),
        two(MakeButton(w, kButtonGroupTwo)),
        three(MakeButton(w, kButtonGroupThree)) {
    // Links do not set their opposite, so both directions are given for each neighbouring pair.
    one->SetNextInGroup(two);
    two->SetPreviousInGroup(one);
    two->SetNextInGroup(three);
    three->SetPreviousInGroup(two);
    // The order matters: the group command has no value yet, so the first button attached becomes
    // the choice and the other two find one already made.
    for (VPushButton* button : {one, two, three}) button->AttachGroupCommand(kGroup);
  }
  VPushButton* one;
  VPushButton* two;
  VPushButton* three;
};

TEST(VPushButtonGroups, TheFirstButtonAttachedBecomesTheChoice) {
  ButtonWorld w;
  // The test means something only if the group starts without a value; otherwise attaching would
  // leave the existing choice.
  ASSERT_EQ(w.Command(kGroup)->GetValue(), nullptr);
  Group g(w);
  EXPECT_EQ(w.Value(kGroup), kOne);
  EXPECT_EQ(g.three->GetGroupCommandId(), kGroup);
  // The buttons' own commands follow the group: 1 for the chosen one, 0 for the others. The extra
  // parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ((std::vector<int32_t>{w.Value(kOne), w.Value(kTwo), w.Value(kThree)}),
            (std::vector<int32_t>{1, 0, 0}));
}

TEST(VPushButtonGroups, ADragChoosesTheEnabledButtonItEndsOn) {
  ButtonWorld w;
  Group g(w);
  // The drag from the first button to the third passes over this one, so it must be skipped
  // without ending the tracking.
  w.Command(kTwo)->SetEnabled(false, kRedrawNone);
  int32_t twoX = 0;
  int32_t twoY = 0;
  g.two->GetOrigin(&twoX, &twoY);
  ScopedRecordingLook look(w.h.Window());
  const w32::POINT overTwo = w.At(*g.two, 8, 8);
  const w32::POINT overThree = w.At(*g.three, 8, 8);
  w.Press(*g.one, 5, 5, [&](standin::Timeline& t) {
    t.MoveTo(overTwo.x, overTwo.y).MoveTo(overThree.x, overThree.y).Release();
  });
  EXPECT_EQ(w.Value(kGroup), kThree);
  ASSERT_EQ(w.h.Window().messages.size(), 1u);
  EXPECT_EQ(w.h.Window().messages[0].code, kGroup);
  // The message carries the group's number as its code and the chosen button's own command number
  // as its argument. Passing over the disabled button adds no message.
  EXPECT_EQ(w.h.Window().messages[0].argument, kThree);
  EXPECT_EQ((std::vector<int32_t>{w.Value(kOne), w.Value(kTwo), w.Value(kThree)}),
            (std::vector<int32_t>{0, 0, 1}));
  // The disabled button never showed itself pressed.
  for (const LookCall& call : look.CallsOf(kElementPushButton)) {
    // The origin identifies the button, since a recorded call does not name the pane it was drawn
    // for.
    if (call.originX == twoX && call.originY == twoY) {
      EXPECT_NE(call.state, kStatePushed);
    }
  }
}

// The window may drop a group command before its buttons (a command list
// loaded again replaces it): the buttons let it go and keep their own.
TEST(VPushButtonGroups, AGroupCommandDeletedFirstLeavesTheButtonsTheirOwnCommands) {
  ButtonWorld w;
  Group g(w);
  w.h.Window().Commands()->Delete(kGroup);
  // Each button has to drop its pointer when the command is deleted, as a later click would
  // otherwise reach a deleted object. Number 0 is the answer for a button without a group.
  for (VPushButton* button : {g.one, g.two, g.three}) {
    EXPECT_EQ(button->GetGroupCommandId(), 0);
    EXPECT_NE(button->GetCommand(), nullptr);
  }
  // A click is now a plain press of the button's own command.
  w.Press(*g.two, 5, 5, [](standin::Timeline& t) { t.Release(); });
  ASSERT_EQ(w.h.Window().messages.size(), 1u);
  EXPECT_EQ(w.h.Window().messages[0].code, kTwo);
}

TEST(VPushButtonGroups, TheCurrentChoiceOrNoButtonAtTheReleaseChoosesNothing) {
  struct Case {
    const char* name;
    bool fromTwoToOutside;  // else pressed and released over one, the choice
  };
  const Case kCases[] = {
      {"OverTheCurrentChoice", false},
      {"OutsideEveryButton", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    Group g(w);
    VPushButton* pressed = c.fromTwoToOutside ? g.two : g.one;
    const w32::POINT outside = w.At(*g.one, 5, 60);
    // The same steps are queued twice: once for a direct call of TrackGroup, whose answer can be
    // read, and once for a full click, which shows that nothing is sent.
    auto script = [&](standin::Timeline& t) {
      if (c.fromTwoToOutside) t.MoveTo(outside.x, outside.y);
      t.Release();
    };
    // The answer, from the tracking itself.
    VEventState press = w.h.PressAt(*pressed, 5, 5);
    // The steps must be queued before TrackGroup is called, since it runs the tracking loop and
    // returns only when the press has ended.
    script(w.h.input);
    EXPECT_FALSE(pressed->TrackGroup(press));
    // And through a click: nothing is sent.
    w.Press(*pressed, 5, 5, script);
    EXPECT_EQ(w.Value(kGroup), kOne);
    EXPECT_EQ((std::vector<int32_t>{w.Value(kOne), w.Value(kTwo), w.Value(kThree)}),
              (std::vector<int32_t>{1, 0, 0}));
    EXPECT_TRUE(w.Commands().empty());
  }
}

// --- Liveness ------------------------------------------------------------------------------

TEST(VPushButtonLiveness, AHandlerMayTakeTheButtonOrTheWindowAtEverySend) {
  // There is one way for each place that sends. Auto-repeat has two, as the send at the press and
  // the sends of the later passes each need their own check that the button is still there.
  enum class Way { kPress, kRepeatAtPress, kRepeatLater, kToggle, kGroup };
  struct Case {
    const char* name;
    Way way;
    bool closeWindow;
  };
  const Case kCases[] = {
      {"PressDeletesTheButton", Way::kPress, false},
      {"PressClosesTheWindow", Way::kPress, true},
      {"RepeatDeletesAtThePress", Way::kRepeatAtPress, false},
      {"RepeatClosesAtThePress", Way::kRepeatAtPress, true},
      {"RepeatDeletesLater", Way::kRepeatLater, false},
      {"RepeatClosesLater", Way::kRepeatLater, true},
      {"ToggleDeletesTheButton", Way::kToggle, false},
      {"ToggleClosesTheWindow", Way::kToggle, true},
      {"GroupDeletesTheButton", Way::kGroup, false},
      {"GroupClosesTheWindow", Way::kGroup, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VPushButton* button = nullptr;
    int32_t code = 0;
    switch (c.way) {
      case Way::kPress:
        button = MakeButton(w, kButtonIcon);
        code = kPress;
        break;
      case Way::kRepeatAtPress:
      case Way::kRepeatLater:
        button = MakeButton(w, kButtonRepeat);
        code = kRepeat;
        break;
      case Way::kToggle:
        button = MakeButton(w, kButtonToggle);
        code = kToggle;
        break;
      case Way::kGroup: {
        // The second button is used because the first is the current choice, and pressing that
        // would send nothing. The pointer stays good after the struct is gone.
        Group g(w);
        button = g.two;
        code = kGroup;
        break;
      }
    }
    button->EnableHelpTip(true);
    // The raw pointer cannot tell whether its button still exists, so the guard answers that after
    // the press.
    const VPaneGuard alive(button);
    // Three sends go by before the handler acts, so the fourth one deletes the button. With
    // repeats starting at tick 30 the sends come at 0, 30, 31 and 32, well within the 40 passes
    // held below.
    const int32_t sendsBefore = c.way == Way::kRepeatLater ? 3 : 0;
    int32_t sends = 0;
    int32_t tipAtSend = -1;
    w.h.Window().onMessage = [&w, button, code, sendsBefore, &sends, &tipAtSend,
                              closeWindow = c.closeWindow](VStreamable*, int32_t got, intptr_t) {
      if (got != code || sends++ < sendsBefore) return true;
      // Read before the button is deleted, since the pointer is of no use afterwards. Once the
      // button or the window is gone the handler touches nothing it captured and just returns.
      tipAtSend = button->GetTipState();
      if (closeWindow) {
        w.h.DropWindow();
      } else {
        delete button;
      }
      return true;
    };
    w.Press(*button, 5, 5, [](standin::Timeline& t) { t.Hold(40); });
    EXPECT_FALSE(alive.IsAlive());
    EXPECT_EQ(sends, sendsBefore + 1) << "nothing is sent once the button is gone";
    EXPECT_EQ(tipAtSend, kTipDone) << "the tip ended before the send";
  }
}

// --- Copies ------------------------------------------------------------------------------

TEST(VPushButtonCopies, CopiesShareTheIconsAndChainTheirGroupAfresh) {
  ButtonWorld w;
  Group g(w);
  VContainerPane* bar = new VContainerPane(&w.h.Window());
  // The copying order builds the new chain, as a copy links itself to the one made just before it.
  // The copies must therefore be made first to last, like the originals.
  auto* one = dynamic_cast<VPushButton*>(g.one->Clone(bar, 0));
  auto* two = dynamic_cast<VPushButton*>(g.two->Clone(bar, 0));
  auto* three = dynamic_cast<VPushButton*>(g.three->Clone(bar, 0));
  ASSERT_TRUE(one != nullptr && two != nullptr && three != nullptr);
  EXPECT_EQ(one->GetIcon(), g.one->GetIcon());
  EXPECT_FALSE(one->OwnsIcons());
  EXPECT_EQ(one->GetCommandId(), kOne);
  EXPECT_EQ(three->GetGroupCommandId(), kGroup);
  EXPECT_EQ(one->GetPreviousInGroup(), nullptr);
  EXPECT_EQ(one->GetNextInGroup(), two);
  EXPECT_EQ(two->GetPreviousInGroup(), one);
  EXPECT_EQ(two->GetNextInGroup(), three);
  EXPECT_EQ(three->GetPreviousInGroup(), two);
  EXPECT_EQ(three->GetNextInGroup(), nullptr);
  // The last copy of the chain emptied the slot: the next chain starts
  // on its own.
  auto* again = dynamic_cast<VPushButton*>(g.one->Clone(bar, 0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetPreviousInGroup(), nullptr);
  EXPECT_EQ(three->GetNextInGroup(), nullptr);
  // A copy chooses in its group like the original.
  w.Press(*three, 5, 5);
  EXPECT_EQ(w.Value(kGroup), kThree);
  // Deleting copies leaves the originals' icons alone.
  delete bar;
  // Drawing the original uses the icons its copies shared, which would fail had a copy deleted
  // them along with the bar.
  g.one->Invalidate(kRedrawNow);
  EXPECT_TRUE(g.one->OwnsIcons());
}

}  // namespace

}  // namespace vpush_button_test
