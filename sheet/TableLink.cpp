/*
 * Ties columns of a sheet area to the records of a host table and caches the fetched values in
 * blocks, one for each pane row. Changes to the table or the sources mostly just set flags; Update
 * then registers the sources afresh, moves the selection watch and counts the records. A request
 * for an element goes through GetRowBlock, which answers from the cache or has FillBlock join
 * cached parts and new fetches in a BlockBuilder. Records, columns and elements count from 1. The
 * source list does not own its entries; those read from a stream belong to the link until they are
 * taken or removed.
 */
#include "sheet/TableLink.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "grid/VGridPane.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgePrivate.h"
#include "host/VHostValue.h"
#include "host/VHostWatchOwner.h"
#include "platform/tbport/Memory.h"
#include "sheet/ColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"

namespace {

using Host = VHostValue;
using Request = VFieldListRequest;

// Pane rows of one area; the cache is indexed by them.
constexpr int32_t kBlockCapacity = 255;

// Write stores this number and Read refuses anything greater, so it has to rise when the layout of
// the record changes.
constexpr int16_t kLinkVersion = 1;
// The smallest source record: a tag, a version, a column, a short and an
// empty name.
constexpr int32_t kSmallestSourceRecord = 16;

// Callers add and subtract in 64 bits and come here last, so 2147483647 plus 3 stays at 2147483647
// instead of wrapping to a negative number.
int32_t Saturated(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The pane row of the area's grid pane that is or holds the pane; 0 for a
// pane of no pane row of the area.
int32_t PaneRowOf(SheetArea& area, VPane* pane) {
  // A grid pane that does not belong to this area is passed over, and the search goes on with its
  // parents.
  for (VPane* at = pane; at != nullptr; at = at->GetParent()) {
    auto* gridPane = dynamic_cast<VGridPane*>(at);
    if (gridPane != nullptr && area.IsPane(gridPane)) return gridPane->PaneRow();
  }
  return 0;
}

// A copy of the handle's bytes in a new handle; 0 for none.
ToolboxHandle CopyOfHandle(ToolboxHandle handle) {
  if (!handle) return 0;
  LockedHostHandle source(handle);
  // An empty source still gets a handle of its own, so 0 is left to mean no handle or no memory.
  const ToolboxHandle copy = tbport::NewHandle(source.Size());
  if (!copy) return 0;
  if (source.Size() > 0) {
    LockedHostHandle target(copy);
    if (target.Data()) std::memcpy(target.Data(), source.Data(), static_cast<size_t>(source.Size()));
  }
  return copy;
}

// Where one element of a host array kind sits: its bytes from start +
// index x stride; booleans are bits. Stride 0 for kinds a block cannot
// hold.
struct ElementLayout {
  int32_t start = 0;
  int32_t stride = 0;
  bool bits = false;
};

// Element 0 has its place in the layout too, so element 1 starts one stride after start. Fixed
// text begins with its width word, and a width below 1 gives the empty layout.
ElementLayout LayoutOf(int16_t kind, int16_t width) {
  switch (kind) {
    case kHostRealArrayKind: return {0, Host::kRealElementSize, false};
    case kHostShortArrayKind: return {0, Host::kShortElementSize, false};
    case kHostLongArrayKind: return {0, Host::kLongElementSize, false};
    case kHostDateArrayKind: return {0, Host::kDateElementSize, false};
    case kHostTextArrayKind: return {0, Host::kTextElementSize, false};
    case kHostPictureArrayKind: return {0, Host::kPictureElementSize, false};
    case kHostFixedTextArrayKind:
      if (width < 1) return {};
      return {Host::kWidthWordSize, Host::FixedTextStride(width), false};
    // The stride of 1 merely marks the kind as one a block can hold; the byte is found by dividing
    // the index by the bits in a byte.
    case kHostBooleanArrayKind: return {0, 1, true};
    default: return {};
  }
}

// Which bytes of an element are a handle the element owns; -1 for none.
int32_t OwnedHandleAt(int16_t kind) {
  if (kind == kHostTextArrayKind) return Host::kTextSlotHandle;
  if (kind == kHostPictureArrayKind) return Host::kElementValue;
  return -1;
}

}  // namespace

// The columns of one results handle while a block is put together from
// parts: each part's elements are appended after the ones before it, a
// missing element as an empty one, so that element i stays record
// first + i - 1 in every column. The handles the elements own are copies;
// what is not handed over in a results handle is freed.
class TableLink::BlockBuilder {
 public:
  explicit BlockBuilder(int32_t columns) : columns_(static_cast<size_t>(std::max(columns, 0))) {}
  // An element that still has bytes was not emitted, since ElementsOf clears what it copies. This
  // happens when FillBlock gives up on a failed fetch after earlier parts were appended.
  ~BlockBuilder() {
    for (Column& column : columns_) {
      const int32_t at = OwnedHandleAt(column.kind);
      if (at < 0) continue;
      for (std::vector<uint8_t>& element : column.elements) {
        if (!element.empty()) tbport::DisposeHandle(Host::GetU32(element.data(), at));
      }
    }
  }
  // A copied builder would hold the same element handles and dispose of them a second time.
  BlockBuilder(const BlockBuilder&) = delete;
  BlockBuilder& operator=(const BlockBuilder&) = delete;

