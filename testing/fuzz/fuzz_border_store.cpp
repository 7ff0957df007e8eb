// The border store in its stream form (version, then the horizontal and the
// vertical segments, each a count and per segment its line's four bytes and
// its rectangle). Reading sets the segments one after another, so whatever
// the bytes hold, the store read keeps the segments of each direction apart
// and stores no kind 0. The bytes after the store drive what an area does
// with it: lines set on blocks and around rectangles, bands inserted and
// deleted, lines looked up and summarised over a selection, the extent in
// use. A lookup through the index must find the line a scan in array order
// finds; the store written must read as one that writes the same bytes.
//
// Input: a setup byte (bits 0-1 the byte order), then the stream: the
// store, then operations of a code byte and its numbers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cells/BorderStore.h"
#include "cells/CellAreaTestSupport.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "grid/VCellRange.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_border_store";

constexpr int32_t kMostOperations = 16;
// The area whose extent is asked without a range.
constexpr int32_t kAreaColumns = 256;
constexpr int32_t kAreaRows = 65536;

enum Operation : uint8_t {
  kLookup,
  kSetHorizontal,
  kSetVertical,
  kSetRect,
  kInsertColumns,
  kInsertRows,
  kDeleteColumns,
  kDeleteRows,
  kRangeBorders,
  kUsedExtent,
  kCopy,
  kOperationCount,
};

enum Direction : int32_t { kHorizontal, kVertical };

std::vector<BorderSegment> SegmentsOf(BorderStore& store, Direction direction) {
  std::vector<BorderSegment> segments;
  const int32_t count = direction == kHorizontal ? store.CountHorizontal() : store.CountVertical();
  for (int32_t i = 1; i <= count; ++i) {
    segments.push_back(direction == kHorizontal ? store.GetHorizontalAt(i) : store.GetVerticalAt(i));
  }
  return segments;
}

/// No two segments of a direction meet, and none has kind 0.
bool Apart(BorderStore& store) {
  for (const Direction direction : {kHorizontal, kVertical}) {
    const std::vector<BorderSegment> segments = SegmentsOf(store, direction);
    for (size_t i = 0; i < segments.size(); ++i) {
      if (segments[i].spec.kind == BorderSpec::kNoLine) return false;
      for (size_t j = i + 1; j < segments.size(); ++j) {
        if (segments[i].rect.Intersects(segments[j].rect)) return false;
      }
    }
  }
  return true;
}

/// Changes that keep the segments apart when they were apart.
template <typename Change>
void KeepingApart(BorderStore& store, Change change) {
  const bool before = Apart(store);
  change();
  fuzzing::CheckRoundTrip(!before || Apart(store), kTarget,
                          "segments that were apart meet after a change");
}

void CheckLookup(BorderStore& store, int32_t column, int32_t row) {
  const CellRect cell(column, row, column, row);
  for (const Direction direction : {kHorizontal, kVertical}) {
    BorderSpec scanned;
    for (const BorderSegment& segment : SegmentsOf(store, direction)) {
      if (!segment.rect.Intersects(cell)) continue;
      scanned = segment.spec;
      break;
    }
    const BorderSpec looked =
        direction == kHorizontal ? store.GetHorizontal(column, row) : store.GetVertical(column, row);
    fuzzing::CheckRoundTrip(looked == scanned, kTarget,
                            "the index and a scan find different lines");
  }
}

fuzzing::Bytes Written(BorderStore& store, int16_t order) {
  return fuzzing::CellWritten(order, [&](VStream& out) { store.Write(out); });
}

void CheckRoundTrip(BorderStore& store, int16_t order) {
  const fuzzing::Bytes written = Written(store, order);
  fuzzing::CellReading reading(written, order);
  BorderStore again;
  again.Read(reading.stream());
  fuzzing::CheckRoundTrip(reading.stream().GetStatus() == kStreamOK, kTarget,
                          "a store written does not read back");
  // Reading cuts what overlaps and drops what is empty: only a store of
  // segments apart and whole reads as it was.
  bool whole = Apart(store);
  for (const Direction direction : {kHorizontal, kVertical}) {
    for (const BorderSegment& segment : SegmentsOf(store, direction)) {
      if (segment.rect.IsEmpty()) whole = false;
    }
  }
  if (!whole) return;
  fuzzing::CheckRoundTrip(Written(again, order) == written, kTarget,
                          "a store read back writes other bytes");
}

BorderSpec SpecOf(VStream& in) {
  BorderSpec spec;
  spec.Read(in);
  return spec;
}

void Run(BorderStore& store, cell_area_test::TestCellArea& area,
         fuzzing::CellOperations& operations) {
  VStream& in = operations.stream();
  BorderSet summary;
  bool first = true;
  uint8_t code = 0;
  for (int32_t done = 0; done < kMostOperations && operations.Next(code); ++done) {
    int32_t position = 0;
    int32_t count = 0;
    switch (static_cast<Operation>(code % kOperationCount)) {
      case kLookup: {
        const int32_t column = operations.Coordinate();
        CheckLookup(store, column, operations.Coordinate());
        break;
      }
      case kSetHorizontal:
      case kSetVertical: {
        const CellRect block = operations.Rect();
        const BorderSpec spec = SpecOf(in);
        KeepingApart(store, [&] {
          if (code % kOperationCount == kSetHorizontal) {
            store.SetHorizontalRange(block, spec);
          } else {
            store.SetVerticalRange(block, spec);
          }
        });
        break;
      }
      case kSetRect: {
        const CellRect cells = operations.Rect();
        BorderSet sides;
        for (BorderSpec* side : {&sides.left, &sides.innerVertical, &sides.right, &sides.top,
                                 &sides.innerHorizontal, &sides.bottom}) {
          *side = SpecOf(in);
        }
        KeepingApart(store, [&] { store.SetRectBorder(cells, sides); });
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
      case kRangeBorders:
        // One selection of several ranges until a code asks for a new one.
        if (code & 0x80) first = true;
        store.GetRangeBorders(operations.Rect(), summary, first);
        break;
      case kUsedExtent: {
        int32_t lastColumn = operations.Coordinate();
        int32_t lastRow = operations.Coordinate();
        const CellRect within = operations.Rect();
        VCellRange range;
        within.ToCellRange(range);
        store.GetUsedExtent(area, lastColumn, lastRow, (code & 0x80) ? nullptr : &range);
        break;
      }
      case kCopy: {
        BorderStore copy;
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
  const int16_t order = fuzzing::CellOrderOf(input.TakeByte());
  const fuzzing::Bytes bytes = input.TakeRest();
  fuzzing::CellReading reading(bytes, order);

  BorderStore store;
  try {
    store.Read(reading.stream());
  } catch (const LumoLanguageErrorKind&) {
    return 0;
  }
  fuzzing::CheckRoundTrip(Apart(store), kTarget, "a store read holds segments that meet");
  CheckRoundTrip(store, order);
  cell_area_test::TestCellArea area;
  area.SetColumnCount(kAreaColumns, false);
  area.SetRowCount(kAreaRows, false);
  fuzzing::CellOperations operations(reading.stream());
  Run(store, area, operations);
  CheckRoundTrip(store, order);
  return 0;
}
