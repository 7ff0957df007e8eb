// The plug-in's menu resources, which a user may replace in a resource
// file. The first byte picks what the rest is read as: an 'XMNU' (0), the
// palette 'pltt' (1) or the pattern list 'PAT#' (2); the second byte's low
// bit makes the menu small. Then the resource's data: an 'XMNU' in this
// machine's order, as after the swap on load; 'pltt' and 'PAT#' as stored,
// big-endian, which the swap leaves alone.
//
// An 'XMNU' goes into a resource set beside the menu fixtures' own, is read
// as a menu, built as a popup and as a menu bar's menu, measured, searched
// for every command of the fixtures, and each index is chosen with the
// tests' window as the recording owner. A 'pltt' or 'PAT#' becomes the
// plug-in's only resource of its kind: the colour or pattern menu is
// built, measured, drawn into an offscreen port, tracked over a grid of
// points and chosen at each cell it tracked.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/ResourceData.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "panes/menus/MenuModule.h"
#include "panes/menus/PaletteResource.h"
#include "panes/menus/PatternList.h"
#include "panes/menus/VColorMenu.h"
#include "panes/menus/VPatternMenu.h"
#include "panes/menus/VResourceMenu.h"
#include "platform/win32/Gdi.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/panes/PaneHarness.h"

namespace {

using pane_testing::PaneHarness;
using Bytes = std::vector<uint8_t>;

enum Pick : uint8_t {
  kPickMenu = 0,
  kPickPalette = 1,
  kPickPatterns = 2,
};

// The fuzzed menu's id, beside the fixtures' 140 to 159.
constexpr int16_t kMenuId = 160;
constexpr int16_t kMenuCommands = 140;
constexpr int16_t kFirstFixtureMenu = 140;
constexpr int16_t kLastFixtureMenu = 159;
constexpr int32_t kFirstCommand = 41;
constexpr int32_t kLastCommand = 55;
constexpr int32_t kColourCommand = 47;
constexpr int32_t kPatternCommand = 48;
// Up to the last named row a choice may name.
constexpr int32_t kLastChosenIndex = 300;
constexpr int32_t kTrackStep = 7;
constexpr int32_t kCanvasSize = 400;

/// One fixture menu, copied out.
struct FixtureMenu {
  int16_t id;
  Bytes data;
};

/// The pane world, made once: a window with the menu fixtures' commands,
/// a current port and a canvas to draw into.
struct World {
  PaneHarness harness;
  std::vector<FixtureMenu> menus;
  w32::HDC dc;
  w32::HBITMAP bitmap;
  w32::HGDIOBJ previous;

