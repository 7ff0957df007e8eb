#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "document/printing/PageGeometry.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "grid/VCellRange.h"

class SheetArea;
class VGraphicsPort;
class VMetafilePort;
class VPictureShape;
class VWinPrintRecord;

/// The port's origin moved for a scope.
class PushedOrigin {
 public:
  PushedOrigin(VGraphicsPort& port, int32_t dx, int32_t dy);
  ~PushedOrigin();
  PushedOrigin(const PushedOrigin&) = delete;
  PushedOrigin& operator=(const PushedOrigin&) = delete;

 private:
  VGraphicsPort& port_;
};

/// The area's grid option is the page setup's grid flag while pages are
/// drawn, and its own again afterwards, whatever way the drawing ends.
class GridForPrinting {
 public:
  explicit GridForPrinting(SheetArea& area);
  ~GridForPrinting();
  GridForPrinting(const GridForPrinting&) = delete;
  GridForPrinting& operator=(const GridForPrinting&) = delete;

 private:
  SheetArea& area_;
  bool saved_;
};

/// A print job's drawing: the area's print stamp is raised, and until the
/// drawing ends the cells drawn without a pane share a stamp made from it.
class StampedDrawing {
 public:
  explicit StampedDrawing(SheetArea& area);
  ~StampedDrawing();
  StampedDrawing(const StampedDrawing&) = delete;
  StampedDrawing& operator=(const StampedDrawing&) = delete;

 private:
  SheetArea& area_;
};

/// Rows (columns) drawn one after the other from a place in a printed
/// block: title rows, or the rows of a band between title rows.
struct PrintRun {
  int32_t first = 0;
  int32_t last = 0;
  /// Where the first one starts in the block.
  int32_t place = 0;
  /// The summed heights (widths).
  int32_t size = 0;
};

/// The cells of one printed page, in block coordinates: x = 0 is the left
/// of the row headings, y = 0 the top of the column headings; the rows and
/// columns follow them in the order they were added. The port's origin
/// must already stand at the block's corner.
class PrintBlock {
 public:
  /// rowHeadingsWidth and columnHeadingsHeight are 0 without headings.
  PrintBlock(SheetArea& area, VGraphicsPort& port, int32_t rowHeadingsWidth,
             int32_t columnHeadingsHeight);
  PrintBlock(const PrintBlock&) = delete;
  PrintBlock& operator=(const PrintBlock&) = delete;

  /// first..last after the rows added before; with skipTitles the page
  /// setup's title rows are left out.
  void AddRows(int32_t first, int32_t last, bool skipTitles);
  void AddColumns(int32_t first, int32_t last, bool skipTitles);
  /// The headings and every run.
  int32_t Width() const { return rowHeadingsWidth_ + columnsSize_; }
  int32_t Height() const { return columnHeadingsHeight_ + rowsSize_; }

  /// Headings (titles centred, else in their own alignment) or, without
  /// them and with the grid shown, the top and left edge lines; pictures
  /// behind; with drawCells the backgrounds, then the cells; borders;
  /// pictures in front. Everything inside the block's clip, grown by 3;
  /// with innerClip the pictures and cells stay inside the cells' own.
  /// The clip is put back afterwards.
  void Draw(bool headings, bool centredTitles, bool drawCells, bool innerClip);

 private:
  void AddRuns(std::vector<PrintRun>& runs, int32_t& total, int32_t first, int32_t last,
               bool skipTitles, bool rows);
  void DrawHeadings(bool centredTitles);
  void DrawHeadingLines();
  void DrawEdgeLines();
  void DrawPictures(int16_t pass);
  /// Every cell's background, or every cell.
  void DrawCells(bool backgrounds);
  /// The block's own contents count as drawn in the job's cycle before
  /// the cells are drawn: an empty position then draws only the running
  /// text of neighbours outside the block, and each once. The cells
  /// themselves are drawn whatever their mark, the job's stamp being
  /// above the redraw limit.
  void MarkContentsDrawn();
  void DrawBorders();
  void SolidBlackLines();

  SheetArea& area_;
  VGraphicsPort& port_;
  int32_t rowHeadingsWidth_;
  int32_t columnHeadingsHeight_;
  std::vector<PrintRun> rows_;
  std::vector<PrintRun> columns_;
  int32_t rowsSize_ = 0;
  int32_t columnsSize_ = 0;
};

/// One run of SheetArea::Print. Whatever way it ends, a document still
/// open is ended and the area gets its grid option back.
class PrintJob {
 public:
  PrintJob(SheetArea& area, bool askPageSetup, bool askPrintDialog, int32_t pageNumber,
           std::unique_ptr<VPictureShape>* outPicture, bool drawCells);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  void Run();

  /// The area's side of StampedDrawing.
  static void BeginStamping(SheetArea& area);
  static void EndStamping(SheetArea& area);
  /// The stamp of the cells drawn without a pane; 0 outside a job.
  static uint32_t DrawingStamp(const SheetArea& area);

 private:
  /// The record's page set-up dialog, on the area's first record or when
  /// asked; false when cancelled.
  bool SetUpPage(VWinPrintRecord& record);
  /// First and last page into the record; false when the print dialog is
  /// cancelled or no page is left.
  bool ChoosePages(VWinPrintRecord& record);
  /// The page setup's grid flag for the area's, the stamps, the date, the
  /// time and the title.
  void BeginDrawing();
  /// A metafile for one page, else the record's printer port.
  bool OpenPort(VWinPrintRecord& record);
  void PrintPages(VWinPrintRecord& record);
  /// Before a page is drawn: on the printer, every page after the first
  /// starts a new one. False ends the job.
  bool StartPage(VWinPrintRecord& record, int32_t page);
  void DrawPage(const PageBand& rows, const PageBand& columns, int32_t page);
  /// The header (footer) line of the page.
  void DrawPageLine(bool footer, int32_t page);
  void EndDocument();

  SheetArea& area_;
  bool askPageSetup_;
  bool askPrintDialog_;
  int32_t pageNumber_;
  std::unique_ptr<VPictureShape>* outPicture_;
  bool drawCells_;

  std::vector<VCellRange> ranges_;
  bool wholeContent_ = false;
  PageGeometry geometry_;
  int32_t count_;
  int32_t firstPage_ = 1;
  int32_t lastPage_ = 0;

  VUniHandleString title_;
  VDate date_;
  VTime time_;
  std::unique_ptr<VMetafilePort> metafile_;
  VGraphicsPort* port_ = nullptr;
  /// The record while its document is open.
  VWinPrintRecord* document_ = nullptr;
  std::optional<GridForPrinting> grid_;
  std::optional<StampedDrawing> stamping_;
};
