#pragma once

// Readies the stand-in host to start the plug-in linked into a life test.
// Included by tests only.

#include <string>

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

/// The module announcements the host heard from the first'th on, oldest
/// first, as "up" and "down" joined by spaces; "wrong module" for one whose
/// word at 266 is not the library's module instance.
inline std::string Announcements(const standin::StandInHost& host, size_t first = 0) {
  std::string said;
  const auto& heard = host.Announcements();
  for (size_t i = first; i < heard.size(); ++i) {
    const standin::ModuleAnnouncement& announcement = heard[i];
    if (!said.empty()) said += ' ';
    if (announcement.module != GetModuleInstance() || announcement.module == 0)
      said += "wrong module";
    else
      said += announcement.up ? "up" : "down";
  }
  return said;
}

}  // namespace life_test
