/*
 * Casts the running package to these services; null without them.
 */
#include "document/DocumentWindowServices.h"

#include "plugin/VPackage.h"

DocumentWindowServices* DocumentWindowServices::GetRunning() {
  return dynamic_cast<DocumentWindowServices*>(VPackage::GetPackage());
}
