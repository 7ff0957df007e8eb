/*
 * Exercises a command that holds an enabled state, a name and a value, and that passes changes on
 * to the controls, listeners and menus attached to it. The fixture loads a command list from the
 * plug-in's resource file into a host pane. Tests attach recorders that write one text line per
 * call into a shared log. A test changes the command, then compares the log, mostly as an exact
 * ordered list, together with what the command and its recorders now report. Setup can leave
 * entries of its own, so many tests clear the log just before the step they check.
 */
#include "panes/VCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "panes/CommandTestSupportPrivate.h"
#include "testing/panes/PaneHarness.h"

namespace vcommand_test {

namespace {

using command_testing::CommandHost;
using command_testing::EventLog;
using command_testing::NameOf;
using command_testing::RecordingControl;
using command_testing::RecordingMenu;
using command_testing::Str;
using command_testing::Text;

constexpr int16_t kCommands = 128;  // 5 "Save", group 9 with 10 and 11
constexpr int32_t kSave = 5;
constexpr int32_t kAlign = 9;
constexpr int32_t kLeft = 10;
constexpr int32_t kRight = 11;

/// The fixture's command list in a host pane of the harness's window.
class CommandTest : public ::testing::Test {
 public:
  // Needs harness_ to be constructed already, which holds because harness_ is declared before
  // host_. log_ is declared last and so destroyed first, which is why tests delete their heap
  // recorders before the body ends.
  CommandTest() : host_(new CommandHost(&harness_.Window())) {
    host_->commands.Load(GetPlugInResourceFile(), kCommands);
  }

  // Public because the table's lambdas call it through a CommandTest&, and a test body, being in a
  // derived class, cannot reach protected members that way. It looks the command up afresh, so a
  // call after a reload or a deletion does not rest on an old pointer.
  VCommand* Command(int32_t number) { return host_->commands.Get(number); }

 protected:
  /// The log entries that start with the name.
  std::vector<std::string> Of(const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& entry : log_) {
      // With start position 0, rfind can match only at the beginning of the entry. The added space
      // makes it match the whole name: "left" finds "left changed 1" but would not find "leftover
      // changed 1".
      if (entry.rfind(name + " ", 0) == 0) found.push_back(entry);
    }
    return found;
  }

