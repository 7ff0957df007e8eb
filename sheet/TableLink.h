#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cells/HostWatcher.h"
#include "foundation/collections/VSparseArray.h"
#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"
#include "host/VFieldListRequest.h"

class ColumnSource;
class SheetArea;
class TableLink;
class VPane;
class VStream;
class VValue;

/// The values of a run of records of the link: the field results (one
/// column per pair of the link's request) and the expression results (one
/// column per expression index), each a results handle in the host's
/// array layout (VFieldListRequest). Element i of a column is the value of
/// record firstRecord + i - 1.
class RowBlock : public VStreamable {
 public:
  RowBlock() = default;
  /// Frees both results.
  ~RowBlock() override;
  RowBlock(const RowBlock&) = delete;
  RowBlock& operator=(const RowBlock&) = delete;

  /// The largest integer while the block is empty.
  int32_t firstRecord = INT32_MAX;
  int32_t recordCount = 0;
  VMemoryHandle fieldResults = 0;
  VMemoryHandle expressionResults = 0;

  bool Covers(int32_t record) const {
    return recordCount > 0 && record >= firstRecord &&
           static_cast<int64_t>(record) < static_cast<int64_t>(firstRecord) + recordCount;
  }
};

/// One column of a block, as the host lays arrays out: its host array kind,
/// its element count, the host's handle of its elements, and where the
/// asked record's element is (from 1; 0 when all records were asked).
/// Kind 0 when the block has no such column.
struct LinkElement {
  int16_t kind = 0;
  int32_t count = 0;
  VMemoryHandle data = 0;
  int32_t index = 0;
  /// The width word of a fixed-length string column (kind 21), as the
  /// host stores it: its texts hold at most width - 1 characters.
  int16_t elementLength = 0;
};

/// Watches the selection of the link's table for the area. A change sets
/// the link's recount flag and tells the area that the linked columns
/// changed.
class TableSelectionWatcher : public HostWatcher {
 public:
  explicit TableSelectionWatcher(TableLink& link) : link_(link) {}

  int16_t GetTable() const { return table_; }
  /// Watches the table's selection (host call 502) for the area instead of
  /// the one watched; 0 watches nothing.
  void SetTable(SheetArea& area, int16_t table);

  /// Sets the link's recount flag and tells the area that its linked
  /// columns changed.
  void OnHostChange(CellArea& area) override;
  void StartWatching(uint32_t watchId, uint32_t callBack) override;
  void StopWatching(uint32_t watchId) override;

 private:
  TableLink& link_;
  int16_t table_ = 0;
  /// The id the selection is watched with; 0 while nothing is watched.
  uint32_t watchId_ = 0;
};

/// Ties a band of rows of an area to a host table: from the first row on,
/// row r shows record r - first row + 1 of the table's current selection,
/// and the columns with a source take their values from it. The link lists
/// its sources (they belong to their columns), counts the records, fetches
/// the values of field and expression columns in blocks that cover what a
/// pane row shows, and watches the selection.
class TableLink : public VStreamable {
 public:
  /// The tag a document stores before a link.
  static constexpr uint32_t kDocumentTag = 0x44594E52;  // 'DYNR'

  explicit TableLink(int32_t firstRow);
  TableLink(const TableLink&) = delete;
  TableLink& operator=(const TableLink&) = delete;
  /// Frees the blocks and the sources read and not taken; the host is not
  /// told (Release does that first).
  ~TableLink() override;

  int32_t GetFirstRow() const { return firstRow_; }
  void SetFirstRow(int32_t row) { firstRow_ = row; }
  /// The number of records shown, as last counted.
  int32_t GetRowCount() const { return rowCount_; }
  /// Sets the count until the next recount.
  void SetRowCount(int32_t count) { rowCount_ = count; }

  /// The host table (0 for none).
  int16_t GetTable() const;
  /// Another table resets the request and sets recount (and fields
  /// changed for a table other than 0).
  void SetTable(int16_t table);
  VFieldListRequest& GetRequest() { return request_; }
  int16_t GetExpressionCount() const { return expressionCount_; }
  /// Adds 1 to the expression count and answers it.
  int16_t NextExpressionIndex();
  void SetFieldsChanged() { fieldsChanged_ = 1; }
  void SetRecount() { recount_ = 1; }
  bool NeedsRecount() const { return recount_ != 0; }
  TableSelectionWatcher& GetSelectionWatcher() { return watcher_; }

