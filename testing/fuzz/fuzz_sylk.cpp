// SYLK text read into a Talo area, as a file, a pasted block or a host
// report brings it. Whatever the text, the read ends, with the records read
// or the error kind of a text without its "ID" record, and nothing lands
// outside the grid. When the extent pass runs first (as a paste does), the
// cells the read places lie within the extent it found.
//
// Input: a setup byte, then the text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cells/CellRect.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VMemoryStream.h"
#include "sheet/SheetArea.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_sylk";

enum Setup : uint8_t {
  kOffsets = 0x01,  // column offset 3, row offset 5; else none
  kApplyFormats = 0x02,
  kResetFirst = 0x04,
  kExtentFirst = 0x08,
};

constexpr int32_t kColumnOffset = 3;
constexpr int32_t kRowOffset = 5;
constexpr int32_t kColumns = 256;
constexpr int32_t kRows = 8190;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartCellEnvironment();
  fuzzing::FormulaHost();
  // What stays loaded for the process once a text was read is not charged
  // to an input.
  {
    static const char kWarm[] = "ID;P\r\nP;FArial;M200\r\nF;SM1;X1;Y1\r\nC;X1;Y1;K1\r\nE\r\n";
    SheetArea area(nullptr, SheetArea::kTaloWindowId);
    VMemoryStream in(kWarm, static_cast<int32_t>(sizeof kWarm - 1));
    in.OpenForReading();
    area.ReadSylk(in, 0, 0, true, true);
    in.CloseReading();
    area.ResetToEmpty();
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    const std::vector<uint8_t> text = input.TakeRest();
    const int32_t columnOffset = (setup & kOffsets) ? kColumnOffset : 0;
    const int32_t rowOffset = (setup & kOffsets) ? kRowOffset : 0;
    SheetArea area(nullptr, SheetArea::kTaloWindowId);
    // A document's grid, whether or not the defaults come first.
    area.SetColumnCount(kColumns, true);
    area.SetRowCount(kRows, true);
    VMemoryStream in(text.data(), static_cast<int32_t>(text.size()));
    in.OpenForReading();
    CellRect extent;
    const bool extentFirst = (setup & kExtentFirst) != 0;
    if (extentFirst) {
      area.SylkExtent(in, extent, columnOffset, rowOffset);
      fuzzing::CheckRoundTrip(extent.firstColumn == columnOffset + 1 &&
                                  extent.firstRow == rowOffset + 1 &&
                                  extent.lastColumn >= extent.firstColumn &&
                                  extent.lastRow >= extent.firstRow &&
                                  extent.lastColumn <= area.ColumnCount() &&
                                  extent.lastRow <= area.RowCount(),
                              kTarget, "the extent does not start at the offsets within the grid");
      in.SetPosition(0);
    }
    try {
      area.ReadSylk(in, columnOffset, rowOffset, (setup & kApplyFormats) != 0,
                    (setup & kResetFirst) != 0);
    } catch (const LumoLanguageErrorKind&) {
    }
    in.CloseReading();
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    if (area.GetUsedExtent(lastColumn, lastRow, nullptr)) {
      fuzzing::CheckRoundTrip(lastColumn <= area.ColumnCount() && lastRow <= area.RowCount(),
                              kTarget, "a cell lies outside the grid");
      if (extentFirst) {
        fuzzing::CheckRoundTrip(lastColumn <= extent.lastColumn && lastRow <= extent.lastRow,
                                kTarget, "a cell lies past the extent");
      }
    }
    area.ResetToEmpty();
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}
