#include <cstdint>
#include <memory>

#include "foundation/streams/VStream.h"
#include "sheet/ColumnSource.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"

void SheetArea::ReadTableLinkPart(VStream& stream) {
  if (stream.GetULong() != TableLink::kDocumentTag) return;
  TableLink read(0);
  read.Read(stream);
  // The linked rows go in at the first row, inside the grid or just after
  // it; a link that starts elsewhere is dropped with its sources, as a
  // cell outside the grid is.
  const int64_t firstRow = read.GetFirstRow();
  if (firstRow < 1 || firstRow > int64_t{RowCount()} + 1) return;
  auto* link = new TableLink(read.GetFirstRow());
  link->SetTable(read.GetTable());
  SetTableLink(link);
  for (std::unique_ptr<ColumnSource>& source : read.TakeSources()) {
    // A source for no column of the grid goes with the temporary link's
    // others: past the count it would stretch the linked block past the
    // grid.
    if (source->GetColumn() < 1 || source->GetColumn() > ColumnCount()) continue;
    if (SetColumnSource(source.get())) static_cast<void>(source.release());
  }
  RefreshTableLink();
}
