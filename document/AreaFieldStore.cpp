/*
 * Looks up the running package through its field-store interface by dynamic_cast.
 */
#include "document/AreaFieldStore.h"

#include "plugin/VPackage.h"

AreaFieldStore* AreaFieldStore::GetRunning() {
  return dynamic_cast<AreaFieldStore*>(VPackage::GetPackage());
}
