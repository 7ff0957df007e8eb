// The dock templates a window's bars are made from, which a user may
// replace in a resource file. The first byte picks what the rest is read
// as: an 'XDOK' (0), an 'XBAR' made a tool bar (1) or the status bar (2),
// or an 'XMBA' (3). Then the host's width and height (16 bits each,
// big-endian, below 2048), then the resource's data in this machine's
// order, as after the swap on load. The data goes into a resource set
// beside the dock fixtures' well-formed templates; the host is built from
// it, laid out at the size, idled, and every bar saved back.
//
// Saving writes a bar's own fields only: a tool bar's or menu bar's edge,
// flags and place (bytes 0 to 9), the status bar's flag bit 7. Any other
// change to the data is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/ResourceData.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/streams/ByteOrder.h"
#include "panes/VStatusBar.h"
#include "plugin/VDockHost.h"
#include "plugin/VDockMenuBar.h"
#include "plugin/VToolbar.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/panes/DockFixture.h"
#include "testing/panes/PaneHarness.h"

namespace {

using pane_testing::PaneHarness;
using pane_testing::TestDockHost;
using Bytes = std::vector<uint8_t>;

enum Pick : uint8_t {
  kPickDock = 0,
  kPickToolbar = 1,
  kPickStatusBar = 2,
  kPickMenuBar = 3,
};

// The fuzzed resource's ids, beside the fixtures' 600 to 693.
constexpr int16_t kDockId = 699;
constexpr int16_t kBarId = 689;
constexpr uint16_t kSizeRange = 2048;
// The bytes a tool bar or menu bar writes back: edge, flags, x, y.
constexpr size_t kPlaceEnd = 10;
constexpr size_t kFlagsOffset = 1;
constexpr uint8_t kVisibleFlag = 0x80;

/// The pane world, made once: a window with the dock commands and the
/// dock fixtures' templates.
struct World {
  PaneHarness harness;
  std::vector<pane_testing::DockTemplate> templates;

  World() {
    VResourceFile* fixtures = harness.FixtureFile();
    if (fixtures == nullptr) {
      std::fprintf(stderr, "fuzz_dock_resources: the pane fixtures are missing\n");
      std::exit(EXIT_FAILURE);
    }
    templates = pane_testing::CopyDockTemplates(fixtures);
    harness.Window().LoadCommands(fixtures, pane_testing::dock::kCommands,
                                  pane_testing::dock::kCommands);
  }
};

World* gWorld = nullptr;

void EndWorld() {
  delete gWorld;
  gWorld = nullptr;
}

Bytes DockNaming(uint8_t pick) {
  const int16_t words[3] = {pick == kPickMenuBar ? kBarId : int16_t{0},
                            pick == kPickStatusBar ? kBarId : int16_t{0},
                            pick == kPickToolbar ? int16_t{1} : int16_t{0}};
  Bytes data(sizeof words + (pick == kPickToolbar ? 2 : 0));
  for (size_t k = 0; k < 3; ++k) StoreNative<int16_t>(data.data() + 2 * k, words[k]);
  if (pick == kPickToolbar) StoreNative<int16_t>(data.data() + 6, kBarId);
  return data;
}

void SaveEveryBar(VDockHost& host, VResourceFile& set) {
  for (int32_t edge = kEdgeFloating; edge <= kEdgeBottom; ++edge) {
    for (VToolbar* bar : host.BarsAt(edge)) bar->SaveToResource(&set);
  }
  if (VStatusBar* status = host.GetStatusBar()) status->SaveToResource(&set);
}

/// Only the bar's own fields changed.
void CheckSaved(uint8_t pick, const Bytes& before, const Bytes& after) {
  if (pick == kPickDock) {
    if (after != before) std::abort();
    return;
  }
  if (after.size() != before.size()) std::abort();
  for (size_t at = 0; at < before.size(); ++at) {
    if (after[at] == before[at]) continue;
    if (pick == kPickStatusBar) {
      if (at != kFlagsOffset || (after[at] ^ before[at]) != kVisibleFlag) std::abort();
    } else if (at >= kPlaceEnd ||
               (at == kFlagsOffset && ((after[at] ^ before[at]) & ~kVisibleFlag) != 0)) {
      std::abort();
    }
  }
}

void Run(const uint8_t* data, size_t size) {
  fuzzing::InputCursor input(data, size);
  const uint8_t pick = input.TakeByte() & 3;
  const int32_t width = input.TakeBE16() % kSizeRange;
  const int32_t height = input.TakeBE16() % kSizeRange;
  const Bytes bytes = input.TakeRest();
  const uint32_t type = pick == kPickDock      ? VDockHost::kTemplateType
                        : pick == kPickMenuBar ? VDockMenuBar::kTemplateType
                                               : VToolbar::kTemplateType;
  const int16_t id = pick == kPickDock ? kDockId : kBarId;

  VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet set(image, true);
    for (const pane_testing::DockTemplate& t : gWorld->templates) {
      set.AddResource(t.type, t.id, nullptr, t.data.data(), static_cast<int32_t>(t.data.size()));
    }
    set.AddResource(type, id, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()));
    if (pick != kPickDock) {
      const Bytes dock = DockNaming(pick);
      set.AddResource(VDockHost::kTemplateType, kDockId, nullptr, dock.data(),
                      static_cast<int32_t>(dock.size()));
    }

    auto* host = new TestDockHost(&gWorld->harness.Window());
    VGraphicsPort* port = host->GetPort();
    host->BuildFromResource(port, &set, kDockId);
    if (port != nullptr) host->Flush();
    host->SetSize(width, height, kRedrawLater);
    host->IdleTree(false);
    SaveEveryBar(*host, set);
    Bytes saved;
    CopyResourceData(&set, type, id, &saved);
    CheckSaved(pick, bytes, saved);
    host->Close();
    delete host;
  }
  gMemoryManager->DisposeHandle(image);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  gWorld = new World();
  // The stand-ins and the window's port make tables, stacks and fonts of
  // their own on first use: the main dock of the fixtures, whose items
  // measure their titles, makes them before the first counted input.
  Bytes warm = {kPickDock, 1, 0x90, 1, 0x2C};
  for (const int16_t word : {pane_testing::dock::kMenuBar, pane_testing::dock::kStatusBar,
                             int16_t{2}, pane_testing::dock::kStandardBar,
                             pane_testing::dock::kSideBar}) {
    warm.resize(warm.size() + 2);
    StoreNative<int16_t>(warm.data() + warm.size() - 2, word);
  }
  Run(warm.data(), warm.size());
  std::atexit(EndWorld);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_dock_resources");
  Run(data, size);
  return 0;
}
