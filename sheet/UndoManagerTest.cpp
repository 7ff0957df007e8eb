/*
 * Exercises the undo manager with actions that change no sheet but write each replay and each
 * deletion into a journal, so a test can tell what ran, in which order, and what was deleted by
 * then. Steps bundles a journal, a new manager and shortcuts for recording and replaying; the
 * table tests build one for each case, so no case inherits the lists of another. The expected menu
 * texts are read from the plug-in's resources, which the fixture's host session makes available.
 * Counts and texts are mostly checked before UndoAll, since that call moves the steps they
 * describe.
 */
#include "sheet/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "SheetPackResourceIds.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "sheet/SheetArea.h"
#include "sheet/UndoAction.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace undo_manager_test {

namespace {

// The manager has its own copies of the resource list ids; the build fails here if the two sets
// differ.
static_assert(kStrUndoStepTexts == UndoManager::kUndoMenuTexts);
static_assert(kStrUndoStepNames == UndoManager::kUndoKindNames);

constexpr int32_t kEntryKind = 4;

/// What the test actions did: each Undo and Redo, and each deletion.
struct Journal {
  std::vector<std::string> replays;
  std::vector<std::string> deleted;
};

/// An action that writes its replays and its deletion into a journal. A
/// hook, when given, runs inside each replay (after it is logged).
class RecordingAction : public UndoAction {
 public:
  using Hook = std::function<void()>;

  RecordingAction(Journal& journal, std::string name, int32_t kind = kEntryKind,
                  Hook hook = nullptr)
      : UndoAction(kind), journal_(journal), name_(std::move(name)), hook_(std::move(hook)) {}
  // Logging from the destructor shows the moment of deletion, but it means the journal must
  // outlive every action that refers to it.
  ~RecordingAction() override { journal_.deleted.push_back(name_); }

  void Undo(SheetArea&) override { Replay("undo "); }
  void Redo(SheetArea&) override { Replay("redo "); }

 private:
  void Replay(const char* what) {
    // Logged before the hook runs, so a replay whose hook throws still leaves its entry.
    journal_.replays.push_back(what + name_);
    if (hook_) hook_();
  }