  /// Appends count elements of each column of the results from element
  /// from on, after every column was brought to offset elements.
  void Append(VMemoryHandle results, int32_t from, int32_t count, int32_t offset) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      Column& column = columns_[i];
      // The offset is the place of the part within the block: a part for records 11 to 15 of a
      // block starting at 1 comes with offset 10 and ends at 15 elements.
      column.elements.resize(static_cast<size_t>(offset));
      int16_t kind = 0;
      uint8_t array[Host::kArrayRecordSize];
      Request::GetResult(results, static_cast<int32_t>(i) + 1, &kind, array);
      AppendColumn(column, kind, array, from, count);
      column.elements.resize(static_cast<size_t>(offset) + static_cast<size_t>(count));
    }
  }

  /// A new results handle of the columns with count elements each; 0
  /// without columns or memory.
  VMemoryHandle Emit(int32_t count) {
    if (columns_.empty() || !gMemoryManager) return 0;
    // ElementsOf indexes up to count without a check, so short columns are filled up with empty
    // elements first.
    for (Column& column : columns_) column.elements.resize(static_cast<size_t>(count));
    const auto size = static_cast<uint32_t>(Request::kFirstResult + columns_.size() * Request::kResultSize);
    const VMemoryHandle results = gMemoryManager->NewHandleClear(size, 0);
    if (!results) return 0;
    auto* data = static_cast<uint8_t*>(gMemoryManager->LockHandle(results));
    if (!data) {
      // The elements have not been handed over yet, so the builder's destructor still frees their
      // handles.
      gMemoryManager->DisposeHandle(results);
      return 0;
    }
    Host::SetI16(data, Request::kResultCount, static_cast<int16_t>(columns_.size()));
    for (size_t i = 0; i < columns_.size(); ++i) {
      Column& column = columns_[i];
      uint8_t* result = data + Request::kFirstResult + i * Request::kResultSize;
      Host::SetI16(result, Request::kResultKind, column.kind);
      // The last index equals the count because elements start at 1.
      Host::SetI32(result, Request::kResultLast, count);
      // A column that no part gave a kind is written with kind 0 and handle 0, which ElementOf
      // later reports as missing.
      Host::SetU32(result, Request::kResultHandle, ElementsOf(column, count));
    }
    gMemoryManager->UnlockHandle(results);
    return results;
  }

 private:
  struct Column {
    int16_t kind = 0;
    int16_t width = 0;
    // Elements 1, 2, ... in the kind's layout; empty for a missing one.
    std::vector<std::vector<uint8_t>> elements;
  };

  static void AppendColumn(Column& column, int16_t kind, const uint8_t* array, int32_t from,
                           int32_t count) {
    const ToolboxHandle handle = Host::GetU32(array, Host::kArrayHandle);
    const int32_t last = Host::GetI32(array, Host::kLastElement);
    LockedHostHandle elements(handle);
    const int16_t width =
        kind == kHostFixedTextArrayKind ? Host::FixedTextWidth(elements.Data(), elements.Size()) : 0;
    // Missing elements hold nothing, so the first part with a kind gives it.
    if (column.kind == 0 && kind != 0) {
      column.kind = kind;
      column.width = width;
    }
    const ElementLayout layout = LayoutOf(kind, width);
    // A part of another kind or width is missing in this column.
    const bool usable = kind != 0 && kind == column.kind && width == column.width &&
                        layout.stride > 0 && elements.Data() != nullptr;
    // Counted in 64 bits so that from + count cannot overflow. One element is pushed per round,
    // present or not, which keeps the columns aligned.
    for (int64_t at = from; at < int64_t{from} + count; ++at) {
      std::vector<uint8_t> element;
      if (usable && at >= 1 && at <= last) {
        const int64_t offset = layout.bits ? at / Host::kBitsPerByte : layout.start + at * layout.stride;
        const int64_t size = layout.bits ? 1 : layout.stride;
        // An element reaching past the end of the handle is treated as missing, whatever the array
        // says its last index is.
        if (offset + size <= elements.Size()) {
          if (layout.bits) {
            // A bit is kept as a whole byte of 0 or 1, so a false value is not mistaken for a
            // missing element, which has no bytes.
            element.push_back(Host::GetElementBit(elements.Data(), static_cast<int32_t>(at)) ? 1 : 0);
          } else {
            element.assign(elements.Data() + offset, elements.Data() + offset + size);
            const int32_t handleAt = OwnedHandleAt(kind);
            if (handleAt >= 0) {
              // The results copied from are freed after the append or still belong to a cached
              // block, so the element gets its own copy of the handle.
              Host::SetU32(element.data(), handleAt,
                           CopyOfHandle(Host::GetU32(element.data(), handleAt)));
            }
          }
        }
      }
      column.elements.push_back(std::move(element));
    }
  }

  // The element handle of the column: elements 0 to count in the kind's
  // layout (element 0 and missing ones zero), the owned handles handed
  // over.
  static ToolboxHandle ElementsOf(Column& column, int32_t count) {
    const ElementLayout layout = LayoutOf(column.kind, column.width);
    if (layout.stride == 0) return 0;
    // Elements 0 to count are count + 1 bits, rounded up to whole bytes: 7 elements fit in 1 byte
    // and 8 need 2.
    const int64_t size = layout.bits ? (int64_t{count} + Host::kBitsPerByte) / Host::kBitsPerByte
                                     : layout.start + (int64_t{count} + 1) * layout.stride;
    const ToolboxHandle handle = tbport::NewHandle(Saturated(size));
    // Nothing has been cleared so far, so the elements remain the builder's to free.
    if (!handle) return 0;
    LockedHostHandle locked(handle);
    if (!locked.Data()) return handle;
    std::memset(locked.Data(), 0, static_cast<size_t>(locked.Size()));
    // Written after the clearing, which would wipe it; readers take the width from this word.
    if (column.kind == kHostFixedTextArrayKind) Host::SetI16(locked.Data(), Host::kWidthWord, column.width);
    for (int32_t i = 1; i <= count; ++i) {
      std::vector<uint8_t>& element = column.elements[static_cast<size_t>(i - 1)];
      if (element.empty()) continue;
      if (layout.bits) {
        Host::SetElementBit(locked.Data(), i, element[0] != 0);
      } else {
        std::memcpy(locked.Data() + layout.start + int64_t{i} * layout.stride, element.data(),
                    element.size());
      }
      // Handed over: the builder no longer frees it.
      element.clear();
    }
    return handle;
  }

  std::vector<Column> columns_;
};

