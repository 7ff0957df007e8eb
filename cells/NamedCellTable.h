#pragma once

#include <cstdint>

#include "cells/NamedCell.h"
#include "foundation/collections/VSortedValueList.h"

class VStream;
class VString;
class VValueArray;

/// The names of an area's cells, sorted by name (case-blind, a trailing
/// "@" an ordinary character). Several names may name one cell; the table
/// does not keep names unique, the area does before adding.
///
/// Every insertion puts the entry in name order, in front of an entry of
/// equal name. The table owns its entries: removing one without keeping it
/// deletes it. Destroying the table frees its storage only, so an owner
/// empties it with RemoveAll(false) first when the entries are to go. A copy
/// shares the entries of the original; only one of the two may delete them.
///
/// Stream form, in the stream's byte order: 16-bit version 2, 32-bit count,
/// then the entries (see NamedCell).
class NamedCellTable : public VSortedValueList<NamedCell*> {
 public:
  enum : int16_t { kStreamVersion = 2 };

  NamedCellTable() = default;
  NamedCellTable(const NamedCellTable& other) = default;
  NamedCellTable& operator=(const NamedCellTable& other) = default;
  ~NamedCellTable() override = default;

  /// The stored entry's name against the other's.
  int32_t Compare(NamedCell* const& element, NamedCell* const& item) override;
  /// Entries have no key of their own: never comparable.
  int32_t CompareKey(NamedCell* const& element, NamedCell* const& key) override;
  void DisposeItem(NamedCell*& item) override;

  /// Fills column and row from the entry of that name.
  bool Find(VString& name, int32_t* column, int32_t* row);
  /// The first name, in name order, of the cell; empty and false when the
  /// cell has none.
  bool NameOf(int32_t column, int32_t row, VString& name);
  /// The name at a 1-based position; empty and false outside 1..Count.
  bool NameAt(int32_t position, VString& name);
  /// Resizes the three arrays to Count and fills element i with the name,
  /// column and row of entry i.
  void ExportNames(VValueArray& names, VValueArray& columns, VValueArray& rows);
  /// Removes and deletes every entry naming the cell.
  void RemoveCell(int32_t column, int32_t row);
  /// Deletes the entries, then holds a new copy of each of the other
  /// table's, in its order, with its settings.
  void CopyFrom(NamedCellTable& other);

  void InsertColumns(int32_t first, int32_t count);
  void InsertRows(int32_t first, int32_t count);
  /// Names in the deleted band are deleted; names after it follow their
  /// cells.
  void DeleteColumns(int32_t first, int32_t count);
  void DeleteRows(int32_t first, int32_t count);

  void Write(VStream& stream);
  /// Empties the table, then reads it. Versions 0 to 2 read alike; a newer
  /// one throws LumoLanguageErrorKind 24 before anything else is read. A
  /// count the bytes left cannot hold keeps the whole entries there are and
  /// ends the stream with kStreamEndOfData.
  void Read(VStream& stream);

 private:
  enum class Axis { kColumns, kRows };

  void InsertBand(Axis axis, int32_t first, int32_t count);
  void DeleteBand(Axis axis, int32_t first, int32_t count);
};
