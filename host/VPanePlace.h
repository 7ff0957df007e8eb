#pragma once

#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"

/// Where a pane lies, as the host's window calls name it: the porting-layer
/// window it is drawn in, and its box there. Every pane answers it; the
/// bridge, a floor below the panes, knows no more of a pane than this.
class VPanePlace {
 public:
  VPanePlace() = default;
  VPanePlace(const VPanePlace&) = default;
  VPanePlace& operator=(const VPanePlace&) = default;
  virtual ~VPanePlace() = default;

  /// The porting-layer port of the pane's window; 0 without one.
  virtual ToolboxPort GetMacPort() const = 0;
  /// The pane's top-left corner in window coordinates.
  virtual void GetOrigin(int32_t* x, int32_t* y) const = 0;
  virtual void GetSize(int32_t* width, int32_t* height) const = 0;
};
