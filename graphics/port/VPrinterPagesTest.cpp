#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/PrintJobs.h"
#include "platform/win32/Printers.h"
#include "services/VWinPrintRecord.h"

namespace {

class PrinterPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphics();
    blocks_ = w32::hooks::LiveBlockCount();
    objects_ = w32::hooks::LiveObjectCount();
    w32::hooks::AddPrinter(w32::hooks::A4Printer());
    ASSERT_TRUE(w32::hooks::SetDefaultPrinter("A4 Printer"));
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

/// The arguments of each call of that name on the page.
std::vector<std::vector<int64_t>> Args(const std::vector<w32::hooks::GdiCallEntry>& page,
                                       const std::string& name) {
  std::vector<std::vector<int64_t>> args;
  for (const w32::hooks::GdiCallEntry& call : page)
    if (call.name == name) args.push_back(call.args);
  return args;
}

// What the port draws lands on the page it drew on, on the printer's own
// context, in printer dots.
TEST_F(PrinterPagesTest, APageShowsTheCallsThePortMadeOnIt) {
  VWinPrintRecord record;
  record.SetFromPage(1);
  record.SetToPage(2);
  VGraphicsPort* port = record.OpenPrinterPort(nullptr);
  ASSERT_NE(port, nullptr);
  const w32::HDC printer = record.GetPrinterDC();
  port->DrawLine(0, 0, 96, 48);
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
  const std::vector<int64_t> line = {dc, 500, 200};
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
