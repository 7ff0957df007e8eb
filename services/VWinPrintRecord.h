#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"

class VGraphicsPort;

/// The print record bound to a Windows printer. So far it holds what text
/// measuring needs: the printer's DEVMODE and names, and the information
/// device context made from them, which graphics ports share for measuring
/// text at the printer's resolution.
class VWinPrintRecord : public VStreamable {
 public:
  /// Printer and driver names hold at most this many characters.
  static constexpr int32_t kNameLength = 255;

  /// A record without a printer: no DEVMODE, no device context.
  VWinPrintRecord();
  VWinPrintRecord(const VWinPrintRecord&) = delete;
  VWinPrintRecord& operator=(const VWinPrintRecord&) = delete;
  /// Frees the DEVMODE and deletes the information context, with the stock
  /// system font selected back into it.
  ~VWinPrintRecord() override;

  /// The information context for measuring, made on first use from the
  /// DEVMODE with the stock system font selected; none without a DEVMODE
  /// or when the printer cannot be opened.
  w32::HDC GetInfoDC();
  /// Records the port that now uses the information context; answers
  /// whether it differs from the one before, which then may have left its
  /// own font selected.
  bool SetInfoDCUser(VGraphicsPort* port);
  VGraphicsPort* GetInfoDCUser() const { return infoDCUser_; }

 protected:
  /// The port that last used the information context; not owned.
  VGraphicsPort* infoDCUser_ = nullptr;
  w32::HDC infoDC_;  // owned
  /// Moveable global memory with the printer's DEVMODEA; owned, may be 0.
  w32::HGLOBAL devMode_ = 0;
  /// Zero-terminated 8-bit texts.
  char deviceName_[kNameLength + 1] = {};
  char driverName_[kNameLength + 1] = {};

 private:
  void DropInfoDC();
};
