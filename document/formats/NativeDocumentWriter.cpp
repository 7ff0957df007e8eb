// Writing an area as a native document, in one pass in the order of its
// layout (NativeDocumentForm.h). Every sub-record goes out in its owner's
// own stream form and in the stream's byte order; nothing here sets byte
// orders, so documents written on this platform are little-endian.
//
// A stand-alone CellAttributes record carries its version (short 1, 64
// bytes): a cell's own record (so a Lumo cell's attribute size is 4 + 64),
// the default cell attributes and the default header attributes, as the
// page setup does for its own. The records inside the StyleTable and
// RangeAttributeStore entries keep their 62 bytes without it.

#include <cstdint>

#include "cells/BoundCellControl.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/SharedAttributes.h"
#include "document/DocumentWindow.h"
#include "document/formats/NativeDocumentForm.h"
#include "document/formats/NativeDocumentWriterPrivate.h"
#include "foundation/collections/VSparseArray.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsModule.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridPane.h"
#include "grid/VGridRow.h"
#include "services/VWinPrintRecord.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"

namespace native_document {

bool DocumentOut::Good() {
  return stream_.GetStatus() == kStreamOK && stream_.GetPosition() >= 0;
}

int64_t DocumentOut::Position() { return Good() ? int64_t{stream_.GetPosition()} : -1; }

// The position is taken before the long goes out, so it names the placeholder's first byte. If
// this PutLong is the write that fails, the caller still gets a real position; Patch then does
// nothing, because it checks the stream again.
int64_t DocumentOut::Placeholder() {
  const int64_t at = Position();
  stream_.PutLong(0);
  return at;
}

// A failed stream is left alone: positioning could clear a recoverable
// status and let a cut document look whole.
void DocumentOut::Patch(int64_t at, int64_t value) {
  if (at < 0 || !Good()) return;
  const int32_t here = stream_.GetPosition();
  int32_t status = stream_.SetPosition(static_cast<int32_t>(at));
  // SetPosition answers its failure as a result; it is put into the status here so that Good turns
  // false and the writer stops. Going on would put later bytes at the wrong place.
  if (status != kStreamOK) {
    stream_.SetStatus(status);
    return;
  }
  stream_.PutLong(static_cast<int32_t>(value));
  if (stream_.GetStatus() != kStreamOK) return;
  status = stream_.SetPosition(here);
  if (status != kStreamOK) stream_.SetStatus(status);
}

// The size counts the placeholder's own four bytes: a placeholder at 100, patched when the stream
// stands at 130, takes 30.
void DocumentOut::PatchSizeFrom(int64_t at) {
  const int64_t here = Position();
  if (here < 0) return;
  Patch(at, here - at);
}

// The offset is the stream's own position, not a distance from the document's start: in a document
// written from position 0, a block of 12 bytes that begins at 458 takes 470.
void DocumentOut::PatchEndHere(int64_t at) {
  const int64_t here = Position();
  if (here < 0) return;
  Patch(at, here);
}

}  // namespace native_document

namespace {

using native_document::DocumentOut;

using native_document::LineItemOf;

// Walks the area once and writes each section in turn; the order of the calls in Write is the
// layout, so a section can't be moved or left out without changing the format. The talo flag picks
// one of two forms: Lumo adds the formula option and a size before each cell's content record and
// attributes record, Talo adds the displayed counts and the tool bar byte. An object serves one
// document, because cellCount_ is never set back to 0.
class NativeDocumentWriter {
 public:
  NativeDocumentWriter(SheetArea& area, VStream& stream, bool talo)
      : area_(area), out_(stream), stream_(stream), talo_(talo),
        pixelsPerInch_(GetScreenResolutionX()) {}
  NativeDocumentWriter(const NativeDocumentWriter&) = delete;
  NativeDocumentWriter& operator=(const NativeDocumentWriter&) = delete;

