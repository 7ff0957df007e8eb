#include "document/printing/PageGeometry.h"

#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"

namespace page_units {

int32_t ToRecord(int32_t, int32_t) { return 0; }
int32_t PaperPixels(int32_t, int32_t) { return 0; }
int32_t MarginPixels(int32_t, int32_t) { return 0; }
double ScaleFactor(int32_t) { return 1.0; }

}  // namespace page_units

PageGeometry ComputePageGeometry(SheetArea&, VPrintRecord&) { return {}; }

bool IsTitleRow(const PageSetup&, int32_t) { return false; }
bool IsTitleColumn(const PageSetup&, int32_t) { return false; }

bool BuildWorkList(SheetArea&, std::vector<VCellRange>&, bool&) { return false; }

int32_t CountPages(SheetArea&, const PageGeometry&, std::vector<VCellRange>&, bool) { return 0; }

bool NextRowBand(SheetArea&, const PageGeometry&, int32_t, int32_t, PageBand&) { return false; }
bool NextColumnBand(SheetArea&, const PageGeometry&, int32_t, int32_t, PageBand&) {
  return false;
}
