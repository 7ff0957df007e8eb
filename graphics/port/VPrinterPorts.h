#pragma once

#include "services/VPrinterPortMaker.h"

/// The print records' ports: scaled ports over the printer's context.
/// InitGraphics installs one and ReleaseGraphics removes it.
VPrinterPortMaker& GetScaledPrinterPortMaker();
