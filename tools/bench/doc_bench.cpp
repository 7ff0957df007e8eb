// Measures an area's whole document going out and coming back, the area in
// a Talo document window at 96 pixels per inch: the native document written
// into a handle stream, read into a fresh area, read and recalculated, and
// saved into a host field behind its preview and loaded back, on the
// stand-in host; the same document as a file on a drive of a temporary
// folder, opened by its type, recalculated and saved into it, each alone
// and the three together, then opened and saved through the document
// window's commands (102 with the open dialog's choice, 103), and a burst of
// 10,000 command-state requests refreshing once; a generated SYLK file read, recalculated and
// written as SYLK and as tab text; a built older chunked document of N
// "DATA" entries read; an HTML page written of cells with attributes and
// lines; and a sheet of N rows of 8 used columns printed on an A4 virtual
// printer at 96 dots an inch: its pages counted, every page printed, and
// its first page drawn into a metafile picture. Not a test: it prints the
// figures and fails when a value read back differs from the one written,
// or a count from the one the row heights give.
//
//   doc_bench                  native: N = 10,000 and 100,000 formula cells;
//                              file: the same;
//                              SYLK: N = 10,000 and 120,001;
//                              legacy: N = 10,000 and 100,000 entries;
//                              HTML: N = 10,000 and 100,000 cells;
//                              printing: N = 10,000 and 100,000 rows
//   doc_bench N                that N only, every part
//   doc_bench --peers [N]      the same, and ssconvert --recalc on the same
//                              SYLK file when ssconvert is on PATH
//
// The native sheet: chains of =R[-1]C+1 down odd columns, each beside a
// column of reals, N formulas in all, and 1,000 texts with attributes of
// their own. A chain runs down at most kChainRows rows and the next goes on
// in the next column pair, since documents keep at most 65,536 rows.
//
// The SYLK file: N / 2 rows below a head of 1 in A1, column A =R[-1]C+1,
// column B =RC[-1]*2, C1 the SUM of column B, column D a real per row, so
// N / 2 * 2 + 1 formulas.
//
// The HTML sheet: N cells, kHtmlColumns to a row, texts and reals in turn,
// each with one of a few shared attribute records (sizes, faces, colours,
// alignments); every cell has a top line, whose kind changes over twelve
// bands of rows, and every fifth column a left line.
//
// The older chunked document: rows of three entries, a number, a word and a
// formula adding 1 to the number, down 8,190 rows and on in the next three
// columns, in the Mac order. Each size and part runs in a process of its own,
// so that none reuses another's heap. The output is one line per case and
// size: "case N=n ms=... cpu_ms=...".

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "cells/NextChangeStamp.h"
#include "cells/SharedAttributes.h"
#include "document/AreaFieldStore.h"
#include "document/DocumentWindow.h"
#include "document/printing/PageGeometry.h"
#include "formula/FormulaContent.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/shapes/VPictureShape.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/PrintDialogs.h"
#include "platform/win32/PrintJobs.h"
#include "platform/win32/Printers.h"
#include "platform/win32/Time.h"
#include "services/VEnvironment.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"
#include "services/VFileStream.h"
#include "services/VWinPrintRecord.h"
#include "sheet/PageSetup.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/LegacyImage.h"
#include "testing/PlainText.h"
#include "testing/host/StandInHost.h"
#include "testing/host/TableModel.h"
#include "tools/bench/BenchEnvironment.h"

extern char** environ;

namespace {

constexpr int64_t kDefaultSizes[] = {10000, 100000};
constexpr int64_t kDefaultSylkSizes[] = {10000, 120001};
constexpr int64_t kLargestCount = 1000000;
constexpr int32_t kChainRows = 50000;
constexpr int32_t kTexts = 1000;
constexpr int32_t kTaloColumns = 256;
constexpr int32_t kTaloRows = 8190;
// The table and field the document is saved into.
constexpr int16_t kTable = 1;
constexpr int16_t kField = 1;
// The hidden arguments by which the bench runs one size of one part in a
// fresh process.
constexpr const char* kSizeRun = "--size";
constexpr const char* kNativePart = "native";
constexpr const char* kFilePart = "file";
constexpr const char* kSylkPart = "sylk";
constexpr const char* kHtmlPart = "html";
constexpr const char* kPrintPart = "print";
constexpr const char* kLegacyPart = "legacy";
constexpr const char* kPeers = "--peers";

using bench::Check;
using bench::Fail;
using bench::Failure;

/// Times the work and prints its line.
void Measure(const char* name, int64_t n, const std::function<void()>& work) {
  const bench::Timing timing = bench::Timed(work);
  std::printf("%s N=%" PRId64 " ms=%.3f cpu_ms=%.3f\n", name, n, timing.wall * 1e3,
              timing.cpu * 1e3);
}

using plain_text::Narrow;
using plain_text::Text;

std::string At(int32_t column, int32_t row) {
  char cell[32];
  std::snprintf(cell, sizeof cell, "(%d, %d)", column, row);
  return cell;
}

/// Where the sheet's cells are: chain k runs down column 2k + 1 from its
/// head in row 1, its reals beside it, the texts in the column after the
/// last pair.
class Layout {
 public:
  explicit Layout(int64_t n)
      : n_(n), chains_(static_cast<int32_t>((n + kChainRows - 1) / kChainRows)) {}

  int32_t Chains() const { return chains_; }
  /// The formulas of chain k, below its head.
  int32_t ChainLength(int32_t k) const {
    return static_cast<int32_t>(std::min<int64_t>(kChainRows, n_ - int64_t{k} * kChainRows));
  }
  static int32_t FormulaColumn(int32_t k) { return 2 * k + 1; }
  static int32_t RealColumn(int32_t k) { return 2 * k + 2; }
  int32_t TextColumn() const { return 2 * chains_ + 1; }
  int32_t Rows() const { return std::max(kTaloRows, std::max(kTexts, ChainLength(0) + 1)); }
  int32_t Columns() const { return std::max(kTaloColumns, TextColumn()); }

  /// The head of chain k, and so every value down it.
  static double Head(int32_t k) { return 1000.0 * k + 1; }
  static double ChainValue(int32_t k, int32_t row) { return Head(k) + (row - 1); }
  static double Real(int32_t k, int32_t row) { return row * 0.25 + k; }
  static std::string TextAt(int32_t row) { return "text " + std::to_string(row); }
  /// Each text's own attributes: a size, a face and a colour that vary.
  static CellAttributes AttributesAt(int32_t row) {
    CellAttributes attributes;
    attributes.size = static_cast<uint16_t>(8 + row % 7);
    attributes.face = CellAttributes::StyleToFace(static_cast<uint8_t>(row % 4));
    attributes.textEven = static_cast<uint32_t>(row * 2654435761u) & 0x00FFFFFF;
    attributes.horizontal = static_cast<uint8_t>(row % 4);
    return attributes;
  }

