#include "document/printing/PageGeometry.h"
#include "sheet/SheetArea.h"

VWinPrintRecord& SheetArea::PrintRecord() {
  if (!printRecord_) printRecord_ = std::make_unique<VWinPrintRecord>();
  return *printRecord_;
}

void SheetArea::DrawPageBreaks(VGraphicsPort&, int32_t, int32_t, int32_t, int32_t, bool) {}

void SheetArea::TogglePageBreaks() {}

void SheetArea::PaperSizeInPixels(int32_t& width, int32_t& height) { width = height = 0; }

void SheetArea::PrintableSizeInPixels(int32_t& width, int32_t& height) { width = height = 0; }
