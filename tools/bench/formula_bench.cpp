// Measures recalculation over the stand-in host: placing formulas as cell
// entry will, recalculating them all, and changing their inputs; one shape
// types its formulas as text through cell entry and reads its last cell.
// Not a test: it prints the figures and fails on any wrong result or error.
//
//   formula_bench [N]      N formulas per shape, 1,000,000 by default
//
// Each shape runs in a process of its own, and so does the change at N/10:
// a sheet built after another would reuse its freed heap and warm pages.
// The output is one figure a line, "shape.phase.figure=value"; rates are
// taken from the thread's CPU time, the wall-clock rate stands beside them.

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cells/ConstantContent.h"
#include "cells/NextChangeStamp.h"
#include "formula/FormulaContent.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/VScalarValues.h"
#include "platform/tbport/Resources.h"
#include "tools/bench/BenchEnvironment.h"
#include "testing/SheetSession.h"

extern char** environ;

namespace {

constexpr int64_t kDefaultCount = 1000000;
constexpr int32_t kChanges = 1000;
// The hidden arguments by which the bench runs one shape in a fresh process.
constexpr const char* kShapeRun = "--shape";
constexpr const char* kChangeRun = "--change";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "formula_bench: %s\n", message.c_str());
  std::exit(EXIT_FAILURE);
}

/// What a piece of work took: wall time and this thread's CPU time, which
/// leaves out the time other processes held the processor.
struct Cost {
  double wall = 0;
  double cpu = 0;
};

Cost Measure(const std::function<void()>& work) {
  const double cpuStart = bench::ThreadSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  work();
  Cost cost;
  cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  cost.cpu = bench::ThreadSeconds() - cpuStart;
  return cost;
}

/// The bytes the allocator has handed out; the block heap's chunks come
/// from it too.
int64_t AllocatedBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

/// The A1 name of a cell of the columns A to Z.
std::string Cell(int32_t column, int64_t row) {
  char name[24];
  std::snprintf(name, sizeof name, "%c%" PRId64, static_cast<char>('A' + column - 1), row);
  return name;
}

/// The pieces joined (appended, which keeps GCC's overlap warning quiet).
std::string Join(std::initializer_list<std::string> pieces) {
  std::string out;
  for (const std::string& piece : pieces) out.append(piece);
  return out;
}

VUniHandleString Text(const std::string& text) {
  VUniHandleString out;
  out.SetFromCString8(text.c_str(), 1);
  return out;
}

