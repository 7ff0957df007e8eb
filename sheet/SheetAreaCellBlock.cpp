// Writing the cell block, and the style accessors its paste uses. The layout
// is described in SheetAreaCellBlockPrivate.h.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/DocumentTable.h"
#include "cells/RangeAttributeStore.h"
#include "cells/SharedAttributes.h"
#include "cells/StyleTable.h"
#include "foundation/collections/VSparseArray.h"
#include "foundation/streams/VStream.h"
#include "grid/CellRangeIterator.h"
#include "grid/VCellRange.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridRow.h"
#include "sheet/ColumnSource.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaCellBlockPrivate.h"
#include "sheet/TableLink.h"

namespace {

using namespace cell_block;

constexpr int32_t kOpenEnd = VCellRange::kOpenEnd;
constexpr uint16_t kNoStyle = StyleTable::kNoStyle;
// The ids SetStyleAttributes takes for the records that are not styles.
constexpr int32_t kDefaultsId = -1;
// Negative, so these ids cannot clash with a style id, which is an unsigned 16-bit number.
constexpr int32_t kHeaderId = -2;
constexpr int32_t kPageSetupId = -3;

// Stops at the top of the 32-bit range: the number after the open end is the open end again, where
// a plain addition would overflow.
int32_t Next(int32_t number) { return Clamped(int64_t{number} + 1); }

/// Writes one block in a single pass: counts and offsets go out as 0 and
/// are patched once known, so nothing is built in memory first. A copy
/// leaves hidden cells out; a snapshot that must come back whole keeps them.
class CellBlockWriter {
 public:
  CellBlockWriter(SheetArea& area, VStream& stream, PointerList& ranges, bool withHidden)
      : area_(area), stream_(stream), ranges_(ranges), withHidden_(withHidden) {}
  // Not copyable: two writers on one stream would each keep their own counts and style list, and
  // the indices in the block would no longer fit together.
  CellBlockWriter(const CellBlockWriter&) = delete;
  CellBlockWriter& operator=(const CellBlockWriter&) = delete;

  // The order is fixed. The origin comes first because the rectangles and cells are written
  // relative to it, and the style list comes last because the records before it decide which
  // styles it holds.
  void Write() {
    FindOrigin();
    WriteHead();
    stream_.PutLong(static_cast<int32_t>(kStylePositionTag));
    const int32_t stylePosition = Placeholder();
    WriteRangeStyles();
    WriteCells();
    WriteEdges(true);
    WriteEdges(false);
    stream_.PutLong(static_cast<int32_t>(kStyleListTag));
    // Taken after the tag has been written, so the offset leads to the body of the style list and
    // not to its tag.
    Patch(stylePosition, stream_.GetPosition());
    WriteStyleList();
  }

 private:
  // The list counts from 1. The range is returned as a copy, so callers cannot change the caller's
  // list through it.
  VCellRange RangeAt(int32_t index) {
    return *static_cast<VCellRange*>(ranges_.GetAt(index));
  }

  // With 10 columns and a range that starts at column 3, the origin column is 3. If the one range
  // starts at column 12, the origin is held at 10 and the range goes out as starting at 2.
  void FindOrigin() {
    const Origin origin = TopLeft(ranges_, area_.ColumnCount(), area_.RowCount());
    originColumn_ = origin.column;
    originRow_ = origin.row;
  }

  // The differences are taken in 64 bits and clamped. An open end is shifted like any other
  // number: with origin 3, 2147483647 goes out as 2147483644, so a reader has to allow for the
  // origin to recognise it.
  void WriteRelative(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    stream_.PutLong(Clamped(int64_t{c1} - originColumn_));
    stream_.PutLong(Clamped(int64_t{r1} - originRow_));
    stream_.PutLong(Clamped(int64_t{c2} - originColumn_));
    stream_.PutLong(Clamped(int64_t{r2} - originRow_));
  }
  void WriteRelative(const CellRect& rect) {
    WriteRelative(rect.firstColumn, rect.firstRow, rect.lastColumn, rect.lastRow);
  }

  // The number of ranges is known beforehand, so this count needs no placeholder.
  void WriteHead() {
    stream_.PutLong(static_cast<int32_t>(kBlockTag));
    stream_.PutLong(kVersion);
    stream_.PutLong(ranges_.Count());
    for (int32_t i = 1; i <= ranges_.Count(); ++i) {
      const VCellRange range = RangeAt(i);
      WriteRelative(range.firstColumn, range.firstRow, range.lastColumn, range.lastRow);
    }
  }

