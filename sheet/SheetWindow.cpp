/*
 * Finds an area's window by climbing its parent panes until one is also a SheetWindow.
 */
#include "sheet/SheetWindow.h"

#include "panes/VContainerPane.h"
#include "sheet/SheetArea.h"

SheetWindow* SheetWindow::Of(const SheetArea& area) {
  for (VContainerPane* pane = area.GetParent(); pane != nullptr; pane = pane->GetParent()) {
    if (auto* window = dynamic_cast<SheetWindow*>(pane)) return window;
  }
  return nullptr;
}
