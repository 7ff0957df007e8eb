/*
 * Each test fills a RoutineBlock the way a host call would, runs a numbered routine on it through
 * Call, and then checks the parameters written back and the state of the package, area and window.
 * The tests cover the mapping of routine command numbers to window commands, running commands,
 * their methods, their value and enabled state, the restriction flags, and area events. Many
 * tables run their rows against one shared package, so a row can build on the rows before it.
 * Failures are checked twice over: by error number, and by whether the error was raised through
 * the area or directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/resources/VMacResourceFile.h"
#include "host/VHostMethod.h"
#include "platform/tbport/Resources.h"
#include "routines/RoutineTestSupport.h"
#include "services/VEnvironment.h"

namespace command_routines_test {

namespace {

using routine_testing::RoutineBlock;

constexpr int16_t kWindowCommandSet = 12257;

// VString counts its characters from 1, so the loop runs up to and including the length. The cast
// narrows each character to a char, which is enough for the plain ASCII names used here.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i)
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// A missing method turns into the text "(none)", so the tables can expect it like any other name
// and no null pointer is followed.
std::string MethodName(VHostMethod* method) {
  return method != nullptr ? Narrow(method->GetName()) : "(none)";
}

/// A document window that only notes the commands it is asked to run.
class RecordingWindow : public DocumentWindow {
 public:
  RecordingWindow() : DocumentWindow(SheetArea::kTaloWindowId) {}
  // The base class is not called, so a command leaves its number in the list and has no other
  // effect through this method.
  bool DoCommand(VStreamable*, int32_t command, intptr_t) override {
    ran.push_back(command);
    return true;
  }
  std::vector<int32_t> ran;
};

// Puts a test environment in place of the global one for the length of each test and offers short
// forms of the routine calls. The base fixture is built before the swap and torn down after the
// swap is undone, so both happen under the previous environment.
class CommandRoutinesTest : public routine_testing::RoutineTest {
 protected:
  // The window's later refresh reads the clock.
  CommandRoutinesTest() : previous_(gEnvironment) { gEnvironment = &environment_; }
  // This body runs before environment_ is destroyed, so gEnvironment does not point at a dead
  // object afterwards.
  ~CommandRoutinesTest() override { gEnvironment = previous_; }

  /// The window's commands, from the plug-in's own set.
  void LoadWindowCommands() {
    // The commands come from whichever resource file is current at this moment, so that must be
    // the one holding the set.
    VMacResourceFile file(tbport::CurResFile());
    Window().LoadCommands(&file, kWindowCommandSet);
  }

  /// Routine 9 on the command; the in/out parameter afterwards.
  int16_t Restrict(int32_t command, int16_t flag) {
    RoutineBlock block;
    block.Long(command).Integer(flag);
    Call(9, block);
    // Parameters count from 1: the command is 1 and the flag is 2. The routine writes the old flag
    // over the one passed in, and a refused command leaves the passed value there.
    return block.IntegerAt(2);
  }
  void SetRestriction(int16_t restrict, int16_t allow) {
    RoutineBlock block;
    block.Area(AreaToken()).Integer(restrict).Integer(allow);
    Call(78, block);
    // A failing ASSERT here leaves only this helper; the calling test records the failure and
    // carries on.
    ASSERT_EQ(Package().GetLastError(), 0);
  }
  // Takes a snapshot of the whole table, so a test can show that a refused call changed no entry
  // at all, not just the one it named.
  std::array<uint8_t, SheetPackage::kCommandFlagCount> Flags() {
    std::array<uint8_t, SheetPackage::kCommandFlagCount> flags{};
    for (int32_t i = 0; i < SheetPackage::kCommandFlagCount; ++i)
      flags[static_cast<size_t>(i)] = Package().IsCommandFlagSet(i) ? 1 : 0;
    return flags;
  }

  VEnvironment environment_;
  VEnvironment* previous_;
};

// --- The command numbers routines use ----------------------------------------

TEST(MapCommandNumberTest, RoutineNumbersBecomeTheWindowsOrAreRefused) {
  struct Case {
    int32_t command;
    int32_t modifiers;
    int32_t mapped;  // the command afterwards
    int32_t error;
  };
  // Numbers 201 to 207, apart from the refused 202, lose 200: 203 becomes 3. With 0x200 in the
  // modifiers 203 becomes 250 instead, while 206 stays 6 either way. A refused number keeps its
  // value. Mapping is not repeatable: 1 gives 530, but 530 itself is refused with 2, so a number
  // must be mapped exactly once.
  const Case cases[] = {
      {1, 0, 530, 0},      {4, 0, 531, 0},      {8, 0, 535, 0},       {113, 0, 20, 0},
      {201, 0, 1, 0},      {203, 0, 3, 0},      {205, 0, 5, 0},       {203, 0x200, 250, 0},
      {205, 0x200, 252, 0}, {204, 0x300, 251, 0}, {206, 0x200, 6, 0}, {207, 0, 7, 0},
      {101, 0, 101, 0},    {104, 0, 104, 0},    {106, 0, 106, 0},     {209, 0, 209, 0},
      {301, 0, 301, 0},    {317, 0, 317, 0},    {416, 0, 416, 0},     {509, 0, 509, 0},
      {510, 0, 510, 0},    {316, 0, 316, 3},    {504, 0, 504, 3},     {507, 0, 507, 3},
      {999, 0, 999, 2},    {0, 0, 0, 2},        {2, 0, 2, 2},         {3, 0, 3, 2},
      {105, 0, 105, 2},    {107, 0, 107, 2},    {202, 0, 202, 2},     {305, 0, 305, 2},
      {503, 0, 503, 2},    {508, 0, 508, 2},    {530, 0, 530, 2},     {-1, 0, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " with " << c.modifiers);
    // The call rewrites its argument in place, so it gets a copy and the table row stays as it
    // was.
    int32_t command = c.command;
    EXPECT_EQ(SheetPackage::MapCommandNumber(command, c.modifiers), c.error);
    EXPECT_EQ(command, c.mapped);
  }
}

// --- Running and reading commands -------------------------------------------

// The area's errors go through the area (it names the failing window); the
// command runs once, mapped, and the window's states are refreshed later.
TEST_F(CommandRoutinesTest, ExecuteCommandRunsTheMappedWindowCommand) {
  RecordingWindow window;
  window.InitWithoutArea();
  // Routines know the window by this token; it serves as the area reference in the block.
  const uint32_t reference = window.GetInstanceToken();
  struct Case {
    int32_t command;
    int16_t modifiers;
    std::vector<int32_t> ran;
    int32_t error;
  };
  const Case cases[] = {
      {203, 0x200, {250}, 0}, {203, 0, {3}, 0},   {206, 0, {6}, 0}, {301, 0, {301}, 0},
      {1, 0, {530}, 0},       {316, 0, {}, 3},    {999, 0, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Everything the checks below look at is reset first. Unless the update leaves no refresh
    // pending, a scheduled refresh afterwards would not prove that this call asked for it.
    window.ran.clear();
    window.GetArea()->ClearChanged();
    window.UpdateCommandStates(true);
    ASSERT_FALSE(window.IsRefreshScheduled());
    RoutineBlock block;
    block.Area(reference).Long(c.command).Integer(c.modifiers);
    Call(2, block);
    EXPECT_EQ(window.ran, c.ran);
    EXPECT_EQ(Package().GetLastError(), c.error);
    EXPECT_EQ(window.GetArea()->LastError(), c.error);
    // The routine has entered the area by the time the number is refused, so the error carries the
    // window's token. In the direct errors of routines 9, 86 and 103 this is 0.
    EXPECT_EQ(Package().GetErrorWindow(), c.error != 0 ? reference : 0u);
    // A refused command must leave no trace: no refresh is scheduled and the area is not marked as
    // changed.
    EXPECT_EQ(window.IsRefreshScheduled(), c.error == 0);
    EXPECT_EQ(window.GetArea()->IsChanged(), c.error == 0);
  }
}

// Routine 86 takes 1 to 8 as the window's own commands, the others mapped;
// routine 2 still maps 1 to 530, so the method of window command 1 stays
// out of its way.
TEST_F(CommandRoutinesTest, CommandMethodsUseOneToEightAsWindowCommands) {
  struct Case {
    int32_t command;
    std::string name;
    int32_t windowCommand;  // whose method is checked
    std::string method;
    int32_t error;
  };
  // The name has 41 characters, and 31 of them are expected back: the M and thirty x.
  const std::string longName = "M" + std::string(40, 'x');
  // The order of the rows counts. 201 means window command 1, so "M201" replaces the "M1" set by
  // the first row, and the empty name removes the "M4" set just before it.
  const Case cases[] = {
      {1, "M1", 1, "M1", 0},
      {8, "M8", 8, "M8", 0},
      {201, "M201", 1, "M201", 0},
      {203, "Cut", 3, "Cut", 0},
      {4, "M4", 4, "M4", 0},
      {4, "", 4, "(none)", 0},
      {301, longName, 301, longName.substr(0, 31), 0},
      {316, "Refused", 316, "(none)", 3},
      {999, "Unknown", 999, "(none)", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    RoutineBlock block;
    block.Long(c.command).Text(c.name);
    Call(86, block);
    EXPECT_EQ(Package().GetLastError(), c.error);
    EXPECT_EQ(Package().GetErrorWindow(), 0u) << "raised directly";
    EXPECT_EQ(MethodName(Package().HostMethodForCommand(c.windowCommand)), c.method);
  }
  // Had routine 86 mapped 1 the way routine 2 does, "M1" would have landed on 530.
  EXPECT_EQ(Package().HostMethodForCommand(530), nullptr);
  EXPECT_EQ(Package().HostMethodForCommand(600), nullptr);

  // "M201" is still installed on window command 1 here. Routine 2 turns 1 into 530, so the window
  // is asked for 530 and the method does not get in the way.
  RecordingWindow window;
  window.InitWithoutArea();
  RoutineBlock run;
  run.Area(window.GetInstanceToken()).Long(1).Integer(0);
  Call(2, run);
  EXPECT_EQ(window.ran, std::vector<int32_t>{530});
}

TEST_F(CommandRoutinesTest, CommandStateAnswersTheValueAndTheEnabledState) {
  LoadWindowCommands();
  // Without loaded commands the setters below would have nothing to act on, so the test stops here
  // if 301 is missing.
  ASSERT_NE(Window().FindCommand(301), nullptr) << "the window has its commands";
  Window().SetCommandEnabled(301, true, 0);
  // The value is wider than the 16-bit parameter that answers it. Only the low half can come back:
  // 0x12345 is answered as 0x2345, which is 9029.
  Window().SetCommandValue(301, 0x12345, 0);
  Window().SetCommandEnabled(302, false, 0);
  struct Case {
    int32_t command;
    int16_t value;
    int16_t enabled;
    int32_t error;
  };
  // Both answers start as 7, which tells a written 0 from an untouched parameter. Command 1 maps
  // without error to a command the window lacks and answers 0 and 0; the refused 316 and 999 leave
  // both sevens.
  const Case cases[] = {
      {301, static_cast<int16_t>(Window().GetCommandValue(301)), 1, 0},
      {302, static_cast<int16_t>(Window().GetCommandValue(302)), 0, 0},
      // 530 names no window command.
      {1, 0, 0, 0},
      {316, 7, 7, 3},
      {999, 7, 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    RoutineBlock block;
    block.Area(AreaToken()).Long(c.command).Integer(7).Integer(7);
    Call(82, block);
    EXPECT_EQ(Package().GetLastError(), c.error);
    EXPECT_EQ(Area().LastError(), c.error) << "through the area";
    EXPECT_EQ(block.IntegerAt(3), c.value);
    EXPECT_EQ(block.IntegerAt(4), c.enabled);
  }
  // Masked to 16 bits, so the check holds whether or not the window keeps the bits above. It
  // guards against the row for 301 agreeing merely because both sides are 0.
  EXPECT_EQ(Window().GetCommandValue(301) & 0xFFFF, 0x2345) << "the value this test set";
}

// --- The flag table and restricted areas ---------------------------------------

TEST_F(CommandRoutinesTest, RestrictingACommandSetsItsMappedByteAndAnswersTheOldOne) {
  // The table is indexed by the mapped number: restricting routine command 1 sets entry 530 and
  // leaves entry 1 alone.
  EXPECT_FALSE(Package().IsCommandFlagSet(530));
  EXPECT_EQ(Restrict(1, 1), 0);
  EXPECT_TRUE(Package().IsCommandFlagSet(530));
  EXPECT_FALSE(Package().IsCommandFlagSet(1));
  EXPECT_EQ(Restrict(1, 5), 1) << "any non-zero flag sets the byte to 1";
  // The answer is the stored byte, so 1 here rather than 5 shows that the call before did not keep
  // its raw flag.
  EXPECT_EQ(Restrict(1, 0), 1);
  EXPECT_FALSE(Package().IsCommandFlagSet(530));
  EXPECT_EQ(Restrict(101, 0), 1) << "a default";

  for (int32_t refused : {316, 504, 999}) {
    SCOPED_TRACE(refused);
    // Taken anew for each refused number, so a change is pinned to the call that made it.
    const auto before = Flags();
    EXPECT_EQ(Restrict(refused, 1), 1) << "the parameter is left";
    EXPECT_EQ(Package().GetLastError(), refused == 999 ? 2 : 3);
    EXPECT_EQ(Package().GetErrorWindow(), 0u) << "raised directly";
    EXPECT_EQ(Flags(), before);
  }
}

// In a restricted area the flagged commands end disabled at each refresh;
// a cleared flag lets its command be enabled again, and lifting the
// restriction enables them all.
TEST_F(CommandRoutinesTest, ARestrictedAreaDisablesTheFlaggedCommandsAtTheNextRefresh) {
  constexpr int32_t kFormats = 301;
  constexpr int32_t kDefaultFlagged = 304;
  LoadWindowCommands();
  // Both commands must be enabled while the area is unrestricted; otherwise finding one disabled
  // later would not show that the restriction did it.
  Window().RefreshCommandStates();
  ASSERT_TRUE(Window().IsCommandEnabled(kFormats));
  ASSERT_TRUE(Window().IsCommandEnabled(kDefaultFlagged));

  SetRestriction(1, 0);
  EXPECT_TRUE(Area().IsRestricted());
  Window().RefreshCommandStates();
  EXPECT_TRUE(Window().IsCommandEnabled(kFormats));
  EXPECT_FALSE(Window().IsCommandEnabled(kDefaultFlagged));

  // The two flags swap roles, so one refresh shows both directions: 301 goes disabled and 304
  // comes back.
  Restrict(kFormats, 1);
  Restrict(kDefaultFlagged, 0);
  Window().RefreshCommandStates();
  EXPECT_FALSE(Window().IsCommandEnabled(kFormats));
  EXPECT_TRUE(Window().IsCommandEnabled(kDefaultFlagged));

  // Accepting an entry follows the area again: nothing is being typed.
  constexpr int32_t kAcceptEntry = 209;
  ASSERT_NE(Window().FindCommand(kAcceptEntry), nullptr);
  Window().SetCommandEnabled(kAcceptEntry, true, 0);
  // No refresh is requested after this call, unlike the steps above: lifting the restriction must
  // itself update the commands.
  SetRestriction(0, 0);
  EXPECT_FALSE(Area().IsRestricted());
  EXPECT_TRUE(Window().IsCommandEnabled(kFormats)) << "enabled when the restriction goes";
  EXPECT_FALSE(Window().IsCommandEnabled(kAcceptEntry));
}

TEST_F(CommandRoutinesTest, AreaRestrictionStoresWhetherHostCallsAreAllowed) {
  struct Case {
    int16_t restrict;
    int16_t allow;
    bool restricted;
    bool companion;
  };
  // The companion flag is the reverse of allow: set for 0, cleared for any non-zero value such as
  // 3. It is stored even when the area is not being restricted, as the last two rows show.
  const Case cases[] = {{1, 0, true, true}, {1, 1, true, false}, {0, 0, false, true},
                        {0, 3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.restrict << ", " << c.allow);
    SetRestriction(c.restrict, c.allow);
    EXPECT_EQ(Area().IsRestricted(), c.restricted);
    EXPECT_EQ(Area().IsRestrictedCompanion(), c.companion);
  }
}

// --- Area events -----------------------------------------------------------------

TEST_F(CommandRoutinesTest, PendingAreaEventsFollowTheirFlags) {
  // Flag index → the event it stands for.
  const int32_t eventOfFlag[] = {5, 5, 2, 2, 1, 6, 3, 4, 4, 0};
  // Several flags can share an event: 0 and 1 both stand for event 5, 7 and 8 for event 4. Raising
  // one flag at a time shows that each is enough by itself.
  for (int32_t flag = 0; flag < 10; ++flag) {
    SCOPED_TRACE(flag);
    Area().ClearEventFlags();
    Area().SetEventFlag(flag, true);
    RoutineBlock block;
    block.Area(AreaToken());
    // Seven answers, one per event, all starting at 7. The routine has to write every one,
    // including the zeros, for the checks to pass.
    for (int i = 0; i < 7; ++i) block.Integer(7);
    Call(84, block);
    ASSERT_EQ(Package().GetLastError(), 0);
    // The area is parameter 1, so event 0 is answered in parameter 2 and event 6 in parameter 8.
    for (int32_t event = 0; event < 7; ++event)
      EXPECT_EQ(block.IntegerAt(event + 2), event == eventOfFlag[flag] ? 1 : 0) << event;
  }
  Area().ClearEventFlags();
  // Flags 10 and 11 stand for no event, so even with both raised every answer is 0.
  for (int32_t flag : {10, 11}) Area().SetEventFlag(flag, true);
  RoutineBlock none;
  none.Area(AreaToken());
  for (int i = 0; i < 7; ++i) none.Integer(7);
  Call(84, none);
  for (int32_t event = 0; event < 7; ++event) EXPECT_EQ(none.IntegerAt(event + 2), 0) << event;
  Area().ClearEventFlags();

  // Another edition's area answers nothing pending, whatever its flags.
  SheetArea& lumo = *lumo_.GetArea();
  // All ten flags that would count in the other area are raised, so the zeros below cannot come
  // from an area with nothing set.
  for (int32_t flag = 0; flag < 10; ++flag) lumo.SetEventFlag(flag, true);
  RoutineBlock other;
  other.Area(LumoToken());
  for (int i = 0; i < 7; ++i) other.Integer(7);
  Call(84, other);
  EXPECT_EQ(Package().GetLastError(), 0);
  for (int32_t event = 0; event < 7; ++event) EXPECT_EQ(other.IntegerAt(event + 2), 0) << event;
  lumo.ClearEventFlags();
}

TEST_F(CommandRoutinesTest, AreaEventMethodsGoToTheAreaOrThePackage) {
  struct Step {
    bool onArea;
    int16_t event;
    std::string name;
    int32_t error;
  };
  // The steps build on each other. Event 2 gets a method in the package and another in the area,
  // and the last step removes the area's with an empty name. Events 7 and -1 lie outside the range
  // and are refused with 5.
  const Step steps[] = {
      {false, 2, "Pkg", 0}, {true, 2, "Own", 0},  {true, 6, "Six", 0},
      {true, 7, "Bad", 5},  {false, -1, "Bad", 5}, {true, 2, "", 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.event << " " << s.name);
    RoutineBlock block;
    // An area reference of 0 addresses the package instead of an area.
    block.Area(s.onArea ? AreaToken() : 0).Integer(s.event).Text(s.name);
    Call(103, block);
    EXPECT_EQ(Package().GetLastError(), s.error);
    EXPECT_EQ(Package().GetErrorWindow(), 0u) << "raised directly";
  }
  // The event is refused before the area is entered, which would clear
  // the area's own last error.
  RoutineBlock failing;
  // Command 999 fails through the area and leaves 2 as its last error, a mark that the refused
  // call below must not wipe out.
  failing.Area(AreaToken()).Long(999).Integer(0).Integer(0);
  Call(82, failing);
  ASSERT_EQ(Area().LastError(), 2);
  RoutineBlock refused;
  refused.Area(AreaToken()).Integer(7).Text("Bad");
  Call(103, refused);
  EXPECT_EQ(Package().GetLastError(), 5);
  EXPECT_EQ(Area().LastError(), 2);

  // Each lookup answers for its own level only. The area reports no method for event 2 although
  // the package has "Pkg", and the package reports none for event 6 although the area has "Six".
  EXPECT_EQ(MethodName(Package().AreaEventMethod(2)), "Pkg");
  EXPECT_EQ(MethodName(Area().GetAreaEventMethod(2)), "(none)");
  EXPECT_EQ(MethodName(Area().GetAreaEventMethod(6)), "Six");
  EXPECT_EQ(MethodName(Package().AreaEventMethod(6)), "(none)");
}

}  // namespace

}  // namespace command_routines_test
