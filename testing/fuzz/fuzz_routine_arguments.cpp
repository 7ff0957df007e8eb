// A routine of the host's language called through the entry point, with
// arguments as a host may fill them: texts of any count byte, host texts
// whose record claims any length for a handle of any size (or none), any
// date, any real (NaN and the infinities among them), picture handles of
// any size, any cells and area references. The plug-in runs as the host
// starts it; each input gets a Talo window (id 1) and a Lumo window (id 2)
// of its own, made by code. Whatever the bytes, the call must leave the
// host's storage and handles as the routine declares (the host's checks
// after the call), both windows' routine counts at 0, an alert only for a
// number the host does not know and no error method, the method only when
// installed, and no memory block behind once the windows are gone.
//
// Input: testing/fuzz/RoutineFuzzInput.h.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/memory/VBlockHeap.h"
#include "sheet/SheetArea.h"
#include "testing/LifeHost.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/fuzz/RoutineFuzzInput.h"
#include "testing/host/RoutineDriver.h"
#include "testing/host/StandInHost.h"

namespace {

using fuzzing::InputCursor;
using standin::RoutineArg;
using standin::RoutineResult;
namespace input = fuzzing::routine_input;

constexpr char kTarget[] = "fuzz_routine_arguments";
constexpr int32_t kStart = -1;
constexpr int32_t kStop = -2;
constexpr int32_t kTaloWindowId = 1;
constexpr int32_t kLumoWindowId = 2;
// Small, so that the cells an input names often lie inside.
constexpr int32_t kColumns = 8;
constexpr int32_t kRows = 16;
constexpr int32_t kSetErrorMethod = 87;
constexpr char kErrorMethod[] = "OnErr";
// The numbers the host does not know: they alert without a method.
constexpr int32_t kUnknownRoutines[] = {0, 113};

// Texts of each kind a person types: a text, a truth value, a date, a
// time, a percentage, a formula with a function.
constexpr const char* kTypedKinds[] = {"Tax", "TRUE", "31/12/2024", "12:30", "5%",
                                       "=SUM(A2:A3)"};
constexpr size_t kEnterTextShape = input::ShapeOf(51);

standin::StandInHost* gHost = nullptr;
uint32_t gGoneWindow = 0;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kTarget, what.c_str());
  __builtin_trap();
}

std::unique_ptr<DocumentWindow> NewWindow(int32_t id) {
  auto window = std::make_unique<DocumentWindow>(id);
  window->InitWithoutArea();
  window->GetArea()->SetColumnCount(kColumns, false);
  window->GetArea()->SetRowCount(kRows, false);
  return window;
}

void Stop() {
  if (gHost == nullptr) return;
  if (gHost->Slot() || gBlockHeap) gHost->Stop(kStop);
  delete gHost;
  gHost = nullptr;
}

/// The windows an input's area references name.
struct Windows {
  std::unique_ptr<DocumentWindow> talo = NewWindow(kTaloWindowId);
  std::unique_ptr<DocumentWindow> lumo = NewWindow(kLumoWindowId);

  uint32_t Reference(uint8_t pick) const {
    switch (pick % input::kAreaPicks) {
      case input::kTaloWindow: return talo->GetInstanceToken();
      case input::kLumoWindow: return lumo->GetInstanceToken();
      case input::kNoWindow: return 0;
      default: return gGoneWindow;
    }
  }
};

std::string TakeText(InputCursor& in) {
  const std::vector<uint8_t> bytes = in.TakeBytes(in.TakeByte());
  return std::string(bytes.begin(), bytes.end());
}

RoutineArg TakeArgument(char kind, InputCursor& in, const Windows& windows) {
  switch (kind) {
    case 'A': return RoutineArg::Area(windows.Reference(in.TakeByte()));
    case 'I': return RoutineArg::Integer(static_cast<int16_t>(in.TakeBE16()));
    case 'L':
    case 'X': return RoutineArg::Long(static_cast<int32_t>(in.TakeBE32()));
    case 'R': {
      const uint64_t bits = uint64_t{in.TakeBE32()} << 32 | in.TakeBE32();
      double real = 0;
      std::memcpy(&real, &bits, sizeof real);
      return RoutineArg::Real(real);
    }
    case 'T': return RoutineArg::Text(TakeText(in));
    case 'H': {
      const auto claimed = static_cast<int16_t>(in.TakeBE16());
      const uint16_t size = in.TakeBE16();
      if (size == input::kNoHandle) return RoutineArg::HostTextClaiming(claimed, std::nullopt);
      const std::vector<uint8_t> bytes = in.TakeBytes(size);
      return RoutineArg::HostTextClaiming(claimed, std::string(bytes.begin(), bytes.end()));
    }
    case 'D': {
      const auto day = static_cast<int16_t>(in.TakeBE16());
      const auto month = static_cast<int16_t>(in.TakeBE16());
      return RoutineArg::Date(day, month, static_cast<int16_t>(in.TakeBE16()));
    }
    case 'P': {
      const uint16_t size = in.TakeBE16();
      if (size == input::kNoHandle) return RoutineArg::NoHandle();
      return RoutineArg::Handle(in.TakeBytes(size));
    }
    case 'i': return TakeArgument('I', in, windows).Out();
    case 'l': return TakeArgument('L', in, windows).Out();
    case 't': return TakeArgument('T', in, windows).Out();
    default: Finding(std::string("the shape names a parameter kind ") + kind);
  }
}

