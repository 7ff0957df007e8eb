/*
 * Checks SheetArea::FillRange by filling small sheets from arrays and reading the cells back. Held
 * turns a cell into a short string, so a table of cases can compare kind and value at once. Beyond
 * the landing of elements, the tests cover attributes, taking texts out of the array, dependents,
 * entries that do not compile and the modified flags.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/SharedAttributes.h"
#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VDateArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/arrays/VTimeArray.h"
#include "foundation/arrays/VValueArray.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_fill_test {

namespace {

constexpr int32_t kColumns = 10;
constexpr int32_t kRows = 10;

// Characters are counted from 1, and each is narrowed to a char, which suits the plain ASCII texts
// used here.
std::string Plain(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// What the cell holds: "-" for no cell, "empty", "formula", or the kind of
// its value and its text ("real 3", "text =A1").
std::string Held(SheetArea& area, int32_t column, int32_t row) {
  // A cell without content gives "-", one that holds only attributes gives "empty"; the difference
  // shows whether a cleared cell kept its holder.
  VGridItem* item = area.GetCell(column, row);
  CellContent* content = item != nullptr ? item->AsContent() : nullptr;
  if (content == nullptr) return "-";
  if (content->IsFormula()) return "formula";
  if (content->IsEmpty()) return "empty";
  // GetCellValue hands over a value that the caller must delete, hence the unique_ptr.
  std::unique_ptr<VValue> value(area.GetCellValue(column, row));
  if (value == nullptr) return "none";
  VUniHandleString text;
  value->GetText(text, nullptr);
  switch (value->GetKind()) {
    case kRealKind:
      return "real " + Plain(text);
    case kBooleanKind:
      return value->GetBoolean() ? "boolean true" : "boolean false";
    case kDateKind: {
      VDateRecord date;
      value->GetDate(date);
      return "date " + std::to_string(date.day) + "." + std::to_string(date.month) + "." +
             std::to_string(date.year);
    }
    case kTextKind:
      return "text " + Plain(text);
    default:
      return "kind " + std::to_string(value->GetKind());
  }
}

// An empty list gives an array with Count 0, which the last table case relies on.
std::unique_ptr<VValueArray> Longs(std::vector<int32_t> values) {
  auto array = std::make_unique<VLongArray>();
  for (int32_t value : values) array->AppendLong(value, false);
  return array;
}

// The texts go in as they are, so "=A1" is parsed only if the fill enters it.
std::unique_ptr<VValueArray> Texts(std::vector<const char*> values) {
  auto array = std::make_unique<VTextArray>();
  for (const char* value : values) {
    VUniHandleString text;
    text.SetFromWinCString(value);
    array->AppendText(text, false);
  }
  return array;
}

}  // namespace

// Each case fills a fresh sheet whose row 1 already holds real 1 in column 3, real 9 in column 4
// and "old" in column 5. In the first case 3, 4 and 5 land in columns 2 to 4, and "old" in column
// 5 shows that the fill stopped after its third element.
TEST(SheetAreaFillTest, ElementsLandInConsecutiveCellsByTheirKind) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<VValueArray>()> array;
    int32_t column;
    int32_t row;
    bool across;
    bool asConstants;
    // The cells from (column, row) along the direction, one further than
    // the array where the grid allows.
    std::vector<std::string> held;
  };
  const Case kCases[] = {
      {"32-bit numbers become reals", [] { return Longs({3, 4, 5}); }, 2, 1, true, true,
       {"real 3", "real 4", "real 5", "text old"}},
      {"down the column", [] { return Longs({3, 4}); }, 2, 1, false, false,
       {"real 3", "real 4", "-"}},
      {"a formula entry compiles when entered", [] { return Texts({"=A1"}); }, 2, 2, true,
       false, {"formula", "-"}},
      {"a formula entry stays text as a constant", [] { return Texts({"=A1"}); }, 2, 2, true,
       true, {"text =A1", "-"}},
      {"entered text is read like typed input", [] { return Texts({"12", "", "x"}); }, 2, 2,
       true, false, {"real 12", "-", "text x", "-"}},
      {"times empty their cells",
       [] {
         // ElementValue gives null for times, so columns 2 and 3 end without content; the real 1
         // in column 3 is removed, while the 9 beyond the array stays.
         auto array = std::make_unique<VTimeArray>();
         array->AppendTime(60, false);
         array->AppendTime(120, false);
         return std::unique_ptr<VValueArray>(std::move(array));
       },
       2, 1, true, true, {"-", "-", "real 9"}},
      {"booleans",
       [] {
         auto array = std::make_unique<VBooleanArray>();
         array->AppendBoolean(true, false);
         return std::unique_ptr<VValueArray>(std::move(array));
       },
       2, 1, true, true, {"boolean true", "real 1"}},
      {"dates",
       [] {
         auto array = std::make_unique<VDateArray>();
         array->AppendDate(VDateRecord{1, 2, 2003}, false);
         return std::unique_ptr<VValueArray>(std::move(array));
       },
       2, 1, true, true, {"date 1.2.2003", "real 1"}},
      {"past the last column the array stops", [] { return Longs({1, 2, 3, 4}); }, 9, 1, true,
       true, {"real 1", "real 2", "-"}},
      {"past the last row the array stops", [] { return Longs({1, 2, 3}); }, 1, 9, false, true,
       {"real 1", "real 2", "-"}},
      {"an empty array changes nothing", [] { return Longs({}); }, 2, 1, true, true,
       {"-", "real 1"}},
  };
  standin::StandInHost host;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetSession session(host, kColumns, kRows);
    SheetArea& area = session.GetArea();
    // Row 1 holds something to be replaced or kept.
    area.SetCell(3, 1, new ConstantContent(new VReal(1)), true);
    VUniHandleString old;
    old.SetFromWinCString("old");
    area.SetCell(5, 1, new ConstantContent(old.Clone()), true);
    area.SetCell(4, 1, new ConstantContent(new VReal(9)), true);
    // Both flags are reset after the setup, so that what is read below comes from the fill alone.
    area.ClearChanged();
    area.SetDocumentModified(false);

    std::unique_ptr<VValueArray> array = c.array();
    area.FillRange(c.column, c.row, *array, c.across, c.asConstants, false);

    for (size_t i = 0; i < c.held.size(); ++i) {
      const auto step = static_cast<int32_t>(i);
      const int32_t column = c.across ? c.column + step : c.column;
      const int32_t row = c.across ? c.row : c.row + step;
      EXPECT_EQ(Held(area, column, row), c.held[i]) << "cell " << column << ", " << row;
    }
    // An empty array returns early from FillRange and must leave both flags down.
    const bool changed = array->Count() > 0;
    EXPECT_EQ(area.IsChanged(), changed);
    EXPECT_EQ(area.IsDocumentModified(), changed);
  }
}

namespace {

// The pointer itself is returned, so the tests can check that a cell still has the same holder and
// not merely equal attributes.
SharedAttributes* OwnHolder(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  return item != nullptr ? item->AsContent()->GetAttributes() : nullptr;
}

VUniHandleString* Text(const char* text) {
  auto* out = new VUniHandleString();
  out->SetFromWinCString(text);
  return out;
}

}  // namespace

// Filled or emptied, a cell keeps its own attributes.
TEST(SheetAreaFillTest, FilledCellsKeepTheirAttributes) {
  standin::StandInHost host;
  SheetSession session(host, kColumns, kRows);
  SheetArea& area = session.GetArea();
  CellAttributes bold;
  bold.face = CellAttributes::WithFaceField(bold.face, CellAttributes::kBoldShift,
                                            CellAttributes::kFaceOn);
  // No values are set, so cells (1, 1) and (2, 1) exist only for their attributes, and both share
  // one holder.
  area.ApplyAttributesToRect(CellRect(1, 1, 2, 1), bold);
  SharedAttributes* holder = OwnHolder(area, 1, 1);
  // With a null holder the later comparisons could pass for a cell that has nothing.
  ASSERT_NE(holder, nullptr);

  std::unique_ptr<VValueArray> numbers = Longs({7});
  area.FillRange(1, 1, *numbers, true, true, false);
  EXPECT_EQ(Held(area, 1, 1), "real 7");
  EXPECT_EQ(OwnHolder(area, 1, 1), holder);

  // Times have no cell value, so both cells are emptied. They read "empty", not "-", since
  // FillCell puts an EmptyContent with the old holder in place.
  auto times = std::make_unique<VTimeArray>();
  times->AppendTime(1, false);
  times->AppendTime(1, false);
  area.FillRange(1, 1, *times, true, true, false);
  EXPECT_EQ(Held(area, 1, 1), "empty");
  EXPECT_EQ(OwnHolder(area, 1, 1), holder);
  EXPECT_EQ(OwnHolder(area, 2, 1), holder);
}

// The same two cells are filled twice, first by copying and then by taking. The cells read alike
// both times; only the array tells the difference, its elements being null after the second fill.
TEST(SheetAreaFillTest, TakingTextsEmptiesTheArraysElements) {
  standin::StandInHost host;
  SheetSession session(host, kColumns, kRows);
  SheetArea& area = session.GetArea();
  for (const bool take : {false, true}) {
    SCOPED_TRACE(take ? "taken" : "copied");
    std::unique_ptr<VValueArray> texts = Texts({"a", "b"});
    area.FillRange(1, 1, *texts, false, true, take);
    EXPECT_EQ(Held(area, 1, 1), "text a");
    EXPECT_EQ(Held(area, 1, 2), "text b");
    auto& array = static_cast<VTextArray&>(*texts);
    EXPECT_EQ(array.ElementAt(1) == nullptr, take);
    EXPECT_EQ(array.ElementAt(2) == nullptr, take);
  }
}

// The formulas that read the filled cells are told once all are written.
TEST(SheetAreaFillTest, TheFilledCellsDependentsRecalculate) {
  standin::StandInHost host;
  SheetSession session(host, kColumns, kRows);
  SheetArea& area = session.GetArea();
  // Both formulas are entered while row 1 is empty, so their results can only come out right if
  // the filled values reach them: 3 + 4 = 7 for the sum of two cells and 3 + 4 + 5 = 12 for the
  // range.
  ASSERT_TRUE(area.EnterCell(1, 3, Text("=B1+C1")));
  ASSERT_TRUE(area.EnterCell(3, 3, Text("=SUM(B1:D1)")));
  std::unique_ptr<VValueArray> numbers = Longs({3, 4, 5});
  area.FillRange(2, 1, *numbers, true, true, false);
  EXPECT_EQ(Held(area, 1, 3), "formula");
  std::unique_ptr<VValue> sum(area.GetCellValue(1, 3));
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->GetReal(), 7);
  std::unique_ptr<VValue> range(area.GetCellValue(3, 3));
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->GetReal(), 12);
}

// "=1+" fails to parse, so FillCell returns before it stores anything and the real 1 stays. The
// loop in FillRange goes on all the same, and "=2+3" becomes a formula in the next cell.
TEST(SheetAreaFillTest, AFormulaThatDoesNotCompileLeavesItsCell) {
  standin::StandInHost host;
  SheetSession session(host, kColumns, kRows);
  SheetArea& area = session.GetArea();
  area.SetCell(1, 1, new ConstantContent(new VReal(1)), true);
  std::unique_ptr<VValueArray> texts = Texts({"=1+", "=2+3"});
  area.FillRange(1, 1, *texts, true, false, false);
  EXPECT_EQ(Held(area, 1, 1), "real 1");
  EXPECT_EQ(Held(area, 2, 1), "formula");
}

// The flags follow the fill itself: an entry that no cell takes still
// marks the document modified and the area changed.
TEST(SheetAreaFillTest, AFillMarksTheDocumentModifiedWhenNoCellTakesItsEntry) {
  standin::StandInHost host;
  SheetSession session(host, kColumns, kRows);
  SheetArea& area = session.GetArea();
  area.SetCell(1, 1, new ConstantContent(new VReal(1)), true);
  area.ClearChanged();
  area.SetDocumentModified(false);
  // Count is 1 and the target lies in the grid, so FillRange reaches its closing steps although
  // FillCell returned early.
  std::unique_ptr<VValueArray> texts = Texts({"=1+"});
  area.FillRange(1, 1, *texts, true, false, false);
  EXPECT_EQ(Held(area, 1, 1), "real 1");
  EXPECT_TRUE(area.IsDocumentModified());
  EXPECT_TRUE(area.IsChanged());
}

}  // namespace sheet_area_fill_test
