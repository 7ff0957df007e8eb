#pragma once

// A current port for a scope, as the host always gives the plug-in: a
// picture recorded while one is current is drawn into it.

#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"

class CurrentPort {
 public:
  CurrentPort()
      : dc_(w32::CreateCompatibleDC(w32::HDC())), previous_(tbport::GetPort()),
        port_(tbport::NewPort(dc_)) {
    tbport::SetPort(port_);
  }
  ~CurrentPort() {
    tbport::SetPort(previous_);
    tbport::DisposePort(port_);
    w32::DeleteDC(dc_);
  }
  CurrentPort(const CurrentPort&) = delete;
  CurrentPort& operator=(const CurrentPort&) = delete;

 private:
  w32::HDC dc_;
  ToolboxPort previous_;
  ToolboxPort port_;
};