  // Returns the position before the zero, which is where Patch writes later.
  int32_t Placeholder() {
    const int32_t at = stream_.GetPosition();
    stream_.PutLong(0);
    return at;
  }
  // A failed stream is left alone: positioning would clear a recoverable
  // status and let the rest of the block look written.
  void Patch(int32_t at, int32_t value) {
    if (stream_.GetStatus() != kStreamOK) return;
    // Remembers the end of what has been written and returns there after the patch, so the next
    // section does not overwrite the block.
    const int32_t here = stream_.GetPosition();
    stream_.SetPosition(at);
    stream_.PutLong(value);
    stream_.SetPosition(here);
  }

  /// The record with its style replaced by the style's index in the block.
  CellAttributes Mapped(const CellAttributes& attributes) {
    // Changes a copy, since the area's own record must keep its style id.
    CellAttributes mapped = attributes;
    if (mapped.style == kNoStyle) return mapped;
    auto found = std::find(styleIds_.begin(), styleIds_.end(), mapped.style);
    // A style met for the first time is added at the end, so indices given out earlier stay valid.
    // Styles 7, 4 and 7 in turn become 1, 2 and 1.
    if (found == styleIds_.end()) found = styleIds_.insert(styleIds_.end(), mapped.style);
    mapped.style = static_cast<uint16_t>(found - styleIds_.begin() + 1);
    return mapped;
  }

  // Keeps the order of the store. An entry that reaches into two ranges is written once for each,
  // cut to that range, and the count is of these parts and not of entries.
  void WriteRangeStyles() {
    stream_.PutLong(static_cast<int32_t>(kRangeStylesTag));
    const int32_t countAt = Placeholder();
    int32_t count = 0;
    RangeAttributeStore& store = area_.GetRangeAttributes();
    for (int32_t position = 1; position <= store.Count(); ++position) {
      const RangeEntry entry = store.GetAt(position);
      for (int32_t i = 1; i <= ranges_.Count(); ++i) {
        const VCellRange range = RangeAt(i);
        if (!entry.rect.IntersectsRange(range)) continue;
        CellRect part = entry.rect;
        part.IntersectWith(CellRect(range.firstColumn, range.firstRow, range.lastColumn,
                                    range.lastRow));
        WriteRelative(part);
        Mapped(entry.attributes).Write(stream_, false);
        ++count;
      }
    }
    Patch(countAt, count);
  }

  // A row without a record counts as shown. The attributes are resolved with the defaults, so a
  // cell also counts as hidden when a row, column or style layer hides it.
  bool IsHiddenCell(int32_t column, int32_t row) {
    if (withHidden_) return false;
    VGridRow* rowRecord = area_.GetRowRecord(row);
    if (rowRecord && !rowRecord->visible) return true;
    CellAttributes resolved;
    area_.GetCellAttributes(resolved, column, row, true);
    return resolved.hidden == 1;
  }

  // Cells without attributes leave last_ as it was, so a run goes on across them: a record, none,
  // and the same record again give the flags 1, 0 and 2.
  void WriteAttributeFlag(CellContent* content) {
    SharedAttributes* holder = content ? content->GetAttributes() : nullptr;
    if (!holder) {
      stream_.PutByte(kNoAttributes);
      return;
    }
    // Runs compare the records as the area holds them, before the styles
    // become indices.
    const CellAttributes& attributes = holder->GetAttributes();
    if (last_ && last_->Equals(attributes)) {
      stream_.PutByte(kSameAsLast);
      return;
    }
    stream_.PutByte(kRecordFollows);
    Mapped(attributes).Write(stream_, true);
    // Remembers the record with the area's style id, not the mapped one, because the comparison
    // above is made with records from the area.
    last_ = attributes;
  }

  // The attribute flag follows the content, and the count goes up here because WriteCells patches
  // it in at the end.
  void WriteCell(int32_t column, int32_t row, CellContent& content) {
    stream_.PutLong(Clamped(int64_t{column} - originColumn_));
    stream_.PutLong(Clamped(int64_t{row} - originRow_));
    content.WriteContent(stream_);
    WriteAttributeFlag(&content);
    ++cellCount_;
  }