// The block owns both handles outright, which is why FillBlock copies from cached blocks and does
// not share their results.
RowBlock::~RowBlock() {
  VFieldListRequest::FreeResults(fieldResults);
  VFieldListRequest::FreeResults(expressionResults);
}

// --- The link --------------------------------------------------------------------------------

TableLink::TableLink(int32_t firstRow)
    : request_(0), firstRow_(firstRow), watcher_(*this), blocks_(kBlockCapacity) {}

TableLink::~TableLink() { DeleteBlocks(); }

int16_t TableLink::GetTable() const { return request_.GetTable(); }

// The request is where the table number is kept. A new table needs its fields registered and its
// records counted; table 0 has no fields to register and needs just the recount.
void TableLink::SetTable(int16_t table) {
  if (table == GetTable()) return;
  request_.Reset(table);
  if (table != 0) fieldsChanged_ = 1;
  recount_ = 1;
}

// The first index handed out is 1, because Update sets the count to 0 before the sources register.
int16_t TableLink::NextExpressionIndex() { return ++expressionCount_; }

// Just the pointer is kept, so the source has to be removed from the list before its owner deletes
// it.
void TableLink::AddSource(ColumnSource* source) {
  sources_.push_back(source);
  if (source->IsFieldSource()) fieldsChanged_ = 1;
  recount_ = 1;
}