 private:
  int64_t n_;
  int32_t chains_;
};

void Place(SheetArea& area, int32_t column, int32_t row, CellContent* content) {
  area.SetCell(column, row, content, true);
  area.NotifyCellChanged(column, row, NextChangeStamp());
}

/// Lays the area out as a new Talo document and fills it.
void BuildSheet(SheetArea& area, const Layout& layout) {
  area.InitNewDocument();
  area.SetColumnCount(layout.Columns(), false);
  area.SetRowCount(layout.Rows(), false);
  VUniHandleString formula = Text("=R[-1]C+1");
  for (int32_t k = 0; k < layout.Chains(); ++k) {
    const int32_t column = Layout::FormulaColumn(k);
    Place(area, column, 1, new ConstantContent(new VReal(Layout::Head(k))));
    for (int32_t row = 2; row <= layout.ChainLength(k) + 1; ++row) {
      auto* content = new FormulaContent();
      if (!content->CompileExchangeText(area, formula, column, row, 0, 0)) {
        delete content;
        Fail("=R[-1]C+1 does not compile at " + At(column, row));
      }
      Place(area, column, row, content);
      Place(area, Layout::RealColumn(k), row, new ConstantContent(new VReal(Layout::Real(k, row))));
    }
  }
  for (int32_t row = 1; row <= kTexts; ++row) {
    VUniHandleString text = Text(Layout::TextAt(row));
    auto* content = new ConstantContent(new VUniHandleString(static_cast<VString&>(text)));
    auto* holder = new SharedAttributes(Layout::AttributesAt(row));
    content->SetAttributes(holder);
    SharedAttributes::Release(holder);
    Place(area, layout.TextColumn(), row, content);
  }
  area.Recalculate(false);
}

double NumberAt(SheetArea& area, int32_t column, int32_t row) {
  double value = 0;
  if (!area.GetLinkedValue(value, column, row)) Fail("no number at " + At(column, row));
  return value;
}

/// Every cell written, read back: the formulas as formulas with their
/// values, the reals, and the texts with their own attributes. The messages
/// are made only for a failure, so that the checks stay cheap.
void CheckSheet(SheetArea& area, const Layout& layout, const char* when) {
  const auto fail = [&](const std::string& what, int32_t column, int32_t row) {
    Fail(what + " at " + At(column, row) + " after " + when);
  };
  for (int32_t k = 0; k < layout.Chains(); ++k) {
    const int32_t column = Layout::FormulaColumn(k);
    if (NumberAt(area, column, 1) != Layout::Head(k)) fail("the chain's head differs", column, 1);
    for (int32_t row = 2; row <= layout.ChainLength(k) + 1; ++row) {
      VGridItem* item = area.GetCell(column, row);
      CellContent* content = item ? item->AsContent() : nullptr;
      if (!content || !content->IsFormula()) fail("no formula", column, row);
      const double value = NumberAt(area, column, row);
      if (value != Layout::ChainValue(k, row)) {
        fail("the formula gives " + std::to_string(value), column, row);
      }
      if (NumberAt(area, Layout::RealColumn(k), row) != Layout::Real(k, row)) {
        fail("the real differs", Layout::RealColumn(k), row);
      }
    }
  }
  const int32_t column = layout.TextColumn();
  for (int32_t row = 1; row <= kTexts; ++row) {
    VGridItem* item = area.GetCell(column, row);
    CellContent* content = item ? item->AsContent() : nullptr;
    if (!content) fail("no text", column, row);
    std::unique_ptr<VValue> value(area.GetCellValue(column, row));
    auto* text = dynamic_cast<VString*>(value.get());
    if (!text || Narrow(*text) != Layout::TextAt(row)) fail("the text differs", column, row);
    SharedAttributes* own = content->GetAttributes();
    if (!own || !own->GetAttributes().Equals(Layout::AttributesAt(row))) {
      fail("the attributes differ", column, row);
    }
  }
}

/// A document window made by code, its area empty, for a document to be
/// read into.
std::unique_ptr<DocumentWindow> FreshWindow() {
  auto window = std::make_unique<DocumentWindow>(SheetArea::kTaloWindowId);
  window->InitWithoutArea();
  return window;
}

void ReadInto(SheetArea& area, VMemoryHandle handle) {
  VHandleStream stream(&handle);
  stream.OpenForReading();
  area.ReadNativeDocument(stream);
  const int32_t status = stream.GetStatus();
  stream.CloseReading();
  Check(status == kStreamOK, "the document reads with status " + std::to_string(status));
}

/// Each formula read once, which evaluates what a recalculation dropped.
void ReadEveryFormula(SheetArea& area, const Layout& layout) {
  for (int32_t k = 0; k < layout.Chains(); ++k) {
    for (int32_t row = 2; row <= layout.ChainLength(k) + 1; ++row) {
      NumberAt(area, Layout::FormulaColumn(k), row);
    }
  }
}

void RunSize(int64_t n) {
  standin::StandInHost host;
  DocumentSession session(host, DocumentPlace{SheetArea::kTaloWindowId, 96});
  const Layout layout(n);
  SheetArea& area = session.Area();
  BuildSheet(area, layout);
  CheckSheet(area, layout, "building");

  // Disposed however the run ends: a failed check throws.
  struct Document {
    VMemoryHandle handle = 0;
    ~Document() {
      if (handle != 0) gMemoryManager->DisposeHandle(handle);
    }
  } document;
  VMemoryHandle& handle = document.handle;
  int32_t status = -1;
  Measure("native write", n, [&] {
    VHandleStream stream(&handle);
    stream.OpenForWriting();
    area.WriteNativeDocument(stream, true);
    status = stream.GetStatus();
    stream.CloseWriting(true);
  });
  Check(status == kStreamOK, "the document is written with status " + std::to_string(status));
  std::printf("native size N=%" PRId64 " bytes=%lld\n", n,
              static_cast<long long>(gMemoryManager->GetHandleSize(handle)));

  try {
    {
      const auto window = FreshWindow();
      SheetArea& read = *window->GetArea();
      Measure("native read", n, [&] { ReadInto(read, handle); });
      CheckSheet(read, layout, "reading");
    }
    {
      const auto window = FreshWindow();
      SheetArea& read = *window->GetArea();
      Measure("native read+recalc", n, [&] {
        ReadInto(read, handle);
        read.Recalculate(true);
        ReadEveryFormula(read, layout);
      });
      CheckSheet(read, layout, "reading and recalculating");
    }
  } catch (const LumoLanguageErrorKind& error) {
    Fail("the document is refused with error " + std::to_string(error.kind));
  }
  gMemoryManager->DisposeHandle(handle);
  handle = 0;

  AreaFieldStore* store = AreaFieldStore::GetRunning();
  Check(store != nullptr, "no package keeps the field loader");
  standin::TableModel& tables = host.Tables();
  tables.AddTable(kTable, "Documents");
  tables.AddField(kTable, kField, standin::HostKind::kFieldPicture, "Sheet");
  // The host numbers records from 0, and the loader wants a current record
  // above 0: the second one.
  tables.AddRecord(kTable);
  tables.SetCurrentRecord(kTable, tables.AddRecord(kTable));
  const auto window = FreshWindow();
  try {
    Measure("field round trip", n, [&] {
      store->SaveAreaToField(session.Window(), kTable, kField);
      store->LoadAreaFromField(*window, kTable, kField);
    });
  } catch (const LumoLanguageErrorKind& error) {
    Fail("the field round trip fails with error " + std::to_string(error.kind));
  }
  CheckSheet(*window->GetArea(), layout, "the field round trip");
}

// ---------------------------------------------------------------- Files

// The document's file, on the session's drive, in the native Talo form.
constexpr const char* kDocumentPath = "K:\\bench.tad";
constexpr uint32_t kTaloDocumentType = 0x4C555444;  // 'LUTD'
constexpr uint32_t kSheetCreator = 0x4E565350;      // 'NVSP'

VFileItem* DocumentFile() { return new VFileItem(kDocumentPath, kTaloDocumentType, kSheetCreator); }

/// Opens the file into the area, which adopts it as its document file.
void OpenInto(SheetArea& area) {
  try {
    area.OpenDocumentByType(DocumentFile(), kTaloDocumentType, false);
  } catch (const LumoLanguageErrorKind& error) {
    Fail("the document file is refused with error " + std::to_string(error.kind));
  }
}

void Recalculated(SheetArea& area, const Layout& layout) {
  area.Recalculate(true);
  ReadEveryFormula(area, layout);
}

void Save(SheetArea& area) { Check(area.SaveDocument(), "the document is not saved"); }

/// A burst of command-state requests 10 ms apart, each followed by an idle
/// as a run of quick edits gives, then idles 10 ms apart: the burst
/// refreshes once, at the first idle six ticks after its last request.
void RefreshBurst(DocumentWindow& window, int64_t n) {
  constexpr int32_t kRequests = 10'000;
  constexpr uint32_t kStepMilliseconds = 10;
  constexpr int32_t kSaveCommand = 103;
  // The bench's clock stands still; the burst moves it on.
  const uint32_t start = w32::GetTickCount();
  uint32_t clock = start;
  const auto step = [&] { w32::hooks::SetTickCount(clock += kStepMilliseconds); };
  window.UpdateCommandStates(true);
  window.GetArea()->SetDocumentModified(true);
  int32_t refreshes = 0;
  const auto idle = [&] {
    const bool scheduled = window.IsRefreshScheduled();
    window.IdleTree(false);
    if (scheduled && !window.IsRefreshScheduled()) ++refreshes;
  };
  Measure("window refresh burst (10000 requests)", n, [&] {
    for (int32_t i = 0; i < kRequests; ++i) {
      step();
      window.UpdateCommandStates(false);
      idle();
    }
  });
  Check(refreshes == 0, "the burst refreshed before its last request");
  const uint32_t due = gEnvironment->ElapsedTicks() + 6;
  while (window.IsRefreshScheduled()) {
    step();
    const uint32_t now = gEnvironment->ElapsedTicks();
    idle();
    Check(window.IsRefreshScheduled() == (now < due), "the refresh came at the wrong idle");
  }
  w32::hooks::SetTickCount(start);
  std::printf("window refresh burst N=%" PRId64 " refreshes=%d\n", n, refreshes);
  Check(refreshes == 1, "the burst did not refresh exactly once");
  Check(window.IsCommandEnabled(kSaveCommand), "the refresh left save off on an unsaved area");
}

/// The window's open command, the open dialog choosing the document file.
void OpenThroughWindow(DocumentWindow& window) {
  w32::hooks::ScriptFileChoice(kDocumentPath, 1);
  Check(window.DoCommand(nullptr, 102, 0), "the open command is not carried out");
  Check(window.GetArea()->GetDocumentFile() != nullptr, "the open command adopts no file");
}

void SaveThroughWindow(DocumentWindow& window) {
  Check(window.DoCommand(nullptr, 103, 0), "the save command does not save");
}

/// The sheet as a document file that an area opens and saves as a person
/// does: opened by its type, recalculated, saved into the file it came
/// from; each step alone, then the three together, then the saved file
/// opened again.
void RunFileSize(int64_t n) {
  standin::StandInHost host;
  // Drive K is a temporary folder of the session's, removed with it.
  DocumentSession session(host, DocumentPlace{SheetArea::kTaloWindowId, 96});
  const InstalledEnvironment installed(session);
  const Layout layout(n);
  BuildSheet(session.Area(), layout);
  {
    const std::unique_ptr<VFileItem> file(DocumentFile());
    Check(file->Create(true) == kFileOK, std::string("cannot create ") + kDocumentPath);
    Check(session.Area().ExportByType(*file, 0), "the document is not written to its file");
    Check(file->Close(true) == kFileOK, "the document file does not close");
    std::printf("file size N=%" PRId64 " bytes=%d\n", n, file->GetSize());
  }
  {
    const auto window = FreshWindow();
    SheetArea& area = *window->GetArea();
    Measure("file open", n, [&] { OpenInto(area); });
    Check(area.GetDocumentFile() != nullptr, "the opened area has no document file");
    CheckSheet(area, layout, "opening the file");
    Measure("file recalc", n, [&] { Recalculated(area, layout); });
    Measure("file save", n, [&] { Save(area); });
  }
  {
    // The window before let the file go with its area.
    const auto window = FreshWindow();
    SheetArea& area = *window->GetArea();
    Measure("file open+recalc+save", n, [&] {
      OpenInto(area);
      Recalculated(area, layout);
      Save(area);
    });
  }
  {
    const auto window = FreshWindow();
    OpenInto(*window->GetArea());
    CheckSheet(*window->GetArea(), layout, "saving the file and opening it again");
  }
  // The commands cost what opening and saving cost, plus their own steps;
  // the dialog finds the file's type by its extension.
  gEnvironment->LoadFileTypeMap();
  const auto window = FreshWindow();
  Measure("window open (102)", n, [&] { OpenThroughWindow(*window); });
  CheckSheet(*window->GetArea(), layout, "opening the file through the window");
  Measure("window save (103)", n, [&] { SaveThroughWindow(*window); });
  w32::hooks::ResetFileDialogs();
  RefreshBurst(*window, n);
}

// ---------------------------------------------------------------- SYLK

// The rows of a document: the SYLK file's head row and its N / 2 rows
// below must fit.
constexpr int32_t kLongestDocument = 65536;
// Runs of the end-to-end case and of ssconvert; the median is printed.
constexpr int32_t kEndToEndRuns = 3;
constexpr int32_t kSylkColumns = 4;

/// The generated SYLK file's cells: a head of 1 in A1, then rows 2 to
/// Rows() + 1 with A =R[-1]C+1 (so the row number), B =RC[-1]*2 and a real
/// in D; C1 sums column B.
class SylkSheet {
 public:
  explicit SylkSheet(int64_t n) : rows_(static_cast<int32_t>(std::max<int64_t>(1, n / 2))) {}

