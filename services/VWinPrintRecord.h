#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"
#include "services/VPrintRecord.h"

class VGraphicsPort;

/// The print record bound to a Windows printer: it keeps the printer's
/// DEVMODE and DEVNAMES in global memory, runs the page set-up and print
/// dialogs, stores the DEVMODE as the 'WPRI' chunk and merges a stored one
/// into the printer's, and prints a document page by page through a scaled
/// port. A new record follows the default printer. Graphics ports share its
/// information device context for measuring text at the printer's
/// resolution.
class VWinPrintRecord : public VPrintRecord {
 public:
  /// Printer and driver names hold at most this many characters.
  static constexpr int32_t kNameLength = 255;
  /// The public part of a DEVMODEA, as 'WPRI' stores it.
  static constexpr int32_t kDevModeSize = 156;

  /// Bound to the default printer; without one it has no DEVMODE.
  VWinPrintRecord();
  /// Then reads a record from the stream; the result is not kept.
  explicit VWinPrintRecord(VStream* stream);
  VWinPrintRecord(const VWinPrintRecord&) = delete;
  VWinPrintRecord& operator=(const VWinPrintRecord&) = delete;
  /// Frees the DEVMODE and DEVNAMES, ends a document still printing and
  /// deletes the information context with the stock system font selected.
  ~VWinPrintRecord() override;

  /// The owner is a window (0: the environment's main window).
  bool PageSetupDialog(uint32_t ownerWindow) override;
  bool PrintDialog(uint32_t ownerWindow) override;
  VGraphicsPort* OpenPrinterPort(VString* docName) override;
  bool NextPage() override;
  void EndDocument() override;
  void SetLandscape(bool landscape) override;
  void SetScale(int16_t scale) override;
  int32_t ReadChunk(VStream* stream, uint32_t tag, int32_t version, int32_t flag) override;
  int32_t WriteChunks(VStream* stream) override;
  void Synchronize() override;
  void Reset() override;
  void PlatformChanged() override;

  /// Reads the "windows" section's device entry and, for a printer, keeps
  /// its names and fetches its DEVMODE; the names go to the buffers too
  /// (kNameLength + 1 bytes each, may be null).
  virtual void GetDefaultPrinter(char* device, char* driver);
  /// Lets the driver check and complete the DEVMODE.
  void MergeDevMode();

  /// The information context for measuring, made on first use from the
  /// DEVMODE with the stock system font selected; none without a DEVMODE
  /// or when the printer cannot be opened.
  w32::HDC GetInfoDC();
  /// Records the port that now uses the information context; answers
  /// whether it differs from the one before, which then may have left its
  /// own font selected.
  bool SetInfoDCUser(VGraphicsPort* port);
  VGraphicsPort* GetInfoDCUser() const { return infoDCUser_; }

  w32::HGLOBAL GetDevMode() const { return devMode_; }
  w32::HGLOBAL GetDevNames() const { return devNames_; }
  w32::HDC GetPrinterDC() const { return printerDC_; }
  const char* GetDeviceName() const { return deviceName_; }

 protected:
  VGraphicsPort* printerPort_ = nullptr;  // owned, through the port maker
  /// The port that last used the information context; not owned.
  VGraphicsPort* infoDCUser_ = nullptr;
  w32::HDC infoDC_;  // owned
  /// Moveable global memory with the printer's DEVMODEA; owned, may be 0.
  w32::HGLOBAL devMode_ = 0;
  w32::HGLOBAL devNames_ = 0;  // owned, may be 0
  w32::HDC printerDC_;         // owned
  /// Zero-terminated 8-bit texts.
  char deviceName_[kNameLength + 1] = {};
  char driverName_[kNameLength + 1] = {};
  int16_t defaultSource_ = 0;

  void DropInfoDC();

 private:
  void FreePlatformBlocks();
  /// The record follows the printer, or the printer the record.
  void FollowPrinter();
  void LeadPrinter();
  /// The paper size from the DEVMODE, oriented and at the record's scale.
  void PaperSizeFromDevMode(const uint8_t* dm);
  int32_t ReadWindowsChunk(VStream* stream, int32_t version);
  void MergeStored(const uint8_t* stored);
  /// The device the DEVNAMES names, else the default device.
  void CurrentDevice(char* device);
  uint32_t OwnerWindow(uint32_t ownerWindow) const;
  /// The physical sizes of a custom paper into the DEVMODE.
  void PutCustomPaper(uint8_t* dm);
  void DeletePrinterDC();
};
