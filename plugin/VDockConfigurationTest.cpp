#include "plugin/VDockConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/ResourceData.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/streams/ByteOrder.h"
#include "panes/VCommandList.h"
#include "plugin/VDockWindow.h"
#include "plugin/VToolbar.h"
#include "testing/panes/DockFixture.h"
#include "testing/panes/DockWindowFixture.h"

namespace dock_configuration_test {

namespace {

using pane_testing::DockWindowFixture;
using pane_testing::WindowResources;
using standin::AreaEvent;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kWindowId = DockWindowFixture::kFixtureWindowId;
constexpr int16_t kResourceId = kWindowId;  // the package's resource id is 0
constexpr int32_t kNoListWindow = 901;       // no 'XPRF' of its own
constexpr uint32_t kStoredType = 0x4E564C55;  // NVLU, the test binding's tag
constexpr uint32_t kXdok = 0x58444F4B;
constexpr uint32_t kXbar = 0x58424152;
constexpr uint32_t kXprf = 0x58505246;
constexpr uint32_t kXdve = 0x58445645;
constexpr uint32_t kXcom = 0x58434F4D;
constexpr uint32_t kXkey = 0x584B4559;
constexpr uint32_t kDock = 0x444F434B;
constexpr uint32_t kIcon = 0x6369636E;  // cicn: no dock type
constexpr int16_t kTwoButtons = pane_testing::dock::kTwoButtons;          // 664
constexpr int16_t kFixedButtons = pane_testing::dock::kTwoFixedButtons;  // 665
constexpr int16_t kStatusBar = pane_testing::dock::kStatusBar;            // 662

/// An 'XPRF' image in this machine's order.
Bytes PreferencesList(uint32_t version, const std::vector<std::tuple<uint32_t, int16_t, int16_t>>& entries) {
  Bytes data(6 + 8 * entries.size());
  StoreNative(data.data(), version);
  StoreNative(data.data() + 4, static_cast<int16_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* entry = data.data() + 6 + 8 * i;
    StoreNative(entry, std::get<0>(entries[i]));
    StoreNative(entry + 4, std::get<1>(entries[i]));
    StoreNative(entry + 6, std::get<2>(entries[i]));
  }
  return data;
}

/// The (type, id) pairs of a resource container, for the types asked.
std::set<std::pair<uint32_t, int16_t>> Contents(VResourceFile& file,
                                                 const std::vector<uint32_t>& types) {
  std::set<std::pair<uint32_t, int16_t>> found;
  for (const uint32_t type : types) {
    for (int32_t i = 1; i <= file.CountResources(type); ++i) {
      const ResHandle resource = file.GetIndexedResource(type, static_cast<int16_t>(i), nullptr);
      if (resource == kNoResHandle) continue;
      found.insert({type, file.GetResourceId(resource)});
      file.ReleaseResourceHandle(resource);
    }
  }
  return found;
}

std::vector<uint32_t> AllDockTypes() {
  std::vector<uint32_t> types(std::begin(VDockConfiguration::kBuiltInTypes),
                              std::end(VDockConfiguration::kBuiltInTypes));
  types.push_back(kXdve);
  types.push_back(kXprf);
  types.push_back(kIcon);
  return types;
}

Bytes HandleBytes(VMemoryHandle handle) {
  const auto size = static_cast<size_t>(gMemoryManager->GetHandleSize(handle));
  const auto* bytes = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
  Bytes copy(bytes, bytes + size);
  gMemoryManager->UnlockHandle(handle);
  return copy;
}

/// A window of the dock fixtures' set, in an area of table 5 (so that
/// titles stay the window's own).
struct ConfiguredWindow {
  explicit ConfiguredWindow(int32_t windowId = kWindowId)
      : fixture(WindowResources::kDockFixtures, windowId, {10, 20, 210, 420}),
        plugIn(*fixture.Fixtures()) {
    Open();
  }
  void Open() {
    fixture.Send(AreaEvent::OpenArea(5));
    window = fixture.Window();
  }
  void Reopen() {
    fixture.DropWindow();
    Open();
  }
  void Load(const char* name) {
    VUniStr255 text;
    text.SetFromWinCString(name);
    window->LoadDockConfiguration(text);
  }
  void Save(const char* name) {
    VUniStr255 text;
    text.SetFromWinCString(name);
    window->SaveDockConfiguration(text);
  }
  /// The x of the bar with two fixed buttons; -1 without it.
  int32_t FixedBarX() {
    VToolbar* bar = window->FindBar(kFixedButtons);
    if (bar == nullptr) return -1;
    int32_t x = 0;
    int32_t y = 0;
    bar->GetPosition(&x, &y);
    return x;
  }
  /// Moves that bar farther along its row than the layout puts it; its
  /// new x.
  int32_t MoveFixedBar() {
    VToolbar* bar = window->FindBar(kFixedButtons);
    int32_t x = 0;
    int32_t y = 0;
    bar->GetPosition(&x, &y);
    bar->MoveTo(x + 40, y, kRedrawNone);
    return x + 40;
  }
  VMemoryResourceSet Configuration() { return VMemoryResourceSet(window->GetDockConfiguration(), false); }
  /// The sets of that type and name stored in the layout file.
  std::vector<Bytes> Stored(const char* name) {
    std::vector<Bytes> found;
    VResourceFile* layout = window->GetLayoutFile();
    if (layout == nullptr) return found;
    VUniStr255 wanted;
    wanted.SetFromWinCString(name);
    for (int32_t i = 1; i <= layout->CountResources(kStoredType); ++i) {
      const ResHandle resource = layout->GetIndexedResource(kStoredType, static_cast<int16_t>(i), nullptr);
      if (resource == kNoResHandle) continue;
      VUniStr255 seen;
      layout->GetHandleName(seen, resource);
      if (seen.Compare(wanted, 1) == 0) {
        const auto* bytes = static_cast<const uint8_t*>(layout->LockData(resource));
        found.emplace_back(bytes, bytes + layout->GetDataSize(resource));
        layout->UnlockData(resource);
      }
      layout->ReleaseResourceHandle(resource);
    }
    return found;
  }

