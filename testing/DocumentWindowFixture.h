#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "host/VHostBridge.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/Windows.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VPackage.h"
#include "routines/SheetPackage.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

/// Document windows as the host makes them: the pane harness (its
/// timeline installed, the clock fixed at 0 and moved by Idle) with its
/// stand-in host, strict, behind the host bridge; a SheetPackage as the
/// running package, over the plug-in's own resource file (the window's
/// set 12257, its texts); a host form window titled "Orders form", in
/// which the areas lie. Open sends the host's event 16 (or any opening
/// event) through the package's area dispatch, as the host does: the
/// package makes the document window (DoCreatePlugIn), which builds its
/// area, dock, bars and commands. MakeByCode makes one as routines do.
/// The fixture closes and deletes what it made.
class DocumentWindowFixture {
 public:
  static constexpr int16_t kFormX = 150;
  static constexpr int16_t kFormY = 120;
  static constexpr int16_t kFormWidth = 600;
  static constexpr int16_t kFormHeight = 400;

  DocumentWindowFixture()
      // The plug-in's own file is the current one until the harness opens
      // its fixtures.
      : plugInFileNumber_(tbport::CurResFile()) {
    standin::StandInHost& host = harness_.Host();
    previousFile_ = GetPlugInResourceFile();
    plugInFile_ = std::make_unique<VMacResourceFile>(plugInFileNumber_);
    SetPlugInResourceFile(plugInFile_.get());
    previousPackage_ = VPackage::GetPackage();
    package_ = std::make_unique<SheetPackage>(nullptr);
    VPackage::SetPackage(package_.get());
    const ToolboxRect bounds{kFormY, kFormX, static_cast<int16_t>(kFormY + kFormHeight),
                             static_cast<int16_t>(kFormX + kFormWidth)};
    form_ = tbport::NewWindow(bounds, "Orders form", true, tbport::kDocumentWindow, 0);
    host.Areas().SetDelivery([this](int32_t selector, void* block) {
      package_->DispatchAreaEvent(selector, block, nullptr);
    });
    host.SetStrict(true);
    host.ClearCalls();
  }

  ~DocumentWindowFixture() {
    for (standin::PlugInArea* area : areas_) {
      if (Window(*area) != nullptr) Send(*area, standin::AreaEvent::Close(kForcedClose));
      // A window that would not close goes all the same.
      delete Window(*area);
    }
    madeByCode_.reset();
    Host().Areas().SetDelivery(nullptr);
    if (form_ != 0) tbport::DisposeWindow(form_);
    VPackage::SetPackage(previousPackage_);
    package_.reset();
    SetPlugInResourceFile(previousFile_);
    plugInFile_.reset();
  }
  DocumentWindowFixture(const DocumentWindowFixture&) = delete;
  DocumentWindowFixture& operator=(const DocumentWindowFixture&) = delete;

  /// A sheet area of the form named `name` at `rect`, opened with `event`
  /// (the area window's 16 of a table by default); its window, null when
  /// none came.
  DocumentWindow* Open(const std::string& name, standin::AreaEvent event = OpenInTable(3, false),
                       standin::AreaRect rect = {10, 20, 310, 420}) {
    standin::PlugInArea& area = Host().Areas().Add(SheetPackage::kSheetAreaRoutine, name, rect);
    area.SetWindow(form_);
    areas_.push_back(&area);
    Send(area, event);
    return Window(area);
  }
  /// The area window's event 16 in a form of the table (0: none).
  static standin::AreaEvent OpenInTable(int32_t table, bool interprocess = false) {
    return standin::AreaEvent::OpenArea(table == 0 ? -1 : table, 0, interprocess);
  }
  /// A window made by code (id 1 or 2), as routine 79 makes one.
  DocumentWindow& MakeByCode(int32_t windowId = SheetArea::kTaloWindowId) {
    madeByCode_ = std::make_unique<DocumentWindow>(windowId);
    madeByCode_->InitWithoutArea();
    return *madeByCode_;
  }

  standin::AreaAnswer Send(standin::PlugInArea& area, const standin::AreaEvent& event) {
    return Host().Areas().Send(area, event);
  }
  /// The window in the area's slot; null when there is none.
  static DocumentWindow* Window(const standin::PlugInArea& area) {
    return dynamic_cast<DocumentWindow*>(static_cast<VPane*>(
        standin::Tokens().Resolve(area.SlotToken(), standin::TokenKind::kPane)));
  }
  /// The area of the last area opened.
  standin::PlugInArea& LastArea() { return *areas_.back(); }

  /// The host's version word and flags (at 266 and 272), as the host
  /// answers them from now on.
  void SetHostVersion(uint32_t version) {
    Host().SetHostVersion(version);
    if (gHostBridge != nullptr) gHostBridge->Initialize();
  }
  void SetHostFlags(uint32_t at266, uint32_t at272) {
    Host().SetHostFlags(at266, at272);
    if (gHostBridge != nullptr) gHostBridge->Initialize();
  }

  pane_testing::PaneHarness& Harness() { return harness_; }
  standin::StandInHost& Host() { return harness_.Host(); }
  SheetPackage& Package() { return *package_; }
  ToolboxPort Form() const { return form_; }

 private:
  // 17 with this message closes whatever the window answers.
  static constexpr int32_t kForcedClose = 130;

  int16_t plugInFileNumber_;
  pane_testing::PaneHarness harness_;
  std::unique_ptr<VMacResourceFile> plugInFile_;
  VResourceFile* previousFile_ = nullptr;
  VPackage* previousPackage_ = nullptr;
  std::unique_ptr<SheetPackage> package_;
  ToolboxPort form_ = 0;
  std::vector<standin::PlugInArea*> areas_;
  std::unique_ptr<DocumentWindow> madeByCode_;
};
