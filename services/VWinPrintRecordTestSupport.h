#pragma once

// A print record bound to a printer of the GDI stand-in, for tests that
// measure on a printer. Included by tests only.

#include <cstring>

#include "platform/win32/GlobalMemory.h"
#include "services/VWinPrintRecord.h"

class TestPrintRecord : public VWinPrintRecord {
 public:
  /// The size of a DEVMODEA without driver data.
  static constexpr w32::SIZE_T kDevModeSize = 156;

  /// With a DEVMODE for the named printer, as the default printer's would
  /// be; the stand-in's own printer unless another is named.
  explicit TestPrintRecord(const char* device = "Stand-in Printer") {
    DropPrinter();
    devMode_ = w32::GlobalAlloc(w32::GMEM_MOVEABLE | w32::GMEM_ZEROINIT, kDevModeSize);
    std::strncpy(deviceName_, device, kNameLength);
    std::strncpy(driverName_, "winspool", kNameLength);
  }

  /// Without a DEVMODE, as when no printer is installed.
  static constexpr struct NoPrinter {
  } kNoPrinter{};
  explicit TestPrintRecord(NoPrinter) { DropPrinter(); }

 private:
  // What the default printer gave the record at construction.
  void DropPrinter() {
    DropInfoDC();
    if (devMode_) w32::GlobalFree(devMode_);
    devMode_ = 0;
  }
};