  void Write() {
    // Touch comes before the settings are written, so that the document carries the renewed stamp.
    area_.GetSettings().Touch();
    if (!out_.Good()) return;
    stream_.PutLong(static_cast<int32_t>(talo_ ? native_document::kTaloTag
                                              : native_document::kLumoTag));
    stream_.PutLong(native_document::kVersion);
    area_.GetSettings().Write(stream_);
    WriteGeometry();
    // The puts of a section aren't checked one by one. Good is asked between sections and inside
    // the loops, and Patch leaves the open placeholders of a broken section at 0.
    if (!out_.Good()) return;
    WriteSizes(false);
    WriteTitles(false);
    WriteSizes(true);
    WriteTitles(true);
    WriteTableLink();
    if (!out_.Good()) return;
    WriteCells();
    if (!out_.Good()) return;
    WriteTables();
    if (!out_.Good()) return;
    WriteDisplayOptions();
    area_.GetHeaderAttributes().Write(stream_, true);
    WriteSelection();
    stream_.PutLong(area_.CurrentColumn());
    stream_.PutLong(area_.CurrentRow());
    if (talo_) {
      stream_.PutLong(area_.DisplayedColumnCount());
      stream_.PutLong(area_.DisplayedRowCount());
    }
    if (!out_.Good()) return;
    native_document::WriteBlocks(area_, out_);
    if (!out_.Good()) return;
    for (int32_t i = 0; i < native_document::kEndLongs; ++i) stream_.PutLong(0);
  }

 private:
  int32_t Twips(int64_t pixels) const {
    return native_document::PixelsToTwips(pixels, pixelsPerInch_);
  }

  void WriteGeometry() {
    stream_.PutLong(area_.ColumnCount());
    stream_.PutLong(area_.RowCount());
    stream_.PutShort(static_cast<int16_t>(Twips(area_.ColumnHeaderHeight(false))));
    stream_.PutShort(static_cast<int16_t>(Twips(area_.RowHeaderWidth(false))));
    stream_.PutLong(Twips(area_.ColumnWidth(0, false)));
    stream_.PutLong(Twips(area_.RowHeight(0, false)));
    if (!talo_) stream_.PutLong(area_.GetFormulaOption());
  }

  // Only explicit sizes are listed, with the size stored for the line: a
  // hidden column keeps its width there while ColumnWidth answers 0.
  void WriteSize(int32_t number, int16_t size, uint8_t visible, int32_t& count) {
    // The same marker means no explicit size for rows and columns alike. Such a line is left out
    // whatever its visible flag says; count grows only for entries written, as it is the number
    // patched in front of the list.
    if (size == VGridColumn::kDefaultSize) return;
    stream_.PutLong(number);
    stream_.PutLong(Twips(size));
    stream_.PutByte(visible);
    ++count;
  }

  void WriteSizes(bool rows) {
    const int64_t countAt = out_.Placeholder();
    int32_t count = 0;
    VSparseArray& store = rows ? area_.RowStore() : area_.ColumnStore();
    store.ForEachIndexed([&](int32_t number, VStreamable* found) {
      if (rows) {
        auto& record = *static_cast<VGridRow*>(found);
        WriteSize(number, record.height, record.visible, count);
      } else {
        auto& record = *static_cast<VGridColumn*>(found);
        WriteSize(number, record.width, record.visible, count);
      }
      return out_.Good();
    });
    out_.Patch(countAt, count);
  }

  void WriteTitle(int32_t number, VGridItem* item, int32_t& count) {
    auto* line = dynamic_cast<LineInfo*>(item);
    if (line == nullptr || line->Title() == nullptr) return;
    stream_.PutLong(number);
    VValue* title = line->Title();
    if (auto* text = dynamic_cast<VString*>(title)) {
      text->WriteTo(stream_, 0);
    } else {
      VUniHandleString converted;
      title->GetText(converted, nullptr);
      converted.WriteTo(stream_, 0);
    }
    ++count;
  }

