/*
 * Tests that a print record makes its information context once and then answers the same one,
 * answers none without a usable printer, and releases what it holds when destroyed. The fixture
 * takes the counts of live GDI objects and memory blocks before each test and compares them
 * afterwards, so each test also checks for leaks.
 */
#include "services/VWinPrintRecord.h"

#include <gtest/gtest.h>

#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Printers.h"
#include "platform/win32/Text.h"
#include "services/VWinPrintRecordTestSupport.h"

namespace {

using w32::hooks::GdiCallCapture;

class VWinPrintRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_ = w32::hooks::LiveObjectCount();
    blocks_ = w32::hooks::LiveBlockCount();
  }
  // Runs after the locals of the test body are gone, so a record's context and DEVMODE must
  // already be released here.
  void TearDown() override {
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects_) << "GDI objects leaked";
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "memory blocks leaked";
    w32::hooks::ResetPrinters();
  }

  size_t objects_ = 0;
  size_t blocks_ = 0;
};

TEST_F(VWinPrintRecordTest, InfoContextIsMadeOnceFromThePrinter) {
  TestPrintRecord record;
  GdiCallCapture capture;
  const w32::HDC dc = record.GetInfoDC();
  ASSERT_TRUE(dc);
  EXPECT_EQ(record.GetInfoDC(), dc);
  EXPECT_EQ(capture.Count("CreateDCA"), 1U);
  EXPECT_EQ(w32::GetDeviceCaps(dc, w32::LOGPIXELSX), 600);
  EXPECT_EQ(w32::GetCurrentObject(dc, w32::OBJ_FONT), w32::GetStockObject(w32::SYSTEM_FONT));
}

TEST_F(VWinPrintRecordTest, NoInfoContextWithoutAPrinter) {
  TestPrintRecord none(TestPrintRecord::kNoPrinter);
  EXPECT_FALSE(none.GetInfoDC());
  TestPrintRecord unknown("No Such Printer");
  EXPECT_FALSE(unknown.GetInfoDC());
  EXPECT_FALSE(unknown.GetInfoDC());
}

// The record deletes its context with a stock font selected: a font a port
// left there is the port's to delete.
TEST_F(VWinPrintRecordTest, DestructorGivesBackContextAndDevMode) {
  const w32::LOGFONTA logical{};
  const w32::HFONT font = w32::CreateFontIndirectA(&logical);
  {
    TestPrintRecord record;
    w32::SelectObject(record.GetInfoDC(), font);
  }
  // Deleting the font also brings the object count back to what TearDown expects.
  EXPECT_NE(w32::DeleteObject(font), 0) << "the font is no longer selected";
}

}  // namespace