  Journal& journal_;
  std::string name_;
  Hook hook_;
};

using Names = std::vector<std::string>;

std::u16string Utf16(VString& text) {
  std::u16string out;
  // Characters are numbered from 1 to the length, both included.
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

/// An item of one of the plug-in's STR# lists.
std::u16string Item(int16_t list, int16_t index) {
  // Reading the expected text from the resources keeps the tests independent of the wording.
  VUniStr255 text;
  GetPlugInResourceFile()->GetIndexedString(text, list, index);
  return Utf16(text);
}


/// An undo manager with its journal, over an area the test actions never
/// touch; a table case makes one of its own.
struct Steps {
  explicit Steps(SheetArea& area) : area(area) {}

  RecordingAction* Action(const std::string& name, int32_t kind = kEntryKind,
                          RecordingAction::Hook hook = nullptr) {
    return new RecordingAction(journal, name, kind, std::move(hook));
  }
  void Record(const std::string& name, int32_t kind = kEntryKind) {
    undo.AddAction(area, Action(name, kind));
  }
  /// Undoes every step and answers what ran.
  Names UndoAll() {
    // Cleared first, so the answer holds this pass alone. The loop ends because Undo takes the
    // step off the undo list before running it.
    journal.replays.clear();
    while (undo.UndoCount() > 0) undo.Undo(area);
    return journal.replays;
  }
  /// Redoes every step and answers what ran.
  Names RedoAll() {
    journal.replays.clear();
    while (undo.RedoCount() > 0) undo.Redo(area);
    return journal.replays;
  }
  std::u16string UndoText() {
    VUniStr255 text;
    undo.UndoText(text);
    return Utf16(text);
  }
  std::u16string RedoText() {
    VUniStr255 text;
    undo.RedoText(text);
    return Utf16(text);
  }
  void ExpectBalanced() {
    // Both depths must be back at 0, or later actions would be deleted or held in a group.
    // IsRecording also needs a limit above 0, so this check does not suit a manager whose limit is
    // 0.
    EXPECT_EQ(undo.GetReplayDepth(), 0);
    EXPECT_EQ(undo.GetGroupDepth(), 0);
    EXPECT_TRUE(undo.IsRecording());
  }

  SheetArea& area;
  // Declared before the manager so that it is destroyed after it: the manager's destructor deletes
  // the remaining actions, and each of them writes its name here.
  Journal journal;
  UndoManager undo;
};

/// The host bridge gives the plug-in its resource file, where the texts are.
class UndoManagerTest : public ::testing::Test {
 protected:
  standin::StandInHost host_;
  // Built from host_, so it has to be declared after it; the area comes last and is destroyed
  // while the session still exists.
  HostSession session_{host_};
  SheetArea area_;
};

TEST_F(UndoManagerTest, TheLimitKeepsOnlyTheLatestSteps) {
  struct Case {
    const char* name;
    int32_t limit;
    Names recorded;
    Names deletedAtOnce;
    Names undone;
  };
  const Case kCases[] = {
      {"limit 1 keeps the second of two", 1, {"a", "b"}, {"a"}, {"undo b"}},
      {"limit 0 deletes every action", 0, {"a", "b"}, {"a", "b"}, {}},
      {"limit 2 keeps the last two of three", 2, {"a", "b", "c"}, {"a"}, {"undo c", "undo b"}},
      {"the default limit keeps all of three", UndoManager::kDefaultLimit,
       {"a", "b", "c"}, {}, {"undo c", "undo b", "undo a"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Steps s(area_);
    s.undo.SetLimit(c.limit);
    for (const std::string& name : c.recorded) s.Record(name);
    // Checked while the manager still holds the kept steps. At limit 2, a and b fit, and recording
    // c deletes a; undoing then moves steps without deleting them.
    EXPECT_EQ(s.journal.deleted, c.deletedAtOnce);
    EXPECT_EQ(s.undo.UndoCount(), static_cast<int32_t>(c.undone.size()));
    EXPECT_EQ(s.UndoAll(), c.undone);
  }
}

TEST_F(UndoManagerTest, ALimitOfZeroDropsGroupsTooAndShowsTheEmptyUndoText) {
  Steps s(area_);
  s.undo.SetLimit(0);
  EXPECT_FALSE(s.undo.IsRecording());
  {
    // A group opens whatever the limit is. "a" is deleted on arrival, before the group could take
    // it, so the group closes empty and is deleted as well.
    UndoManager::GroupScope group(s.undo, area_, 1);
    s.Record("a");
  }
  EXPECT_EQ(s.journal.deleted, Names{"a"});
  EXPECT_EQ(s.undo.UndoCount(), 0);
  EXPECT_EQ(s.UndoText(), Item(kStrUndoStepTexts, 1));
}

TEST_F(UndoManagerTest, SetLimitDeletesTheOldestStepsOnly) {
  Steps s(area_);
  for (const char* name : {"a", "b", "c", "d", "e"}) s.Record(name);
  // The undo list reads e, d, c, b, a. Steps are removed from its end until 2 are left, so a goes
  // first, then b, then c, which is the order checked.
  s.undo.SetLimit(2);
  EXPECT_EQ(s.journal.deleted, (Names{"a", "b", "c"}));
  EXPECT_EQ(s.undo.GetLimit(), 2);
  EXPECT_EQ(s.UndoAll(), (Names{"undo e", "undo d"}));
}

TEST_F(UndoManagerTest, OnlyARecordingOutsideAGroupEmptiesTheRedoList) {
  // Each case starts from "a" to undo and "b" to redo.
  struct Case {
    const char* name;
    std::function<void(Steps&)> act;
    int32_t undoCount;
    int32_t redoCount;
    Names deleted;
  };
  const Case kCases[] = {
      {"a recording outside a group", [](Steps& s) { s.Record("c"); }, 2, 0, {"b"}},
      {"an action added to an open group",
       [](Steps& s) {
         // This group stays open when the case ends. "c" waits inside it, so neither list changes,
         // and the manager's destructor deletes both.
         s.undo.BeginGroup(0);
         s.Record("c");
       },
       1, 1, {}},
      {"the group closed with its action",
       [](Steps& s) {
         s.undo.BeginGroup(0);
         s.Record("c");
         // Only now does the group pass through AddAction as a step, and that is what deletes "b"
         // from the redo list.
         s.undo.EndGroup(s.area);
       },
       2, 0, {"b"}},
      {"a group that ends empty",
       [](Steps& s) {
         // An empty group never reaches AddAction, so a command that changed nothing costs the
         // user no redo step.
         s.undo.BeginGroup(5);
         s.undo.EndGroup(s.area);
       },
       1, 1, {}},
      {"nested groups that end empty",
       [](Steps& s) {
         // The scopes end in reverse order: the inner one takes the depth from 2 to 1, the outer
         // one from 1 to 0, where the empty group is deleted.
         UndoManager::GroupScope outer(s.undo, s.area, 3);
         UndoManager::GroupScope inner(s.undo, s.area, 8);
       },
       1, 1, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Steps s(area_);
    s.Record("a");
    s.Record("b");
    // Leaves "a" on the undo list and "b" on the redo list, with counts of 1 and 1.
    s.undo.Undo(area_);
    c.act(s);
    EXPECT_EQ(s.undo.UndoCount(), c.undoCount);
    EXPECT_EQ(s.undo.RedoCount(), c.redoCount);
    EXPECT_EQ(s.journal.deleted, c.deleted);
  }
}

TEST_F(UndoManagerTest, NestedGroupsMakeOneStepOfTheOutermostKind) {
  struct Case {
    const char* name;
    int32_t outerKind;
    int32_t innerKind;
    int32_t firstActionKind;
    int32_t shownKind;
  };
  // The inner kind is ignored, as BeginGroup only raises the depth when a group is open. In the
  // last case the group keeps kind 0, so the name comes from its first action, 9, and not from the
  // inner 8 or from "b" with 5.
  const Case kCases[] = {
      {"kinds 3 and 8 give 3", 3, 8, 4, 3},
      {"kinds 8 and 3 give 8", 8, 3, 4, 8},
      {"an outer kind 0 takes the first action's", 0, 8, 9, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Steps s(area_);
    EXPECT_EQ(s.undo.BeginGroup(c.outerKind), 1);
    EXPECT_EQ(s.undo.BeginGroup(c.innerKind), 2);
    s.Record("a", c.firstActionKind);
    s.Record("b", 5);
    EXPECT_EQ(s.undo.EndGroup(area_), 1);
    // Closing the inner level records nothing; both actions stay in the one open group until the
    // depth reaches 0.
    EXPECT_EQ(s.undo.UndoCount(), 0);
    EXPECT_EQ(s.undo.EndGroup(area_), 0);
    EXPECT_EQ(s.undo.UndoCount(), 1);
    EXPECT_EQ(s.UndoText(), Item(kStrUndoStepTexts, 3) +
                                Item(kStrUndoStepNames, static_cast<int16_t>(c.shownKind)));
    EXPECT_EQ(s.UndoAll(), (Names{"undo b", "undo a"}));
  }
}

TEST_F(UndoManagerTest, AGroupUndoesBackwardsAndRedoesForwards) {
  Steps s(area_);
  {
    UndoManager::GroupScope group(s.undo, area_, 16);
    for (const char* name : {"a", "b", "c"}) s.Record(name);
  }
  EXPECT_EQ(s.UndoAll(), (Names{"undo c", "undo b", "undo a"}));
  EXPECT_EQ(s.RedoAll(), (Names{"redo a", "redo b", "redo c"}));
  // The three actions travelled to the redo list and back as one entry, and moving an entry
  // deletes nothing.
  EXPECT_EQ(s.undo.UndoCount(), 1);
  EXPECT_TRUE(s.journal.deleted.empty());
}

TEST_F(UndoManagerTest, StepsMoveBetweenTheListsLatestFirst) {
  Steps s(area_);
  for (const char* name : {"a", "b", "c"}) s.Record(name);
  // Undoing c and then b puts b in front of c on the redo list, so b is redone first and the steps
  // return in the order they were recorded.
  s.undo.Undo(area_);
  s.undo.Undo(area_);
  EXPECT_EQ(s.RedoAll(), (Names{"redo b", "redo c"}));
  EXPECT_EQ(s.UndoAll(), (Names{"undo c", "undo b", "undo a"}));
  // Empty lists: nothing runs.
  s.undo.Undo(area_);
  EXPECT_TRUE(s.UndoAll().empty());
  EXPECT_TRUE(s.journal.deleted.empty());
}

TEST_F(UndoManagerTest, NothingIsRecordedOrClearedDuringAReplay) {
  // What an action does inside its own Undo or Redo; a, b and the acting
  // step x were recorded, then x was undone for the Redo cases.
  struct Case {
    const char* name;
    bool redo;
    std::function<void(Steps&)> during;
    Names deleted;
  };
  // In the Redo cases the hook runs twice, once in the Undo that prepares the step and once in the
  // Redo, which is why "late" is deleted twice there.
  const Case kCases[] = {
      {"Clear in an Undo", false, [](Steps& s) { s.undo.Clear(); }, {}},
      {"Clear in a Redo", true, [](Steps& s) { s.undo.Clear(); }, {}},
      {"a recording in an Undo", false, [](Steps& s) { s.Record("late"); }, {"late"}},
      {"a recording in an Undo, then a Redo", true, [](Steps& s) { s.Record("late"); },
       {"late", "late"}},
      {"a group in an Undo", false,
       [](Steps& s) {
         // The group opens during the replay, but "late" is deleted instead of joining it. The
         // group then closes empty, so the redo list that now holds x is left alone.
         UndoManager::GroupScope group(s.undo, s.area, 1);
         s.Record("late");
       },
       {"late"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Steps s(area_);
    s.Record("a");
    s.Record("b");
    // Starts as true, so the check below also fails if the hook never ran.
    bool recording = true;
    // The hook refers to locals of this pass. That holds because x is replayed only within the
    // pass, and deleting it later does not call the hook.
    s.undo.AddAction(area_, s.Action("x", kEntryKind, [&s, &c, &recording] {
      recording = s.undo.IsRecording();
      c.during(s);
    }));
    if (c.redo) {
      s.undo.Undo(area_);
      s.undo.Redo(area_);
      // x is back with a and b. Had Clear worked during the replay, it would have deleted x while
      // its own Redo was running.
      EXPECT_EQ(s.undo.UndoCount(), 3);
      EXPECT_EQ(s.undo.RedoCount(), 0);
    } else {
      s.undo.Undo(area_);
      EXPECT_EQ(s.undo.UndoCount(), 2);
      EXPECT_EQ(s.undo.RedoCount(), 1);
    }
    EXPECT_FALSE(recording);
    EXPECT_EQ(s.journal.deleted, c.deleted);
    s.ExpectBalanced();
  }
}

TEST_F(UndoManagerTest, ClearEmptiesBothListsOutsideAReplay) {
  Steps s(area_);
  for (const char* name : {"a", "b", "c"}) s.Record(name);
  // Puts c on the redo list, so that Clear has something to delete in each list: b and a in one, c
  // in the other.
  s.undo.Undo(area_);
  s.undo.Clear();
  EXPECT_EQ(s.undo.UndoCount(), 0);
  EXPECT_EQ(s.undo.RedoCount(), 0);
  EXPECT_EQ(s.journal.deleted.size(), 3u);
  // Clear drops steps only; the limit stays as it was, so recording goes on.
  s.Record("d");
  EXPECT_EQ(s.undo.UndoCount(), 1);
}

TEST_F(UndoManagerTest, AnExceptionLeavesTheDepthsAtZeroAndRecordingOn) {
  struct Case {
    const char* name;
    std::function<void(Steps&)> provoke;
    int32_t undoCount;
    int32_t redoCount;
  };
  // Makes an action that throws on every replay, after the journal entry is written.
  const auto throwing = [](Steps& s, const char* name) {
    return s.Action(name, kEntryKind, [] { throw std::runtime_error("replay"); });
  };
  const Case kCases[] = {
      {"a throw inside a guarded group",
       [](Steps& s) {
         UndoManager::GroupScope group(s.undo, s.area, 1);
         s.Record("a");
         // The scope's destructor closes the group while the exception passes, so "a", recorded
         // before the throw, still becomes one step to undo.
         throw std::runtime_error("command");
       },
       1, 0},
      {"a throw inside nested guarded groups",
       [](Steps& s) {
         UndoManager::GroupScope outer(s.undo, s.area, 1);
         s.Record("a");
         UndoManager::GroupScope inner(s.undo, s.area, 2);
         s.Record("b");
         // The inner scope ends first and leaves depth 1; the outer one then records "a" and "b"
         // together, hence a count of 1 and not 2.
         throw std::runtime_error("command");
       },
       1, 0},
      {"a throw inside a raised replay depth",
       [](Steps& s) {
         UndoManager::ReplayScope replay(s.undo);
         // Deleted at once because the replay depth is 1, which leaves both lists empty.
         s.Record("a");
         throw std::runtime_error("reset");
       },
       0, 0},
      {"a throw from an action's Undo",
       [throwing](Steps& s) {
         s.undo.AddAction(s.area, throwing(s, "a"));
         // The step moves to the redo list before its Undo runs, so the throw leaves 0 steps to
         // undo and 1 to redo.
         s.undo.Undo(s.area);
       },
       0, 1},
      {"a throw from an action's Redo",
       [throwing](Steps& s) {
         s.undo.AddAction(s.area, throwing(s, "a"));
         // The first throw is swallowed here, which leaves the step on the redo list. Redo then
         // moves it back to the undo list and throws the exception the test expects.
         try {
           s.undo.Undo(s.area);
         } catch (const std::runtime_error&) {
         }
         s.undo.Redo(s.area);
       },
       1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Steps s(area_);
    EXPECT_THROW(c.provoke(s), std::runtime_error);
    s.ExpectBalanced();
    EXPECT_EQ(s.undo.UndoCount(), c.undoCount);
    EXPECT_EQ(s.undo.RedoCount(), c.redoCount);

    // The next command still reaches the list, and the steps that stayed
    // are whole. An action that throws keeps throwing, so undo only what
    // the case expects to be there.
    {
      // Had a depth stayed above 0 after the throw, "next" would be deleted or stay in an open
      // group, and the undo count would not rise by 1.
      UndoManager::GroupScope group(s.undo, area_, 0);
      s.Record("next");
    }
    EXPECT_EQ(s.undo.UndoCount(), c.undoCount + 1);
    EXPECT_EQ(s.undo.RedoCount(), 0);
    // Removes the entries the throwing replays wrote, so that only the next Undo shows up.
    s.journal.replays.clear();
    s.undo.Undo(area_);
    EXPECT_EQ(s.journal.replays, Names{"undo next"});
  }
}

TEST_F(UndoManagerTest, AnEndGroupTooManyChangesNothing) {
  Steps s(area_);
  s.Record("a");
  s.Record("b");
  s.undo.Undo(area_);
  // No group is open, so EndGroup has to return before it uses the null openGroup_. If these two
  // calls lowered the depth to -2, the BeginGroup below would answer -1 instead of 1.
  EXPECT_EQ(s.undo.EndGroup(area_), 0);
  EXPECT_EQ(s.undo.EndGroup(area_), 0);
  EXPECT_EQ(s.undo.UndoCount(), 1);
  EXPECT_EQ(s.undo.RedoCount(), 1);
  EXPECT_TRUE(s.journal.deleted.empty());
  s.ExpectBalanced();

  // A later group still opens at depth 1 and closes into the list.
  EXPECT_EQ(s.undo.BeginGroup(1), 1);
  s.Record("c");
  EXPECT_EQ(s.undo.EndGroup(area_), 0);
  EXPECT_EQ(s.undo.UndoCount(), 2);
  // "b" was waiting on the redo list and was deleted when the new group was recorded, so only c
  // and a are left to undo.
  EXPECT_EQ(s.UndoAll(), (Names{"undo c", "undo a"}));
}

TEST_F(UndoManagerTest, TheEditMenuTextsNameTheNextStep) {
  const std::u16string cannotUndo = Item(kStrUndoStepTexts, 1);
  const std::u16string cannotRedo = Item(kStrUndoStepTexts, 2);
  const std::u16string undo = Item(kStrUndoStepTexts, 3);
  const std::u16string redo = Item(kStrUndoStepTexts, 4);
  // With empty texts the comparisons below could pass without showing that the right item was
  // chosen.
  for (const std::u16string& text : {cannotUndo, cannotRedo, undo, redo}) {
    EXPECT_FALSE(text.empty());
  }
  // Every kind in use has a name.
  for (int16_t kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16}) {
    EXPECT_FALSE(Item(kStrUndoStepNames, kind).empty()) << "kind " << kind;
  }

  Steps s(area_);
  EXPECT_EQ(s.UndoText(), cannotUndo);
  EXPECT_EQ(s.RedoText(), cannotRedo);

  {
    UndoManager::GroupScope group(s.undo, area_, kEntryKind);
    // The action has kind 0, so the name in the menu text can come only from the group's own kind.
    s.Record("a", 0);
  }
  EXPECT_EQ(s.UndoText(), undo + Item(kStrUndoStepNames, kEntryKind));
  EXPECT_EQ(s.RedoText(), cannotRedo);

  // The same step now supplies the redo text: its name stays, while the word before it changes
  // from item 3 to item 4.
  s.undo.Undo(area_);
  EXPECT_EQ(s.UndoText(), cannotUndo);
  EXPECT_EQ(s.RedoText(), redo + Item(kStrUndoStepNames, kEntryKind));

  // A step of kind 0 shows the word alone.
  s.Record("b", 0);
  EXPECT_EQ(s.UndoText(), undo);
  // Goes in front of "b", so the menu now names this step, although the one behind it has no name.
  s.Record("c", 16);
  EXPECT_EQ(s.UndoText(), undo + Item(kStrUndoStepNames, 16));
}

TEST_F(UndoManagerTest, TheManagerDeletesEveryActionItHolds) {
  // Lives outside the block because the actions write to it while the manager is being destroyed.
  Journal journal;
  {
    UndoManager undo;
    for (const char* name : {"a", "b", "c"}) {
      undo.AddAction(area_, new RecordingAction(journal, name));
    }
    // Together with the group opened next, this spreads the actions over every place the manager
    // can hold them: a and b to undo, c to redo, "open" in a group that is never closed.
    undo.Undo(area_);
    undo.BeginGroup(0);
    undo.AddAction(area_, new RecordingAction(journal, "open"));
    EXPECT_TRUE(journal.deleted.empty());
  }
  std::vector<std::string> deleted = journal.deleted;
  // Sorted because the test asks that each action is deleted exactly once, not in which order the
  // destructor gets to them.
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (Names{"a", "b", "c", "open"}));
}

}  // namespace

}  // namespace undo_manager_test
