/*
 * Drives the plug-in through its entry point as a host's script would, and turns each answer into
 * one printed line. A host object starts the plug-in, opens the saved document in a window made by
 * code and stops it again at the end; every routine call goes through one function that throws on
 * a fault or an alert. The session works in order on one block in row 8: the references, the
 * formula and rate, the values read back, the cell's name, and last a provoked error. Later steps
 * read what earlier ones stored, so they cannot be reordered freely. Any answer that differs from
 * the value computed here ends the session with a ScriptFailure.
 */
#include "testing/demo/RoutineDemo.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "services/VFileItem.h"
#include "sheet/SheetArea.h"
#include "testing/LifeHost.h"
#include "testing/demo/SheetDemo.h"
#include "testing/host/StandInHost.h"

namespace sheet_demo {

namespace {

using standin::RoutineArg;
using standin::RoutineResult;

constexpr int32_t kStart = -1;
constexpr int32_t kStop = -2;
constexpr char kErrorMethod[] = "OnErr";

// The numbers go to the entry point as they are and appear again in the printed lines, which the
// demo's test compares as text.
enum Routine : int32_t {
  kGetLastError = 3,
  kMakeCellReference = 11,
  kOffsetCellReference = 13,
  kSetCellName = 29,
  kFindCellName = 30,
  kEnterText = 51,
  kGetCellText = 53,
  kGetFormula = 54,
  kGetReal = 74,
  kEnterReal = 75,
  kSetErrorMethod = 87,
};

// The second block, below the goods: the tax on their sum.
constexpr int32_t kBlockRow = 8;
constexpr int32_t kTitleColumn = 1;
constexpr int32_t kRateColumn = 2;
constexpr int32_t kTaxColumn = 3;
// A quarter, like the prices, so that the tax is exact in binary: 14.5 * 0.25 = 3.625. The session
// compares it with ==.
constexpr double kTaxRate = 0.25;
constexpr char kTaxName[] = "TaxDue";
// Far past the last column: the offset fails with 60, remapped to 2.
constexpr int16_t kColumnsPastTheArea = 300;
constexpr int32_t kColumnOutsideMessage = 2;

[[noreturn]] void Fail(const std::string& message) { throw ScriptFailure{message}; }

/// The cell as the host packs it: the column less 1 above, the row less 1
/// below.
int32_t Packed(int32_t column, int32_t row) {
  // C8 is (3, 8): 2 << 16 | 7 = 0x00020007. The 16-bit cast keeps the row out of the column's
  // half.
  return static_cast<int32_t>((static_cast<uint32_t>(column - 1) << 16) |
                              static_cast<uint16_t>(row - 1));
}

std::string Hex(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(value));
  return text;
}

// %g keeps six significant digits. The result is also compared with a cell's displayed text, so an
// expected value that needs more digits would not match.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

/// The plug-in as a host starts it, with the document opened in a Talo
/// document window made by code; stopped at its end.
class RoutineHost {
 public:
  explicit RoutineHost(const std::string& documentPath) {
    // The checks after each call and the alerts decide here, not a test.
    host_.SetStrict(false);
    // The body can stay empty: the session reads the call and its arguments from
    // RoutineResult::methods.
    host_.Methods().Define(kErrorMethod, [](standin::MethodCall&) {});
    life_test::PrepareToStart(host_);
    if (!host_.Start(kStart)) Fail("the plug-in refused the stand-in host");
    window_ = std::make_unique<DocumentWindow>(SheetArea::kTaloWindowId);
    window_->InitWithoutArea();
    try {
      window_->GetArea()->OpenDocumentByType(
          new VFileItem(documentPath.c_str(), kTaloDocumentType, kSheetCreator), kTaloDocumentType,
          false);
    } catch (const LumoLanguageErrorKind& error) {
      // Rethrown as a ScriptFailure, so that a caller has one type to catch for every failed step.
      Fail("the saved document does not open for the routines: error " +
           std::to_string(error.kind));
    }
  }
  ~RoutineHost() {
    // A framework object: it goes before the heap the stop releases.
    window_.reset();
    if (host_.Slot() || gBlockHeap) host_.Stop(kStop);
  }
  RoutineHost(const RoutineHost&) = delete;
  RoutineHost& operator=(const RoutineHost&) = delete;

