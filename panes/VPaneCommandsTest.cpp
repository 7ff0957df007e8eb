// The pane's command helpers, and FindCommand up the chain.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/values/VScalarValues.h"
#include "panes/CommandTestSupportPrivate.h"
#include "panes/VPane.h"
#include "testing/panes/PaneHarness.h"

namespace vpane_commands_test {

namespace {

using command_testing::CommandHost;
using command_testing::EventLog;
using command_testing::RecordingControl;
using command_testing::Str;
using command_testing::Text;

// The id of the command list that the fixture loads from the plug-in's resource file into the
// host.
constexpr int16_t kCommands = 128;
// The fixture binds its control to this command. It starts without a value, which the last test
// relies on.
constexpr int32_t kSave = 5;
// A command in the loaded list that these tests never give a value.
constexpr int32_t kAlign = 9;
// An id that the loaded list does not hold, so looking it up gives null.
constexpr int32_t kMissing = 6;

class PaneCommandsTest : public ::testing::Test {
 protected:
  // The body runs after all members are initialized, so the control can be handed the address of
  // log_ although that field is declared further down.
  PaneCommandsTest() {
    host_->commands.Load(GetPlugInResourceFile(), kCommands);
    control_ = new RecordingControl(host_, kSave, "control", &log_);
  }

  // Members are built in declaration order: the window must exist before the host, the host before
  // the middle pane, and that before the leaf. Moving one of them would pass an uninitialized
  // parent.
  pane_testing::PaneHarness harness_;
  CommandHost* host_ = new CommandHost(&harness_.Window());
  // Two levels below the host, so every question travels up the chain.
  VContainerPane* middle_ = new VContainerPane(host_);
  VPane* leaf_ = new VPane(middle_, nullptr);
  EventLog log_;
  RecordingControl* control_ = nullptr;
};

TEST_F(PaneCommandsTest, FindCommandAsksUpTheChain) {
  // The comparison is by pointer: the pane must return the host's own command object, not an equal
  // one.
  EXPECT_EQ(leaf_->FindCommand(kSave), host_->commands.Get(kSave));
  EXPECT_EQ(middle_->FindCommand(kAlign), host_->commands.Get(kAlign));
  EXPECT_EQ(leaf_->FindCommand(kMissing), nullptr);
  // A root without a list knows no command.
  VContainerPane root(nullptr);
  VPane* child = new VPane(&root, nullptr);
  EXPECT_EQ(child->FindCommand(kSave), nullptr);
  EXPECT_EQ(root.FindCommand(kSave), nullptr);
}

TEST_F(PaneCommandsTest, TheHelpersReachTheCommand) {
  auto name = Str("Keep");
  leaf_->SetCommandName(kSave, name, kRedrawLater);
  // The buffer starts out filled, so a getter that writes nothing would fail the check.
  VUniStr255 read = Str("stale");
  leaf_->GetCommandName(read, kSave);
  EXPECT_EQ(Text(read), "Keep");
  EXPECT_EQ(Text(*leaf_->GetCommandNameString(kSave)), "Keep");

  EXPECT_TRUE(leaf_->SetCommandValue(kSave, 42, kRedrawLater));
  EXPECT_EQ(leaf_->GetCommandValue(kSave), 42);
  leaf_->GetCommandText(read, kSave);
  // The long 42 is read back as its decimal text.
  EXPECT_EQ(Text(read), "42");
  auto text = Str("note");
  leaf_->SetCommandText(kSave, text, kRedrawLater);
  leaf_->GetCommandText(read, kSave);
  EXPECT_EQ(Text(read), "note");

  leaf_->SetCommandEnabled(kSave, false, kRedrawLater);
  EXPECT_FALSE(leaf_->IsCommandEnabled(kSave));
  // The control was built with kSave, so disabling the command through the leaf disables the
  // control as well.
  EXPECT_FALSE(control_->IsEnabled());
  // Each change reached the bound control; the same state again does not.
  log_.clear();
  leaf_->SetCommandEnabled(kSave, false, kRedrawLater);
  EXPECT_EQ(log_, EventLog{});
  leaf_->SetCommandEnabled(kSave, true, kRedrawNow);
  // The log is compared as a sequence: the enable must arrive before the change notice.
  EXPECT_EQ(log_, (EventLog{"control enabled 1 0", "control changed 2"}));
}

TEST_F(PaneCommandsTest, AMissingCommandGivesEmptyAnswers) {
  struct Case {
    const char* what;
    std::function<void(VPane&)> act;
  };
  const Case kCases[] = {
      {"enable", [](VPane& p) { p.SetCommandEnabled(kMissing, false, kRedrawLater); }},
      {"name", [](VPane& p) {
         auto name = Str("x");
         p.SetCommandName(kMissing, name, kRedrawLater);
       }},
      {"value", [](VPane& p) { EXPECT_FALSE(p.SetCommandValue(kMissing, 3, kRedrawLater)); }},
      {"text", [](VPane& p) {
         auto text = Str("x");
         p.SetCommandText(kMissing, text, kRedrawLater);
       }},
  };
  // After each setter all the getters are asked again, which would reveal a setter that created
  // the missing command.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    c.act(*leaf_);
    VUniStr255 read = Str("stale");
    leaf_->GetCommandName(read, kMissing);
    EXPECT_EQ(Text(read), "");
    // The name check above emptied the buffer, so it is filled again before the next getter.
    read.SetFromWinCString("stale");
    leaf_->GetCommandText(read, kMissing);
    EXPECT_EQ(Text(read), "");
    EXPECT_EQ(leaf_->GetCommandValue(kMissing), 0);
    EXPECT_FALSE(leaf_->IsCommandEnabled(kMissing));
    EXPECT_EQ(leaf_->GetCommandNameString(kMissing), nullptr);
  }
  // A command without a value: no text, value 0.
  VUniStr255 read = Str("stale");
  leaf_->GetCommandText(read, kAlign);
  EXPECT_EQ(Text(read), "");
  EXPECT_EQ(leaf_->GetCommandValue(kAlign), 0);
  // The log covers the whole test, so none of the setters above reached the control bound to
  // kSave.
  EXPECT_EQ(log_, EventLog{});
}

TEST_F(PaneCommandsTest, AControlReadsTheCommandsValue) {
  // Starts at 5 so that the 0 read below can only come from the call.
  VLong value(5);
  control_->ReadCommandValue(value);
  // The command had no value: it gets the long 0.
  EXPECT_EQ(value.GetLong(), 0);
  EXPECT_FALSE(value.IsNull());
  // The read also changed the command itself, which now holds a long value.
  EXPECT_EQ(host_->commands.Get(kSave)->GetValue()->GetKind(), kLongKind);
  host_->commands.Get(kSave)->SetLongValue(nullptr, 8, kRedrawNone);
  control_->ReadCommandValue(value);
  EXPECT_EQ(value.GetLong(), 8);

  // Id 0 unbinds the control; the next read must clear the 8 left in the variable to null.
  control_->AttachCommand(0);
  control_->ReadCommandValue(value);
  EXPECT_TRUE(value.IsNull());
}

}  // namespace

}  // namespace vpane_commands_test
