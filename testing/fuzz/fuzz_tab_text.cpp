// Tab-delimited text imported into an area as a file of type "TEXT",
// "MTXT" or "????" brings it; the last reads text that starts with "ID;" as
// SYLK. Whatever the bytes, the import ends, stores no cell outside the
// grid, and what it stored is written out again as text.
//
// Input: a setup byte (bits 0-1 the type: 0 "TEXT", 1 "MTXT", 2 and 3
// "????"; bit 2 a Talo area, whose layout is 256 x 8190, else a Lumo area
// of 6 x 6), then the text's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "sheet/SheetArea.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_tab_text";

enum Setup : uint8_t {
  kTypeBits = 0x03,
  kTaloArea = 0x04,
};

constexpr uint32_t kTypes[] = {
    0x54455854,  // 'TEXT'
    0x4D545854,  // 'MTXT'
    0x3F3F3F3F,  // '????'
    0x3F3F3F3F,
};
constexpr int32_t kLumoSide = 6;

[[noreturn]] void Fail(const char* what, int32_t column, int32_t row) {
  std::fprintf(stderr, "%s: %s at %d,%d\n", kTarget, what, column, row);
  std::abort();
}

void Import(uint8_t setup, const std::vector<uint8_t>& bytes) {
  const bool talo = (setup & kTaloArea) != 0;
  SheetArea area(nullptr, talo ? SheetArea::kTaloWindowId : fuzzing::FormulaFuzzArea::kLumoWindowId);
  area.SetColumnCount(kLumoSide, false);
  area.SetRowCount(kLumoSide, false);
  VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
  in.OpenForReading();
  try {
    area.ImportText(in, kTypes[setup & kTypeBits]);
  } catch (const LumoLanguageErrorKind&) {
    // SYLK text may be refused; what it placed stays.
  }
  in.CloseReading();

  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  area.GetUsedExtent(lastColumn, lastRow, nullptr);
  if (lastColumn > area.ColumnCount() || lastRow > area.RowCount()) {
    Fail("a cell was stored past the grid", lastColumn, lastRow);
  }
  if (!talo) {
    for (int32_t i = 1; i <= kLumoSide + 1; ++i) {
      if (area.GetCell(kLumoSide + 1, i) != nullptr) Fail("a cell past the grid", kLumoSide + 1, i);
      if (area.GetCell(i, kLumoSide + 1) != nullptr) Fail("a cell past the grid", i, kLumoSide + 1);
    }
  }

  VMemoryHandle handle = 0;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    area.WriteText(out, false);
    out.CloseWriting(true);
  }
  gMemoryManager->DisposeHandle(handle);
  area.ResetToEmpty();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartCellEnvironment();
  fuzzing::FormulaHost();
  // What stays loaded for the process once text and SYLK were read is not
  // charged to an input.
  const std::string warmUp = "ID;P\r\nC;X1;Y1;K1\r\nC;X2;ERC[-1]*2\r\nE\r\n";
  for (const uint8_t setup : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{kTaloArea | 2}}) {
    Import(setup, std::vector<uint8_t>(warmUp.begin(), warmUp.end()));
    Import(setup, {'1', '\t', 'x', '\r', '\n', '2', '.', '5'});
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    Import(setup, input.TakeRest());
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}
