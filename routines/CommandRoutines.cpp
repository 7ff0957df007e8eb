// Routines that run and read the document window's commands, restrict them
// and hand commands and area events to host methods.

#include "routines/CommandRoutines.h"

#include "document/DocumentWindow.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VCommandList.h"
#include "panes/VPane.h"
#include "routines/RoutineArguments.h"
#include "routines/SheetPackage.h"
#include "sheet/SheetArea.h"

namespace {

enum CommandRoutine : int32_t {
  kExecuteCommand = 2,
  kSetCommandRestricted = 9,
  kSetAreaRestriction = 78,
  kGetCommandState = 82,
  kGetPendingAreaEvents = 84,
  kSetCommandMethod = 86,
  kSetAreaEventMethod = 103,
};

enum CommandError : int32_t {
  kNoSuchCommand = 2,
  kCommandNotAllowed = 3,
  kEventOutside = 5,
  kNoArea = 14,
};

// Host method names are kept to this length.
constexpr int32_t kMethodNameMax = 31;
// The Shift forms of routine commands 203 to 205.
constexpr int32_t kShiftModifier = 0x200;
// Routine 86 takes these as the window's own numbers.
constexpr int32_t kFirstWindowCommand = 1;
// Numbers from 1 to 8 bypass the mapping in routine 86, which would otherwise turn a 4 into 531.
constexpr int32_t kLastWindowCommand = 8;

// Both ends belong to the range, so a single number is written with the same value twice.
struct Range {
  int16_t first;
  int16_t last;
};

// Routine command numbers that are the window's numbers as they are.
constexpr Range kSameNumbers[] = {
    {101, 104}, {106, 106}, {108, 111}, {114, 114}, {209, 209}, {211, 214}, {216, 217},
    {301, 304}, {306, 307}, {309, 312}, {314, 315}, {317, 317}, {401, 402}, {405, 408},
    {410, 412}, {414, 416}, {501, 502}, {509, 510},
};

/// The window showing the area the reference names; the bracket has
/// already refused a reference without one.
DocumentWindow& WindowOf(SheetPackage& package, uint32_t reference) {
  // The cast gives null both when there is no window and when the window is of another type, so
  // either case raises error 14.
  auto* window = dynamic_cast<DocumentWindow*>(package.WindowFromReference(reference));
  if (window == nullptr) throw LumoLanguageErrorKind{kNoArea};
  return *window;
}

/// The routine's command mapped; a refusal goes through the area.
int32_t MappedThroughArea(SheetArea& area, int32_t command, int32_t modifiers) {
  // The mapping rewrites the local copy of the command, which is what gets returned.
  const int32_t error = SheetPackage::MapCommandNumber(command, modifiers);
  if (error != 0) area.SetErrorAndThrow(error);
  return command;
}

/// The routine's command mapped; a refusal is raised directly.
int32_t MappedDirectly(int32_t command) {
  // No modifiers are passed, so 203 to 205 take their plain forms 3 to 5.
  const int32_t error = SheetPackage::MapCommandNumber(command, 0);
  if (error != 0) throw LumoLanguageErrorKind{error};
  return command;
}

void ExecuteCommand(RoutineCall& call) {
  RoutineArguments& arguments = call.arguments;
  const uint32_t reference = arguments.GetArea(1);
  RoutineAreaScope scope(call.package, reference);
  SheetArea& area = scope.Area();
  // The command is mapped before the window is looked up, so a bad number is reported first and
  // nothing has been run by then.
  const int32_t command = MappedThroughArea(area, arguments.GetLong(2), arguments.GetInteger(3));
  DocumentWindow& window = WindowOf(call.package, reference);
  window.DoCommand(nullptr, command, 0);
  // The command may have changed what is available, so the states are refreshed after it has run.
  window.UpdateCommandStates(false);
  area.SetModified();
}

void SetAreaRestriction(RoutineCall& call) {
  RoutineArguments& arguments = call.arguments;
  const uint32_t reference = arguments.GetArea(1);
  RoutineAreaScope scope(call.package, reference);
  SheetArea& area = scope.Area();
  const bool restrict = arguments.GetInteger(2) != 0;
  // The third argument is inverted on the way: 0 passes true and any other number false.
  area.SetRestricted(restrict, arguments.GetInteger(3) == 0);
  // Imposing a restriction ends here. Lifting it goes on to enable the window's commands again.
  if (restrict) return;
  DocumentWindow& window = WindowOf(call.package, reference);
  call.package.EnableCommands(window, true);
  // Comes after the general enabling because this command depends on its own condition, that a
  // formula is being typed in a Talo area, and would otherwise stay enabled regardless.
  window.SetCommandEnabled(SheetArea::kAcceptEntryCommand,
                           area.IsTaloArea() && area.IsFormulaTyping(), kRedrawNow);
}

void GetCommandState(RoutineCall& call) {
  RoutineArguments& arguments = call.arguments;
  const uint32_t reference = arguments.GetArea(1);
  RoutineAreaScope scope(call.package, reference);
  const int32_t command = MappedThroughArea(scope.Area(), arguments.GetLong(2), 0);
  DocumentWindow& window = WindowOf(call.package, reference);
  VCommandList* commands = window.GetCommands();
  // A window without a command list reports the command as disabled.
  const bool enabled = commands != nullptr && commands->IsEnabled(command);
  arguments.SetInteger(3, static_cast<int16_t>(window.GetCommandValue(command)));
  arguments.SetInteger(4, enabled ? 1 : 0);
}

void GetPendingAreaEvents(RoutineCall& call) {
  RoutineArguments& arguments = call.arguments;
  RoutineAreaScope scope(call.package, arguments.GetArea(1), false);
  SheetArea& area = scope.Area();
  // Starts all false, so an area that is not a Talo area answers 0 for every event.
  bool pending[SheetPackage::kAreaEventMethodCount] = {};
  if (area.IsTaloArea()) {
    for (int32_t flag = 0; flag < SheetArea::kDispatchedFlagCount; ++flag) {
      // A flag without a matching event, or with one past the array, is skipped; when several
      // flags lead to the same event, one that is set is enough.
      const int32_t event = SheetArea::EventTypeOfFlag(flag);
      if (event >= 0 && event < SheetPackage::kAreaEventMethodCount && area.GetEventFlag(flag))
        pending[event] = true;
    }
  }
  // Argument 1 is the area, so event 0 is answered in argument 2.
  for (int32_t event = 0; event < SheetPackage::kAreaEventMethodCount; ++event)
    arguments.SetInteger(event + 2, pending[event] ? 1 : 0);
}

void SetCommandMethod(RoutineCall& call) {
  RoutineArguments& arguments = call.arguments;
  int32_t command = arguments.GetLong(1);
  // Only numbers outside the window's own range are mapped, and an unknown one raises its error
  // before the name is read.
  if (command < kFirstWindowCommand || command > kLastWindowCommand)
    command = MappedDirectly(command);
  VUniStr31 name;
  arguments.GetText(2, name, kMethodNameMax);
  call.package.SetCommandMethod(command, name);
}

void SetAreaEventMethod(RoutineCall& call) {
  RoutineArguments& arguments = call.arguments;
  const int32_t event = arguments.GetInteger(2);
  // Checked before use because the number selects one of a fixed set of methods.
  if (event < 0 || event >= SheetPackage::kAreaEventMethodCount)
    throw LumoLanguageErrorKind{kEventOutside};
  VUniStr31 name;
  arguments.GetText(3, name, kMethodNameMax);
  const uint32_t reference = arguments.GetArea(1);
  // Reference 0 names no area and sets the method for the whole package; any other reference sets
  // it for that area alone.
  if (reference == 0) {
    call.package.SetAreaEventMethod(event, name);
    return;
  }
  RoutineAreaScope scope(call.package, reference);
  scope.Area().SetAreaEventMethod(event, name);
}

}  // namespace

