#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"

class VGraphicsPort;

/// What a print record needs of the graphics floor to print: a scaled port
/// over the printer's device context that can let the context go between
/// pages and take it back as it was. The graphics module installs it while
/// it lives. Without one a print record opens no port.
class VPrinterPortMaker {
 public:
  VPrinterPortMaker() = default;
  VPrinterPortMaker(const VPrinterPortMaker&) = delete;
  VPrinterPortMaker& operator=(const VPrinterPortMaker&) = delete;
  virtual ~VPrinterPortMaker() = default;

  /// A port on the context with the scale factors, its origin moved by
  /// (dx, dy) port units; the caller's, given back through DeletePort.
  virtual VGraphicsPort* MakePort(w32::HDC dc, double sx, double sy, int32_t dx, int32_t dy) = 0;
  /// The port gives the context back.
  virtual void LetGo(VGraphicsPort* port) = 0;
  /// The port takes the context again with the scale and origin shift.
  virtual void TakeBack(VGraphicsPort* port, w32::HDC dc, double sx, double sy, int32_t dx,
                        int32_t dy) = 0;
  virtual void DeletePort(VGraphicsPort* port) = 0;
};

/// The installed maker, or null.
VPrinterPortMaker* GetPrinterPortMaker();
/// Installs the maker (not owned); null removes it.
void SetPrinterPortMaker(VPrinterPortMaker* maker);