  /// Appends the source (not owned); a field source sets fields changed,
  /// every one recount.
  void AddSource(ColumnSource* source);
  /// Takes it out of the list without deleting it; a source the link read
  /// and still owns becomes the caller's.
  void RemoveSource(ColumnSource* source);
  int32_t SourceCount() const { return static_cast<int32_t>(sources_.size()); }
  /// The source at index (from 1), or null.
  ColumnSource* GetSource(int32_t index) const;
  /// The first source of the column, or null.
  ColumnSource* FindSource(int32_t column) const;
  /// No source and an expression count of 0.
  bool IsEmpty() const;
  /// The smallest column of the sources, the largest integer without one;
  /// the largest, 0 without one.
  int32_t FirstColumn() const;
  int32_t LastColumn() const;

  /// Brings the request, the selection watch and the row count up to date.
  void Update(SheetArea& area);
  /// Stops watching the selection and drops every block.
  void Release(SheetArea& area);

  /// The block that holds the record, or null when the fetch failed. With
  /// a pane the pane row's cached block; without one a temporary block of
  /// the record (record 0: all records), handed to the caller in
  /// temporary.
  RowBlock* GetRowBlock(SheetArea& area, VPane* pane, int32_t record,
                        std::unique_ptr<RowBlock>& temporary);
  /// Column index (from 1) of the field (expression) results of the
  /// record's block; false when there is no block or no such column. The
  /// element stays valid while temporary and the cache are left alone.
  bool GetFieldElement(SheetArea& area, VPane* pane, int32_t record, int32_t columnIndex,
                       LinkElement& out, std::unique_ptr<RowBlock>& temporary);
  bool GetExpressionElement(SheetArea& area, VPane* pane, int32_t record, int32_t columnIndex,
                            LinkElement& out, std::unique_ptr<RowBlock>& temporary);
  /// Writes the value into the element of the first cached block that
  /// covers the record, converted to the column's kind.
  void UpdateCachedElement(int32_t record, int32_t columnIndex, VValue& value, bool time);

  /// Columns were inserted at first: the sources from first on move.
  void ShiftColumns(int32_t first, int32_t count);
  /// Columns first..first + count - 1 of the area whose link this is were
  /// deleted: their sources stop watching, leave the link and are deleted
  /// with their column items; with shift the sources right of them move
  /// left.
  void RemoveColumns(SheetArea& area, int32_t first, int32_t count, bool shift);

  /// The link's record: version, first row, row count, table, the sources'
  /// records. Read raises LumoLanguageErrorKind 24 for a newer version and
  /// 25 for a tag no source has; a cut record stops with the stream's
  /// status. Both answer 0 or the stream's status.
  int32_t Write(VStream& stream);
  int32_t Read(VStream& stream);
  /// The sources Read made belong to the link (freed with it, also when
  /// reading stopped half-way) until they are taken: they leave the list
  /// and become the caller's, in list order.
  std::vector<std::unique_ptr<ColumnSource>> TakeSources();

 private:
  class BlockBuilder;

  /// The block of the record's range filled from the cached blocks and the
  /// host; false when the host's field fetch failed.
  bool FillBlock(SheetArea& area, RowBlock& block, int32_t firstRecord, int32_t lastRecord);
  /// The first cached block that covers the record, or null.
  RowBlock* CachedBlockCovering(int32_t record);
  /// The first record of the nearest cached block after the record; the
  /// largest integer without one.
  int32_t NextCachedStart(int32_t record);
  void DeleteBlocks();

  VFieldListRequest request_;
  int16_t expressionCount_ = 0;
  int32_t firstRow_;
  int32_t rowCount_ = 0;
  TableSelectionWatcher watcher_;
  std::vector<ColumnSource*> sources_;  // not owned
  /// Sources made by Read and not yet taken.
  std::vector<std::unique_ptr<ColumnSource>> readSources_;
  /// Blocks by the pane row number of the pane they were filled for.
  VSparseArray blocks_;
  uint8_t fieldsChanged_ = 0;
  uint8_t recount_ = 1;
};
