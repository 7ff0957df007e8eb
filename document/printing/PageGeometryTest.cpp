#include "document/printing/PageGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "graphics/port/VGraphicsPort.h"
#include "services/VWinPrintRecord.h"
#include "sheet/SheetArea.h"
#include "testing/PrintFixture.h"

namespace {

using print_testing::PrintFixture;

class PageGeometryTest : public PrintFixture {};

// The printer's coordinates are the screen's: what the record's port draws
// shows in the log where it was drawn.
TEST_F(PageGeometryTest, ThePrinterLogShowsTextAndLinesInScreenPixels) {
  VWinPrintRecord& record = Record();
  record.SetFromPage(1);
  record.SetToPage(2);
  VGraphicsPort* port = record.OpenPrinterPort(nullptr);
  ASSERT_NE(port, nullptr);
  port->DrawLine(10, 20, 300, 20);
  port->MoveTo(40, 50);
  VUniHandleString text;
  text.SetFromCString8("Sheet", kWindowsCharset);
  port->DrawText(text);
  ASSERT_TRUE(record.NextPage());
  port->MoveTo(7, 8);
  port->DrawText(text);
  record.EndDocument();

  const auto pages = PrintedPages();
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].lines.size(), 1u);
  EXPECT_EQ(pages[0].lines[0], (print_testing::Line{10, 20, 300, 20}));
  ASSERT_EQ(pages[0].Runs(u"Sheet").size(), 1u);
  EXPECT_EQ(pages[0].Runs(u"Sheet")[0].x, 40);
  EXPECT_EQ(pages[0].Runs(u"Sheet")[0].y, 50);
  ASSERT_EQ(pages[1].texts.size(), 1u);
  EXPECT_EQ(pages[1].texts[0].x, 7);
  EXPECT_TRUE(pages[1].lines.empty());
}

}  // namespace
