/*
 * Cross-casts the running package to the command dialogs it may also implement.
 */
#include "document/WindowCommandDialogs.h"

#include "plugin/VPackage.h"

WindowCommandDialogs* WindowCommandDialogs::GetRunning() {
  return dynamic_cast<WindowCommandDialogs*>(VPackage::GetPackage());
}
