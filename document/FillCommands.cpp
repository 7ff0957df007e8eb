#include <algorithm>
#include <cstdint>
#include <memory>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/SharedAttributes.h"
#include "document/DocumentWindow.h"
#include "foundation/values/VValue.h"
#include "grid/VCellRange.h"
#include "grid/VGridItem.h"
#include "sheet/CellContentUndoAction.h"
#include "sheet/RangeAttributesUndoAction.h"
#include "sheet/SheetArea.h"
#include "sheet/UndoManager.h"

namespace {

// The undo step a fill records.
constexpr int32_t kFillGroup = 16;

CellContent* ContentAt(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  return item != nullptr ? item->AsContent() : nullptr;
}

/// What the source cell gives every target of its line: a constant of the
/// linked value for a linked cell with a column source, else a copy of its
/// content without its own attributes; null for an empty source.
class FillSource {
 public:
  FillSource(SheetArea& area, int32_t column, int32_t row) {
    if (area.IsLinkedCell(column, row)) {
      linkedValue_.reset(area.GetCellValue(column, row));
      return;
    }
    CellContent* content = ContentAt(area, column, row);
    if (content != nullptr && !content->IsEmpty()) content_ = content;
  }

  bool HasContent() const { return linkedValue_ != nullptr || content_ != nullptr; }

  /// A new content for one target; null when there is none.
  CellContent* NewContent() const {
    if (linkedValue_) return new ConstantContent(linkedValue_->Clone());
    if (content_ == nullptr) return nullptr;
    CellContent* copy = content_->Clone();
    copy->SetAttributes(nullptr);
    return copy;
  }

 private:
  std::unique_ptr<VValue> linkedValue_;
  CellContent* content_ = nullptr;  // the area's
};

/// The source's own attributes completed by the range attributes there.
CellAttributes SourceAttributes(SheetArea& area, int32_t column, int32_t row) {
  CellAttributes attributes;
  attributes.SetUnset();
  if (CellContent* content = ContentAt(area, column, row)) {
    if (SharedAttributes* own = content->GetAttributes()) attributes.CopyFrom(own->GetAttributes());
  }
  CellAttributes range;
  if (area.GetRangeAttributesAt(range, column, row, false)) attributes.InheritFrom(range, false);
  return attributes;
}

}  // namespace

bool DocumentWindow::FillCommand(bool down) {
  SheetArea* area = GetArea();
  VCellRange probe;
  if (area == nullptr || !area->GetSelectionRange(probe, 1)) return false;
  VCellRange range;
  if (!area->GetCurrentSelectionRange(range)) return true;
  const int32_t lastColumn = std::min(range.lastColumn, area->ColumnCount());
  const int32_t lastRow = std::min(range.lastRow, area->RowCount());
  if (down ? lastRow <= range.firstRow : lastColumn <= range.firstColumn) return true;

  UndoManager& undo = area->GetUndoManager();
  {
    const UndoManager::GroupScope group(undo, *area, kFillGroup);
    if (undo.IsRecording()) undo.AddAction(*area, new RangeAttributesUndoAction(*area));
    // Down, each column fills from its first row; right, each row from its
    // first column.
    const int32_t lines = down ? lastColumn : lastRow;
    for (int32_t line = down ? range.firstColumn : range.firstRow; line <= lines; ++line) {
      const int32_t sourceColumn = down ? line : range.firstColumn;
      const int32_t sourceRow = down ? range.firstRow : line;
      const FillSource source(*area, sourceColumn, sourceRow);
      const int32_t last = down ? lastRow : lastColumn;
      for (int32_t at = (down ? sourceRow : sourceColumn) + 1; at <= last; ++at) {
        const int32_t column = down ? line : at;
        const int32_t row = down ? at : line;
        if (area->IsLinkedCell(column, row)) continue;
        CellContent* target = ContentAt(*area, column, row);
        const bool targetFilled = target != nullptr && !target->IsEmpty();
        if (!targetFilled && !source.HasContent()) continue;
        if (undo.IsRecording()) {
          undo.AddAction(*area, new CellContentUndoAction(*area, column, row, false));
        }
        area->SetCellContent(column, row, source.NewContent(), true);
      }
      const CellAttributes attributes = SourceAttributes(*area, sourceColumn, sourceRow);
      if (!attributes.Matches(area->GetDefaultAttributes())) {
        const CellRect targets = down ? CellRect(line, range.firstRow + 1, line, lastRow)
                                      : CellRect(range.firstColumn + 1, line, lastColumn, line);
        area->ApplyAttributesToRect(targets, attributes);
      }
    }
  }
  area->SetModified();
  return true;
}
