#include "document/printing/PrintingPlugIn.h"

#include "document/DocumentWindow.h"
#include "document/printing/PageGeometryPrivate.h"
#include "sheet/SheetArea.h"

namespace {

// What a host page keeps free besides the rows: DrawPrintPage starts the
// cells 3 pixels in and clips 3 beyond them.
constexpr int32_t kPageFrame = 6;

}  // namespace

SheetPrintingPlugIn::SheetPrintingPlugIn(int32_t areaType, void* hostAreaBlock)
    : VAreaPaneKind5(areaType, hostAreaBlock) {
  window_ = new DocumentWindow(areaType);
  window_->InitWithoutArea();
  BindAndLoad();
}

SheetPrintingPlugIn::~SheetPrintingPlugIn() {
  window_->Close();
  delete window_;
}

VHostBinding* SheetPrintingPlugIn::NewHostBinding() { return window_->NewHostBinding(); }

VPane* SheetPrintingPlugIn::GetWindow() const { return window_; }

SheetArea* SheetPrintingPlugIn::Area() const { return window_->GetArea(); }

int32_t SheetPrintingPlugIn::LastUsedRow() const {
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  Area()->GetContentExtent(lastColumn, lastRow, nullptr);
  return lastRow;
}

int32_t SheetPrintingPlugIn::NextPageExtent(bool restart) {
  if (restart) lastPrintedRow_ = 0;
  SheetArea* area = Area();
  const int64_t extent = static_cast<int64_t>(area->RowBottom(LastUsedRow(), false)) -
                         area->RowTop(lastPrintedRow_ + 1, false) + kPageFrame;
  return page_geometry::Clamp32(extent);
}

void SheetPrintingPlugIn::DrawPage(VGraphicsPort& port, int32_t pageHeight) {
  SheetArea* area = Area();
  const int32_t lastRow = LastUsedRow();
  const int32_t firstRow = lastPrintedRow_ + 1;
  if (firstRow > lastRow) return;
  int64_t left = pageHeight;
  if (lastPrintedRow_ == 0 && area->GetPageSetup().PrintsHeadings())
    left -= area->ColumnHeaderHeight(false);
  // The first row goes on the page whatever its height, so that every page
  // moves on and a page of 6 or less still ends.
  int32_t row = firstRow;
  left -= area->RowHeight(row, false);
  while (row < lastRow) {
    const int32_t height = area->RowHeight(row + 1, false);
    if (left - kPageFrame < height) break;
    left -= height;
    ++row;
  }
  area->DrawPrintPage(port, firstRow, row);
  lastPrintedRow_ = row;
}
