// Text from the clipboard, pasted into a small area at an origin cell:
// fields go across, lines down, and a locked cell refuses the whole paste.
// Nothing before the origin's column or row may change, nothing past the
// grid is made, a refused paste leaves every cell as it was, and the step
// is undone and redone.
//
// Input: u8 setup, u8 origin column, u8 origin row, then the text's bytes
// in the Mac character set, as the clipboard holds them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/SharedAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"
#include "platform/tbport/Scrap.h"
#include "sheet/SheetArea.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

enum Setup : uint8_t {
  kLumoArea = 0x01,
  kLockedCell = 0x02,  // cell (3, 3) is locked
  kUndoLimitZero = 0x04,
  kFilledArea = 0x08,  // every cell holds a number before the paste
};

constexpr int32_t kColumns = 4;
constexpr int32_t kRows = 4;
constexpr int32_t kLockedColumn = 3;
constexpr int32_t kLockedRow = 3;
constexpr int16_t kCellEditingMode = 9;
constexpr uint32_t kTextType = 0x54455854;  // 'TEXT'

using Cells = std::map<std::pair<int32_t, int32_t>, std::string>;

/// Every cell's entry as text, the row and column past the grid included.
Cells Snapshot(SheetArea& area) {
  Cells cells;
  for (int32_t column = 1; column <= kColumns + 1; ++column) {
    for (int32_t row = 1; row <= kRows + 1; ++row) {
      std::unique_ptr<VValue> entry(area.GetCellEntryValue(column, row));
      std::string text = "<none>";
      if (entry) {
        VUniHandleString shown;
        entry->GetText(shown, nullptr);
        text.clear();
        for (int32_t i = 1; i <= shown.GetLength(); ++i) {
          const char16_t unit = shown.GetCharAt(i);
          text.push_back(static_cast<char>(unit & 0xFF));
          text.push_back(static_cast<char>(unit >> 8));
        }
      }
      cells[{column, row}] = text;
    }
  }
  return cells;
}

[[noreturn]] void Fail(const char* what, int32_t column, int32_t row) {
  std::fprintf(stderr, "fuzz_text_paste: %s at %d,%d\n", what, column, row);
  std::abort();
}

void Lock(SheetArea& area, int32_t column, int32_t row) {
  CellAttributes attributes;
  attributes.locked = 1;
  auto* holder = new SharedAttributes(attributes);
  area.GetOrCreateCell(column, row)->AsContent()->SetAttributes(holder);
  SharedAttributes::Release(holder);
}

void PasteInto(uint8_t setup, int32_t originColumn, int32_t originRow,
               const std::vector<uint8_t>& text) {
  SheetArea area(nullptr, (setup & kLumoArea) ? fuzzing::FormulaFuzzArea::kLumoWindowId
                                              : SheetArea::kTaloWindowId);
  area.SetColumnCount(kColumns, false);
  area.SetRowCount(kRows, false);
  area.SetSelectionMode(kCellEditingMode);
  CellAttributes open;
  open.locked = 0;
  open.hidden = 0;
  area.SetDefaultAttributes(open);
  area.GetUndoManager().SetLimit((setup & kUndoLimitZero) ? 0 : 32);
  if (setup & kFilledArea) {
    for (int32_t column = 1; column <= kColumns; ++column) {
      for (int32_t row = 1; row <= kRows; ++row) area.EnterCell(column, row, new VReal(column * 10 + row));
    }
  }
  if (setup & kLockedCell) Lock(area, kLockedColumn, kLockedRow);
  area.SetCurrentCellRaw(originColumn, originRow);

  const Cells before = Snapshot(area);
  const size_t alerts = fuzzing::FormulaHost().Alerts().size();
  tbport::ZeroScrap();
  tbport::PutScrap(kTextType, text.data(), text.size());
  area.PasteFromClipboard(true, true, true, true);
  const Cells after = Snapshot(area);

  const bool refused = fuzzing::FormulaHost().Alerts().size() != alerts;
  for (const auto& [cell, entry] : after) {
    const auto [column, row] = cell;
    if (column > kColumns || row > kRows) {
      if (area.GetCell(column, row) != nullptr) Fail("a cell was made past the grid", column, row);
      continue;
    }
    const bool reached = column >= originColumn && row >= originRow;
    const bool undone = refused && !(setup & kUndoLimitZero);
    if ((!reached || undone) && entry != before.at(cell)) {
      Fail(reached ? "a refused paste changed a cell" : "a cell before the origin changed",
           column, row);
    }
  }

  UndoManager& undo = area.GetUndoManager();
  undo.Undo(area);
  Snapshot(area);
  undo.Redo(area);
  Snapshot(area);
  tbport::ZeroScrap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  fuzzing::FormulaHost();
  // What stays made for the process once a formula has run or failed is
  // not charged to an input.
  const std::string warmUp = "1\t=A1*2\t=B9\r=1/0\t=1+\t\"a\"";
  for (const uint8_t setup : {uint8_t{0}, uint8_t{kLumoArea}, uint8_t{kLockedCell}}) {
    PasteInto(setup, 1, 1, std::vector<uint8_t>(warmUp.begin(), warmUp.end()));
  }
  fuzzing::FormulaHost().ClearCalls();
  fuzzing::FormulaHost().ClearAlerts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_text_paste");
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    // Origins run one past the grid: nothing may land there.
    const int32_t column = 1 + input.TakeByte() % (kColumns + 1);
    const int32_t row = 1 + input.TakeByte() % (kRows + 1);
    PasteInto(setup, column, row, input.TakeRest());
  }
  // The host keeps a log of every call and alert: it must not grow.
  fuzzing::FormulaHost().ClearCalls();
  fuzzing::FormulaHost().ClearAlerts();
  return 0;
}
