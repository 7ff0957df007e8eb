// The tagged blocks at the end of a native document: split panes, page
// breaks and the preferences. Each block names the absolute position after
// it, so a reader that does not know a block steps over it; the reader
// only ever moves forward, and an end that does not lie ahead ends the list,
// which would otherwise read the same block again and again.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "document/formats/NativeDocumentForm.h"
#include "document/formats/NativeDocumentReadingPrivate.h"
#include "foundation/streams/VCountedRead.h"
#include "foundation/streams/VStream.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"

namespace {

using native_document::MoveForwardTo;

// A pane size is a short, a lock flag a bit.
constexpr int32_t kPaneSizeBytes = 2;

}  // namespace

void SheetArea::ReadDocumentBlocks(VStream& stream) {
  using namespace native_document;
  for (;;) {
    const uint32_t tag = stream.GetULong();
    if (tag == 0 || stream.GetStatus() != kStreamOK) return;
    const int64_t end = stream.GetLong();
    const int64_t position = stream.GetPosition();
    if (end != 0 && end <= position) return;
    switch (tag) {
      case kPaneColumnsTag:
        ReadPaneBlock(stream, false);
        break;
      case kPaneRowsTag:
        ReadPaneBlock(stream, true);
        break;
      case kColumnBreaksTag:
        ReadBreakBlock(stream, false);
        break;
      case kRowBreaksTag:
        ReadBreakBlock(stream, true);
        break;
      case kPreferencesTag:
        ReadPreferencesBlock(stream);
        break;
      default:
        // Unknown, without an end: the next tag follows the end's long.
        if (end == 0) continue;
        break;
    }
    if (end == 0) continue;
    // A block that read past its own end is damaged: nothing after it can
    // be trusted to start where the end says.
    if (stream.GetPosition() > end) return;
    if (!MoveForwardTo(stream, end)) return;
  }
}

void SheetArea::ReadPaneBlock(VStream& stream, bool rows) {
  const int32_t count = stream.GetLong();
  // The container numbers its pane columns and rows in this type; a count
  // it cannot hold leaves the panes as they are, and the block's end skips
  // what follows.
  constexpr int32_t kMostPanes = std::numeric_limits<decltype(PaneColumns())>::max();
  if (count <= 0 || count > kMostPanes) return;
  VCountedRead sizesRead(stream, stream.GetLong(), kPaneSizeBytes);
  std::vector<int32_t> sizes;
  for (int32_t i = 0; sizesRead.More(i); ++i) sizes.push_back(stream.GetShort());
  sizesRead.Finish();
  const int32_t flagCount = stream.GetLong();
  std::vector<uint8_t> flags;
  if (flagCount > 0) {
    VCountedRead flagBytes(stream, static_cast<int32_t>((static_cast<int64_t>(flagCount) + 7) / 8), 1);
    for (int32_t i = 0; flagBytes.More(i); ++i) flags.push_back(stream.GetByte());
    flagBytes.Finish();
  }
  if (stream.GetStatus() != kStreamOK) return;
  if (std::any_of(sizes.begin(), sizes.end(), [](int32_t size) { return size < 0; })) return;

  const int64_t gap = DividerGap();
  int64_t total = 0;
  for (int32_t size : sizes) total += size + gap;
  int64_t available = rows ? PaneRowHeight(1) : PaneColumnWidth(1);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  GetPaneMargins(1, 1, &left, &top, &right, &bottom);
  const int64_t leading = rows ? top : left;
  const int64_t trailing = rows ? bottom : right;
  const bool scaled = available < total;
  const double scale = total > 0 ? static_cast<double>(available) / static_cast<double>(total) : 0;
  // The last pane takes what the others leave.
  const int32_t splits = std::min<int32_t>(count, static_cast<int32_t>(sizes.size())) - 1;
  for (int32_t pane = 1; pane <= splits; ++pane) {
    int64_t size = sizes[static_cast<size_t>(pane - 1)];
    if (scaled) {
      size = static_cast<int64_t>(std::trunc(static_cast<double>(size) * scale));
      size = std::min(std::max(size, leading), available - trailing);
    }
    const size_t flagIndex = static_cast<size_t>(pane - 1) / 8;
    const bool locked =
        flagIndex < flags.size() && (flags[flagIndex] >> ((pane - 1) % 8) & 1) != 0;
    const int32_t position = static_cast<int32_t>(
        std::clamp<int64_t>(size, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    SplitRowOrColumn(rows, pane, position, false, locked);
    available -= size + gap;
  }
}

void SheetArea::ReadBreakBlock(VStream& stream, bool rows) {
  VCountedRead numbers(stream, stream.GetLong(), native_document::kBreakEntrySize);
  for (int32_t i = 0; numbers.More(i); ++i) {
    const int32_t number = stream.GetLong();
    if (stream.GetStatus() != kStreamOK || number < 1) continue;
    // Listed twice, a break is gone again.
    VGridItem* item = rows ? GetOrCreateRowItem(number) : GetOrCreateColumnItem(number);
    if (auto* line = dynamic_cast<LineInfo*>(item)) line->SetDocumentMark(line->DocumentMark() ? 0 : 1);
  }
  numbers.Finish();
}

void SheetArea::ReadPreferencesBlock(VStream& stream) {
  bool fitColumns = stream.GetByte() != 0;
  bool fitRows = stream.GetByte() != 0;
  const bool recompute = stream.GetByte() != 0;
  const bool formulas = stream.GetByte() != 0;
  if (stream.GetStatus() != kStreamOK) return;
  ExchangeFitOptions(fitColumns, fitRows);
  SetAutoRecalculate(recompute);
  SetShowFormulas(formulas);
}
