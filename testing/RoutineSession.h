#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/memory/VBlockHeap.h"
#include "plugin/VPackage.h"
#include "routines/SheetPackage.h"
#include "sheet/SheetArea.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/LifeHost.h"
#include "testing/host/StandInHost.h"

/// The plug-in running for the language's routines: started through its
/// entry point on the stand-in host, strict, with a Talo area in a document
/// window made by code (window id 1; its instance token is the area
/// reference the routines take) and a Lumo window (id 2, an area of its
/// own) beside it, both areas of the given size. Whatever the host must
/// answer at start-up (names by number) is set before the session is made;
/// methods may come later. The session deletes the windows and stops the
/// plug-in at its end. Tests that use it start the plug-in, so they are
/// life tests (*LifeTest.cpp), one process each.
///
/// A call keeps the plug-in's own memory out of its checks (what it loaded
/// may stay loaded); the session takes them up at its end: once the plug-in
/// has stopped and the host has closed the plug-in's file, as many memory
/// blocks are live as before the start, or the plug-in leaked.
class RoutineSession {
 public:
  static constexpr int32_t kStart = -1;
  static constexpr int32_t kStop = -2;
  static constexpr int32_t kTaloWindowId = 1;
  static constexpr int32_t kLumoWindowId = 2;
  static constexpr int32_t kColumns = 26;
  static constexpr int32_t kRows = 100;

  explicit RoutineSession(standin::StandInHost& host, int32_t columns = kColumns,
                          int32_t rows = kRows)
      : host_(host) {
    host_.SetStrict(true);
    life_test::PrepareToStart(host_);
    blocksBeforeStart_ = w32::hooks::LiveBlockCount();
    if (!host_.Start(kStart)) {
      ADD_FAILURE() << "the plug-in refused the host";
      return;
    }
    package_ = dynamic_cast<SheetPackage*>(VPackage::GetPackage());
    if (!package_) {
      ADD_FAILURE() << "the running package is no SheetPackage";
      return;
    }
    window_ = MakeWindow(kTaloWindowId, columns, rows);
    lumoWindow_ = MakeWindow(kLumoWindowId, columns, rows);
    host_.ClearCalls();
  }

  ~RoutineSession() {
    // Framework objects: they go before the heap that shut-down releases.
    lumoWindow_.reset();
    window_.reset();
    if (host_.Slot() || gBlockHeap) host_.Stop(kStop);
    // Resources the plug-in loaded stay with their file until it closes.
    host_.ClosePlugInFile();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocksBeforeStart_)
        << "memory blocks live before the start and after the stop";
  }
  RoutineSession(const RoutineSession&) = delete;
  RoutineSession& operator=(const RoutineSession&) = delete;

  /// False when start-up failed; the test has then failed too.
  bool IsRunning() const { return package_ != nullptr && window_ && lumoWindow_; }

  standin::StandInHost& Host() { return host_; }
  SheetPackage& Package() { return *package_; }
  DocumentWindow& Window() { return *window_; }
  SheetArea& Area() { return *window_->GetArea(); }
  /// The Talo window's instance token: the area reference.
  uint32_t AreaReference() const { return window_->GetInstanceToken(); }
  standin::RoutineArg AreaArg() const { return standin::RoutineArg::Area(AreaReference()); }
  DocumentWindow& LumoWindow() { return *lumoWindow_; }
  uint32_t LumoReference() const { return lumoWindow_->GetInstanceToken(); }

  /// The routine through the entry point (StandInHost::CallRoutine).
  standin::RoutineResult Call(int32_t routine, const std::vector<standin::RoutineArg>& args = {},
                              const std::optional<standin::RoutineArg>& before = std::nullopt) {
    return host_.CallRoutine(routine, args, before);
  }

 private:
  static std::unique_ptr<DocumentWindow> MakeWindow(int32_t id, int32_t columns, int32_t rows) {
    auto window = std::make_unique<DocumentWindow>(id);
    window->InitWithoutArea();
    window->GetArea()->SetColumnCount(columns, false);
    window->GetArea()->SetRowCount(rows, false);
    return window;
  }

  standin::StandInHost& host_;
  size_t blocksBeforeStart_ = 0;
  SheetPackage* package_ = nullptr;
  std::unique_ptr<DocumentWindow> window_;
  std::unique_ptr<DocumentWindow> lumoWindow_;
};
