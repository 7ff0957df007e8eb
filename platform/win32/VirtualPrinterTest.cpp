/*
 * Drives the printer side of the platform layer from end to end: the default printer's profile
 * entry, the driver's settings block, device and information contexts, the two dialogs and print
 * jobs. Dialog answers are scripted through hooks before the call, and what the calls did is read
 * back from hook logs. The fixture adds an A4 printer, and after each case checks that printers,
 * GDI objects and global memory blocks were all given back, so a case must release whatever it
 * receives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Blit.h"
#include "platform/win32/DevMode.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Text.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/PrintDialogs.h"
#include "platform/win32/PrintJobs.h"
#include "platform/win32/Printers.h"

namespace w32 {
namespace {

namespace dm = devmode;

class VirtualPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The baseline is taken before the printer is added, so blocks that existed earlier are not
    // blamed on the case.
    blocks_ = hooks::LiveBlockCount();
    hooks::AddPrinter(hooks::A4Printer());
    // The cases read the pages' calls.
    hooks::KeepPrintedPages(true);
  }
  void TearDown() override {
    // Read before ResetPrinters, so the count speaks for the case's own handles. The object and
    // block counts are read after it, once the printers have been reset.
    EXPECT_EQ(hooks::OpenPrinterCount(), 0u);
    hooks::ResetPrinters();
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
    EXPECT_EQ(hooks::LiveBlockCount(), blocks_);
  }

  size_t blocks_ = 0;
};

// The fallback text is empty, so an empty result means that no default printer is named.
std::string Profile() {
  char buffer[256] = {};
  GetProfileStringA("windows", "device", "", buffer, sizeof buffer);
  return buffer;
}

// The block as the A4 printer's driver hands it out.
std::vector<uint8_t> DriverBlock(const char* device = "A4 Printer") {
  HPRINTER printer = 0;
  EXPECT_TRUE(OpenPrinterA(device, &printer, nullptr));
  // The usual two steps: a call without buffers and with mode 0 returns the size in bytes, and a
  // second one fills a buffer of that size. A negative result means failure and becomes an empty
  // block here.
  const LONG32 size = DocumentPropertiesA(0, printer, device, nullptr, nullptr, 0);
  std::vector<uint8_t> block(static_cast<size_t>(size > 0 ? size : 0));
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in
  // functions returning void.
  EXPECT_EQ(DocumentPropertiesA(0, printer, device, block.data(), nullptr, DM_OUT_BUFFER),
            kDocumentPropertiesOK);
  // Closed before returning, since TearDown expects no open printers.
  ClosePrinter(printer);
  return block;
}

TEST_F(VirtualPrinterTest, TheProfileNamesTheDefaultPrinter) {
  EXPECT_EQ(Profile(), "Stand-in Printer,winspool,LPT1:");
  // The name is matched without regard to case, while the profile shows the printer's own
  // spelling.
  ASSERT_TRUE(hooks::SetDefaultPrinter("a4 printer"));
  EXPECT_EQ(Profile(), "A4 Printer,winspool,LPT1:");
  hooks::SetNoPrinter(true);
  EXPECT_EQ(Profile(), "");
  // With no printer present, opening one by its exact name fails too, and there is no handle to
  // close.
  HPRINTER printer = 0;
  EXPECT_FALSE(OpenPrinterA("A4 Printer", &printer, nullptr));
}

TEST_F(VirtualPrinterTest, TheDriverHandsOutItsDefaultBlock) {
  const std::vector<uint8_t> block = DriverBlock();
  ASSERT_EQ(block.size(), 156u + 16u) << "the public part and the driver's own";
  const uint8_t* b = block.data();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b)), "A4 Printer");
  // The fixed part between the 32-byte device name and the form name at offset 70 is compared as a
  // whole, so a change to any of its 38 bytes fails the case.
  const std::vector<uint8_t> head(b + 32, b + 70);
  const std::vector<uint8_t> expected = {
      0x01, 0x04, 0x00, 0x01, 0x9C, 0x00, 0x10, 0x00, 0x1F, 0xFF, 0x01, 0x00, 0x01,
      0x00, 0x09, 0x00, 0x9A, 0x0B, 0x34, 0x08, 0x64, 0x00, 0x01, 0x00, 0x07, 0x00,
      0x58, 0x02, 0x02, 0x00, 0x01, 0x00, 0x58, 0x02, 0x01, 0x00, 0x00, 0x00};
  EXPECT_EQ(head, expected);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 70)), "A4");
}

// The driver keeps a caller's field only when both blocks name it.
TEST_F(VirtualPrinterTest, TheDriverMergesTheFieldsItSupports) {
  std::vector<uint8_t> in = DriverBlock();
  // Replaces the whole field word, so bits the driver had set, such as the one for scale, are gone
  // from the input. The 50 written below must then lose to the driver's 100.
  dm::Set32(in.data(), dm::kFields, dm::DM_ORIENTATION | dm::DM_COPIES | 0x00000020);
  dm::Set16(in.data(), dm::kOrientation, dm::DMORIENT_LANDSCAPE);
  dm::Set16(in.data(), dm::kCopies, 4);
  dm::Set16(in.data(), dm::kScale, 50);  // its bit is not set
  HPRINTER printer = 0;
  ASSERT_TRUE(OpenPrinterA("A4 Printer", &printer, nullptr));
  std::vector<uint8_t> out(in.size());
  // The owner 7 is an arbitrary value, chosen only to be found again in the call log.
  EXPECT_EQ(DocumentPropertiesA(7, printer, "A4 Printer", out.data(), in.data(),
                                DM_IN_BUFFER | DM_OUT_BUFFER),
            kDocumentPropertiesOK);
  ClosePrinter(printer);
  EXPECT_EQ(dm::Get16(out.data(), dm::kOrientation), dm::DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm::Get16(out.data(), dm::kCopies), 4);
  EXPECT_EQ(dm::Get16(out.data(), dm::kScale), 100);
  // DriverBlock has called DocumentPropertiesA as well, so only the last entry belongs to the
  // merge.
  const auto calls = hooks::DocumentPropertiesCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().owner, 7u);
  EXPECT_EQ(calls.back().mode, DM_IN_BUFFER | DM_OUT_BUFFER);
}

TEST_F(VirtualPrinterTest, AContextFollowsTheBlocksPaperAndOrientation) {
  std::vector<uint8_t> block = DriverBlock();
  struct Case {
    const char* name;
    int16_t orientation;
    int16_t paper;
    int16_t width, length;
    int32_t physicalWidth, physicalHeight, horzRes, vertRes;
  };
  // Sizes are in dots at 600 per inch, rounded down: 2000 tenths of a millimetre are 2000 / 254 *
  // 600 = 4724. The printable area leaves out 100 dots on each side, so 4724 becomes 4524.
  const Case kCases[] = {
      {"A4 portrait", 1, 9, 0, 0, 4960, 7015, 4760, 6815},
      {"A4 landscape", 2, 9, 0, 0, 7015, 4960, 6815, 4760},
      {"Letter", 1, 1, 0, 0, 5100, 6600, 4900, 6400},
      {"custom", 1, 0, 2000, 3000, 4724, 7086, 4524, 6886},
  };
  // One block serves all rows, and width and length are written only for the custom one. A row
  // added after it would still carry those two values.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    dm::Set16(block.data(), dm::kOrientation, c.orientation);
    dm::Set16(block.data(), dm::kPaperSize, c.paper);
    if (c.paper == 0) {
      dm::Set16(block.data(), dm::kPaperWidth, c.width);
      dm::Set16(block.data(), dm::kPaperLength, c.length);
    }
    const HDC dc = CreateICA("winspool", "A4 Printer", nullptr, block.data());
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.physicalWidth);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.physicalHeight);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 100);
    DeleteDC(dc);
  }
}

TEST_F(VirtualPrinterTest, PageSetupReturnsTheDefaultBlocksWithoutADialog) {
  // Only the size and the flags are set; the handles keep the structure's own defaults, and the
  // call fills them in.
  PAGESETUPDLGA setup;
  setup.lStructSize = 84;
  setup.Flags = PSD_RETURNDEFAULT;
  ASSERT_TRUE(PageSetupDlgA(&setup));
  ASSERT_TRUE(setup.hDevMode);
  ASSERT_TRUE(setup.hDevNames);
  EXPECT_TRUE(hooks::PageSetupCalls().empty()) << "no dialog";
  const auto* names = static_cast<const uint8_t*>(GlobalLock(setup.hDevNames));
  // The names block starts with 16-bit offsets, low byte first, counted from the start of the
  // block: driver, device, then port. For i = 1 the offset is read from bytes 2 and 3.
  const auto at = [&](int i) { return names + (names[2 * i] | (names[2 * i + 1] << 8)); };
  EXPECT_STREQ(reinterpret_cast<const char*>(at(0)), "winspool");
  // SetUp adds the A4 printer without making it the default, so another printer is named here.
  EXPECT_STREQ(reinterpret_cast<const char*>(at(1)), "Stand-in Printer");
  EXPECT_STREQ(reinterpret_cast<const char*>(at(2)), "LPT1:");
  GlobalUnlock(setup.hDevNames);
  // Both blocks now belong to the caller; TearDown's block count would show one left behind.
  GlobalFree(setup.hDevMode);
  GlobalFree(setup.hDevNames);
}

TEST_F(VirtualPrinterTest, PageSetupPlaysItsScriptAndCanReplaceTheBlock) {
  const std::vector<uint8_t> bytes = DriverBlock();
  // The dialog takes a global memory handle, not a pointer, so the driver's bytes are copied into
  // a movable block that is locked only for the copy.
  const HGLOBAL original = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(original), bytes.data(), bytes.size());
  GlobalUnlock(original);

  PAGESETUPDLGA setup;
  setup.lStructSize = 84;
  setup.hDevMode = original;
  setup.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
  setup.ptPaperSize = {21000, 29700};
  // The answer has to be scripted before the dialog is called. Cancelling leaves the handle in
  // place, so the same setup can be used for the second call.
  hooks::ScriptPageSetupCancel();
  EXPECT_FALSE(PageSetupDlgA(&setup));
  EXPECT_EQ(setup.hDevMode, original);

  // The final true makes the dialog replace the settings block. From then on the old handle is
  // dead, and only the one in setup may be freed.
  hooks::ScriptPageSetupConfirm({29700, 21000}, {1000, 1100, 1200, 1300},
                                {{dm::kOrientation, 2}}, true);
  ASSERT_TRUE(PageSetupDlgA(&setup));
  EXPECT_NE(setup.hDevMode, original) << "a new block";
  EXPECT_EQ(GlobalSize(original), 0u) << "the old one freed by the dialog";
  EXPECT_EQ(setup.ptPaperSize.x, 29700);
  EXPECT_EQ(setup.rtMargin.bottom, 1300);
  const auto* b = static_cast<const uint8_t*>(GlobalLock(setup.hDevMode));
  EXPECT_EQ(dm::Get16(b, dm::kOrientation), 2);
  GlobalUnlock(setup.hDevMode);
  // The log has both calls, the cancelled one included, and holds each question as it was asked:
  // the paper width is 21000 there, though setup now says 29700. The settings are kept as bytes,
  // so they can be read after the original block is freed.
  const auto calls = hooks::PageSetupCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].structSize, 84u);
  EXPECT_EQ(calls[1].paperSize.x, 21000);
  EXPECT_EQ(dm::Get16(calls[1].devMode.data(), dm::kPaperSize), 9);
  GlobalFree(setup.hDevMode);
  GlobalFree(setup.hDevNames);
}

TEST_F(VirtualPrinterTest, APrintJobKeepsItsPagesInOrder) {
  ASSERT_TRUE(hooks::SetDefaultPrinter("A4 Printer"));
  PRINTDLGA print;
  print.lStructSize = 66;
  // Asks for a device context along with the answer; the caller must delete it.
  print.Flags = PD_RETURNDC;
  print.nFromPage = 1;
  print.nToPage = 9;
  hooks::ScriptPrintConfirm(2, 3, 1);
  ASSERT_TRUE(PrintDlgA(&print));
  EXPECT_EQ(print.nFromPage, 2);
  EXPECT_EQ(print.nToPage, 3);
  ASSERT_TRUE(print.hDC);
  // 4760 is the A4 printer's printable width, which shows that the context belongs to the default
  // printer chosen above.
  EXPECT_EQ(GetDeviceCaps(print.hDC, HORZRES), 4760);

  const DOCINFOA info{20, "Sheet", nullptr, nullptr, 0};
  const int32_t id = StartDocA(print.hDC, &info);
  EXPECT_GE(id, 1);
  // The refused calls in this sequence leave no trace: the log below has one job, two pages and
  // five events.
  EXPECT_EQ(StartDocA(print.hDC, &info), 0) << "one job at a time";
  EXPECT_GT(StartPage(print.hDC), 0);
  EXPECT_EQ(StartPage(print.hDC), 0) << "inside a page";
  EXPECT_GT(EndPage(print.hDC), 0);
  EXPECT_GT(StartPage(print.hDC), 0);
  EXPECT_GT(EndPage(print.hDC), 0);
  EXPECT_EQ(EndPage(print.hDC), 0) << "outside a page";
  EXPECT_GT(EndDoc(print.hDC), 0);
  const auto jobs = hooks::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].name, "Sheet");
  EXPECT_EQ(jobs[0].structSize, 20);
  EXPECT_EQ(jobs[0].pages, 2);
  EXPECT_EQ(jobs[0].events,
            (std::vector<std::string>{"StartPage", "EndPage", "StartPage", "EndPage", "EndDoc"}));
  // The earlier job has ended, so the context could start another; the failure must come from the
  // hook.
  hooks::FailCalls("StartDocA");
  EXPECT_EQ(StartDocA(print.hDC, &info), 0);
  DeleteDC(print.hDC);
  // The print dialog also leaves settings and names blocks for the caller to free.
  GlobalFree(print.hDevMode);
  GlobalFree(print.hDevNames);
}

// An information context answers questions, as a printer's device context
// does, but every drawing call on it fails.
TEST_F(VirtualPrinterTest, AnInformationContextRefusesDrawing) {
  struct Drawing {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. Each one reduces its
    // call's own notion of success to a bool.
    bool (*draws)(HDC dc);
  };
  // SetPixel is compared with CLR_INVALID because it returns a color, and 0 is black, a valid
  // result.
  const Drawing kDrawings[] = {
      {"LineTo", [](HDC dc) { return LineTo(dc, 10, 10) != 0; }},
      {"Rectangle", [](HDC dc) { return Rectangle(dc, 0, 0, 10, 10) != 0; }},
      {"FillRect",
       [](HDC dc) {
         const RECT r{0, 0, 10, 10};
         return FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH).value)) != 0;
       }},
      {"InvertRect",
       [](HDC dc) {
         const RECT r{0, 0, 10, 10};
         return InvertRect(dc, &r) != 0;
       }},
      {"TextOutA", [](HDC dc) { return TextOutA(dc, 0, 0, "Sheet", 5) != 0; }},
      {"ExtTextOutA",
       [](HDC dc) { return ExtTextOutA(dc, 0, 0, 0, nullptr, "Sheet", 5, nullptr) != 0; }},
      {"PatBlt", [](HDC dc) { return PatBlt(dc, 0, 0, 10, 10, BLACKNESS) != 0; }},
      {"SetPixel", [](HDC dc) { return SetPixel(dc, 0, 0, 0) != CLR_INVALID; }},
  };
  // Both contexts are for the same printer, and each call runs on both. Success on the device
  // context shows that the arguments are good, so the refusal is due to the kind of context.
  const HDC information = CreateICA("winspool", "A4 Printer", nullptr, nullptr);
  const HDC device = CreateDCA("winspool", "A4 Printer", nullptr, nullptr);
  ASSERT_TRUE(information);
  ASSERT_TRUE(device);
  for (const Drawing& d : kDrawings) {
    SCOPED_TRACE(d.name);
    EXPECT_FALSE(d.draws(information));
    EXPECT_TRUE(d.draws(device));
  }
  EXPECT_EQ(GetDeviceCaps(information, HORZRES), 4760);
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32A(information, "Sheet", 5, &size));
  EXPECT_GT(size.cx, 0);
  DeleteDC(information);
  DeleteDC(device);
}

// A printer's page shows its printable area, within the clip, to the
// visibility questions, though it draws into a one-pixel bitmap.
TEST_F(VirtualPrinterTest, APageShowsItsPrintableArea) {
  const HDC dc = CreateDCA("winspool", "A4 Printer", nullptr, nullptr);
  ASSERT_TRUE(dc);
  // The printable width is 4760, so the first rectangle lies within it and the second begins 40
  // dots past its edge.
  const RECT inside{4000, 10, 4010, 20};
  const RECT beyond{4800, 10, 4810, 20};
  EXPECT_EQ(RectVisible(dc, &inside), 1);
  EXPECT_EQ(RectVisible(dc, &beyond), 0);
  // 4759 is the last printable column; the clip box's right edge, 4760, is exclusive.
  EXPECT_EQ(PtVisible(dc, 4759, 0), 1);
  RECT box{};
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 4760);
  // Narrows the clip to 100 by 100, which leaves the rectangle at x = 4000 outside, though it is
  // still on the page.
  IntersectClipRect(dc, 0, 0, 100, 100);
  EXPECT_EQ(RectVisible(dc, &inside), 0);
  // A new context with no clip set, so the 0 comes from its being an information context.
  const HDC information = CreateICA("winspool", "A4 Printer", nullptr, nullptr);
  EXPECT_EQ(RectVisible(information, &inside), 0);
  DeleteDC(information);
  DeleteDC(dc);
}

// A page keeps the calls made on its device context while it is open, and
// nothing from before it, between pages or from another context.
TEST_F(VirtualPrinterTest, EachPageKeepsTheCallsMadeOnIt) {
  const HDC dc = CreateDCA("winspool", "A4 Printer", nullptr, nullptr);
  const HDC other = CreateDCA("winspool", "A4 Printer", nullptr, nullptr);
  ASSERT_TRUE(dc);
  const DOCINFOA info{20, "Sheet", nullptr, nullptr, 0};
  ASSERT_GE(StartDocA(dc, &info), 1);
  // Made inside the job but before its first page, so it must not show up in any page's calls.
  MoveToEx(dc, 1, 1, nullptr);
  ASSERT_GT(StartPage(dc), 0);
  Rectangle(dc, 10, 20, 30, 40);
  // Drawn while the page is open, but on the second context, so it must be missing from this page.
  Rectangle(other, 0, 0, 5, 5);
  TextOutA(dc, 5, 6, "Hi", 2);
  ASSERT_GT(EndPage(dc), 0);
  LineTo(dc, 9, 9);
  // A page with nothing drawn still gets an entry, which keeps the index in pageCalls equal to the
  // page's place in the job.
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  LineTo(dc, 7, 8);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);

  const auto jobs = hooks::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  auto names = [](const std::vector<hooks::GdiCallEntry>& calls) {
    std::vector<std::string> out;
    for (const hooks::GdiCallEntry& call : calls) out.push_back(call.name);
    return out;
  };
  ASSERT_EQ(jobs[0].pageCalls.size(), 3u);
  ASSERT_EQ(names(jobs[0].pageCalls[0]), (std::vector<std::string>{"Rectangle", "TextOutA"}));
  // The recorded arguments begin with the context's handle, followed by the coordinates in call
  // order.
  EXPECT_EQ(jobs[0].pageCalls[0][0].args,
            (std::vector<int64_t>{static_cast<int64_t>(dc.value), 10, 20, 30, 40}));
  EXPECT_TRUE(jobs[0].pageCalls[1].empty());
  EXPECT_EQ(names(jobs[0].pageCalls[2]), (std::vector<std::string>{"LineTo"}));
  DeleteDC(dc);
  DeleteDC(other);
}

// Unless asked to keep them, the printer hands each page's calls on as the
// page ends and keeps none; taking the jobs away leaves the choice as it is.
TEST_F(VirtualPrinterTest, EndedPagesAreHandedOnAndKeptOnlyWhenAsked) {
  // One row per page handed on, holding the names of its calls. The lambda below clears it at the
  // start of each run, so the checks see the latest run only.
  std::vector<std::vector<std::string>> handed;
  auto printTwoPages = [&] {
    handed.clear();
    // Called as a page ends when pages are not kept; it adds the row first, so a page without
    // calls would still be counted.
    hooks::SetPageHandler([&](const hooks::PrintJob&, const std::vector<hooks::GdiCallEntry>& calls) {
      handed.emplace_back();
      for (const hooks::GdiCallEntry& call : calls) handed.back().push_back(call.name);
    });
    const HDC dc = CreateDCA("winspool", "A4 Printer", nullptr, nullptr);
    const DOCINFOA info{20, "Sheet", nullptr, nullptr, 0};
    EXPECT_GE(StartDocA(dc, &info), 1);
    EXPECT_GT(StartPage(dc), 0);
    Rectangle(dc, 10, 20, 30, 40);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(StartPage(dc), 0);
    LineTo(dc, 7, 8);
    TextOutA(dc, 5, 6, "Hi", 2);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const auto jobs = hooks::PrintJobs();
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? hooks::PrintJob{} : jobs.back();
  };
  const std::vector<std::vector<std::string>> pages = {{"Rectangle"}, {"LineTo", "TextOutA"}};
  // Reduces a job to the number of calls kept for each page, which tells a page kept empty from a
  // page that is absent.
  auto keptCounts = [](const hooks::PrintJob& printed) {
    std::vector<size_t> out;
    for (const auto& page : printed.pageCalls) out.push_back(page.size());
    return out;
  };

  // Undoes the choice SetUp made. The job still counts two pages and has an entry for each, but
  // the entries are empty.
  hooks::KeepPrintedPages(false);
  hooks::PrintJob job = printTwoPages();
  EXPECT_EQ(handed, pages);
  EXPECT_EQ(job.pages, 2);
  EXPECT_EQ(keptCounts(job), (std::vector<size_t>{0, 0}));

  // Clears the finished job, as printTwoPages expects to find exactly one in the log.
  hooks::ResetPrintJobs();
  hooks::KeepPrintedPages(true);
  // The handler is set again in this run, yet it gets nothing, because kept pages are not handed
  // on.
  job = printTwoPages();
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(keptCounts(job), (std::vector<size_t>{1, 2}));

  // KeepPrintedPages is deliberately not called again: the same result as before shows that the
  // choice outlives the reset.
  hooks::ResetPrintJobs();
  job = printTwoPages();
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(keptCounts(job), (std::vector<size_t>{1, 2}));
}

TEST_F(VirtualPrinterTest, ADialogWithoutAPrinterShowsNothing) {
  hooks::SetNoPrinter(true);
  PRINTDLGA print;
  // A confirming answer is ready, so the failure can come only from the missing printer.
  hooks::ScriptPrintConfirm(1, 1, 1);
  EXPECT_FALSE(PrintDlgA(&print));
  PAGESETUPDLGA setup;
  // Even the request for defaults, which needs no dialog, fails without a printer, and it leaves
  // no block to free.
  setup.Flags = PSD_RETURNDEFAULT;
  EXPECT_FALSE(PageSetupDlgA(&setup));
  EXPECT_FALSE(setup.hDevMode);
}

}  // namespace
}  // namespace w32