  // Routines are told the window by its instance token, not by a pointer.
  RoutineArg Area() const { return RoutineArg::Area(window_->GetInstanceToken()); }

  /// The routine through the entry point; a fault the host's checks found
  /// or an alert fails the session.
  RoutineResult Call(int32_t routine, const std::vector<RoutineArg>& args) {
    // A routine that fails into the error method passes both checks below, as that call arrives in
    // result.methods; the caller has to look there.
    RoutineResult result = host_.CallRoutine(routine, args);
    if (!result.faults.empty())
      Fail("routine " + std::to_string(routine) + ": " + result.faults.front());
    if (!result.alerts.empty())
      Fail("routine " + std::to_string(routine) + " showed \"" + result.alerts.front() + "\"");
    return result;
  }
  // Puts the area and the packed cell before the routine's own arguments: OnCell(75, 2, 8, {0.25})
  // calls routine 75 with the area, 0x00010007 and 0.25.
  RoutineResult OnCell(int32_t routine, int32_t column, int32_t row,
                       std::vector<RoutineArg> rest = {}) {
    std::vector<RoutineArg> args = {Area(), RoutineArg::Long(Packed(column, row))};
    args.insert(args.end(), rest.begin(), rest.end());
    return Call(routine, args);
  }

 private:
  // Declared before window_, so that the window is destroyed first even when the constructor
  // throws.
  standin::StandInHost host_;
  std::unique_ptr<DocumentWindow> window_;
};

// The caller builds the message before the check runs, whether it holds or not, so the message
// must not read anything that the same check guards.
void Expect(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

}  // namespace

std::vector<std::string> RunRoutineSession(const std::string& documentPath) {
  RoutineHost plugIn(documentPath);
  std::vector<std::string> lines;
  const std::string title = CellName(kTitleColumn, kBlockRow);
  const std::string rate = CellName(kRateColumn, kBlockRow);
  const std::string tax = CellName(kTaxColumn, kBlockRow);

  std::string references;
  for (const int32_t column : {kTitleColumn, kRateColumn, kTaxColumn}) {
    const int32_t made = plugIn
                             .Call(kMakeCellReference, {RoutineArg::Integer(static_cast<int16_t>(column)),
                                                        RoutineArg::Integer(kBlockRow)})
                             .number;
    // The routine's packing is held against the one computed here, because the later calls pass
    // cells packed by Packed().
    Expect(made == Packed(column, kBlockRow),
           "routine 11 packed " + CellName(column, kBlockRow) + " as " + Hex(made));
    references += (references.empty() ? "" : ", ") + CellName(column, kBlockRow) + " " + Hex(made);
  }
  lines.push_back("routine 11: " + references);

  // Gives "=D5*B8": column 4 and row 2 + 3 = 5 hold the goods' sum.
  std::string formula = "=";
  formula += CellName(kTotalColumn, kSumRow) + "*" + rate;
  plugIn.OnCell(kEnterText, kTitleColumn, kBlockRow, {RoutineArg::Text("Tax")});
  // The formula goes in while B8 has no rate yet, so the tax read below is right only if entering
  // the rate recalculates C8.
  plugIn.OnCell(kEnterText, kTaxColumn, kBlockRow, {RoutineArg::Text(formula)});
  lines.push_back("routine 51: " + title + " \"Tax\", " + tax + " " + Quoted(formula));
  plugIn.OnCell(kEnterReal, kRateColumn, kBlockRow, {RoutineArg::Real(kTaxRate)});
  lines.push_back("routine 75: " + rate + " " + Number(kTaxRate));

  // Counts on the saved document holding the changed quantity: 1.5 + 7.5 + 5.5 = 14.5, and a
  // quarter of it is 3.625.
  const double expectedTax = ExpectedSum() * kTaxRate;
  const std::string shown = plugIn.OnCell(kGetCellText, kTaxColumn, kBlockRow).text;
  Expect(shown == Number(expectedTax), "routine 53 read " + tax + " as \"" + shown + "\"");
  lines.push_back("routine 53: " + tax + " " + Quoted(shown));
  const std::string read = plugIn.OnCell(kGetFormula, kTaxColumn, kBlockRow).text;
  Expect(read == formula, "routine 54 read " + tax + "'s formula as \"" + read + "\"");
  lines.push_back("routine 54: " + tax + " " + Quoted(read));
  const double real = plugIn.OnCell(kGetReal, kTaxColumn, kBlockRow).real;
  Expect(real == expectedTax, "routine 74 read " + tax + " as " + Number(real));
  lines.push_back("routine 74: " + tax + " " + Number(real));

  plugIn.OnCell(kSetCellName, kTaxColumn, kBlockRow, {RoutineArg::Text(kTaxName)});
  lines.push_back("routine 29: " + tax + " named " + Quoted(kTaxName));
  // Called without OnCell, since the cell is the answer here and not an argument.
  const int32_t found = plugIn.Call(kFindCellName, {plugIn.Area(), RoutineArg::Text(kTaxName)}).number;
  Expect(found == Packed(kTaxColumn, kBlockRow), "routine 30 found " + Hex(found));
  lines.push_back("routine 30: " + Quoted(kTaxName) + " " + Hex(found) + " (" + tax + ")");

  // Has to come before the failing call, which is expected to reach this method.
  plugIn.Call(kSetErrorMethod, {RoutineArg::Text(kErrorMethod)});
  lines.push_back("routine 87: error method " + Quoted(kErrorMethod));
  // Column 3 + 300 lies far outside the sheet. The routine takes a reference but no area, and the
  // method is expected to hear window 0.
  const RoutineResult failed =
      plugIn.Call(kOffsetCellReference, {RoutineArg::Long(Packed(kTaxColumn, kBlockRow)),
                                         RoutineArg::Integer(kColumnsPastTheArea), RoutineArg::Integer(0)});
  // Checked on its own first, because the next check and its message index the arguments.
  Expect(failed.methods.size() == 1 && failed.methods[0].arguments.size() == 3,
         "routine 13 did not fail into the error method once");
  const std::vector<standin::HostValue>& heard = failed.methods[0].arguments;
  Expect(heard[0].number == 0 && heard[1].number == kColumnOutsideMessage,
         "the error method heard window " + std::to_string(heard[0].number) + ", message " +
             std::to_string(heard[1].number));
  lines.push_back("routine 13: " + tax + " by (" + std::to_string(kColumnsPastTheArea) +
                  ", 0) fails: " + kErrorMethod + "(" + std::to_string(heard[0].number) + ", " +
                  std::to_string(heard[1].number) + ", " + Quoted(heard[2].text) + ")");

  // Asked with area 0, matching the window the error method heard. The text comes back through the
  // argument marked Out().
  const RoutineResult last = plugIn.Call(kGetLastError, {RoutineArg::Text("").Out(), RoutineArg::Area(0)});
  // With no out value the message stays empty and the check below reports the mismatch, instead of
  // indexing an empty list.
  const std::string message = last.out.empty() ? std::string() : last.out[0].text;
  Expect(last.number == kColumnOutsideMessage && message == heard[2].text,
         "routine 3 answered " + std::to_string(last.number) + " \"" + message + "\"");
  lines.push_back("routine 3: " + std::to_string(last.number) + " " + Quoted(message));
  return lines;
}

}  // namespace sheet_demo
