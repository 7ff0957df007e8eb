#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryHandle.h"
#include "plugin/VDockHost.h"

class VMemoryResourceSet;
class VResourceFile;
class VToolbar;

namespace pane_testing {

class PaneHarness;

/// The ids of the dock fixtures (testing/fixtures/PanesDock.r).
namespace dock {
constexpr int16_t kCommands = 600;
// Templates: 23 x 22 buttons (commands 601 to 606, group members 611 to
// 613), static texts (620: 150 x 18, command 620; 650: 50 x 18; 651:
// 30 x 18), key locks, menu buttons, a check box.
constexpr int16_t kNewButton = 600;
constexpr int16_t kOpenButton = 601;
constexpr int16_t kSaveButton = 602;
constexpr int16_t kCutButton = 603;
constexpr int16_t kCopyButton = 604;
constexpr int16_t kPasteButton = 605;
constexpr int16_t kLeftButton = 611;
constexpr int16_t kStatusText = 620;
constexpr int16_t kCapsLock = 621;
constexpr int16_t kNumLock = 622;
constexpr int16_t kWideText = 650;
constexpr int16_t kNarrowText = 651;
constexpr int16_t kFileMenu = 630;
constexpr int16_t kGridCheck = 640;
constexpr int32_t kGroupCommand = 500;
// Bars.
constexpr int16_t kStandardBar = 660;
constexpr int16_t kSideBar = 661;
constexpr int16_t kStatusBar = 662;
constexpr int16_t kMenuBar = 663;
constexpr int16_t kTwoButtons = 664;
constexpr int16_t kTwoFixedButtons = 665;
constexpr int16_t kLeadingSeparator = 666;
constexpr int16_t kLeadingSeparatorDraggable = 667;
constexpr int16_t kGroups = 668;
constexpr int16_t kGroupBeforeCheck = 669;
constexpr int16_t kWindowItems = 670;
constexpr int16_t kFloatingBar = 671;
constexpr int16_t kStatusRight = 672;
constexpr int16_t kStatusAllRight = 673;
constexpr int16_t kStatusAllLeft = 674;
constexpr int16_t kFullWidthBar = 675;
constexpr int16_t kMenuBarLongTitle = 676;
constexpr int16_t kRightBar = 677;
constexpr int16_t kBottomBar = 678;
// Docks.
constexpr int16_t kMainDock = 690;
constexpr int16_t kEmptyDock = 691;
constexpr int16_t kShortCountDock = 692;
constexpr int16_t kEveryEdgeDock = 693;
}  // namespace dock

/// A resource of the dock fixtures, as the bars read it (this machine's
/// order).
struct DockTemplate {
  uint32_t type;
  int16_t id;
  std::vector<uint8_t> data;
};

/// Every dock fixture of the file (ids 600 to 699 of the types the docks,
/// bars and their items use).
std::vector<DockTemplate> CopyDockTemplates(VResourceFile* fixtures);

/// A dock host whose window makes its own items of the type "TEST" and
/// logs every call of CreatePaneByKind.
class TestDockHost : public VDockHost {
 public:
  static constexpr uint32_t kTestItemType = 0x54455354;  // TEST
  /// The height of a "TEST" item whose id is not above 0.
  static constexpr int32_t kTestItemSide = 20;

  struct Call {
    VToolbar* bar;
    uint32_t type;
    int16_t id;
    VPane* made;
  };

  explicit TestDockHost(VContainerPane* parent) : VDockHost(parent) {}

  /// "TEST": a plain pane, 20 wide and as high as the id (20 for an id
  /// not above 0); null for any other type.
  VPane* CreatePaneByKind(VToolbar* bar, VGraphicsPort* port, VResourceFile* file, uint32_t type,
                          int16_t id) override;
  using VDockHost::SetContentPane;

  std::vector<Call> calls;
};

/// A TestDockHost of the given size at (0, 0) in the harness's window, the
/// window's commands those of the dock fixtures, and the fixtures' dock
/// resources copied into a memory set, which the bars are made from and
/// saved into. The host goes with the fixture.
class DockFixture {
 public:
  DockFixture(PaneHarness& harness, int32_t width, int32_t height);
  ~DockFixture();
  DockFixture(const DockFixture&) = delete;
  DockFixture& operator=(const DockFixture&) = delete;

  TestDockHost& Host() { return *host_; }
  /// The resource set.
  VResourceFile& Set();
  /// BuildFromResource of the set's 'XDOK' with the window's port.
  void Build(int16_t dockId);
  /// A tool bar of the set's 'XBAR', placed by its template (no layout).
  VToolbar* MakeBar(int16_t id);
  /// A resource of the set's, as the bars read it (this machine's order).
  std::vector<uint8_t> Data(uint32_t type, int16_t id);
  /// Adds (or replaces) a resource of the set.
  void Put(uint32_t type, int16_t id, const std::vector<uint8_t>& data);

 private:
  PaneHarness& harness_;
  VMemoryHandle image_;
  std::unique_ptr<VMemoryResourceSet> set_;
  TestDockHost* host_;
};

}  // namespace pane_testing