/// A call of the session's own; it must pass the host's checks too.
void CallQuietly(int32_t routine, const std::vector<RoutineArg>& args) {
  const RoutineResult result = gHost->CallRoutine(routine, args);
  if (!result.faults.empty()) Finding("routine " + std::to_string(routine) + ": " + result.faults[0]);
}

void Check(const RoutineResult& result, const Windows& windows, bool withMethod) {
  if (!result.faults.empty())
    Finding("routine " + std::to_string(result.routine) + ": " + result.faults[0]);
  if (windows.talo->runningRoutines != 0 || windows.lumo->runningRoutines != 0)
    Finding("a window's routine count stays up");
  bool unknown = false;
  for (int32_t routine : kUnknownRoutines) unknown = unknown || routine == result.routine;
  const size_t alerts = unknown && !withMethod ? 1 : 0;
  if (result.alerts.size() != alerts)
    Finding(std::to_string(result.alerts.size()) + " alerts, where " + std::to_string(alerts) +
            " was due");
  if (!withMethod && !result.methods.empty()) Finding("a method ran, where none was installed");
  if (result.methods.size() > 1) Finding("the error method ran more than once");
  if (!result.methods.empty() && result.methods[0].name != kErrorMethod)
    Finding("a method other than the error method ran: " + result.methods[0].name);
}

void RunInput(const uint8_t* data, size_t size) {
  InputCursor in(data, size);
  const input::RoutineShape& shape = input::kRoutineShapes[in.TakeByte() % input::kShapeCount];
  const bool withMethod = (in.TakeByte() & input::kWithErrorMethod) != 0;
  const Windows windows;
  std::vector<RoutineArg> args;
  for (const char kind : std::string_view(shape.parameters))
    args.push_back(TakeArgument(kind, in, windows));
  std::optional<RoutineArg> before;
  if (shape.routine == input::kHostTextAnswer) before = RoutineArg::HostText(TakeText(in));

  if (withMethod) CallQuietly(kSetErrorMethod, {RoutineArg::Text(kErrorMethod)});
  Check(gHost->CallRoutine(shape.routine, args, before), windows, withMethod);
  if (withMethod || shape.routine == kSetErrorMethod)
    CallQuietly(kSetErrorMethod, {RoutineArg::Text("")});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = new standin::StandInHost();
  // A host that takes what it cannot answer as a failed call: the checks
  // below decide what is a finding.
  gHost->SetStrict(false);
  gHost->Methods().Define(kErrorMethod, [](standin::MethodCall&) {});
  life_test::PrepareToStart(*gHost);
  if (!gHost->Start(kStart)) Finding("the plug-in refused the host");
  std::atexit(Stop);
  {
    DocumentWindow gone(kTaloWindowId);
    gGoneWindow = gone.GetInstanceToken();
  }
  // The error method's installation sets the remap flag for the run: every
  // input sees it set. What the plug-in loads once and keeps (texts,
  // resources) is loaded by the well-formed calls, failing and not, before
  // any input counts its blocks.
  CallQuietly(kSetErrorMethod, {RoutineArg::Text(kErrorMethod)});
  CallQuietly(kSetErrorMethod, {RoutineArg::Text("")});
  for (const auto& seed : input::WellFormedCalls()) {
    std::vector<uint8_t> call = seed.second;
    for (const uint8_t flags : {uint8_t{0}, input::kWithErrorMethod}) {
      call[1] = flags;
      RunInput(call.data(), call.size());
    }
  }
  // Entries of every kind a typed text makes: parsing them reads the
  // locale's texts once.
  for (const char* typed : kTypedKinds) {
    const std::vector<uint8_t> entry =
        input::Writer(kEnterTextShape, 0)
            .Area(input::kTaloWindow)
            .Long(input::PackedCell(1, 1))
            .Text(typed)
            .Bytes();
    RunInput(entry.data(), entry.size());
  }
  gHost->ClearCalls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    const fuzzing::LeakGuard guard(kTarget);
    RunInput(data, size);
  }
  gHost->ClearCalls();
  gHost->ClearAlerts();
  gHost->Methods().ClearCalls();
  return 0;
}