  World() {
    VResourceFile* fixtures = harness.FixtureFile();
    if (fixtures == nullptr) {
      std::fprintf(stderr, "fuzz_menu_resources: the pane fixtures are missing\n");
      std::exit(EXIT_FAILURE);
    }
    harness.Window().LoadCommands(fixtures, kMenuCommands, kMenuCommands);
    for (int16_t id = kFirstFixtureMenu; id <= kLastFixtureMenu; ++id) {
      FixtureMenu menu{id, {}};
      if (CopyResourceData(fixtures, kMenuTemplateResource, id, &menu.data))
        menus.push_back(std::move(menu));
    }
    dc = w32::CreateCompatibleDC(w32::HDC());
    bitmap = w32::CreateCompatibleBitmap(w32::HDC(), kCanvasSize, kCanvasSize);
    previous = w32::SelectObject(dc, bitmap);
  }
  ~World() {
    w32::SelectObject(dc, previous);
    w32::DeleteObject(bitmap);
    w32::DeleteDC(dc);
  }
};

constexpr const char* kMarkIconNames[kMenuMarkIconCount] = {"WinCheck", "WinBullet", "WinMixed"};

World* gWorld = nullptr;

void EndWorld() {
  delete gWorld;
  gWorld = nullptr;
}

void RunMenu(bool small, VResourceFile& set) {
  VGraphicsPort port(gWorld->dc);
  VResourceMenu menu(&gWorld->harness.Window(), &port, 0, &set, kMenuId);
  menu.SetSmall(small);
  for (const bool popup : {true, false}) {
    menu.Build(&port, popup, 0);
    int32_t width = 0;
    int32_t height = kCanvasSize;
    menu.MeasureMenu(&port, &width, &height);
    menu.DrawItems(&port, width, height);
    menu.ReleaseNative(1);
  }
  for (int32_t command = kFirstCommand; command <= kLastCommand; ++command) menu.FindItem(command);
  for (int32_t index = 0; index <= menu.ItemCount() + 1; ++index) menu.ChooseItem(index);
}

void RunGrid(VMenu& menu, bool small) {
  VGraphicsPort port(gWorld->dc);
  menu.SetSmall(small);
  menu.Build(&port, true, 0);
  int32_t width = 0;
  int32_t height = kCanvasSize;
  menu.MeasureMenu(&port, &width, &height);
  menu.DrawItems(&port, width, height);
  std::vector<int32_t> tracked;
  int32_t current = -1;
  for (int32_t y = -kTrackStep; y <= height + kTrackStep; y += kTrackStep) {
    for (int32_t x = -kTrackStep; x <= width + kTrackStep; x += kTrackStep) {
      current = menu.TrackItemAt(&port, width, height, x, y, current, nullptr);
      if (current > 0) tracked.push_back(current);
    }
  }
  for (const int32_t index : tracked) menu.ChooseItem(index);
  for (int32_t index = -1; index <= kLastChosenIndex; index += 37) menu.ChooseItem(index);
  menu.ReleaseNative(1);
}

void Run(const uint8_t* data, size_t size) {
  fuzzing::InputCursor input(data, size);
  const uint8_t pick = input.TakeByte() % 3;
  const bool small = (input.TakeByte() & 1) != 0;
  const Bytes bytes = input.TakeRest();

  VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet set(image, true);
    if (pick == kPickMenu) {
      for (const FixtureMenu& menu : gWorld->menus) {
        set.AddResource(kMenuTemplateResource, menu.id, nullptr, menu.data.data(),
                        static_cast<int32_t>(menu.data.size()));
      }
      set.AddResource(kMenuTemplateResource, kMenuId, nullptr, bytes.data(),
                      static_cast<int32_t>(bytes.size()));
      RunMenu(small, set);
    } else {
      const bool palette = pick == kPickPalette;
      set.AddResource(palette ? kPaletteType : kPatternListType,
                      palette ? kPaletteId : kPatternListId, nullptr, bytes.data(),
                      static_cast<int32_t>(bytes.size()));
      VResourceFile* plugIn = GetPlugInResourceFile();
      SetPlugInResourceFile(&set);
      std::unique_ptr<VMenu> menu;
      if (palette) {
        menu = std::make_unique<VColorMenu>(&gWorld->harness.Window(), nullptr, kColourCommand);
      } else {
        menu = std::make_unique<VPatternMenu>(&gWorld->harness.Window(), nullptr, kPatternCommand);
      }
      RunGrid(*menu, small);
      menu.reset();
      SetPlugInResourceFile(plugIn);
    }
  }
  gMemoryManager->DisposeHandle(image);
  gWorld->harness.Window().messages.clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  gWorld = new World();
  // The stand-ins, the port and the mark icons make tables, fonts and
  // bitmaps of their own on first use: every kind once before the first
  // counted input.
  for (const uint8_t pick : {kPickMenu, kPickPalette, kPickPatterns}) {
    Bytes warm = {pick, 0};
    if (pick == kPickMenu && !gWorld->menus.empty()) {
      warm.insert(warm.end(), gWorld->menus.front().data.begin(), gWorld->menus.front().data.end());
    }
    Run(warm.data(), warm.size());
  }
  // The mark icons are loaded once for the process and keep their bitmaps
  // once drawn: drawn here in every mode, before an input can.
  {
    VGraphicsPort port(gWorld->dc);
    for (int32_t mark = 0; mark < kMenuMarkIconCount; ++mark) {
      gMenuMarkIcons[mark] = new VColorIcon(nullptr, GetPlugInResourceFile(), kMarkIconNames[mark]);
      for (int32_t mode = 0; mode <= 3; ++mode) {
        port.DrawColorIcon(*static_cast<VColorIcon*>(gMenuMarkIcons[mark]), mode);
      }
    }
  }
  std::atexit(EndWorld);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_menu_resources");
  Run(data, size);
  return 0;
}
