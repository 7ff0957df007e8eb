// The host's area events as a window with docked bars receives them: a
// live window of an area in a host form, with its dock built from the dock
// fixtures' configuration, its commands and keys and the drag types it accepts,
// gets the opening event and then a sequence of events whose codes,
// messages, values, points and words come from the input, and for 80 to 83
// and 602 their records (the drag record and its type list, the opening
// record and its stored document), under the host version the input picks.
// Whatever the bytes, the host's block comes back as it went out, the area's
// slot names the window or nothing, and the window leaves no handle, block
// or GDI object behind when it goes.
//
// Input: testing/fuzz/AreaEventFuzzInput.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "panes/VDragTypeList.h"
#include "platform/core/TokenRegistry.h"
#include "plugin/VDockWindow.h"
#include "testing/fuzz/AreaEventFuzzInput.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/DockWindowFixture.h"

namespace {

using fuzzing::InputCursor;
using pane_testing::DockWindowFixture;
using standin::AreaEvent;
namespace input = fuzzing::area_input;

constexpr char kTarget[] = "fuzz_area_events";
constexpr standin::AreaRect kArea{10, 20, 110, 220};
constexpr int16_t kWindowResources = DockWindowFixture::kFixtureWindowId;
constexpr uint16_t kFirstDragCode = 80;
constexpr uint16_t kLastDragCode = 83;
constexpr uint16_t kOpenCode = 16;
constexpr uint16_t kOpenWithRecordCode = 602;
constexpr size_t kLongestTypeName = 32;
// The host's version between inputs.
constexpr uint32_t kSteadyVersion = 0x673;

DockWindowFixture* gWorld = nullptr;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kTarget, what.c_str());
  __builtin_trap();
}

void EndWorld() {
  delete gWorld;
  gWorld = nullptr;
}

AreaEvent TakeOpening(InputCursor& in) {
  switch (in.TakeByte()) {
    case input::kOpenWithRecord: {
      const auto level = static_cast<int16_t>(in.TakeBE16());
      const auto table = static_cast<int16_t>(in.TakeBE16());
      const auto page = static_cast<int16_t>(in.TakeBE16());
      const auto look = static_cast<int16_t>(in.TakeBE16());
      auto length = static_cast<int32_t>(in.TakeBE32());
      std::vector<uint8_t> data = in.TakeBytes(in.TakeBE16());
      // The host lends the document with its length: a record may say
      // less than the host holds, never more.
      if (length > static_cast<int32_t>(data.size())) length = static_cast<int32_t>(data.size());
      return AreaEvent::OpenWindowWithRecord(level, table, page, look)
          .WithStoredData(std::move(data), length);
    }
    case input::kOpenWithoutRecord:
      return AreaEvent::OpenWithoutRecord();
    default: {
      const auto table = static_cast<int16_t>(in.TakeBE16());
      const auto page = static_cast<int16_t>(in.TakeBE16());
      return AreaEvent::OpenArea(table, page, in.TakeByte() != 0);
    }
  }
}

/// The next event, or none at the input's end.
bool TakeEvent(InputCursor& in, AreaEvent& event) {
  if (in.Remaining() == 0) return false;
  event = AreaEvent::Other(in.TakeBE16(), static_cast<int32_t>(in.TakeBE32()));
  event.when = static_cast<int32_t>(in.TakeBE32());
  event.whereV = static_cast<int16_t>(in.TakeBE16());
  event.whereH = static_cast<int16_t>(in.TakeBE16());
  event.modifiers = in.TakeBE16();
  if ((in.TakeByte() & 1) != 0) {
    standin::AreaRect rect;
    rect.top = static_cast<int16_t>(in.TakeBE16());
    rect.left = static_cast<int16_t>(in.TakeBE16());
    rect.bottom = static_cast<int16_t>(in.TakeBE16());
    rect.right = static_cast<int16_t>(in.TakeBE16());
    gWorld->Area().SetRect(rect);
  }
  if (event.code < kFirstDragCode || event.code > kLastDragCode) return true;
  const auto kind = static_cast<int32_t>(in.TakeBE32());
  const auto dropV = static_cast<int16_t>(in.TakeBE16());
  const auto dropH = static_cast<int16_t>(in.TakeBE16());
  std::array<int16_t, 4> rect{};
  for (int16_t& edge : rect) edge = static_cast<int16_t>(in.TakeBE16());
  const auto phase = static_cast<int16_t>(in.TakeBE16());
  const uint16_t claimed = in.TakeBE16();
  std::vector<std::string> types(in.TakeByte());
  for (std::string& type : types) {
    const std::vector<uint8_t> name = in.TakeBytes(in.TakeByte());
    type.assign(name.begin(), name.end());
    if (type.size() > kLongestTypeName) type.resize(kLongestTypeName);
  }
  AreaEvent drag;
  switch (event.code) {
    case kFirstDragCode:
      drag = AreaEvent::DragOver(event.whereV, event.whereH, kind, types);
      break;
    case kLastDragCode:
      drag = AreaEvent::DragFeedback(rect, dropV, dropH, phase, kind, types);
      break;
    case kFirstDragCode + 2:
      drag = AreaEvent::Drop(dropV, dropH, kind, types);
      break;
    default:
      drag = AreaEvent::DragLeft();
      break;
  }
  drag.modifiers = event.modifiers;
  drag.when = event.when;
  if (claimed != input::kOwnTypeCount) drag.dragTypeClaim = claimed;
  event = drag;
  return true;
}