  int32_t Rows() const { return rows_; }
  int32_t LastRow() const { return rows_ + 1; }
  int64_t Formulas() const { return 2 * int64_t{rows_} + 1; }
  static double A(int32_t row) { return row; }
  static double B(int32_t row) { return 2.0 * row; }
  static double D(int32_t row) { return row * 0.25; }
  /// 2 × (2 + 3 + … + last row).
  double Sum() const {
    const double last = LastRow();
    return last * (last + 1) - 2;
  }

  /// The file, CR LF after every record, as another program would write
  /// it: formulas without their values.
  std::string Generate() const {
    std::string text;
    text.reserve(static_cast<size_t>(rows_) * 48 + 64);
    text += "ID;PBENCH;N;E\r\nC;Y1;X1;K1\r\nC;X3;ESUM(R2C2:R" + std::to_string(LastRow()) +
            "C2)\r\n";
    char real[32];
    for (int32_t row = 2; row <= LastRow(); ++row) {
      text += "C;Y" + std::to_string(row) + ";X1;ER[-1]C+1\r\nC;X2;ERC[-1]*2\r\nC;X4;K";
      std::snprintf(real, sizeof real, "%.14G", D(row));
      text += real;
      text += "\r\n";
    }
    text += "E\r\n";
    return text;
  }

