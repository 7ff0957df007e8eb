// Measures the sheet area's own operations over N cells, the area in a
// document window: a chain of formulas written as a cell block and pasted
// into an empty area, filling and a text paste, sorting rows by numbers
// and by texts, inserting and deleting a row, finding texts and formatting
// cells one command at a time. Not a test: it prints the figures and fails
// on any wrong result.
//
//   sheet_bench        N = 1,000, 10,000 and 100,000
//   sheet_bench N      that N only
//
// Each group of cases runs three times at each size, each time in a
// process of its own, so that none reuses another's heap. The output is
// one line per case and size with the medians, "case N=n cpu_ms=...
// wall_ms=...", then the growth of each case from N = 10,000
// to 100,000 on CPU time ("growth case 10000->100000 x=..."); a growth
// above 13 is marked.

#include <spawn.h>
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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellPositionList.h"
#include "cells/CellRectList.h"
#include "cells/ConstantContent.h"
#include "cells/NextChangeStamp.h"
#include "cells/SharedAttributes.h"
#include "document/DocumentWindow.h"
#include "formula/FormulaContent.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "services/VClipboard.h"
#include "sheet/FindCriteria.h"
#include "sheet/RangeAttributesUndoAction.h"
#include "sheet/SheetArea.h"
#include "sheet/UndoManager.h"
#include "testing/SheetSession.h"
#include "tools/bench/BenchEnvironment.h"

extern char** environ;

namespace {

constexpr double kGrowthLimit = 13;
// The hidden argument by which the bench runs one group in a fresh process.
constexpr const char* kGroupRun = "--group";

using bench::Check;
using bench::Fail;
using bench::Failure;

/// Times the work and prints its line.
void Measure(const char* name, int64_t n, const std::function<void()>& work) {
  const bench::Timing timing = bench::Timed(work);
  std::printf("%s N=%" PRId64 " cpu_ms=%.3f wall_ms=%.3f\n", name, n, timing.cpu * 1e3,
              timing.wall * 1e3);
}

VUniHandleString Text(const std::string& text) {
  VUniHandleString out;
  out.SetFromCString8(text.c_str(), 1);
  return out;
}

int32_t Row(int64_t row) { return static_cast<int32_t>(row); }

double Number(SheetArea& area, int32_t column, int64_t row) {
  double value = 0;
  if (!area.GetLinkedValue(value, column, Row(row))) {
    Fail("no number at column " + std::to_string(column) + ", row " + std::to_string(row));
  }
  return value;
}

/// Raises the window's count of running routines while it lives, so that
/// large pastes ask nothing, as under a routine.
class AsRoutine {
 public:
  explicit AsRoutine(DocumentWindow& window) : window_(window) { ++window_.runningRoutines; }
  ~AsRoutine() { --window_.runningRoutines; }
  AsRoutine(const AsRoutine&) = delete;
  AsRoutine& operator=(const AsRoutine&) = delete;

 private:
  DocumentWindow& window_;
};

/// Lays the area out as a new document of a Talo window (its defaults, its
/// undo limit of 1, cells selected), then gives it the size.
void MakeNewDocument(SheetArea& area, int32_t columns, int64_t rows) {
  area.InitNewDocument();
  area.SetColumnCount(columns, false);
  area.SetRowCount(Row(rows), false);
}

/// A new document of the given size in a document window made by code.
class Sheet {
 public:
  Sheet(int32_t columns, int64_t rows)
      : session_(host_, columns, Row(rows), InDocumentWindow(SheetArea::kTaloWindowId)) {
    MakeNewDocument(Area(), columns, rows);
  }
  SheetArea& Area() { return session_.GetArea(); }
  DocumentWindow& Window() { return *session_.GetWindow(); }

