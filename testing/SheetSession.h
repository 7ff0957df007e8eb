#pragma once

#include <cstdint>
#include <memory>

#include "panes/VPaneGuard.h"

#include "document/DocumentWindow.h"
#include "host/VHostWatchOwner.h"
#include "plugin/VPackage.h"
#include "routines/SheetPackage.h"
#include "sheet/SheetArea.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TestWindowPane.h"

/// Where a session makes its area: alone (the identifier is what it
/// answers) or in a document window made by code with that window id.
struct SheetSessionPlace {
  int32_t id = SheetArea::kTaloWindowId;
  bool inWindow = false;
};
inline SheetSessionPlace InDocumentWindow(int32_t windowId) { return {windowId, true}; }

/// A spreadsheet area as the cell and formula tests need it: the host
/// bridge over the stand-in host (HostSession), a SheetPackage registered
/// as the running package, and after it an area of the given size, alone
/// or in a document window. Everything is undone, in reverse order, when
/// the session ends. Area may be a test's own subclass of SheetArea, made
/// with (parent, identifier).
template <typename Area = SheetArea>
class SheetSessionOf {
 public:
  SheetSessionOf(standin::StandInHost& host, int32_t columns, int32_t rows,
                 int32_t identifier = SheetArea::kTaloWindowId)
      : SheetSessionOf(host, columns, rows, SheetSessionPlace{identifier, false}) {}
  SheetSessionOf(standin::StandInHost& host, int32_t columns, int32_t rows,
                 SheetSessionPlace place)
      : host_(host), session_(host) {
    // The library registers it when it loads; the token is kept for the
    // life of the process either way.
    VHostWatchOwner::RegisterCallBack();
    package_ = std::make_unique<SheetPackage>(nullptr);
    VPackage::SetPackage(package_.get());
    if (place.inWindow) {
      window_ = std::make_unique<Window>(place.id);
      window_->InitWithoutArea();
      area_ = static_cast<Area*>(window_->GetArea());
    } else {
      alone_ = std::make_unique<Area>(nullptr, place.id);
      area_ = alone_.get();
    }
    area_->SetColumnCount(columns, false);
    area_->SetRowCount(rows, false);
    host_.ClearCalls();
  }
  /// The sheet fixture: the area in a document window of that id which
  /// fills the harness's test window, so that tests see it in the window's
  /// pixels (PNG, probes), click it and type into it on the harness's
  /// timeline. The test window's commands become the fixture list 'XCOM'
  /// 310 (7, 209, 414 and 511, all enabled; its key bindings stay). The
  /// harness must outlive the session; if the test window goes first, it
  /// takes the document window with it.
  SheetSessionOf(pane_testing::PaneHarness& harness, standin::StandInHost& host, int32_t columns,
                 int32_t rows, int32_t windowId = SheetArea::kTaloWindowId)
      : SheetSessionOf(host, columns, rows, InDocumentWindow(windowId)) {
    harness.Window().LoadCommands(harness.FixtureFile(), kSheetCommands, kSheetKeyBindings);
    DocumentWindow* window = window_.release();
    window->SetParentQuiet(&harness.Window());
    shown_ = std::make_unique<VPaneGuard>(window);
    window->MoveTo(0, 0, 0);
    window->SetSize(pane_testing::PaneHarness::kClientWidth,
                    pane_testing::PaneHarness::kClientHeight, 0);
    area_->MoveTo(0, 0, 0);
    area_->SetSize(pane_testing::PaneHarness::kClientWidth,
                   pane_testing::PaneHarness::kClientHeight, 0);
    // The test window's only window, so the focused one: its panes may
    // take the focus.
    window->TakeFocus();
    host_.ClearCalls();
  }

  ~SheetSessionOf() {
    alone_.reset();
    window_.reset();
    if (shown_) delete shown_->Get();
    VPackage::SetPackage(nullptr);
    package_.reset();
  }
  SheetSessionOf(const SheetSessionOf&) = delete;
  SheetSessionOf& operator=(const SheetSessionOf&) = delete;

  Area& GetArea() { return *area_; }
  /// Null for an area alone.
  DocumentWindow* GetWindow() {
    if (shown_) return static_cast<DocumentWindow*>(shown_->Get());
    return window_.get();
  }
  /// Deletes the window, and its area with it; the area is gone after.
  void DeleteWindow() {
    window_.reset();
    if (shown_) delete shown_->Get();
    shown_.reset();
    area_ = nullptr;
  }
  SheetPackage& Package() { return *package_; }
  standin::StandInHost& Host() { return host_; }

 private:
  /// A window that makes the session's kind of area. Inside the harness's
  /// test window it stands where a host form's window would hold it: the
  /// test window draws it, redraws it and holds its commands and keys.
  class Window : public DocumentWindow {
   public:
    using DocumentWindow::DocumentWindow;

    VPane* GetWindow() const override {
      return GetParent() != nullptr ? GetParent()->GetWindow() : DocumentWindow::GetWindow();
    }
    VGraphicsPort* GetPort() override {
      return GetParent() != nullptr ? GetParent()->GetPort() : DocumentWindow::GetPort();
    }
    void Flush() override {
      if (GetParent() != nullptr) {
        GetParent()->Flush();
        return;
      }
      DocumentWindow::Flush();
    }
    void RedrawPane(VPane* pane) override {
      if (GetParent() != nullptr) {
        GetParent()->RedrawPane(pane);
        return;
      }
      DocumentWindow::RedrawPane(pane);
    }
    VCommand* FindCommand(int32_t command) override {
      return GetParent() != nullptr ? GetParent()->FindCommand(command)
                                    : DocumentWindow::FindCommand(command);
    }
    VKeyBinding* FindKeyBinding(int32_t command) override {
      return GetParent() != nullptr ? GetParent()->FindKeyBinding(command)
                                    : DocumentWindow::FindKeyBinding(command);
    }

   protected:
    SheetArea* MakeArea() override { return new Area(this, SheetArea::kTaloWindowId); }
    // The area as made fills the window alone: no kind's layout, no bars.
    void SetUpMadeByCode() override {}
  };

  // The sheet fixture's command list and key bindings.
  static constexpr int16_t kSheetCommands = 310;
  static constexpr int16_t kSheetKeyBindings = 300;

  standin::StandInHost& host_;
  HostSession session_;
  std::unique_ptr<SheetPackage> package_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Area> alone_;
  // The sheet fixture's window, a child of the test window.
  std::unique_ptr<VPaneGuard> shown_;
  Area* area_ = nullptr;
};

using SheetSession = SheetSessionOf<>;