  // A linked record travels as a constant of the value its source gives,
  // with the attributes of the grid's cell there.
  void WriteLinkedCell(int32_t column, int32_t row, ColumnSource& source, TableLink& link) {
    // Records count from 1: with the first linked row at 2, row 5 shows record 4.
    const int32_t record = Clamped(int64_t{row} - link.GetFirstRow() + 1);
    ConstantContent value(source.GetValue(area_, record, link));
    stream_.PutLong(Clamped(int64_t{column} - originColumn_));
    stream_.PutLong(Clamped(int64_t{row} - originRow_));
    value.WriteContent(stream_);
    // The grid may have no cell at a linked row; the flag is then written as no attributes.
    VGridItem* item = area_.GetCell(column, row);
    WriteAttributeFlag(item ? item->AsContent() : nullptr);
    ++cellCount_;
  }

  // Writes the stored cells first and the linked records after them, so the cells of a column need
  // not come in row order.
  void WriteColumn(const VCellRange& range, int32_t column) {
    TableLink* link = area_.GetTableLink();
    ColumnSource* source = area_.GetColumnSource(column);
    // Starts as an empty span, 1 to 0: each row is then above 0 or below 1, and without a link no
    // stored cell is left out below. A link from row 2 with three records gives 2 to 4.
    int64_t firstLinked = 1;
    int64_t lastLinked = 0;
    if (link && source) {
      firstLinked = link->GetFirstRow();
      lastLinked = firstLinked + link->GetRowCount() - 1;
    }
    // The stored cells of the linked rows show their source's records,
    // which follow.
    CellRangeIterator walk(area_, VCellRange(column, range.firstRow, column, range.lastRow));
    for (VGridItem* item = walk.First(); item != nullptr; item = walk.Next()) {
      const int32_t row = walk.CurrentRow();
      CellContent* content = item->AsContent();
      if (content && (row < firstLinked || row > lastLinked) && !IsHiddenCell(column, row)) {
        WriteCell(column, row, *content);
      }
    }
    if (!link || !source) return;
    const int64_t first = std::max<int64_t>(range.firstRow, firstLinked);
    // The end of the link bounds the loop even when the range is open at the bottom. With no
    // records the end is at most 0.
    const int64_t last = std::min<int64_t>(range.lastRow, link->GetRowCount() > 0 ? lastLinked : 0);
    // Counts in 64 bits, so stepping past the largest row cannot overflow. The cast below fits
    // because last is at most the range's last row.
    for (int64_t row = first; row <= last; ++row) {
      const int32_t at = static_cast<int32_t>(row);
      if (!IsHiddenCell(column, at)) WriteLinkedCell(column, at, *source, *link);
    }
  }

  void WriteCells() {
    stream_.PutLong(static_cast<int32_t>(kCellsTag));
    const int32_t countAt = Placeholder();
    VSparseArray& columns = area_.ColumnStore();
    // Ranges are taken one after another, so a cell that lies in two of them is written twice.
    for (int32_t i = 1; i <= ranges_.Count(); ++i) {
      const VCellRange range = RangeAt(i);
      // Starts at column 1 at the earliest, which leaves heading columns out.
      for (int32_t column = std::max(range.firstColumn, 1); column <= range.lastColumn;
           column = Next(column)) {
        // The lookup moves column on to the next stored one, so empty columns cost nothing. That
        // is why the range's end is checked again here.
        VStreamable* found = columns.FindFrom(column);
        if (!found || column > range.lastColumn) break;
        auto& record = *static_cast<VGridColumn*>(found);
        // Columns the display count hides stay in the block.
        if (withHidden_ || record.visible || column >= area_.DisplayedColumnCount()) {
          WriteColumn(range, column);
        }
        // Next returns the open end unchanged, so without this break a range open to the right
        // would repeat its last column for ever.
        if (column == kOpenEnd) break;
      }
    }
    Patch(countAt, cellCount_);
  }

  // A line under the last row (right of the last column) belongs to the
  // range's cells too.
  void WriteEdges(bool horizontal) {
    stream_.PutLong(static_cast<int32_t>(horizontal ? kRowEdgesTag : kColumnEdgesTag));
    const int32_t countAt = Placeholder();
    int32_t count = 0;
    BorderStore& borders = area_.GetBorders();
    const int32_t segments = horizontal ? borders.CountHorizontal() : borders.CountVertical();
    for (int32_t position = 1; position <= segments; ++position) {
      const BorderSegment segment =
          horizontal ? borders.GetHorizontalAt(position) : borders.GetVerticalAt(position);
      for (int32_t i = 1; i <= ranges_.Count(); ++i) {
        const VCellRange range = RangeAt(i);
        // For horizontal lines the reach goes one row further: a range of rows 3 to 5 also takes
        // the lines stored at row 6. An open end stays as it is.
        CellRect reach(range.firstColumn, range.firstRow, range.lastColumn, range.lastRow);
        if (horizontal) {
          reach.lastRow = Next(reach.lastRow);
        } else {
          reach.lastColumn = Next(reach.lastColumn);
        }
        if (!segment.rect.Intersects(reach)) continue;
        CellRect part = segment.rect;
        part.IntersectWith(reach);
        WriteRelative(part);
        segment.spec.Write(stream_);
        ++count;
      }
    }
    Patch(countAt, count);
  }

