/*
 * Runs print records against a simulated A4 printer and checks a document from opening to end:
 * where its port comes from, which page events the job gets and where drawing lands in printer
 * dots. Opening a port starts the first page, NextPage ends the current page and starts another
 * while pages remain, and EndDocument first ends a page still in progress. The fixture compares
 * live memory blocks and GDI objects before and after each case, so anything a record leaves
 * behind fails it.
 */
#include "graphics/port/VPrinterPorts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/PrintDialogs.h"
#include "platform/win32/PrintJobs.h"
#include "platform/win32/Printers.h"
#include "services/VWinPrintRecord.h"

namespace {

// A document printed on the A4 printer (600 dpi, offsets of 100 dots)
// through the graphics module's scaled ports.
class PrinterPortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphics();
    // The counts are taken with graphics running and compared in TearDown before graphics is
    // released, so what graphics itself holds does not show as a leak.
    blocks_ = w32::hooks::LiveBlockCount();
    objects_ = w32::hooks::LiveObjectCount();
    w32::hooks::AddPrinter(w32::hooks::A4Printer());
    ASSERT_TRUE(w32::hooks::SetDefaultPrinter("A4 Printer"));
    // The cases read the pages' calls.
    w32::hooks::KeepPrintedPages(true);
  }
  void TearDown() override {
    w32::hooks::ResetPrinters();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_);
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects_);
    ReleaseGraphics();
  }

  size_t blocks_ = 0;
  size_t objects_ = 0;
};

TEST_F(PrinterPortsTest, GraphicsInstallsThePortMakerWhileItLives) {
  EXPECT_EQ(GetPrinterPortMaker(), &GetScaledPrinterPortMaker());
  ReleaseGraphics();
  EXPECT_EQ(GetPrinterPortMaker(), nullptr);
  VWinPrintRecord record;
  EXPECT_EQ(record.OpenPrinterPort(nullptr), nullptr) << "no port without graphics";
  EXPECT_EQ(record.GetUseDepth(), 0);
  // TearDown releases graphics once more, so it has to be running again.
  InitGraphics();
}

TEST_F(PrinterPortsTest, ADocumentPrintsItsPagesAndEnds) {
  VWinPrintRecord record;
  record.SetFromPage(2);
  record.SetToPage(4);
  VUniStr255 name;
  // 300 characters go in, and the job is expected to show 250 of them.
  name.SetFromWinCString(std::string(300, 'x').c_str());
  const w32::hooks::GdiCallCapture capture;
  VGraphicsPort* port = record.OpenPrinterPort(&name);
  ASSERT_NE(port, nullptr);
  // Both ends count: pages 2, 3 and 4.
  EXPECT_EQ(record.GetPageCount(), 3);
  EXPECT_EQ(record.OpenPrinterPort(nullptr), nullptr) << "one document at a time";
  int32_t x = 0;
  int32_t y = 0;
  port->GetOriginInPortUnits(&x, &y);
  EXPECT_EQ(x, -16) << "100 dots over 600 / 96";
  EXPECT_EQ(y, -16);

  EXPECT_TRUE(record.NextPage());
  EXPECT_TRUE(record.NextPage());
  // The third call ends page 4 and still returns true, but starts no further page, so three starts
  // match three ends.
  EXPECT_TRUE(record.NextPage()) << "the last page ends";
  record.EndDocument();
  EXPECT_EQ(record.GetPrinterDC(), w32::HDC());
  EXPECT_EQ(record.GetUseDepth(), 0);
  EXPECT_EQ(capture.Count("EndPage"), 3u) << "the document's end ends no page again";
  EXPECT_EQ(capture.Count("StartPage"), 3u);

  const auto jobs = w32::hooks::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].structSize, 20);
  EXPECT_EQ(jobs[0].name, std::string(250, 'x'));
  EXPECT_EQ(jobs[0].events,
            (std::vector<std::string>{"StartPage", "EndPage", "StartPage", "EndPage", "StartPage",
                                      "EndPage", "EndDoc"}));
}

TEST_F(PrinterPortsTest, EndingEarlyEndsThePageInProgress) {
  VWinPrintRecord record;
  record.SetFromPage(1);
  record.SetToPage(2);
  ASSERT_NE(record.OpenPrinterPort(nullptr), nullptr);
  // Page 1 of 2 is still open here, and page 2 is never started.
  record.EndDocument();
  const auto jobs = w32::hooks::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].events, (std::vector<std::string>{"StartPage", "EndPage", "EndDoc"}));
}

TEST_F(PrinterPortsTest, ARefusedDocumentGivesEverythingBack) {
  VWinPrintRecord record;
  // The printer context exists by the time the document is refused, so the record has to delete it
  // and bring its use depth back to 0.
  w32::hooks::FailCalls("StartDocA");
  EXPECT_EQ(record.OpenPrinterPort(nullptr), nullptr);
  EXPECT_EQ(record.GetPrinterDC(), w32::HDC()) << "deleted";
  EXPECT_EQ(record.GetUseDepth(), 0);
  EXPECT_FALSE(record.IsPrinting());
}

/// The arguments of each call of that name on the page.
std::vector<std::vector<int64_t>> Args(const std::vector<w32::hooks::GdiCallEntry>& page,
                                       const std::string& name) {
  // Matches keep their order on the page; a page without such a call gives an empty list.
  std::vector<std::vector<int64_t>> args;
  for (const w32::hooks::GdiCallEntry& call : page)
    if (call.name == name) args.push_back(call.args);
  return args;
}

// What the port draws lands on the page it drew on, on the printer's own
// context, in printer dots.
TEST_F(PrinterPortsTest, APageShowsTheCallsThePortMadeOnIt) {
  VWinPrintRecord record;
  record.SetFromPage(1);
  record.SetToPage(2);
  VGraphicsPort* port = record.OpenPrinterPort(nullptr);
  ASSERT_NE(port, nullptr);
  // Read while the document is open, because the record no longer has a context after EndDocument.
  const w32::HDC printer = record.GetPrinterDC();
  port->DrawLine(0, 0, 96, 48);
  // Ends the first page, so that the line and the frame are recorded on separate pages.
  ASSERT_TRUE(record.NextPage());
  port->FrameRect(0, 0, 96, 96);
  ASSERT_TRUE(record.NextPage());
  record.EndDocument();

  const auto jobs = w32::hooks::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(jobs[0].pageCalls.size(), 2u);
  // The port's units are screen pixels: 600 / 96 dots each, the origin
  // moved by the printer's offsets of 100 dots.
  const int64_t dc = printer.value;
  // The end point (96, 48) becomes 96 * 6.25 - 100 = 500 and 48 * 6.25 - 100 = 200.
  const std::vector<int64_t> line = {dc, 500, 200};
  // The corners at 0 and 96 become 0 - 100 = -100 and 600 - 100 = 500.
  const std::vector<int64_t> frame = {dc, -100, -100, 500, 500};
  EXPECT_TRUE(Args(jobs[0].pageCalls[0], "Rectangle").empty());
  EXPECT_EQ(Args(jobs[0].pageCalls[0], "LineTo"), std::vector<std::vector<int64_t>>{line});
  EXPECT_EQ(Args(jobs[0].pageCalls[1], "Rectangle"), std::vector<std::vector<int64_t>>{frame});
  EXPECT_TRUE(Args(jobs[0].pageCalls[1], "LineTo").empty());
  for (const auto& page : jobs[0].pageCalls) {
    for (const w32::hooks::GdiCallEntry& call : page) EXPECT_EQ(call.args[0], dc) << call.name;
  }
}

}  // namespace
