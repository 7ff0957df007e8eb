#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cells/CellArea.h"
#include "cells/CellContent.h"
#include "cells/OpenAreas.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaEvaluatorPrivate.h"
#include "foundation/strings/VUniStr.h"
#include "grid/CellRangeIterator.h"
#include "grid/VGridArea.h"

namespace formula_evaluation {

namespace {

// Per host process, as the evaluation depth.
thread_local bool tStartedByWalk = false;

// Evaluates the uncached precedents of a formula cell deepest first, on a
// stack of its own, so that the evaluation that follows nests no deeper
// than the cells the walk could not see. A cell on the stack carries the
// walk's mark; a walk started by an evaluation the walk started has a mark
// of its own and gives back the marks it found when it leaves a cell.

struct WalkFrame {
  CellArea* area;
  int32_t column;
  int32_t row;
  FormulaContent* content;
  int32_t cursor;
  uint32_t foundMark;
  // The range reference being visited: its stored cells come from the
  // walk's iterator at this slot, -1 when none.
  int32_t rangeSlot;
  CellArea* rangeArea;
};

// Kept from walk to walk, so a walk allocates only where it goes deeper
// than any before it.
struct WalkStore {
  std::vector<WalkFrame> stack;
  // Range iterators in use are a stack too: only the top frame steps one.
  std::vector<std::unique_ptr<std::optional<CellRangeIterator>>> ranges;
  int32_t rangesInUse = 0;
};

thread_local std::vector<std::unique_ptr<WalkStore>> tSpareStores;
// A store grown past these by a deep walk gives the rest back: the spare
// stores live as long as the thread.
constexpr size_t kLongestKeptStack = 4096;
constexpr size_t kMostKeptRanges = 64;
thread_local uint32_t tLastMark = 0;

uint32_t NewMark() {
  if (++tLastMark == 0) ++tLastMark;
  return tLastMark;
}

class PrecedentWalk {
 public:
  PrecedentWalk() : mark_(NewMark()) {
    if (tSpareStores.empty()) {
      store_ = std::make_unique<WalkStore>();
    } else {
      store_ = std::move(tSpareStores.back());
      tSpareStores.pop_back();
    }
  }
  PrecedentWalk(const PrecedentWalk&) = delete;
  PrecedentWalk& operator=(const PrecedentWalk&) = delete;
  // Left early by an exception: the cells still held get their marks back.
  ~PrecedentWalk() {
    std::vector<WalkFrame>& stack = store_->stack;
    while (!stack.empty()) {
      const WalkFrame& frame = stack.back();
      if (FormulaContentAt(*frame.area, frame.column, frame.row) == frame.content) {
        frame.content->SetWalkMark(frame.foundMark);
      }
      stack.pop_back();
    }
    for (int32_t i = 0; i < store_->rangesInUse; ++i) store_->ranges[i]->reset();
    store_->rangesInUse = 0;
    if (stack.capacity() > kLongestKeptStack) std::vector<WalkFrame>().swap(stack);
    if (store_->ranges.size() > kMostKeptRanges) store_->ranges.resize(kMostKeptRanges);
    try {
      tSpareStores.push_back(std::move(store_));
    } catch (...) {
      // Without room to keep it the store goes.
    }
  }

  void Run(CellArea& area, int32_t column, int32_t row, FormulaContent& root) {
    if (!Enterable(area, column, row, &root)) return;
    std::vector<WalkFrame>& stack = store_->stack;
    Enter(area, column, row, &root);
    while (!stack.empty()) {
      WalkFrame& frame = stack.back();
      if (FormulaContentAt(*frame.area, frame.column, frame.row) != frame.content) {
        // The cell changed under the walk: what it read no longer counts,
        // and its content may be gone.
        Pop();
        continue;
      }
      CellArea* area = nullptr;
      int32_t c = 0;
      int32_t r = 0;
      if (NextPrecedent(frame, &area, &c, &r)) {
        FormulaContent* next = FormulaContentAt(*area, c, r);
        if (Enterable(*area, c, r, next)) Enter(*area, c, r, next);
        continue;
      }
      // The root is evaluated by the evaluation that started the walk.
      Leave(stack.size() > 1);
    }
  }

 private:
  bool Enterable(CellArea& area, int32_t column, int32_t row, FormulaContent* content) {
    if (!content || content->HasCachedResult() || content->GetErrorCode() != 0) return false;
    if (content->GetRecursionDepth() != 0 || content->GetWalkMark() == mark_) return false;
    return !area.IsLinkedCell(column, row);
  }
  void Enter(CellArea& area, int32_t column, int32_t row, FormulaContent* content) {
    store_->stack.push_back(
        WalkFrame{&area, column, row, content, 1, content->GetWalkMark(), -1, nullptr});
    content->SetWalkMark(mark_);
  }
  // Drops the top frame and its range.
  WalkFrame Pop() {
    const WalkFrame frame = store_->stack.back();
    store_->stack.pop_back();
    if (frame.rangeSlot >= 0) EndRange(frame.rangeSlot);
    return frame;
  }
  void Leave(bool evaluate) {
    const WalkFrame frame = Pop();
    frame.content->SetWalkMark(frame.foundMark);
    if (!evaluate) return;
    tStartedByWalk = true;
    try {
      frame.content->Evaluate(*frame.area, frame.column, frame.row);
    } catch (const lumoRuntimeError&) {
      // Its reader meets the same error again.
    }
    tStartedByWalk = false;
  }

