#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/NamedCell.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostWatchOwner.h"
#include "plugin/VPackage.h"
#include "routines/SheetPackage.h"
#include "sheet/SheetArea.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

// What the formula targets share: the stand-in host behind the bridge with
// a running package, and a small area of a few cells beside a second area
// that area names reach, all made once for the process. Formulas read
// constants, formulas, named cells, a host variable and a host field, and
// a formula reads the cell under test, so that circular reads happen.
namespace fuzzing {

/// The host's numbers of the names the package asks for at its start.
enum FormulaHostName : int32_t {
  kFieldOpeningName = 2,
  kFieldClosingName = 3,
  kFormulaPrefixName = 15,
  kInterprocessPrefixName = 39,
};

/// The host, its bridge and the package, made on first use and kept to the
/// end of the process. The host answers what it does not know with an
/// error instead of failing; dates and times are written in forms the
/// compiler reads back.
inline standin::StandInHost& FormulaHost() {
  static standin::StandInHost* host = [] {
    static standin::StandInHost made;
    made.SetStrict(false);
    made.SetNameByNumber(kFieldOpeningName, "[");
    made.SetNameByNumber(kFieldClosingName, "]");
    made.SetNameByNumber(kFormulaPrefixName, "::");
    made.SetNameByNumber(kInterprocessPrefixName, "<>");
    made.SetDateFormatter([](int16_t day, int16_t month, int16_t year, int32_t) {
      return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
    });
    made.SetTimeFormatter([](int32_t seconds, int32_t) {
      const auto two = [](int32_t value) {
        return std::to_string(value / 10) + std::to_string(value % 10);
      };
      return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
    });
    made.Tables().AddTable(3, "Orders");
    made.Tables().AddField(3, 7, standin::HostKind::kReal, "Total");
    made.Tables().SetField(3, 7, standin::HostValue::Real(12.5));
    made.Variables().Set(standin::VariableModel::Scope::kProcess, "vRate",
                         standin::HostValue::Real(0.25));
    made.Variables().Set(standin::VariableModel::Scope::kInterprocess, "Count",
                         standin::HostValue::Long(4));
    made.Language().AddName(standin::LanguageModel::NameList::kCommands, 1, "Position");
    made.Language().AddName(standin::LanguageModel::NameList::kCommands, 2, "Length");
    static HostSession session(made);
    VHostWatchOwner::RegisterCallBack();
    static SheetPackage package(nullptr);
    VPackage::SetPackage(&package);
    made.ClearCalls();
    return &made;
  }();
  return *host;
}

/// The small areas, made once for the process: a Talo area and another,
/// and the neighbour Q1 that both reach. An input takes one of them for
/// its scope and leaves it as it found it: the cell under test empty, no
/// registration of a cell that is not there, and the formula that reads
/// the cell under test told of its change.
class FormulaFuzzArea {
 public:
  static constexpr int32_t kColumn = 3;
  static constexpr int32_t kRow = 3;
  static constexpr int32_t kColumns = 8;
  static constexpr int32_t kRows = 8;
  /// The window identifier of an area that is not a Talo area.
  static constexpr int32_t kLumoWindowId = 2;

  explicit FormulaFuzzArea(bool talo)
      : area_(talo ? *Areas().talo : *Areas().lumo) {
    Reset();
  }
  ~FormulaFuzzArea() {
    area_.SetCell(kColumn, kRow, nullptr, true);
    for (const auto& [column, row] : moved_) area_.RemoveDependencies(&area_, column, row);
    Reset();
    // The host keeps a log of every call: it must not grow over the run.
    FormulaHost().ClearCalls();
  }
  FormulaFuzzArea(const FormulaFuzzArea&) = delete;
  FormulaFuzzArea& operator=(const FormulaFuzzArea&) = delete;

  SheetArea& Area() { return area_; }
  /// A cell the formula under test was moved to, whose registrations go
  /// with the scope.
  void Moved(int32_t column, int32_t row) { moved_.emplace_back(column, row); }

  /// Evaluates the cell's formula, and the formula that reads it, and
  /// formats both as a cell shows them.
  void EvaluateAndShow() {
    Show(kColumn, kRow);
    Show(kReaderColumn, kReaderRow);
    // Its text is sound: whatever the cell under test holds, a syntax error
    // could only come from a condition of the run, which must not stay.
    auto* reader = dynamic_cast<FormulaContent*>(area_.GetCell(kReaderColumn, kReaderRow));
    if (reader && reader->GetErrorCode() != 0) {
      std::fprintf(stderr, "the formula that reads the cell under test keeps error %d\n",
                   reader->GetErrorCode());
      std::abort();
    }
  }