// Neither flag is set here, so what the other sources registered stays in force until something
// marks the fields as changed.
void TableLink::RemoveSource(ColumnSource* source) {
  auto found = std::find(sources_.begin(), sources_.end(), source);
  if (found == sources_.end()) return;
  sources_.erase(found);
  auto owned = std::find_if(readSources_.begin(), readSources_.end(),
                            [&](const std::unique_ptr<ColumnSource>& read) { return read.get() == source; });
  if (owned == readSources_.end()) return;
  // Released and not deleted: the caller becomes the owner of a source that was read from a
  // stream.
  static_cast<void>(owned->release());
  readSources_.erase(owned);
}

ColumnSource* TableLink::GetSource(int32_t index) const {
  if (index < 1 || index > SourceCount()) return nullptr;
  return sources_[static_cast<size_t>(index - 1)];
}

ColumnSource* TableLink::FindSource(int32_t column) const {
  for (ColumnSource* source : sources_) {
    if (source->GetColumn() == column) return source;
  }
  return nullptr;
}

// Expressions counted at the last registration keep the link from being empty even when the list
// has no sources.
bool TableLink::IsEmpty() const { return sources_.empty() && expressionCount_ == 0; }

// Without sources this gives the largest integer and LastColumn gives 0, so first lies after last
// and the span is empty.
int32_t TableLink::FirstColumn() const {
  int32_t first = std::numeric_limits<int32_t>::max();
  for (ColumnSource* source : sources_) first = std::min(first, source->GetColumn());
  return first;
}

int32_t TableLink::LastColumn() const {
  int32_t last = 0;
  for (ColumnSource* source : sources_) last = std::max(last, source->GetColumn());
  return last;
}

// The order matters: registering may drop the table to 0 or ask for a recount, the watch has to
// follow the table that results, and the count comes last.
void TableLink::Update(SheetArea& area) {
  if (fieldsChanged_ != 0) {
    if (GetTable() != 0) {
      expressionCount_ = 0;
      request_.Reset(GetTable());
      // Registration starts from an empty request each time, so indexes are given out anew. The
      // loop runs over a copy and does not depend on the list staying unchanged meanwhile.
      for (ColumnSource* source : std::vector<ColumnSource*>(sources_)) source->Register(*this);
      if (request_.GetCount() == 0 && expressionCount_ == 0) {
        // No source wants a field or an expression, so the table is given up, and the watch below
        // ends with it.
        request_.Reset(0);
      } else {
        recount_ = 1;
      }
    }
    fieldsChanged_ = 0;
  }
  watcher_.SetTable(area, GetTable());
  if (recount_ != 0) {
    if (GetTable() != 0) {
      rowCount_ = VHostBridge::CountSelectedRecords(GetTable());
      // Cached blocks hold values by record number, and those numbers may mean other records after
      // a recount.
      DeleteBlocks();
    } else {
      rowCount_ = 0;
      // Without a table the first source with a count other than 0 decides: counts of 0, 7 and 9
      // give 7 rows.
      for (ColumnSource* source : sources_) {
        const int32_t count = source->GetCount();
        if (count != 0) {
          rowCount_ = count;
          break;
        }
      }
    }
    recount_ = 0;
  }
}