  CellRangeIterator& BeginRange(WalkFrame& frame, CellArea& area, const VCellRange& range) {
    auto& ranges = store_->ranges;
    if (store_->rangesInUse == static_cast<int32_t>(ranges.size())) {
      ranges.push_back(std::make_unique<std::optional<CellRangeIterator>>());
    }
    frame.rangeSlot = store_->rangesInUse++;
    frame.rangeArea = &area;
    return ranges[frame.rangeSlot]->emplace(area.GetGrid(), range);
  }
  void EndRange(int32_t slot) {
    store_->ranges[slot]->reset();
    store_->rangesInUse = slot;
  }

  // The next cell the frame's formula reads; false when none is left.
  bool NextPrecedent(WalkFrame& frame, CellArea** area, int32_t* column, int32_t* row) {
    if (frame.rangeSlot >= 0) {
      CellRangeIterator& range = **store_->ranges[frame.rangeSlot];
      if (range.Next()) {
        *area = frame.rangeArea;
        *column = range.CurrentColumn();
        *row = range.CurrentRow();
        return true;
      }
      EndRange(frame.rangeSlot);
      frame.rangeSlot = -1;
      frame.rangeArea = nullptr;
    }
    BlockReader block(std::as_const(*frame.content).GetCompiled());
    while (true) {
      const int32_t position = frame.cursor;
      const int32_t words = block.TokenWords(position);
      const uint16_t code = block.Token(position);
      if (words == 0 || code == kTokenEnd) return false;
      frame.cursor += words;
      if (Precedent(frame, block, code, position, area, column, row)) return true;
    }
  }

  bool Precedent(WalkFrame& frame, const BlockReader& block, uint16_t code, int32_t position,
                 CellArea** area, int32_t* column, int32_t* row) {
    CellArea* target = frame.area;
    int32_t at = position + 1;
    if (code == kTokenAreaNamedCell || code == kTokenAreaCellReference ||
        code == kTokenAreaRangeReference) {
      VUniStr255 name;
      block.String(at, name);
      target = FindOpenArea(name);
      if (!target) return false;
      at += 1 + block.Token(at);
    }
    *area = target;
    switch (code) {
      case kTokenNamedCell:
      case kTokenAreaNamedCell: {
        VUniStr255 name;
        block.String(at, name);
        return target->FindNamedCell(name, column, row);
      }
      case kTokenCellReference:
      case kTokenAreaCellReference:
        return ResolveFormulaCell(*target, block.Ref(at), frame.column, frame.row, column, row) ==
               kFormulaNoError;
      case kTokenRangeReference:
      case kTokenAreaRangeReference: {
        int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        if (ResolveFormulaCell(*target, block.Ref(at), frame.column, frame.row, &c1, &r1) != 0) return false;
        if (ResolveFormulaCell(*target, block.Ref(at + FormulaRef::kWords), frame.column, frame.row, &c2,
                          &r2) != 0) {
          return false;
        }
        VCellRange cells(std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2));
        CellRangeIterator& range = BeginRange(frame, *target, cells);
        if (!range.First()) {
          EndRange(frame.rangeSlot);
          frame.rangeSlot = -1;
          frame.rangeArea = nullptr;
          return false;
        }
        *column = range.CurrentColumn();
        *row = range.CurrentRow();
        return true;
      }
      default:
        return false;
    }
  }

  uint32_t mark_;
  std::unique_ptr<WalkStore> store_;
};

}  // namespace

int16_t ResolveFormulaCell(CellArea& area, const FormulaRef& ref, int32_t column, int32_t row,
                      int32_t* outColumn, int32_t* outRow) {
  int64_t c = 0;
  switch (ref.columnKind) {
    case kColumnAbsolute:
      c = ref.column;
      break;
    case kColumnRelative:
    case kColumnBracket:
      c = int64_t{column} + ref.column;
      break;
    default:
      return kFormulaErrorNoResult;
  }
  if (c < 1 || c > area.GetGrid().ColumnCount()) return kFormulaErrorOutsideSheet;
  int64_t r = 0;
  switch (ref.rowKind) {
    case kRowAbsolute:
      r = ref.row;
      break;
    case kRowRelative:
    case kRowBracket:
      r = int64_t{row} + ref.row;
      break;
    case kRowIndex: {
      int32_t first = 0;
      int32_t count = 0;
      const bool linked = area.GetTableRows(first, count);
      if (ref.row == kRowIndexFirst) {
        r = first;
        break;
      }
      if (!linked || count <= 0) return kFormulaErrorOutsideSheet;
      r = int64_t{first} + count - 1;
      break;
    }
    default:
      return kFormulaErrorNoResult;
  }
  if (r < 1 || r > area.GetGrid().RowCount()) return kFormulaErrorOutsideSheet;
  *outColumn = static_cast<int32_t>(c);
  *outRow = static_cast<int32_t>(r);
  return kFormulaNoError;
}

CellArea* FindOpenArea(VString& name) {
  OpenAreas* areas = OpenAreas::GetRunning();
  return areas ? areas->FindAreaByName(name) : nullptr;
}

FormulaContent* FormulaContentAt(CellArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetGrid().GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  if (!content || !content->IsFormula()) return nullptr;
  return static_cast<FormulaContent*>(content);
}

void WalkUncachedPrecedents(CellArea& area, int32_t column, int32_t row, FormulaContent& root) {
  PrecedentWalk walk;
  walk.Run(area, column, row, root);
}

bool TakeStartedByWalk() {
  const bool started = tStartedByWalk;
  tStartedByWalk = false;
  return started;
}

}  // namespace formula_evaluation