  pane_testing::PaneHarness harness_;
  CommandHost* host_;  // the window owns it
  EventLog log_;
};

// --- Radio groups ---------------------------------------------------------

TEST_F(CommandTest, GroupValuesFollowTheChoice) {
  // Values after the action, with a null value counted as 0.
  struct Expected {
    int32_t group;
    int32_t left;
    int32_t right;
  };
  struct Case {
    const char* what;
    // Before the controls are bound, then with them.
    std::function<void(CommandTest&)> setUp;
    std::function<void(CommandTest&)> act;
    Expected values;
    // CommandChanged calls each bound control heard.
    size_t groupHeard;
    size_t leftHeard;
    size_t rightHeard;
  };
  // A real no-op is needed, since calling an empty std::function throws.
  const auto nothing = [](CommandTest&) {};
  // Runs before the controls exist, so this first choice is not among the calls they hear.
  const auto chooseRight = [](CommandTest& t) {
    t.Command(kAlign)->SetLongValue(nullptr, kRight, kRedrawNone);
  };
  // The group's value is the number of the chosen member, and a member's value is 1 when chosen
  // and 0 when not. So setting member 10 to 5 gives group 10, left 1, right 0: the 5 is reduced to
  // 1. The mixed choice gives both members 2.
  const Case kCases[] = {
      {"the group chooses 11: the members are not told", nothing,
       [](CommandTest& t) { t.Command(kAlign)->SetLongValue(nullptr, kRight, kRedrawLater); },
       {kRight, 0, 1}, 2, 0, 0},
      {"the mixed choice", nothing,
       [](CommandTest& t) {
         t.Command(kAlign)->SetLongValue(nullptr, kMixedGroupChoice, kRedrawLater);
       },
       {kMixedGroupChoice, 2, 2}, 2, 0, 0},
      {"member 10 set to 5: the other member is told once, the group not", nothing,
       [](CommandTest& t) { t.Command(kLeft)->SetLongValue(nullptr, 5, kRedrawLater); },
       {kLeft, 1, 0}, 0, 2, 1},
      {"a null value on the group chooses nothing", chooseRight,
       [](CommandTest& t) {
         // The group must treat a value object that is null and a missing object alike. The object
         // is on the stack and passed with false, so the command must not take it over.
         VLong none;
         none.SetNull(true);
         t.Command(kAlign)->SetValue(nullptr, &none, false, kRedrawNone);
         t.Command(kAlign)->SetValue(nullptr, nullptr, false, kRedrawNone);
       },
       {0, 0, 0}, 2, 0, 0},
      {"a null value on a member acts as 0", chooseRight,
       [](CommandTest& t) {
         // Passed with true and not deleted here, so the command has to take the object over.
         // Right was chosen beforehand; both members end at 0 while the group still reads 11, so
         // clearing members this way does not undo the group's choice.
         auto* none = new VLong;
         none->SetNull(true);
         t.Command(kLeft)->SetValue(nullptr, none, true, kRedrawNone);
         t.Command(kRight)->SetValue(nullptr, nullptr, false, kRedrawNone);
       },
       {kRight, 0, 0}, 0, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CommandTest& t = *this;
    // Reloading gives each case a new start. The controls of the previous case are already deleted
    // by then, so none stays bound across the reload.
    host_->commands.Load(GetPlugInResourceFile(), kCommands);
    // All values 0 to begin with.
    for (int32_t number : {kAlign, kLeft, kRight}) {
      VLong zero(0);
      Command(number)->SetValue(nullptr, &zero, false, kRedrawNone);
    }
    // Must come before the controls are built, so that no control hears the setup.
    c.setUp(t);
    auto* group = new RecordingControl(host_, kAlign, "group", &log_);
    auto* left = new RecordingControl(host_, kLeft, "left", &log_);
    auto* right = new RecordingControl(host_, kRight, "right", &log_);
    log_.clear();

    c.act(t);

    // Null is folded into 0 here and for the two members, so the table does not tell a null value
    // from a stored 0.
    EXPECT_EQ(Command(kAlign)->IsValueNull() ? 0 : Command(kAlign)->GetLongValue(),
              c.values.group);
    EXPECT_EQ(Command(kLeft)->IsValueNull() ? 0 : Command(kLeft)->GetLongValue(), c.values.left);
    EXPECT_EQ(Command(kRight)->IsValueNull() ? 0 : Command(kRight)->GetLongValue(),
              c.values.right);
    // Counts all entries under the name, not just change calls, so the log has to be cleared after
    // binding.
    EXPECT_EQ(Of("group").size(), c.groupHeard);
    EXPECT_EQ(Of("left").size(), c.leftHeard);
    EXPECT_EQ(Of("right").size(), c.rightHeard);
    delete group;
    delete left;
    delete right;
  }
}

TEST_F(CommandTest, TheSameChoiceAgainChangesNothing) {
  auto* group = new RecordingControl(host_, kAlign, "group", &log_);
  Command(kAlign)->SetLongValue(nullptr, kRight, kRedrawLater);
  log_.clear();
  Command(kAlign)->SetLongValue(nullptr, kRight, kRedrawLater);
  // Choosing 11 on the group already put this member at 1, so this is the same choice made from
  // the member's side and must be silent too.
  Command(kRight)->SetLongValue(nullptr, 1, kRedrawLater);
  EXPECT_EQ(log_, EventLog{});
  delete group;
}

// --- Notification -----------------------------------------------------------

TEST_F(CommandTest, ANewLongValueNotifiesEveryBoundControlButTheSender) {
  auto* sender = new RecordingControl(host_, kSave, "sender", &log_);
  auto* other = new RecordingControl(host_, kSave, "other", &log_);
  VCommand* save = Command(kSave);

  // The sender is skipped because it caused the change. The number ending a "changed" entry
  // follows the redraw mode: 1 for kRedrawLater, 2 for kRedrawNow.
  save->SetLongValue(sender, 3, kRedrawLater);
  EXPECT_EQ(log_, EventLog{"other changed 1"});
  log_.clear();
  save->SetLongValue(sender, 3, kRedrawLater);
  EXPECT_EQ(log_, EventLog{});
  save->SetLongValue(sender, 4, kRedrawNow);
  // A null sender excludes nobody, so both controls hear this call, in the order they were bound.
  // With the one entry from setting 4, that makes three.
  save->NotifyChanged(nullptr, kRedrawLater);
  EXPECT_EQ(log_, (EventLog{"other changed 2", "sender changed 1", "other changed 1"}));
  EXPECT_TRUE(other->IsValueChanged());
  delete sender;
  delete other;
}

TEST_F(CommandTest, EnablingTellsTheControlsFirstThenNotifies) {
  auto* a = new RecordingControl(host_, kSave, "a", &log_);
  auto* b = new RecordingControl(host_, kSave, "b", &log_);
  log_.clear();
  VCommand* save = Command(kSave);

  // Both controls learn the new state before either is told of the change, so a control reacting
  // to the change finds its neighbour up to date.
  save->SetEnabled(false, kRedrawNow);
  EXPECT_EQ(log_, (EventLog{"a enabled 0 0", "b enabled 0 0", "a changed 2", "b changed 2"}));
  EXPECT_FALSE(a->IsEnabled());
  log_.clear();
  save->SetEnabled(false, kRedrawNow);
  EXPECT_EQ(log_, EventLog{});
  delete a;
  delete b;
}

TEST_F(CommandTest, AControlThatDeletesItsNeighbourWhileNotifiedRunsClean) {
  for (bool laterNeighbour : {true, false}) {
    SCOPED_TRACE(laterNeighbour ? "the neighbour is still to be told" : "it was told already");
    log_.clear();
    auto* first = new RecordingControl(host_, kSave, "first", &log_);
    auto* second = new RecordingControl(host_, kSave, "second", &log_);
    // Controls are told in binding order. If first deletes second, second is gone before its turn
    // and has no entry; if second deletes first, first already has one. The walk over the list
    // must survive both removals.
    RecordingControl* deleter = laterNeighbour ? first : second;
    RecordingControl* victim = laterNeighbour ? second : first;
    // Captured by reference so that the check below sees the null. Should the callback run again,
    // it would delete a null pointer, which does nothing.
    deleter->onChanged = [&victim] {
      delete victim;
      victim = nullptr;
    };
    Command(kSave)->NotifyChanged(nullptr, kRedrawLater);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(Command(kSave)->GetPaneList().Count(), 1);
    EXPECT_EQ(Of(laterNeighbour ? "second" : "first").size(), laterNeighbour ? 0u : 1u);
    delete deleter;
  }
}

TEST_F(CommandTest, TheNameTellsListenersAndMenusNotControls) {
  auto* control = new RecordingControl(host_, kSave, "control", &log_);
  RecordingMenu follower(host_, kSave, "follower", &log_);
  RecordingMenu shower(host_, 0, "shower", &log_);
  VCommand* save = Command(kSave);
  save->AddListener(&follower);
  // Two routes lead from a command to a menu: the follower is registered as a listener, the shower
  // displays the command as an item. The log tells them apart as "rebuild" and "item".
  shower.Show(save);
  log_.clear();

  auto same = Str("Save");
  save->SetName(same, kRedrawLater);
  EXPECT_EQ(log_, EventLog{});
  auto renamed = Str("Save as");
  save->SetName(renamed, kRedrawLater);
  EXPECT_EQ(log_, (EventLog{"follower rebuild 5", "shower item 5"}));
  // The control was not told of the new name, yet gets it when asked.
  EXPECT_EQ(Text(*control->GetCommandNameString(kSave)), "Save as");
  log_.clear();
  save->NotifyChanged(nullptr, kRedrawLater);
  EXPECT_EQ(log_, (EventLog{"control changed 1", "follower rebuild 5", "shower item 5"}));
  delete control;
}

// --- Lifetimes --------------------------------------------------------------

TEST_F(CommandTest, BindingTakesTheCommandsStateAndUnbindingLeavesItsList) {
  // Disabled before the control exists, so the "enabled" entry below can come only from binding.
  Command(kSave)->SetEnabled(false, kRedrawNone);
  auto* control = new RecordingControl(host_, 0, "control", &log_);
  EXPECT_EQ(control->GetCommand(), nullptr);
  EXPECT_EQ(control->GetCommandId(), 0);

  control->AttachCommand(kSave);
  EXPECT_EQ(log_, EventLog{"control enabled 0 1"});
  EXPECT_EQ(control->GetCommand(), Command(kSave));
  EXPECT_EQ(control->GetCommandId(), kSave);
  EXPECT_EQ(Command(kSave)->GetPaneList().Count(), 1);

  control->AttachCommand(kAlign);
  EXPECT_EQ(Command(kSave)->GetPaneList().Count(), 0);
  EXPECT_EQ(Command(kAlign)->GetPaneList().Count(), 1);
  // A number that yields no command still ends the old binding: the control is left without a
  // command and is off the list of kAlign.
  control->AttachCommand(404);
  EXPECT_EQ(control->GetCommand(), nullptr);
  EXPECT_EQ(Command(kAlign)->GetPaneList().Count(), 0);

  // Bound again so that the destructor has a list to leave.
  control->AttachCommand(kAlign);
  delete control;
  EXPECT_EQ(Command(kAlign)->GetPaneList().Count(), 0);
}

TEST_F(CommandTest, ADeletedCommandLeavesNothingPointingAtIt) {
  auto* control = new RecordingControl(host_, kSave, "control", &log_);
  RecordingMenu follower(host_, kSave, "follower", &log_);
  RecordingMenu shower(host_, 0, "shower", &log_);
  ASSERT_EQ(follower.GetCommand(), Command(kSave));
  Command(kSave)->AddListener(&follower);
  shower.Show(Command(kSave));
  log_.clear();

  // Only the menu showing the command is told, with "drop". The control and the follower lose
  // their pointer without a log entry.
  host_->commands.Delete(kSave);

  EXPECT_EQ(control->GetCommand(), nullptr);
  EXPECT_EQ(control->GetCommandId(), 0);
  EXPECT_EQ(follower.GetCommand(), nullptr);
  EXPECT_EQ(log_, EventLog{"shower drop 5"});
  // Each goes later without touching the command (ASan).
  control->AttachCommand(kSave);
  delete control;
}

TEST_F(CommandTest, AMenuGoneFirstIsNotToldAgain) {
  // On the heap, unlike in the other tests, so that both menus can go before the command does.
  auto* follower = new RecordingMenu(host_, kSave, "follower", &log_);
  auto* shower = new RecordingMenu(host_, 0, "shower", &log_);
  Command(kSave)->AddListener(follower);
  shower->Show(Command(kSave));
  delete follower;
  delete shower;
  EXPECT_EQ(Command(kSave)->GetListenerList().Count(), 0);
  EXPECT_EQ(Command(kSave)->GetMenuList().Count(), 0);
  Command(kSave)->NotifyChanged(nullptr, kRedrawLater);
  host_->commands.Delete(kSave);
  EXPECT_EQ(log_, EventLog{});
}

// --- Values -----------------------------------------------------------------

TEST_F(CommandTest, TextValuesReplaceWhatCannotHoldThem) {
  auto* other = new RecordingControl(host_, kSave, "other", &log_);
  VCommand* save = Command(kSave);
  save->SetLongValue(nullptr, 7, kRedrawNone);
  log_.clear();

  auto text = Str("abc");
  save->SetTextValue(nullptr, text, kRedrawLater);
  // The command held the number 7, so its value must change kind to take text. Setting the same
  // text again is no change, hence one entry for two calls.
  ASSERT_EQ(save->GetValue()->GetKind(), kTextKind);
  save->SetTextValue(nullptr, text, kRedrawLater);
  EXPECT_EQ(log_, EventLog{"other changed 1"});

  VUniHandleString longText;
  // 300 characters exceed the 255 that VUniStr255 holds. The command keeps the full text; only the
  // copy fetched through the control is cut.
  longText.SetFromWinCString(std::string(300, 'x').c_str());
  save->SetTextValue(nullptr, longText, kRedrawLater);
  VUniHandleString read;
  save->GetValue()->GetText(read, nullptr);
  EXPECT_EQ(read.GetLength(), 300);
  VUniStr255 shown;
  other->GetCommandText(shown, kSave);
  EXPECT_EQ(shown.GetLength(), 255);
  delete other;
}

TEST_F(CommandTest, ClearingAndCopyingTheValue) {
  auto* other = new RecordingControl(host_, kSave, "other", &log_);
  VCommand* save = Command(kSave);
  // Starts at 9 so that a null result shows the copy really wrote to it.
  VLong out(9);

  save->CopyValueTo(out);
  EXPECT_TRUE(out.IsNull());
  EXPECT_TRUE(save->IsValueNull());
  save->ClearValue(nullptr, kRedrawLater);
  EXPECT_EQ(log_, EventLog{});

  save->SetLongValue(nullptr, 12, kRedrawNone);
  log_.clear();
  save->CopyValueTo(out);
  EXPECT_FALSE(out.IsNull());
  EXPECT_EQ(out.GetLong(), 12);
  // Neither clear is logged: the first names the only bound control as sender, the second finds
  // the value already null.
  save->ClearValue(other, kRedrawLater);
  save->ClearValue(nullptr, kRedrawLater);
  EXPECT_TRUE(save->IsValueNull());
  EXPECT_EQ(log_, EventLog{});
  // The same 12 as before, but it counts as a change because the value was cleared in between.
  save->SetLongValue(nullptr, 12, kRedrawLater);
  EXPECT_EQ(log_, EventLog{"other changed 1"});
  delete other;
}

TEST_F(CommandTest, TheValueProviderSuppliesAndFindsValues) {
  VCommand* save = Command(kSave);
  EXPECT_EQ(save->PushValueToProvider(nullptr), 0);

  auto* numbers = new VLongArray;
  for (int32_t value : {10, 20, 30}) numbers->AppendLong(value, false);
  // The flag here means shared, the reverse of the one in SetValue: false hands the heap array
  // over, so it is not deleted here.
  save->SetValueProvider(numbers, false);
  EXPECT_EQ(save->PushValueToProvider(nullptr), 0);
  // Positions count from 1, so 2 picks 20 out of 10, 20, 30. The reverse lookup returns the
  // position, or 0 when there is no provider, no value or no match; a null argument looks up the
  // command's own value.
  save->UpdateFromProvider(nullptr, 2, kRedrawLater);
  ASSERT_NE(save->GetValue(), nullptr);
  EXPECT_EQ(save->GetValue()->GetKind(), kLongKind);
  EXPECT_EQ(save->GetLongValue(), 20);
  EXPECT_EQ(save->PushValueToProvider(nullptr), 2);
  VLong missing(99);
  EXPECT_EQ(save->PushValueToProvider(&missing), 0);
  VLong third(30);
  EXPECT_EQ(save->PushValueToProvider(&third), 3);

  // Another kind of provider gives the value its kind; a shared one stays
  // the caller's.
  VTextArray texts;
  auto word = Str("word");
  texts.AppendText(word, false);
  save->SetValueProvider(&texts, true);
  save->UpdateFromProvider(nullptr, 1, kRedrawLater);
  EXPECT_EQ(save->GetValue()->GetKind(), kTextKind);
  VUniStr255 read;
  save->GetValue()->GetText(read, nullptr);
  EXPECT_EQ(Text(read), "word");
  // The command outlives the local array, so it must let go of it before the array leaves scope.
  save->SetValueProvider(nullptr, false);
}

TEST_F(CommandTest, CopyFromJoinsTheSourcesGroup) {
  VCommand* left = Command(kLeft);
  left->SetLongValue(nullptr, 1, kRedrawNone);
  auto* numbers = new VLongArray;
  numbers->AppendLong(4, false);
  left->SetValueProvider(numbers, false);

  // Held by a unique_ptr so that the copy can be destroyed mid-test and the group checked
  // afterwards.
  auto copy = std::make_unique<VCommand>(0);
  copy->CopyFrom(*left);
  EXPECT_EQ(copy->GetId(), kLeft);
  EXPECT_EQ(NameOf(copy.get()), "Left");
  EXPECT_EQ(copy->GetGroup(), Command(kAlign));
  // Members 10 and 11 plus the copy, which joins as a third although it has the same number as
  // left.
  EXPECT_EQ(Command(kAlign)->GetMembers().Count(), 3);
  // Equal content in a separate object, so that destroying the copy leaves the source's value
  // intact.
  EXPECT_NE(copy->GetValue(), left->GetValue());
  EXPECT_EQ(copy->GetLongValue(), 1);
  EXPECT_NE(copy->GetValueProvider(), numbers);
  // Gone, it leaves the group's members.
  copy.reset();
  EXPECT_EQ(Command(kAlign)->GetMembers().Count(), 2);
}

}  // namespace

}  // namespace vcommand_test
