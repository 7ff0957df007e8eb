/*
 * Casts the running package to its open areas, null when that fails.
 */
#include "sheet/OpenSheetAreas.h"

#include "plugin/VPackage.h"

OpenSheetAreas* OpenSheetAreas::GetRunning() {
  return dynamic_cast<OpenSheetAreas*>(VPackage::GetPackage());
}
