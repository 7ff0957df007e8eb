/*
 * Ties a cell that shows a host object to the area storing it, and turns the host's value into
 * drawn, formatted or stored results. Attached starts the watch and enters the area's list;
 * Detached undoes both. Values come from ReadHostValue, which a derived class supplies and whose
 * result the receiver owns. OnHostChange announces the recorded column and row, so the position
 * notices have to keep those current.
 */
#include "cells/ReferenceContent.h"

#include <memory>

#include "cells/CellArea.h"
#include "cells/CellAttributes.h"
#include "cells/DisplayFormatter.h"
#include "cells/NextChangeStamp.h"
#include "foundation/strings/VString.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VGridArea.h"
#include "host/VHostBridge.h"
#include "host/VHostWatchOwner.h"

namespace {

// InvalidateCell's mode that marks the cell for the next update.
constexpr int16_t kInvalidate = 1;

}  // namespace

// The copy is not watching: watchId_ stays at its default 0 and the HostWatcher part is built
// anew. Host changes reach it after its own Attached.
ReferenceContent::ReferenceContent(const ReferenceContent& other)
    : CellContent(other), HostWatcher(), column_(other.column_), row_(other.row_) {}

void ReferenceContent::Attached(VGridArea& grid, int32_t column, int32_t row) {
  CellArea* area = grid.AsCellArea();
  if (!area) return;
  column_ = column;
  row_ = row;
  watchId_ = area->GetWatchId();
  StartWatching(watchId_, VHostWatchOwner::GetCallBackToken());
  area->AddWatchedReference(this);
}

void ReferenceContent::Detached(VGridArea& grid, int32_t, int32_t) {
  CellArea* area = grid.AsCellArea();
  // An id of 0 means no watch is running, so a repeated Detached ends here.
  if (!area || !watchId_) return;
  // The id is cleared after this call because stopping the watch needs it.
  StopWatching(watchId_);
  watchId_ = 0;
  area->RemoveWatchedReference(this);
}

void ReferenceContent::Draw(CellArea& area, int32_t column, int32_t row, VGraphicsPort& port,
                            const CellAttributes& attributes, bool, bool showReferences,
                            int32_t left, int32_t top, int32_t width, int32_t height, bool zoomed) {
  const VRectShape rect(left, top, width, height);
  if (showReferences) {
    std::unique_ptr<VString> text(NewDrawnReferenceText());
    if (text) area.DrawCellValue(port, *text, attributes, column, row, rect, true, zoomed);
    return;
  }
  std::unique_ptr<VValue> value(ReadHostValue());
  if (value) area.DrawCellValue(port, *value, attributes, column, row, rect, false, zoomed);
}

int16_t ReferenceContent::GetDisplayText(VString& out, CellArea& area, int32_t, int32_t,
                                         const CellAttributes& attributes) {
  out.Clear();
  std::unique_ptr<VValue> value(ReadHostValue());
  // A failed read leaves out empty, as it was cleared above.
  if (!value) return CellAttributes::kSignPlus;
  return DisplayFormatter::FormatValue(attributes, area, *value, out);
}

// The caller owns the new value and must expect null after a failed read.
VValue* ReferenceContent::NewValue(CellArea&, int32_t, int32_t) { return ReadHostValue(); }

void ReferenceContent::StoreInHostValue(uint8_t* record) {
  std::unique_ptr<VValue> value(ReadHostValue());
  if (value) VHostBridge::StoreValueInHost(*value, record);
}

void ReferenceContent::ColumnsDeleted(CellArea&, int32_t column, int32_t row, int32_t, int32_t) {
  column_ = column;
  row_ = row;
}

void ReferenceContent::RowsDeleted(CellArea&, int32_t column, int32_t row, int32_t, int32_t) {
  column_ = column;
  row_ = row;
}

void ReferenceContent::ColumnsInserted(CellArea&, int32_t column, int32_t row, int32_t, int32_t) {
  column_ = column;
  row_ = row;
}

void ReferenceContent::RowsInserted(CellArea&, int32_t column, int32_t row, int32_t, int32_t) {
  column_ = column;
  row_ = row;
}

void ReferenceContent::OnHostChange(CellArea& area) {
  // The stamp is taken before the area is told, so the notice carries a fresh one.
  const int64_t stamp = NextChangeStamp();
  area.NotifyCellChanged(column_, row_, stamp);
  area.GetGrid().InvalidateCell(column_, row_, false, kInvalidate);
}