// Ending the watch needs the area, so it is done here, while the destructor drops just the blocks.
void TableLink::Release(SheetArea& area) {
  watcher_.SetTable(area, 0);
  DeleteBlocks();
}

void TableLink::DeleteBlocks() { blocks_.RemoveAll(false); }

// --- Blocks ----------------------------------------------------------------------------------

RowBlock* TableLink::CachedBlockCovering(int32_t record) {
  RowBlock* found = nullptr;
  blocks_.ForEach([&](VStreamable* item) {
    auto* block = static_cast<RowBlock*>(item);
    // The loop has no early exit, so the null test keeps the first match.
    if (found == nullptr && block->Covers(record)) found = block;
  });
  return found;
}

// The largest integer means that no cached block starts later, and the caller then limits the gap
// by its own last record.
int32_t TableLink::NextCachedStart(int32_t record) {
  int32_t next = std::numeric_limits<int32_t>::max();
  blocks_.ForEach([&](VStreamable* item) {
    auto* block = static_cast<RowBlock*>(item);
    if (block->recordCount > 0 && block->firstRecord > record) next = std::min(next, block->firstRecord);
  });
  return next;
}

// The block returned belongs either to the cache or to temporary, so the caller has to keep
// temporary alive while it uses the block. Without a pane row the block covers one record, or the
// whole table for record 0.
RowBlock* TableLink::GetRowBlock(SheetArea& area, VPane* pane, int32_t record,
                                 std::unique_ptr<RowBlock>& temporary) {
  // Frees what an earlier call left here, so elements obtained with the same temporary are no
  // longer valid.
  temporary.reset();
  const int32_t paneRow = pane != nullptr ? PaneRowOf(area, pane) : 0;
  if (paneRow != 0) {
    if (auto* cached = static_cast<RowBlock*>(blocks_.Get(paneRow))) {
      if (cached->Covers(record)) return cached;
      // With one block cached, the one just tested was the only candidate. A pane row without a
      // block skips this search and fills its own.
      if (blocks_.Count() >= 2) {
        if (RowBlock* other = CachedBlockCovering(record)) return other;
      }
    }
  }

  int64_t first = record;
  int64_t last = record;
  if (paneRow != 0) {
    // The records the pane row shows, never beyond the link's own.
    const int32_t topRow = area.FirstVisibleRow(paneRow);
    const int32_t bottomRow = area.LastVisibleRow(paneRow);
    // With the first linked row at 3, a top row of 10 is record 8. Rows above the link would give
    // numbers below 1, hence the lower bound.
    first = std::max<int64_t>(int64_t{topRow} - firstRow_ + 1, 1);
    // A bottom row of 0 means no limit from the pane, so the block runs to the last record.
    last = bottomRow != 0 ? int64_t{bottomRow} - firstRow_ + 1 : int64_t{rowCount_};
    last = std::min<int64_t>(last, rowCount_);
  } else if (record == 0) {
    first = 1;
    last = rowCount_;
  }

  auto block = std::make_unique<RowBlock>();
  // Filled while the pane row's former block is still cached, so after a small scroll the records
  // in both ranges are copied and just the new ones are fetched.
  const bool filled = FillBlock(area, *block, static_cast<int32_t>(first), Saturated(last));
  if (paneRow == 0) {
    if (!filled) return nullptr;
    temporary = std::move(block);
    return temporary.get();
  }
  // The pane row's former block goes, also when the fetch failed.
  blocks_.Remove(paneRow, false);
  if (!filled) return nullptr;
  RowBlock* stored = block.release();
  blocks_.Set(stored, paneRow);
  // Whether the cache accepted the block is learned by reading the slot back.
  if (blocks_.Get(paneRow) != stored) {
    // The cache could not take it: it lives as long as the caller's use.
    temporary.reset(stored);
  }
  return stored;
}

