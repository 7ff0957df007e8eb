/*
 * Asks the running package through a cross-cast, so its class must inherit HostImportSwitch
 * publicly.
 */
#include "document/HostImportSwitch.h"

#include "plugin/VPackage.h"

bool HostImportSwitch::IsImportOffNow() {
  const auto* keeper = dynamic_cast<const HostImportSwitch*>(VPackage::GetPackage());
  return keeper != nullptr && keeper->IsImportOff();
}
