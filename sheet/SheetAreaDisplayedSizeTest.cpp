#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/strings/VHandleString.h"
#include "sheet/SheetArea.h"
#include "testing/NativeDocumentIO.h"
#include "testing/NativeImage.h"

// The displayed size of a Talo area hides what lies past it. The grid shows
// nothing past the counts that has no record, so only stored records are
// hidden: what the size costs follows what is stored, not the counts.

namespace {

// The largest column and row count a document may declare.
constexpr int32_t kMost = 65536;

/// A Talo area laid out as a new document, as its host opens one.
class SheetAreaDisplayedSizeTest : public ::testing::Test {
 protected:
  SheetAreaDisplayedSizeTest() { area_.ApplyKindDefaults(SheetArea::kTaloWindowId); }

  static VUniHandleString* Title(const char* text) {
    auto* title = new VUniHandleString();
    title->SetFromWinCString(text);
    return title;
  }

  SheetArea area_{nullptr, SheetArea::kTaloWindowId};
};

TEST_F(SheetAreaDisplayedSizeTest, OnlyStoredRecordsAreHiddenAndShownAgain) {
  area_.SetColumnCount(kMost, false);
  area_.SetRowCount(kMost, false);
  const int32_t width = area_.ColumnWidth(0, false);
  const int32_t height = area_.RowHeight(0, false);
  area_.SetColumnWidth(50, 15, kRedrawNone);
  area_.SetRowHeight(40, 25, kRedrawNone);
  area_.SetColumnTitle(kMost, Title("last"), true, false);
  area_.SetRowTitle(kMost, Title("last"), true);
  ASSERT_EQ(area_.ColumnStore().Count(), 2);
  ASSERT_EQ(area_.RowStore().Count(), 2);

  area_.SetDisplayedSize(10, 20);
  EXPECT_EQ(area_.ColumnStore().Count(), 2) << "columns 11 to 65536 hidden by records";
  EXPECT_EQ(area_.RowStore().Count(), 2) << "rows 21 to 65536 hidden by records";
  for (const int32_t number : {11, 15, 16, 30000, kMost}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(area_.IsColumnVisible(number));
    EXPECT_EQ(area_.ColumnWidth(number, false), 0);
    EXPECT_FALSE(area_.IsRowVisible(number + 10));
    EXPECT_EQ(area_.RowHeight(number + 10, false), 0);
  }
  EXPECT_TRUE(area_.IsColumnVisible(10));
  EXPECT_TRUE(area_.IsRowVisible(20));
  EXPECT_EQ(area_.DisplayedExtentRight(), area_.ColumnRight(10, true));
  EXPECT_EQ(area_.DisplayedExtentBottom(), area_.RowBottom(20, true));

  // Grown again, every column and row shows its own size.
  area_.SetDisplayedSize(kMost, kMost);
  EXPECT_EQ(area_.ColumnStore().Count(), 2);
  EXPECT_EQ(area_.RowStore().Count(), 2);
  for (const int32_t number : {11, 16, 30000, kMost}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(area_.IsColumnVisible(number));
    EXPECT_EQ(area_.ColumnWidth(number, false), width);
    EXPECT_TRUE(area_.IsRowVisible(number));
    EXPECT_EQ(area_.RowHeight(number, false), height);
  }
  EXPECT_EQ(area_.ColumnWidth(15, false), 50);
  EXPECT_EQ(area_.RowHeight(25, false), 40);
}

// A document of a few hundred bytes that declares the most columns or rows,
// titles the last one and shows one cell opens with the records it stores.
TEST_F(SheetAreaDisplayedSizeTest, ADocumentDeclaringTheMostLinesMakesOnlyTheRecordsItStores) {
  struct Case {
    const char* name;
    bool rows;
  };
  for (const Case& c : {Case{"columns", false}, Case{"rows", true}}) {
    SCOPED_TRACE(c.name);
    native_test::DocumentImage document;
    if (c.rows) {
      document.rowCount = kMost;
      document.rowTitles = {{kMost, u"last"}};
    } else {
      document.columnCount = kMost;
      document.columnTitles = {{kMost, u"last"}};
    }
    document.displayedColumns = 1;
    document.displayedRows = 1;
    SheetArea area(nullptr, SheetArea::kTaloWindowId);
    area.ApplyKindDefaults(SheetArea::kTaloWindowId);

    ASSERT_EQ(native_test::ReadDocument(area, document.Build().Data()), std::nullopt);
    EXPECT_EQ((c.rows ? area.RowStore() : area.ColumnStore()).Count(), 1);
    EXPECT_FALSE(c.rows ? area.IsRowVisible(2) : area.IsColumnVisible(2));
    EXPECT_FALSE(c.rows ? area.IsRowVisible(kMost) : area.IsColumnVisible(kMost));
    EXPECT_EQ(area.DisplayedExtentRight(), area.ColumnRight(1, true));
    EXPECT_EQ(area.DisplayedExtentBottom(), area.RowBottom(1, true));
  }
}

}  // namespace
