#include <algorithm>
#include <cstdint>
#include <string>

#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/CellRectList.h"
#include "cells/ConstantContent.h"
#include "document/formats/WindowsTextPrivate.h"
#include "formula/CoerceToCellValue.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "foundation/values/VValue.h"
#include "grid/VGridItem.h"
#include "sheet/SheetArea.h"

namespace {

constexpr uint32_t kAnyType = 0x3F3F3F3F;      // '????'
constexpr uint32_t kMacTextType = 0x4D545854;  // 'MTXT'

constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

constexpr char kSylkStart[] = "ID;";
constexpr int32_t kSylkStartLength = 3;
constexpr uint32_t kLeastBuffer = 1024;

/// The line buffer of the import: one block, replaced by a larger one when
/// a line does not fit.
class LineBuffer {
 public:
  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  ~LineBuffer() { Release(); }

  /// Room for size bytes; null when no block can be had.
  uint8_t* Reserve(uint32_t size) {
    if (bytes_ != nullptr && size <= size_) return bytes_;
    Release();
    size_ = std::max(size, kLeastBuffer);
    bytes_ = static_cast<uint8_t*>(gMemoryManager->NewPointer(size_));
    return bytes_;
  }

 private:
  void Release() {
    if (bytes_ != nullptr) gMemoryManager->DisposePointer(bytes_);
    bytes_ = nullptr;
  }

  uint8_t* bytes_ = nullptr;
  uint32_t size_ = 0;
};

/// Text that starts with "ID;" (case-blind) is SYLK. The stream goes back
/// to its start; fewer than three bytes are text.
bool StartsAsSylk(VStream& stream) {
  if (stream.GetLength() - stream.GetPosition() < kSylkStartLength) return false;
  uint8_t start[kSylkStartLength] = {};
  int32_t count = kSylkStartLength;
  stream.ReadBytes(start, &count);
  stream.SetPosition(0);
  if (count != kSylkStartLength) return false;
  VWinStr8 text;
  text.SetFromChars8(start, 0, kSylkStartLength, kWindowsCharset);
  return text.CompareCString(kSylkStart, kWindowsCharset, 0) == 0;
}

}  // namespace

void SheetArea::ImportText(VStream& stream, uint32_t type) {
  ApplyKindDefaults(WindowKind());
  if (type == kAnyType && StartsAsSylk(stream)) {
    ReadSylk(stream, 0, 0, true, true);
    return;
  }
  const int32_t charset = type == kMacTextType ? kMacCharset : kWindowsCharset;

  const int32_t length = stream.GetLength();
  LineBuffer buffer;
  for (int32_t row = 1;; ++row) {
    const int32_t start = stream.GetPosition();
    const int32_t carriageReturn = stream.FindByte(kCarriageReturn);
    const int32_t lineEnd = carriageReturn > 0 ? carriageReturn - 1 : length;
    const int32_t lineLength = std::max(lineEnd - start, 0);
    uint8_t* line = buffer.Reserve(static_cast<uint32_t>(lineLength));
    if (line == nullptr) return;
    int32_t count = lineLength;
    stream.ReadBytes(line, &count);

    // Cells past the grid count but are not stored.
    int32_t column = 1;
    int32_t cellStart = 0;
    for (int32_t at = 0; at <= count; ++at) {
      if (at < count && line[at] != kTab) continue;
      if (at > cellStart && column <= ColumnCount() && row <= RowCount()) {
        auto* text = new VUniHandleString;
        text->SetFromChars8(line, cellStart, at - cellStart, charset);
        VValue* value = text->ToValue(false);
        if (value != text) delete text;
        SetCellContent(column, row, new ConstantContent(CoerceToCellValue(value, false)), true);
      }
      ++column;
      cellStart = at + 1;
    }
    // The end is found before reading past it, so the stream's status
    // tells only of real failures.
    if (count < lineLength || carriageReturn == 0) break;
    stream.SetPosition(lineEnd + 1);
    if (stream.GetPosition() >= length) break;
    if (stream.GetByte() != kLineFeed) stream.Skip(-1);
    if (stream.GetPosition() >= length) break;
  }
  SetDocumentModified(true);
  SetModified();
}

CellRectList SheetArea::ExportRanges(bool outputRangesOnly, bool withDrawings) {
  CellRectList ranges;
  if (outputRangesOnly && !HasNoOutputRanges()) {
    ranges = outputRanges_;
  } else {
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    const bool found =
        withDrawings
            ? GetContentExtent(lastColumn, lastRow, nullptr) && lastColumn >= 1 && lastRow >= 1
            : GetUsedExtent(lastColumn, lastRow, nullptr);
    if (found) ranges.Append(CellRect(1, 1, lastColumn, lastRow));
  }
  return ranges;
}

void SheetArea::WriteText(VStream& stream, bool outputRangesOnly) {
  CellRectList ranges = ExportRanges(outputRangesOnly);
  VUniHandleString text;
  // Numbers show in a few characters: a string on the stack spares them the
  // handle's memory calls. A long one is made again in full.
  VUniStr255 number;
  constexpr int32_t kLongestShortNumber = 127;
  std::string line;
  for (int32_t index = 1; index <= ranges.Count(); ++index) {
    const CellRect range = ranges.GetAt(index);
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row) {
      line.clear();
      for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
        VGridItem* item = GetCell(column, row);
        CellContent* content = item != nullptr ? item->AsContent() : nullptr;
        if (content != nullptr && !IsLinkedCell(column, row) &&
            content->GetValueKind(*this, column, row) == kRealKind) {
          CellDisplayText(number, column, row);
          if (number.GetLength() <= kLongestShortNumber) {
            windows_text::Append(number, line);
            line += static_cast<char>(kTab);
            continue;
          }
        }
        CellDisplayText(text, column, row);
        windows_text::Append(text, line);
        line += static_cast<char>(kTab);
      }
      line += "\r\n";
      windows_text::Write(stream, line);
    }
  }
}