// Each round handles one stretch, cached or not. For records 1 to 30 with 11 to 20 cached, it
// fetches 1 to 10, copies 11 to 20 at offset 10, and fetches 21 to 30 at offset 20.
bool TableLink::FillBlock(SheetArea& area, RowBlock& block, int32_t firstRecord, int32_t lastRecord) {
  // An empty range counts as success and leaves the block untouched, which happens when the pane
  // shows none of the link's records.
  if (firstRecord > lastRecord) return true;
  const int32_t count = lastRecord - firstRecord + 1;
  const int32_t fields = request_.GetCount();
  const int32_t expressions = expressionCount_;
  BlockBuilder fieldColumns(fields);
  BlockBuilder expressionColumns(expressions);

  int32_t at = firstRecord;
  while (at <= lastRecord) {
    const int32_t offset = at - firstRecord;
    if (RowBlock* cached = CachedBlockCovering(at)) {
      const int64_t end = std::min<int64_t>(lastRecord, int64_t{cached->firstRecord} + cached->recordCount - 1);
      const auto taken = static_cast<int32_t>(end - at + 1);
      // The place inside the cached block: record 15 of a block starting at 11 is its element 5.
      const int32_t from = at - cached->firstRecord + 1;
      fieldColumns.Append(cached->fieldResults, from, taken, offset);
      expressionColumns.Append(cached->expressionResults, from, taken, offset);
      at = static_cast<int32_t>(std::min<int64_t>(end + 1, std::numeric_limits<int32_t>::max()));
      if (end == lastRecord) break;
      continue;
    }
    const int64_t next = NextCachedStart(at);
    const int64_t end = std::min<int64_t>(lastRecord, next - 1);
    const auto gap = static_cast<int32_t>(end - at + 1);
    if (fields > 0) {
      const VMemoryHandle results = request_.Send(at, gap);
      // The block has not been written to yet, so a failed fetch leaves no half-filled block
      // behind.
      if (!results) return false;
      fieldColumns.Append(results, 1, gap, offset);
      VFieldListRequest::FreeResults(results);
    }
    if (expressions != 0) {
      // One handle starts at 0 and is passed to the sources in turn, so their expression columns
      // gather in the same results.
      VMemoryHandle results = 0;
      for (ColumnSource* source : std::vector<ColumnSource*>(sources_)) {
        source->Evaluate(area, results, at, gap);
      }
      expressionColumns.Append(results, 1, gap, offset);
      VFieldListRequest::FreeResults(results);
    }
    // Leaving before the next start is computed keeps end + 1 from overflowing when the last
    // record is the largest integer.
    if (end == lastRecord) break;
    at = static_cast<int32_t>(end + 1);
  }
  block.firstRecord = firstRecord;
  block.recordCount = count;
  block.fieldResults = fieldColumns.Emit(count);
  block.expressionResults = expressionColumns.Emit(count);
  return true;
}

namespace {

// The column's array in the results, described for the record of the
// block; false when the block holds no such column or not the record.
bool ElementOf(const RowBlock& block, VMemoryHandle results, int32_t record, int32_t columnIndex,
               LinkElement& out) {
  out = LinkElement{};
  // Record 0 asks for the column as a whole, so it passes without the test and gets index 0 below.
  if (record != 0 && !block.Covers(record)) return false;
  int16_t kind = 0;
  uint8_t array[Host::kArrayRecordSize];
  VFieldListRequest::GetResult(results, columnIndex, &kind, array);
  if (kind == 0) return false;
  out.kind = kind;
  out.count = Host::GetI32(array, Host::kLastElement);
  // The handle still belongs to the block, so the element is usable no longer than the block is.
  out.data = Host::GetU32(array, Host::kArrayHandle);
  out.index = record == 0 ? 0 : record - block.firstRecord + 1;
  if (kind == kHostFixedTextArrayKind) {
    LockedHostHandle elements(out.data);
    out.elementLength = Host::FixedTextWidth(elements.Data(), elements.Size());
  }
  return true;
}

}  // namespace

