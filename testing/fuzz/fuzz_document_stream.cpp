// A stream read into an area by the file type it comes with, as a template
// or an opened file hands it over: the native forms, the older chunked
// form, SYLK, the three kinds of text, a host report, and a type nothing
// reads. Whatever the bytes and the type, the read ends, with what was read
// or an error kind; nothing lands outside the grid, what was read whole
// opens again by the edition's native type once saved in it, and the area
// empties afterwards.
//
// Input: a type byte, then the stream. The byte's remainder by 9 picks the
// type, in the order of kTypes; its quotient, when odd, reads into a Lumo
// area of 256 x 8,190, else into a Talo area laid out as a new document,
// as their hosts open them. The host answers a report definition with the
// definition itself as its SYLK text, so that the report's paste reads the
// input too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/host/BlockView.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/StandInHost.h"

namespace {

constexpr char kTarget[] = "fuzz_document_stream";

constexpr uint32_t kTypes[] = {
    0x4C555444,  // 'LUTD'
    0x4C554D44,  // 'LUMD'
    0x54414C4F,  // 'TALO'
    0x53594C4B,  // 'SYLK'
    0x54455854,  // 'TEXT'
    0x4D545854,  // 'MTXT'
    0x57545854,  // 'WTXT'
    0x4E565250,  // 'NVRP'
    0x3F3F3F3F,  // '????'
};
constexpr size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];
constexpr uint8_t kHostReportPick = 7;
constexpr uint32_t kHostReport = kTypes[kHostReportPick];
// A Lumo area's grid, which its host gives it.
constexpr int32_t kLumoColumns = 256;
constexpr int32_t kLumoRows = 8190;

// The host's table for reports, and the fields of its report calls: the
// run, the report at 266 and the answered text's handle at 272.
constexpr int16_t kReportTable = 3;
constexpr int32_t kReportRun = 522;
constexpr int32_t kReportField = 266;
constexpr int32_t kTextField = 272;

// Reports the host ran; and whether a report's table dialog runs at all,
// found once, so that a scripted answer never waits for a dialog that
// does not come.
int32_t gReportsRun = 0;
bool gReportDialogRuns = false;

/// The host picks its default table in the report's table dialog and runs
/// each report into the text it was loaded with.
void EchoReports() {
  standin::StandInHost& host = fuzzing::FormulaHost();
  host.Forms().DefineChooseTableForms();
  host.Tables().SetDefaultTable(kReportTable);
  host.Override(kReportRun, [&host](standin::BlockView block) {
    const standin::RequestModel::Report* report = host.Requests().FindReport(block.U32(kReportField));
    if (report == nullptr) {
      block.SetI16(standin::kErrorOffset, standin::kHostFailed);
      return;
    }
    ++gReportsRun;
    block.SetU32(kTextField, standin::NewHandleWith(report->loaded.data(), report->loaded.size()));
  });
}

/// False when the read raised an error kind; the area keeps what was read.
bool ReadInto(SheetArea& area, const std::vector<uint8_t>& bytes, uint32_t type) {
  if (type == kHostReport && gReportDialogRuns) {
    const char* form = area.IsTaloArea() ? "TaloChooseTable" : "LumoChooseTable";
    fuzzing::FormulaHost().FormRuns().Script(form, {standin::FormRunModel::Report("bOK")});
  }
  VMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.OpenForReading();
  bool whole = true;
  try {
    area.OpenStreamByType(stream, type);
  } catch (const LumoLanguageErrorKind&) {
    whole = false;
  }
  stream.CloseReading();
  return whole;
}

void CheckInsideTheGrid(SheetArea& area, const char* when) {
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  if (area.GetContentExtent(lastColumn, lastRow, nullptr)) {
    fuzzing::CheckRoundTrip(lastColumn <= area.ColumnCount() && lastRow <= area.RowCount(),
                            kTarget, when);
  }
  VCellRange range;
  for (int32_t i = 1; area.GetSelectionRange(range, i); ++i) {
    fuzzing::CheckRoundTrip(range.firstColumn >= 1 && range.firstRow >= 1, kTarget,
                            "a selected range starts outside the grid");
  }
}

/// The area saved in its edition's native form.
std::vector<uint8_t> Saved(SheetArea& area) {
  VMemoryHandle handle = 0;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    area.WriteNativeDocument(out, area.IsTaloArea());
    out.CloseWriting(true);
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(gMemoryManager->GetHandleSize(handle)));
  if (!bytes.empty()) {
    const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
    bytes.assign(data, data + bytes.size());
    gMemoryManager->UnlockHandle(handle);
  }
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

/// An area as its host opens it: a Talo area laid out as a new document,
/// a Lumo area with its grid.
std::unique_ptr<SheetArea> OpenedArea(bool lumo) {
  if (!lumo) {
    auto area = std::make_unique<SheetArea>(nullptr, SheetArea::kTaloWindowId);
    area->ApplyKindDefaults(SheetArea::kTaloWindowId);
    return area;
  }
  auto area = std::make_unique<SheetArea>(nullptr, fuzzing::FormulaFuzzArea::kLumoWindowId);
  area->SetColumnCount(kLumoColumns, false);
  area->SetRowCount(kLumoRows, false);
  return area;
}

void Read(uint8_t pick, const std::vector<uint8_t>& bytes) {
  const uint32_t type = kTypes[pick % kTypeCount];
  const bool lumo = (pick / kTypeCount) % 2 == 1;
  const std::unique_ptr<SheetArea> area = OpenedArea(lumo);
  const bool whole = ReadInto(*area, bytes, type);
  CheckInsideTheGrid(*area, "something lies outside the grid");
  if (whole) {
    const uint32_t native = lumo ? kTypes[1] : kTypes[0];
    const std::unique_ptr<SheetArea> again = OpenedArea(lumo);
    fuzzing::CheckRoundTrip(ReadInto(*again, Saved(*area), native), kTarget,
                            "what was read, saved, does not open again");
    CheckInsideTheGrid(*again, "something opened again lies outside the grid");
    again->ResetToEmpty();
  }
  area->ResetToEmpty();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartCellEnvironment();
  fuzzing::FormulaHost().SetStrict(false);
  EchoReports();
  static const char kWarm[] = "ID;P\r\nC;X1;Y1;K1\r\nC;X2;ERC[-1]*2\r\nE\r\n";
  const std::vector<uint8_t> text(kWarm, kWarm + sizeof kWarm - 1);
  gReportDialogRuns = true;
  Read(kHostReportPick, text);
  gReportDialogRuns = gReportsRun > 0;
  // What stays loaded for the process once every type was read in either
  // edition is not charged to an input.
  for (uint8_t pick = 0; pick < 2 * kTypeCount; ++pick) Read(pick, text);
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t pick = input.TakeByte();
    Read(pick, input.TakeRest());
  }
  fuzzing::FormulaHost().ClearCalls();
  return 0;
}
