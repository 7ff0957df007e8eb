#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "host/VFieldListRequest.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/BlockView.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_import_test {

namespace {

using standin::HostKind;
using standin::HostValue;

constexpr int16_t kTable = 3;
constexpr int16_t kNumber = 1;
constexpr int16_t kLabel = 2;
constexpr int32_t kColumns = 6;
constexpr int32_t kRows = 8;

// Characters are counted from 1, and the cast to char keeps only what fits one byte, which is
// enough for these test texts.
std::string Ascii(VString& text) {
  std::string ascii;
  for (int32_t i = 1; i <= text.GetLength(); ++i) ascii.push_back(char(text.GetCharAt(i)));
  return ascii;
}

class SheetAreaImportTest : public ::testing::Test {
 protected:
  SheetAreaImportTest() {
    standin::TableModel& tables = host_.Tables();
    tables.AddTable(kTable, "Items");
    tables.AddField(kTable, kNumber, HostKind::kReal, "Number");
    tables.AddField(kTable, kLabel, HostKind::kText, "Label");
    const char* labels[] = {"a", "b", "c", "d"};
    // Gives records 0 to 3 the pairs 1.5/a, 2.5/b, 3.5/c and 4.5/d, so a cell's value tells which
    // record it came from.
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t record = tables.AddRecord(kTable);
      tables.SetRecordField(kTable, record, kNumber, HostValue::Real(1.5 + i));
      tables.SetRecordField(kTable, record, kLabel, HostValue::Text(labels[i]));
    }
    host_.ClearCalls();
  }
  SheetArea& Area() { return session_.GetArea(); }
  void Import() { Area().ImportSelectedRecords(kTable, {kNumber, kLabel}, {kTable, kTable}); }
  /// The cell's text; "-" for no cell.
  std::string At(int32_t column, int32_t row) {
    // The caller owns the value returned, hence the unique_ptr; null stands for a cell without a
    // value.
    std::unique_ptr<VValue> value(Area().GetCellValue(column, row));
    if (!value) return "-";
    VUniHandleString text;
    value->GetText(text, nullptr);
    return Ascii(text);
  }
  std::vector<int32_t> Selectors() {
    std::vector<int32_t> selectors;
    for (const standin::HostCall& call : host_.Calls()) selectors.push_back(call.selector);
    return selectors;
  }

  standin::StandInHost host_;
  // Must stay declared after host_: the session is built on the host and has to be destroyed
  // before it.
  SheetSession session_{host_, kColumns, kRows};
};

TEST_F(SheetAreaImportTest, NoSelectedRecordsAskOnlyTheirCount) {
  Area().SetCurrentCell(2, 2, false, kRedrawNone);
  Area().ClearChanged();
  host_.ClearCalls();
  Import();
  // A single call means the import returned at the zero count, before sending a field request or
  // marking the sheet changed.
  EXPECT_EQ(Selectors(), std::vector<int32_t>{-6});
  EXPECT_EQ(At(2, 2), "-");
  EXPECT_FALSE(Area().IsChanged());
}

TEST_F(SheetAreaImportTest, EachFieldFillsAColumnDownFromTheCurrentCell) {
  // The selection order differs from the record order on purpose: record 2 comes first, so 3.5 and
  // c must land in the top row.
  host_.Tables().SetSelection(kTable, {2, 0, 1});
  Area().SetCurrentCell(2, 3, false, kRedrawNone);
  Area().ClearChanged();
  Import();
  const std::string expected[3][2] = {{"3.5", "c"}, {"1.5", "a"}, {"2.5", "b"}};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(At(2, 3 + i), expected[i][0]);
    EXPECT_EQ(At(3, 3 + i), expected[i][1]);
  }
  EXPECT_EQ(At(2, 6), "-") << "one cell a record";
  EXPECT_EQ(At(2, 2), "-");
  EXPECT_EQ(At(4, 3), "-") << "one column a field";
  EXPECT_TRUE(Area().IsChanged());
}

TEST_F(SheetAreaImportTest, WithoutACurrentCellTheColumnsStartAtTheCorner) {
  host_.Tables().SetSelection(kTable, {0, 1, 2});
  Area().ClearSelection(-1, -1, false);
  // Column 0 means no current cell, which makes the import fall back to column 1, row 1.
  ASSERT_EQ(Area().CurrentColumn(), 0);
  Import();
  EXPECT_EQ(At(1, 1), "1.5");
  EXPECT_EQ(At(2, 3), "c");
  EXPECT_EQ(At(0, 0), "-");
}

TEST_F(SheetAreaImportTest, WhatLiesBeyondTheGridIsSkipped) {
  host_.Tables().SetSelection(kTable, {0, 1, 2});
  // Starts at column 6, row 7. Three records need rows 7 to 9, so the third is dropped, and the
  // label field would need column 7, so it is skipped whole.
  Area().SetCurrentCell(kColumns, kRows - 1, false, kRedrawNone);
  Import();
  EXPECT_EQ(At(kColumns, kRows - 1), "1.5");
  EXPECT_EQ(At(kColumns, kRows), "2.5");
  EXPECT_EQ(At(kColumns, kRows + 1), "-");
  EXPECT_EQ(At(kColumns + 1, kRows - 1), "-");
}

TEST_F(SheetAreaImportTest, AFieldThatCannotBeMadeIsToldAndTheNextStillFills) {
  host_.Tables().SetSelection(kTable, {0, 1});
  // The host answers a kind the bridge does not convert, a single string
  // (a whole value record's kind, not an array's), then a real array of two
  // elements (element 0 is left out).
  host_.Override(VFieldListRequest::kSelector, [](standin::BlockView block) {
    const double reals[3] = {0.0, 7.0, 8.0};
    const uint32_t data = standin::NewHandleWith(reals, sizeof reals);
    // A two-byte count, then three entries of ten bytes starting at offsets 2, 12 and 22. Each
    // entry begins with its kind.
    std::vector<uint8_t> answer(2 + 3 * 10, 0);
    answer[0] = 3;
    answer[2] = 20;
    answer[12] = 0;
    answer[14] = 200;  // read as the string's length
    answer[16] = 200;  // and as its count byte
    answer[22] = 14;
    // The element count leaves out element 0, so the three reals above make an array of two.
    answer[24] = 2;
    std::memcpy(answer.data() + 22 + 6, &data, sizeof data);
    block.SetU32(266, standin::NewHandleWith(answer.data(), answer.size()));
  });
  Area().SetCurrentCell(2, 2, false, kRedrawNone);
  // Columns follow the field's position, not the number of successes: the third field goes to
  // column 4 although the first two fail.
  Area().ImportSelectedRecords(kTable, {kNumber, kLabel, kNumber}, {kTable, kTable, kTable});
  ASSERT_EQ(host_.Alerts().size(), 2u);
  EXPECT_EQ(host_.Alerts()[0], "A field of the table cannot be imported.");
  EXPECT_EQ(host_.Alerts()[1], "A field of the table cannot be imported.");
  EXPECT_EQ(At(2, 2), "-");
  EXPECT_EQ(At(3, 2), "-");
  EXPECT_EQ(At(4, 2), "7");
  EXPECT_EQ(At(4, 3), "8");
}

}  // namespace

}  // namespace sheet_area_import_test
