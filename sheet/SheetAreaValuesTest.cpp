/*
 * Checks how an area answers for values, numbers, display texts, formulas and overflowing text
 * when some of its rows show records of a table. A stub source stands for one table column and
 * logs each record it is asked for, so a test can tell an answer of the source from one of the
 * cell's stored content. The fixture ties the source to column 2, and the cases probe the linked
 * rows and the cells above, below and beside them. The log grows over a whole test, so the tests
 * that compare it clear it before each case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/NextChangeStamp.h"
#include "formula/FormulaContent.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/shapes/VRectShape.h"
#include "sheet/ColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/StubColumnSource.h"
#include "testing/SheetSession.h"

namespace sheet_area_values_test {

namespace {

// The built-in format "###,##0.00".
constexpr uint16_t kGroupedTwoDecimals = 4;

// Positions in a VString count from 1, so the loop includes GetLength() itself.
std::u16string Utf16(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

/// A column of a table: a number per record, or a text where none is
/// given. It logs the records it is asked for.
class RecordSource : public StubColumnSource {
 public:
  // Record n sits at index n - 1: with {5, nullopt}, record 1 is the number 5, record 2 a text,
  // and no other record exists.
  RecordSource(int32_t column, std::vector<std::optional<double>> records)
      : StubColumnSource(column), records_(std::move(records)) {}

  // Each branch returns a newly allocated value; a record outside the list gives a VNull, not a
  // null pointer.
  VValue* GetValue(SheetArea&, int32_t record, TableLink&) override {
    asked.push_back(record);
    if (!Has(record)) return new VNull();
    if (!records_[record - 1]) return new VUniHandleString(Text(u"t"));
    return new VReal(*records_[record - 1]);
  }
  // Returns false and leaves out untouched for a text record as well as for a missing one. The
  // area then turns to the number stored in the cell.
  bool GetNumber(double& out, int32_t record, TableLink&) override {
    asked.push_back(record);
    if (!Has(record) || !records_[record - 1]) return false;
    out = *records_[record - 1];
    return true;
  }
  void GetDisplayText(VString& out, SheetArea&, TableLink&, VPane* pane, int32_t record,
                      const CellAttributes&) override {
    asked.push_back(record);
    // The record number is written as a single character, which suits records 0 to 9. The suffix
    // shows whether the caller passed a pane.
    const std::u16string text = u"record " + std::u16string(1, static_cast<char16_t>(u'0' + record)) +
                                (pane ? u" in a pane" : u"");
    out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  }

  std::vector<int32_t> asked;

 private:
  // Must hold before records_[record - 1] is read, since record 0 or one past the end would index
  // outside the vector.
  bool Has(int32_t record) const {
    return record >= 1 && record <= static_cast<int32_t>(records_.size());
  }
  std::vector<std::optional<double>> records_;
};

/// An area whose rows 3 and 4 show records 1 and 2 of a table; column 2
/// has a source, column 1 none.
class SheetAreaValuesTest : public ::testing::Test {
 protected:
  // The link starts at row 3 and has 2 rows, so row 4 shows record 4 - 3 + 1 = 2 and row 5 is
  // already free.
  void SetUp() override {
    auto* link = new TableLink(3);
    link->SetRowCount(2);
    link->AddSource(&source_);
    Area().SetTableLink(link);
    static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(2))->SetLinkSource(&source_, true);
  }
  SheetArea& Area() { return session_.GetArea(); }
  void PlaceNumber(int32_t column, int32_t row, double value) {
    Area().SetCell(column, row, new ConstantContent(new VReal(value)), true);
  }
  // Compiles the text for the cell it will stand in, then stores it. The content is handed back so
  // that a test can watch its cached result.
  FormulaContent* Place(int32_t column, int32_t row, const std::u16string& text) {
    auto* content = new FormulaContent();
    VUniHandleString source = Text(text);
    EXPECT_TRUE(content->CompileText(Area(), source, column, row));
    Area().SetCell(column, row, content, true);
    return content;
  }

  RecordSource& source_ = *new RecordSource(2, {5, std::nullopt});  // the column's item owns it
  // Declared before the session, which is built on it, so that the session is destroyed first.
  standin::StandInHost host_;
  SheetSession session_{host_, 6, 8};
};

// Asks each cell for its value and its number, and checks from the log which of the two went to
// the source.
TEST_F(SheetAreaValuesTest, LinkedCellsAnswerThroughTheirSource) {
  PlaceNumber(2, 4, 7);  // under a linked cell: the source comes first
  PlaceNumber(2, 5, 8);  // below the link: the cell's own
  Area().SetCell(1, 3, new ConstantContent(new VUniHandleString(Text(u"a"))), true);
  struct Case {
    const char* what;
    int32_t column;
    int32_t row;
    bool linked;
    VValueKind kind;  // of GetCellValue; kNullKind also for none
    std::optional<double> number;
    std::vector<int32_t> asked;
  };
  // A linked cell logs its record twice, once for GetCellValue and once for GetLinkedValue;
  // IsLinkedCell asks for none. Cell (2, 4) splits its answers: the value is the text of record 2,
  // while the number is the stored 7, because GetNumber refuses a text record.
  const std::vector<Case> cases = {
      {"first linked row", 2, 3, true, kRealKind, 5, {1, 1}},
      {"a text record falls back to the cell's number", 2, 4, true, kTextKind, 7, {2, 2}},
      {"below the link", 2, 5, false, kRealKind, 8, {}},
      {"above the link", 2, 2, false, kNullKind, std::nullopt, {}},
      {"a column without a source", 1, 3, false, kTextKind, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    source_.asked.clear();
    EXPECT_EQ(Area().IsLinkedCell(c.column, c.row), c.linked);
    std::unique_ptr<VValue> value(Area().GetCellValue(c.column, c.row));
    // No value object and a null value count alike here, as for the empty cell above the link.
    EXPECT_EQ(value ? value->GetKind() : kNullKind, c.kind);
    // No case expects -1, so a call that returns true without setting the number fails the
    // comparison.
    double number = -1;
    EXPECT_EQ(Area().GetLinkedValue(number, c.column, c.row), c.number.has_value());
    if (c.number) {
      EXPECT_EQ(number, *c.number);
    }
    EXPECT_EQ(source_.asked, c.asked);
  }
  // A column counts as linked through its source alone, although its cell (2, 5) is not linked.
  EXPECT_TRUE(Area().IsLinkedColumn(2));
  EXPECT_FALSE(Area().IsLinkedColumn(1));
  // The column's source whatever the row.
  EXPECT_EQ(Area().GetColumnSource(2), &source_);
  EXPECT_EQ(Area().GetColumnSource(1), nullptr);
}

TEST_F(SheetAreaValuesTest, DisplayTextsComeFromTheSourceOrTheContent) {
  PlaceNumber(2, 4, 7);  // hidden under the link
  Area().SetCell(1, 3, new ConstantContent(new VUniHandleString(Text(u"abc"))), true);
  struct Case {
    const char* what;
    int32_t column;
    int32_t row;
    std::u16string text;
    std::vector<int32_t> asked;
  };
  // Row 4 leads to record 2, asked for once, and the stored 7 never shows.
  const Case cases[] = {
      {"a linked cell asks its record, no pane", 2, 4, u"record 2", {2}},
      {"a stored cell", 1, 3, u"abc", {}},
      {"a missing cell clears the text", 1, 5, u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    source_.asked.clear();
    // Starts with text in it, so that the missing cell has something to clear.
    VUniHandleString text = Text(u"left over");
    Area().CellDisplayText(text, c.column, c.row);
    std::u16string got;
    for (int32_t i = 1; i <= text.GetLength(); ++i) got.push_back(text.GetCharAt(i));
    EXPECT_EQ(got, c.text);
    EXPECT_EQ(source_.asked, c.asked);
  }
}

// Column 2 is B. B{1} reads record 1, so the first formula gives 5 + 1 = 6; B{N} reads the last
// record, which is a text.
TEST_F(SheetAreaValuesTest, FormulasReadLinkedCellsAndHearOfTheLinkedRows) {
  FormulaContent* first = Place(4, 1, u"=B{1}+1");
  FormulaContent* last = Place(4, 2, u"=B{N}");
  double value = 0;
  ASSERT_TRUE(first->GetNumber(value, Area(), 4, 1));
  EXPECT_EQ(value, 6);
  EXPECT_EQ(last->GetValueKind(Area(), 4, 2), kTextKind);
  // The rows of the link reach the notices: a change in them is one of
  // the table rows; one below them is not.
  Area().NotifyCellChanged(2, 6, NextChangeStamp());
  // Both results must still be cached here, or the null checks after the next notice would prove
  // nothing.
  EXPECT_NE(first->GetCachedResult(), nullptr);
  EXPECT_NE(last->GetCachedResult(), nullptr);
  // Row 3 shows record 1, yet the formula on the last record loses its cached result too.
  Area().NotifyCellChanged(2, 3, NextChangeStamp());
  EXPECT_EQ(first->GetCachedResult(), nullptr);
  EXPECT_EQ(last->GetCachedResult(), nullptr);
}

// Text from column 1 would spill into column 2, which is linked in row 3 but empty and free in row
// 5.
TEST_F(SheetAreaValuesTest, OverflowingTextStopsAtALinkedCell) {
  const int32_t width = Area().ColumnWidth(1, false);
  const int32_t height = Area().RowHeight(3, false);
  VRectShape linkedRow(0, 0, width, height);
  Area().ExtendTextRect(1, 3, linkedRow, 500, false, true, false, false);
  EXPECT_EQ(linkedRow.GetWidth(), width);
  VRectShape freeRow(0, 0, width, height);
  // An excess of only 1 still adds the whole width of column 2: the rectangle grows by whole
  // cells.
  Area().ExtendTextRect(1, 5, freeRow, 1, false, true, false, false);
  EXPECT_EQ(freeRow.GetWidth(), width + Area().ColumnWidth(2, false));
  // Upwards into the link from below stops too.
  VRectShape below(0, 0, width, height);
  // The cell above (2, 5) is (2, 4), the last linked one, so the height stays as it was.
  Area().ExtendTextRect(2, 5, below, 500, false, false, true, false);
  EXPECT_EQ(below.GetHeight(), height);
}

// Neither cell has attributes of its own, so the format can only come from the area's defaults.
// The text "1000" must not be formatted, though it looks like a number.
TEST_F(SheetAreaValuesTest, DisplayTextFollowsTheEffectiveFormats) {
  CellAttributes defaults;
  defaults.numericFormat = kGroupedTwoDecimals;
  Area().SetDefaultAttributes(defaults);
  PlaceNumber(1, 1, 1000);
  Area().SetCell(1, 2, new ConstantContent(new VUniHandleString(Text(u"1000"))), true);
  struct Case {
    const char* what;
    int32_t column;
    int32_t row;
    std::u16string text;
  };
  const Case cases[] = {
      // The stand-in host writes a number with the format it was given.
      {"a number through the area's format", 1, 1, u"1000[###,##0.00]"},
      {"a text as it stands", 1, 2, u"1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VUniHandleString text = Text(u"stale");
    Area().CellDisplayText(text, c.column, c.row);
    EXPECT_EQ(Utf16(text), c.text);
  }
}

// Stands outside the fixture, whose SetUp always sets a link. Each query must cope with a null
// link, and an empty cell gives a null pointer for its value.
TEST(SheetAreaWithoutLinkTest, NoCellIsLinked) {
  standin::StandInHost host;
  SheetSession session(host, 4, 4);
  SheetArea& area = session.GetArea();
  EXPECT_EQ(area.GetTableLink(), nullptr);
  EXPECT_FALSE(area.IsLinkedCell(1, 1));
  EXPECT_FALSE(area.IsLinkedColumn(1));
  EXPECT_EQ(area.GetColumnSource(1), nullptr);
  double number = 0;
  EXPECT_FALSE(area.GetLinkedValue(number, 1, 1));
  EXPECT_EQ(area.GetCellValue(1, 1), nullptr);
}

}  // namespace

}  // namespace sheet_area_values_test
