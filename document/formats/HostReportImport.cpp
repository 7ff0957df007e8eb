// Host reports and pasted SYLK: a report definition that the host runs
// against a table the user picks, and SYLK text laid over the sheet at a
// cell.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/ReportTableChoice.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VReadingClosed.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "grid/VCellRange.h"
#include "host/VHostBridge.h"
#include "host/VHostReport.h"
#include "sheet/SheetArea.h"

namespace {

// The error kind of a report definition the host refuses.
constexpr int32_t kReportRefused = 23;
// PasteSylk's answer for a stream it cannot read and for any failure that
// is not an error kind.
constexpr int32_t kPasteFailed = 1;

/// Runs the report; true with the host's SYLK bytes as it answered them.
bool RunReport(VHostReport& report, std::vector<uint8_t>& bytes) {
  // The report hands its text over as Mac characters; a Mac string gives
  // back the very bytes the host wrote, which are Windows SYLK.
  VMacHandleString text;
  if (!report.Run(text)) return false;
  const int32_t length = text.GetLength();
  bytes.assign(static_cast<size_t>(length), 0);
  if (length > 0) {
    const auto* chars = static_cast<const uint8_t*>(text.LockChars());
    if (chars == nullptr) return false;
    std::copy(chars, chars + length, bytes.begin());
    text.UnlockChars();
  }
  return true;
}

/// The rest of the stream from its position; false when it cannot be read
/// whole.
bool ReadRest(VStream& stream, std::vector<uint8_t>& bytes) {
  const int32_t position = stream.GetPosition();
  if (position < 0) return false;
  const int32_t size = std::max(stream.GetLength() - position, 0);
  bytes.assign(static_cast<size_t>(size), 0);
  if (size == 0) return true;
  int32_t read = size;
  return stream.ReadData(bytes.data(), &read) == kStreamOK && read == size;
}

}  // namespace

void SheetArea::ImportHostReport(VStream& stream) {
  ApplyKindDefaults(WindowKind());
  ReportTableChoice* choice = ReportTableChoice::GetRunning();
  if (choice == nullptr) return;
  int16_t table = VHostBridge::GetDefaultTable();
  if (!choice->ChooseReportTable(*this, IsTaloArea(), table)) return;

  std::vector<uint8_t> definition;
  if (!ReadRest(stream, definition)) return;
  VHostReport report;
  report.SetTable(table);
  if (!report.Load(definition.data(), static_cast<int32_t>(definition.size())))
    throw LumoLanguageErrorKind{kReportRefused};
  std::vector<uint8_t> text;
  if (!RunReport(report, text)) return;
  VMemoryStream answer(text.data(), static_cast<int32_t>(text.size()));
  if (answer.OpenForReading() != kStreamOK) return;
  const VReadingClosed closed(answer);
  // Without a current cell the text starts at the sheet's first cell.
  PasteSylk(answer, std::max(CurrentColumn(), 1), std::max(CurrentRow(), 1), true, false);
}

int32_t SheetArea::PasteSylk(VStream& stream, int32_t column, int32_t row, bool applyFormats,
                             bool insertRows) {
  const int32_t start = stream.GetPosition();
  if (start < 0) return kPasteFailed;
  try {
    CellRect extent;
    SylkExtent(stream, extent, column - 1, row - 1);
    stream.SetPosition(start);
    // Hostile coordinates must not insert, select or clear past the grid.
    extent.IntersectWith(CellRect(1, 1, ColumnCount(), RowCount()));
    if (!extent.IsEmpty()) {
      if (insertRows && extent.lastRow > extent.firstRow)
        InsertRows(extent.firstRow, extent.lastRow - extent.firstRow, true);
      VCellRange range;
      Select(extent.ToCellRange(range), kSelectReplace, extent.firstColumn, extent.firstRow,
             false);
      if (!ClearSelection(true, true, true, true)) return 0;
    }
    ReadSylk(stream, column - 1, row - 1, applyFormats, false);
    if (!extent.IsEmpty() && DoubleClickFitsRow()) {
      // The pasted rows grow to what they now hold; they never shrink here.
      for (int32_t fitted = extent.firstRow; fitted <= extent.lastRow; ++fitted) {
        const int16_t height = FitRowHeight(fitted, extent.firstColumn, extent.lastColumn);
        if (height > RowHeight(fitted, false)) SetRowHeight(height, fitted, kRedrawLater);
      }
    }
  } catch (const LumoLanguageErrorKind& failure) {
    return failure.kind;
  } catch (...) {
    return kPasteFailed;
  }
  return 0;
}

void SheetArea::ImportHostReportData() {
  VHostReport* request = HostReportRequest();
  if (request == nullptr) return;
  std::vector<uint8_t> text;
  if (!RunReport(*request, text)) return;
  VMemoryStream stream(text.data(), static_cast<int32_t>(text.size()));
  if (stream.OpenForReading() != kStreamOK) return;
  const VReadingClosed closed(stream);
  try {
    // Only a Lumo area takes the report's formats.
    ReadSylk(stream, std::max(CurrentColumn() - 1, 0), std::max(CurrentRow() - 1, 0),
             !IsTaloArea(), true);
  } catch (const LumoLanguageErrorKind&) {
    // What was placed before the failure stays.
  }
}

void SheetArea::SetHostReportRequest(VHostReport* request) {
  if (request != hostReportRequest_.get()) hostReportRequest_.reset(request);
}