/// What a window of the area gets once it is made: its dock, its
/// commands and keys, and the drops it takes.
void Equip(pane_testing::LoggingDockWindow& window) {
  gWorld->LoadDock();
  VResourceFile* set = GetPlugInResourceFile();
  window.LoadCommands(set, kWindowResources);
  window.LoadKeyBindings(set, kWindowResources);
  window.dropSpec = std::make_unique<VDragTypeList>();
  VUniStr31 text;
  text.SetFromWinCString("TEXT");
  window.dropSpec->AddType(false, true, text);
}

void CheckSlot() {
  const uint32_t token = gWorld->Area().SlotToken();
  VDockWindow* window = gWorld->Window();
  if (window == nullptr) {
    if (token != 0 && standin::Tokens().Resolve(token, standin::TokenKind::kPane) != nullptr)
      Finding("the slot names a live pane after the window went");
    return;
  }
  if (token != window->GetInstanceToken()) Finding("the slot does not name the window");
}

void Run(const uint8_t* data, size_t size) {
  InputCursor in(data, size);
  gWorld->SetHostVersion(input::kHostVersions[in.TakeByte() % input::kHostVersionCount]);
  gWorld->Host().Interface().SetMode(in.TakeByte());
  gWorld->Area().SetRect(kArea);
  gWorld->Area().SetSlotToken(0);
  gWorld->log.clear();

  const standin::AreaAnswer opened = gWorld->Send(TakeOpening(in));
  if (!opened.blockRestored) Finding("the opening block came back changed");
  if (pane_testing::LoggingDockWindow* window = gWorld->Window()) Equip(*window);
  CheckSlot();

  AreaEvent event;
  for (size_t count = 0; count < input::kMostEvents && TakeEvent(in, event); ++count) {
    // An opening event of the sequence opens the window once more, or a
    // new one after a close: equipped all the same.
    const bool opens = gWorld->Window() == nullptr &&
                       (event.code == kOpenCode || event.code == kOpenWithRecordCode);
    const standin::AreaAnswer answer = gWorld->Send(event);
    if (!answer.blockRestored) Finding("a block came back changed");
    if (opens && gWorld->Window() != nullptr) Equip(*gWorld->Window());
    CheckSlot();
    gWorld->Harness().input.AdvanceClock(1);
  }
  gWorld->DropWindow();
  // The bridge starts afresh, as it did before the input: what the host
  // lent it on first use (its resource file) goes with the old one.
  gWorld->SetHostVersion(kSteadyVersion);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  gWorld = new DockWindowFixture(pane_testing::WindowResources::kDockFixtures,
                                 DockWindowFixture::kFixtureWindowId, kArea);
  gWorld->Host().SetStrict(false);
  std::atexit(EndWorld);
  // The stand-ins and the looks make their tables on first use: a window
  // of each look opened, drawn, clicked, focused and closed before the
  // first counted input.
  for (const int16_t lookPlusOne : {3, 4}) {
    const std::vector<uint8_t> warm = input::Writer(4, 0)
                                          .OpenWithRecord(0x606, 0, 1, lookPlusOne, 0, {})
                                          .Event(6)
                                          .Event(1, 0, 0, 30, 40)
                                          .Event(38, 0, 0, 0, 0, 1)
                                          .Event(43)
                                          .Drag(80, 30, 40, 1, {"TEXT"})
                                          .Event(17, 130)
                                          .Bytes();
    Run(warm.data(), warm.size());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  Run(data, size);
  return 0;
}