  static VUniHandleString Text(const char* text) {
    VUniHandleString out;
    out.SetFromWinCString(text);
    return out;
  }

  /// Makes the areas and runs what every input would run first (the host's
  /// formatters, the texts of errors), so that no input is charged with
  /// what stays made for the process.
  static void WarmUp() {
    for (const bool talo : {true, false}) {
      for (const char* text : {"=1/3", "=!1/2/2003!", "=?1:02:03?", "=\"x\"", "=1/0", "=_x", "=C3"}) {
        FormulaFuzzArea small(talo);
        Place(small.Area(), kColumn, kRow, text);
        small.EvaluateAndShow();
      }
    }
  }

 private:
  // The formula that reads the cell under test.
  static constexpr int32_t kReaderColumn = 4;
  static constexpr int32_t kReaderRow = 1;

  struct AreaSet {
    std::unique_ptr<SheetArea> other;
    std::unique_ptr<SheetArea> talo;
    std::unique_ptr<SheetArea> lumo;
  };

  static AreaSet& Areas() {
    static AreaSet* areas = [] {
      FormulaHost();
      auto other = std::make_unique<SheetArea>(nullptr, SheetArea::kTaloWindowId);
      Size(*other);
      VUniHandleString name = Text("Q1");
      other->SetName(name);
      Put(*other, 1, 1, new VReal(7));
      Put(*other, 2, 1, new VReal(-1.5));
      Place(*other, 1, 2, "=A1*B1");
      Name(*other, "rate", 2, 1);
      static AreaSet made{std::move(other), MainArea(SheetArea::kTaloWindowId),
                          MainArea(kLumoWindowId)};
      return &made;
    }();
    return *areas;
  }

  static std::unique_ptr<SheetArea> MainArea(int32_t windowId) {
    auto area = std::make_unique<SheetArea>(nullptr, windowId);
    Size(*area);
    Put(*area, 1, 1, new VReal(2));
    Put(*area, 1, 2, new VReal(3.5));
    Put(*area, 1, 3, Text("abc").Clone());
    Put(*area, 1, 4, new VDate(VDateRecord{15, 12, 2026}));
    Put(*area, 1, 5, new VBoolean(1));
    Put(*area, 2, 4, Text("10").Clone());
    Place(*area, 2, 1, "=A1*A2");
    Place(*area, 2, 2, "=SUM(A1:A2)");
    Place(*area, kReaderColumn, kReaderRow, "=C3*2");
    Name(*area, "total", 2, 1);
    Name(*area, "here", kColumn, kRow);
    return area;
  }

  static void Size(SheetArea& area) {
    area.SetColumnCount(kColumns, false);
    area.SetRowCount(kRows, false);
  }
  static void Put(SheetArea& area, int32_t column, int32_t row, VValue* value) {
    area.SetCell(column, row, new ConstantContent(value), true);
  }
  static void Place(SheetArea& area, int32_t column, int32_t row, const char* text) {
    auto* content = new FormulaContent();
    VUniHandleString source = Text(text);
    content->CompileText(area, source, column, row);
    area.SetCell(column, row, content, true);
  }
  static void Name(SheetArea& area, const char* name, int32_t column, int32_t row) {
    VUniHandleString text = Text(name);
    area.GetNamedCells().InsertAt(new NamedCell(column, row, text), 0);
  }

  /// The formula that reads the cell under test forgets its result.
  void Reset() {
    if (auto* reader = dynamic_cast<FormulaContent*>(area_.GetCell(kReaderColumn, kReaderRow))) {
      reader->SetCachedResult(nullptr);
      reader->SetLastError(0);
    }
  }

  void Show(int32_t column, int32_t row) {
    auto* content = dynamic_cast<FormulaContent*>(area_.GetCell(column, row));
    if (!content) return;
    content->Evaluate(area_, column, row);
    CellAttributes attributes;
    area_.GetCellAttributes(attributes, column, row, true);
    VUniHandleString text;
    content->GetDisplayText(text, area_, column, row, attributes);
  }

  SheetArea& area_;
  std::vector<std::pair<int32_t, int32_t>> moved_;
};

}  // namespace fuzzing