 private:
  int32_t rows_;
};

/// A fresh area with room for the sheet: formats are applied, the kind's
/// defaults are not (they would cut the rows to the Talo grid).
std::unique_ptr<DocumentWindow> FreshSylkWindow(const SylkSheet& sheet) {
  auto window = FreshWindow();
  SheetArea& area = *window->GetArea();
  area.InitNewDocument();
  area.SetColumnCount(std::max(kTaloColumns, kSylkColumns), false);
  area.SetRowCount(std::max(kTaloRows, sheet.LastRow()), false);
  return window;
}

void ReadSylkInto(SheetArea& area, const std::string& text) {
  VMemoryStream stream(text.data(), static_cast<int32_t>(text.size()));
  stream.OpenForReading();
  try {
    area.ReadSylk(stream, 0, 0, true, false);
  } catch (const LumoLanguageErrorKind& error) {
    Fail("the SYLK file is refused with error " + std::to_string(error.kind));
  }
  stream.CloseReading();
}

/// Every formula read once, which evaluates it.
void ReadSylkFormulas(SheetArea& area, const SylkSheet& sheet) {
  for (int32_t row = 2; row <= sheet.LastRow(); ++row) {
    NumberAt(area, 1, row);
    NumberAt(area, 2, row);
  }
  NumberAt(area, 3, 1);
}

void CheckSylkCells(SheetArea& area, const SylkSheet& sheet, const char* when, bool values) {
  const auto fail = [&](const std::string& what, int32_t column, int32_t row) {
    Fail(what + " at " + At(column, row) + " after " + when);
  };
  for (int32_t row = 2; row <= sheet.LastRow(); ++row) {
    for (const int32_t column : {1, 2}) {
      VGridItem* item = area.GetCell(column, row);
      CellContent* content = item ? item->AsContent() : nullptr;
      if (!content || !content->IsFormula()) fail("no formula", column, row);
    }
    if (NumberAt(area, 4, row) != SylkSheet::D(row)) fail("the real differs", 4, row);
    if (!values) continue;
    if (NumberAt(area, 1, row) != SylkSheet::A(row)) fail("column A differs", 1, row);
    if (NumberAt(area, 2, row) != SylkSheet::B(row)) fail("column B differs", 2, row);
  }
  if (values && NumberAt(area, 3, 1) != sheet.Sum()) fail("the sum differs", 3, 1);
}

std::string WrittenText(SheetArea& area, void (SheetArea::*write)(VStream&, bool)) {
  struct Written {
    VMemoryHandle handle = 0;
    ~Written() {
      if (handle != 0) gMemoryManager->DisposeHandle(handle);
    }
  } written;
  {
    VHandleStream stream(&written.handle);
    stream.OpenForWriting();
    (area.*write)(stream, false);
    const int32_t status = stream.GetStatus();
    stream.CloseWriting(true);
    Check(status == kStreamOK, "writing ends with status " + std::to_string(status));
  }
  std::string bytes(static_cast<size_t>(gMemoryManager->GetHandleSize(written.handle)), '\0');
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(written.handle), bytes.size());
    gMemoryManager->UnlockHandle(written.handle);
  }
  return bytes;
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path.string());
}

/// The median of the wall and CPU times of runs of the work, printed as
/// Measure prints one; the median wall time is answered.
double MeasureMedian(const char* name, int64_t n, int32_t runs,
                     const std::function<void(double& wall, double& cpu)>& work) {
  std::vector<double> walls;
  std::vector<double> cpus;
  for (int32_t i = 0; i < runs; ++i) {
    double wall = 0;
    double cpu = 0;
    work(wall, cpu);
    walls.push_back(wall);
    cpus.push_back(cpu);
  }
  std::sort(walls.begin(), walls.end());
  std::sort(cpus.begin(), cpus.end());
  const double wall = walls[walls.size() / 2];
  std::printf("%s N=%" PRId64 " ms=%.3f cpu_ms=%.3f runs=%d\n", name, n, wall * 1e3,
              cpus[cpus.size() / 2] * 1e3, runs);
  return wall;
}

