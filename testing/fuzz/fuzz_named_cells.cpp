// The named-cell table in its stream form (version, count, then each
// entry's column, row and name in the string's own form). The bytes after
// the table drive what an area does with its names: bands of columns and
// rows inserted and deleted, cells cleared, names looked up both ways. The
// table written must read back whole. While the names order totally and no
// two compare equal, every name the table holds must be found by that name,
// and the table read back must write the same bytes again.
//
// Input: a setup byte (bits 0-1 the byte order, bit 2 one-byte characters),
// then the stream: the table, then operations of a code byte and its
// numbers.
#include <cstddef>
#include <cstdint>

#include "cells/NamedCellTable.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_named_cells";

constexpr uint8_t kOneByteCharacters = 0x04;
constexpr int32_t kMostOperations = 16;

enum Operation : uint8_t {
  kInsertColumns,
  kInsertRows,
  kDeleteColumns,
  kDeleteRows,
  kRemoveCell,
  kNameOf,
  kNameAt,
  kExport,
  kOperationCount,
};

/// Reads the table; false when its version is refused.
bool ReadTable(NamedCellTable& table, VStream& in) {
  try {
    table.Read(in);
  } catch (const LumoLanguageErrorKind&) {
    return false;
  }
  return true;
}

// Codes up to this one compare by their weights alone; the system orders
// the others, and between the two kinds the order need not be transitive
// (T before [ by weight, [ before a fullwidth s, and that s before T), so
// a table holding both kinds can lose a name to its own bisection.
constexpr char16_t kLastWeightedCode = 192;

/// Every name compares by weights alone, which order them totally.
bool OrderedByWeights(NamedCellTable& table) {
  for (int32_t position = 1; position <= table.Count(); ++position) {
    VUniHandleString& name = table.GetAt(position)->Name();
    for (int32_t index = 1; index <= name.GetLength(); ++index) {
      if (name.GetCharAt(index) > kLastWeightedCode) return false;
    }
  }
  return true;
}

/// Every name finds a cell, the cell of an entry of that name.
void CheckNamesFound(NamedCellTable& table) {
  if (!OrderedByWeights(table)) return;
  for (int32_t position = 1; position <= table.Count(); ++position) {
    VUniHandleString name;
    table.NameAt(position, name);
    int32_t column = 0;
    int32_t row = 0;
    fuzzing::CheckRoundTrip(table.Find(name, &column, &row), kTarget,
                            "a name the table holds is not found");
  }
}

/// Reading puts a name before an equal one, so equal names turn their
/// order at every reading.
bool NamesApart(NamedCellTable& table) {
  for (int32_t position = 2; position <= table.Count(); ++position) {
    if (table.Compare(table.GetAt(position - 1), table.GetAt(position)) == 0) return false;
  }
  return true;
}

void CheckRoundTrip(NamedCellTable& table, int16_t order, int16_t charSize) {
  const fuzzing::Bytes written =
      fuzzing::CellWritten(order, [&](VStream& out) { table.Write(out); }, charSize);
  fuzzing::CellReading reading(written, order, charSize);
  NamedCellTable again;
  const bool read = ReadTable(again, reading.stream());
  fuzzing::CheckRoundTrip(read && reading.stream().GetStatus() == kStreamOK &&
                              again.Count() == table.Count(),
                          kTarget, "a table written does not read back whole");
  if (OrderedByWeights(table) && NamesApart(table)) {
    fuzzing::CheckRoundTrip(
        fuzzing::CellWritten(order, [&](VStream& out) { again.Write(out); }, charSize) == written,
        kTarget, "a table read back writes other bytes");
  }
  again.RemoveAll(false);
}

void Run(NamedCellTable& table, fuzzing::CellOperations& operations) {
  uint8_t code = 0;
  for (int32_t done = 0; done < kMostOperations && operations.Next(code); ++done) {
    int32_t position = 0;
    int32_t count = 0;
    switch (static_cast<Operation>(code % kOperationCount)) {
      case kInsertColumns:
        operations.Band(position, count);
        table.InsertColumns(position, count);
        break;
      case kInsertRows:
        operations.Band(position, count);
        table.InsertRows(position, count);
        break;
      case kDeleteColumns:
        operations.Band(position, count);
        table.DeleteColumns(position, count);
        break;
      case kDeleteRows:
        operations.Band(position, count);
        table.DeleteRows(position, count);
        break;
      case kRemoveCell:
      case kNameOf: {
        // A cell of the table's own when it has one, so the two find names.
        int32_t column = operations.Coordinate();
        int32_t row = operations.Coordinate();
        if (table.Count() > 0) {
          NamedCell* named = table.GetAt(1 + (column - 1) % table.Count());
          column = named->Column();
          row = named->Row();
        }
        VUniHandleString name;
        if (code % kOperationCount == kNameOf) {
          table.NameOf(column, row, name);
        } else {
          table.RemoveCell(column, row);
        }
        break;
      }
      case kNameAt: {
        VUniHandleString name;
        table.NameAt(operations.Coordinate() % (table.Count() + 2), name);
        break;
      }
      case kExport: {
        VTextArray names;
        VLongArray columns;
        VLongArray rows;
        table.ExportNames(names, columns, rows);
        break;
      }
      case kOperationCount:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const int16_t order = fuzzing::CellOrderOf(setup);
  const int16_t charSize = (setup & kOneByteCharacters) ? 1 : 2;
  const fuzzing::Bytes bytes = input.TakeRest();
  fuzzing::CellReading reading(bytes, order, charSize);

  NamedCellTable table;
  if (ReadTable(table, reading.stream())) {
    CheckNamesFound(table);
    CheckRoundTrip(table, order, charSize);
    fuzzing::CellOperations operations(reading.stream());
    Run(table, operations);
    CheckNamesFound(table);
    CheckRoundTrip(table, order, charSize);
  }
  // The table frees its storage only: its owner deletes the entries.
  table.RemoveAll(false);
  return 0;
}