  DockWindowFixture fixture;
  pane_testing::DockFixtureSet& plugIn;
  pane_testing::LoggingDockWindow* window = nullptr;
};

uint32_t VersionOf(VResourceFile& set) {
  Bytes stamp;
  if (!CopyResourceData(&set, kXdve, 0, &stamp) || stamp.size() < 4) return 0xDEAD;
  return LoadNative<uint32_t>(stamp.data());
}

// --- Assembly -----------------------------------------------------------------------------

/// Without an 'XPRF' of its own the window copies every resource of the
/// built-in types, and nothing else, with version 0; no stored set passes
/// the check, so every load assembles again.
TEST(DockConfiguration, WithoutAListEveryResourceOfTheBuiltInTypesIsCopied) {
  ConfiguredWindow configured(kNoListWindow);
  configured.Load("Grid");
  ASSERT_NE(configured.window->GetDockConfiguration(), 0u);
  std::vector<uint32_t> builtIn(std::begin(VDockConfiguration::kBuiltInTypes),
                                std::end(VDockConfiguration::kBuiltInTypes));
  VMemoryResourceSet set = configured.Configuration();
  EXPECT_EQ(Contents(set, builtIn), Contents(configured.plugIn.Set(), builtIn));
  EXPECT_EQ(set.CountResources(kIcon), 0);
  EXPECT_EQ(set.CountResources(kXprf), 0);
  EXPECT_EQ(VersionOf(set), 0u);
  EXPECT_EQ(configured.Stored("Grid").size(), 1u) << "stored all the same";

  // A bar the plug-in gains shows in the next load.
  Bytes bar;
  ASSERT_TRUE(CopyResourceData(&configured.plugIn.Set(), kXbar, kTwoButtons, &bar));
  configured.plugIn.Put(kXbar, 689, bar);
  configured.Reopen();
  configured.Load("Grid");
  VMemoryResourceSet again = configured.Configuration();
  EXPECT_TRUE(again.HasResource(kXbar, 689));
}

/// With its 'XPRF' the window copies what the list names: its 'XDOK' and
/// every 'XBAR', and the list's version; the set is stored in the layout
/// file under the binding's tag and the name (the title without one).
TEST(DockConfiguration, TheWindowsListNamesWhatTheSetHoldsAndTheSetIsStoredUnderTheName) {
  struct Case {
    const char* name;
    const char* stored;
  };
  for (const Case& c : {Case{"Grid", "Grid"}, Case{"", "Dock Window"}}) {
    SCOPED_TRACE(c.name);
    ConfiguredWindow configured;
    VUniStr255 title;
    title.SetFromWinCString("Dock Window");
    configured.window->SetTitle(title);
    configured.Load(c.name);
    VMemoryResourceSet set = configured.Configuration();
    std::set<std::pair<uint32_t, int16_t>> expected = Contents(configured.plugIn.Set(), {kXbar});
    expected.insert({kXdok, kResourceId});
    expected.insert({kXdve, 0});
    EXPECT_EQ(Contents(set, AllDockTypes()), expected);
    EXPECT_EQ(VersionOf(set), 3u);
    const std::vector<Bytes> stored = configured.Stored(c.stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], HandleBytes(configured.window->GetDockConfiguration()));
    EXPECT_NE(configured.window->FindBar(kTwoButtons), nullptr) << "the bars of its 'XDOK'";
  }
}

/// Saved bars come back where they were left while the list's version
/// holds; a version raised makes the stored set go, replaced by one of
/// the new version under the same type and name.
TEST(DockConfiguration, AStoredSetIsReusedWhileTheVersionHoldsAndReplacedAfter) {
  ConfiguredWindow configured;
  configured.Load("Grid");
  const int32_t left = configured.FixedBarX();
  ASSERT_GE(left, 0);
  const int32_t moved = configured.MoveFixedBar();
  configured.Save("Grid");

  configured.Reopen();
  configured.Load("Grid");
  EXPECT_EQ(configured.FixedBarX(), moved);

  configured.plugIn.Put(kXprf, kResourceId,
                        PreferencesList(4, {{kXdok, kResourceId, kResourceId}, {kXbar, -1, 0}}));
  configured.Reopen();
  configured.Load("Grid");
  EXPECT_EQ(configured.FixedBarX(), left) << "the template's place again";
  const std::vector<Bytes> stored = configured.Stored("Grid");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(configured.window->GetLayoutFile()->CountResources(kStoredType), 1);
  VMemoryResourceSet kept(stored[0].data(), static_cast<int32_t>(stored[0].size()));
  EXPECT_EQ(VersionOf(kept), 4u);
}

/// A "DOCK" of the plug-in's file named like the window is its set, as it
/// is.
TEST(DockConfiguration, AReadyMadeSetOfThePlugInIsTakenByteForByte) {
  ConfiguredWindow configured;
  VUniStr255 title;
  title.SetFromWinCString("Dock Window");
  configured.window->SetTitle(title);
  // A set of its own: one 'XDOK' naming no bar.
  const VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet ready(image, true);
    const Bytes dock{0, 0, 0, 0, 0, 0};
    ready.AddResource(kXdok, kResourceId, nullptr, dock.data(), static_cast<int32_t>(dock.size()));
    ready.Update();
  }
  const Bytes bytes = HandleBytes(image);
  gMemoryManager->DisposeHandle(image);
  configured.plugIn.Put(kDock, 1, bytes, &title);
  configured.Load("Grid");
  EXPECT_EQ(HandleBytes(configured.window->GetDockConfiguration()), bytes);
}

