/*
 * Prints a sheet area page by page, either on the printer or, for one page number, as a metafile
 * picture. Print builds a job on the stack and runs it: ranges, page set-up, geometry, page count
 * and choice of pages come first, then the port is opened and the pages are drawn. The steps pass
 * their results on through the job's members, so their order matters. The job's destructor ends an
 * open document. DrawPrintPage works without a job and draws given rows on the caller's port,
 * using the same block, grid and stamp helpers.
 */
#include <algorithm>
#include <cstdint>
#include <memory>

#include "cells/CellAttributes.h"
#include "document/printing/PageGeometry.h"
#include "document/printing/PrintJobPrivate.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VMetafilePort.h"
#include "graphics/shapes/VPictureShape.h"
#include "platform/win32/Windows.h"
#include "plugin/VDockWindow.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"

namespace {

constexpr int32_t kNothingToPrint = 81;
constexpr int32_t kBackColorCode = 0;
constexpr int32_t kSolidPattern = 5;
constexpr int16_t kCopyMode = 0;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// The title of the area's window; empty without one.
void WindowTitle(SheetArea& area, VString& title) {
  title.Clear();
  // The cast also gives null for a window of another kind, and the title then stays empty.
  if (auto* window = dynamic_cast<VDockWindow*>(area.GetWindow())) window->GetTitle(title);
}

}  // namespace

// --- The job -------------------------------------------------------------------------------

void SheetArea::Print(bool askPageSetup, bool askPrintDialog, int32_t pageNumber,
                      std::unique_ptr<VPictureShape>* outPicture, bool drawCells) {
  // As a local object the job is destroyed on every way out, so a cell whose drawing throws still
  // gets the document ended and the grid option restored.
  PrintJob job(*this, askPageSetup, askPrintDialog, pageNumber, outPicture, drawCells);
  job.Run();
}

// count_ keeps this marker when Run makes no count. ChoosePages then uses it as the upper limit
// for the last page.
PrintJob::PrintJob(SheetArea& area, bool askPageSetup, bool askPrintDialog, int32_t pageNumber,
                   std::unique_ptr<VPictureShape>* outPicture, bool drawCells)
    : area_(area),
      askPageSetup_(askPageSetup),
      askPrintDialog_(askPrintDialog),
      pageNumber_(pageNumber),
      outPicture_(outPicture),
      drawCells_(drawCells),
      count_(PageSetup::kUncountedPages) {}

// The body runs before the members are destroyed, so the document is ended while the grid option
// and the stamp of the job are still in place.
PrintJob::~PrintJob() { EndDocument(); }

void PrintJob::Run() {
  if (!BuildWorkList(area_, ranges_, wholeContent_)) area_.SetErrorAndThrow(kNothingToPrint);
  // Has to be read before PrintRecord(), which returns a reference and so provides a record even
  // where there was none.
  const bool firstRecord = area_.GetPrintRecord() == nullptr;
  VWinPrintRecord& record = area_.PrintRecord();
  // The record is stored with the document.
  if (firstRecord) area_.SetDocumentModified(true);
  if ((firstRecord || askPageSetup_) && !SetUpPage(record)) return;

  // Computed after the page set-up, because a confirmed dialog changes the margins.
  geometry_ = ComputePageGeometry(area_, record);
  // With no room left every row and column would make a page of its own.
  if (geometry_.availableWidth <= 0 || geometry_.availableHeight <= 0) {
    area_.SetErrorAndThrow(kNothingToPrint);
  }
  // The total is needed as the dialog's preset last page, to tell whether a single page exists, or
  // by the page setup itself. Otherwise the pages are not counted.
  if (askPrintDialog_ || pageNumber_ > 0 || area_.GetPageSetup().NeedsPageCount()) {
    count_ = CountPages(area_, geometry_, ranges_, wholeContent_);
  }
  area_.lastPageCount_ = count_;
  // Every range was empty and left out.
  if (ranges_.empty()) return;
  if (!ChoosePages(record)) return;

  // Must come before OpenPort, which hands the title filled in here to the printer port.
  BeginDrawing();
  if (!OpenPort(record)) return;
  PrintPages(record);
}

