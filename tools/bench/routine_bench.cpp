// Measures what the host's language pays to reach a cell through the entry
// point: routine 74 (a cell's real) called N times through NorvoPack with a
// parameter block built once, beside N direct calls of
// SheetArea::GetCellValue on the same cell (the value read and freed), and
// routines 3 (the last error) and 53 (a cell's text) called N times the
// same way. The plug-in runs as the stand-in host starts it; the cell holds
// 2.5 in a Talo area of a document window made by code. Not a test: it
// prints the figures and fails when an answer is not the cell's.
//
//   routine_bench       N = 1,000,000
//   routine_bench N     that N
//
// One line per case, "case N=n cpu_ms=... wall_ms=... ns_per_call=...",
// then "routine74.ratio=r" (entry point over direct call, on CPU time; the
// goal is 5 or less).

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "document/DocumentWindow.h"
#include "entry/NorvoPack.h"
#include "foundation/values/VValue.h"
#include "platform/core/TokenRegistry.h"
#include "sheet/SheetArea.h"
#include "testing/LifeHost.h"
#include "testing/host/StandInHost.h"
#include "tools/bench/BenchEnvironment.h"

namespace {

using bench::Check;
using bench::Fail;
using bench::Failure;

constexpr int64_t kDefaultCount = 1000000;
constexpr int32_t kStart = -1;
constexpr int32_t kStop = -2;
constexpr int32_t kColumns = 26;
constexpr int32_t kRows = 100;
// The cell: B3, packed as the host packs it.
constexpr int32_t kColumn = 2;
constexpr int32_t kRow = 3;
constexpr int32_t kPackedCell = (kColumn - 1) << 16 | (kRow - 1);
constexpr double kValue = 2.5;

enum Routine : int32_t {
  kGetLastError = 3,
  kGetCellText = 53,
  kGetCellReal = 74,
  kEnterReal = 75,
};

constexpr int32_t kSlots = 11;
constexpr size_t kTextSize = 256;

/// A routine's parameter block as a host builds it once: storage for each
/// parameter in the machine's order, eleven pointers, and the result cell
/// naming the host's buffer by its token.
class Block {
 public:
  Block() {
    token_ = standin::Tokens().Issue(standin::TokenKind::kRoutineResult, buffer_.data());
    cell_ = static_cast<int32_t>(token_);
  }
  ~Block() { standin::Tokens().Release(token_); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  Block& Long(int32_t value) { return Put(&value, sizeof value); }
  Block& Real(double value) { return Put(&value, sizeof value); }
  /// An empty text's storage.
  Block& EmptyText() {
    const uint8_t empty[kTextSize] = {};
    return Put(empty, sizeof empty);
  }

  /// The routine through the entry point, with the host's package slot.
  void Call(int32_t routine, void** slot) { NorvoPack(routine, pointers_.data(), slot, &cell_); }

  int32_t Cell() const { return cell_; }
  double RealAnswer() const {
    double value = 0;
    std::memcpy(&value, buffer_.data(), sizeof value);
    return value;
  }
  std::string TextAnswer() const {
    return std::string(reinterpret_cast<const char*>(buffer_.data() + 1), buffer_[0]);
  }

 private:
  Block& Put(const void* bytes, size_t size) {
    std::array<uint8_t, kTextSize>& at = storage_.at(count_);
    std::memcpy(at.data(), bytes, size);
    pointers_.at(count_++) = at.data();
    return *this;
  }

  std::array<std::array<uint8_t, kTextSize>, kSlots> storage_{};
  std::array<void*, kSlots> pointers_{};
  size_t count_ = 0;
  std::array<uint8_t, kTextSize> buffer_{};
  uint32_t token_ = 0;
  int32_t cell_ = 0;
};

bench::Timing Report(const char* name, int64_t count, const std::function<void()>& work) {
  const bench::Timing timing = bench::Timed(work);
  std::printf("%s N=%" PRId64 " cpu_ms=%.1f wall_ms=%.1f ns_per_call=%.1f\n", name, count,
              timing.cpu * 1e3, timing.wall * 1e3, timing.cpu * 1e9 / static_cast<double>(count));
  return timing;
}

/// The plug-in started on the stand-in host, a Talo document window of id
/// 1 made by code, the cell holding the value; all undone at its end.
class Session {
 public:
  Session() {
    life_test::PrepareToStart(host_);
    if (!host_.Start(kStart)) Fail("the plug-in refused the host");
    window_ = std::make_unique<DocumentWindow>(SheetArea::kTaloWindowId);
    window_->InitWithoutArea();
    Area().SetColumnCount(kColumns, false);
    Area().SetRowCount(kRows, false);
  }
  ~Session() {
    window_.reset();
    host_.Stop(kStop);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  SheetArea& Area() { return *window_->GetArea(); }
  int32_t Reference() const { return static_cast<int32_t>(window_->GetInstanceToken()); }
  void** Slot() { return &host_.Slot(); }

 private:
  standin::StandInHost host_;
  std::unique_ptr<DocumentWindow> window_;
};

int64_t ParseCount(const char* text) {
  char* end = nullptr;
  const long long count = std::strtoll(text, &end, 10);
  if (*end != '\0' || count <= 0) Fail(std::string("not a count: ") + text);
  return count;
}

int Run(int argc, char** argv) {
  if (argc > 2) Fail("usage: routine_bench [N]");
  const int64_t count = argc > 1 ? ParseCount(argv[1]) : kDefaultCount;
  Session session;

  Block enter;
  enter.Long(session.Reference()).Long(kPackedCell).Real(kValue);
  enter.Call(kEnterReal, session.Slot());

  Block real;
  real.Long(session.Reference()).Long(kPackedCell);
  double sum = 0;
  const bench::Timing entry = Report("routine74.entry_point", count, [&] {
    for (int64_t i = 0; i < count; ++i) {
      real.Call(kGetCellReal, session.Slot());
      sum += real.RealAnswer();
    }
  });
  Check(sum == kValue * static_cast<double>(count), "routine 74 did not answer the cell's real");

  SheetArea& area = session.Area();
  sum = 0;
  const bench::Timing direct = Report("routine74.direct", count, [&] {
    for (int64_t i = 0; i < count; ++i) {
      const std::unique_ptr<VValue> value(area.GetCellValue(kColumn, kRow));
      sum += value->GetReal();
    }
  });
  Check(sum == kValue * static_cast<double>(count), "the cell does not hold its real");

  Block text;
  text.Long(session.Reference()).Long(kPackedCell);
  Report("routine53.entry_point", count, [&] {
    for (int64_t i = 0; i < count; ++i) text.Call(kGetCellText, session.Slot());
  });
  Check(text.TextAnswer() == "2.5", "routine 53 answered \"" + text.TextAnswer() + "\"");

  Block lastError;
  lastError.EmptyText().Long(0);
  Report("routine3.entry_point", count, [&] {
    for (int64_t i = 0; i < count; ++i) lastError.Call(kGetLastError, session.Slot());
  });
  Check(lastError.Cell() == 0, "routine 3 answered " + std::to_string(lastError.Cell()));

  std::printf("routine74.ratio=%.2f (entry point over direct call, CPU time; goal <= 5)\n",
              entry.cpu / direct.cpu);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Each line shows as soon as it is measured.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  try {
    return Run(argc, argv);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "routine_bench: %s\n", failure.message.c_str());
    return EXIT_FAILURE;
  }
}