 private:
  standin::StandInHost host_;
  SheetSession session_;
};

/// The chain: 1 in A1, then =A1+1 in A2 and so on, N formulas, so that
/// A(r) = r.
void BuildChain(SheetArea& area, int64_t n) {
  area.SetCell(1, 1, new ConstantContent(new VReal(1)), true);
  for (int64_t row = 2; row <= n + 1; ++row) {
    auto* content = new FormulaContent();
    VUniHandleString text = Text("=A" + std::to_string(row - 1) + "+1");
    if (!content->CompileText(area, text, 1, Row(row))) Fail("the chain does not compile");
    area.SetCell(1, Row(row), content, true);
    area.NotifyCellChanged(1, Row(row), NextChangeStamp());
  }
}

/// Reads the chain down, each formula after the one it reads.
void CheckChain(SheetArea& area, int64_t firstRow, int64_t n, const char* when) {
  for (int64_t i = 0; i <= n; ++i) {
    const double value = Number(area, 1, firstRow + i);
    if (value != static_cast<double>(i + 1)) {
      Fail(std::string("the chain ") + when + " holds " + std::to_string(value) + " in row " +
           std::to_string(firstRow + i));
    }
  }
}

// --- The groups ---------------------------------------------------------------

/// The chain's used range written as a cell block, then pasted into the
/// empty area of another window.
void BlockGroup(int64_t n) {
  Sheet sheet(2, n + 1);
  SheetArea& area = sheet.Area();
  BuildChain(area, n);
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  Check(area.GetUsedExtent(lastColumn, lastRow, nullptr), "the chain uses no cells");
  area.Select(VCellRange(1, 1, lastColumn, lastRow), VGridArea::kSelectReplace, 1, 1, false);
  VMemoryHandle handle = 0;
  int32_t status = -1;
  Measure("block.write", n, [&] {
    VHandleStream stream(&handle);
    status = area.WriteCellBlock(stream, nullptr);
  });
  Check(status == 0 && handle != 0, "the block is not written");

  const auto target = std::make_unique<DocumentWindow>(SheetArea::kTaloWindowId);
  target->InitWithoutArea();
  SheetArea& empty = *target->GetArea();
  MakeNewDocument(empty, 2, n + 1);
  empty.SelectCell(1, 1, VGridArea::kSelectReplace, 1, 1, false);
  Measure("block.paste", n, [&] {
    AsRoutine routine(*target);
    VHandleStream stream(&handle);
    status = empty.PasteCellBlock(stream, true, true, true, true);
  });
  gMemoryManager->DisposeHandle(handle);
  Check(status == 0, "the block is not pasted: status " + std::to_string(status));
  CheckChain(empty, 1, n, "pasted");
}

/// N reals filled down column B of the chain's sheet, then N fields pasted
/// as text down column C.
void FillGroup(int64_t n) {
  Sheet sheet(3, n + 1);
  SheetArea& area = sheet.Area();
  BuildChain(area, n);
  std::vector<double> halves;
  for (int64_t i = 1; i <= n; ++i) halves.push_back(static_cast<double>(i) / 2);
  VRealArray reals;
  reals.AppendFromBuffer(halves.data(), static_cast<int32_t>(halves.size()));
  Measure("fill.reals", n, [&] { area.FillRange(2, 1, reals, false, true, false); });
  for (int64_t row = 1; row <= n; ++row) {
    Check(Number(area, 2, row) == static_cast<double>(row) / 2, "a filled real is wrong");
  }

  std::string lines;
  for (int64_t i = 1; i <= n; ++i) lines += std::to_string(3 * i) + "\r";
  VUniHandleString text = Text(lines);
  VClipboard::Clear();
  Check(VClipboard::PutText(text), "the clipboard takes no text");
  area.SelectCell(3, 1, VGridArea::kSelectReplace, 3, 1, false);
  Measure("paste.text", n, [&] {
    AsRoutine routine(sheet.Window());
    area.PasteFromClipboard(true, true, true, false);
  });
  VClipboard::Clear();
  for (int64_t row = 1; row <= n; ++row) {
    Check(Number(area, 3, row) == static_cast<double>(3 * row), "a pasted field is wrong");
  }
  CheckChain(area, 1, n, "beside the paste");
}

/// Row 1 inserted before the chain (untimed, it is deleted again), then
/// the chain's head deleted and that deletion undone.
void RowsGroup(int64_t n) {
  Sheet sheet(2, n + 2);
  SheetArea& area = sheet.Area();
  BuildChain(area, n);
  Measure("rows.insert", n, [&] { area.InsertRows(1, 1, true); });
  Check(area.GetCell(1, 1) == nullptr, "the inserted row is not empty");
  CheckChain(area, 2, n, "moved down");
  area.DeleteRows(1, 1, false, true);
  CheckChain(area, 1, n, "moved back");

  UndoManager& undo = area.GetUndoManager();
  Measure("rows.delete", n, [&] { area.DeleteRows(1, 1, false, true); });
  Check(area.GetCell(1, Row(n + 1)) == nullptr, "the chain did not move up");
  Check(undo.UndoCount() > 0, "the deletion records no undo");
  Measure("rows.undo_delete", n, [&] { undo.Undo(area); });
  CheckChain(area, 1, n, "after Undo");
}

/// N texts "text 1" ... down column A; every one that holds "xt 1" found.
void FindGroup(int64_t n) {
  Sheet sheet(2, n);
  SheetArea& area = sheet.Area();
  const std::string wanted = "xt 1";
  int32_t expected = 0;
  for (int64_t row = 1; row <= n; ++row) {
    const std::string text = "text " + std::to_string(row);
    if (text.find(wanted) != std::string::npos) ++expected;
    area.SetCell(1, Row(row), new ConstantContent(new VUniHandleString(Text(text))), true);
  }
  VUniHandleString search = Text(wanted);
  const uint8_t options[FindCriteria::kOptionCount] = {1, 0, 1};
  FindCriteria criteria(search, options);
  CellPositionList positions;
  CellRectList rectangles;
  Measure("find.all", n, [&] { area.FindAllCells(&criteria, nullptr, positions, rectangles); });
  Check(positions.Count() == expected, "found " + std::to_string(positions.Count()) +
                                           " cells, not " + std::to_string(expected));
  Check(positions.GetAt(1) == CellPosition{1, 1}, "the first found cell is not A1");
}

/// Bold given to N cells down column A, one format command each (the
/// command records the range attributes and the selected cells' own
/// before it changes them), then one Undo.
void AttributesGroup(int64_t n) {
  Sheet sheet(2, n);
  SheetArea& area = sheet.Area();
  UndoManager& undo = area.GetUndoManager();
  CellAttributes bold;
  bold.face = CellAttributes::StyleToFace(CellAttributes::kStyleBold);
  Measure("attributes.commands", n, [&] {
    for (int64_t row = 1; row <= n; ++row) {
      area.SelectCell(1, Row(row), VGridArea::kSelectReplace, 1, Row(row), false);
      UndoManager::GroupScope group(undo, area, RangeAttributesUndoAction::kKind);
      undo.AddAction(area, RangeAttributesUndoAction::OverSelection(area));
      area.ApplyAttributesToSelection(bold);
    }
  });
  Measure("attributes.undo", n, [&] { undo.Undo(area); });
  auto isBold = [&](int64_t row) {
    VGridItem* item = area.GetCell(1, Row(row));
    CellContent* content = item ? item->AsContent() : nullptr;
    return content != nullptr && content->GetAttributes() != nullptr &&
           content->GetAttributes()->GetAttributes().face == bold.face;
  };
  for (int64_t row = 1; row < n; ++row) Check(isBold(row), "Undo took a cell's bold too");
  Check(!isBold(n), "Undo left the last cell bold");
}

/// Keys of one row of the sort: three key columns, then the row's first
/// position in column 4, which shows where each row went.
struct SortRow {
  double keys[3];
};

/// A key as the text of its digits after a letter, so that the texts
/// sort as the numbers do.
std::string KeyText(double key) {
  char text[32];
  std::snprintf(text, sizeof text, "k%09.0f", key);
  return text;
}

/// The cell's key read back as the number it was written from.
double KeyAt(SheetArea& area, int32_t column, int64_t row, bool asText) {
  if (!asText) return Number(area, column, row);
  std::unique_ptr<VValue> value(area.GetCellValue(column, Row(row)));
  if (value == nullptr) Fail("no text at column " + std::to_string(column));
  VUniHandleString text;
  value->GetText(text, nullptr);
  std::string plain;
  // The first character is the letter before the digits.
  for (int32_t i = 2; i <= text.GetLength(); ++i) {
    plain.push_back(static_cast<char>(text.GetCharAt(i)));
  }
  return std::strtod(plain.c_str(), nullptr);
}

/// N rows sorted by their three key columns, ascending, with undo on; the
/// keys are numbers or texts. The result is checked for order and for
/// whole rows.
void SortCase(const char* name, int64_t n, bool asText,
              const std::function<SortRow(int64_t)>& keysOf) {
  Sheet sheet(4, n);
  SheetArea& area = sheet.Area();
  std::vector<SortRow> rows;
  for (int64_t row = 1; row <= n; ++row) {
    rows.push_back(keysOf(row));
    for (int32_t column = 1; column <= 3; ++column) {
      const double key = rows.back().keys[column - 1];
      VValue* value = asText ? static_cast<VValue*>(new VUniHandleString(Text(KeyText(key))))
                             : new VReal(key);
      area.SetCell(column, Row(row), new ConstantContent(value), true);
    }
    area.SetCell(4, Row(row), new ConstantContent(new VReal(static_cast<double>(row))), true);
  }
  Check(area.GetUndoManager().IsRecording(), "the sort records no undo");
  const int32_t keys[] = {1, 2, 3, 0};
  const uint8_t ascending[] = {1, 1, 1};
  Measure(name, n, [&] { area.SortRows(VCellRange(1, 1, 4, Row(n)), keys, ascending); });
  Check(area.GetUndoManager().UndoCount() > 0, "the sort records no undo");
  std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
  for (int64_t row = 1; row <= n; ++row) {
    const auto from = static_cast<int64_t>(Number(area, 4, row));
    Check(from >= 1 && from <= n && !seen[from], "a row went missing in the sort");
    seen[from] = true;
    for (int32_t column = 1; column <= 3; ++column) {
      Check(KeyAt(area, column, row, asText) == rows[from - 1].keys[column - 1],
            "a row came apart in the sort");
    }
    if (row == 1) continue;
    const SortRow& before = rows[static_cast<size_t>(Number(area, 4, row - 1)) - 1];
    const SortRow& here = rows[from - 1];
    Check(!std::lexicographical_compare(here.keys, here.keys + 3, before.keys, before.keys + 3),
          "the sort's order is wrong at row " + std::to_string(row));
  }
}

/// Random keys, all equal, presorted and reversed; then texts presorted,
/// reversed and all equal.
void SortGroup(int64_t n) {
  uint64_t state = 0x9E3779B97F4A7C15;
  auto random = [&state, n] {
    state = state * 6364136223846793005 + 1442695040888963407;
    return static_cast<double>((state >> 33) % static_cast<uint64_t>(n));
  };
  auto equal = [](int64_t) { return SortRow{{7, 7, 7}}; };
  auto presorted = [](int64_t row) {
    const auto key = static_cast<double>(row);
    return SortRow{{key, key, key}};
  };
  auto reversed = [n](int64_t row) {
    const auto key = static_cast<double>(n - row);
    return SortRow{{key, key, key}};
  };
  auto randomKeys = [&](int64_t) { return SortRow{{random(), random(), random()}}; };
  SortCase("sort.random", n, false, randomKeys);
  SortCase("sort.equal", n, false, equal);
  SortCase("sort.presorted", n, false, presorted);
  SortCase("sort.reversed", n, false, reversed);
  SortCase("sort.text_equal", n, true, equal);
  SortCase("sort.text_presorted", n, true, presorted);
  SortCase("sort.text_reversed", n, true, reversed);
}

struct Group {
  const char* name;
  std::function<void(int64_t)> run;
};

const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {"block", BlockGroup},
      {"fill", FillGroup},
      {"sort", SortGroup},
      {"rows", RowsGroup},
      {"find", FindGroup},
      {"attributes", AttributesGroup},
  };
  return groups;
}

