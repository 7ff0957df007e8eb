// Text as a person types it into cells: entered into a small area through
// cell entry, a tab moving to the next column and a return to the next row,
// then every cell read back as formulas, the editor and the screen read it,
// and the last steps undone and redone. An entry that fails must leave its
// cell as it was.
//
// Input: u8 setup, then the text as UTF-16, big-endian.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"
#include "sheet/SheetArea.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

enum Setup : uint8_t {
  kLumoArea = 0x01,
  kManualRecalculation = 0x02,  // entries wait until recalculation is switched on
  kUndoLimitZero = 0x04,
  kFilledArea = 0x08,  // every cell holds a number before the text is typed
};

constexpr int32_t kColumns = 4;
constexpr int32_t kRows = 4;
constexpr char16_t kTab = 9;
constexpr char16_t kReturn = 13;
// Entries of one input; the rest of a longer text goes into the last one.
constexpr int32_t kMostEntries = 64;
constexpr int32_t kUndoLimit = 2;

std::vector<char16_t> Units(const std::vector<uint8_t>& bytes) {
  std::vector<char16_t> units(bytes.size() / 2);
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  }
  return units;
}

/// Enters one piece; a piece that is refused leaves the cell's content.
void Enter(SheetArea& area, int32_t column, int32_t row, const std::vector<char16_t>& piece) {
  auto* text = new VUniHandleString();
  text->SetFromUniChars(piece.data(), 0, static_cast<int32_t>(piece.size()));
  VGridItem* before = area.GetCell(column, row);
  if (area.EnterCell(column, row, text)) return;
  if (area.GetCell(column, row) != before) {
    std::fprintf(stderr, "fuzz_cell_entry: a refused entry changed the cell %d,%d\n", column, row);
    std::abort();
  }
}

/// Every cell of the area and one past it, as the formulas, the editor and
/// the screen read it.
void ReadBack(SheetArea& area) {
  for (int32_t column = 1; column <= kColumns + 1; ++column) {
    for (int32_t row = 1; row <= kRows + 1; ++row) {
      std::unique_ptr<VValue> value(area.GetCellValue(column, row));
      std::unique_ptr<VValue> entry(area.GetCellEntryValue(column, row));
      double number = 0;
      area.GetLinkedValue(number, column, row);
      VUniHandleString shown;
      area.CellDisplayText(shown, column, row);
    }
  }
}

/// Types the text into a new small area and reads it all back.
void TypeInto(uint8_t setup, const std::vector<char16_t>& text) {
  SheetArea area(nullptr, (setup & kLumoArea) ? fuzzing::FormulaFuzzArea::kLumoWindowId
                                              : SheetArea::kTaloWindowId);
  area.SetColumnCount(kColumns, false);
  area.SetRowCount(kRows, false);
  area.GetUndoManager().SetLimit((setup & kUndoLimitZero) ? 0 : kUndoLimit);
  if (setup & kFilledArea) {
    for (int32_t column = 1; column <= kColumns; ++column) {
      for (int32_t row = 1; row <= kRows; ++row) area.EnterCell(column, row, new VReal(column * 10 + row));
    }
  }
  if (setup & kManualRecalculation) area.SetAutoRecalculate(false);

  // Past the area's last column or row the entries are refused.
  int32_t column = 1;
  int32_t row = 1;
  int32_t entries = 0;
  std::vector<char16_t> piece;
  for (const char16_t unit : text) {
    const bool ends = (unit == kTab || unit == kReturn) && entries + 1 < kMostEntries;
    if (!ends) {
      piece.push_back(unit);
      continue;
    }
    Enter(area, column, row, piece);
    ++entries;
    piece.clear();
    if (unit == kTab) {
      ++column;
    } else {
      column = 1;
      ++row;
    }
  }
  Enter(area, column, row, piece);

  ReadBack(area);
  UndoManager& undo = area.GetUndoManager();
  undo.Undo(area);
  ReadBack(area);
  undo.Redo(area);
  undo.Undo(area);
  undo.Undo(area);
  ReadBack(area);
  area.SetAutoRecalculate(true);
  ReadBack(area);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  fuzzing::FormulaHost();
  // What stays made for the process once a formula has run or failed (the
  // texts of errors, the host's formatters) is not charged to an input.
  const std::u16string warmUp = u"1\t=A1*2\t=B9\t=1/0\r=1+\t\"a\"\t!1/2/2003!\t?1:02:03?";
  for (const uint8_t setup : {uint8_t{0}, uint8_t{kLumoArea}}) {
    TypeInto(setup, std::vector<char16_t>(warmUp.begin(), warmUp.end()));
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_cell_entry");
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    TypeInto(setup, Units(input.TakeRest()));
  }
  // The host keeps a log of every call: it must not grow over the run.
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}
