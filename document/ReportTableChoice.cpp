/*
 * Cross-casts the running package to the table choice it may also implement.
 */
#include "document/ReportTableChoice.h"

#include "plugin/VPackage.h"

ReportTableChoice* ReportTableChoice::GetRunning() {
  return dynamic_cast<ReportTableChoice*>(VPackage::GetPackage());
}