std::string Narrow(VUniHandleString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

/// What a formula must give: a number or a text.
struct Expected {
  bool isText = false;
  double number = 0;
  std::string text;
};

Expected Number(double value) { return Expected{false, value, {}}; }
Expected Said(std::string text) { return Expected{true, 0, std::move(text)}; }

std::string Describe(const Expected& expected) {
  return expected.isText ? "\"" + expected.text + "\"" : std::to_string(expected.number);
}

/// One formula column of a shape: its formula in each row and what that
/// formula must give.
struct FormulaColumn {
  int32_t column;
  std::function<std::string(int64_t row)> formula;
  std::function<Expected(SheetArea&, int64_t row)> expected;
};

/// One shape of sheet: its constants, its formula columns, and the cells
/// its changes touch. A shape of n formulas has ceil(n / columns) formula
/// rows.
struct Shape {
  const char* name;
  std::function<void(SheetArea&, int64_t rows)> constants;
  std::vector<FormulaColumn> formulas;
  int64_t firstFormulaRow;
  // How many changes are timed, the input each sets and the formula row
  // read after it.
  int32_t changes;
  int32_t inputColumn;
  std::function<int64_t(int64_t rows, int32_t k)> changedRow;
  std::function<int64_t(int64_t rows, int64_t inputRow)> readRow;
  // Typed as text through EnterCell, without undo; the last formula row is
  // then read, which evaluates what the entries left uncomputed.
  bool typed = false;
};

void Enter(SheetArea& area, int32_t column, int64_t row, VValue* value) {
  area.SetCell(column, static_cast<int32_t>(row), new ConstantContent(value), true);
  area.NotifyCellChanged(column, static_cast<int32_t>(row), NextChangeStamp());
}

double Constant(SheetArea& area, int32_t column, int64_t row) {
  double value = 0;
  area.GetLinkedValue(value, column, static_cast<int32_t>(row));
  return value;
}

void PrintFigure(const char* shape, const std::string& key, double value, int decimals) {
  std::printf("%s.%s=%.*f\n", shape, key.c_str(), decimals, value);
}

/// Placing, recalculating and changing one shape in this process.
class Bench {
 public:
  Bench(const Shape& shape, int64_t n)
      : shape_(shape),
        n_(n),
        rows_(std::max<int64_t>(1, (n + static_cast<int64_t>(shape.formulas.size()) - 1) /
                                       static_cast<int64_t>(shape.formulas.size()))),
        formulas_(rows_ * static_cast<int64_t>(shape.formulas.size())) {}

  /// Builds the sheet; full also prints placing, recalculation and bytes.
  /// Then times the changes and prints their cost.
  void Run(bool full) {
    standin::StandInHost host;
    int32_t lastColumn = shape_.inputColumn;
    for (const FormulaColumn& formula : shape_.formulas) lastColumn = std::max(lastColumn, formula.column);
    const int64_t areaRows = rows_ + shape_.firstFormulaRow + 2;
    SheetSession session(host, lastColumn + 1, static_cast<int32_t>(areaRows));
    SheetArea& area = session.GetArea();
    shape_.constants(area, rows_);

    const int64_t before = AllocatedBytes();
    const Cost place = Measure([&] { Place(area); });
    Cost readLast;
    if (shape_.typed) readLast = Measure([&] { Evaluate(area, shape_.firstFormulaRow + rows_ - 1); });
    // The results are dropped and read back, which evaluates each formula
    // once; they are checked afterwards, untimed.
    const Cost recalc = Measure([&] {
      area.Recalculate(true);
      for (int64_t i = 0; i < rows_; ++i) Evaluate(area, shape_.firstFormulaRow + i);
    });
    const int64_t grown = AllocatedBytes() - before;
    CheckAll(area, "after recalculation");
    if (full) {
      std::printf("%s.formulas=%" PRId64 "\n", shape_.name, formulas_);
      PrintRates(shape_.typed ? "enter" : "place", place);
      if (shape_.typed) {
        PrintFigure(shape_.name, "read_last.cpu_s", readLast.cpu, 6);
        PrintFigure(shape_.name, "read_last.wall_s", readLast.wall, 6);
      }
      PrintRates("recalc", recalc);
      if (kSanitized) {
        std::printf("%s.bytes_per_formula=n/a\n", shape_.name);
      } else {
        PrintFigure(shape_.name, "bytes_per_formula", static_cast<double>(grown) / static_cast<double>(formulas_), 1);
      }
    }

    const Cost changes = Measure([&] {
      for (int32_t k = 0; k < shape_.changes; ++k) {
        const int64_t input = shape_.changedRow(rows_, k);
        Enter(area, shape_.inputColumn, input, new VReal(Constant(area, shape_.inputColumn, input) + 1));
        Evaluate(area, shape_.readRow(rows_, input));
      }
    });
    CheckAll(area, "after the changes");
    const std::string key = "change." + std::to_string(n_);
    std::printf("%s.%s.changes=%d\n", shape_.name, key.c_str(), shape_.changes);
    PrintFigure(shape_.name, key + ".cpu_us_per_change", changes.cpu * 1e6 / shape_.changes, 2);
    PrintFigure(shape_.name, key + ".wall_us_per_change", changes.wall * 1e6 / shape_.changes, 2);
  }

 private:
  void Place(SheetArea& area) {
    for (int64_t i = 0; i < rows_; ++i) {
      const int64_t row = shape_.firstFormulaRow + i;
      for (const FormulaColumn& formula : shape_.formulas) {
        if (shape_.typed) {
          VUniHandleString typed = Text(formula.formula(row));
          auto* text = new VUniHandleString(static_cast<VString&>(typed));
          if (!area.EnterCell(formula.column, static_cast<int32_t>(row), text)) {
            Fail(std::string(shape_.name) + ": " + formula.formula(row) + " is not taken");
          }
          continue;
        }
        auto* content = new FormulaContent();
        VUniHandleString text = Text(formula.formula(row));
        if (!content->CompileText(area, text, formula.column, static_cast<int32_t>(row))) {
          Fail(std::string(shape_.name) + ": " + formula.formula(row) + " does not compile (error " +
               std::to_string(content->GetErrorCode()) + ")");
        }
        area.SetCell(formula.column, static_cast<int32_t>(row), content, true);
        area.NotifyCellChanged(formula.column, static_cast<int32_t>(row), NextChangeStamp());
      }
    }
  }

  FormulaContent& FormulaAt(SheetArea& area, int32_t column, int64_t row) {
    auto* content = static_cast<FormulaContent*>(area.GetCell(column, static_cast<int32_t>(row)));
    if (!content) Fail(std::string(shape_.name) + ": no formula at " + Cell(column, row));
    return *content;
  }

  /// Reads the row's results, which evaluates what is not cached.
  void Evaluate(SheetArea& area, int64_t row) {
    for (const FormulaColumn& formula : shape_.formulas) {
      FormulaAt(area, formula.column, row).GetValueKind(area, formula.column, static_cast<int32_t>(row));
    }
  }

  void CheckAll(SheetArea& area, const char* when) {
    for (int64_t i = 0; i < rows_; ++i) {
      for (const FormulaColumn& formula : shape_.formulas) Check(area, formula, shape_.firstFormulaRow + i, when);
    }
  }

  void Check(SheetArea& area, const FormulaColumn& formula, int64_t row, const char* when) {
    FormulaContent& content = FormulaAt(area, formula.column, row);
    const Expected expected = formula.expected(area, row);
    const std::string where = std::string(shape_.name) + ": " + Cell(formula.column, row) + " " + when;
    VValue* value = content.NewValue(area, formula.column, static_cast<int32_t>(row));
    if (!value) Fail(where + " gives error " + std::to_string(content.GetLastError()));
    Expected got;
    if (value->GetKind() == kRealKind) {
      got = Number(value->GetReal());
    } else if (value->GetKind() == kTextKind) {
      VUniHandleString text;
      value->GetText(text, nullptr);
      got = Said(Narrow(text));
    }
    const VValueKind kind = value->GetKind();
    delete value;
    if (kind != kRealKind && kind != kTextKind) Fail(where + " gives a value of kind " + std::to_string(kind));
    if (got.isText == expected.isText && got.number == expected.number && got.text == expected.text) return;
    Fail(where + " gives " + Describe(got) + ", not " + Describe(expected));
  }

  void PrintRates(const char* phase, const Cost& cost) {
    const std::string key = phase;
    PrintFigure(shape_.name, key + ".cpu_s", cost.cpu, 6);
    PrintFigure(shape_.name, key + ".wall_s", cost.wall, 6);
    PrintFigure(shape_.name, key + ".formulas_per_s", static_cast<double>(formulas_) / cost.cpu, 0);
    PrintFigure(shape_.name, key + ".formulas_per_s_wall", static_cast<double>(formulas_) / cost.wall, 0);
  }

  const Shape& shape_;
  int64_t n_;
  int64_t rows_;
  int64_t formulas_;
};

/// Rows spread over the sheet, the same for every run.
int64_t Spread(int64_t first, int64_t count, int32_t k) {
  return first + (static_cast<int64_t>(k) * 7919) % count;
}

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;

  // =A1+1 in A2, =A2+1 in A3 ...: A(r) = A1 + r - 1. One change: the head.
  shapes.push_back(Shape{
      "chain", [](SheetArea& area, int64_t) { area.SetCell(1, 1, new ConstantContent(new VReal(1)), true); },
      {{1, [](int64_t row) { return Join({"=", Cell(1, row - 1), "+1"}); },
        [](SheetArea& area, int64_t row) { return Number(Constant(area, 1, 1) + static_cast<double>(row - 1)); }}},
      2, 1, 1, [](int64_t, int32_t) { return int64_t{1}; }, [](int64_t rows, int64_t) { return rows + 1; }});

  // The chain again, typed.
  Shape typedChain = shapes.back();
  typedChain.name = "typed_chain";
  typedChain.constants = [](SheetArea& area, int64_t) {
    area.GetUndoManager().SetLimit(0);
    area.SetCell(1, 1, new ConstantContent(new VReal(1)), true);
  };
  typedChain.typed = true;
  shapes.push_back(typedChain);

  // =A1*2+B1 in C1 ...: each row on its own.
  shapes.push_back(Shape{
      "rows",
      [](SheetArea& area, int64_t rows) {
        for (int64_t row = 1; row <= rows; ++row) {
          area.SetCell(1, static_cast<int32_t>(row), new ConstantContent(new VReal(static_cast<double>(row))), true);
          area.SetCell(2, static_cast<int32_t>(row), new ConstantContent(new VReal(1)), true);
        }
      },
      {{3, [](int64_t row) { return Join({"=", Cell(1, row), "*2+", Cell(2, row)}); },
        [](SheetArea& area, int64_t row) { return Number(Constant(area, 1, row) * 2 + Constant(area, 2, row)); }}},
      1, kChanges, 1, [](int64_t rows, int32_t k) { return Spread(1, rows, k); },
      [](int64_t, int64_t input) { return input; }});

  // =SUM(A1:A3) in B1, =SUM(A2:A4) in B2 ...
  shapes.push_back(Shape{
      "sums",
      [](SheetArea& area, int64_t rows) {
        for (int64_t row = 1; row <= rows + 2; ++row) {
          area.SetCell(1, static_cast<int32_t>(row), new ConstantContent(new VReal(static_cast<double>(row))), true);
        }
      },
      {{2, [](int64_t row) { return Join({"=SUM(", Cell(1, row), ":", Cell(1, row + 2), ")"}); },
        [](SheetArea& area, int64_t row) {
          return Number(Constant(area, 1, row) + Constant(area, 1, row + 1) + Constant(area, 1, row + 2));
        }}},
      1, kChanges, 1, [](int64_t rows, int32_t k) { return Spread(1, rows + 2, k); },
      [](int64_t rows, int64_t input) { return std::min(input, rows); }});

  // Functions and texts, which the arithmetic alone does not cover: in each
  // row =IF(A1>0;A1*2;"neg") in B, =TEXT(B1)+"x" in C ("+" joins texts; "&"
  // is the logical and) and =MAX(A1:C1) in D. Every third input is
  // negative; a range's texts do not count for MAX.
  shapes.push_back(Shape{
      "mixed",
      [](SheetArea& area, int64_t rows) {
        for (int64_t row = 1; row <= rows; ++row) {
          const double value = row % 3 == 0 ? -static_cast<double>(row) : static_cast<double>(row);
          area.SetCell(1, static_cast<int32_t>(row), new ConstantContent(new VReal(value)), true);
        }
      },
      {{2, [](int64_t row) { return Join({"=IF(", Cell(1, row), ">0;", Cell(1, row), "*2;\"neg\")"}); },
        [](SheetArea& area, int64_t row) {
          const double input = Constant(area, 1, row);
          return input > 0 ? Number(input * 2) : Said("neg");
        }},
       {3, [](int64_t row) { return Join({"=TEXT(", Cell(2, row), ")+\"x\""}); },
        [](SheetArea& area, int64_t row) {
          const double input = Constant(area, 1, row);
          if (!(input > 0)) return Said("negx");
          char shown[32];
          std::snprintf(shown, sizeof shown, "%.0fx", input * 2);
          return Said(shown);
        }},
       {4, [](int64_t row) { return Join({"=MAX(", Cell(1, row), ":", Cell(3, row), ")"}); },
        [](SheetArea& area, int64_t row) {
          const double input = Constant(area, 1, row);
          return Number(input > 0 ? input * 2 : input);
        }}},
      1, kChanges, 1, [](int64_t rows, int32_t k) { return Spread(1, rows, k); },
      [](int64_t, int64_t input) { return input; }});
  return shapes;
}

