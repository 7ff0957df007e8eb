// Measures recalculation over the stand-in host: placing formulas as cell
// entry will, recalculating them all, and changing their inputs. Not a
// test: it prints the figures and fails only on a wrong result.
//
//   formula_bench [N]      N formulas per shape, 1,000,000 by default

#include <malloc.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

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
#include "testing/SheetSession.h"

namespace {

constexpr int64_t kDefaultCount = 1000000;
constexpr int32_t kChanges = 1000;
constexpr size_t kLongestPath = 255;
// What an evaluation answers while SUM has no handler yet.
constexpr int16_t kNoResult = 29;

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

/// The process-wide singletons as the test main makes them.
class Environment {
 public:
  Environment() {
    gBlockHeap = new VBlockHeap();
    gMemoryManager = new VGlobalMemoryManager();
    const std::string path = SHEETPACK_RESOURCE_FILE;
    if (path.size() > kLongestPath) Fail("the resource file's path is too long: " + path);
    uint8_t name[kLongestPath + 1];
    name[0] = static_cast<uint8_t>(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    resourceFile_ = tbport::OpenResFile(name);
    if (resourceFile_ == tbport::kNoResFile) Fail("cannot open " + path);
    tbport::InstallSwapProc(resourceFile_, SwapRsrcProc);
    tbport::UseResFile(resourceFile_);
    if (!InitTextEncoding()) Fail("no text-encoding tables in " + path);
  }
  ~Environment() {
    delete gTextEncoding;
    gTextEncoding = nullptr;
    tbport::CloseResFile(resourceFile_);
    delete gMemoryManager;
    gMemoryManager = nullptr;
    delete gBlockHeap;
    gBlockHeap = nullptr;
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  int16_t resourceFile_ = tbport::kNoResFile;
};

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The bytes the allocator has handed out.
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

/// One shape of sheet: its constants, its formulas, what each formula must
/// give, and the cells its changes touch.
struct Shape {
  const char* name;
  int32_t formulaColumn;
  std::function<void(SheetArea&, int64_t n)> constants;
  std::function<std::string(int64_t row)> formula;
  int64_t firstFormulaRow;
  std::function<double(SheetArea&, int64_t row)> expected;
  // How many changes are timed, the input each sets and the formula row
  // read after it.
  int32_t changes;
  int32_t inputColumn;
  std::function<int64_t(int64_t n, int32_t k)> changedRow;
  std::function<int64_t(int64_t n, int64_t inputRow)> readRow;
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

class Bench {
 public:
  explicit Bench(int64_t n) : n_(n) {}

  void Run(const Shape& shape) {
    const int64_t small = std::max<int64_t>(1, n_ / 10);
    const double perChange = RunSheet(shape, n_, true);
    const double perChangeSmall = RunSheet(shape, small, false);
    std::printf("%s change N=%" PRId64 " us/change=%.2f\n", shape.name, n_, perChange * 1e6);
    std::printf("%s change N=%" PRId64 " us/change=%.2f\n", shape.name, small, perChangeSmall * 1e6);
  }

 private:
  /// Builds the shape with n formulas; the full sheet also prints placing,
  /// recalculation and bytes. Answers the seconds per change.
  double RunSheet(const Shape& shape, int64_t n, bool full) {
    standin::StandInHost host;
    const int64_t rows = n + shape.firstFormulaRow + 2;
    SheetSession session(host, shape.formulaColumn + 1, static_cast<int32_t>(rows));
    SheetArea& area = session.GetArea();
    shape.constants(area, n);

    const int64_t before = AllocatedBytes();
    const double place = Seconds([&] {
      for (int64_t i = 0; i < n; ++i) {
        const int64_t row = shape.firstFormulaRow + i;
        auto* content = new FormulaContent();
        VUniHandleString text = Text(shape.formula(row));
        if (!content->CompileText(area, text, shape.formulaColumn, static_cast<int32_t>(row))) {
          Fail(std::string(shape.name) + ": " + shape.formula(row) + " does not compile");
        }
        area.SetCell(shape.formulaColumn, static_cast<int32_t>(row), content, true);
        area.NotifyCellChanged(shape.formulaColumn, static_cast<int32_t>(row), NextChangeStamp());
      }
    });
    const double recalc = Seconds([&] {
      area.Recalculate(true);
      for (int64_t i = 0; i < n; ++i) Check(shape, area, shape.firstFormulaRow + i);
    });
    const int64_t grown = AllocatedBytes() - before;
    if (full) {
      std::printf("%s place N=%" PRId64 " formulas/s=%.0f\n", shape.name, n, n / place);
      std::printf("%s recalc N=%" PRId64 " formulas/s=%.0f\n", shape.name, n, n / recalc);
      if (kSanitized) {
        std::printf("%s bytes/formula N=%" PRId64 " n/a\n", shape.name, n);
      } else {
        std::printf("%s bytes/formula N=%" PRId64 " bytes=%.1f\n", shape.name, n,
                    static_cast<double>(grown) / static_cast<double>(n));
      }
    }
    const int32_t changes = shape.changes;
    const double seconds = Seconds([&] {
      for (int32_t k = 0; k < changes; ++k) {
        const int64_t input = shape.changedRow(n, k);
        Enter(area, shape.inputColumn, input, new VReal(Constant(area, shape.inputColumn, input) + 1));
        Check(shape, area, shape.readRow(n, input));
      }
    });
    return seconds / changes;
  }

  void Check(const Shape& shape, SheetArea& area, int64_t row) {
    auto* content = static_cast<FormulaContent*>(area.GetCell(shape.formulaColumn, static_cast<int32_t>(row)));
    if (!content) Fail(std::string(shape.name) + ": no formula at row " + std::to_string(row));
    double value = 0;
    if (content->GetNumber(value, area, shape.formulaColumn, static_cast<int32_t>(row))) {
      if (value != shape.expected(area, row)) {
        Fail(std::string(shape.name) + ": row " + std::to_string(row) + " gives " +
             std::to_string(value) + ", not " + std::to_string(shape.expected(area, row)));
      }
      return;
    }
    // SUM has no handler yet: its error is what is timed, and said so.
    const int16_t code = content->GetLastError();
    if (std::string(shape.name) == "sums" && code == kNoResult) {
      if (!sumUnbuilt_) std::printf("sums: SUM answers error 29 (no handler yet); timed as such\n");
      sumUnbuilt_ = true;
      return;
    }
    Fail(std::string(shape.name) + ": row " + std::to_string(row) + " gives error " +
         std::to_string(code));
  }

  int64_t n_;
  bool sumUnbuilt_ = false;
};

/// Rows spread over the sheet, the same for every run.
int64_t Spread(int64_t first, int64_t count, int32_t k) {
  return first + (static_cast<int64_t>(k) * 7919) % count;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t n = kDefaultCount;
  if (argc > 1) n = std::strtoll(argv[1], nullptr, 10);
  if (n < 1 || n > 100000000) Fail("N must lie in 1..100000000");
  // Each figure shows as soon as it is measured.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Environment environment;
  Bench bench(n);

  // =A1+1 in A2, =A2+1 in A3 ...: A(r) = A1 + r - 1. One change: the head.
  bench.Run(Shape{
      "chain", 1,
      [](SheetArea& area, int64_t) { area.SetCell(1, 1, new ConstantContent(new VReal(1)), true); },
      [](int64_t row) { return Join({"=", Cell(1, row - 1), "+1"}); }, 2,
      [](SheetArea& area, int64_t row) { return Constant(area, 1, 1) + static_cast<double>(row - 1); },
      1, 1, [](int64_t, int32_t) { return int64_t{1}; },
      [](int64_t n, int64_t) { return n + 1; }});

  // =A1*2+B1 in C1 ...: each row on its own.
  bench.Run(Shape{
      "rows", 3,
      [](SheetArea& area, int64_t n) {
        for (int64_t row = 1; row <= n; ++row) {
          area.SetCell(1, static_cast<int32_t>(row), new ConstantContent(new VReal(static_cast<double>(row))), true);
          area.SetCell(2, static_cast<int32_t>(row), new ConstantContent(new VReal(1)), true);
        }
      },
      [](int64_t row) { return Join({"=", Cell(1, row), "*2+", Cell(2, row)}); }, 1,
      [](SheetArea& area, int64_t row) { return Constant(area, 1, row) * 2 + Constant(area, 2, row); },
      kChanges, 1, [](int64_t n, int32_t k) { return Spread(1, n, k); },
      [](int64_t, int64_t input) { return input; }});

  // =SUM(A1:A3) in B1, =SUM(A2:A4) in B2 ...
  bench.Run(Shape{
      "sums", 2,
      [](SheetArea& area, int64_t n) {
        for (int64_t row = 1; row <= n + 2; ++row) {
          area.SetCell(1, static_cast<int32_t>(row), new ConstantContent(new VReal(static_cast<double>(row))), true);
        }
      },
      [](int64_t row) { return Join({"=SUM(", Cell(1, row), ":", Cell(1, row + 2), ")"}); }, 1,
      [](SheetArea& area, int64_t row) {
        return Constant(area, 1, row) + Constant(area, 1, row + 1) + Constant(area, 1, row + 2);
      },
      kChanges, 1, [](int64_t n, int32_t k) { return Spread(1, n + 2, k); },
      [](int64_t n, int64_t input) { return std::min(input, n); }});
  return 0;
}
