#pragma once

// Readies the stand-in host to start the plug-in linked into a life test.
// Included by tests only.

#include "entry/NorvoPack.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "platform/win32/Windows.h"
#include "testing/host/StandInHost.h"

namespace life_test {

/// The library's load hook has run; the host calls the plug-in's entry
/// point, has its own file, has the plug-in's file open with its swap
/// procedure, and its main window has made its bitmap (on its first device
/// context, which start-up's font enumeration would otherwise be).
inline void PrepareToStart(standin::StandInHost& host) {
  LoadPlugInModule();
  host.SetEntryPoint(&NorvoPack);
  host.HostFileReference();
  host.OpenPlugInFile(SHEETPACK_RESOURCE_FILE, &SwapRsrcProc);
  w32::ReleaseDC(host.MainWindow(), w32::GetDC(host.MainWindow()));
}

}  // namespace life_test