/// A folder of the run's own for the files of the end-to-end case.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "doc_bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("no temporary folder");
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

/// Finds the program on PATH.
bool OnPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

/// Runs the program to its end, its output in the log; the wall time, and
/// the CPU time its process and children used.
void RunTimed(const std::vector<std::string>& arguments, const std::filesystem::path& log,
              double& wall, double& cpu) {
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  rusage before{};
  getrusage(RUSAGE_CHILDREN, &before);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) Fail(arguments[0] + " cannot start: " + std::strerror(spawned));
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) Fail(std::string("cannot wait for ") + arguments[0]);
  }
  wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage after{};
  getrusage(RUSAGE_CHILDREN, &after);
  const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec * 1e-6; };
  cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
        seconds(before.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(arguments[0] + " fails; its output is in " + log.string());
  }
}

/// The first line of a CSV file's third field: C1.
std::string ThirdField(const std::string& csv) {
  const std::string line = csv.substr(0, csv.find_first_of("\r\n"));
  std::stringstream fields(line);
  std::string field;
  for (int32_t i = 0; i < 3 && std::getline(fields, field, ','); ++i) {
  }
  return field;
}

void RunSylkSize(int64_t n, bool peers) {
  const SylkSheet sheet(n);
  if (sheet.LastRow() > kLongestDocument) {
    std::printf("sylk N=%" PRId64 " skipped: its rows need N up to %" PRId64 "\n", n,
                2 * int64_t{kLongestDocument} - 1);
    return;
  }
  standin::StandInHost host;
  DocumentSession session(host, DocumentPlace{SheetArea::kTaloWindowId, 96});
  // The reader schedules the window's command update by the environment's
  // clock.
  const InstalledEnvironment installed(session);

  std::string sylk;
  Measure("sylk generate", n, [&] { sylk = sheet.Generate(); });
  std::printf("sylk size N=%" PRId64 " formulas=%" PRId64 " bytes=%zu\n", n, sheet.Formulas(),
              sylk.size());
  {
    const auto window = FreshSylkWindow(sheet);
    SheetArea& area = *window->GetArea();
    Measure("sylk read", n, [&] { ReadSylkInto(area, sylk); });
    CheckSylkCells(area, sheet, "reading", false);
  }
  const auto window = FreshSylkWindow(sheet);
  SheetArea& area = *window->GetArea();
  Measure("sylk read+recalc", n, [&] {
    ReadSylkInto(area, sylk);
    area.Recalculate(true);
    ReadSylkFormulas(area, sheet);
  });
  CheckSylkCells(area, sheet, "reading and recalculating", true);

  std::string written;
  Measure("sylk write", n, [&] { written = WrittenText(area, &SheetArea::WriteSylk); });
  char sum[40];
  std::snprintf(sum, sizeof sum, ";K%.14G\r\n", sheet.Sum());
  Check(written.find(sum) != std::string::npos, "the SYLK written holds no C1 of " +
                                                    std::string(sum + 2, std::strlen(sum) - 4));
  std::string text;
  Measure("text write", n, [&] { text = WrittenText(area, &SheetArea::WriteText); });
  Check(text.rfind("1\t\t", 0) == 0, "the tab text starts otherwise: " + text.substr(0, 20));

  // From the file on disk to the tab text on disk, as ssconvert does it.
  TempFolder folder;
  const std::filesystem::path in = folder.path / "in.slk";
  const std::filesystem::path out = folder.path / "out.txt";
  WriteFileBytes(in, sylk);
  const double ours = MeasureMedian("sylk end to end", n, kEndToEndRuns, [&](double& wall,
                                                                             double& cpu) {
    const auto fresh = FreshSylkWindow(sheet);
    SheetArea& read = *fresh->GetArea();
    const bench::Timing timing = bench::Timed([&] {
      ReadSylkInto(read, FileBytes(in));
      read.Recalculate(true);
      WriteFileBytes(out, WrittenText(read, &SheetArea::WriteText));
    });
    wall = timing.wall;
    cpu = timing.cpu;
  });
  Check(FileBytes(out) == text, "the end-to-end text differs from the one written before");

  if (!peers) return;
  if (!OnPath("ssconvert")) {
    std::printf("ssconvert --recalc N=%" PRId64 " skipped: ssconvert is not on PATH\n", n);
    return;
  }
  const std::filesystem::path csv = folder.path / "out.csv";
  const double theirs = MeasureMedian(
      "ssconvert --recalc", n, kEndToEndRuns, [&](double& wall, double& cpu) {
        RunTimed({"ssconvert", "--recalc", in.string(), csv.string()}, folder.path / "log", wall,
                 cpu);
      });
  char expected[40];
  std::snprintf(expected, sizeof expected, "%.14G", sheet.Sum());
  Check(ThirdField(FileBytes(csv)) == expected,
        "ssconvert's C1 is " + ThirdField(FileBytes(csv)) + ", not " + expected);
  std::printf("sylk end to end vs ssconvert N=%" PRId64 " ratio=%.2f goal<=0.33\n", n,
              ours / theirs);
}

// ---------------------------------------------------------------- HTML

constexpr uint32_t kHtmlType = 0x48544D4C;  // 'HTML'
constexpr int32_t kHtmlColumns = 50;
constexpr int32_t kHtmlVariants = 8;
constexpr int32_t kLineEvery = 5;
constexpr int32_t kLineKinds = 12;

/// Where the HTML sheet's cells are and what they hold.
class HtmlSheet {
 public:
  explicit HtmlSheet(int64_t n)
      : n_(n), rows_(static_cast<int32_t>((n + kHtmlColumns - 1) / kHtmlColumns)) {}

  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return static_cast<int32_t>(std::min<int64_t>(kHtmlColumns, n_)); }
  bool Holds(int32_t column, int32_t row) const {
    return int64_t{row - 1} * kHtmlColumns + column <= n_;
  }
  static bool IsText(int32_t column, int32_t row) { return (column + row) % 2 == 0; }
  static std::string TextAt(int32_t column, int32_t row) {
    return "t&" + std::to_string(row) + "<" + std::to_string(column);
  }
  static double RealAt(int32_t column, int32_t row) { return row * 100.0 + column + 0.5; }
  static CellAttributes Variant(int32_t k) {
    CellAttributes attributes;
    attributes.size = static_cast<uint16_t>(8 + 3 * k);
    attributes.face = CellAttributes::StyleToFace(static_cast<uint8_t>(k % 8));
    attributes.textEven = static_cast<uint32_t>(k * 2654435761u) & 0x00FFFFFF;
    attributes.backgroundOdd = static_cast<uint32_t>(k * 40503u) & 0x00FFFFFF;
    attributes.horizontal = static_cast<uint8_t>(k % 4);
    attributes.vertical = static_cast<uint8_t>(k % 4);
    return attributes;
  }

 private:
  int64_t n_;
  int32_t rows_;
};

