#pragma once

#include <cstdint>

/// What print records ask of the host they run in: the right to use the
/// printer, and the call the host wants before the print dialog. The host
/// bridge answers it, installed while the bridge lives. Without one, as in
/// tests below the host's floor, printer use is always granted and the
/// call before the dialog is not made.
class VPrinterHost {
 public:
  VPrinterHost() = default;
  VPrinterHost(const VPrinterHost&) = delete;
  VPrinterHost& operator=(const VPrinterHost&) = delete;
  virtual ~VPrinterHost() = default;

  /// Whether printing may start; *owner tells whether the host named the
  /// running process as the printer's holder.
  virtual bool BeginPrinterUse(bool interactive, bool* owner) = 0;
  virtual void EndPrinterUse() = 0;
  /// Made right before the print dialog shows.
  virtual void BeforePrintDialog() = 0;
};

/// The installed host, or null.
VPrinterHost* GetPrinterHost();
/// Installs the host (not owned); null removes it.
void SetPrinterHost(VPrinterHost* host);