/// Saving writes the tool bars' ids into the 'XDOK' in their order on the
/// edges, the count left as it was, and no more ids than its slots hold.
TEST(DockConfiguration, SavingWritesTheBarsOrderIntoTheDocksSlotsOnly) {
  ConfiguredWindow configured;
  configured.Load("Grid");
  VDockWindow& window = *configured.window;
  VToolbar* second = window.FindBar(kFixedButtons);
  ASSERT_NE(second, nullptr);
  window.RemoveBar(second, false);
  window.PlaceBar(second, kEdgeTop, 0, -1, true);
  configured.Save("Grid");
  Bytes dock;
  {
    VMemoryResourceSet set = configured.Configuration();
    ASSERT_TRUE(CopyResourceData(&set, kXdok, kResourceId, &dock));
  }
  // No menu bar, the status bar, 2 slots: 665 before 664.
  EXPECT_EQ(dock, (Bytes{0x00, 0x00, 0x96, 0x02, 0x02, 0x00, 0x99, 0x02, 0x98, 0x02}));

  // Bars made by code have no slot.
  {
    VMemoryResourceSet set = configured.Configuration();
    VGraphicsPort* port = window.GetPort();
    for (const int16_t id : {pane_testing::dock::kStandardBar, pane_testing::dock::kGroups,
                             pane_testing::dock::kLeadingSeparator}) {
      auto* extra = new VToolbar(&window, port, &set, id);
      window.PlaceBar(extra, kEdgeTop, 0, -1, true);
    }
    if (port != nullptr) window.Flush();
  }
  configured.Save("Grid");
  {
    VMemoryResourceSet set = configured.Configuration();
    ASSERT_TRUE(CopyResourceData(&set, kXdok, kResourceId, &dock));
  }
  ASSERT_EQ(dock.size(), 10u);
  EXPECT_EQ(LoadNative<int16_t>(dock.data() + 4), 2) << "the count";
}

