/*
 * Checks the portable print record against a hand-laid byte image: what a record writes must equal
 * the bytes, and what it reads must give back the settings. kA4Record and A4Settings describe the
 * same page, once as bytes and once as fields, so a change to one needs the same change in the
 * other. The stream tests lengthen or damage that base image and look at the status, the settings
 * left behind and where the stream stopped. Scale, margins and printer use are driven through the
 * setters, and the paper code functions are checked without a record.
 */
#include "services/VPrintRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "services/VPrinterHost.h"

namespace vprint_record_test {

namespace {

using stream_test::Bytes;
using stream_test::Concat;

// Paper 9 portrait, 21000 × 29700, margins 500, scale 100, 600 dpi.
const Bytes kA4Record = {
    0x58, 0x50, 0x52, 0x49, 0x00, 0x00, 0x00, 0x03,  // 'XPRI', 3
    0x55, 0x50, 0x52, 0x49,                          // 'UPRI'
    0x00, 0x09, 0x00, 0x00,                          // paper 9, portrait
    0x00, 0x00, 0x52, 0x08, 0x00, 0x00, 0x74, 0x04,  // 21000 × 29700
    0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x01, 0xF4,  // left, right
    0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x01, 0xF4,  // top, bottom
    0x00, 0x64, 0x02, 0x58, 0x02, 0x58,              // 100 %, 600 × 600 dpi
};

// The 46-byte image has no place for unprintable margins, so they stay 0 here; SameAs compares
// them too and would fail on anything else.
VUniversalPrintRecord A4Settings() {
  VUniversalPrintRecord u;
  u.paperCode = 9;
  u.paperWidth = 21000;
  u.paperHeight = 29700;
  u.marginLeft = u.marginRight = u.marginTop = u.marginBottom = 500;
  u.scale = 100;
  u.horizontalResolution = u.verticalResolution = 600;
  return u;
}

// A failed write is reported here as a test failure, but the bytes gathered so far are still
// returned for the caller to compare.
Bytes Written(VPrintRecord& record) {
  stream_test::Writing out;
  EXPECT_EQ(record.Write(&out.stream(), 0), 0);
  return out.Close();
}

// The bytes with the long at offset replaced, big-endian.
Bytes WithLong(Bytes bytes, size_t offset, uint32_t value) {
  // The highest byte goes first: 0x41424344 puts 0x41 at offset and 0x44 at offset + 3.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  return bytes;
}

struct Margins {
  int32_t left, top, right, bottom;
};

// These are margins at the record's scale, not on the paper, so the expected numbers change with
// SetScale.
Margins MarginsOf(VPrintRecord& record) {
  Margins m{};
  record.GetMargins(&m.left, &m.top, &m.right, &m.bottom);
  return m;
}

TEST(VPrintRecord, WritesTheUniversalChunkAndTheBlobsThatExist) {
  VPrintRecord record;
  record.SetUniversal(A4Settings());
  EXPECT_EQ(Written(record), kA4Record);

  const uint8_t mac[] = {0xA1, 0xB2, 0xC3};
  // The record takes the handle over, so the test does not dispose of it.
  record.SetMacBlob(gMemoryManager->NewHandleFromData(mac, sizeof mac));
  // A blob follows the portable chunk as tag, big-endian byte count and raw bytes: 4 + 4 + 3 = 11
  // bytes here.
  EXPECT_EQ(Written(record),
            Concat({kA4Record, {0x4D, 0x50, 0x52, 0x49, 0x00, 0x00, 0x00, 0x03, 0xA1, 0xB2, 0xC3}}));
}

TEST(VPrintRecord, ReadsBackWhatItWrote) {
  stream_test::Reading in(kA4Record);
  VPrintRecord record;
  // The status is 300 and not 0 because the image holds portable settings only, with no platform
  // chunk to apply.
  EXPECT_EQ(record.Read(&in.stream(), 0), kPrintRecordPortable);
  VUniversalPrintRecord u;
  record.GetUniversal(&u);
  EXPECT_TRUE(u.SameAs(A4Settings()));
  EXPECT_TRUE(record.IsUniversalCopyValid());
  EXPECT_EQ(record.GetUseDepth(), 0) << "printer use ends with the read";
}

// A writer that never set its codes wrote the machine's order; the tag
// reads reversed through a stream whose codes are both the machine's.
TEST(VPrintRecord, AReversedTagSwapsForTheReadAndRestoresTheCodes) {
  VMemoryHandle handle = gMemoryManager->NewHandleFromData(kA4Record.data(),
                                                           static_cast<uint32_t>(kA4Record.size()));
  {
    VHandleStream in(&handle);
    in.OpenForReading();
    // With these codes the bytes 58 50 52 49 come out as 0x49525058, which is kReversedTag, and
    // that sends the read down its swapping path.
    in.SetByteOrders(kLittleEndian, kLittleEndian);
    VPrintRecord record;
    EXPECT_EQ(record.Read(&in, 0), kPrintRecordPortable);
    VUniversalPrintRecord u;
    record.GetUniversal(&u);
    EXPECT_TRUE(u.SameAs(A4Settings()));
    int16_t first = 0;
    int16_t second = 0;
    in.GetByteOrders(&first, &second);
    EXPECT_EQ(first, kLittleEndian);
    EXPECT_EQ(second, kLittleEndian);
    in.CloseReading();
  }
  // The inner block ends first, so the stream over this handle is gone before the handle is.
  gMemoryManager->DisposeHandle(handle);
}

TEST(VPrintRecord, StopsAtATagItDoesNotKnowAndLeavesItUnread) {
  stream_test::Reading in(Concat({kA4Record, {0x50, 0x47, 0x53, 0x54}}));
  VPrintRecord record;
  EXPECT_EQ(record.Read(&in.stream(), 0), kPrintRecordPortable);
  // The record takes 46 bytes, so this long has to come from offset 46. Had the reader kept the
  // tag it looked at, the next reader would start four bytes late.
  EXPECT_EQ(in.stream().GetULong(), 0x50475354u) << "'PGST' is the next reader's";
  EXPECT_EQ(record.GetPaperCode(), 9);
}

// What a read refuses leaves the record at its defaults.
TEST(VPrintRecord, RefusedReadsResetTheRecord) {
  const Bytes kMacChunkHead = {0x4D, 0x50, 0x52, 0x49};
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t result;
  };
  // Running out of data where a tag would start is the normal end of a record, so a blob size that
  // cannot fit must be told apart from it. The sizes are 0x7FFFFFF0 with three bytes left,
  // 0xFFFFFFFE, which is -2 when signed, and 4 with three bytes left.
  const Case kCases[] = {
      {"not a print record", WithLong(kA4Record, 0, 0x41424344), kPrintRecordNotARecord},
      {"a blob larger than the stream",
       Concat({kA4Record, kMacChunkHead, {0x7F, 0xFF, 0xFF, 0xF0, 1, 2, 3}}), kStreamEndOfData},
      {"a blob of negative size", Concat({kA4Record, kMacChunkHead, {0xFF, 0xFF, 0xFF, 0xFE}}),
       kStreamEndOfData},
      {"a blob one byte short", Concat({kA4Record, kMacChunkHead, {0, 0, 0, 4, 1, 2, 3}}),
       kStreamEndOfData},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    stream_test::Reading in(c.bytes);
    VPrintRecord record;
    EXPECT_EQ(record.Read(&in.stream(), 0), c.result);
    // In the blob cases the portable chunk with paper 9 was good and came first; the later failure
    // must still throw it away.
    EXPECT_EQ(record.GetPaperCode(), -1);
    const Margins m = MarginsOf(record);
    EXPECT_EQ(m.left, 500);
    EXPECT_EQ(m.top, 500);
    EXPECT_EQ(m.right, 500);
    EXPECT_EQ(m.bottom, 500);
    EXPECT_EQ(record.GetMacBlob(), 0U);
  }
}

TEST(VPrintRecord, BlobsReadAreWrittenBack) {
  const Bytes kBlobs = {0x57, 0x50, 0x52, 0x49, 0, 0, 0, 2, 0x11, 0x22,
                        0x43, 0x50, 0x52, 0x49, 0, 0, 0, 1, 0x33};
  const Bytes bytes = Concat({kA4Record, kBlobs});
  stream_test::Reading in(bytes);
  VPrintRecord record;
  // A Windows blob is kept here but not applied, hence 300 again.
  EXPECT_EQ(record.Read(&in.stream(), 0), kPrintRecordPortable);
  EXPECT_NE(record.GetWindowsBlob(), 0U);
  EXPECT_NE(record.GetOtherBlob(), 0U);
  // Equality of the whole image also fixes the order of the chunks: portable, then 'WPRI', then
  // 'CPRI'.
  EXPECT_EQ(Written(record), bytes);
}

// Every length is divided by the scale somewhere: a stored 0 must not
// reach that.
TEST(VPrintRecord, AStoredScaleOfZeroOrLessReadsAsFull) {
  // Bytes 40 and 41 hold the scale: 8 of header, 4 of tag, 4 of paper and orientation, 8 of size
  // and 16 of margins come before it. The two rounds store 0 and -1.
  for (uint8_t low : {0x00, 0xFF}) {
    Bytes bytes = kA4Record;
    bytes[40] = low;
    bytes[41] = low;
    stream_test::Reading in(bytes);
    VPrintRecord record;
    record.Read(&in.stream(), 0);
    EXPECT_EQ(record.GetScale(), 100) << int(low);
  }
}

TEST(VPrintRecord, ScaleRescalesEveryLengthAndIgnoresZero) {
  VPrintRecord record;
  record.SetUniversal(A4Settings());
  // Lengths grow by 100 ÷ 50: 21000 becomes 42000 and a margin of 500 becomes 1000. The physical
  // getters multiply by 50 ÷ 100 and arrive back at 21000 and 500.
  record.SetScale(50);
  int32_t width = 0;
  int32_t height = 0;
  record.GetPaperSize(&width, &height);
  EXPECT_EQ(width, 42000);
  EXPECT_EQ(height, 59400);
  EXPECT_EQ(MarginsOf(record).left, 1000);
  record.GetPhysicalPaperSize(&width, &height);
  EXPECT_EQ(width, 21000) << "the paper itself has not changed";
  int32_t left = 0;
  record.GetPhysicalMargins(&left, nullptr, nullptr, nullptr);
  EXPECT_EQ(left, 500);

  // An ignored scale must leave the lengths alone as well, so the width is checked along with the
  // scale.
  record.SetScale(0);
  record.SetScale(-5);
  EXPECT_EQ(record.GetScale(), 50);
  record.GetPaperSize(&width, nullptr);
  EXPECT_EQ(width, 42000);

  record.SetScale(100);
  record.GetPaperSize(&width, &height);
  EXPECT_EQ(width, 21000);
  EXPECT_EQ(height, 29700);
  EXPECT_EQ(MarginsOf(record).bottom, 500);
}

TEST(VPrintRecord, PhysicalMarginsAreGivenOnThePaper) {
  VPrintRecord record;
  record.SetScale(200);
  // At 200 % the record's lengths are half of those on paper: 1000 is kept as 500, and 999 gives
  // 499.5, cut to 499.
  record.SetPhysicalMargins(1000, 999, 2000, 0);
  const Margins m = MarginsOf(record);
  EXPECT_EQ(m.left, 500);
  EXPECT_EQ(m.top, 499) << "truncated";
  EXPECT_EQ(m.right, 1000);
  EXPECT_EQ(m.bottom, 0);
}

TEST(VPrintRecord, ResetPutsTheMarginsBeyondTheUnprintableOnes) {
  VPrintRecord record;
  record.Reset();
  const Margins m = MarginsOf(record);
  EXPECT_EQ(m.left, 500);
  EXPECT_EQ(m.bottom, 500);
  // PaperSizeFromCode gives 0 × 0 for -1, so a reset record names no paper with a size.
  EXPECT_EQ(record.GetPaperCode(), -1);
  EXPECT_EQ(record.GetToPage(), 9999);
}

TEST(VPrintRecord, SetUniversalKeepsTheLargerOfUnprintableAndPresentMargin) {
  VPrintRecord record;
  // The present margins must be in place before SetUniversal, which compares them with the
  // incoming unprintable ones: left takes 400 over 300, top keeps 300 over 100. The incoming
  // margins of 0 are then raised to those values.
  record.SetMargins(300, 300, 300, 300);
  VUniversalPrintRecord u = A4Settings();
  u.unprintableLeft = 400;
  u.unprintableTop = 100;
  u.marginLeft = u.marginTop = 0;
  record.SetUniversal(u);
  int32_t left = 0;
  int32_t top = 0;
  record.GetUnprintableMargins(&left, &top, nullptr, nullptr);
  EXPECT_EQ(left, 400);
  EXPECT_EQ(top, 300);
  const Margins m = MarginsOf(record);
  EXPECT_EQ(m.left, 400) << "raised to the unprintable margin";
  EXPECT_EQ(m.top, 300);
}

TEST(PaperCodes, FromSizeMatchesExactlyThenNearest) {
  struct Case {
    int32_t width, height;
    int16_t code;
  };
  // 21599 × 27949 shares the whole millimetres 215 × 279 with code 1. 21000 × 30000 is 3 mm too
  // long for code 9 and still gets it as the nearest, and even 0 × 0 is answered with a code, not
  // a failure.
  const Case kCases[] = {
      {21590, 27940, 1}, {21599, 27949, 1}, {21000, 29700, 9}, {18415, 26670, 7},
      {21000, 30000, 9}, {0, 0, 43},        {17600, 12500, 35}, {42000, 59400, 66},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(PaperCodeFromSize(c.width, c.height), c.code) << c.width << " × " << c.height;
  }
}

TEST(PaperCodes, SizeFromCode) {
  struct Case {
    int32_t code, width, height;
  };
  const Case kCases[] = {{35, 17600, 12500}, {24, 0, 0}, {69, 0, 0}, {0, 0, 0},
                         {-1, 0, 0},         {1, 21590, 27940}, {68, 32200, 44500}};
  for (const Case& c : kCases) {
    // Starting from -1 shows that the function itself stores the 0 × 0 of a code without a size.
    int32_t width = -1;
    int32_t height = -1;
    PaperSizeFromCode(c.code, &width, &height);
    EXPECT_EQ(width, c.width) << c.code;
    EXPECT_EQ(height, c.height) << c.code;
  }
}

// Without a host every period of printer use is granted.
TEST(VPrintRecord, PrinterUseNestsWithoutAHost) {
  // The host is process-wide, so one left installed by another test would be asked for permission
  // and change the answers below.
  ASSERT_EQ(GetPrinterHost(), nullptr);
  VPrintRecord record;
  EXPECT_TRUE(record.BeginPrinterUse(true));
  EXPECT_TRUE(record.BeginPrinterUse(false));
  EXPECT_EQ(record.GetUseDepth(), 2);
  record.EndPrinterUse();
  record.EndPrinterUse();
  EXPECT_EQ(record.GetUseDepth(), 0);
  record.EndPrinterUse();
  EXPECT_EQ(record.GetUseDepth(), -1) << "callers pair the calls";
}

TEST(VPrintRecord, NoStreamAnswersMinusThree) {
  VPrintRecord record;
  EXPECT_EQ(record.Read(nullptr, 0), kPrintRecordNoStream);
  EXPECT_EQ(record.Write(nullptr, 0), kPrintRecordNoStream);
}

}  // namespace

}  // namespace vprint_record_test