// The margins go to the dialog in the record's units and come back as pixels, both at the
// horizontal screen resolution. At 96 pixels an inch, 16 pixels go out as 400 (4 mm), and a
// confirmed 2000 (20 mm, 75.6 pixels) comes back as 75.
bool PrintJob::SetUpPage(VWinPrintRecord& record) {
  PageSetup& setup = area_.GetPageSetup();
  const int32_t resolution = GetScreenResolutionX();
  record.SetPhysicalMargins(page_units::ToRecord(setup.LeftMargin(), resolution),
                            page_units::ToRecord(setup.TopMargin(), resolution),
                            page_units::ToRecord(setup.RightMargin(), resolution),
                            page_units::ToRecord(setup.BottomMargin(), resolution));
  // A cancel leaves before SetMargins, so the page setup keeps its margins.
  if (!area_.AnswerRoutine(record.PageSetupDialog(area_.GetHwnd()))) return false;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  record.GetPhysicalMargins(&left, &top, &right, &bottom);
  setup.SetMargins(
      page_units::PaperPixels(left, resolution), page_units::PaperPixels(top, resolution),
      page_units::PaperPixels(right, resolution), page_units::PaperPixels(bottom, resolution));
  area_.SetDocumentModified(true);
  return true;
}

bool PrintJob::ChoosePages(VWinPrintRecord& record) {
  // A given page number takes precedence: the print dialog is not shown even when it was asked
  // for.
  if (pageNumber_ > 0) {
    record.SetFromPage(pageNumber_);
    record.SetToPage(pageNumber_);
  } else {
    record.SetFromPage(1);
    record.SetToPage(count_);
    if (askPrintDialog_) {
      if (!area_.AnswerRoutine(record.PrintDialog(area_.GetHwnd()))) return false;
      area_.SetDocumentModified(true);
    }
  }
  firstPage_ = record.GetFromPage();
  lastPage_ = record.GetToPage();
  // This test must precede the cut to count_. With 5 pages, 4..2 becomes 2..2 and 4..9 becomes
  // 4..5, while 7..9 becomes 7..5 and prints nothing. Cut first, 7..9 would end up printing page
  // 5.
  if (lastPage_ < firstPage_) firstPage_ = lastPage_;
  lastPage_ = std::min(lastPage_, count_);
  // Nothing is left to print: no port is opened, no blank page comes out.
  if (firstPage_ < 1 || firstPage_ > lastPage_) return false;
  // The corrected pages go back into the record before OpenPort opens the printer port from it.
  record.SetFromPage(firstPage_);
  record.SetToPage(lastPage_);
  return true;
}

// Called once the dialogs are answered, so a cancelled job neither changes the grid option nor
// raises the print stamp. Date and time are taken once, which gives all pages of the job the same
// ones.
void PrintJob::BeginDrawing() {
  grid_.emplace(area_);
  stamping_.emplace(area_);
  date_.SetToday();
  time_.SetToNow();
  WindowTitle(area_, title_);
}

// The picture is made only for a single page with somewhere to put it. document_ then stays null,
// which turns StartPage and EndDocument into no-ops.
bool PrintJob::OpenPort(VWinPrintRecord& record) {
  if (pageNumber_ > 0 && outPicture_ != nullptr) {
    const w32::HDC screen = w32::GetDC(w32::HWND());
    metafile_ =
        std::make_unique<VMetafilePort>(screen, 0, 0, geometry_.paperWidth, geometry_.paperHeight);
    w32::ReleaseDC(w32::HWND(), screen);
    metafile_->SetBackColor(kBackColorCode);
    metafile_->EraseRect(0, 0, geometry_.paperWidth, geometry_.paperHeight);
    port_ = metafile_.get();
    return true;
  }
  port_ = record.OpenPrinterPort(&title_);
  if (port_ == nullptr) return false;
  // Set only after the port has opened, so the destructor doesn't end a document that never
  // started.
  document_ = &record;
  return true;
}

