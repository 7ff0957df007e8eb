#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resources/VMacResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "panes/VDragTypeList.h"
#include "plugin/VDockWindow.h"
#include "plugin/VPackage.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace pane_testing {

/// A binding whose answers a test sets, and which notes its loads and
/// saves.
class TestBinding : public VHostBinding {
 public:
  explicit TestBinding(std::vector<std::string>& log) : log_(log) {}
  bool AcceptsStoredData() override { return acceptsStoredData; }
  uint32_t GetDataTag() override { return tag; }
  uint32_t GetDataVersion() override { return version; }
  /// A picture field named after the area holds the document.
  bool AcceptsFieldKind3() override { return true; }
  void LoadFromField() override { log_.push_back("load from field"); }
  void SaveToField() override { log_.push_back("save to field"); }

  bool acceptsStoredData = true;
  uint32_t tag = 0x4E564C55;  // NVLU
  uint32_t version = 0x10000;

 private:
  std::vector<std::string>& log_;
};

/// A window that notes its hooks in a log, one line each, and whose
/// answers a test sets.
class LoggingDockWindow : public VDockWindow {
 public:
  LoggingDockWindow(int32_t windowId, void* block, std::vector<std::string>& log)
      : VDockWindow(windowId, block), log_(log) {}
  LoggingDockWindow(int32_t windowId, std::vector<std::string>& log)
      : VDockWindow(windowId), log_(log) {}

  VHostBinding* NewHostBinding() override;
  void OnAreaOpened(void* data, int32_t length) override;
  void OnAreaClosing() override { log_.push_back("closing"); }
  bool CanClose(bool notForced) override;
  void EndEditing() override { log_.push_back("end editing"); }
  void DrawPlaceholder(VGraphicsPort* port) override;
  void PrepareDrop(uint8_t* record) override;
  bool DoCommand(VStreamable* sender, int32_t command, intptr_t argument) override;
  bool HandleUnboundCommandKey(int32_t command) override;
  void Detach() override;
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  void Draw(VGraphicsPort* port) override;
  bool AcceptsDrop(const VDragTypeList* offered, int32_t kind, const VPoint& point) override;
  void DrawDropFeedback(const VDragTypeList* offered, int32_t kind, VRectShape* rect,
                        const VPoint& point, int32_t mode) override;
  void ReceiveDrop(const VDragTypeList* offered, int32_t kind, const VPoint& point) override;
  VDragTypeList* GetDropSpec() override { return dropSpec.get(); }

  using VDockWindow::SetState;

  /// The binding NewHostBinding made (the window owns it).
  TestBinding* binding = nullptr;
  /// Set before the binding is made: its answers.
  bool bindingAcceptsStoredData = true;
  uint32_t bindingVersion = 0x10000;
  bool mayClose = true;
  bool unboundGivesToHost = false;
  bool acceptsDrops = true;
  /// Moves the feedback rectangle by this much.
  int32_t feedbackShift = 0;
  std::unique_ptr<VDragTypeList> dropSpec;
  /// What OnAreaOpened got.
  std::vector<uint8_t> openedData;
  /// The port's clip region's box at each Draw, and the pane messages
  /// -973 the window sent itself with their port.
  std::vector<VRectShape> drawnClips;
  std::vector<intptr_t> growBoxPorts;

 private:
  std::vector<std::string>& log_;
};

/// Which resources the plug-in's file gives: its own (package resource id
/// 12250, its texts), or a memory set of the dock fixtures (package
/// resource id 0, so a window of id 900 finds 'XDOK', 'XCOM', 'XKEY' and
/// 'XPRF' 900).
enum class WindowResources { kPlugIn, kDockFixtures };

/// The dock fixtures' templates (ids 600 to 699 of the dock types), their
/// commands (600) and the resources of the window of id 900, copied into a
/// memory set a test may change.
class DockFixtureSet {
 public:
  explicit DockFixtureSet(VResourceFile& fixtures);
  ~DockFixtureSet();
  DockFixtureSet(const DockFixtureSet&) = delete;
  DockFixtureSet& operator=(const DockFixtureSet&) = delete;

  VMemoryResourceSet& Set() { return *set_; }
  /// Adds or replaces the resource.
  void Put(uint32_t type, int16_t id, const std::vector<uint8_t>& data, VString* name = nullptr);

 private:
  VMemoryHandle image_;
  std::unique_ptr<VMemoryResourceSet> set_;
};

/// A window of a host area, opened through the stand-in host's area driver
/// (strict, with the pane harness's timeline and environment): the area
/// lies at `rect` in a host form window of the stand-in's, which is current
/// for the area's events; a package of the resources' file is the
/// process's package. The first 16 or 602 sent makes the window; a closing
/// event that sets delete-after-close deletes it, as the package does.
class DockWindowFixture {
 public:
  static constexpr int32_t kFixtureWindowId = 900;
  static constexpr int16_t kFormX = 150;
  static constexpr int16_t kFormY = 120;
  static constexpr int16_t kFormWidth = 600;
  static constexpr int16_t kFormHeight = 400;

  DockWindowFixture(WindowResources resources, int32_t windowId, standin::AreaRect rect,
                    std::string areaName = "Grid");
  ~DockWindowFixture();
  DockWindowFixture(const DockWindowFixture&) = delete;
  DockWindowFixture& operator=(const DockWindowFixture&) = delete;

  standin::StandInHost& Host() { return harness_.Host(); }
  PaneHarness& Harness() { return harness_; }
  /// The dock fixtures' set that is the plug-in's file; null with the
  /// plug-in's own.
  DockFixtureSet* Fixtures() { return fixtures_.get(); }
  standin::PlugInArea& Area() { return *area_; }
  VPackage& Package() { return *package_; }
  /// The window; null before the first opening event and once deleted.
  LoggingDockWindow* Window() const { return window_.get(); }
  ToolboxPort FormWindow() const { return form_; }
  w32::HWND FormHwnd() const;

  standin::AreaAnswer Send(const standin::AreaEvent& event);
  /// The host's version word, as -56 answers it from now on.
  void SetHostVersion(uint32_t version);
  /// Deletes the window now.
  void DropWindow();
  /// Runs LoadDockConfiguration with the area's name.
  void LoadDock();

  std::vector<std::string> log;

 private:
  void Init(VResourceFile* plugInFile, std::string areaName, standin::AreaRect rect);

  int16_t plugInFileNumber_;
  PaneHarness harness_;
  std::unique_ptr<VMacResourceFile> plugInFile_;
  std::unique_ptr<DockFixtureSet> fixtures_;
  VResourceFile* previousFile_ = nullptr;
  std::unique_ptr<VPackage> package_;
  VPackage* previousPackage_ = nullptr;
  ToolboxPort form_ = 0;
  standin::PlugInArea* area_ = nullptr;
  int32_t windowId_ = 0;
  std::unique_ptr<LoggingDockWindow> window_;
};

}  // namespace pane_testing
