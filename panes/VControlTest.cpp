/*
 * Checks controls against their commands, templates, clicks, focus, copies and drawing, mostly on
 * a harness window whose commands come from the plug-in's resources. A typical test builds a
 * control, changes the command it is bound to and then reads the control's state, the messages the
 * window received or the rectangles waiting for redraw. Setup leaves redraw marks, value flags,
 * messages and draw counts of its own, so these are cleared just before the step under test. Many
 * tests run a table of cases over one harness, and each round sets again what the round before may
 * have changed.
 */
#include "panes/VControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/looks/VLook.h"
#include "panes/CommandTestSupportPrivate.h"
#include "panes/VControlTemplate.h"
#include "panes/VPaneGuard.h"
#include "panes/VPushButton.h"
#include "platform/core/TokenRegistry.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/RecordingLook.h"

namespace vcontrol_test {

namespace {

using command_testing::CommandHost;

constexpr int16_t kCommands = 128;
constexpr int32_t kSave = 5;

class ControlTest : public ::testing::Test {
 public:
  ControlTest() {
    // The commands are loaded before the control is made, so that number 5 can be found when the
    // control binds to it.
    host_->commands.Load(GetPlugInResourceFile(), kCommands);
    control_ = new VControl(host_, kSave);
    // Takes away the redraw marks that building the control left behind.
    harness_.Update();
  }

  VCommand* Save() { return host_->commands.Get(kSave); }
  VControl& Control() { return *control_; }