// Pages run across before down, and each range starts on a new page. Two row bands by two column
// bands give pages 1 and 2 for the upper rows, 3 and 4 for the lower ones.
void PrintJob::PrintPages(VWinPrintRecord& record) {
  int32_t page = 0;
  for (const VCellRange& range : ranges_) {
    PageBand rows;
    for (int32_t row = range.firstRow; NextRowBand(area_, geometry_, row, range.lastRow, rows);
         row = rows.last + 1) {
      PageBand columns;
      for (int32_t column = range.firstColumn;
           NextColumnBand(area_, geometry_, column, range.lastColumn, columns);
           column = columns.last + 1) {
        ++page;
        // The pages before the first are laid out only, to number the rest.
        if (page < firstPage_) continue;
        // The document ends with the job.
        if (page > lastPage_) return;
        if (!StartPage(record, page)) return;
        DrawPage(rows, columns, page);
        // A metafile holds one page, so the job is over here; the caller's pointer takes ownership
        // of the shape.
        if (metafile_ != nullptr) {
          outPicture_->reset(metafile_->CloseToPictureShape());
          return;
        }
      }
    }
  }
}

bool PrintJob::StartPage(VWinPrintRecord& record, int32_t page) {
  // For pages 2..4, NextPage is called before 3 and 4 but not before 2.
  return document_ == nullptr || page <= firstPage_ || record.NextPage();
}

void PrintJob::DrawPage(const PageBand& rows, const PageBand& columns, int32_t page) {
  // Header and footer use paper coordinates, so they are drawn before the origin moves to the
  // block.
  if (geometry_.headerHeight > 0) DrawPageLine(false, page);
  if (geometry_.footerHeight > 0) DrawPageLine(true, page);

  const PageSetup& setup = area_.GetPageSetup();
  const bool headings = setup.PrintsHeadings();
  PrintBlock block(area_, *port_, geometry_.rowHeadingsWidth, geometry_.columnHeadingsHeight);
  // A first title row of 0 means no titles. Titles are added first to stand at the top, and the
  // band then skips them: with titles 1 to 2 and a band of 1 to 72, the page shows 1, 2, then 3 to
  // 72.
  if (setup.FirstTitleRow() != 0) block.AddRows(setup.FirstTitleRow(), setup.LastTitleRow(), false);
  block.AddRows(rows.first, rows.last, true);
  if (setup.FirstTitleColumn() != 0) {
    block.AddColumns(setup.FirstTitleColumn(), setup.LastTitleColumn(), false);
  }
  block.AddColumns(columns.first, columns.last, true);

  int32_t x = geometry_.left;
  int32_t y = geometry_.top + geometry_.headerHeight;
  if (setup.IsCentered()) {
    const int32_t bandWidth =
        block.Width() - geometry_.rowHeadingsWidth - geometry_.titleColumnsWidth;
    const int32_t bandHeight =
        block.Height() - geometry_.columnHeadingsHeight - geometry_.titleRowsHeight;
    x += (geometry_.rowHeadingsWidth + geometry_.titleColumnsWidth + geometry_.availableWidth -
          bandWidth) >>
         1;
    y += (geometry_.columnHeadingsHeight + geometry_.titleRowsHeight + geometry_.availableHeight -
          bandHeight) >>
         1;
  }
  const PushedOrigin origin(*port_, x, y);
  block.Draw(headings, true, drawCells_, true);
}

