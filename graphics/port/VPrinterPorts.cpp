/*
 * Makes scaled ports over printer contexts, detaches them, readies them for another context and
 * deletes them, all through one maker without state of its own.
 */
#include "graphics/port/VPrinterPorts.h"

#include "graphics/port/VScaledPort.h"

namespace {

class ScaledPrinterPortMaker : public VPrinterPortMaker {
 public:
  VGraphicsPort* MakePort(w32::HDC dc, double sx, double sy, int32_t dx, int32_t dy) override {
    auto* port = new VScaledPort(dc, sx, sy);
    port->PushOrigin(dx, dy);
    return port;
  }

  void LetGo(VGraphicsPort* port) override {
    if (port) port->DetachDC();
  }

  // A page starts afresh: nothing of the last page's drawing state stays.
  void TakeBack(VGraphicsPort* port, w32::HDC dc, double sx, double sy, int32_t dx,
                int32_t dy) override {
    auto* scaled = dynamic_cast<VScaledPort*>(port);
    // A null port or one of another type is left untouched.
    if (!scaled) return;
    // Reset empties the origin stack, so it has to come before this page's origin is pushed.
    scaled->Reset();
    scaled->AttachDC(dc);
    scaled->SetScale(sx, sy);
    scaled->PushOrigin(dx, dy);
  }

  void DeletePort(VGraphicsPort* port) override { delete port; }
};

ScaledPrinterPortMaker gMaker;

}  // namespace

VPrinterPortMaker& GetScaledPrinterPortMaker() { return gMaker; }
