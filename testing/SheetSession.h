#pragma once

#include <cstdint>
#include <memory>

#include "host/VHostWatchOwner.h"
#include "plugin/VPackage.h"
#include "routines/SheetPackage.h"
#include "sheet/SheetArea.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

/// A spreadsheet area as the cell and formula tests need it: the host
/// bridge over the stand-in host (HostSession), a SheetPackage registered
/// as the running package, and after it an area of the given size and
/// window identifier. Everything is undone, in reverse order, when the
/// session ends. Area may be a test's own subclass of SheetArea.
template <typename Area = SheetArea>
class SheetSessionOf {
 public:
  SheetSessionOf(standin::StandInHost& host, int32_t columns, int32_t rows,
                 int32_t windowId = SheetArea::kTaloWindowId)
      : host_(host), session_(host) {
    // The library registers it when it loads; the token is kept for the
    // life of the process either way.
    VHostWatchOwner::RegisterCallBack();
    package_ = std::make_unique<SheetPackage>(nullptr);
    VPackage::SetPackage(package_.get());
    area_ = std::make_unique<Area>(windowId);
    area_->SetColumnCount(columns, false);
    area_->SetRowCount(rows, false);
    host_.ClearCalls();
  }
  ~SheetSessionOf() {
    area_.reset();
    VPackage::SetPackage(nullptr);
    package_.reset();
  }
  SheetSessionOf(const SheetSessionOf&) = delete;
  SheetSessionOf& operator=(const SheetSessionOf&) = delete;

  Area& GetArea() { return *area_; }
  SheetPackage& Package() { return *package_; }
  standin::StandInHost& Host() { return host_; }

 private:
  standin::StandInHost& host_;
  HostSession session_;
  std::unique_ptr<SheetPackage> package_;
  std::unique_ptr<Area> area_;
};

using SheetSession = SheetSessionOf<>;
