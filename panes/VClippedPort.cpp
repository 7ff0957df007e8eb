/*
 * Readies a pane's port for immediate drawing, saving the old clip before setting the new one so
 * it can be restored.
 */
#include "panes/VClippedPort.h"

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VPane.h"

VGraphicsPort* CheckOutClippedPort(VPane& pane) {
  VGraphicsPort* port = pane.GetPort();
  if (!port) return nullptr;
  VRegionShape visible;
  pane.GetVisibleRegion(&visible);
  port->SaveClip(false);
  port->SetClipRegion(visible, false);
  port->BeginDraw(&pane);
  return port;
}