  // A style the table no longer holds goes out without a name, which the
  // paste reads as no style.
  void WriteStyleList() {
    const int32_t endAt = Placeholder();
    const auto count = static_cast<int32_t>(styleIds_.size());
    stream_.PutLong(count);
    StyleTable& styles = area_.GetStyleTable();
    // Goes from the last index down to 1, the order the layout sets: styles first met as 7, 4, 9
    // are written as 9, 4, 7.
    for (int32_t index = count; index >= 1; --index) {
      const uint16_t id = styleIds_[index - 1];
      std::optional<StyleEntry> entry = styles.FindById(id);
      if (!entry) {
        entry = StyleEntry{};
        entry->id = id;
        entry->attributes = CellAttributes();
      }
      stream_.PutShort(static_cast<int16_t>(id));
      document_table::WriteName(stream_, entry->name, StyleEntry::kNameRoom,
                                StyleEntry::kNameUnits);
      entry->attributes.Write(stream_, false);
    }
    // Filled in last, so it gives the position just behind the final style.
    Patch(endAt, stream_.GetPosition());
  }

  // The area, the stream and the ranges are borrowed and have to outlive the writer.
  SheetArea& area_;
  VStream& stream_;
  PointerList& ranges_;
  const bool withHidden_;
  int32_t originColumn_ = 0;
  int32_t originRow_ = 0;
  // Shared by the stored and the linked cells over all ranges, as the section has one count for
  // both.
  int32_t cellCount_ = 0;
  // Empty until the first record has been written, so that one goes out in full.
  std::optional<CellAttributes> last_;
  // The styles referred to, in order of first reference: the index of an
  // id is its place here, from 1.
  std::vector<uint16_t> styleIds_;
};

// If the stream cannot be opened, its status is returned and nothing is written. Otherwise the
// result is what closing reports, since the writer returns no status of its own.
int32_t WriteBlock(SheetArea& area, VStream& stream, PointerList& ranges, bool withHidden) {
  const int32_t opened = stream.OpenForWriting();
  if (opened != kStreamOK) return opened;
  CellBlockWriter(area, stream, ranges, withHidden).Write();
  return stream.CloseWriting(true);
}

}  // namespace

// Without ranges the current selection is used. Its list is declared outside the branch so that it
// lives until the block is written.
int32_t SheetArea::WriteCellBlock(VStream& stream, PointerList* ranges) {
  cell_block::RangeList selection;
  if (!ranges) {
    CopySelection(selection.list);
    ranges = &selection.list;
  }
  return WriteBlock(*this, stream, *ranges, false);
}

int32_t SheetArea::WriteSortSnapshot(VStream& stream, const VCellRange& range) {
  cell_block::RangeList ranges;
  // The list disposes of its ranges, so it gets a copy and the caller keeps its own.
  ranges.list.Append(new VCellRange(range));
  return WriteBlock(*this, stream, ranges.list, true);
}

uint16_t SheetArea::FindStyleByName(VString& name) { return styles_.FindByName(name); }

uint16_t SheetArea::AddStyle(VString& name) {
  const uint16_t id = styles_.AddByName(name);
  // Run after the style is in the table, so that the refresh can see it.
  RefreshStyleCommand();
  return id;
}

void SheetArea::SetStyleAttributes(int32_t id, const CellAttributes& attributes) {
  switch (id) {
    case kDefaultsId:
      SetDefaultAttributes(attributes);
      return;
    case kHeaderId:
      SetHeaderAttributes(attributes);
      return;
    case kPageSetupId:
      SetPageSetupAttributes(attributes);
      return;
    default:
      // Ids that do not fit a style number are ignored. Cut to 16 bits, 65536 would turn into
      // style 0 and change the wrong one.
      if (id < 0 || id > kNoStyle) return;
      styles_.SetAttributes(static_cast<uint16_t>(id), attributes);
  }
}

// Leaves the name untouched and returns false when the table does not hold the id.
bool SheetArea::GetStyleName(uint16_t id, VString& name) {
  if (!styles_.FindById(id)) return false;
  styles_.GetName(id, name);
  return true;
}
