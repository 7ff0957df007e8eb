// Reading a native document into an area: the head decides the form and
// the byte order before the area is touched; then every item in the order
// the form lays them out. The form's counts, numbers and offsets come from
// outside, so every counted list stops where the stream fails or cannot
// hold the entries it promises (the rest then reads as zeros, as a cut
// document does), and numbers below 1 are dropped rather than handed to
// the grid's stores, as are cells outside the grid.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "cells/BoundCellControl.h"
#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/FieldContent.h"
#include "cells/SharedAttributes.h"
#include "cells/VariableContent.h"
#include "document/DocumentWindow.h"
#include "document/formats/NativeDocumentForm.h"
#include "document/formats/NativeDocumentReadingPrivate.h"
#include "formula/FormulaContent.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "graphics/port/VGraphicsModule.h"
#include "grid/VCellRange.h"
#include "services/VWinPrintRecord.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"

namespace native_document {

bool MoveForwardTo(VStream& stream, int64_t target) {
  if (stream.GetStatus() != kStreamOK) return false;
  const int64_t position = stream.GetPosition();
  if (target <= position) return true;
  const int64_t length = stream.GetLength();
  if (target > length) {
    // Past the end: the document was cut there.
    stream.SetPosition(static_cast<int32_t>(length));
    stream.SetStatus(kStreamEndOfData);
    return false;
  }
  stream.SetPosition(static_cast<int32_t>(target));
  return stream.GetStatus() == kStreamOK;
}

int16_t StoredPixels(int64_t twips, int32_t pixelsPerInch) {
  const int32_t pixels = TwipsToPixels(twips, pixelsPerInch);
  return static_cast<int16_t>(std::clamp<int32_t>(pixels, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace native_document

namespace {

using native_document::MoveForwardTo;

// The grid numbers columns in 16 bits when it packs a cell reference.
constexpr int32_t kMostColumnsOrRows = 65536;

[[noreturn]] void Raise(LumoLanguageErrorKind::Kind kind) { throw LumoLanguageErrorKind{kind}; }

/// A control read for a cell until the grid takes it: one that is dropped
/// closes before it goes.
struct ControlCloser {
  void operator()(BoundCellControl* control) const {
    control->Close();
    delete control;
  }
};
using ControlHolder = std::unique_ptr<BoundCellControl, ControlCloser>;

}  // namespace

void SheetArea::ReadNativeDocument(VStream& stream) {
  using namespace native_document;
  uint32_t tag = stream.GetULong();
  if (tag == kLumoTagSwapped || tag == kTaloTagSwapped) {
    stream.SetByteOrders(-2, -3);
    tag = tag == kLumoTagSwapped ? kLumoTag : kTaloTag;
  }
  const bool talo = tag == kTaloTag;
  // A Talo area knows only its own form, whatever the tag names.
  if (IsTaloArea() && !talo) Raise(LumoLanguageErrorKind::kOtherEdition);
  if (!talo && tag != kLumoTag) Raise(LumoLanguageErrorKind::kUnknownData);
  const uint32_t version = stream.GetULong();
  if (version > static_cast<uint32_t>(kVersion)) Raise(LumoLanguageErrorKind::kVersionTooNew);

  ResetToEmpty();
  const int32_t pixelsPerInch = GetScreenResolutionX();

  settings_.Read(stream);
  const int32_t columns = stream.GetLong();
  const int32_t rows = stream.GetLong();
  if (columns < 1 || columns > kMostColumnsOrRows || rows < 1 || rows > kMostColumnsOrRows) {
    Raise(LumoLanguageErrorKind::kUnknownTag);
  }
  SetColumnCount(columns, true);
  SetRowCount(rows, true);
  SetColumnHeaderHeight(StoredPixels(stream.GetShort(), pixelsPerInch));
  SetRowHeaderWidth(StoredPixels(stream.GetShort(), pixelsPerInch));
  // Column and row 0 hold the defaults; no extent follows until the sizes
  // are all read.
  SuspendUpdates();
  SetColumnWidth(StoredPixels(stream.GetLong(), pixelsPerInch), 0, kRedrawNone);
  SetRowHeight(StoredPixels(stream.GetLong(), pixelsPerInch), 0, kRedrawNone);
  if (!talo) formulaOption_ = static_cast<uint8_t>(stream.GetLong());

  ReadDocumentSizes(stream, false, pixelsPerInch);
  if (version >= kTitlesVersion) ReadDocumentTitles(stream, false);
  ReadDocumentSizes(stream, true, pixelsPerInch);
  if (version >= kTitlesVersion) ReadDocumentTitles(stream, true);
  ResumeUpdates();
  UpdateRowExtent(kRedrawLater);
  UpdateColumnExtent(kRedrawLater);

  ReadTableLinkPart(stream);
  ReadDocumentCells(stream, !talo, version);

  namedCells_.Read(stream);
  formats_.Read(stream);
  borders_.Read(stream);
  defaultAttributes_.Read(stream, true);
  outputRanges_.Read(stream);
  fonts_.Read(stream);
  idNames_.Read(stream);
  pictures_.Read(stream);
  if (stream.GetULong() == kPrintRecordTag) SetPrintRecord(new VWinPrintRecord(&stream));
  pageSetup_.Read(stream);
  rangeAttributes_.Read(stream);
  styles_.Read(stream);

  ReadDocumentDisplayOptions(stream);
  if (talo) {
    const uint8_t bars = stream.GetByte();
    if (auto* window = dynamic_cast<DocumentWindow*>(SheetWindow::Of(*this))) {
      window->ShowBars(bars != 0);
    }
  }
  headerAttributes_.Read(stream, true);
  ReadDocumentSelection(stream);
  const int32_t currentColumn = stream.GetLong();
  const int32_t currentRow = stream.GetLong();
  // Any other cell below 1 would make the grid select it in place of the
  // clipped selection.
  if ((currentColumn == 0 && currentRow == 0) || (currentColumn >= 1 && currentRow >= 1)) {
    SetCurrentCell(currentColumn, currentRow, true, kRedrawLater);
  }
  if (talo) {
    const int32_t displayedColumns = stream.GetLong();
    const int32_t displayedRows = stream.GetLong();
    SetDisplayedSize(displayedColumns, displayedRows);
  }
  ReadDocumentBlocks(stream);
}

void SheetArea::ReadDocumentSizes(VStream& stream, bool rows, int32_t pixelsPerInch) {
  VCountedRead entries(stream, stream.GetLong(), native_document::kSizeEntrySize);
  for (int32_t i = 0; entries.More(i); ++i) {
    const int32_t number = stream.GetLong();
    const int32_t twips = stream.GetLong();
    const bool visible = stream.GetByte() != 0;
    if (stream.GetStatus() != kStreamOK) break;
    if (number < 1) continue;
    const int16_t pixels = native_document::StoredPixels(twips, pixelsPerInch);
    if (rows) {
      SetRowHeight(pixels, number, kRedrawLater);
      SetRowVisible(number, visible, kRedrawLater);
    } else {
      SetColumnWidth(pixels, number, kRedrawLater);
      SetColumnVisible(number, visible, kRedrawLater);
    }
  }
  entries.Finish();
}

void SheetArea::ReadDocumentTitles(VStream& stream, bool rows) {
  VCountedRead entries(stream, stream.GetLong(), native_document::kTitleEntrySize);
  for (int32_t i = 0; entries.More(i); ++i) {
    const int32_t number = stream.GetLong();
    auto title = std::make_unique<VUniHandleString>();
    title->ReadFrom(stream, 0);
    if (stream.GetStatus() != kStreamOK) break;
    if (number < 1) continue;
    if (rows) {
      SetRowTitle(number, title.release(), true);
    } else {
      SetColumnTitle(number, title.release(), true, false);
    }
  }
  entries.Finish();
}

void SheetArea::ReadDocumentCells(VStream& stream, bool lumo, uint32_t version) {
  using namespace native_document;
  VCountedRead records(stream, stream.GetLong(), lumo ? kLumoCellRecordSize : kTaloCellRecordSize);
  // Formulas filled down a column follow one another with one block.
  FormulaImageRef lastBlock;
  for (int32_t i = 0; records.More(i); ++i) {
    ReadDocumentCell(stream, lumo, version, lastBlock);
    // Cut inside the records: what the bytes left would read is no cell.
    if (stream.GetStatus() != kStreamOK) Raise(LumoLanguageErrorKind::kUnknownTag);
  }
  if (records.IsCut()) Raise(LumoLanguageErrorKind::kUnknownTag);
}

void SheetArea::ReadDocumentCell(VStream& stream, bool lumo, uint32_t version,
                                 FormulaImageRef& lastBlock) {
  using namespace native_document;
  const int64_t start = stream.GetPosition();
  const int32_t size = lumo ? stream.GetLong() : 0;
  const int32_t column = stream.GetLong();
  const int32_t row = stream.GetLong();
  std::unique_ptr<CellContent> content;
  ControlHolder control;
  switch (stream.GetULong()) {
    case CellContent::kEmptyTag:
      content.reset(new EmptyContent(stream));
      break;
    case CellContent::kConstantTag:
      content.reset(new ConstantContent(stream));
      break;
    case CellContent::kVariableTag:
      content.reset(new VariableContent(column, row, stream));
      break;
    case CellContent::kFieldTag:
      content.reset(new FieldContent(column, row, stream));
      break;
    case FormulaContent::kFormulaTag:
      content.reset(new FormulaContent(column, row, stream, &lastBlock));
      break;
    case BoundCellControl::kTag: {
      const int32_t kind = stream.GetLong();
      control.reset(BoundCellControl::NewOfKind(kind, this, stream));
      break;
    }
    default:
      break;
  }
  if (!content && !control) Raise(LumoLanguageErrorKind::kUnknownTag);
  // A content that read less than its record holds leaves the rest.
  if (lumo) MoveForwardTo(stream, start + size);

  if (version >= kCellAttributesVersion && stream.GetByte() == 1) {
    const int64_t at = stream.GetPosition();
    const int32_t attributesSize = lumo ? stream.GetLong() : 0;
    CellAttributes attributes;
    attributes.Read(stream, true);
    if (lumo) MoveForwardTo(stream, at + attributesSize);
    // A control keeps no attributes of its own.
    if (content) {
      auto* holder = new SharedAttributes(attributes);
      content->SetAttributes(holder);
      SharedAttributes::Release(holder);
    }
  }
  // A cell outside the grid is dropped, as the other readers drop theirs:
  // the writer stores none there, and kept it would reach past the grid's
  // extent.
  if (stream.GetStatus() != kStreamOK || column < 1 || column > ColumnCount() || row < 1 ||
      row > RowCount()) {
    return;
  }
  if (control) {
    PlaceViewInCell(column, row, control.get(), false, true);
    // The grid owns the control only once the cell shows it; a refused
    // one closes here.
    int32_t placedColumn = 0;
    int32_t placedRow = 0;
    FindCellOfView(control.get(), &placedColumn, &placedRow);
    if (placedColumn == column && placedRow == row) control.release();
    return;
  }
  SetCellContent(column, row, content.release(), true);
}

void SheetArea::ReadDocumentDisplayOptions(VStream& stream) {
  // Stored as they come: the document is drawn once it is all read.
  gridLines_ = stream.GetByte();
  stream.GetByte();  // reserved
  horizontalGridLines_ = stream.GetByte();
  verticalGridLines_ = stream.GetByte();
  horizontalGridPattern_ = stream.GetByte();
  verticalGridPattern_ = stream.GetByte();
  horizontalGridColor_ = stream.GetULong();
  verticalGridColor_ = stream.GetULong();
  showPictures_ = stream.GetByte();
  showPageBreaks_ = stream.GetByte();
  ShowColumnHeaders(stream.GetByte() != 0, false);
  ShowRowHeaders(stream.GetByte() != 0, false);
  // The cell name box sits in the horizontal bar's row and follows it.
  const bool horizontalBars = stream.GetByte() != 0;
  ShowHorizontalScrollBars(horizontalBars, true);
  ShowCellNameBox(horizontalBars);
  ShowVerticalScrollBars(stream.GetByte() != 0, true);
}

void SheetArea::ReadDocumentSelection(VStream& stream) {
  VCountedRead ranges(stream, stream.GetLong(), native_document::kRangeEntrySize);
  constexpr int32_t kOpen = VCellRange::kOpenEnd;
  for (int32_t i = 0; ranges.More(i); ++i) {
    VCellRange range;
    range.firstColumn = std::max(stream.GetLong(), 1);
    range.firstRow = std::max(stream.GetLong(), 1);
    range.lastColumn = stream.GetLong();
    range.lastRow = stream.GetLong();
    if (stream.GetStatus() != kStreamOK) break;
    if (range.lastColumn != kOpen) range.lastColumn = std::min(range.lastColumn, ColumnCount());
    if (range.lastRow != kOpen) range.lastRow = std::min(range.lastRow, RowCount());
    if (range.firstColumn > std::min(range.lastColumn, ColumnCount()) ||
        range.firstRow > std::min(range.lastRow, RowCount())) {
      continue;
    }
    Select(range, kSelectAdd, kAutomatic, kAutomatic, true);
  }
  ranges.Finish();
}
