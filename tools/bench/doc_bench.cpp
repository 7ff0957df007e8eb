// Measures an area's whole document going out and coming back, the area in
// a Talo document window at 96 pixels per inch: the native document written
// into a handle stream, read into a fresh area, read and recalculated, and
// saved into a host field behind its preview and loaded back, on the
// stand-in host. Not a test: it prints the figures and fails when a value
// read back differs from the one written.
//
//   doc_bench          N = 10,000 and 100,000 formula cells
//   doc_bench N        that N only
//
// The sheet: chains of =R[-1]C+1 down odd columns, each beside a column of
// reals, N formulas in all, and 1,000 texts with attributes of their own.
// A chain runs down at most kChainRows rows and the next goes on in the
// next column pair, since documents keep at most 65,536 rows. Each size
// runs in a process of its own, so that none reuses another's heap. The
// output is one line per case and size: "case N=n ms=... cpu_ms=...".

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "cells/NextChangeStamp.h"
#include "cells/SharedAttributes.h"
#include "document/AreaFieldStore.h"
#include "document/DocumentWindow.h"
#include "formula/FormulaContent.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/PlainText.h"
#include "testing/host/StandInHost.h"
#include "testing/host/TableModel.h"
#include "tools/bench/BenchEnvironment.h"

extern char** environ;

namespace {

constexpr int64_t kDefaultSizes[] = {10000, 100000};
constexpr int64_t kLargestCount = 1000000;
constexpr int32_t kChainRows = 50000;
constexpr int32_t kTexts = 1000;
constexpr int32_t kTaloColumns = 256;
constexpr int32_t kTaloRows = 8190;
// The table and field the document is saved into.
constexpr int16_t kTable = 1;
constexpr int16_t kField = 1;
// The hidden argument by which the bench runs one size in a fresh process.
constexpr const char* kSizeRun = "--size";

/// A wrong result or a failed step; caught in main, so that the areas are
/// taken down on the way.
struct Failure {
  std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw Failure{message}; }

void Check(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

/// Times the work and prints its line: CPU time leaves out the time other
/// processes held the processor.
void Measure(const char* name, int64_t n, const std::function<void()>& work) {
  const double cpuStart = bench::ThreadSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  work();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double cpu = bench::ThreadSeconds() - cpuStart;
  std::printf("%s N=%" PRId64 " ms=%.3f cpu_ms=%.3f\n", name, n, wall * 1e3, cpu * 1e3);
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

int64_t ParseCount(const char* text) {
  char* end = nullptr;
  const long long n = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || n < 1 || n > kLargestCount) {
    Fail("N must lie in 1.." + std::to_string(kLargestCount));
  }
  return n;
}

/// Runs one size in a fresh process; fails the run when it fails.
void RunFresh(int64_t n) {
  std::vector<std::string> arguments = {"doc_bench", kSizeRun, std::to_string(n)};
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
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("N=" + std::to_string(n) + " failed");
}

int Run(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kSizeRun) == 0) {
    const int64_t n = ParseCount(argv[2]);
    bench::Environment environment(Fail);
    RunSize(n);
    return 0;
  }
  if (argc > 2) Fail("usage: doc_bench [N]");
  if (argc == 2) {
    RunFresh(ParseCount(argv[1]));
    return 0;
  }
  for (const int64_t n : kDefaultSizes) RunFresh(n);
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
