// A window's stored dock configuration as the layout file may hold it
// after anything wrote it, and the plug-in's 'XPRF' that decides whether it
// is still the window's: the set is loaded (reused, or made again from the
// plug-in's resources), laid out at a size, idled and saved back. Whatever
// the bytes, the layout file then holds exactly one set of the window's
// type and name: the window's own once saved (a set without the window's
// 'XDOK' is not saved, and the file keeps what it held), and nothing leaks.
//
// Input: the 'XPRF''s size (2 bytes, big-endian; 0xFFFF: none), its bytes
// (in this machine's order, as after the swap on load), the window's width
// and height (2 bytes each, below 2048), then the stored set's bytes (the
// resource's data, a 'SERV' image with its "XDVE" and whatever it holds).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/resources/VResourceFile.h"
#include "plugin/VDockConfiguration.h"
#include "plugin/VDockWindow.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/DockWindowFixture.h"

namespace {

using fuzzing::InputCursor;
using pane_testing::DockWindowFixture;
using Bytes = std::vector<uint8_t>;

constexpr char kTarget[] = "fuzz_dock_configuration";
constexpr standin::AreaRect kArea{10, 20, 210, 420};
constexpr int16_t kWindowResources = DockWindowFixture::kFixtureWindowId;
constexpr uint32_t kStoredType = 0x4E564C55;  // NVLU, the binding's tag
constexpr char kName[] = "Grid";
constexpr uint16_t kNoList = 0xFFFF;
constexpr uint16_t kSizeRange = 2048;

DockWindowFixture* gWorld = nullptr;
Bytes gList;  // the fixtures' own 'XPRF', put back after each input

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kTarget, what.c_str());
  __builtin_trap();
}

void EndWorld() {
  delete gWorld;
  gWorld = nullptr;
}

/// The sets of the window's type and name in the layout file.
std::vector<Bytes> Stored(VResourceFile& layout, VString& name) {
  std::vector<Bytes> found;
  for (int32_t i = 1; i <= layout.CountResources(kStoredType); ++i) {
    const ResHandle resource = layout.GetIndexedResource(kStoredType, static_cast<int16_t>(i), nullptr);
    if (resource == kNoResHandle) continue;
    VUniStr255 seen;
    layout.GetHandleName(seen, resource);
    if (seen.Compare(name, 1) == 0) {
      const auto* bytes = static_cast<const uint8_t*>(layout.LockData(resource));
      const int32_t size = layout.GetDataSize(resource);
      found.emplace_back(bytes, bytes + (bytes != nullptr ? size : 0));
      layout.UnlockData(resource);
    }
    layout.ReleaseResourceHandle(resource);
  }
  return found;
}

Bytes HandleBytes(VMemoryHandle handle) {
  Bytes bytes(gMemoryManager->GetHandleSize(handle));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
    gMemoryManager->UnlockHandle(handle);
  }
  return bytes;
}

void Run(const uint8_t* data, size_t size) {
  InputCursor in(data, size);
  pane_testing::DockFixtureSet& plugIn = *gWorld->Fixtures();
  const uint16_t listSize = in.TakeBE16();
  if (listSize == kNoList) {
    plugIn.Set().RemoveResource(VDockConfiguration::kPreferencesListType, kWindowResources);
  } else {
    plugIn.Put(VDockConfiguration::kPreferencesListType, kWindowResources, in.TakeBytes(listSize));
  }
  const int32_t width = in.TakeBE16() % kSizeRange;
  const int32_t height = in.TakeBE16() % kSizeRange;
  const Bytes stored = in.TakeRest();

  gWorld->Send(standin::AreaEvent::OpenArea(5));
  VDockWindow* window = gWorld->Window();
  if (window == nullptr) Finding("no window");
  VUniStr255 name;
  name.SetFromWinCString(kName);
  if (VResourceFile* layout = window->GetLayoutFile()) {
    layout->RemoveNamedResource(kStoredType, name);
    layout->AddResource(kStoredType, kNoResourceId, &name, stored.data(),
                        static_cast<int32_t>(stored.size()));
    layout->Update();
  }

  window->LoadDockConfiguration(name);
  window->SetSize(width, height, kRedrawLater);
  window->IdleTree(false);
  window->SaveDockConfiguration(name);

  if (VResourceFile* layout = window->GetLayoutFile()) {
    const std::vector<Bytes> sets = Stored(*layout, name);
    if (sets.size() != 1) Finding("the layout file holds " + std::to_string(sets.size()) + " sets");
    const VMemoryHandle configuration = window->GetDockConfiguration();
    if (configuration == 0) Finding("the window has no configuration");
    // A set without the window's 'XDOK' is not saved: the file keeps what it
    // held.
    bool saved = false;
    {
      VMemoryResourceSet set(configuration, false);
      saved = set.HasResource(VDockConfiguration::kDockType, kWindowResources);
    }
    const Bytes kept = HandleBytes(configuration);
    if (saved && sets[0] != kept) Finding("the stored set is not the window's");
    if (!saved && sets[0] != kept && sets[0] != stored) Finding("the stored set changed unsaved");
    layout->RemoveNamedResource(kStoredType, name);
    layout->Update();
  }
  gWorld->DropWindow();
  plugIn.Put(VDockConfiguration::kPreferencesListType, kWindowResources, gList);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  gWorld = new DockWindowFixture(pane_testing::WindowResources::kDockFixtures,
                                 DockWindowFixture::kFixtureWindowId, kArea);
  gWorld->Host().SetStrict(false);
  std::atexit(EndWorld);
  VResourceFile& set = gWorld->Fixtures()->Set();
  const ResHandle list = set.GetResource(VDockConfiguration::kPreferencesListType, kWindowResources, nullptr);
  if (list != kNoResHandle) {
    const auto* bytes = static_cast<const uint8_t*>(set.LockData(list));
    gList.assign(bytes, bytes + set.GetDataSize(list));
    set.UnlockData(list);
    set.ReleaseResourceHandle(list);
  }
  // The stand-ins make their tables on first use: the fixtures' own list
  // and no stored set, before the first counted input.
  Bytes warm{static_cast<uint8_t>(gList.size() >> 8), static_cast<uint8_t>(gList.size())};
  warm.insert(warm.end(), gList.begin(), gList.end());
  warm.insert(warm.end(), {0x01, 0x90, 0x01, 0x2C});
  Run(warm.data(), warm.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  Run(data, size);
  return 0;
}
