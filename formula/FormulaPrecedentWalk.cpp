#include <algorithm>
#include <memory>
#include <unordered_set>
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
// than the cells the walk could not see.

struct WalkFrame {
  WalkFrame(CellArea* area, int32_t column, int32_t row, FormulaContent* content)
      : area(area), column(column), row(row), content(content) {}

  CellArea* area;
  int32_t column;
  int32_t row;
  FormulaContent* content;
  int32_t cursor = 1;
  // The stored cells of the range reference being visited.
  std::unique_ptr<CellRangeIterator> range;
  CellArea* rangeArea = nullptr;
};

class PrecedentWalk {
 public:
  void Run(CellArea& area, int32_t column, int32_t row, FormulaContent& root) {
    if (!Enterable(area, column, row, &root)) return;
    Enter(area, column, row, &root);
    while (!stack_.empty()) {
      WalkFrame& frame = stack_.back();
      if (FormulaContentAt(*frame.area, frame.column, frame.row) != frame.content) {
        // The cell changed under the walk: what it read no longer counts.
        Leave(false);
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
      Leave(stack_.size() > 1);
    }
  }

 private:
  bool Enterable(CellArea& area, int32_t column, int32_t row, FormulaContent* content) {
    if (!content || content->GetCachedResult() || content->GetErrorCode() != 0) return false;
    if (content->GetRecursionDepth() != 0 || onStack_.count(content) != 0) return false;
    return !area.IsLinkedCell(column, row);
  }
  void Enter(CellArea& area, int32_t column, int32_t row, FormulaContent* content) {
    onStack_.insert(content);
    stack_.emplace_back(&area, column, row, content);
  }
  void Leave(bool evaluate) {
    WalkFrame frame = std::move(stack_.back());
    stack_.pop_back();
    onStack_.erase(frame.content);
    if (!evaluate) return;
    tStartedByWalk = true;
    try {
      frame.content->Evaluate(*frame.area, frame.column, frame.row);
    } catch (const lumoRuntimeError&) {
      // Its reader meets the same error again.
    }
    tStartedByWalk = false;
  }

  // The next cell the frame's formula reads; false when none is left.
  bool NextPrecedent(WalkFrame& frame, CellArea** area, int32_t* column, int32_t* row) {
    if (frame.range) {
      if (frame.range->Next()) {
        *area = frame.rangeArea;
        *column = frame.range->CurrentColumn();
        *row = frame.range->CurrentRow();
        return true;
      }
      frame.range.reset();
    }
    BlockReader block(frame.content->GetCompiled());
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
        VCellRange range(std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2));
        frame.range = std::make_unique<CellRangeIterator>(target->GetGrid(), range);
        frame.rangeArea = target;
        if (!frame.range->First()) {
          frame.range.reset();
          return false;
        }
        *column = frame.range->CurrentColumn();
        *row = frame.range->CurrentRow();
        return true;
      }
      default:
        return false;
    }
  }

  std::vector<WalkFrame> stack_;
  std::unordered_set<FormulaContent*> onStack_;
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
  auto* content = dynamic_cast<CellContent*>(area.GetGrid().GetCell(column, row));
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
