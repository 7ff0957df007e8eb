// The range attribute store in its stream form (version, count, then each
// entry's rectangle and attribute record without version). The bytes after
// the store drive what an area does with it: attributes applied to and
// cleared from rectangles, rectangles queried, bands inserted and deleted,
// entries removed, cells looked up. A lookup through the index must find the
// entry a scan in store order finds; applying and clearing must keep apart
// entries that were apart; the store written must read as one that writes
// the same bytes again.
//
// Input: a setup byte (bits 0-1 the byte order, bit 2 the store belongs to
// an area with a named style), then the stream: the store, then operations
// of a code byte and its numbers (Apply's attributes as a record).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cells/CellAreaTestSupport.h"
#include "cells/CellAttributes.h"
#include "cells/RangeAttributeStore.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VUniStr.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_range_attributes";

constexpr uint8_t kOwned = 0x04;
constexpr int32_t kMostOperations = 16;
// The operation code's high bit picks the reference: the first entry's
// attributes instead of the area's defaults.
constexpr uint8_t kFirstEntryReference = 0x80;

enum Operation : uint8_t {
  kLookup,
  kApply,
  kClear,
  kQuery,
  kInsertColumns,
  kInsertRows,
  kDeleteColumns,
  kDeleteRows,
  kRemove,
  kCopy,
  kOperationCount,
};

std::vector<RangeEntry> EntriesOf(RangeAttributeStore& store) {
  std::vector<RangeEntry> entries;
  for (int32_t i = 1; i <= store.Count(); ++i) entries.push_back(store.GetAt(i));
  return entries;
}

/// Two entries hold a cell of the grid in common. A damaged document's
/// rectangle may reach below the first cell or be turned inside out; only
/// the grid's cells count.
bool ShareACell(const CellRect& a, const CellRect& b) {
  return std::max({a.firstColumn, b.firstColumn, 1}) <= std::min(a.lastColumn, b.lastColumn) &&
         std::max({a.firstRow, b.firstRow, 1}) <= std::min(a.lastRow, b.lastRow);
}

bool Overlapping(RangeAttributeStore& store) {
  const std::vector<RangeEntry> entries = EntriesOf(store);
  for (size_t i = 0; i < entries.size(); ++i) {
    for (size_t j = i + 1; j < entries.size(); ++j) {
      if (ShareACell(entries[i].rect, entries[j].rect)) return true;
    }
  }
  return false;
}

/// The entry a lookup answers, as a copy; false when none.
bool Found(RangeAttributeStore& store, int32_t column, int32_t row, RangeEntry& entry) {
  const RangeEntry* found = store.Lookup(column, row);
  if (found == nullptr) return false;
  entry = *found;
  store.UnlockEntries();
  return true;
}

void CheckLookup(RangeAttributeStore& store, int32_t column, int32_t row) {
  RangeEntry scanned{};
  RangeEntry indexed{};
  if (store.HasIndex()) {
    Found(store, column, row, indexed);
    return;
  }
  const bool byScan = Found(store, column, row, scanned);
  store.BuildIndex();
  const bool byIndex = Found(store, column, row, indexed);
  fuzzing::CheckRoundTrip(byScan == byIndex && (!byScan || (scanned.rect == indexed.rect &&
                                                            scanned.attributes.Equals(indexed.attributes))),
                          kTarget, "the index and a scan find different entries");
}

fuzzing::Bytes Written(RangeAttributeStore& store, int16_t order) {
  return fuzzing::CellWritten(order, [&](VStream& out) { store.Write(out); });
}

void CheckRoundTrip(RangeAttributeStore& store, int16_t order) {
  const fuzzing::Bytes written = Written(store, order);
  fuzzing::CellReading reading(written, order);
  RangeAttributeStore again;
  again.Read(reading.stream());
  fuzzing::CheckRoundTrip(reading.stream().GetStatus() == kStreamOK && again.Count() == store.Count() &&
                              Written(again, order) == written,
                          kTarget, "a store read back writes other bytes");
}

/// Changes that keep entries apart when they were apart.
template <typename Change>
void KeepingApart(RangeAttributeStore& store, Change change) {
  const bool before = Overlapping(store);
  change();
  fuzzing::CheckRoundTrip(before || !Overlapping(store), kTarget,
                          "entries that were apart overlap after a change");
}

void Run(RangeAttributeStore& store, cell_area_test::TestCellArea& area,
         fuzzing::CellOperations& operations) {
  uint8_t code = 0;
  for (int32_t done = 0; done < kMostOperations && operations.Next(code); ++done) {
    CellAttributes reference = area.GetDefaultAttributes();
    if ((code & kFirstEntryReference) && store.Count() > 0) reference = store.GetAt(1).attributes;
    int32_t position = 0;
    int32_t count = 0;
    switch (static_cast<Operation>(code % kOperationCount)) {
      case kLookup: {
        const int32_t column = operations.Coordinate();
        CheckLookup(store, column, operations.Coordinate());
        break;
      }
      case kApply: {
        const CellRect rect = operations.Rect();
        CellAttributes attributes;
        attributes.Read(operations.stream(), false);
        KeepingApart(store, [&] { store.Apply(reference, rect, attributes); });
        break;
      }
      case kClear: {
        const CellRect rect = operations.Rect();
        const auto mask = static_cast<uint16_t>(operations.stream().GetShort());
        KeepingApart(store, [&] { store.ClearFields(reference, rect, mask); });
        break;
      }
      case kQuery: {
        CellAttributes accumulated;
        bool first = true;
        store.Query(area, operations.Rect(), accumulated, first, (code & 1) != 0);
        break;
      }
      case kInsertColumns:
        operations.Band(position, count);
        store.InsertColumns(position, count);
        break;
      case kInsertRows:
        operations.Band(position, count);
        store.InsertRows(position, count);
        break;
      case kDeleteColumns:
        operations.Band(position, count);
        store.DeleteColumns(position, count);
        break;
      case kDeleteRows:
        operations.Band(position, count);
        store.DeleteRows(position, count);
        break;
      case kRemove:
        store.RemoveAt(operations.Coordinate() % (store.Count() + 2));
        break;
      case kCopy: {
        RangeAttributeStore copy(&area);
        copy.CopyFrom(store);
        store.Clear();
        store.CopyFrom(copy);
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
  const fuzzing::Bytes bytes = input.TakeRest();
  fuzzing::CellReading reading(bytes, order);

  cell_area_test::TestCellArea area;
  VUniStr40 name;
  name.SetFromWinCString("Bold");
  CellAttributes bold;
  bold.face = CellAttributes::StyleToFace(CellAttributes::kStyleBold);
  area.GetStyleTable().SetAttributes(area.GetStyleTable().AddByName(name), bold);

  RangeAttributeStore store((setup & kOwned) ? &area : nullptr);
  try {
    store.Read(reading.stream());
  } catch (const LumoLanguageErrorKind&) {
    return 0;
  }
  CheckRoundTrip(store, order);
  fuzzing::CellOperations operations(reading.stream());
  Run(store, area, operations);
  CheckRoundTrip(store, order);
  return 0;
}
