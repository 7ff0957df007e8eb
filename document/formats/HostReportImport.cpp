#include "sheet/SheetArea.h"

// Placeholder until the host report import lands.
void SheetArea::ImportHostReport(VStream&) {}
int32_t SheetArea::PasteSylk(VStream&, int32_t, int32_t, bool, bool) { return 1; }
void SheetArea::ImportHostReportData() {}
void SheetArea::SetHostReportRequest(VHostReport* request) {
  if (request != hostReportRequest_.get()) hostReportRequest_.reset(request);
}