// Translates the number in place and returns 0, or returns an error and leaves the number as it
// was. The special cases come first, and the table of unchanged numbers is searched last.
int32_t SheetPackage::MapCommandNumber(int32_t& command, int32_t modifiers) {
  const int32_t given = command;
  if (given == 1) {
    command = 530;
  } else if (given >= 4 && given <= 8) {
    // 4 becomes 531 and 8 becomes 535.
    command = given + 527;
  } else if (given == 113) {
    command = 20;
  } else if (given == 201) {
    command = 1;
  } else if (given >= 203 && given <= 205) {
    // With Shift 203 becomes 250 and 205 becomes 252; without it they become 3 and 5.
    command = (modifiers & kShiftModifier) != 0 ? given + 47 : given - 200;
  } else if (given == 206 || given == 207) {
    command = given - 200;
  } else if (given == 316 || (given >= 504 && given <= 507)) {
    // These numbers are recognised but refused, which gives a different error from one that is
    // unknown.
    return kCommandNotAllowed;
  } else {
    for (const Range& range : kSameNumbers)
      if (given >= range.first && given <= range.last) return 0;
    return kNoSuchCommand;
  }
  return 0;
}

bool RunCommandRoutine(RoutineCall& call) {
  switch (call.routine) {
    case kExecuteCommand:
      ExecuteCommand(call);
      return true;
    case kSetCommandRestricted: {
      // Mapped first, so an invalid number raises its error before any flag is touched. The result
      // of setting the flag is then written back over argument 2, which also carried the requested
      // value.
      const int32_t command = MappedDirectly(call.arguments.GetLong(1));
      call.arguments.SetInteger(
          2, call.package.SetCommandFlag(command, call.arguments.GetInteger(2)));
      return true;
    }
    case kSetAreaRestriction:
      SetAreaRestriction(call);
      return true;
    case kGetCommandState:
      GetCommandState(call);
      return true;
    case kGetPendingAreaEvents:
      GetPendingAreaEvents(call);
      return true;
    case kSetCommandMethod:
      SetCommandMethod(call);
      return true;
    case kSetAreaEventMethod:
      SetAreaEventMethod(call);
      return true;
    default:
      return false;
  }
}
