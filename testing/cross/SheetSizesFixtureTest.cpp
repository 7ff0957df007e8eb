/*
 * Tests the parts of a Talo sheet that measure or show sizes: the corner button, the cell name box
 * and the fitting of a linked column. Mouse clicks go through the pane harness, and the results
 * are read back from the area, its commands and a column source that records which rows it was
 * asked to measure. Widths are compared as plain numbers, so the sheet is kept at 100 percent
 * zoom.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "grid/VGridPane.h"
#include "panes/VCommand.h"
#include "panes/VEventState.h"
#include "sheet/CellNameBox.h"
#include "sheet/CornerButton.h"
#include "sheet/LineInfo.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/RecordingColumnSource.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace sheet_sizes_fixture_test {

namespace {

constexpr int32_t kSelectAllCommand = 7;
constexpr int32_t kNameBoxCommand = 511;

std::u16string Chars(VString& text) {
  std::u16string out;
  // Characters are counted from 1 up to and including the length.
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

/// A new Talo document in the sheet fixture, unzoomed, 6 columns by 8
/// rows.
class SheetSizesFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The kind's defaults go in first, so that the zoom and the sizes set after them have the last
    // word.
    Area().ApplyKindDefaults(SheetArea::kTaloWindowId);
    Area().SetZoomPercent(100);
    Area().SetColumnCount(6, false);
    Area().SetRowCount(8, false);
    Area().SetDisplayedSize(6, 8);
  }

  SheetArea& Area() { return session_.GetArea(); }
  int32_t MessagesOf(int32_t code) { return static_cast<int32_t>(h_.MessagesOf(code).size()); }
  std::u16string NameBoxText() {
    VCommand* command = Area().FindCommand(kNameBoxCommand);
    VUniStr255 text;
    // A missing command or one without a value gives an empty text, so the comparison fails
    // instead of the test crashing.
    if (command != nullptr && command->GetValue() != nullptr) {
      command->GetValue()->GetText(text, nullptr);
    }
    return Chars(text);
  }

  pane_testing::PaneHarness h_;
  standin::StandInHost host_;
  SheetSession session_{h_, host_, 6, 8};
};

TEST_F(SheetSizesFixtureTest, TheCornerButtonFitsOnADoubleClickAndSendsSelectAllOnOne) {
  auto* button = dynamic_cast<CornerButton*>(Area().PaneAt(1, 1)->TopLeftCornerView());
  ASSERT_NE(button, nullptr);
  // The size comes first and the index second: column 2 becomes 30 wide and row 3 becomes 50 high.
  // Both differ from the defaults, which are read below at index 0.
  Area().SetColumnWidth(30, 2, kRedrawNone);
  Area().SetRowHeight(50, 3, kRedrawNone);

  VCellRange range;
  // A double click only fits the sizes. It must not send Select All on the way, so both the
  // messages and the selection are checked.
  h_.Click(*button, 2, 2, {.count = 2});
  EXPECT_EQ(MessagesOf(kSelectAllCommand), 0);
  EXPECT_FALSE(Area().GetSelectionRange(range, 1) && range.IsWholeSheet());
  EXPECT_EQ(Area().ColumnWidth(2, false), Area().ColumnWidth(0, false))
      << "a stored column without cells takes the default";
  EXPECT_EQ(Area().ColumnWidth(4, false), 108) << "a column without a record fits 108";
  EXPECT_EQ(Area().RowHeight(3, false), Area().RowHeight(0, false)) << "an empty row the default";

  h_.Click(*button, 2, 2);
  // The area answers the command itself.
  ASSERT_TRUE(Area().GetSelectionRange(range, 1));
  EXPECT_TRUE(range.IsWholeSheet());
}

TEST_F(SheetSizesFixtureTest, TheNameBoxShowsTheWindowsCommand) {
  Area().SelectCell(3, 5, VGridArea::kSelectReplace, 3, 5, false);
  Area().ShowCellNameBox(true);
  auto* box = dynamic_cast<CellNameBox*>(Area().PaneAt(1, 1)->HorizontalBarLeadView());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetCommand(), Area().FindCommand(kNameBoxCommand));
  // Column 3 is C and the row is 5.
  EXPECT_EQ(NameBoxText(), u"C5");

  Area().SelectBlock(2, 2, 3, 3, VGridArea::kSelectReplace, 2, 3, false);
  Area().UpdateCellNameBox(true);
  VUniStr63 rows;
  VUniStr63 columns;
  GetPlugInResourceFile()->GetIndexedString(rows, 12364, 1);
  GetPlugInResourceFile()->GetIndexedString(columns, 12364, 2);
  // For a block the box shows the number of rows, then the number of columns, each followed by its
  // text from the resource list.
  EXPECT_EQ(NameBoxText(), u"3" + Chars(rows) + u" x 2" + Chars(columns));

  h_.Update();
  h_.WriteImage("name_box", false);
  Area().ShowCellNameBox(false);
  EXPECT_EQ(Area().PaneAt(1, 1)->HorizontalBarLeadView(), nullptr);
}

TEST_F(SheetSizesFixtureTest, ALinkedColumnOf100RecordsIsMeasuredOn21) {
  auto* link = new TableLink(1);
  link->SetRowCount(100);
  auto* source = new RecordingColumnSource(2);
  source->width = 57;
  // The link takes the source over, but the test keeps the pointer to read what was measured. That
  // holds only as long as the area keeps the link.
  link->AddSource(source);
  static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(2))->SetLinkSource(source, true);
  Area().SetTableLink(link);

  EXPECT_EQ(Area().FitColumnWidth(2, 1, 2147483647), 57);
  std::vector<int32_t> expected;
  for (int32_t record = 1; record <= 21; ++record) expected.push_back(record);
  // Of the 100 records only 1 to 21 are measured, each once and in order, so fitting a long linked
  // column does not read all of it.
  EXPECT_EQ(source->measured, expected);
}

}  // namespace

}  // namespace sheet_sizes_fixture_test
