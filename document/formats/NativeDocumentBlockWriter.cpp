// Writing the native document's tagged blocks: the split panes, the page
// breaks and the preferences. Each block is its tag, the absolute stream
// position after it (patched once known), then its data.

#include <cstdint>
#include <vector>

#include "document/formats/NativeDocumentForm.h"
#include "document/formats/NativeDocumentWriterPrivate.h"
#include "foundation/collections/VSparseArray.h"
#include "foundation/streams/VStream.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"

namespace native_document {
namespace {

constexpr int32_t kBitsPerFlagByte = 8;

/// The pane columns ("VSPI") or rows ("HSPI"): their count when there are
/// two or more, else 0; then their sizes in pixels, first to last, and the
/// lock of the divider after each pane, least significant bit first.
void WritePanes(SheetArea& area, DocumentOut& out, bool rows) {
  VStream& stream = out.Stream();
  stream.PutLong(static_cast<int32_t>(rows ? kPaneRowsTag : kPaneColumnsTag));
  const int64_t endAt = out.Placeholder();
  const int32_t panes = rows ? area.PaneRows() : area.PaneColumns();
  if (panes < 2) {
    stream.PutLong(0);
    out.PatchEndHere(endAt);
    return;
  }
  stream.PutLong(panes);
  stream.PutLong(panes);
  for (int32_t i = 1; i <= panes; ++i) {
    stream.PutShort(rows ? area.PaneRowHeight(i) : area.PaneColumnWidth(i));
  }
  std::vector<uint8_t> flags(static_cast<size_t>((panes + kBitsPerFlagByte - 1) / kBitsPerFlagByte));
  for (int32_t i = 1; i <= panes; ++i) {
    const bool locked = rows ? area.IsRowDividerLocked(i) : area.IsColumnDividerLocked(i);
    if (locked) flags[(i - 1) / kBitsPerFlagByte] |= static_cast<uint8_t>(1u << ((i - 1) % kBitsPerFlagByte));
  }
  stream.PutLong(panes);
  stream.PutBytes(flags.data(), static_cast<int32_t>(flags.size()));
  out.PatchEndHere(endAt);
}

/// The columns ("COLB") or rows ("ROWB") whose item carries a page break.
void WriteBreaks(SheetArea& area, DocumentOut& out, bool rows) {
  VStream& stream = out.Stream();
  stream.PutLong(static_cast<int32_t>(rows ? kRowBreaksTag : kColumnBreaksTag));
  const int64_t endAt = out.Placeholder();
  const int64_t countAt = out.Placeholder();
  int32_t count = 0;
  VSparseArray& store = rows ? area.RowStore() : area.ColumnStore();
  store.ForEachIndexed([&](int32_t number, VStreamable* found) {
    auto* line = dynamic_cast<LineInfo*>(LineItemOf(found, rows));
    if (line != nullptr && line->DocumentMark() != 0) {
      stream.PutLong(number);
      ++count;
    }
    return out.Good();
  });
  out.Patch(countAt, count);
  out.PatchEndHere(endAt);
}

void WritePreferences(SheetArea& area, DocumentOut& out) {
  VStream& stream = out.Stream();
  stream.PutLong(static_cast<int32_t>(kPreferencesTag));
  const int64_t endAt = out.Placeholder();
  stream.PutByte(area.DoubleClickFitsColumn() ? 1 : 0);
  stream.PutByte(area.DoubleClickFitsRow() ? 1 : 0);
  stream.PutByte(area.IsAutoRecalculate() ? 1 : 0);
  stream.PutByte(area.ShowsFormulas() ? 1 : 0);
  out.PatchEndHere(endAt);
}

}  // namespace

void WriteBlocks(SheetArea& area, DocumentOut& out) {
  WritePanes(area, out, false);
  WritePanes(area, out, true);
  WriteBreaks(area, out, false);
  WriteBreaks(area, out, true);
  WritePreferences(area, out);
}

}  // namespace native_document
