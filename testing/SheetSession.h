#pragma once

#include <cstdint>
#include <memory>

#include "document/DocumentWindow.h"
#include "host/VHostWatchOwner.h"
#include "plugin/VPackage.h"
#include "routines/SheetPackage.h"
#include "sheet/SheetArea.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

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
  ~SheetSessionOf() {
    alone_.reset();
    window_.reset();
    VPackage::SetPackage(nullptr);
    package_.reset();
  }
  SheetSessionOf(const SheetSessionOf&) = delete;
  SheetSessionOf& operator=(const SheetSessionOf&) = delete;

  Area& GetArea() { return *area_; }
  /// Null for an area alone.
  DocumentWindow* GetWindow() { return window_.get(); }
  /// Deletes the window, and its area with it; the area is gone after.
  void DeleteWindow() {
    window_.reset();
    area_ = nullptr;
  }
  SheetPackage& Package() { return *package_; }
  standin::StandInHost& Host() { return host_; }

 private:
  /// A window that makes the session's kind of area.
  class Window : public DocumentWindow {
   public:
    using DocumentWindow::DocumentWindow;

   protected:
    SheetArea* MakeArea() override { return new Area(this, SheetArea::kTaloWindowId); }
  };

  standin::StandInHost& host_;
  HostSession session_;
  std::unique_ptr<SheetPackage> package_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Area> alone_;
  Area* area_ = nullptr;
};

using SheetSession = SheetSessionOf<>;
