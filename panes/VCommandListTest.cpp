/*
 * Checks command lists loaded from the plug-in's resources, where a command's number is its
 * 1-based slot. The first fixture loads lists that differ in one respect each, such as a missing
 * list or a slot taken twice, and compares the slots and group members as plain number vectors.
 * Two of its tests make memory run out through process-wide hooks, which they reset before they
 * check anything. The second fixture builds its list by hand and drives the mask that enables and
 * renames the edit commands. One last test covers the loader that fills a bare PointerList, where
 * the caller owns the commands.
 */
#include "panes/VCommandList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "panes/CommandTestSupportPrivate.h"
#include "panes/VCommand.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/panes/PaneHarness.h"

namespace vcommand_list_test {

namespace {

using command_testing::NameOf;
using command_testing::Str;

// The command lists of the pane fixtures.
constexpr int16_t kCommands = 128;
constexpr int16_t kReferenceCommands = 130;
constexpr int16_t kGroupReplaced = 131;
constexpr int16_t kMemberReplaced = 132;
constexpr int16_t kShortCommands = 133;
constexpr int16_t kTruncatedCommands = 134;
constexpr int16_t kLongNameCommands = 135;
constexpr int16_t kSelfMemberCommands = 137;
// An id without a resource: loading it must leave an empty list.
constexpr int16_t kMissingCommands = 999;

// PointerList counts from 1 and holds untyped pointers, hence the loop bounds and the cast. The
// ids come in the group's own order, so comparing vectors checks that order too.
std::vector<int32_t> MemberIds(VCommand* group) {
  std::vector<int32_t> ids;
  PointerList& members = group->GetMembers();
  for (int32_t i = 1; i <= members.Count(); ++i) {
    ids.push_back(static_cast<VCommand*>(members.GetAt(i))->GetId());
  }
  return ids;
}

/// The numbers that hold a command, in order.
std::vector<int32_t> Filled(VCommandList& list) {
  std::vector<int32_t> numbers;
  // GetCount is the number of slots, not of commands: a list with commands 5, 9, 10 and 11 has a
  // count of 11, and the seven empty slots answer null.
  for (int32_t number = 1; number <= list.GetCount(); ++number) {
    if (list.Get(number) != nullptr) numbers.push_back(number);
  }
  return numbers;
}

class CommandListTest : public ::testing::Test {
 protected:
  VResourceFile* File() { return GetPlugInResourceFile(); }