int64_t ParseCount(const char* text) {
  char* end = nullptr;
  const long long n = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || n < 1 || n > 1000000) Fail("N must lie in 1..1000000");
  return n;
}

/// Each group and size runs this often; the median is printed.
constexpr int kRuns = 3;

/// What one case took at one size over the runs.
struct Times {
  std::vector<double> cpu;
  std::vector<double> wall;
};

/// The median CPU milliseconds by case and N.
using Figures = std::map<std::string, std::map<int64_t, double>>;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// Runs one group in a fresh process and reads its lines: the measured
/// ones are kept in order of their first appearance, any other is echoed.
void RunFresh(const char* group, int64_t n, std::vector<std::string>& order,
              std::map<std::string, Times>& times) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) Fail(std::string("no pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<std::string> arguments = {"sheet_bench", kGroupRun, group, std::to_string(n)};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    Fail(std::string("cannot start itself: ") + std::strerror(spawned));
  }
  FILE* lines = fdopen(pipeEnds[0], "r");
  if (lines == nullptr) Fail("cannot read the group's lines");
  char line[512];
  while (std::fgets(line, sizeof line, lines) != nullptr) {
    char name[128];
    long long size = 0;
    double cpu = 0;
    double wall = 0;
    if (std::sscanf(line, "%127s N=%lld cpu_ms=%lf wall_ms=%lf", name, &size, &cpu, &wall) != 4) {
      std::fputs(line, stdout);
      continue;
    }
    if (times.find(name) == times.end()) order.push_back(name);
    times[name].cpu.push_back(cpu);
    times[name].wall.push_back(wall);
  }
  std::fclose(lines);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) Fail(std::string("cannot wait for itself: ") + std::strerror(errno));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(std::string(group) + " N=" + std::to_string(n) + " failed");
  }
}

