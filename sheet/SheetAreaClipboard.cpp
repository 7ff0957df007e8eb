/*
 * Carries the selection between the sheet and the clipboard. Copying takes the first selected
 * picture object if there is one; otherwise it offers the cells as text, as a picture and as a
 * block of kind kKind. Pasting goes by the first kind it finds: cell block, then text, then
 * picture. Pasted text is cut into fields and entered cell by cell inside one undo group; a locked
 * cell ends the paste and, while undo is recording, the entered cells are taken back.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "grid/VCellRange.h"
#include "services/VClipboard.h"
#include "services/pictures/VPictData.h"
#include "services/pictures/VPictureData.h"
#include "sheet/CellContentUndoAction.h"
#include "sheet/SheetArea.h"

namespace {

// What splits pasted text into lines and fields.
constexpr char16_t kLineEnd = 13;
// Skipped only straight after kLineEnd; anywhere else it stays in its field as an ordinary
// character.
constexpr char16_t kLineFeed = 10;
constexpr char16_t kFieldEnd = 9;

}  // namespace

// --- Copy ----------------------------------------------------------------------

void SheetArea::CopyToClipboard(bool text, bool picture) {
  VClipboard::Clear();
  if (pictures_.CountSelected() > 0) {
    for (int32_t i = 1; i <= pictures_.Count(); ++i) {
      PictureObject* object = pictures_.GetAt(i);
      if (!object->IsSelected()) continue;
      if (VPictureData* data = object->GetPicture()) VClipboard::PutPicture(*data);
      // The first selected picture decides, even when it has no data to put; the cells are then
      // not copied.
      return;
    }
  }
  VCellRange range;
  VCellRange second;
  // Text and picture need a single range. With a second one both are left out, while CopyCellBlock
  // below still runs.
  if (GetSelectionRange(range, 1) && !GetSelectionRange(second, 2)) {
    range.lastColumn = std::min(range.lastColumn, ColumnCount());
    range.lastRow = std::min(range.lastRow, RowCount());
    int32_t usedColumn = 0;
    int32_t usedRow = 0;
    // Cuts the range to its used part, so that rows 1 to 1000 with a used extent of 12 rows copy
    // as 12. An extent of 0 leaves no cell to visit, and the text stays empty.
    GetUsedExtent(usedColumn, usedRow, &range);
    range.lastColumn = std::min(range.lastColumn, usedColumn);
    range.lastRow = std::min(range.lastRow, usedRow);
    if (text) {
      VUniHandleString copied;
      CopyRangeText(range, copied);
      if (copied.GetLength() > 0) VClipboard::PutText(copied);
    }
    if (picture) {
      const std::unique_ptr<VPictureData> rendered(RenderRangeToPicture(range));
      if (rendered) VClipboard::PutPicture(*rendered);
    }
  }
  CopyCellBlock();
}

void SheetArea::CopyCellBlock() {
  VMemoryHandle handle = 0;
  int32_t status = 0;
  {
    // The stream works on the handle through its address, so its scope ends before the handle is
    // measured, locked and disposed of.
    VHandleStream stream(&handle);
    status = WriteCellBlock(stream, nullptr);
  }
  if (handle == 0) return;
  // A block that could not be written stays off the clipboard.
  if (status == 0) {
    const auto size = static_cast<int32_t>(gMemoryManager->GetHandleSize(handle));
    VClipboard::PutData(kKind, gMemoryManager->LockHandle(handle), size);
    gMemoryManager->UnlockHandle(handle);
  }
  gMemoryManager->DisposeHandle(handle);
}

void SheetArea::CopyRangeText(const VCellRange& range, VString& text) {
  text.SetEmpty(false);
  if (range.IsEmpty()) return;
  const bool all = CopiesHiddenCells();
  // Counted in 64 bits: with a last row of 2147483647 a 32-bit counter would overflow instead of
  // passing the end.
  for (int64_t wideRow = std::max(range.firstRow, 1); wideRow <= range.lastRow; ++wideRow) {
    const auto row = static_cast<int32_t>(wideRow);
    if (!all && !IsRowVisible(row)) continue;
    for (int64_t wideColumn = std::max(range.firstColumn, 1); wideColumn <= range.lastColumn;
         ++wideColumn) {
      const auto column = static_cast<int32_t>(wideColumn);
      if (!all && !IsColumnVisible(column)) continue;
      if (!all) {
        CellAttributes attributes;
        GetCellAttributes(attributes, column, row, true);
        // A hidden cell leaves no field at all, not even an empty one with its separator.
        if (attributes.hidden == 1) continue;
      }
      if (quoteCharacter_ != 0) text.AppendUniChar(static_cast<char16_t>(quoteCharacter_));
      if (const std::unique_ptr<VValue> value(GetCellValue(column, row)); value) {
        VUniHandleString cell;
        value->GetText(cell, nullptr);
        text.Append(cell);
      }
      if (quoteCharacter_ != 0) text.AppendUniChar(static_cast<char16_t>(quoteCharacter_));
      // The separator follows each field, the last of a row included. With ';' and '/' as
      // separators and no quotes, the rows a, b and c, d become "a;b;/c;d;/".
      text.AppendUniChar(static_cast<char16_t>(columnSeparator_));
      // Tested after the cell is appended, so the text may pass the limit by one cell, and the row
      // it stops in gets no row separator.
      if (text.GetLength() > kCopiedTextLimit) return;
    }
    text.AppendUniChar(static_cast<char16_t>(rowSeparator_));
    if (text.GetLength() > kCopiedTextLimit) return;
  }
}

// --- Paste ---------------------------------------------------------------------

void SheetArea::PasteFromClipboard(bool values, bool formulas, bool formats, bool borders) {
  const int32_t column = std::max(CurrentColumn(), 1);
  const int32_t row = std::max(CurrentRow(), 1);
  VUniHandleString text;
  if (VClipboard::GetDataSize(kKind) > 0) {
    PasteCellBlockFromClipboard(values, formulas, formats, borders);
    Recalculate(true);
    SetModified();
  } else if (VClipboard::GetDataSize(kTextType) > 0 && VClipboard::GetTextInto(text)) {
    PasteText(text, column, row);
    Recalculate(true);
    SetModified();
  } else if (VClipboard::GetDataSize(kPictType) > 0) {
    ClearSelection(kAutomatic, kAutomatic, true);
    if (VPictData* picture = VClipboard::GetPicture()) {
      AddPictureObject(column, row, picture)->SetSelected(true);
    }
    SetModified();
  }
  UpdateFormulaBar();
}

// The handle that GetData returns is disposed of here, after the stream on it has gone.
void SheetArea::PasteCellBlockFromClipboard(bool values, bool formulas, bool formats,
                                            bool borders) {
  VMemoryHandle handle = VClipboard::GetData(kKind);
  if (handle == 0) return;
  {
    VHandleStream stream(&handle);
    PasteCellBlock(stream, values, formulas, formats, borders);
  }
  gMemoryManager->DisposeHandle(handle);
}

// Positions count from 1, and the loop runs one past the length to treat the end of the text as a
// line end. With an origin of column 2, row 3, the text a, tab, b, return, c puts a in 2,3, b in
// 3,3 and c in 2,4. An empty field leaves its cell alone but still moves the column on.
void SheetArea::PasteText(VString& text, int32_t originColumn, int32_t originRow) {
  const int32_t length = text.GetLength();
  bool entered = false;
  bool refused = false;
  {
    // Closes before the Undo at the end, which then takes back the whole group as one step.
    UndoManager::GroupScope group(undo_, *this, 0);
    // Wide, so that an origin near the sheet's end cannot wrap.
    int64_t row = originRow;
    int64_t column = originColumn;
    int32_t start = 1;
    for (int32_t position = 1; position <= length + 1 && !refused; ++position) {
      const char16_t character = position <= length ? text.GetCharAt(position) : kLineEnd;
      if (character != kLineEnd && character != kFieldEnd) continue;
      const int32_t count = position - start;
      // A field past the last column or row has no cell to go to.
      if (count > 0 && column <= ColumnCount() && row <= RowCount()) {
        const auto cellColumn = static_cast<int32_t>(column);
        const auto cellRow = static_cast<int32_t>(row);
        if (!IsCellEditable(cellColumn, cellRow)) {
          AlertPackageText(kLockedCellsItem);
          refused = true;
          break;
        }
        // Taken whole: a handle string grown a character at a time is
        // resized and copied over and over, so a long field cost its square.
        std::u16string units;
        units.reserve(static_cast<size_t>(count));
        for (int32_t i = start; i < position; ++i) units.push_back(text.GetCharAt(i));
        auto* field = new VUniHandleString();
        field->SetFromUniChars(units.data(), 0, count);
        // Recorded before EnterCell, while the cell still has its old content.
        if (undo_.IsRecording()) {
          undo_.AddAction(*this, new CellContentUndoAction(*this, cellColumn, cellRow, false));
        }
        EnterCell(cellColumn, cellRow, field);
        entered = true;
      }
      start = position + 1;
      if (character == kFieldEnd) {
        ++column;
        continue;
      }
      // A line feed right after the line's end belongs to it.
      if (position < length && text.GetCharAt(position + 1) == kLineFeed) {
        ++position;
        start = position + 1;
      }
      column = originColumn;
      ++row;
    }
  }
  // Nothing of a refused paste stays; a paste that entered nothing left no
  // step, and the step before it is not the paste's to take back.
  if (refused && entered && undo_.IsRecording()) undo_.Undo(*this);
}