  // gtest builds a new fixture for each test, so the harness exists before the body runs and
  // outlives the lists local to it.
  pane_testing::PaneHarness harness_;
};

TEST_F(CommandListTest, LoadsCommandsAndARadioGroupFromTheBigEndianList) {
  VCommandList list(File(), kCommands);

  EXPECT_EQ(list.GetCount(), 11);
  EXPECT_EQ(Filled(list), (std::vector<int32_t>{5, 9, 10, 11}));
  EXPECT_EQ(NameOf(list.Get(5)), "Save");
  EXPECT_FALSE(list.Get(5)->IsGroup());
  VCommand* group = list.Get(9);
  // An ASSERT, since the lines below dereference the group.
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(NameOf(group), "Align");
  EXPECT_TRUE(group->IsGroup());
  EXPECT_EQ(MemberIds(group), (std::vector<int32_t>{10, 11}));
  // The sign of a member does not make it a group.
  for (int32_t number : {10, 11}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(list.Get(number)->IsGroup());
    EXPECT_EQ(list.Get(number)->GetGroup(), group);
  }
  EXPECT_EQ(NameOf(list.Get(10)), "Left");
  EXPECT_EQ(NameOf(list.Get(11)), "Right");
}

TEST_F(CommandListTest, ANameThatIsAReferenceResolvesToThePlugInsText) {
  constexpr int16_t kKeyNames = 9000;
  constexpr int16_t kCtrl = 2;
  VCommandList list(File(), kReferenceCommands);
  VUniStr255 expected;
  File()->GetIndexedString(expected, kKeyNames, kCtrl);
  // Checks the string itself first, so that a failure below points at the resolving of the
  // reference and not at the resource.
  EXPECT_EQ(command_testing::Text(expected), "Ctrl");
  EXPECT_EQ(NameOf(list.Get(3)), "Ctrl");
}

TEST_F(CommandListTest, ClampsWhatTheResourceDoesNotHold) {
  struct Case {
    const char* what;
    int16_t id;
    int32_t count;
    std::vector<int32_t> filled;
  };
  // In the last row command 7 is the one that gets loaded, so the count is 7 with a single slot
  // filled.
  const Case kCases[] = {
      {"a missing list", kMissingCommands, 0, {}},
      {"a list shorter than its count field", kTruncatedCommands, 0, {}},
      {"a count beyond the data: whole entries only", kShortCommands, 7, {7}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case loads over a list that already has 11 slots. A load that finds nothing must
    // therefore empty it: the missing list ends with a count of 0, not 11.
    VCommandList list(File(), kCommands);
    list.Load(File(), c.id);
    EXPECT_EQ(list.GetCount(), c.count);
    EXPECT_EQ(Filled(list), c.filled);
  }
  VCommandList shortList(File(), kShortCommands);
  EXPECT_EQ(NameOf(shortList.Get(7)), "Seven");
}

TEST_F(CommandListTest, CutsANameToItsField) {
  VCommandList list(File(), kLongNameCommands);
  // 26 letters and 5 digits: a name keeps at most 31 characters here.
  EXPECT_EQ(NameOf(list.Get(1)), "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345");
}

TEST_F(CommandListTest, ALaterEntryTakesTheSlotAndNoGroupKeepsItsPredecessor) {
  // Group 2 with members 3 and 4, then a plain 2 and a plain 3: the
  // members of the replaced group belong to none.
  VCommandList groupReplaced(File(), kGroupReplaced);
  EXPECT_EQ(Filled(groupReplaced), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_FALSE(groupReplaced.Get(2)->IsGroup());
  EXPECT_EQ(NameOf(groupReplaced.Get(2)), "Two");
  EXPECT_EQ(NameOf(groupReplaced.Get(3)), "Three again");
  // Slot 3 holds the later plain command, slot 4 still the one made as a member. Slot 4 is the
  // harder case: its link to the group must be cut when the group is replaced.
  EXPECT_EQ(groupReplaced.Get(3)->GetGroup(), nullptr);
  EXPECT_EQ(groupReplaced.Get(4)->GetGroup(), nullptr);
  // A member without its group behaves as a plain command (ASan would see
  // a group that is gone).
  groupReplaced.Get(4)->SetLongValue(nullptr, 5, kRedrawLater);
  EXPECT_EQ(groupReplaced.Get(4)->GetLongValue(), 5);

  // A plain 3 replaces member 3: the group keeps only 4.
  VCommandList memberReplaced(File(), kMemberReplaced);
  VCommand* group = memberReplaced.Get(2);
  ASSERT_NE(group, nullptr);
  // If command 3 stayed in the member list, the group would point to a command that its slot no
  // longer holds.
  EXPECT_EQ(MemberIds(group), (std::vector<int32_t>{4}));
  EXPECT_EQ(NameOf(memberReplaced.Get(3)), "Plain three");
  EXPECT_EQ(memberReplaced.Get(3)->GetGroup(), nullptr);
  // The value of a group is the number of the chosen member: setting 4 gives member 4 the value 1.
  // Plain command 3 is outside the group and its value stays null.
  group->SetLongValue(nullptr, 4, kRedrawLater);
  EXPECT_EQ(memberReplaced.Get(4)->GetLongValue(), 1);
  EXPECT_EQ(memberReplaced.Get(3)->GetValue(), nullptr);
}

TEST_F(CommandListTest, AGroupNeverBecomesItsOwnMember) {
  // As a member, 12 would take the group's slot and be made a member of
  // the group it replaced.
  VCommandList list(File(), kSelfMemberCommands);
  VCommand* group = list.Get(12);
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->IsGroup());
  EXPECT_EQ(NameOf(group), "Selfish");
  EXPECT_EQ(MemberIds(group), (std::vector<int32_t>{13}));
  // The group still works with the member it kept: choosing 13 sets that command to 1.
  group->SetLongValue(nullptr, 13, kRedrawLater);
  EXPECT_EQ(list.Get(13)->GetLongValue(), 1);
}

TEST_F(CommandListTest, LoadReplacesWhatTheListHeld) {
  VCommandList list(File(), kShortCommands);
  // The first list held command 7, so anything left over would show up as a 7 below.
  list.Load(File(), kCommands);
  EXPECT_EQ(Filled(list), (std::vector<int32_t>{5, 9, 10, 11}));
}

TEST_F(CommandListTest, AddGetAndDeleteKeepToTheirLimits) {
  VCommandList list(File(), kCommands);
  VCommand* save = list.Get(5);
  auto name = Str("Other");

  // Add answers null for a number below 1 and for a slot that is taken. Unlike a later entry in a
  // resource, it does not replace the command there.
  EXPECT_EQ(list.Add(0, name), nullptr);
  EXPECT_EQ(list.Add(-3, name), nullptr);
  EXPECT_EQ(list.Add(5, name), nullptr);
  EXPECT_EQ(list.Get(5), save);
  EXPECT_EQ(NameOf(save), "Save");

  // The numbers just outside the slots: 0, -1 and, with 11 slots, 12. Deleting them must do
  // nothing, which the check after the loop confirms.
  for (int32_t number : {0, -1, list.GetCount() + 1}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(list.Get(number), nullptr);
    EXPECT_FALSE(list.IsEnabled(number));
    list.Delete(number);
  }
  EXPECT_EQ(Filled(list), (std::vector<int32_t>{5, 9, 10, 11}));

  VCommand* added = list.Add(20, name);
  ASSERT_NE(added, nullptr);
  // Adding number 20 to 11 slots grows the list to 20; slots 12 to 19 stay empty.
  EXPECT_EQ(list.GetCount(), 20);
  EXPECT_EQ(list.Get(20), added);
  EXPECT_FALSE(added->IsGroup());
  // A new command starts enabled, which is why Fill further down disables its commands explicitly.
  EXPECT_TRUE(list.IsEnabled(20));

  list.Delete(5);
  EXPECT_EQ(list.Get(5), nullptr);
  // Delete empties the slot but does not shrink the list, so the other commands keep their
  // numbers.
  EXPECT_EQ(list.GetCount(), 20);
}

TEST_F(CommandListTest, EnsureCapacityFailsWhenMemoryDoes) {
  VCommandList list(File(), kCommands);
  // From here until Reset every allocation fails. The results go into locals and are checked
  // afterwards, so that no check runs while memory is short.
  w32::hooks::FailAllocations(1, -1);
  const bool grown = list.EnsureCapacity(5000);
  auto name = Str("Far");
  VCommand* added = list.Add(6000, name);
  w32::hooks::Reset();

  EXPECT_FALSE(grown);
  EXPECT_EQ(added, nullptr);
  // A failed growth changes nothing: the count is still 11, neither 5000 nor 6000.
  EXPECT_EQ(list.GetCount(), 11);
  EXPECT_EQ(NameOf(list.Get(5)), "Save");
  EXPECT_TRUE(list.EnsureCapacity(11));
  // EnsureCapacity raises the count as well: going from 11 to 12 adds one empty slot.
  EXPECT_TRUE(list.EnsureCapacity(12));
  EXPECT_EQ(list.GetCount(), 12);
  EXPECT_EQ(list.Get(12), nullptr);
}

TEST_F(CommandListTest, ALoadThatRunsOutOfMemoryKeepsWhatItHolds) {
  // Every allocation from the nth on fails, for each n the load reaches.
  for (int32_t nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    const uint64_t before = w32::hooks::AllocationAttempts();
    w32::hooks::FailAllocations(nth, -1);
    VCommandList list(File(), kCommands);
    // Tells whether the load got as far as the nth allocation. With nth 3 and only 2 attempts
    // nothing failed, so this list must be complete.
    const bool reached = w32::hooks::AllocationAttempts() - before >= static_cast<uint64_t>(nth);
    w32::hooks::Reset();

    EXPECT_LE(list.GetCount(), 11);
    for (int32_t number : Filled(list)) {
      VCommand* command = list.Get(number);
      // However far the load got, links must agree in both directions. A command that names a
      // group must find that group in its slot and itself among the members; IndexOf counts from 1
      // and gives 0 for an absent item.
      if (VCommand* group = command->GetGroup()) {
        EXPECT_EQ(list.Get(group->GetId()), group);
        EXPECT_GT(group->GetMembers().IndexOf(command), 0);
      }
      // The other direction: each member a group lists must still be in its slot and name that
      // group.
      for (int32_t member : command->IsGroup() ? MemberIds(command) : std::vector<int32_t>{}) {
        EXPECT_EQ(list.Get(member)->GetGroup(), command);
      }
    }
    if (!reached) {
      EXPECT_EQ(Filled(list), (std::vector<int32_t>{5, 9, 10, 11}));
      break;
    }
  }
}

// --- Edit commands ---------------------------------------------------------

class EditCommandsTest : public ::testing::Test {
 protected:
  /// Commands 1 to 7 but those left out, all disabled.
  void Fill(std::vector<int32_t> leftOut) {
    for (int32_t number = kEditUndo; number <= kEditSelectAll; ++number) {
      if (std::find(leftOut.begin(), leftOut.end(), number) != leftOut.end()) continue;
      auto name = Str("edit");
      // Starting disabled means that any command found enabled later was enabled by
      // SetEditCommands.
      list_.Add(number, name)->SetEnabled(false, kRedrawNone);
    }
  }
  std::vector<int32_t> Enabled() {
    std::vector<int32_t> numbers;
    for (int32_t number = kEditUndo; number <= kEditSelectAll; ++number) {
      // IsEnabled is false for an empty slot too, so a command left out by Fill does not appear
      // here.
      if (list_.IsEnabled(number)) numbers.push_back(number);
    }
    return numbers;
  }

  VCommandList list_;
  VUniStr255 undo_ = Str("Undo typing");
  VUniStr255 redo_ = Str("Redo typing");
};

TEST_F(EditCommandsTest, EnablesExactlyTheFlaggedCommands) {
  Fill({});
  // Cut, copy, paste and select all.
  EXPECT_TRUE(list_.SetEditCommands(0x5C, undo_, redo_, kRedrawNone));
  // Command n has bit n - 1. 0x5C is 4 + 8 + 16 + 64, that is bits 2, 3, 4 and 6, hence commands
  // 3, 4, 5 and 7.
  EXPECT_EQ(Enabled(), (std::vector<int32_t>{3, 4, 5, 7}));
  // Undo and redo get their new names although the mask leaves both disabled.
  EXPECT_EQ(NameOf(list_.Get(kEditUndo)), "Undo typing");
  EXPECT_EQ(NameOf(list_.Get(kEditRedo)), "Redo typing");
}

TEST_F(EditCommandsTest, AnUnchangedMaskStillRenamesAndAnswersFalseOnlyWithoutRedraw) {
  Fill({});
  ASSERT_TRUE(list_.SetEditCommands(0x5C, undo_, redo_, kRedrawNone));
  auto undo = Str("Undo paste");
  auto redo = Str("Redo paste");

  // The mask equals the present state, so the answer is false, yet the names must still be taken
  // over.
  EXPECT_FALSE(list_.SetEditCommands(0x5C, undo, redo, kRedrawNone));
  EXPECT_EQ(NameOf(list_.Get(kEditUndo)), "Undo paste");
  EXPECT_EQ(NameOf(list_.Get(kEditRedo)), "Redo paste");
  EXPECT_TRUE(list_.SetEditCommands(0x5C, undo, redo, kRedrawLater));
  EXPECT_EQ(Enabled(), (std::vector<int32_t>{3, 4, 5, 7}));
}

TEST_F(EditCommandsTest, AMissingCommandCountsAsDisabled) {
  Fill({kEditClear});
  // All commands are disabled already, and the missing one counts the same, so mask 0 is no
  // change.
  EXPECT_FALSE(list_.SetEditCommands(0, undo_, redo_, kRedrawNone));
  // Bit 32 stands for clear, which the list lacks: the mask cannot hold it.
  EXPECT_TRUE(list_.SetEditCommands(kEditCanClear, undo_, redo_, kRedrawNone));
  // The same call answers true again, because the state read back is still 0 and differs from the
  // mask each time.
  EXPECT_TRUE(list_.SetEditCommands(kEditCanClear, undo_, redo_, kRedrawNone));
  EXPECT_EQ(Enabled(), std::vector<int32_t>{});
}

// --- The generic loader ----------------------------------------------------

TEST_F(CommandListTest, LoadCommandsIntoListPutsMembersAfterTheirGroup) {
  PointerList list;
  auto stale = Str("stale");
  VCommand kept(1, stale, false);
  // This command lives on the stack. The loader must drop it from the list, as the missing id 1
  // shows below, without deleting it.
  list.Append(&kept);
  LoadCommandsIntoList(list, File(), kCommands);

  std::vector<int32_t> ids;
  for (int32_t i = 1; i <= list.Count(); ++i) {
    ids.push_back(static_cast<VCommand*>(list.GetAt(i))->GetId());
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{5, 9, 10, 11}));
  // Positions here are plain order, not command numbers: group 9 is second, and there are no empty
  // slots between commands.
  auto* group = static_cast<VCommand*>(list.GetAt(2));
  EXPECT_TRUE(group->IsGroup());
  EXPECT_EQ(MemberIds(group), (std::vector<int32_t>{10, 11}));
  // The members stand at 3 and 4, after their group, so the loop below, counting down, deletes
  // them before it.
  EXPECT_EQ(static_cast<VCommand*>(list.GetAt(3))->GetGroup(), group);
  // The caller owns what was made.
  for (int32_t i = list.Count(); i >= 1; --i) delete static_cast<VCommand*>(list.GetAt(i));
}

}  // namespace

}  // namespace vcommand_list_test