/// The group's runs at one size; one line per case with the medians.
void RunGroup(const char* group, int64_t n, Figures& figures) {
  std::vector<std::string> order;
  std::map<std::string, Times> times;
  for (int run = 0; run < kRuns; ++run) RunFresh(group, n, order, times);
  for (const std::string& name : order) {
    const double cpu = Median(times[name].cpu);
    std::printf("%s N=%" PRId64 " cpu_ms=%.3f wall_ms=%.3f\n", name.c_str(), n, cpu,
                Median(times[name].wall));
    figures[name][n] = cpu;
  }
}

void PrintGrowth(const Figures& figures) {
  for (const auto& [name, bySize] : figures) {
    constexpr int64_t from = 10000;
    const auto low = bySize.find(from);
    const auto high = bySize.find(from * 10);
    if (low == bySize.end() || high == bySize.end()) continue;
    const double growth = low->second > 0 ? high->second / low->second : 0;
    const char* note = growth > kGrowthLimit ? " (above 13)" : "";
    std::printf("growth %s %" PRId64 "->%" PRId64 " x=%.1f%s\n", name.c_str(), from, from * 10,
                growth, note);
  }
}

int Run(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kGroupRun) == 0) {
    const auto& groups = Groups();
    const auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& candidate) {
      return std::strcmp(candidate.name, argv[2]) == 0;
    });
    if (group == groups.end()) Fail(std::string("no group ") + argv[2]);
    bench::Environment environment(Fail);
    group->run(ParseCount(argv[3]));
    return 0;
  }
  if (argc > 2) Fail("usage: sheet_bench [N]");
  const std::vector<int64_t> sizes =
      argc > 1 ? std::vector<int64_t>{ParseCount(argv[1])} : std::vector<int64_t>{1000, 10000, 100000};
  Figures figures;
  for (const Group& group : Groups()) {
    for (int64_t n : sizes) RunGroup(group.name, n, figures);
  }
  PrintGrowth(figures);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Each line shows as soon as it is measured.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  try {
    return Run(argc, argv);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "sheet_bench: %s\n", failure.message.c_str());
    return EXIT_FAILURE;
  }
}