  void WriteTitles(bool rows) {
    const int64_t countAt = out_.Placeholder();
    int32_t count = 0;
    VSparseArray& store = rows ? area_.RowStore() : area_.ColumnStore();
    store.ForEachIndexed([&](int32_t number, VStreamable* found) {
      WriteTitle(number, LineItemOf(found, rows), count);
      return out_.Good();
    });
    out_.Patch(countAt, count);
  }

  void WriteTableLink() {
    TableLink* link = area_.GetTableLink();
    if (link == nullptr) {
      stream_.PutLong(0);
      return;
    }
    stream_.PutLong(static_cast<int32_t>(native_document::kTableLinkTag));
    link->Write(stream_);
  }

  /// The bound control the cell's item shows in the area's first pane.
  BoundCellControl* ControlIn(VGridItem& item) {
    if (firstCells_ == nullptr || item.ViewCount() == 0) return nullptr;
    return dynamic_cast<BoundCellControl*>(item.FindViewIn(firstCells_));
  }

  // The Lumo size runs from its own first byte to the end of the content: for a real it is 4 + 8 +
  // 18 = 30. Patching it before the has-attributes byte is written is what keeps that byte out.
  // The attributes record gets a size of its own in the same way. In Talo form both positions are
  // -1 and no size is written.
  void WriteCell(int32_t column, int32_t row, VGridItem& item, CellContent& content) {
    const int64_t sizeAt = talo_ ? -1 : out_.Placeholder();
    stream_.PutLong(column);
    stream_.PutLong(row);
    if (BoundCellControl* control = ControlIn(item)) {
      control->Write(stream_);
    } else {
      content.WriteContent(stream_);
    }
    if (!talo_) out_.PatchSizeFrom(sizeAt);
    SharedAttributes* holder = content.GetAttributes();
    stream_.PutByte(holder != nullptr ? 1 : 0);
    if (holder != nullptr) {
      const int64_t attributesAt = talo_ ? -1 : out_.Placeholder();
      holder->GetAttributes().Write(stream_, true);
      if (!talo_) out_.PatchSizeFrom(attributesAt);
    }
    ++cellCount_;
  }

  void WriteColumnCells(int32_t column, VGridColumn& record) {
    VSparseArray* cells = record.CellStore();
    if (cells == nullptr) return;
    cells->ForEachIndexed([&](int32_t row, VStreamable* found) {
      auto* item = static_cast<VGridItem*>(found);
      CellContent* content = item->AsContent();
      // An item that answers no content is neither written nor counted, even when a control is
      // shown in it.
      if (content != nullptr) WriteCell(column, row, *item, *content);
      return out_.Good();
    });
  }

  void WriteCells() {
    // Panes are numbered from 1. firstCells_ has to be set before the walk, as ControlIn reads it
    // for each cell; a control shown only in another pane is not looked for.
    VGridPane* first = area_.PaneAt(1, 1);
    firstCells_ = first != nullptr ? dynamic_cast<VCellsPane*>(first->GetScrolledPane()) : nullptr;
    const int64_t countAt = out_.Placeholder();
    area_.ColumnStore().ForEachIndexed([&](int32_t column, VStreamable* found) {
      WriteColumnCells(column, *static_cast<VGridColumn*>(found));
      return out_.Good();
    });
    out_.Patch(countAt, cellCount_);
  }

  void WriteTables() {
    area_.GetNamedCells().Write(stream_);
    area_.GetDisplayFormatTable().Write(stream_);
    area_.GetBorders().Write(stream_);
    area_.GetDefaultAttributes().Write(stream_, true);
    area_.GetOutputRanges().Write(stream_);
    area_.GetFontTable().Write(stream_);
    area_.GetIdNames().Write(stream_);
    area_.GetPictures().Write(stream_);
    if (!out_.Good()) return;
    // As with the table link, a long 0 says that there is no print record.
    if (VWinPrintRecord* record = area_.GetPrintRecord()) {
      stream_.PutLong(static_cast<int32_t>(native_document::kPrintRecordTag));
      record->WriteTo(stream_, 0);
    } else {
      stream_.PutLong(0);
    }
    area_.GetPageSetup().Write(stream_);
    area_.GetRangeAttributes().Write(stream_);
    area_.GetStyleTable().Write(stream_);
  }