/// A window whose port is out while it loads gets its commands and keys,
/// and no bars.
TEST(DockConfiguration, AWindowWithItsPortOutGetsCommandsAndKeysButNoBars) {
  ConfiguredWindow configured;
  configured.plugIn.Put(kXprf, kResourceId,
                        PreferencesList(3, {{kXdok, kResourceId, kResourceId},
                                            {kXbar, -1, 0},
                                            {kXcom, kResourceId, kResourceId},
                                            {kXkey, kResourceId, kResourceId}}));
  VGraphicsPort* out = configured.window->GetPort();
  ASSERT_NE(out, nullptr);
  configured.Load("Grid");
  configured.window->Flush();
  EXPECT_NE(configured.window->FindCommand(700), nullptr);
  EXPECT_EQ(configured.window->GetKeyBindings().Count(), 2);
  EXPECT_EQ(configured.window->HasBars(), 0);
}

/// An 'XPRF' cut inside its entries, or an "XDVE" shorter than 4 bytes, is
/// no version: the stored set is made again, as far as the list's data
/// goes.
TEST(DockConfiguration, ACutListOrAShortStampMakesTheSetAgain) {
  for (const bool cutList : {true, false}) {
    SCOPED_TRACE(cutList ? "cut list" : "short stamp");
    ConfiguredWindow configured;
    configured.Load("Grid");
    const int32_t left = configured.FixedBarX();
    ASSERT_GE(left, 0);
    configured.MoveFixedBar();
    if (cutList) {
      Bytes list = PreferencesList(3, {{kXdok, kResourceId, kResourceId}, {kXbar, -1, 0}});
      StoreNative(list.data() + 4, static_cast<int16_t>(3));  // a third entry, cut away
      configured.plugIn.Put(kXprf, kResourceId, list);
    } else {
      VMemoryResourceSet set = configured.Configuration();
      set.RemoveResource(kXdve, 0);
      const Bytes stamp{3, 0};
      set.AddResource(kXdve, 0, nullptr, stamp.data(), 2);
      set.Update();
    }
    configured.Save("Grid");
    configured.Reopen();
    configured.Load("Grid");
    EXPECT_EQ(configured.FixedBarX(), left) << "made again";
    EXPECT_EQ(configured.Stored("Grid").size(), 1u);
    VMemoryResourceSet set = configured.Configuration();
    EXPECT_EQ(VersionOf(set), 3u);
    EXPECT_TRUE(set.HasResource(kXdok, kResourceId)) << "the whole entries read";
  }
}

}  // namespace

}  // namespace dock_configuration_test