void BuildHtmlSheet(SheetArea& area, const HtmlSheet& sheet) {
  area.InitNewDocument();
  area.SetColumnCount(kTaloColumns, false);
  area.SetRowCount(std::max(kTaloRows, sheet.Rows()), false);
  SharedAttributes* holders[kHtmlVariants];
  for (int32_t k = 0; k < kHtmlVariants; ++k) holders[k] = new SharedAttributes(HtmlSheet::Variant(k));
  for (int32_t row = 1; row <= sheet.Rows(); ++row) {
    for (int32_t column = 1; column <= sheet.Columns() && sheet.Holds(column, row); ++column) {
      VValue* value = nullptr;
      if (HtmlSheet::IsText(column, row)) {
        VUniHandleString text = Text(HtmlSheet::TextAt(column, row));
        value = new VUniHandleString(static_cast<VString&>(text));
      } else {
        value = new VReal(HtmlSheet::RealAt(column, row));
      }
      auto* content = new ConstantContent(value);
      content->SetAttributes(holders[(column + row) % kHtmlVariants]);
      area.SetCellContent(column, row, content, false);
    }
  }
  for (SharedAttributes* holder : holders) SharedAttributes::Release(holder);
  BorderStore& borders = area.GetBorders();
  // A band of rows per line kind: the store looks a line up among its
  // segments, so their number stays the same whatever N.
  const int32_t bandRows = (sheet.Rows() + kLineKinds - 1) / kLineKinds;
  for (int32_t band = 0; band < kLineKinds; ++band) {
    const int32_t first = band * bandRows + 1;
    const int32_t last = std::min(sheet.Rows(), first + bandRows - 1);
    if (first > last) break;
    borders.SetHorizontalRange(CellRect(1, first, sheet.Columns(), last),
                               BorderSpec(static_cast<uint8_t>(band + 1), 255, 0, 0));
  }
  for (int32_t column = 1; column <= sheet.Columns(); column += kLineEvery) {
    borders.SetVerticalRange(CellRect(column, 1, column, sheet.Rows()), BorderSpec(9, 1, 2, 3));
  }
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

void RunHtmlSize(int64_t n) {
  standin::StandInHost host;
  DocumentSession session(host, DocumentPlace{SheetArea::kTaloWindowId, 96});
  const HtmlSheet sheet(n);
  SheetArea& area = session.Area();
  BuildHtmlSheet(area, sheet);

  // Into a file, as the export writes it: a handle stream grows by a
  // fixed step and would measure its own copying.
  VFileItem file("K:\\page.html", kHtmlType, kSheetCreator);
  Check(file.Create(true) == 0, "cannot create the page's file");
  int32_t status = -1;
  Measure("html write", n, [&] {
    VFileStream stream(file, false);
    stream.OpenForWriting();
    area.WriteHtml(stream, false);
    status = stream.GetStatus();
    stream.CloseWriting(true);
  });
  Check(status == kStreamOK, "the page is written with status " + std::to_string(status));
  const std::string page = FileBytes(session.Folder() / "page.html");
  std::printf("html size N=%" PRId64 " bytes=%zu\n", n, page.size());

  // One table of the content's rows and columns, every cell written.
  Check(Occurrences(page, "<table ") == 1, "the page holds other than one table");
  const size_t cells = Occurrences(page, "<td ");
  const size_t expected = static_cast<size_t>(sheet.Rows()) * sheet.Columns();
  Check(cells == expected, "the page holds " + std::to_string(cells) + " cells, not " +
                               std::to_string(expected));
  Check(Occurrences(page, "border-top: ") >= static_cast<size_t>(n),
        "a cell of the page lacks its top line");
  const int32_t lastRow = sheet.Rows();
  int32_t lastColumn = sheet.Columns();
  while (!sheet.Holds(lastColumn, lastRow)) --lastColumn;
  std::string last = HtmlSheet::TextAt(lastColumn, lastRow);
  if (HtmlSheet::IsText(lastColumn, lastRow)) {
    last.replace(last.find('&'), 1, "&amp;");
    last.replace(last.find('<'), 1, "&lt;");
  } else {
    char real[32];
    std::snprintf(real, sizeof real, "%.14G", HtmlSheet::RealAt(lastColumn, lastRow));
    last = real;
  }
  Check(page.find(">" + last + "</") != std::string::npos,
        "the page lacks the last cell's " + last);
}

// ---------------------------------------------------------------- Printing

constexpr int32_t kPrintColumns = 8;
// The printing tests' page: A4 at 96 dots an inch, the whole paper
// printable, the record's margins 0 and the page setup's 16.
constexpr const char* kPrinterName = "A4 Printer";
constexpr int32_t kPixelsPerInch = 96;
constexpr int32_t kPaperWidth = 793;
constexpr int32_t kPaperHeight = 1122;
constexpr int16_t kPageSetupMargin = 16;
// Runs of the counting and the picture; the median is printed.
constexpr int32_t kPrintRuns = 3;

/// The A4 printer as the default for the run, taken away with its jobs and
/// dialog scripts however the run ends.
class BenchPrinter {
 public:
  BenchPrinter() {
    w32::hooks::Printer printer = w32::hooks::A4Printer();
    printer.name = kPrinterName;
    w32::hooks::DeviceCaps& caps = printer.caps;
    caps.logPixelsX = kPixelsPerInch;
    caps.logPixelsY = kPixelsPerInch;
    caps.physicalOffsetX = 0;
    caps.physicalOffsetY = 0;
    caps.physicalWidth = kPaperWidth;
    caps.physicalHeight = kPaperHeight;
    caps.horzRes = kPaperWidth;
    caps.vertRes = kPaperHeight;
    w32::hooks::AddPrinter(printer);
    Check(w32::hooks::SetDefaultPrinter(kPrinterName), "the A4 printer is not the default");
  }
  ~BenchPrinter() {
    w32::hooks::ResetPrintDialogs();
    w32::hooks::ResetPrintJobs();
    w32::hooks::ResetPrinters();
  }
  BenchPrinter(const BenchPrinter&) = delete;
  BenchPrinter& operator=(const BenchPrinter&) = delete;
};

/// The area's print record, counting the pages a job starts, so that the
/// virtual printer's log of every call on them need not be copied out.
class CountingPrintRecord : public VWinPrintRecord {
 public:
  VGraphicsPort* OpenPrinterPort(VString* docName) override {
    VGraphicsPort* port = VWinPrintRecord::OpenPrinterPort(docName);
    pages_ = port != nullptr ? 1 : 0;
    ended_ = false;
    return port;
  }
  bool NextPage() override {
    const bool started = VWinPrintRecord::NextPage();
    if (started) ++pages_;
    return started;
  }
  void EndDocument() override {
    if (IsPrinting()) ended_ = true;
    VWinPrintRecord::EndDocument();
  }
  int32_t Pages() const { return pages_; }
  bool Ended() const { return ended_; }

 private:
  int32_t pages_ = 0;
  bool ended_ = false;
};

/// A new document whose rows 1 to rows of columns 1 to 8 hold a real each.
void FillPrintSheet(SheetArea& area, int64_t rows) {
  area.InitNewDocument();
  const auto count = static_cast<int32_t>(std::max<int64_t>(kTaloRows, rows));
  area.SetRowCount(count, false);
  // Rows past the displayed count have no height: they would all print on
  // the last page.
  area.SetDisplayedCounts(kTaloColumns, count);
  for (int32_t row = 1; row <= rows; ++row) {
    for (int32_t column = 1; column <= kPrintColumns; ++column) {
      area.SetCell(column, row, new ConstantContent(new VReal(row + column * 0.125)), true);
    }
  }
}

/// The pages the sheet must take: its rows (columns) are all as high (wide)
/// as the first, and a page takes them while they stay below the
/// available height (width).
int32_t ExpectedPages(SheetArea& area, const PageGeometry& geometry, int64_t rows) {
  const auto pagesOf = [](int64_t count, int32_t size, int32_t available) {
    const int64_t perPage = std::max<int64_t>(1, (int64_t{available} - 1) / std::max(size, 1));
    return (count + perPage - 1) / perPage;
  };
  const int64_t down = pagesOf(rows, area.RowHeight(1, false), geometry.availableHeight);
  const int64_t across =
      pagesOf(kPrintColumns, area.ColumnWidth(1, false), geometry.availableWidth);
  return static_cast<int32_t>(down * across);
}

void RunPrintSize(int64_t rows) {
  const BenchPrinter printer;
  standin::StandInHost host;
  DocumentSession session(host, DocumentPlace{SheetArea::kTaloWindowId, kPixelsPerInch});
  const InstalledEnvironment installed(session);
  SheetArea& area = session.Area();
  FillPrintSheet(area, rows);
  area.GetPageSetup().SetMargins(kPageSetupMargin, kPageSetupMargin, kPageSetupMargin,
                                 kPageSetupMargin);
  // Given before the job: a first record asks for the page set-up.
  auto* record = new CountingPrintRecord;
  area.SetPrintRecord(record);
  record->SetMargins(0, 0, 0, 0);

  int32_t pages = 0;
  PageGeometry geometry;
  MeasureMedian("print count", rows, kPrintRuns, [&](double& wall, double& cpu) {
    const bench::Timing timing = bench::Timed([&] {
      std::vector<VCellRange> ranges;
      bool wholeContent = false;
      Check(BuildWorkList(area, ranges, wholeContent), "nothing to print");
      geometry = ComputePageGeometry(area, *record);
      pages = CountPages(area, geometry, ranges, wholeContent);
    });
    wall = timing.wall;
    cpu = timing.cpu;
  });
  const int32_t expected = ExpectedPages(area, geometry, rows);
  Check(pages == expected, "counted " + std::to_string(pages) + " pages, not " +
                               std::to_string(expected));
  std::printf("print pages N=%" PRId64 " pages=%d\n", rows, pages);

  try {
    Measure("print every page", rows, [&] { area.Print(false, false, 0, nullptr, true); });
    Check(record->Ended(), "the print job did not end");
    Check(record->Pages() == pages, "printed " + std::to_string(record->Pages()) +
                                        " pages, not " + std::to_string(pages));
    // The printer's log of the job goes.
    w32::hooks::ResetPrintJobs();

    MeasureMedian("print page 1 picture", rows, kPrintRuns, [&](double& wall, double& cpu) {
      std::unique_ptr<VPictureShape> picture;
      const bench::Timing timing =
          bench::Timed([&] { area.Print(false, false, 1, &picture, true); });
      Check(picture != nullptr && picture->GetPicture() != nullptr, "no picture of page 1");
      wall = timing.wall;
      cpu = timing.cpu;
    });
    Check(w32::hooks::PrintJobs().empty(), "the picture went to the printer");
  } catch (const LumoLanguageErrorKind& error) {
    Fail("printing fails with error " + std::to_string(error.kind));
  }
}

// ---------------------------------------------------------------- Legacy

/// Where the older document's entries lie: entry i is the (i % 3)th of row
/// i / 3 of its group of three columns.
class LegacySheet {
 public:
  explicit LegacySheet(int64_t n) : n_(n) {}

  int64_t Entries() const { return n_; }
  static int32_t Column(int64_t i) { return static_cast<int32_t>(i / 3 / kTaloRows * 3 + i % 3); }
  static int32_t Row(int64_t i) { return static_cast<int32_t>(i / 3 % kTaloRows); }
  static bool IsNumber(int64_t i) { return i % 3 == 0; }
  static bool IsFormula(int64_t i) { return i % 3 == 2; }
  /// The number of the row i belongs to; its formula gives it plus 1.
  static double Number(int64_t i) { return static_cast<double>(i / 3 % 100000); }
  static std::string Word(int64_t i) {
    std::string word(1, 'w');
    word += std::to_string(i / 3);
    return word;
  }

  /// The document, every text its own pool string, the formulas one
  /// shared string: the number two columns left, plus 1.
  legacy_test::ByteList Build() const {
    legacy_test::Document document;
    legacy_test::Pool& pool = document.strings;
    const int32_t formula = [&] {
      legacy_test::ByteList body = {8, 'c', 0, 0, 0, 0, 'B', 1, '+'};
      legacy_test::PutWord(body, 2, legacy_test::Relative(0));
      legacy_test::PutWord(body, 4, legacy_test::Relative(-2));
      return pool.Formula(body, {2, 4});
    }();
    document.data.reserve(static_cast<size_t>(n_));
    for (int64_t i = 0; i < n_; ++i) {
      int32_t reference = formula;
      if (IsNumber(i)) {
        char number[24];
        std::snprintf(number, sizeof number, "%.0f", Number(i));
        reference = pool.Text(number);
      } else if (!IsFormula(i)) {
        reference = pool.Text(Word(i));
      }
      document.data.push_back({static_cast<int16_t>(Row(i)), static_cast<int16_t>(Column(i)),
                               reference});
    }
    return document.Build(true);
  }

 private:
  int64_t n_;
};

void ReadLegacyInto(SheetArea& area, const legacy_test::ByteList& bytes) {
  VMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.OpenForReading();
  try {
    area.ReadLegacyDocument(stream);
  } catch (const LumoLanguageErrorKind& error) {
    Fail("the older document is refused with error " + std::to_string(error.kind));
  }
  stream.CloseReading();
}

void CheckLegacyCells(SheetArea& area, const LegacySheet& sheet, bool values) {
  for (int64_t i = 0; i < sheet.Entries(); ++i) {
    const int32_t column = LegacySheet::Column(i) + 1;
    const int32_t row = LegacySheet::Row(i) + 1;
    VGridItem* item = area.GetCell(column, row);
    CellContent* content = item ? item->AsContent() : nullptr;
    if (!content) Fail("no cell at " + At(column, row));
    if (LegacySheet::IsNumber(i)) {
      if (NumberAt(area, column, row) != LegacySheet::Number(i)) {
        Fail("the number differs at " + At(column, row));
      }
    } else if (LegacySheet::IsFormula(i)) {
      if (!content->IsFormula()) Fail("no formula at " + At(column, row));
      if (values && NumberAt(area, column, row) != LegacySheet::Number(i) + 1) {
        Fail("the formula gives another value at " + At(column, row));
      }
    } else {
      std::unique_ptr<VValue> value(area.GetCellValue(column, row));
      auto* text = dynamic_cast<VString*>(value.get());
      if (!text || Narrow(*text) != LegacySheet::Word(i)) Fail("the word differs at " + At(column, row));
    }
  }
}

void RunLegacySize(int64_t n) {
  const LegacySheet sheet(n);
  if (LegacySheet::Column(n - 1) >= kTaloColumns) {
    std::printf("legacy N=%" PRId64 " skipped: the entries need more than %d columns\n", n,
                kTaloColumns);
    return;
  }
  standin::StandInHost host;
  DocumentSession session(host, DocumentPlace{SheetArea::kTaloWindowId, 96});
  legacy_test::ByteList bytes;
  Measure("legacy build", n, [&] { bytes = sheet.Build(); });
  std::printf("legacy size N=%" PRId64 " bytes=%zu\n", n, bytes.size());
  {
    const auto window = FreshWindow();
    SheetArea& area = *window->GetArea();
    Measure("legacy read", n, [&] { ReadLegacyInto(area, bytes); });
    CheckLegacyCells(area, sheet, false);
  }
  const auto window = FreshWindow();
  SheetArea& area = *window->GetArea();
  Measure("legacy read+recalc", n, [&] {
    ReadLegacyInto(area, bytes);
    area.Recalculate(true);
    for (int64_t i = 2; i < n; i += 3) {
      NumberAt(area, LegacySheet::Column(i) + 1, LegacySheet::Row(i) + 1);
    }
  });
  CheckLegacyCells(area, sheet, true);
}

int64_t ParseCount(const char* text) {
  char* end = nullptr;
  const long long n = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || n < 1 || n > kLargestCount) {
    Fail("N must lie in 1.." + std::to_string(kLargestCount));
  }
  return n;
}