int64_t ParseCount(const char* text) {
  char* end = nullptr;
  const long long n = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || n < 1 || n > 100000000) Fail("N must lie in 1..100000000");
  return n;
}

/// Runs this program again with the arguments; fails the run when it fails.
void RunFresh(std::vector<std::string> arguments) {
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
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  Fail(arguments[1] + " " + arguments[2] + " " + arguments[3] + " failed");
}

}  // namespace

int main(int argc, char** argv) {
  // Each figure shows as soon as it is measured.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::vector<Shape> shapes = Shapes();
  if (argc == 4 && (std::strcmp(argv[1], kShapeRun) == 0 || std::strcmp(argv[1], kChangeRun) == 0)) {
    const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                    [&](const Shape& candidate) { return std::strcmp(candidate.name, argv[2]) == 0; });
    if (shape == shapes.end()) Fail(std::string("no shape ") + argv[2]);
    bench::Environment environment(Fail);
    Bench(*shape, ParseCount(argv[3])).Run(std::strcmp(argv[1], kShapeRun) == 0);
    return 0;
  }
  if (argc > 2) Fail("usage: formula_bench [N]");
  const int64_t n = argc > 1 ? ParseCount(argv[1]) : kDefaultCount;
  const std::string self = argv[0];
  for (const Shape& shape : shapes) {
    RunFresh({self, kShapeRun, shape.name, std::to_string(n)});
    RunFresh({self, kChangeRun, shape.name, std::to_string(std::max<int64_t>(1, n / 10))});
  }
  return 0;
}
