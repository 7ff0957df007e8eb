/*
 * Checks how the Windows print record takes settings from a printer, from stored chunks and from
 * the two dialogs. Printers and dialogs are simulated through w32::hooks: a test sets up a
 * printer, scripts the dialog's answer and then compares the record, the DEVMODE bytes or the
 * recorded calls. Lengths are hundredths of a millimetre in the record and tenths in the DEVMODE.
 * The fixture also counts global blocks and GDI objects, so each test checks ownership as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/streams/StreamTestSupport.h"
#include "platform/win32/DevMode.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/PrintDialogs.h"
#include "platform/win32/Printers.h"
#include "services/VPrinterHost.h"
#include "services/VWinPrintRecord.h"

namespace vwin_print_record_settings_test {

namespace {

namespace dm = w32::devmode;
using stream_test::Bytes;
using stream_test::Concat;

// The A4 printer of these tests is the default: 600 dpi, offsets of 100
// dots, so the unprintable margins are 423 left and top, 427 right and
// bottom.
class WinPrintRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before a record exists. Records are locals of the test bodies and are gone by
    // TearDown, so the counts must then be equal again.
    blocks_ = w32::hooks::LiveBlockCount();
    objects_ = w32::hooks::LiveObjectCount();
    w32::hooks::AddPrinter(w32::hooks::A4Printer());
    // Must come before any record is made, because the constructor looks up the default printer.
    ASSERT_TRUE(w32::hooks::SetDefaultPrinter("A4 Printer"));
  }
  void TearDown() override {
    w32::hooks::ResetPrinters();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "global blocks leaked";
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects_) << "GDI objects leaked";
  }

  size_t blocks_ = 0;
  size_t objects_ = 0;
};

struct Sides {
  // The order matches the arguments of the record's margin getters, so expected values read left,
  // top, right, bottom.
  int32_t left, top, right, bottom;
  bool operator==(const Sides&) const = default;
};

Sides Unprintable(VPrintRecord& record) {
  Sides s{};
  record.GetUnprintableMargins(&s.left, &s.top, &s.right, &s.bottom);
  return s;
}

Sides Margins(VPrintRecord& record) {
  Sides s{};
  record.GetMargins(&s.left, &s.top, &s.right, &s.bottom);
  return s;
}

std::vector<uint8_t> DevModeBytes(const VWinPrintRecord& record) {
  // The record must have a DEVMODE. The copy covers the 156 public bytes that the chunk stores and
  // stays valid after the record is gone.
  const auto* bytes = static_cast<const uint8_t*>(w32::GlobalLock(record.GetDevMode()));
  std::vector<uint8_t> copy(bytes, bytes + 156);
  w32::GlobalUnlock(record.GetDevMode());
  return copy;
}

void EditDevMode(VWinPrintRecord& record, uint32_t offset, int32_t value) {
  auto* bytes = static_cast<uint8_t*>(w32::GlobalLock(record.GetDevMode()));
  // Changes the block without telling the record, as a driver might. The record notices only at
  // PlatformChanged or when the paper is turned.
  dm::Set16(bytes, offset, value);
  w32::GlobalUnlock(record.GetDevMode());
}

Bytes Written(VPrintRecord& record) {
  stream_test::Writing out;
  record.Write(&out.stream(), 0);
  return out.Close();
}

// 'XPRI' version 3 with nothing but a 'WPRI' chunk of the bytes.
Bytes WithWindowsChunk(const std::vector<uint8_t>& devMode) {
  // The tags and numbers are big-endian, 0x9C being 156, while the DEVMODE bytes that follow keep
  // their memory order.
  Bytes bytes = {0x58, 0x50, 0x52, 0x49, 0, 0, 0, 3, 0x57, 0x50, 0x52, 0x49, 0, 0, 0, 0x9C};
  bytes.insert(bytes.end(), devMode.begin(), devMode.end());
  return bytes;
}

TEST_F(WinPrintRecordTest, ANewRecordFollowsTheDefaultPrinter) {
  VWinPrintRecord record;
  ASSERT_NE(record.GetDevMode(), 0U);
  // Paper code 9 is A4, 21000 by 29700.
  EXPECT_EQ(record.GetPaperCode(), 9);
  int32_t width = 0;
  int32_t height = 0;
  record.GetPaperSize(&width, &height);
  EXPECT_EQ(width, 21000);
  EXPECT_EQ(height, 29700);
  // 100 dots * 2540 / 600 dpi = 423 for left and top; right and bottom are what the printable area
  // leaves over.
  EXPECT_EQ(Unprintable(record), (Sides{423, 423, 427, 427}));
  EXPECT_EQ(Margins(record), (Sides{500, 500, 500, 500}));
  EXPECT_EQ(record.GetHorizontalResolution(), 600);
  EXPECT_EQ(record.GetVerticalResolution(), 600);
  EXPECT_TRUE(record.IsPlatformCurrent());
}

TEST_F(WinPrintRecordTest, ResetPutsTheMarginsOnTheNextFiveMillimetres) {
  struct Case {
    int32_t offset;
    int32_t margin;
  };
  // 100 dots are 423 and go up to 500. 119 dots are 503, just past that step, and go up to 1000.
  for (const Case& c : {Case{100, 500}, Case{119, 1000}}) {
    w32::hooks::Printer printer = w32::hooks::A4Printer();
    printer.caps.physicalOffsetX = printer.caps.physicalOffsetY = c.offset;
    w32::hooks::AddPrinter(printer);
    VWinPrintRecord record;
    EXPECT_EQ(Margins(record).left, c.margin) << c.offset;
    EXPECT_EQ(Margins(record).top, c.margin) << c.offset;
  }
}

TEST_F(WinPrintRecordTest, WithoutAPrinterNothingIsShown) {
  w32::hooks::SetNoPrinter(true);
  VWinPrintRecord record;
  EXPECT_EQ(record.GetDevMode(), 0U);
  // Both dialogs would confirm if they were opened, so a false answer together with an empty call
  // list shows that they never appeared.
  w32::hooks::ScriptPageSetupConfirm({1, 1}, {0, 0, 0, 0});
  w32::hooks::ScriptPrintConfirm(1, 1, 1);
  EXPECT_FALSE(record.PageSetupDialog(0));
  EXPECT_FALSE(record.PrintDialog(0));
  EXPECT_TRUE(w32::hooks::PageSetupCalls().empty());
  EXPECT_TRUE(w32::hooks::PrintDialogCalls().empty());
  EXPECT_EQ(record.OpenPrinterPort(nullptr), nullptr);
  // The refused calls must not leave a printer use open.
  EXPECT_EQ(record.GetUseDepth(), 0);
}

TEST_F(WinPrintRecordTest, WritesTheDevModeAfterThePortableChunks) {
  VWinPrintRecord record;
  const Bytes bytes = Written(record);
  // 46 bytes of header and portable settings, 8 of tag and size, then the 156 of the DEVMODE.
  ASSERT_EQ(bytes.size(), 46u + 8u + 156u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12),
            (Bytes{0x58, 0x50, 0x52, 0x49, 0, 0, 0, 3, 0x55, 0x50, 0x52, 0x49}));
  EXPECT_EQ(Bytes(bytes.begin() + 46, bytes.begin() + 54),
            (Bytes{0x57, 0x50, 0x52, 0x49, 0x00, 0x00, 0x00, 0x9C}));
  const Bytes devMode(bytes.begin() + 54, bytes.end());
  // Orientation 1 and paper 9 stand low byte first, unlike the big-endian size before them: the
  // block is written as it lies in memory.
  EXPECT_EQ(devMode[44], 0x01);
  EXPECT_EQ(devMode[45], 0x00);
  EXPECT_EQ(devMode[46], 0x09);
  EXPECT_EQ(devMode[47], 0x00);
  EXPECT_EQ(devMode, DevModeBytes(record));
}

TEST_F(WinPrintRecordTest, AStoredDevModeMergesOnlyWhatBothSidesName) {
  VWinPrintRecord source;
  std::vector<uint8_t> stored = DevModeBytes(source);
  // The stored side no longer names its copies, so the 5 written next must be ignored. Orientation
  // is still named by both sides and must come across.
  dm::Set32(stored.data(), dm::kFields,
            dm::Get32(stored.data(), dm::kFields) & ~uint32_t{dm::DM_COPIES});
  dm::Set16(stored.data(), dm::kCopies, 5);
  dm::Set16(stored.data(), dm::kOrientation, dm::DMORIENT_LANDSCAPE);

  stream_test::Reading in(WithWindowsChunk(stored));
  VWinPrintRecord record;
  EXPECT_EQ(record.Read(&in.stream(), 0), kPrintRecordApplied);
  EXPECT_EQ(record.GetNumCopies(), 1) << "the printer's copies";
  EXPECT_EQ(dm::Get16(DevModeBytes(record).data(), dm::kCopies), 1);
  // The turned paper shows that the record followed the merged block and did not merely store it.
  EXPECT_TRUE(record.IsLandscape());
  int32_t width = 0;
  int32_t height = 0;
  record.GetPaperSize(&width, &height);
  EXPECT_EQ(width, 29700);
  EXPECT_EQ(height, 21000);
}

// Every length is divided by the scale: a stored 0 must not reach that.
TEST_F(WinPrintRecordTest, AStoredScaleOfZeroReadsAsFull) {
  VWinPrintRecord source;
  std::vector<uint8_t> stored = DevModeBytes(source);
  dm::Set16(stored.data(), dm::kScale, 0);
  stream_test::Reading in(WithWindowsChunk(stored));
  VWinPrintRecord record;
  record.Read(&in.stream(), 0);
  // A4 keeps its width of 21000 only at a scale of 100; at 50 it would read 42000.
  EXPECT_EQ(record.GetScale(), 100);
  int32_t width = 0;
  record.GetPaperSize(&width, nullptr);
  EXPECT_EQ(width, 21000);
}

TEST_F(WinPrintRecordTest, AVersionOneChunkSkipsItsPrivateData) {
  VWinPrintRecord source;
  const std::vector<uint8_t> devMode = DevModeBytes(source);
  // The version 1 chunk has its size twice. The second, 9C 00 00 00, has its bytes reversed and
  // still means 156.
  Bytes bytes = {0x58, 0x50, 0x52, 0x49, 0, 0, 0, 1, 0x57, 0x50, 0x52, 0x49,
                 0x00, 0x00, 0x00, 0x9C, 0x9C, 0x00, 0x00, 0x00};
  bytes.insert(bytes.end(), devMode.begin(), devMode.end());
  // After the DEVMODE come a reversed size of 16 and that many private bytes. The four letters
  // behind them show where reading stopped.
  bytes = Concat({bytes, {0x10, 0, 0, 0}, Bytes(16, 0xEE), {0x41, 0x42, 0x43, 0x44}});
  stream_test::Reading in(bytes);
  VWinPrintRecord record;
  EXPECT_EQ(record.Read(&in.stream(), 0), kPrintRecordApplied);
  EXPECT_EQ(in.stream().GetULong(), 0x41424344u) << "stopped at 'ABCD'";
  EXPECT_EQ(record.GetPaperCode(), 9);
}

TEST_F(WinPrintRecordTest, UnfitWindowsChunksResetTheRecord) {
  const Bytes kHead = {0x58, 0x50, 0x52, 0x49, 0, 0, 0, 3, 0x57, 0x50, 0x52, 0x49};
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t result;
  };
  // The first chunk claims 4 bytes and has them, so reading succeeds. The second claims nearly 2
  // GiB with 200 bytes present, and the third reads as -256.
  const Case kCases[] = {
      // The reset takes the default printer's DEVMODE again.
      {"shorter than a DEVMODE", Concat({kHead, {0, 0, 0, 4, 1, 2, 3, 4}}), kPrintRecordApplied},
      {"larger than the stream", Concat({kHead, {0x7F, 0xFF, 0xFF, 0xF0}, Bytes(200, 0)}),
       kStreamEndOfData},
      {"negative", Concat({kHead, {0xFF, 0xFF, 0xFF, 0x00}}), kStreamEndOfData},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    stream_test::Reading in(c.bytes);
    VWinPrintRecord record;
    // Landscape is set beforehand to make the reset visible, since a fresh record is portrait.
    record.SetLandscape(true);
    EXPECT_EQ(record.Read(&in.stream(), 0), c.result);
    EXPECT_FALSE(record.IsLandscape());
    EXPECT_EQ(record.GetPaperCode(), 9) << "the printer's again";
  }
}

// A document's record with a custom paper of 20000 × 30000 at the scale.
Bytes CustomPaperRecord(int16_t scale) {
  // No DEVMODE chunk follows the portable one, so the paper comes from the record alone. 0x4E20 is
  // 20000, 0x7530 is 30000, each margin is 0x01F4 or 500, and both resolutions are 0x0258 or 600.
  // The scale fills only the low byte, so it must stay below 256.
  return {0x58, 0x50, 0x52, 0x49, 0, 0, 0, 3, 0x55, 0x50, 0x52, 0x49, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x4E, 0x20, 0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x00,
          0x01, 0xF4, 0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x01, 0xF4, 0x00,
          static_cast<uint8_t>(scale), 0x02, 0x58, 0x02, 0x58};
}

TEST_F(WinPrintRecordTest, ACustomPaperGoesToTheDialogAtThePhysicalScale) {
  struct Case {
    int16_t scale;
    int16_t width, length;
  };
  // At a scale of 50 the record's 20000 is 10000 on paper, which the DEVMODE holds as 1000 tenths.
  for (const Case& c : {Case{100, 2000, 3000}, Case{50, 1000, 1500}}) {
    SCOPED_TRACE(c.scale);
    // Clears the calls of the previous case, as exactly one is expected below.
    w32::hooks::ResetPrintDialogs();
    stream_test::Reading in(CustomPaperRecord(c.scale));
    VWinPrintRecord record;
    record.Read(&in.stream(), 0);
    ASSERT_EQ(record.GetPaperCode(), 0);
    // A cancel is enough here, because the test looks only at what the dialog was given.
    w32::hooks::ScriptPrintCancel();
    EXPECT_FALSE(record.PrintDialog(0));
    const auto calls = w32::hooks::PrintDialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    const uint8_t* b = calls[0].devMode.data();
    EXPECT_EQ(dm::Get16(b, dm::kPaperSize), 0);
    EXPECT_EQ(dm::Get16(b, dm::kPaperWidth), c.width);
    EXPECT_EQ(dm::Get16(b, dm::kPaperLength), c.length);
    EXPECT_EQ(dm::Get16(b, dm::kScale), c.scale);
    EXPECT_EQ(calls[0].structSize, 66u);
  }
}

TEST_F(WinPrintRecordTest, APrinterCustomSizeReadsAtTheScaleInBothOrientations) {
  for (const int16_t orientation : {dm::DMORIENT_PORTRAIT, dm::DMORIENT_LANDSCAPE}) {
    SCOPED_TRACE(orientation);
    VWinPrintRecord record;
    EditDevMode(record, dm::kPaperSize, 0);
    EditDevMode(record, dm::kPaperWidth, 2000);
    EditDevMode(record, dm::kPaperLength, 3000);
    EditDevMode(record, dm::kScale, 50);
    EditDevMode(record, dm::kOrientation, orientation);
    // Makes the record read the edited block.
    record.PlatformChanged();
    int32_t width = 0;
    int32_t height = 0;
    record.GetPaperSize(&width, &height);
    // 2000 tenths are 20000, doubled by the scale of 50. Landscape must not swap a custom size.
    EXPECT_EQ(width, 40000);
    EXPECT_EQ(height, 60000);
  }
}

// Turning the paper takes its size from the settings block again, at the
// record's scale; asking for the present orientation changes nothing.
TEST_F(WinPrintRecordTest, TurningThePaperRereadsItsSizeFromTheDevMode) {
  struct Size {
    int32_t width, height;
    bool operator==(const Size&) const = default;
  };
  struct Case {
    const char* name;
    int16_t code;   // written into the block behind the record's back
    int16_t scale;  // the record's
    Size unturned, landscape, portrait;
  };
  const Case kCases[] = {
      {"A4", 9, 100, {21000, 29700}, {29700, 21000}, {21000, 29700}},
      {"A5 in the block only", 11, 100, {21000, 29700}, {21000, 14800}, {14800, 21000}},
      {"custom at half scale", 0, 50, {42000, 59400}, {40000, 60000}, {40000, 60000}},
  };
  auto size = [](VPrintRecord& record) {
    Size s{};
    record.GetPaperSize(&s.width, &s.height);
    return s;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VWinPrintRecord record;
    record.SetScale(c.scale);
    EditDevMode(record, dm::kPaperSize, c.code);
    EditDevMode(record, dm::kPaperWidth, 2000);
    EditDevMode(record, dm::kPaperLength, 3000);
    // The record is portrait already, so this returns early and the edited block stays unread.
    record.SetLandscape(false);
    EXPECT_EQ(size(record), c.unturned) << "already portrait";
    record.SetLandscape(true);
    EXPECT_TRUE(record.IsLandscape());
    EXPECT_EQ(size(record), c.landscape);
    EXPECT_EQ(dm::Get16(DevModeBytes(record).data(), dm::kOrientation), dm::DMORIENT_LANDSCAPE);
    record.SetLandscape(false);
    EXPECT_EQ(size(record), c.portrait);
    EXPECT_EQ(dm::Get16(DevModeBytes(record).data(), dm::kOrientation), dm::DMORIENT_PORTRAIT);
  }
}

TEST_F(WinPrintRecordTest, PageSetupWorksOnThePhysicalPaper) {
  struct Case {
    int16_t scale;
    int32_t paperX;  // what the dialog is handed
    int32_t marginTop;
    int32_t width;  // what the record keeps
    int32_t left, top;
  };
  // Margins come back at the record's scale, never inside the printer's reach.
  const Case kCases[] = {{100, 21000, 500, 21000, 423, 2000}, {50, 21000, 500, 42000, 423, 4000}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.scale);
    w32::hooks::ResetPrintDialogs();
    VWinPrintRecord record;
    record.SetScale(c.scale);
    // The script also writes the scale into the DEVMODE, since the record takes its scale from
    // there after a confirmed dialog.
    w32::hooks::ScriptPageSetupConfirm({21000, 29700}, {100, 2000, 1000, 500},
                                       {{dm::kScale, c.scale}});
    ASSERT_TRUE(record.PageSetupDialog(0));
    const auto calls = w32::hooks::PageSetupCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].structSize, 84u);
    EXPECT_EQ(calls[0].flags, w32::PSD_MARGINS | w32::PSD_INHUNDREDTHSOFMILLIMETERS);
    EXPECT_EQ(calls[0].paperSize.x, c.paperX);
    EXPECT_EQ(calls[0].margin.top, c.marginTop);
    const Sides margins = Margins(record);
    EXPECT_EQ(margins.left, c.left);
    EXPECT_EQ(margins.top, c.top);
    int32_t width = 0;
    record.GetPaperSize(&width, nullptr);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(record.GetUseDepth(), 0);
  }
}

// The dialog freed the block it replaced; the record keeps the new one and
// frees it once (the fixture counts the blocks).
TEST_F(WinPrintRecordTest, ADialogThatReplacesTheDevModeLeavesTheRecordOnTheNewOne) {
  VWinPrintRecord record;
  const w32::HGLOBAL before = record.GetDevMode();
  // The last argument makes the dialog exchange the DEVMODE block for a new one.
  w32::hooks::ScriptPageSetupConfirm({29700, 21000}, {500, 500, 500, 500},
                                     {{dm::kOrientation, dm::DMORIENT_LANDSCAPE}}, true);
  ASSERT_TRUE(record.PageSetupDialog(0));
  EXPECT_NE(record.GetDevMode(), before);
  EXPECT_TRUE(record.IsLandscape());
}

class RecordingPrinterHost : public VPrinterHost {
 public:
  // Grants each request, so the record's calls alone decide what the log holds.
  bool BeginPrinterUse(bool, bool* owner) override {
    *owner = true;
    log.push_back("begin");
    return true;
  }
  void EndPrinterUse() override { log.push_back("end"); }
  void BeforePrintDialog() override {
    // Notes how many dialogs have been opened so far; 0 shows that the host was told before the
    // dialog came up.
    log.push_back("554 after " + std::to_string(w32::hooks::PrintDialogCalls().size()) +
                  " dialogs");
  }
  std::vector<std::string> log;
};

TEST_F(WinPrintRecordTest, ThePrintDialogTellsTheHostFirstAndKeepsItsAnswer) {
  RecordingPrinterHost host;
  SetPrinterHost(&host);
  {
    // The inner scope destroys the record while the host is still registered, so calls from its
    // destructor have somewhere to go.
    VWinPrintRecord record;
    // Drops anything construction may have logged, so that the first entry belongs to the dialog.
    host.log.clear();
    w32::hooks::ScriptPrintConfirm(3, 5, 1);
    EXPECT_TRUE(record.PrintDialog(0));
    EXPECT_EQ(record.GetFromPage(), 3);
    EXPECT_EQ(record.GetToPage(), 5);
    EXPECT_TRUE(record.GetPrinterDC()) << "the dialog's context is kept";
    ASSERT_GE(host.log.size(), 2u);
    EXPECT_EQ(host.log[0], "begin");
    EXPECT_EQ(host.log[1], "554 after 0 dialogs");
    // The printer use must be closed after everything else, once the answer has been taken over.
    EXPECT_EQ(host.log.back(), "end");
  }
  SetPrinterHost(nullptr);
}

}  // namespace

}  // namespace vwin_print_record_settings_test
