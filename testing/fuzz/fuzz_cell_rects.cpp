// The list of cell rectangles in its stream form (version, count, then four
// 32-bit coordinates each), as an area keeps its output ranges. The bytes
// after the list drive what the grid does to it: bands inserted and deleted,
// rectangles met and cut. A range index built over the rectangles must
// find, for every cell asked, the first rectangle that holds it, as a scan
// does; the list written must read back as the same rectangles.
//
// Input: a setup byte (bits 0-1 the byte order), then the stream: the list,
// then operations of a code byte and its numbers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cells/CellRectList.h"
#include "cells/RangeIndex.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "grid/VCellRange.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_cell_rects";

constexpr int32_t kMostOperations = 16;

enum Operation : uint8_t {
  kInsertColumns,
  kInsertRows,
  kDeleteColumns,
  kDeleteRows,
  kFind,
  kMeet,
  kOperationCount,
};

std::vector<CellRect> RectsOf(CellRectList& list) {
  std::vector<CellRect> rects;
  for (int32_t i = 1; i <= list.Count(); ++i) rects.push_back(list.GetAt(i));
  return rects;
}

/// The index answers what a scan in list order answers.
void CheckFind(const std::vector<CellRect>& rects, int32_t column, int32_t row) {
  RangeIndex index;
  if (!rects.empty() && !index.AppendEntries(rects.data(), static_cast<int32_t>(sizeof(CellRect)),
                                             1, static_cast<int32_t>(rects.size()))) {
    return;
  }
  const CellRect cell(column, row, column, row);
  int32_t scanned = 0;
  for (size_t i = 0; i < rects.size() && scanned == 0; ++i) {
    if (rects[i].Intersects(cell)) scanned = static_cast<int32_t>(i) + 1;
  }
  fuzzing::CheckRoundTrip(index.Find(column, row) == scanned, kTarget,
                          "the index and a scan find different rectangles");
}

void CheckRoundTrip(CellRectList& list, int16_t order) {
  const fuzzing::Bytes written = fuzzing::CellWritten(order, [&](VStream& out) { list.Write(out); });
  fuzzing::CellReading reading(written, order);
  CellRectList again;
  again.Read(reading.stream());
  fuzzing::CheckRoundTrip(reading.stream().GetStatus() == kStreamOK && RectsOf(again) == RectsOf(list),
                          kTarget, "a list written does not read back as it was");
}

/// Every rectangle follows the band, as the area's output ranges do.
template <typename Shift>
void ShiftAll(CellRectList& list, Shift shift) {
  for (int32_t i = 1; i <= list.Count(); ++i) {
    CellRect rect = list.GetAt(i);
    shift(rect);
    list.SetAt(rect, i);
  }
}

void Run(CellRectList& list, fuzzing::CellOperations& operations) {
  uint8_t code = 0;
  for (int32_t done = 0; done < kMostOperations && operations.Next(code); ++done) {
    int32_t position = 0;
    int32_t count = 0;
    switch (static_cast<Operation>(code % kOperationCount)) {
      case kInsertColumns:
        operations.Band(position, count);
        ShiftAll(list, [&](CellRect& rect) { rect.InsertColumns(position, count); });
        break;
      case kInsertRows:
        operations.Band(position, count);
        ShiftAll(list, [&](CellRect& rect) { rect.InsertRows(position, count); });
        break;
      case kDeleteColumns:
        operations.Band(position, count);
        ShiftAll(list, [&](CellRect& rect) { rect.DeleteColumns(position, count); });
        break;
      case kDeleteRows:
        operations.Band(position, count);
        ShiftAll(list, [&](CellRect& rect) { rect.DeleteRows(position, count); });
        break;
      case kFind: {
        const int32_t column = operations.Coordinate();
        CheckFind(RectsOf(list), column, operations.Coordinate());
        break;
      }
      case kMeet: {
        const CellRect other = operations.Rect();
        VCellRange range;
        other.ToCellRange(range);
        ShiftAll(list, [&](CellRect& rect) {
          rect.IntersectsRange(range);
          rect.IntersectWith(other);
          rect.IsEmpty();
        });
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

  CellRectList list;
  try {
    list.Read(reading.stream());
  } catch (const LumoLanguageErrorKind&) {
    return 0;
  }
  CheckRoundTrip(list, order);
  // The cells at the rectangles' corners, where a miscount shows first.
  const std::vector<CellRect> rects = RectsOf(list);
  for (const CellRect& rect : rects) {
    CheckFind(rects, rect.firstColumn, rect.firstRow);
    CheckFind(rects, rect.lastColumn, rect.lastRow);
  }
  fuzzing::CellOperations operations(reading.stream());
  Run(list, operations);
  CheckRoundTrip(list, order);
  return 0;
}