// The border line lies below a header and above a footer. With a line height of 20 and an ascent
// of 15, a header at recordTop 1 has its baseline at 16 and its line at 21. On paper 1000 high
// with recordBottom 10, a footer has its line at 970, its fill from 971 and its baseline at 985.
void PrintJob::DrawPageLine(bool footer, int32_t page) {
  const PageSetup& setup = area_.GetPageSetup();
  CellAttributes resolved;
  setup.GetAttributes().Resolve(area_, resolved, true, false);
  // The font must be on the port before the line height, the ascent and the text widths are read
  // from it.
  resolved.ApplyFontToPortScaled(area_, *port_, false);
  const int32_t lineHeight = port_->GetLineHeight();
  const int32_t ascent = port_->GetFontAscent();
  const int32_t left = geometry_.left;
  const int32_t right = geometry_.rightEdge;
  const int32_t top = footer ? geometry_.paperHeight - geometry_.recordBottom - lineHeight + 1
                             : geometry_.recordTop;
  const int32_t lineY = footer ? geometry_.paperHeight - geometry_.recordBottom - lineHeight
                               : geometry_.recordTop + lineHeight;
  const int32_t baseline =
      footer ? geometry_.paperHeight + ascent - geometry_.recordBottom - lineHeight
             : geometry_.recordTop + ascent;

  const uint32_t background = resolved.backgroundEven;
  // White and unset backgrounds are not painted. The fill comes before the line and the texts,
  // which would otherwise be covered.
  if (background != kWhite && background != CellAttributes::kUnsetColor) {
    port_->SetTransferMode(kCopyMode);
    port_->SetPaintPatternIndex(kSolidPattern);
    port_->SetPaintColorRGB(background);
    port_->PaintRect(left, top, right - left, lineHeight - 1);
  }
  if (setup.PrintsPageBorder()) {
    port_->SetLineWidth(1);
    port_->SetLinePatternIndex(kSolidPattern);
    port_->SetLineColorRGB(kBlack);
    port_->DrawLine(left, lineY, right, lineY);
  }

  // Left, centre and right follow each other in the page setup's parts.
  const int32_t firstPart = footer ? PageSetup::kFooterLeft : PageSetup::kHeaderLeft;
  VUniHandleString text;
  for (int32_t part = 0; part < 3; ++part) {
    if (!setup.PartText(static_cast<PageSetup::Part>(firstPart + part), text, title_, page, count_,
                        date_, time_)) {
      continue;
    }
    // Measured after PartText has put in the page's values, since the centre and right parts are
    // placed by their final width.
    const auto width = static_cast<int32_t>(port_->TextWidth(text));
    int32_t x = left;
    if (part == 1) x = geometry_.centreX - (width >> 1);
    if (part == 2) x = right - width;
    port_->MoveTo(x, baseline);
    port_->DrawText(text);
  }
}

void PrintJob::BeginStamping(SheetArea& area) {
  ++area.printStamp_;
  // Above the redraw limit: a cell's own drawing never counts as done (the
  // title rows come on every page), while a neighbour's running text is
  // drawn once. With the area's counter, which starts at 0, the first cell
  // would carry the stamp of a content never drawn, and be left out.
  const uint32_t limit = area.GetRedrawStampLimit();
  const uint32_t span = UINT32_MAX - limit;
  // The remainder is at most span - 1, so the stamp stays within limit + 1 to UINT32_MAX and can't
  // wrap to a low value. A limit of 1000 and a print stamp of 7 give 1008.
  area.printCycleStamp_ = limit + 1 + area.printStamp_ % span;
}

void PrintJob::EndStamping(SheetArea& area) { area.printCycleStamp_ = 0; }

uint32_t PrintJob::DrawingStamp(const SheetArea& area) { return area.printCycleStamp_; }

void PrintJob::EndDocument() {
  if (document_ == nullptr) return;
  VWinPrintRecord* record = document_;
  // Cleared before the call, so the same document can't be ended twice.
  document_ = nullptr;
  record->EndDocument();
}

// --- One host page -------------------------------------------------------------------------

void SheetArea::DrawPrintPage(VGraphicsPort& port, int32_t firstRow, int32_t lastRow) {
  int32_t lastColumn = 0;
  int32_t lastUsedRow = 0;
  GetContentExtent(lastColumn, lastUsedRow, nullptr);
  // Without a used column nothing is drawn. The rows are taken as asked for and not cut to the
  // last used row.
  if (lastColumn < 1 || firstRow > lastRow) return;

  const PageSetup& setup = GetPageSetup();
  const bool headings = setup.PrintsHeadings();
  // Both locals undo their change on return or when drawing throws, so the area leaves with its
  // own grid option.
  const GridForPrinting grid(*this);
  const StampedDrawing stamping(*this);
  // The page's own margin: room for the edge lines.
  constexpr int32_t kPageMargin = 3;
  const PushedOrigin origin(port, kPageMargin, kPageMargin);
  PrintBlock block(*this, port, headings ? RowHeaderWidth(false) : 0,
                   headings ? ColumnHeaderHeight(false) : 0);
  // No title rows are added separately here, so title rows within the range must not be skipped.
  block.AddRows(firstRow, lastRow, false);
  block.AddColumns(1, lastColumn, false);
  block.Draw(headings, false, true, false);
}
