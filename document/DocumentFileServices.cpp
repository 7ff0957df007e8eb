/*
 * Finds the running package's document services, or null, by cast.
 */
#include "document/DocumentFileServices.h"

#include "plugin/VPackage.h"

DocumentFileServices* DocumentFileServices::GetRunning() {
  return dynamic_cast<DocumentFileServices*>(VPackage::GetPackage());
}
