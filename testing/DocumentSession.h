#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "document/DocumentWindow.h"
#include "graphics/port/VGraphicsModule.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Time.h"
#include "routines/SheetPackage.h"
#include "services/VEnvironment.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

/// Where a document test makes its area: the document window's id (1 the
/// Talo edition, 2 the Lumo edition) and the screen's resolution.
struct DocumentPlace {
  int32_t windowId = SheetArea::kTaloWindowId;
  int32_t pixelsPerInch = 96;
};

/// A sheet area as the document tests need it: graphics on a screen of the
/// place's resolution, an environment whose local clock is fixed (at
/// 2026-12-14 10:00:00 unless set), a temporary folder as the root of drive
/// K, and a SheetSession whose area lives in a document window made by code
/// with the place's window id. Everything is undone, in reverse order, when
/// the session ends.
class DocumentSession {
 public:
  static constexpr char kDrive = 'K';

  explicit DocumentSession(standin::StandInHost& host, DocumentPlace place = {})
      : screen_(place.pixelsPerInch), drive_(folder_.path) {
    session_ = std::make_unique<SheetSession>(host, 0, 0, InDocumentWindow(place.windowId));
    host.ClearCalls();
  }
  DocumentSession(const DocumentSession&) = delete;
  DocumentSession& operator=(const DocumentSession&) = delete;

  SheetArea& Area() { return session_->GetArea(); }
  DocumentWindow& Window() { return *session_->GetWindow(); }
  SheetPackage& Package() { return session_->Package(); }
  standin::StandInHost& Host() { return session_->Host(); }
  VEnvironment& Environment() { return environment_; }
  /// The host folder behind drive K.
  const std::filesystem::path& Folder() const { return folder_.path; }

  /// The local clock answers this date and time (seconds since midnight).
  static void SetClock(int32_t year, int32_t month, int32_t day, int32_t seconds) {
    w32::SYSTEMTIME clock{};
    clock.wYear = static_cast<uint16_t>(year);
    clock.wMonth = static_cast<uint16_t>(month);
    clock.wDay = static_cast<uint16_t>(day);
    clock.wHour = static_cast<uint16_t>(seconds / 3600);
    clock.wMinute = static_cast<uint16_t>(seconds / 60 % 60);
    clock.wSecond = static_cast<uint16_t>(seconds % 60);
    w32::hooks::SetLocalTime(clock);
  }

 private:
  /// Graphics started on a screen of the resolution; released last.
  class Screen {
   public:
    explicit Screen(int32_t pixelsPerInch) {
      w32::hooks::DeviceCaps caps;
      caps.logPixelsX = pixelsPerInch;
      caps.logPixelsY = pixelsPerInch;
      w32::hooks::SetDeviceCaps(caps);
      InitGraphics();
    }
    ~Screen() {
      ReleaseGraphics();
      w32::hooks::ResetGdi();
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
  };

  // Each global is undone by its own member, so a constructor that throws
  // part way still leaves nothing behind.
  struct TempFolder {
    std::filesystem::path path = Make();
    TempFolder() = default;
    ~TempFolder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    static std::filesystem::path Make() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "SheetPackDoc-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
      return pattern;
    }
  };
  struct FixedClock {
    FixedClock() { SetClock(2026, 12, 14, 10 * 3600); }
    ~FixedClock() { w32::hooks::ResetClock(); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
  };
  struct DriveRoot {
    explicit DriveRoot(const std::filesystem::path& root) {
      w32::hooks::SetDriveRoot(kDrive, root.string());
    }
    ~DriveRoot() { w32::hooks::SetDriveRoot(kDrive, ""); }
    DriveRoot(const DriveRoot&) = delete;
    DriveRoot& operator=(const DriveRoot&) = delete;
  };

  Screen screen_;
  TempFolder folder_;
  VEnvironment environment_;
  FixedClock clock_;
  DriveRoot drive_;
  std::unique_ptr<SheetSession> session_;
};

/// The session's environment is the process's own (gEnvironment) while this
/// lives, for the readers that ask it for the clock; the one before comes
/// back.
class InstalledEnvironment {
 public:
  explicit InstalledEnvironment(DocumentSession& session) : previous_(gEnvironment) {
    gEnvironment = &session.Environment();
  }
  ~InstalledEnvironment() { gEnvironment = previous_; }
  InstalledEnvironment(const InstalledEnvironment&) = delete;
  InstalledEnvironment& operator=(const InstalledEnvironment&) = delete;

 private:
  VEnvironment* previous_;
};
