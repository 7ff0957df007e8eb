/*
 * Keeps the names given to cells as a list of entries it owns, with positions counted from 1.
 * Lookup by name goes through the list's comparison, while lookup by cell walks the entries, since
 * their order says nothing about coordinates. Inserting or deleting columns and rows moves or
 * removes entries without touching their names, so their order by name still holds. Write and Read
 * use the same sequence of version, count and entries.
 */
#include "cells/NamedCellTable.h"

#include <algorithm>

#include "foundation/arrays/VValueArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/VValue.h"

namespace {

// Shifted coordinates from a damaged document stay within 32 bits.
int32_t Clamped(int64_t value) {
  // The clamp has to come before the cast, which would otherwise wrap a large sum to the opposite
  // end.
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t NamedCellTable::Compare(NamedCell* const& element, NamedCell* const& item) {
  return element->Name().Compare(item->Name(), kCompareLiteral);
}

int32_t NamedCellTable::CompareKey(NamedCell* const&, NamedCell* const&) { return kNotComparable; }

void NamedCellTable::DisposeItem(NamedCell*& item) {
  delete item;
  item = nullptr;
}

bool NamedCellTable::Find(VString& name, int32_t* column, int32_t* row) {
  // The probe's coordinates do not matter, because Compare looks at names alone. When nothing is
  // found, column and row keep what the caller had in them.
  NamedCell probe(0, 0, name);
  NamedCell* const sought = &probe;
  const int32_t position = IndexOf(sought);
  if (position == 0) return false;
  NamedCell* found = GetAt(position);
  *column = found->Column();
  *row = found->Row();
  return true;
}

// A cell may have several names; the first in list order is answered. The name comes back empty
// when there is none.
bool NamedCellTable::NameOf(int32_t column, int32_t row, VString& name) {
  name.Clear();
  for (int32_t i = 1; i <= Count(); ++i) {
    NamedCell* cell = GetAt(i);
    if (cell->Column() != column || cell->Row() != row) continue;
    name.Assign(cell->Name());
    return true;
  }
  return false;
}

bool NamedCellTable::NameAt(int32_t position, VString& name) {
  name.Clear();
  if (position < 1 || position > Count()) return false;
  name.Assign(GetAt(position)->Name());
  return true;
}

void NamedCellTable::ExportNames(VValueArray& names, VValueArray& columns, VValueArray& rows) {
  const int32_t count = Count();
  names.SetCount(count, true);
  columns.SetCount(count, true);
  rows.SetCount(count, true);
  // Element i of the three arrays describes the same entry, so they must be filled and kept in
  // step.
  for (int32_t i = 1; i <= count; ++i) {
    NamedCell* cell = GetAt(i);
    names.SetFromString(cell->Name(), i);
    columns.SetLong(cell->Column(), i);
    rows.SetLong(cell->Row(), i);
  }
}

void NamedCellTable::RemoveCell(int32_t column, int32_t row) {
  int32_t i = 1;
  while (i <= Count()) {
    NamedCell* cell = GetAt(i);
    if (cell->Column() == column && cell->Row() == row) {
      // The next entry slides into position i, so the index stays; stepping on would skip a second
      // name of the same cell.
      RemoveAt(i, false);
      continue;
    }
    ++i;
  }
}

void NamedCellTable::CopyFrom(NamedCellTable& other) {
  if (this == &other) return;
  RemoveAll(false);
  // The duplicated handle keeps the other's order, equal names included;
  // its entries are then replaced by copies in place, past the sorting.
  *this = other;
  // Until its copy takes the position, each entry still belongs to the other table as well and
  // must not be disposed of here.
  for (int32_t i = 1; i <= Count(); ++i) {
    NamedCell* entry = GetAt(i);
    VValueList<NamedCell*>::SetAt(new NamedCell(entry->Column(), entry->Row(), entry->Name()), i);
  }
}

namespace {

int32_t CoordinateOf(NamedCell* cell, bool columns) {
  return columns ? cell->Column() : cell->Row();
}

void SetCoordinate(NamedCell* cell, bool columns, int32_t value) {
  if (columns) {
    cell->SetColumn(value);
  } else {
    cell->SetRow(value);
  }
}

}  // namespace

void NamedCellTable::InsertBand(Axis axis, int32_t first, int32_t count) {
  const bool columns = axis == Axis::kColumns;
  for (int32_t i = 1; i <= Count(); ++i) {
    NamedCell* cell = GetAt(i);
    const int32_t at = CoordinateOf(cell, columns);
    // The sum is made in 64 bits so that it cannot overflow. With first 3 and count 2, column 3
    // becomes 5 and column 2 stays.
    if (at >= first) SetCoordinate(cell, columns, Clamped(int64_t{at} + count));
  }
}

// An entry removed from the band leaves the scan at its position rather than
// starting it again: an entry already moved left may now lie in the band,
// and its name must stay with its cell.
void NamedCellTable::DeleteBand(Axis axis, int32_t first, int32_t count) {
  const bool columns = axis == Axis::kColumns;
  // This is the first coordinate behind the band. With first 3 and count 2 it is 5: columns 3 and
  // 4 lose their names, and column 5 becomes 3.
  const int64_t after = int64_t{first} + count;
  int32_t i = 1;
  while (i <= Count()) {
    NamedCell* cell = GetAt(i);
    const int32_t at = CoordinateOf(cell, columns);
    if (at >= after) {
      SetCoordinate(cell, columns, Clamped(at - int64_t{count}));
    } else if (at >= first) {
      RemoveAt(i, false);
      continue;
    }
    ++i;
  }
}

void NamedCellTable::InsertColumns(int32_t first, int32_t count) {
  InsertBand(Axis::kColumns, first, count);
}

void NamedCellTable::InsertRows(int32_t first, int32_t count) {
  InsertBand(Axis::kRows, first, count);
}

void NamedCellTable::DeleteColumns(int32_t first, int32_t count) {
  DeleteBand(Axis::kColumns, first, count);
}

void NamedCellTable::DeleteRows(int32_t first, int32_t count) {
  DeleteBand(Axis::kRows, first, count);
}

void NamedCellTable::Write(VStream& stream) {
  stream.PutShort(kStreamVersion);
  stream.PutLong(Count());
  for (int32_t i = 1; i <= Count(); ++i) GetAt(i)->Write(stream);
}

void NamedCellTable::Read(VStream& stream) {
  // The old entries go before the version is checked, so a refused stream leaves the table empty.
  RemoveAll(false);
  const int16_t version = stream.GetShort();
  // Only newer versions are refused; an older number is read in the present layout.
  if (version > kStreamVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  VCountedRead entries(stream, stream.GetLong(), NamedCell::kSmallestStreamSize);
  for (int32_t i = 0; entries.More(i); ++i) {
    auto* cell = new NamedCell(stream);
    // A cut entry is not kept, nor one the table has no room for.
    if (stream.GetStatus() != kStreamOK) {
      delete cell;
      // Entries read before the cut one stay in the table.
      break;
    }
    if (Append(cell) == 0) delete cell;
  }
  entries.Finish();
}