// The element points into the block, so when temporary is filled it has to outlive the use of out.
bool TableLink::GetFieldElement(SheetArea& area, VPane* pane, int32_t record, int32_t columnIndex,
                                LinkElement& out, std::unique_ptr<RowBlock>& temporary) {
  out = LinkElement{};
  RowBlock* block = GetRowBlock(area, pane, record, temporary);
  return block != nullptr && ElementOf(*block, block->fieldResults, record, columnIndex, out);
}

bool TableLink::GetExpressionElement(SheetArea& area, VPane* pane, int32_t record,
                                     int32_t columnIndex, LinkElement& out,
                                     std::unique_ptr<RowBlock>& temporary) {
  out = LinkElement{};
  RowBlock* block = GetRowBlock(area, pane, record, temporary);
  return block != nullptr && ElementOf(*block, block->expressionResults, record, columnIndex, out);
}

// A record in no cached block needs nothing here, since its value will come with the next fetch.
void TableLink::UpdateCachedElement(int32_t record, int32_t columnIndex, VValue& value, bool time) {
  RowBlock* block = CachedBlockCovering(record);
  if (block == nullptr) return;
  int16_t kind = 0;
  uint8_t array[Host::kArrayRecordSize];
  VFieldListRequest::GetResult(block->fieldResults, columnIndex, &kind, array);
  // The record carries the kind too: the bridge writes by it.
  VHostBridge::SetArrayElementFromValue(array, record - block->firstRecord + 1, value, time);
}

// --- Columns ---------------------------------------------------------------------------------

void TableLink::ShiftColumns(int32_t first, int32_t count) {
  for (ColumnSource* source : sources_) {
    // Inserting 3 columns at 2 moves a source from column 5 to 8, while one in column 1 stays.
    if (source->GetColumn() >= first) source->SetColumn(Saturated(int64_t{source->GetColumn()} + count));
  }
}

void TableLink::RemoveColumns(SheetArea& area, int32_t first, int32_t count, bool shift) {
  if (count < 1) return;
  const int64_t last = int64_t{first} + count - 1;
  // Detaching takes sources out of the list, so the loop runs over a copy.
  for (ColumnSource* source : std::vector<ColumnSource*>(sources_)) {
    const int32_t column = source->GetColumn();
    if (column < first || column > last) continue;
    // Asked before the detach, because afterwards the link has given up its ownership and the
    // answer would always be no.
    const bool owned = std::any_of(readSources_.begin(), readSources_.end(),
                                   [&](const std::unique_ptr<ColumnSource>& read) { return read.get() == source; });
    // The area's own steps for a source that leaves: the watch stops, the
    // lists let it go (a source read here is handed over with it).
    area.DetachColumnSource(*source);
    auto* item = dynamic_cast<ColumnInfo*>(area.GetColumnItem(column));
    if (item != nullptr && item->LinkSource() == source) {
      // The column's item lets go of a source it holds. A source that was read here and has no
      // such item would have no owner left, so the branch below deletes it.
      item->SetLinkSource(nullptr, true);
    } else if (owned) {
      delete source;
    }
    area.CompactColumn(column);
  }
  if (!shift) return;
  for (ColumnSource* source : sources_) {
    // Removing columns 2 to 4 moves a source from column 6 to 3.
    if (source->GetColumn() > last) source->SetColumn(Saturated(int64_t{source->GetColumn()} - count));
  }
}

// --- The record ------------------------------------------------------------------------------

int32_t TableLink::Write(VStream& stream) {
  // The fields go out in the order in which Read takes them, so both have to change together.
  stream.PutShort(kLinkVersion);
  stream.PutLong(firstRow_);
  stream.PutLong(rowCount_);
  // The 16-bit table, sign-extended.
  stream.PutLong(int32_t{GetTable()});
  stream.PutLong(SourceCount());
  for (ColumnSource* source : sources_) {
    if (stream.GetStatus() != kStreamOK) break;
    source->WriteRecord(stream);
  }
  return stream.GetStatus();
}