/// Runs one size of one part in a fresh process; fails the run when it
/// fails.
void RunFresh(int64_t n, const char* part, bool peers) {
  std::vector<std::string> arguments = {"doc_bench", kSizeRun, std::to_string(n), part};
  if (peers) arguments.emplace_back(kPeers);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) Fail(std::string("cannot start itself: ") + std::strerror(spawned));
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) Fail(std::string("cannot wait for itself: ") + std::strerror(errno));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(std::string(part) + " N=" + std::to_string(n) + " failed");
  }
}

int Run(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], kSizeRun) == 0) {
    const int64_t n = ParseCount(argv[2]);
    const bool peers = argc == 5 && std::strcmp(argv[4], kPeers) == 0;
    bench::Environment environment(Fail);
    if (std::strcmp(argv[3], kSylkPart) == 0) {
      RunSylkSize(n, peers);
    } else if (std::strcmp(argv[3], kHtmlPart) == 0) {
      RunHtmlSize(n);
    } else if (std::strcmp(argv[3], kPrintPart) == 0) {
      RunPrintSize(n);
    } else if (std::strcmp(argv[3], kLegacyPart) == 0) {
      RunLegacySize(n);
    } else if (std::strcmp(argv[3], kFilePart) == 0) {
      RunFileSize(n);
    } else {
      RunSize(n);
    }
    return 0;
  }
  bool peers = false;
  std::vector<const char*> counts;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], kPeers) == 0) {
      peers = true;
    } else {
      counts.push_back(argv[i]);
    }
  }
  if (counts.size() > 1) Fail("usage: doc_bench [--peers] [N]");
  if (counts.size() == 1) {
    const int64_t n = ParseCount(counts[0]);
    RunFresh(n, kNativePart, false);
    RunFresh(n, kFilePart, false);
    RunFresh(n, kSylkPart, peers);
    RunFresh(n, kHtmlPart, false);
    RunFresh(n, kPrintPart, false);
    RunFresh(n, kLegacyPart, false);
    return 0;
  }
  for (const int64_t n : kDefaultSizes) RunFresh(n, kNativePart, false);
  for (const int64_t n : kDefaultSizes) RunFresh(n, kFilePart, false);
  for (const int64_t n : kDefaultSylkSizes) RunFresh(n, kSylkPart, peers);
  for (const int64_t n : kDefaultSizes) RunFresh(n, kHtmlPart, false);
  for (const int64_t n : kDefaultSizes) RunFresh(n, kPrintPart, false);
  for (const int64_t n : kDefaultSizes) RunFresh(n, kLegacyPart, false);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Each line shows as soon as it is measured.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  try {
    return Run(argc, argv);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "doc_bench: %s\n", failure.message.c_str());
    return EXIT_FAILURE;
  }
}
