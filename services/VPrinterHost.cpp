/*
 * Keeps the process-wide printer host and port maker, both null until set; the setters only swap
 * pointers, so the installer removes its object before destroying it.
 */
#include "services/VPrinterHost.h"

#include "services/VPrinterPortMaker.h"

namespace {

VPrinterHost* gPrinterHost = nullptr;
VPrinterPortMaker* gPrinterPortMaker = nullptr;

}  // namespace

VPrinterHost* GetPrinterHost() { return gPrinterHost; }

void SetPrinterHost(VPrinterHost* host) { gPrinterHost = host; }

VPrinterPortMaker* GetPrinterPortMaker() { return gPrinterPortMaker; }

void SetPrinterPortMaker(VPrinterPortMaker* maker) { gPrinterPortMaker = maker; }
