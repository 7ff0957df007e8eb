#include <cstdint>

#include "cells/CellContent.h"
#include "cells/NamedCell.h"
#include "cells/NamedCellTable.h"
#include "document/printing/PageGeometry.h"
#include "foundation/strings/VHandleString.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/CellRangeIterator.h"
#include "grid/ColumnLetters.h"
#include "plugin/VDockWindow.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"

namespace {

constexpr int32_t kListingFontCode = 6;
// The widest reference the listing expects, with its colon and the gap
// before the text; the texts line up after it.
constexpr char kTabSample[] = "AAAA9999 :  ";
constexpr int32_t kLinesBeforeNames = 2;
constexpr int32_t kFirstPage = 1;
constexpr int32_t kDecimal = 0;

/// The listing's lines, one under the other, down the pages of a print
/// job: a page starts when the next line would pass the page's height.
/// Pages before the first one asked for are laid out but left blank.
class ListingPages {
 public:
  ListingPages(VWinPrintRecord& record, VGraphicsPort& port, int32_t firstPage)
      : record_(record), port_(port), firstPage_(firstPage) {
    const int32_t resolution = GetScreenResolutionX();
    int32_t width = 0;
    int32_t height = 0;
    record.GetPrintableSize(&width, &height);
    pageHeight_ = page_units::PaperPixels(height, resolution);
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    record.GetMargins(&left, &top, &right, &bottom);
    left_ = page_units::PaperPixels(left, resolution);
    top_ = page_units::PaperPixels(top, resolution);
    UseFont();
    lineHeight_ = port_.GetLineHeight();
    descent_ = port_.GetFontDescent();
    VUniHandleString sample;
    sample.AppendCString8(kTabSample, 1);
    tab_ = left_ + static_cast<int64_t>(port_.TextWidth(sample));
  }
  ListingPages(const ListingPages&) = delete;
  ListingPages& operator=(const ListingPages&) = delete;

  /// "A12 :" in bold, then the text at the tab.
  void Line(int32_t column, int32_t row, VString& text) {
    if (page_ == 0 || pageHeight_ < used_ + lineHeight_) NewPage();
    const int64_t baseline = used_ + lineHeight_ - descent_;
    used_ += lineHeight_;
    if (page_ < firstPage_) return;
    VUniHandleString reference;
    ColumnLetters(reference, column);
    reference.AppendNumber(row, kDecimal);
    reference.AppendCString8(" :", 1);
    port_.SetBold(true);
    port_.MoveTo(static_cast<double>(left_), static_cast<double>(baseline));
    port_.DrawText(reference);
    port_.SetBold(false);
    port_.MoveTo(static_cast<double>(tab_), static_cast<double>(baseline));
    port_.DrawText(text);
  }

  /// Empty lines, after something was listed.
  void Skip(int32_t lines) {
    if (page_ != 0) used_ += int64_t{lines} * lineHeight_;
  }

 private:
  void NewPage() {
    ++page_;
    // The record started the first page with the port.
    if (page_ > kFirstPage) {
      record_.NextPage();
      // A new page starts with the port's state afresh.
      UseFont();
    }
    used_ = top_;
  }

  void UseFont() {
    port_.SetFontByCode(kListingFontCode);
    port_.SetBold(false);
  }

  VWinPrintRecord& record_;
  VGraphicsPort& port_;
  const int32_t firstPage_;
  int32_t page_ = 0;
  int64_t pageHeight_ = 0;
  int64_t left_ = 0;
  int64_t top_ = 0;
  int64_t tab_ = 0;
  int64_t used_ = 0;
  int32_t lineHeight_ = 0;
  int32_t descent_ = 0;
};

}  // namespace

void SheetArea::PrintCellListing() {
  const uint32_t owner = GetHwnd();
  const bool made = GetPrintRecord() == nullptr;
  VWinPrintRecord& record = PrintRecord();
  if (made && !AnswerRoutine(record.PageSetupDialog(owner))) return;
  record.SetFromPage(kFirstPage);
  record.SetToPage(PageSetup::kUncountedPages);
  if (!AnswerRoutine(record.PrintDialog(owner))) return;
  int32_t firstPage = record.GetFromPage();
  const int32_t lastPage = record.GetToPage();
  if (lastPage < firstPage) firstPage = lastPage;

  VUniHandleString title;
  if (auto* window = dynamic_cast<VDockWindow*>(SheetWindow::Of(*this))) window->GetTitle(title);
  VGraphicsPort* port = record.OpenPrinterPort(&title);
  if (port == nullptr) return;
  ListingPages pages(record, *port, firstPage);

  CellRangeIterator walk(*this);
  for (VGridItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    CellContent* content = item->AsContent();
    if (content == nullptr || !content->IsFormula()) continue;
    VUniHandleString text;
    content->GetText(text, *this, walk.CurrentColumn(), walk.CurrentRow());
    pages.Line(walk.CurrentColumn(), walk.CurrentRow(), text);
  }
  pages.Skip(kLinesBeforeNames);
  NamedCellTable& names = GetNamedCells();
  for (int32_t i = 1; i <= names.Count(); ++i) {
    NamedCell* named = names.GetAt(i);
    pages.Line(named->Column(), named->Row(), named->Name());
  }
  record.EndDocument();
}
