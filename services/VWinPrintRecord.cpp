#include "services/VWinPrintRecord.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/Printers.h"

VWinPrintRecord::VWinPrintRecord() = default;

VWinPrintRecord::~VWinPrintRecord() {
  if (devMode_) w32::GlobalFree(devMode_);
  devMode_ = 0;
  DropInfoDC();
}

void VWinPrintRecord::DropInfoDC() {
  if (!infoDC_) return;
  // Whatever font a port left selected goes back to its port, which
  // deletes it.
  w32::SelectObject(infoDC_, w32::GetStockObject(w32::SYSTEM_FONT));
  w32::DeleteDC(infoDC_);
  infoDC_ = w32::HDC();
}

w32::HDC VWinPrintRecord::GetInfoDC() {
  if (infoDC_ || !devMode_) return infoDC_;
  const void* devMode = w32::GlobalLock(devMode_);
  if (!devMode) return infoDC_;
  infoDC_ = w32::CreateDCA(driverName_, deviceName_, nullptr, devMode);
  w32::GlobalUnlock(devMode_);
  if (infoDC_) w32::SelectObject(infoDC_, w32::GetStockObject(w32::SYSTEM_FONT));
  return infoDC_;
}

bool VWinPrintRecord::SetInfoDCUser(VGraphicsPort* port) {
  const bool changed = port != infoDCUser_;
  infoDCUser_ = port;
  return changed;
}