  // The section has a fixed length, 20 bytes in Lumo form and 21 in Talo form, so each option
  // keeps its place; the second byte is written as 0.
  void WriteDisplayOptions() {
    stream_.PutByte(area_.ShowsGridLines() ? 1 : 0);
    stream_.PutByte(0);
    stream_.PutByte(area_.ShowsHorizontalGridLines() ? 1 : 0);
    stream_.PutByte(area_.ShowsVerticalGridLines() ? 1 : 0);
    stream_.PutByte(area_.GetHorizontalGridPattern());
    stream_.PutByte(area_.GetVerticalGridPattern());
    stream_.PutLong(static_cast<int32_t>(area_.GetHorizontalGridColor()));
    stream_.PutLong(static_cast<int32_t>(area_.GetVerticalGridColor()));
    stream_.PutByte(area_.ShowsPictures() ? 1 : 0);
    stream_.PutByte(area_.ShowsPageBreaks() ? 1 : 0);
    stream_.PutByte(area_.ColumnHeadersVisible() ? 1 : 0);
    stream_.PutByte(area_.RowHeadersVisible() ? 1 : 0);
    stream_.PutByte(HasScrollBars(false) ? 1 : 0);
    stream_.PutByte(HasScrollBars(true) ? 1 : 0);
    if (talo_) stream_.PutByte(ToolBarsShown() ? 1 : 0);
  }

  // The option, not whether the bars show now: a pane too small for its
  // bars hides them and still has them.
  bool HasScrollBars(bool vertical) const {
    // The vertical bar is looked for on the last pane column of the first pane row, the horizontal
    // one on the first pane column of the last pane row.
    const VGridPane* last = vertical ? area_.PaneAt(area_.PaneColumns(), 1)
                                     : area_.PaneAt(1, area_.PaneRows());
    if (last == nullptr) return false;
    return (vertical ? last->GetVerticalBar() : last->GetHorizontalBar()) != nullptr;
  }

  // An area outside a document window has no bars to hide.
  bool ToolBarsShown() const {
    auto* window = dynamic_cast<DocumentWindow*>(SheetWindow::Of(area_));
    return window == nullptr || window->BarsShown();
  }

  void WriteSelection() {
    const int64_t countAt = out_.Placeholder();
    int32_t count = 0;
    VCellRange range;
    // Ranges are numbered from 1, and GetSelectionRange answers false past the last one. Without a
    // selection the loop body never runs and the count stays 0.
    for (int32_t n = 1; area_.GetSelectionRange(range, n) && out_.Good(); ++n) {
      stream_.PutLong(range.firstColumn);
      stream_.PutLong(range.firstRow);
      stream_.PutLong(range.lastColumn);
      stream_.PutLong(range.lastRow);
      ++count;
    }
    out_.Patch(countAt, count);
  }

  SheetArea& area_;
  // Wraps the same stream as stream_: placeholders and patches go through out_, plain values
  // through stream_ directly, and both move one position.
  DocumentOut out_;
  VStream& stream_;
  const bool talo_;
  const int32_t pixelsPerInch_;
  VCellsPane* firstCells_ = nullptr;
  int32_t cellCount_ = 0;
};

}  // namespace

// The outcome is left in the stream's status: the caller opens the stream, checks the status
// afterwards and closes it.
void SheetArea::WriteNativeDocument(VStream& stream, bool talo) {
  NativeDocumentWriter(*this, stream, talo).Write();
}
