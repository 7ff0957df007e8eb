// A cell block as the clipboard brings it from another process, pasted into
// a small area whose every cell holds a number and whose stores hold cells
// beyond its last column and row. The paste may change the grid's cells,
// their attributes, the range attributes, the lines and the styles; the
// cells beyond the grid must stay as they were, no cell may appear there,
// the undo lists must be left balanced, and undoing and redoing the paste
// must hold.
//
// Input: u8 setup, then the block's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "foundation/collections/VSparseArray.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "grid/VGridColumn.h"
#include "sheet/SheetArea.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_cell_block";

enum Setup : uint8_t {
  kSelectionMask = 0x03,  // one cell, a block, the whole grid, two cells
  kNoValues = 0x04,
  kNoFormulas = 0x08,
  kNoFormats = 0x10,
  kNoBorders = 0x20,
  kLumoArea = 0x40,
  kLockedCells = 0x80,  // the clearing before the paste refuses
};

constexpr int32_t kColumns = 4;
constexpr int32_t kRows = 4;

struct Outside {
  int32_t column;
  int32_t row;
};
// Stored beyond the counts, where no paste may reach.
constexpr Outside kOutside[] = {{kColumns + 1, 1}, {1, kRows + 1}, {kColumns + 2, kRows + 2}};

void Fail(const char* what) {
  std::fprintf(stderr, "%s: %s\n", kTarget, what);
  std::abort();
}

void Select(SheetArea& area, uint8_t setup) {
  const auto pick = static_cast<uint8_t>(setup & kSelectionMask);
  if (pick == 0) {
    area.Select(VCellRange(2, 2, 2, 2), VGridArea::kSelectReplace, -1, -1, false);
  } else if (pick == 1) {
    area.Select(VCellRange(2, 2, 3, 3), VGridArea::kSelectReplace, -1, -1, false);
  } else if (pick == 2) {
    area.Select(VCellRange(1, 1, kColumns, kRows), VGridArea::kSelectReplace, -1, -1, false);
  } else {
    area.Select(VCellRange(1, 1, 1, 1), VGridArea::kSelectReplace, -1, -1, false);
    area.Select(VCellRange(3, 2, 3, 2), VGridArea::kSelectAdd, -1, -1, false);
  }
}

int32_t Paste(SheetArea& area, const std::vector<uint8_t>& bytes, uint8_t setup) {
  VMemoryHandle handle =
      gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (handle == 0) return 0;
  int32_t answer = 0;
  {
    VHandleStream stream(&handle);
    try {
      answer = area.PasteCellBlock(stream, !(setup & kNoValues), !(setup & kNoFormulas),
                                   !(setup & kNoFormats), !(setup & kNoBorders));
    } catch (const LumoLanguageErrorKind&) {
      // A record newer than its reader: the paste ends there.
      if (stream.GetStatus() != kStreamNotOpen) Fail("a failed paste left the stream open");
    }
  }
  gMemoryManager->DisposeHandle(handle);
  return answer;
}

/// The cells beyond the grid are the ones stored there before, untouched.
void CheckOutside(SheetArea& area, const std::vector<VGridItem*>& before) {
  for (size_t i = 0; i < std::size(kOutside); ++i) {
    if (area.GetCell(kOutside[i].column, kOutside[i].row) != before[i]) {
      Fail("a cell beyond the grid changed");
    }
  }
  size_t stored = 0;
  VSparseArray& columns = area.ColumnStore();
  for (int32_t column = 1; VStreamable* found = columns.FindFrom(column); ++column) {
    auto* record = static_cast<VGridColumn*>(found);
    record->ForEachCell([&](int32_t row, VGridItem*) {
      if (column > kColumns || row > kRows) ++stored;
    });
    if (column == VCellRange::kOpenEnd) break;
  }
  if (stored != std::size(kOutside)) Fail("a cell appeared beyond the grid");
}

void CheckBalanced(SheetArea& area) {
  UndoManager& undo = area.GetUndoManager();
  if (undo.GetGroupDepth() != 0 || undo.GetReplayDepth() != 0) {
    Fail("the paste left an undo group or a replay open");
  }
}

void PasteInto(uint8_t setup, const std::vector<uint8_t>& bytes) {
  SheetArea area(nullptr, (setup & kLumoArea) ? fuzzing::FormulaFuzzArea::kLumoWindowId
                                              : SheetArea::kTaloWindowId);
  area.SetColumnCount(kColumns, false);
  area.SetRowCount(kRows, false);
  // Cells may be edited only in this selection mode, and only when neither
  // locked nor hidden.
  constexpr int16_t kEditableMode = 9;
  area.SetSelectionMode(kEditableMode);
  CellAttributes defaults;
  defaults.locked = (setup & kLockedCells) ? 1 : 0;
  defaults.hidden = 0;
  area.SetDefaultAttributes(defaults);
  for (int32_t column = 1; column <= kColumns; ++column) {
    for (int32_t row = 1; row <= kRows; ++row) {
      area.SetCell(column, row, new ConstantContent(new VReal(column * 10 + row)), true);
    }
  }
  std::vector<VGridItem*> outside;
  for (const Outside& cell : kOutside) {
    area.SetCell(cell.column, cell.row, new ConstantContent(new VReal(-1)), true);
    outside.push_back(area.GetCell(cell.column, cell.row));
  }
  Select(area, setup);

  Paste(area, bytes, setup);
  CheckBalanced(area);
  CheckOutside(area, outside);
  UndoManager& undo = area.GetUndoManager();
  undo.Undo(area);
  undo.Redo(area);
  CheckBalanced(area);
  CheckOutside(area, outside);
}

/// A block of the area's 2 x 2 cells at (2, 2), as Copy writes it.
std::vector<uint8_t> CopiedBlock() {
  SheetArea area(nullptr, SheetArea::kTaloWindowId);
  area.SetColumnCount(kColumns, false);
  area.SetRowCount(kRows, false);
  area.SetCell(2, 2, new ConstantContent(new VReal(1)), true);
  area.Select(VCellRange(2, 2, 3, 3), VGridArea::kSelectReplace, -1, -1, false);
  VMemoryHandle handle = 0;
  std::vector<uint8_t> bytes;
  {
    VHandleStream stream(&handle);
    if (area.WriteCellBlock(stream, nullptr) != kStreamOK) Fail("the warm-up block was not written");
  }
  bytes.resize(gMemoryManager->GetHandleSize(handle));
  std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
  gMemoryManager->UnlockHandle(handle);
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  fuzzing::FormulaHost();
  // What stays loaded for the process once a selection is named, a block
  // pasted or refused with an alert, is not charged to an input.
  const std::vector<uint8_t> block = CopiedBlock();
  for (uint8_t setup = 0; setup <= kSelectionMask; ++setup) {
    PasteInto(setup, block);
    PasteInto(static_cast<uint8_t>(setup | kLumoArea), block);
    PasteInto(static_cast<uint8_t>(setup | kLockedCells), block);
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    PasteInto(setup, input.TakeRest());
  }
  // The host keeps a log of every call (alerts, questions): it must not
  // grow over the run.
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}