int32_t TableLink::Read(VStream& stream) {
  const int16_t version = stream.GetShort();
  if (stream.GetStatus() != kStreamOK) return stream.GetStatus();
  if (version > kLinkVersion) throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  const int32_t firstRow = stream.GetLong();
  const int32_t rowCount = stream.GetLong();
  const auto table = static_cast<int16_t>(stream.GetLong());
  // The link's own fields are set after this test, so a stream that ends early leaves them as they
  // were.
  if (stream.GetStatus() != kStreamOK) return stream.GetStatus();
  firstRow_ = firstRow;
  rowCount_ = rowCount;
  // A new table asks for a recount, so the row count just read holds until the next Update.
  SetTable(table);
  VCountedRead records(stream, stream.GetLong(), kSmallestSourceRecord);
  for (int32_t i = 0; records.More(i); ++i) {
    const int32_t tag = stream.GetLong();
    if (stream.GetStatus() != kStreamOK) break;
    std::unique_ptr<ColumnSource> source(ColumnSource::ReadRecord(stream, tag));
    if (!source) {
      if (stream.GetStatus() != kStreamOK) break;
      // A null source on a healthy stream means a tag nobody knows; its length is unknown too, so
      // the records after it cannot be found.
      throw LumoLanguageErrorKind{LumoLanguageErrorKind::kUnknownTag};
    }
    // A record that was cut short is freed with the local pointer and does not enter the lists.
    if (stream.GetStatus() != kStreamOK) break;
    AddSource(source.get());
    readSources_.push_back(std::move(source));
  }
  records.Finish();
  return stream.GetStatus();
}

// Hands over the sources read from the stream, in list order. They leave the link's list as well,
// so the new owner has to add them again; sources added by others stay.
std::vector<std::unique_ptr<ColumnSource>> TableLink::TakeSources() {
  std::vector<std::unique_ptr<ColumnSource>> taken;
  for (ColumnSource* source : std::vector<ColumnSource*>(sources_)) {
    auto owned = std::find_if(readSources_.begin(), readSources_.end(),
                              [&](const std::unique_ptr<ColumnSource>& read) { return read.get() == source; });
    if (owned == readSources_.end()) continue;
    taken.push_back(std::move(*owned));
    readSources_.erase(owned);
    sources_.erase(std::find(sources_.begin(), sources_.end(), source));
  }
  return taken;
}

// --- The selection watch ---------------------------------------------------------------------

void TableSelectionWatcher::SetTable(SheetArea& area, int16_t table) {
  if (table == table_) return;
  // The old watch ends while its id is still known, before the new table replaces the old one.
  if (watchId_ != 0) {
    StopWatching(watchId_);
    area.RemoveWatchedReference(this);
    watchId_ = 0;
  }
  // Set before StartWatching, which passes this member on to the bridge.
  table_ = table;
  if (table == 0) return;
  watchId_ = area.GetWatchId();
  StartWatching(watchId_, VHostWatchOwner::GetCallBackToken());
  area.AddWatchedReference(this);
}

void TableSelectionWatcher::OnHostChange(CellArea& area) {
  // The change just marks the count as stale; counting and dropping the blocks wait for the next
  // Update.
  link_.SetRecount();
  if (auto* sheet = dynamic_cast<SheetArea*>(&area)) {
    sheet->NotifyLinkedColumnsChanged(link_.FirstColumn(), link_.LastColumn());
  }
}

void TableSelectionWatcher::StartWatching(uint32_t watchId, uint32_t callBack) {
  VHostBridge::WatchWithCallback(watchId, GetWatchToken(), VHostBridge::GetCurrentProcess(), callBack,
                                 table_);
}

void TableSelectionWatcher::StopWatching(uint32_t watchId) {
  // The id and token are the pair given when the watch began, which is how the bridge finds it.
  VHostBridge::StopWatching(watchId, GetWatchToken());
}
