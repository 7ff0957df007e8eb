#include "document/printing/PrintingPlugIn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VBitmapPort.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Text.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/host/StandInHost.h"

namespace printing_plug_in_test {

namespace {

constexpr int32_t kRowHeight = 15;

/// A printing instance of the sheet's area type, made without a host
/// block, whose window's area is laid out by the test.
class PrintingPlugInTest : public ::testing::Test {
 protected:
  PrintingPlugInTest() : session_(host_) {
    plugIn_ = std::make_unique<SheetPrintingPlugIn>(SheetArea::kTaloWindowId, nullptr);
  }

  SheetArea& Area() { return *static_cast<DocumentWindow*>(plugIn_->GetWindow())->GetArea(); }

  /// Rows 1 to rows used (a number in column 1), all 15 high but the tall
  /// ones.
  void UseRows(int32_t rows, const std::vector<std::pair<int32_t, int16_t>>& tall = {}) {
    SheetArea& area = Area();
    // After the entries, which fit the rows to their text.
    for (int32_t row = 1; row <= rows; ++row) ASSERT_TRUE(area.EnterCell(1, row, new VLong(row)));
    for (int32_t row = 1; row <= rows; ++row) area.SetRowHeight(kRowHeight, row, 0);
    for (const auto& [row, height] : tall) area.SetRowHeight(height, row, 0);
  }

  /// The last row of every page until the rows are used up (at most 50).
  std::vector<int32_t> PageEnds(int32_t pageHeight) {
    std::vector<int32_t> ends;
    int32_t before = -1;
    while (plugIn_->GetLastPrintedRow() != before && ends.size() < 50) {
      before = plugIn_->GetLastPrintedRow();
      plugIn_->DrawPage(port_, pageHeight);
      if (plugIn_->GetLastPrintedRow() != before) ends.push_back(plugIn_->GetLastPrintedRow());
    }
    return ends;
  }

  standin::StandInHost host_;
  DocumentSession session_;
  std::unique_ptr<SheetPrintingPlugIn> plugIn_;
  VBitmapPort port_;
};

TEST_F(PrintingPlugInTest, APageTakesTheRowsThatFitItsHeightLessSixAndAlwaysOne) {
  struct Case {
    const char* name;
    int32_t rows;
    std::vector<std::pair<int32_t, int16_t>> tall;
    bool headings;
    int16_t columnHeader;
    int32_t pageHeight;
    std::vector<int32_t> ends;
  };
  const Case kCases[] = {
      // 94 holds six rows of 15 (90), not seven.
      {"rows of 15 on pages of 100", 20, {}, false, 0, 100, {6, 12, 18, 20}},
      // 100 - 20 - 6 = 74 holds four rows on the first page only.
      {"headings under a header of 20", 14, {}, true, 20, 100, {4, 10, 14}},
      {"a header without headings takes nothing", 14, {}, false, 20, 100, {6, 12, 14}},
      {"a row of 300 goes alone", 9, {{3, 300}}, false, 0, 100, {2, 3, 9}},
      {"a first row of 300 goes alone", 4, {{1, 300}}, false, 0, 100, {1, 4}},
      {"pages of 6 take one row each", 3, {}, false, 0, 6, {1, 2, 3}},
      {"pages of 0 take one row each", 2, {}, false, 0, 0, {1, 2}},
      {"a page of 35 holds one row", 3, {}, false, 0, 35, {1, 2, 3}},
      {"a page of 36 holds two rows", 5, {}, false, 0, 36, {2, 4, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    plugIn_ = std::make_unique<SheetPrintingPlugIn>(SheetArea::kTaloWindowId, nullptr);
    UseRows(c.rows, c.tall);
    Area().SetColumnHeaderHeight(c.columnHeader);
    Area().GetPageSetup().SetPrintsHeadings(c.headings);
    EXPECT_EQ(PageEnds(c.pageHeight), c.ends);
  }
}

TEST_F(PrintingPlugInTest, TheExtentRunsFromTheNextRowToTheLastUsedOneAndRestarts) {
  UseRows(20);
  EXPECT_TRUE(plugIn_->HasPages());
  EXPECT_EQ(plugIn_->NextPageExtent(true), 20 * kRowHeight + 6);
  plugIn_->DrawPage(port_, 100);
  EXPECT_EQ(plugIn_->NextPageExtent(false), 14 * kRowHeight + 6);
  plugIn_->DrawPage(port_, 100);
  ASSERT_EQ(plugIn_->GetLastPrintedRow(), 12);

  // The host starts printing again: the pages run from row 1.
  EXPECT_EQ(plugIn_->NextPageExtent(true), 20 * kRowHeight + 6);
  EXPECT_EQ(plugIn_->GetLastPrintedRow(), 0);
  plugIn_->DrawPage(port_, 100);
  EXPECT_EQ(plugIn_->GetLastPrintedRow(), 6);

  // Printed to the end, only the frame is left.
  EXPECT_EQ(PageEnds(100), (std::vector<int32_t>{12, 18, 20}));
  EXPECT_EQ(plugIn_->NextPageExtent(false), 6);
}

TEST_F(PrintingPlugInTest, EachPageDrawsTheRowsItTookAndNoOthers) {
  UseRows(14);
  const std::vector<std::vector<std::u16string>> kPages = {
      {u"1", u"2", u"3", u"4", u"5", u"6"},
      {u"7", u"8", u"9", u"10", u"11", u"12"},
      {u"13", u"14"},
  };
  for (const std::vector<std::u16string>& expected : kPages) {
    w32::hooks::GdiCallCapture capture;
    plugIn_->DrawPage(port_, 100);
    std::vector<std::u16string> texts;
    for (const w32::hooks::GdiCallEntry& call : capture.Calls()) {
      if (call.name == "TextOutW" || call.name == "ExtTextOutW") {
        texts.push_back(w32::hooks::LoggedText(call));
      }
    }
    EXPECT_EQ(texts, expected);
  }
}

TEST_F(PrintingPlugInTest, AnAreaWithoutUsedCellsHasOnlyTheFrameLeftAndPrintsNoRow) {
  EXPECT_LE(plugIn_->NextPageExtent(true), 6);
  plugIn_->DrawPage(port_, 100);
  EXPECT_EQ(plugIn_->GetLastPrintedRow(), 0);
  EXPECT_LE(plugIn_->NextPageExtent(false), 6);
}

}  // namespace

}  // namespace printing_plug_in_test