 protected:
  pane_testing::PaneHarness harness_;
  // Stays below harness_: members are initialised in the order of declaration, and this one needs
  // the harness's window.
  CommandHost* host_ = new CommandHost(&harness_.Window());
  VControl* control_ = nullptr;
};

TEST_F(ControlTest, RedrawsWhenItsCommandChangesAndItCanBeSeen) {
  // The field shown goes to Show, the control's own switch, and hiddenByParent goes to SetHidden,
  // the state that comes from above. Either one is enough to keep a change from marking the
  // control.
  struct Case {
    const char* what;
    bool shown;
    bool hiddenByParent;
    // Acts on the command and not on the control, so a mark proves that the change travelled from
    // one to the other.
    std::function<void(VCommand&)> act;
    bool marked;
  };
  // The rows share one command, so they set the values 1, 2 and 3: a repeated value could pass as
  // no change and hide a missing redraw.
  const Case kCases[] = {
      {"disabled", true, false, [](VCommand& c) { c.SetEnabled(false, kRedrawLater); }, true},
      {"a new value", true, false, [](VCommand& c) { c.SetLongValue(nullptr, 1, kRedrawLater); },
       true},
      {"a value with redraw mode 0", true, false,
       [](VCommand& c) { c.SetLongValue(nullptr, 2, kRedrawNone); }, false},
      {"disabled while hidden", false, false,
       [](VCommand& c) { c.SetEnabled(false, kRedrawLater); }, false},
      {"a new value while an ancestor hides it", true, true,
       [](VCommand& c) { c.SetLongValue(nullptr, 3, kRedrawLater); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Save()->SetEnabled(true, kRedrawNone);
    Control().Show(c.shown);
    Control().SetHidden(c.hiddenByParent);
    harness_.Update();
    // Show and SetHidden may mark the control themselves. With those marks gone, a rectangle found
    // below comes from the act alone.
    ASSERT_TRUE(harness_.UpdateRects().empty());

    c.act(*Save());
    EXPECT_EQ(!harness_.UpdateRects().empty(), c.marked);
    // Checks one direction: a marked control must also have its value flagged as changed, while a
    // row that marks nothing may leave the flag either way.
    EXPECT_TRUE(Control().IsValueChanged() || !c.marked);
    Control().SetValueChanged(false);
  }
}

TEST_F(ControlTest, TheStateFollowsTheCommandOnce) {
  // The redraw mode decides about marking alone; the control takes over the disabled state even
  // with kRedrawNone.
  Save()->SetEnabled(false, kRedrawNone);
  EXPECT_FALSE(Control().IsEnabled());
  harness_.Update();
  // The control already holds the state: nothing to redraw.
  Control().SetEnabled(false, kRedrawLater);
  EXPECT_TRUE(harness_.UpdateRects().empty());
  // This differs from the state held, so it must mark. It also shows that the empty result above
  // did not come from a control that cannot be marked.
  Control().SetEnabled(true, kRedrawLater);
  EXPECT_FALSE(harness_.UpdateRects().empty());
}

// --- Templates, clicks, focus and copies ----------------------------------------------

// The fixtures of the control base: 'XCOM' and 'XKEY' 160 ("Save" 7 on
// Ctrl+S, a nameless 8 on Ctrl+N, "Open" 9), and static-text templates 160
// (command 7 at (30, 40), 50 x 22), 161 (command 99, which no list knows) and 162
// (shorter than the head).
constexpr int16_t kControlCommands = 160;
constexpr int16_t kSaveTemplate = 160;
constexpr int16_t kUnknownCommandTemplate = 161;
constexpr int16_t kShortTemplate = 162;
// No template has this id, so the lookup fails and the template counts as missing.
constexpr int16_t kAbsentTemplate = 179;
constexpr int32_t kSaveCommand = 7;
constexpr int32_t kOpenCommand = 9;
constexpr uint32_t kStaticTextType = 0x58545854;  // 'XTXT'
// The 20-byte head and two 16-bit fields, at offsets 20 and 22.
constexpr int32_t kStaticTextFixedSize = 24;

using pane_testing::PaneHarness;

/// A control made from a template as the template controls are: the
/// template's size where it gives one, else 60 x 20. It counts its draws.
class TemplateControl : public VControl {
 public:
  // The default differs from the 50 x 22 and 40 x 20 of the fixture templates, so a wrong box
  // shows which source decided the size.
  static constexpr int32_t kDefaultWidth = 60;
  static constexpr int32_t kDefaultHeight = 20;

  // The template is a temporary that lives until the delegated constructor has returned. The base
  // class and Place therefore read the same copy, and the resource is looked up once.
  TemplateControl(VContainerPane* parent, VResourceFile* file, int16_t id, int32_t command)
      : TemplateControl(parent, VControlTemplate(file, kStaticTextType, id, kStaticTextFixedSize),
                        command) {}

  void DrawContent(VGraphicsPort* port) override {
    ++draws;
    VControl::DrawContent(port);
  }

  int32_t draws = 0;

 private:
  TemplateControl(VContainerPane* parent, const VControlTemplate& source, int32_t command)
      : VControl(parent, source, command) {
    // Width and height read 0 when the template is missing or was not read, so both cases arrive
    // at 60 x 20. Place applies that size to the missing one and leaves the pane alone for the one
    // not read.
    const int32_t width = source.GetWidth() != 0 ? source.GetWidth() : kDefaultWidth;
    const int32_t height = source.GetHeight() != 0 ? source.GetHeight() : kDefaultHeight;
    source.Place(*this, width, height);
  }
};

struct Box {
  int32_t x, y, width, height;
  friend bool operator==(const Box&, const Box&) = default;
};

Box BoxOf(const VPane& pane) {
  Box box{};
  pane.GetPosition(&box.x, &box.y);
  pane.GetSize(&box.width, &box.height);
  return box;
}

// GoogleTest prints a struct it cannot stream as raw bytes, so a failed comparison adds this text.
std::string Describe(const Box& box) {
  return "(" + std::to_string(box.x) + ", " + std::to_string(box.y) + ") " +
         std::to_string(box.width) + " x " + std::to_string(box.height);
}

/// The command messages (positive codes) that reached the window.
std::vector<int32_t> CommandsSent(const pane_testing::TestWindowPane& window) {
  std::vector<int32_t> codes;
  for (const auto& message : window.messages) {
    if (message.code > 0) codes.push_back(message.code);
  }
  return codes;
}

class ControlTemplateTest : public ::testing::Test {
 public:
  ControlTemplateTest() {
    // The number is given twice because the command list and the key list of the fixtures share
    // the id 160.
    h.Window().LoadCommands(GetPlugInResourceFile(), kControlCommands, kControlCommands);
  }

  VCommand* Command(int32_t number) { return h.Window().FindCommand(number); }
  TemplateControl* Make(int16_t id, int32_t command) {
    return new TemplateControl(&h.Window(), GetPlugInResourceFile(), id, command);
  }

 protected:
  PaneHarness h;
};

TEST_F(ControlTemplateTest, TheCommandAndGeometryComeFromTheTemplateOrTheCreator) {
  // The geometry of a new pane, which fills the client area. It is expected where Place returns at
  // once: for template id 0 and for a null file.
  const Box kept{0, 0, PaneHarness::kClientWidth, PaneHarness::kClientHeight};
  const Box fallback{0, 0, TemplateControl::kDefaultWidth, TemplateControl::kDefaultHeight};
  struct Case {
    const char* what;
    bool withFile;
    int16_t id;
    int32_t creatorCommand;
    // What GetCommandId answers, 0 for a control without a command. Template 161 names command 99,
    // but the lookup finds none, so the result is 0 and not 99.
    int32_t bound;
    Box box;
  };
  // Command and geometry are decided apart. With template 160 and creator command 9 the control is
  // bound to 9 in place of the template's 7, yet still lies at (30, 40) with 50 x 22.
  const Case kCases[] = {
      {"the template's command", true, kSaveTemplate, 0, kSaveCommand, {30, 40, 50, 22}},
      {"the creator's command wins", true, kSaveTemplate, kOpenCommand, kOpenCommand,
       {30, 40, 50, 22}},
      {"a command nobody knows", true, kUnknownCommandTemplate, 0, 0, {10, 10, 40, 20}},
      {"template id 0", true, 0, kSaveCommand, kSaveCommand, kept},
      {"no file", false, kSaveTemplate, kSaveCommand, kSaveCommand, kept},
      {"a missing template", true, kAbsentTemplate, kSaveCommand, kSaveCommand, fallback},
      {"a missing template without a command", true, kAbsentTemplate, 0, 0, fallback},
      {"a template shorter than the head", true, kShortTemplate, 0, 0, fallback},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VResourceFile* file = c.withFile ? GetPlugInResourceFile() : nullptr;
    auto* control = new TemplateControl(&h.Window(), file, c.id, c.creatorCommand);
    EXPECT_EQ(control->GetCommandId(), c.bound);
    EXPECT_EQ(BoxOf(*control), c.box) << Describe(BoxOf(*control));
    delete control;
  }
}

TEST_F(ControlTemplateTest, TheReaderKeepsInsideTheTemplate) {
  const VControlTemplate save(GetPlugInResourceFile(), kStaticTextType, kSaveTemplate,
                              kStaticTextFixedSize);
  ASSERT_TRUE(save.IsLoaded());
  EXPECT_EQ(save.GetSize(), kStaticTextFixedSize);
  // The fields after the head, swapped on load: reserved 0, tab width 50.
  EXPECT_EQ(save.ReadI16(20), 0);
  // The last 16-bit field that fits: 22 + 2 is exactly the 24 bytes held.
  EXPECT_EQ(save.ReadI16(22), 50);
  // Beyond the data, or straddling its end, a field reads 0.
  EXPECT_EQ(save.ReadI16(23), 0);
  // Bytes 22 and 23 exist but 24 and 25 do not. The field reads 0 as a whole, not the 50 found in
  // its first half.
  EXPECT_EQ(save.ReadI32(22), 0);
  EXPECT_EQ(save.ReadByte(24), 0);
  // The end of this field, -2 + 4 = 2, lies inside the data, so the check for a negative offset
  // alone refuses it.
  EXPECT_EQ(save.ReadI32(-2), 0);

  // The resource holds 24 bytes and 25 are demanded, so nothing is copied. Its command therefore
  // reads 0, although the same resource gives 7 when loaded.
  const VControlTemplate wantsMore(GetPlugInResourceFile(), kStaticTextType, kSaveTemplate,
                                   kStaticTextFixedSize + 1);
  EXPECT_TRUE(wantsMore.IsMissing()) << "shorter than its fixed part";
  EXPECT_EQ(wantsMore.GetCommand(), 0);
  // Id 0 returns before read_ is set, which keeps "not asked for" apart from "missing".
  const VControlTemplate none(GetPlugInResourceFile(), kStaticTextType, 0);
  EXPECT_FALSE(none.IsRead());
  EXPECT_FALSE(none.IsMissing());
}

TEST_F(ControlTemplateTest, AClickSendsTheCommandOnceWhenBoundAndEnabled) {
  struct Case {
    const char* what;
    int16_t id;
    bool enabled;
    std::vector<int32_t> sent;
  };
  const Case kCases[] = {
      {"bound", kSaveTemplate, true, {kSaveCommand}},
      {"disabled", kSaveTemplate, false, {}},
      {"unbound", kUnknownCommandTemplate, true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Command(kSaveCommand)->SetEnabled(c.enabled, kRedrawNone);
    TemplateControl* control = Make(c.id, 0);
    // Drops what the setup sent, so the list holds messages from the click alone.
    h.Window().messages.clear();
    // The click is expected to answer true in the disabled and unbound rows too, where no command
    // is sent.
    EXPECT_TRUE(h.Click(*control, 5, 5));
    EXPECT_EQ(CommandsSent(h.Window()), c.sent);
    for (const auto& message : h.Window().messages) {
      // Messages with a code of 0 or less are not commands, so their sender and argument are not
      // checked.
      if (message.code <= 0) continue;
      EXPECT_EQ(message.sender, control);
      EXPECT_EQ(message.argument, 0);
    }
    EXPECT_EQ(control->GetTipState(), kTipDone) << "a click ends the tip";
    delete control;
  }
}

TEST(ControlLivenessTest, AHandlerMayDeleteTheControlOrCloseTheWindowOnItsClick) {
  for (const bool closeWindow : {false, true}) {
    SCOPED_TRACE(closeWindow ? "closing the window" : "deleting the control");
    // Made anew in each round, because one round drops the window.
    PaneHarness local;
    local.Window().LoadCommands(GetPlugInResourceFile(), kControlCommands,
                                kControlCommands);
    auto* control =
        new TemplateControl(&local.Window(), GetPlugInResourceFile(), kSaveTemplate, 0);
    // The guard tells whether the control still exists; the pointer itself must not be followed
    // after the click.
    const VPaneGuard alive(control);
    local.Window().onMessage = [&local, closeWindow](VStreamable* sender, int32_t code,
                                                     intptr_t) {
      // Other messages are answered with false and left to the window's own handling.
      if (code != kSaveCommand) return false;
      // The handler's storage goes with the window: nothing is read after.
      if (closeWindow) {
        local.DropWindow();
      } else {
        // The sender is the control being clicked, so it is destroyed while its own click handling
        // is still running. That code must not touch a member once the message returns.
        delete sender;
      }
      return true;
    };
    EXPECT_TRUE(local.Click(*control, 5, 5));
    EXPECT_FALSE(alive.IsAlive());
    // The window outlives the click in this case, so the handler that refers to the harness is
    // taken off. After closing there is no window left to reach.
    if (!closeWindow) local.Window().onMessage = nullptr;
  }
}

TEST_F(ControlTemplateTest, DisablingTheCommandRedrawsEveryBoundControlOnce) {
  TemplateControl* first = Make(kSaveTemplate, 0);
  TemplateControl* second = Make(0, kSaveCommand);
  // Template id 0 left this control covering the client area. Moved to (200, 200) with 40 x 20 it
  // is clear of the first, which ends at (80, 62), so redrawing one does not draw the other and
  // spoil the counts.
  second->MoveTo(200, 200, kRedrawNone);
  second->SetSize(40, 20, kRedrawNone);
  h.Update();
  first->draws = 0;
  second->draws = 0;

  Command(kSaveCommand)->SetEnabled(false, kRedrawLater);
  EXPECT_FALSE(first->IsEnabled());
  EXPECT_FALSE(second->IsEnabled());
  h.Update();
  EXPECT_EQ(first->draws, 1);
  EXPECT_EQ(second->draws, 1);

  // The command is disabled already, so the second call must neither mark a control nor raise a
  // draw count.
  Command(kSaveCommand)->SetEnabled(false, kRedrawLater);
  EXPECT_TRUE(h.UpdateRects().empty());
  h.Update();
  EXPECT_EQ(first->draws, 1);
  EXPECT_EQ(second->draws, 1);
}

TEST_F(ControlTemplateTest, ShowingPullsTheValueOnlyWhenTheShownStateChanges) {
  struct Case {
    const char* what;
    bool shownBefore;
    bool show;
    bool pulled;
  };
  // The value is expected to be pulled exactly where shownBefore and show differ, and the control
  // is marked for redraw in the same two rows.
  const Case kCases[] = {
      {"a hidden control shown", false, true, true},
      {"a shown control shown", true, true, false},
      {"a shown control hidden", true, false, true},
      {"a hidden control hidden", false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TemplateControl* control = Make(kSaveTemplate, 0);
    control->Show(c.shownBefore);
    h.Update();
    // Building the control and the first Show may have raised the flag, so it is lowered before
    // the call under test.
    control->SetValueChanged(false);
    control->Show(c.show);
    EXPECT_EQ(control->IsValueChanged(), c.pulled);
    EXPECT_EQ(!h.UpdateRects().empty(), c.pulled);
    delete control;
    h.Update();
  }
}

TEST_F(ControlTemplateTest, OnlyAShownEnabledFocusableControlTakesTheFocus) {
  struct Case {
    const char* what;
    bool shown;
    bool enabled;
    bool focusable;
    bool hiddenByAncestor;
    bool takes;
  };
  // Each row after the first changes one condition of the row that takes the focus, so a wrong
  // answer points to a single condition.
  const Case kCases[] = {
      {"all of them", true, true, true, false, true},
      {"hidden", false, true, true, false, false},
      {"disabled", true, false, true, false, false},
      {"not focusable", true, true, false, false, false},
      {"hidden by an ancestor", true, true, true, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Set before the control exists, so a new control has to pick up the disabled state when it
    // binds, with no later notice from the command.
    Command(kSaveCommand)->SetEnabled(c.enabled, kRedrawNone);
    TemplateControl* control = Make(kSaveTemplate, 0);
    control->Show(c.shown);
    control->SetFocusable(c.focusable);
    if (c.hiddenByAncestor) control->SetHidden(true);
    EXPECT_EQ(control->CanTakeFocus(), c.takes);
    delete control;
  }
}

TEST_F(ControlTemplateTest, ACopyIsBoundToTheSourcesCommandAndFollowsIt) {
  TemplateControl* source = Make(kSaveTemplate, 0);
  // Bound to another command at first, so that CopyFrom has an old binding to give up.
  TemplateControl* copy = Make(0, kOpenCommand);
  Command(kSaveCommand)->SetEnabled(false, kRedrawNone);

  copy->CopyFrom(&h.Window(), source, 0);
  EXPECT_EQ(copy->GetCommand(), Command(kSaveCommand));
  EXPECT_FALSE(copy->IsEnabled());
  // IndexOf answers 0 for a pane that is not in the list.
  EXPECT_EQ(Command(kOpenCommand)->GetPaneList().IndexOf(copy), 0) << "the old command let go";

  Command(kSaveCommand)->SetEnabled(true, kRedrawNone);
  EXPECT_TRUE(copy->IsEnabled()) << "the command tells the copy";
  delete source;
  delete copy;
  // Deleting a control must take it off its command's list. An entry left behind would point to
  // freed memory at the command's next change.
  EXPECT_EQ(Command(kSaveCommand)->GetPaneList().Count(), 0);
}

TEST_F(ControlTemplateTest, TheValueReadsTheLongZeroWhenBoundAndNullWhenNot) {
  TemplateControl* bound = Make(kSaveTemplate, 0);
  TemplateControl* unbound = Make(kUnknownCommandTemplate, 0);
  VLong value;
  // Starts at 5, so that the 0 below must come from the call and is no leftover.
  value.SetLong(5);
  bound->ReadCommandValue(value);
  EXPECT_FALSE(value.IsNull());
  EXPECT_EQ(value.GetLong(), 0);
  ASSERT_NE(Command(kSaveCommand)->GetValue(), nullptr) << "the command was given its value";

  // Set again for the same reason: the null must be written by the call, even with no command to
  // ask.
  value.SetLong(5);
  unbound->ReadCommandValue(value);
  EXPECT_TRUE(value.IsNull());
}

TEST_F(ControlTemplateTest, DrawingStyleAndTipSwitchAreTheControlsOwn) {
  TemplateControl* control = Make(kSaveTemplate, 0);
  EXPECT_EQ(control->GetDrawingStyle(), kDrawingStandard);
  control->SetDrawingStyle(kDrawingPlain);
  EXPECT_TRUE(control->IsPlain());

  EXPECT_TRUE(control->IsHelpTipEnabled());
  control->EnableHelpTip(false);
  EXPECT_EQ(control->GetTipState(), kTipOff);
  // EndHelpTip moves each state but kTipOff to kTipDone, so tips that were switched off stay off
  // until EnableHelpTip(true) makes them idle again.
  control->EndHelpTip();
  EXPECT_EQ(control->GetTipState(), kTipOff) << "a click leaves tips off";
  control->EnableHelpTip(true);
  EXPECT_EQ(control->GetTipState(), kTipIdle);
}

// --- The plug-in's resources for controls --------------------------------------------

TEST(ControlResourcesTest, ThePlugInsPatternsCursorAndTextAreReachableFromPaneTests) {
  PaneHarness h;
  VResourceFile* file = GetPlugInResourceFile();
  ASSERT_NE(file, nullptr);

  VUniStr255 none;
  file->GetIndexedString(none, 9016, 0);
  EXPECT_EQ(command_testing::Text(none), "None");

  // PAT#: a big-endian count, then 8-byte patterns, read as bytes.
  constexpr uint32_t kPatternListType = 0x50415423;  // 'PAT#'
  constexpr int32_t kPatterns = 35;
  constexpr int32_t kPatternSize = 8;
  const ResHandle patterns = file->GetResource(kPatternListType, 9000, nullptr);
  ASSERT_NE(patterns, kNoResHandle);
  // The count takes 2 bytes and the 35 patterns take 280, which makes 282.
  ASSERT_EQ(file->GetDataSize(patterns), 2 + kPatterns * kPatternSize);
  const auto* data = static_cast<const uint8_t*>(file->LockData(patterns));
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[1], kPatterns);
  std::vector<std::vector<uint8_t>> seen;
  for (int32_t k = 0; k < kPatterns; ++k) {
    // The last pattern, k = 34, starts at 2 + 272 = 274 and ends at 282, the end of the data.
    const uint8_t* bytes = data + 2 + k * kPatternSize;
    std::vector<uint8_t> pattern(bytes, bytes + kPatternSize);
    SCOPED_TRACE(k + 1);
    if (k == 0) {
      EXPECT_EQ(pattern, std::vector<uint8_t>(kPatternSize, 0xFF)) << "solid";
    }
    // Compares with the patterns seen so far, which covers each pair once by the end of the loop.
    for (const auto& earlier : seen) EXPECT_NE(pattern, earlier) << "each pattern once";
    seen.push_back(pattern);
  }
  file->UnlockData(patterns);

  // 'CURS': 16 image rows, 16 mask rows, then the hot spot (row, column),
  // all big-endian; the hot spot is a pixel of the cursor.
  constexpr uint32_t kCursorType = 0x43555253;  // 'CURS'
  const ResHandle cursor = file->GetResource(kCursorType, 9001, nullptr);
  ASSERT_NE(cursor, kNoResHandle);
  // The image and the mask take 16 rows of 2 bytes each, and the hot spot 4 more: 32 + 32 + 4 =
  // 68.
  ASSERT_EQ(file->GetDataSize(cursor), 68);
  const auto* bits = static_cast<const uint8_t*>(file->LockData(cursor));
  const int32_t row = bits[64] << 8 | bits[65];
  const int32_t column = bits[66] << 8 | bits[67];
  EXPECT_EQ(row, 7);
  EXPECT_EQ(column, 7);
  const auto wordAt = [bits](int32_t at) { return bits[at] << 8 | bits[at + 1]; };
  // The highest bit is the leftmost pixel, so column 7 is the mask 0x8000 >> 7 = 0x0100. Row 7
  // starts at byte 14 in the image and at byte 32 + 14 = 46 in the mask.
  EXPECT_NE(wordAt(2 * row) & (0x8000 >> column), 0) << "image";
  EXPECT_NE(wordAt(32 + 2 * row) & (0x8000 >> column), 0) << "mask";
  file->UnlockData(cursor);
}

// --- Drawing through a recording look ------------------------------------------------

/// A control that draws a push button in the state its enabled flag gives,
/// titled "OK".
class ButtonLikeControl : public VControl {
 public:
  using VControl::VControl;
  void DrawContent(VGraphicsPort* port) override {
    VUniStr255 title = command_testing::Str("OK");
    // The state follows the enabled flag alone and never the command's value, so an enabled
    // control of this class draws kStateOff.
    DrawLookPart(port, kElementPushButton, IsEnabled() ? kStateOff : kStateDisabled, nullptr,
                 &title, 0);
  }
};

TEST(ControlDrawingTest, ARecordingLookSeesEveryElementAndStillDraws) {
  PaneHarness h;
  h.Window().LoadCommands(GetPlugInResourceFile(), kControlCommands, kControlCommands);
  auto* control = new ButtonLikeControl(&h.Window(), kSaveCommand);
  control->MoveTo(30, 40, kRedrawNone);
  control->SetSize(60, 20, kRedrawNone);
  // This point lies inside the control but is read before its first draw, so it still has the
  // background's colour.
  const uint32_t background = h.Pixel(35, 50);
  {
    // The recording look is in place until the end of this block; the control is drawn once more
    // after it.
    pane_testing::ScopedRecordingLook look(h.Window());
    control->Invalidate(kRedrawLater);
    h.Update();
    const std::vector<pane_testing::LookCall> calls = look.CallsOf(kElementPushButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, kStateOff);
    // The box is in the control's own coordinates and starts at (0, 0). The control's place in the
    // window, (30, 40), is recorded apart as the origin.
    EXPECT_EQ(calls[0].left, 0);
    EXPECT_EQ(calls[0].top, 0);
    EXPECT_EQ(calls[0].width, 60);
    EXPECT_EQ(calls[0].height, 20);
    EXPECT_EQ(calls[0].originX, 30);
    EXPECT_EQ(calls[0].originY, 40);
    EXPECT_TRUE(calls[0].hasTitle);
    EXPECT_EQ(calls[0].title, "OK");
    // A changed pixel shows that the recording look passes the call on and does not just note it.
    EXPECT_NE(h.Pixel(31, 41), background) << "the real look drew" << h.Art({30, 40, 90, 60});

    look.Clear();
    // With kRedrawNow the draw happens inside this call, so the record is checked without an
    // update in between.
    h.Window().FindCommand(kSaveCommand)->SetEnabled(false, kRedrawNow);
    ASSERT_EQ(look.CallsOf(kElementPushButton).size(), 1u);
    EXPECT_EQ(look.CallsOf(kElementPushButton)[0].state, kStateDisabled);
  }
  // The port draws with the table's look again.
  control->Invalidate(kRedrawNow);
  // The immediate redraw leaves nothing waiting.
  EXPECT_TRUE(h.UpdateRects().empty());
}

TEST(ControlDrawingTest, TheDrawModeDrawsNormallyNeutrallyOrNothingAtAll) {
  PaneHarness h;
  h.Window().LoadCommands(GetPlugInResourceFile(), kControlCommands, kControlCommands);
  // The value 1 makes the button draw as on, which sets the normal mode apart from the neutral
  // one.
  h.Window().SetCommandValue(kSaveCommand, 1, kRedrawNone);
  auto* button = new VPushButton(&h.Window(), kSaveCommand);
  button->MoveTo(30, 40, kRedrawNone);
  button->SetSize(60, 20, kRedrawNone);
  // An item of the control: it has no mode of its own set.
  auto* inner = new ButtonLikeControl(button, 0);
  inner->MoveTo(4, 4, kRedrawNone);
  inner->SetSize(10, 10, kRedrawNone);
  struct Case {
    int32_t mode;
    std::vector<int32_t> states;  // the button's, then its item's
  };
  // Mode 0 shows the command's value and mode 1 draws the button as off despite it. The modes 2,
  // 255 and -1 draw nothing, and the last row returns to 0 to show that no mode sticks.
  const Case kCases[] = {
      {0, {kStateOn, kStateOff}},  {1, {kStateOff, kStateOff}}, {2, {}},
      {255, {}},                   {-1, {}},                    {0, {kStateOn, kStateOff}},
  };
  pane_testing::ScopedRecordingLook look(h.Window());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    // The mode is set on the button alone, so an empty record also shows that the item inside it
    // follows the button.
    button->SetDrawMode(c.mode);
    look.Clear();
    button->Invalidate(kRedrawLater);
    h.Update();
    std::vector<int32_t> states;
    // The calls are kept in drawing order, so the comparison also checks that the button comes
    // before its item.
    for (const pane_testing::LookCall& call : look.CallsOf(kElementPushButton)) {
      states.push_back(call.state);
    }
    EXPECT_EQ(states, c.states);
  }
}

}  // namespace

}  // namespace vcontrol_test
